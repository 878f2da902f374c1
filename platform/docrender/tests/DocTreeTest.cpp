// The markup reader on large inputs: its work must grow with the text, not faster.

#include "platform/docrender/DocTree.h"

#include <gtest/gtest.h>

using docrender::DecodeEntities;
using docrender::TDocument;

TEST(DocTree, ReferencesAreShortAndAnAmpersandAloneStaysAsWritten)
{
    struct Row
    {
        const char *Name;
        QString Text, Expected;
    } rows[] = {
        {"amp", QStringLiteral("a &amp; b"), QStringLiteral("a & b")},
        {"alone", QStringLiteral("a & b; c"), QStringLiteral("a & b; c")},
        {"twelve characters to the semicolon", QStringLiteral("&#0000000065;"), QStringLiteral("A")},
        {"thirteen characters to the semicolon", QStringLiteral("&#00000000065;"), QStringLiteral("&#00000000065;")},
        {"unknown name", QStringLiteral("&nbsp;&lt;"), QStringLiteral("&nbsp;<")},
        {"at the end", QStringLiteral("x&"), QStringLiteral("x&")},
        {"after unterminated ones", QStringLiteral("&&&#x41;"), QStringLiteral("&&A")},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Name);
        EXPECT_EQ(r.Expected, DecodeEntities(r.Text));
    }
}

TEST(DocTree, ManyAmpersandsWithoutSemicolon)
{
    const int count = 1000000;
    const QString text(count, u'&');
    const QString decoded = DecodeEntities(text + QStringLiteral("&lt;"));
    EXPECT_EQ(count + 1, decoded.size());
    EXPECT_EQ(text + u'<', decoded);

    const QByteArray amps(count, '&');
    auto doc = TDocument::Parse("<document a=\"" + amps + "\">" + amps + "&amp;</document>");
    const docrender::TNode *root = doc->Root();
    ASSERT_NE(nullptr, root->Attr("a"));
    EXPECT_EQ(count, root->Attr("a")->size());
    ASSERT_EQ(1u, root->Children.size());
    EXPECT_EQ(count + 1, root->Children[0]->Text.size());
    EXPECT_EQ(u'&', root->Children[0]->Text.back());
}

TEST(DocTree, ManyAttributesOnOneElement)
{
    const int count = 80000;
    QByteArray markup("<document");
    for (int i = 0; i < count; ++i)
        markup += " a" + QByteArray::number(i) + "=\"" + QByteArray::number(i) + "\"";
    // Repeated names keep their first value, early and late ones alike.
    markup += " a3=\"again\" A79999=\"again\" a7=\"again\"></document>";
    auto doc = TDocument::Parse(markup);
    const docrender::TNode *root = doc->Root();
    ASSERT_EQ(std::size_t(count), root->Attributes.size());
    for (int i : {0, 3, 7, 8, 40000, 79999}) {
        SCOPED_TRACE(i);
        const QByteArray name = "a" + QByteArray::number(i);
        ASSERT_NE(nullptr, root->Attr(name.constData()));
        EXPECT_EQ(QString::number(i), *root->Attr(name.constData()));
    }
    EXPECT_EQ(QByteArray("a79999"), root->Attributes.back().Name);

    // Few attributes: the same rule.
    auto small = TDocument::Parse("<document x=\"1\" y=\"2\" X=\"3\"/>");
    ASSERT_EQ(2u, small->Root()->Attributes.size());
    EXPECT_EQ(QStringLiteral("1"), *small->Root()->Attr("x"));
}

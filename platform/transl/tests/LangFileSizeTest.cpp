// Language files that are large or nest their includes deeply: the work must grow with the
// file, and a chain of includes must not cost call depth.

#include "LangFile.h"

#include <gtest/gtest.h>

using namespace Transl;

namespace {

QByteArray SectionName(int AIndex)
{
    return "S" + QByteArray::number(AIndex);
}

// Sections S0 .. S<ACount - 1>, each with its own key K<i>, each including the next one.
QByteArray IncludeChain(int ACount)
{
    QByteArray text("\xEF\xBB\xBF");
    for (int i = 0; i < ACount; ++i) {
        text += "[" + SectionName(i) + "]\r\nK" + QByteArray::number(i) + "=v" + QByteArray::number(i) + "\r\n";
        if (i + 1 < ACount)
            text += "$include=" + SectionName(i + 1) + ";\r\n";
    }
    return text;
}

} // namespace

TEST(LangFileSize, ManySections)
{
    const int count = 40000;
    QByteArray text("\xEF\xBB\xBF");
    for (int i = 0; i < count; ++i)
        text += "[" + SectionName(i) + "]\r\nKey=" + QByteArray::number(i) + "\r\n";
    // A section written again later takes its keys into the first one.
    text += "[s5]\r\nOther=again\r\nKey=ignored\r\n";
    TLangShell shell;
    QString error;
    ASSERT_TRUE(ParseLanguage(text, shell, &error)) << error.toStdString();
    ASSERT_EQ(count, shell.Sections.size());
    for (int i = 0; i < count; ++i) {
        QString value;
        ASSERT_TRUE(shell.Lookup(SectionName(i), "Key", value)) << i;
        ASSERT_EQ(QString::number(i), value);
    }
    QString value;
    EXPECT_TRUE(shell.Lookup("s5", "OTHER", value));
    EXPECT_EQ(QStringLiteral("again"), value);
    EXPECT_FALSE(shell.Lookup("S40000", "Key", value));
    EXPECT_EQ(count - 1, shell.SectionIndex("s39999"));

    // The editing operations keep finding sections by name.
    TLangShell part;
    ASSERT_TRUE(ParseLanguage("[S7]\r\nMore=m\r\n[NEW]\r\nKey=n\r\n", part));
    shell.MergePart(part);
    EXPECT_EQ(count, shell.SectionIndex("NEW"));
    EXPECT_TRUE(shell.Lookup("S7", "More", value));
    EXPECT_TRUE(shell.DeleteSection(0));
    EXPECT_EQ(-1, shell.SectionIndex("S0"));
    EXPECT_EQ(0, shell.SectionIndex("S1"));
    EXPECT_TRUE(shell.SetSectionName(0, "RENAMED"));
    EXPECT_EQ(-1, shell.SectionIndex("S1"));
    EXPECT_EQ(0, shell.SectionIndex("renamed"));
    EXPECT_TRUE(shell.MoveSection(0, count - 1));
    EXPECT_EQ(count - 1, shell.SectionIndex("RENAMED"));
    EXPECT_EQ(0, shell.SectionIndex("S2"));
    EXPECT_EQ(count, shell.AddSection("LAST"));
    EXPECT_EQ(count, shell.AddSection("last"));
    shell.Clear();
    EXPECT_EQ(-1, shell.SectionIndex("S2"));
}

TEST(LangFileSize, IncludeDepthIsBounded)
{
    struct Row
    {
        const char *Name;
        int Sections;
        bool Accepted;
    } rows[] = {
        {"sixteen levels", TLangShell::MaxIncludeDepth + 1, true},
        {"seventeen levels", TLangShell::MaxIncludeDepth + 2, false},
        {"a long chain", 45000, false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Name);
        TLangShell shell;
        QString error;
        EXPECT_EQ(r.Accepted, ParseLanguage(IncludeChain(r.Sections), shell, &error));
        if (r.Accepted) {
            QString value;
            const QByteArray deepest = "K" + QByteArray::number(r.Sections - 1);
            EXPECT_TRUE(shell.Lookup("S0", deepest, value));
            EXPECT_EQ(QString::fromUtf8("v" + QByteArray::number(r.Sections - 1)), value);
            EXPECT_EQ(r.Sections, shell.ResolvedValues("S0").size());
        } else {
            EXPECT_TRUE(shell.IsEmpty());
            EXPECT_TRUE(error.contains(QStringLiteral("$include nested more than 16 levels deep")))
                << error.toStdString();
            EXPECT_TRUE(error.startsWith(QStringLiteral("line "))) << error.toStdString();
        }
    }

    // Circles are no depth: sections that include each other are read.
    TLangShell circle;
    ASSERT_TRUE(ParseLanguage("[A]\r\n$include=B;\r\nA=a\r\n[B]\r\n$include=A;C;\r\nB=b\r\n[C]\r\nC=c\r\n", circle));
    QString value;
    EXPECT_TRUE(circle.Lookup("A", "C", value));
    EXPECT_EQ(QStringLiteral("c"), value);
}

// A chain made by editing (or by joining parts of a language) is not checked when read:
// lookups follow it only MaxIncludeDepth levels and never recurse.
TEST(LangFileSize, LookupsFollowALongChainOnlySoFar)
{
    const int count = 45000;
    TLangShell shell;
    for (int i = 0; i < count; ++i) {
        const int section = shell.AddSection(SectionName(i));
        ASSERT_EQ(i, section);
        shell.AddValue(section, "K" + QByteArray::number(i), QStringLiteral("v%1").arg(i));
        if (i + 1 < count)
            shell.AddValue(section, "$include", QString::fromUtf8(SectionName(i + 1) + ";"));
    }
    const int depth = TLangShell::MaxIncludeDepth;
    QString value;
    EXPECT_TRUE(shell.Lookup("S0", "K" + QByteArray::number(depth), value));
    EXPECT_EQ(QStringLiteral("v%1").arg(depth), value);
    EXPECT_FALSE(shell.Lookup("S0", "K" + QByteArray::number(depth + 1), value));
    EXPECT_FALSE(shell.Lookup("S0", "Missing", value));
    EXPECT_EQ(depth + 1, shell.ResolvedValues("S0").size());
    EXPECT_TRUE(shell.Lookup("S44990", "K44999", value));
}

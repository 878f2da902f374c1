/*
 * Checks the XML kit from both ends: text parsed into a tree that is then read, and a tree built
 * by hand that is exported and, in one test, parsed again. The reading checks compare the decoded
 * with the raw form of a text, since the kit stores the raw one and decodes on request. Refusals
 * are told apart by type: XMLParseError for text that cannot be parsed, std::invalid_argument for
 * a name or duplicate refused while building.
 */
#include "XML.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The null call answers the length without the zero byte, hence the + 1: "object" gives 6 and
// needs a buffer of 7.
QByteArray Name(const XMLElement *e)
{
    std::vector<char> buf(e->GetElementName(nullptr) + 1);
    e->GetElementName(buf.data());
    return QByteArray(buf.data());
}

// Both calls must pass the same raw: "a&amp;b" takes 7 bytes raw but 3 decoded, so a buffer
// measured for the decoded form would be too small for the raw one.
QByteArray Value(const XMLVariable *v, int raw)
{
    std::vector<char> buf(v->GetValue(nullptr, raw) + 1);
    v->GetValue(buf.data(), raw);
    return QByteArray(buf.data());
}

} // namespace

TEST(XmlKit, ReadsHeaderRootChildrenAndAttributes)
{
    // Blanks before > and /> and line breaks around the root are accepted, while "<a/>tail" is
    // refused in MalformedTextRaises.
    const XML doc(QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                             "<object type=\"5\" id=\"4\">\r\n"
                             "<record accessmode=\"1\" type=\"5\" id=\"4\" >\r\n"
                             "<fld column=\"101\" value=\"a&amp;b &lt;&quot;x&quot;&gt;\" />\r\n"
                             "<fld column=\"102\" value=\"3\" />\r\n"
                             "</record>\r\n"
                             "</object>\r\n"));
    // ASSERT ends the test on a null header, which the next lines would dereference.
    ASSERT_NE(doc.GetHeader(), nullptr);
    EXPECT_EQ(QByteArray("1.0"), doc.GetHeader()->GetVersion());
    EXPECT_EQ(QByteArray("UTF-8"), doc.GetHeader()->GetEncoding());
    const XMLElement *root = doc.GetRootElement();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(QByteArray("object"), Name(root));
    ASSERT_EQ(1, root->GetChildrenNum());
    EXPECT_EQ(0, root->GetContentsNum()); // layout white space is not content
    const XMLElement *record = root->GetChild(0);
    EXPECT_EQ(root, record->GetParent());
    ASSERT_EQ(2, record->GetChildrenNum());
    // Two children have the indexes 0 and 1, so 2 is the first one past the end.
    EXPECT_EQ(nullptr, record->GetChild(2));
    EXPECT_EQ(nullptr, record->GetChild(-1));
    const XMLElement *fld = record->GetChild(0);
    EXPECT_EQ(QByteArray("fld"), Name(fld));
    ASSERT_NE(fld->FindVariable("value"), nullptr);
    EXPECT_EQ(nullptr, fld->FindVariable("Value")); // names are exact
    EXPECT_EQ(QByteArray("a&b <\"x\">"), Value(fld->FindVariable("value"), 0));
    EXPECT_EQ(QByteArray("a&amp;b &lt;&quot;x&quot;&gt;"), Value(fld->FindVariable("value"), 1));
    EXPECT_EQ(QByteArray("101"), fld->FindVariable("column")->Value());
    EXPECT_EQ(fld, record->FindElement("fld"));
    // The search covers the children, not the element it starts from.
    EXPECT_EQ(nullptr, record->FindElement("record"));
}

TEST(XmlKit, ContentItemsAroundChildElements)
{
    const XML doc("<a>one<b/>two &amp; three<![CDATA[<raw> &amp;]]></a>");
    const XMLElement *a = doc.GetRootElement();
    // The child element splits the text, and the CDATA section stays apart from the text it
    // touches, which makes three items.
    ASSERT_EQ(3, a->GetContentsNum());
    EXPECT_EQ(QByteArray("one"), a->GetContent(0)->Value());
    EXPECT_EQ(QByteArray("two & three"), a->GetContent(1)->Value());
    EXPECT_EQ(QByteArray("two &amp; three"), a->GetContent(1)->RawValue());
    EXPECT_EQ(QByteArray("<raw> &amp;"), a->GetContent(2)->Value()); // CDATA holds no references
    EXPECT_EQ(nullptr, a->GetContent(3));
    // Matching the input byte for byte takes the raw texts, the CDATA flag and the positions: 0
    // for "one", 1 for the two items after b.
    EXPECT_EQ(QByteArray("<a>one<b/>two &amp; three<![CDATA[<raw> &amp;]]></a>"), doc.Export());
}

TEST(XmlKit, KeepsTextAsTheDocumentHoldsIt)
{
    const XML doc("<a v=\"x\r\ny\tz\"> <b> </b><c>l1\r\nl2</c></a>");
    const XMLElement *a = doc.GetRootElement();
    // A conforming XML reader would turn this line break and tab into blanks; here the bytes stay.
    EXPECT_EQ(QByteArray("x\r\ny\tz"), a->FindVariable("v")->Value());
    EXPECT_EQ(0, a->GetContentsNum());
    ASSERT_EQ(1, a->GetChild(0)->GetContentsNum()); // a lone blank is the element's text
    EXPECT_EQ(QByteArray(" "), a->GetChild(0)->GetContent(0)->Value());
    EXPECT_EQ(QByteArray("l1\r\nl2"), a->GetChild(1)->GetContent(0)->Value());
}

TEST(XmlKit, DecodesReferences)
{
    struct Row
    {
        const char *Raw;
        const char *Decoded;
    };
    // The second row shows that only a small x marks a hexadecimal number. The fourth refers to no
    // valid character: zero, a surrogate, a number above 10FFFF and two without digits. The sixth
    // is decoded once only: its &amp; becomes & and the "amp;" behind it is left alone.
    const Row rows[] = {
        {"&lt;&gt;&amp;&quot;&apos;", "<>&\"'"},
        {"&#65;&#x42;&#X43;", "AB&#X43;"},
        {"&#261;&#x20AC;&#x1F600;", "\xC4\x85\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"&#0;&#xD800;&#x110000;&#;&#x;", "&#0;&#xD800;&#x110000;&#;&#x;"},
        {"&nbsp; & &amp", "&nbsp; & &amp"},
        {"a&amp;amp;b", "a&amp;b"},
        {"", ""},
    };
    for (const Row &r : rows) {
        // Names the row in a failure message; the line number is the same for all of them.
        SCOPED_TRACE(r.Raw);
        EXPECT_EQ(QByteArray(r.Decoded), XMLDecode(r.Raw));
    }
}

TEST(XmlKit, MalformedTextRaises)
{
    const char *texts[] = {
        "",
        "   ",
        "not xml at all",
        "<?xml version=\"1.0\"?>",
        "<a>",
        "<a></b>",
        "<a x=1/>",
        "<a x=\"1\" x=\"2\"/>",
        "<a/><b/>",
        "<a/>tail",
        "<a><!-- open",
        "<a><![CDATA[x</a>",
        "<?xml version=\"1.0\"?><a/><?xml version=\"1.0\"?>",
        "\xff\xfe<\0a\0/\0>\0",
    };
    for (const char *t : texts) {
        SCOPED_TRACE(t);
        // QByteArray(t) copies up to the first zero byte, so the last entry, which starts with a
        // UTF-16 byte order mark, arrives as the three bytes FF FE 3C.
        EXPECT_THROW(XML{QByteArray(t)}, XMLParseError);
    }
}

TEST(XmlKit, TextEndsAtTheFirstZeroByte)
{
    // The size is given because a plain literal would already be cut at the zero: 8 bytes of
    // document, the zero and 3 bytes that must be ignored make 12.
    const XML doc(QByteArray("<a>x</a>\0<b>", 12));
    EXPECT_EQ(QByteArray("a"), doc.GetRootElement()->Name());
    // Cut at its zero byte this is only "<a>", an element never closed.
    EXPECT_THROW(XML(QByteArray("<a>\0</a>", 8)), XMLParseError);
}

TEST(XmlKit, DeepNestingRaisesInsteadOfCrashing)
{
    QByteArray ok, deep;
    for (int i = 0; i < XML::MaxDepth; ++i)
        ok += "<e>";
    for (int i = 0; i < XML::MaxDepth; ++i)
        ok += "</e>";
    // Braces matter here: XML(ok); as a statement would declare an empty document named ok and
    // parse nothing. The text nests exactly MaxDepth elements, root included, and must pass.
    EXPECT_NO_THROW(XML{ok});
    for (int i = 0; i < 200000; ++i)
        deep += "<e>";
    for (int i = 0; i < 200000; ++i)
        deep += "</e>";
    EXPECT_THROW(XML{deep}, XMLParseError);
}

TEST(XmlKit, DoesNotExpandDeclaredEntities)
{
    const XML doc("<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY x \"xxxxxxxxxx\"><!ENTITY y \"&x;&x;&x;\">]>"
                  "<a v=\"&y;\">&y;</a>");
    // Expanded, y would be three times x, 30 characters; the reference stays as the 3 bytes
    // written.
    EXPECT_EQ(QByteArray("&y;"), doc.GetRootElement()->FindVariable("v")->Value());
    EXPECT_EQ(QByteArray("&y;"), doc.GetRootElement()->GetContent(0)->Value());
}

TEST(XmlKit, WritesEscapedTextThatReadsBack)
{
    // The closing &amp; is plain text here, so it has to be written as &amp;amp; or it would read
    // back as a lone ampersand.
    const QByteArray tricky("<&>\"' \t\r\nza\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 ]]> &amp;");
    XML doc;
    doc.SetHeader();
    XMLElement *root = doc.SetRootElement("root");
    XMLElement *child = root->AddElement("item");
    child->AddVariable("value", tricky);
    child->AddContent(tricky);
    root->AddElement("empty");
    const QByteArray text = doc.Export();
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root><item value=\""));

    const XML back(text);
    const XMLElement *item = back.GetRootElement()->GetChild(0);
    EXPECT_EQ(tricky, item->FindVariable("value")->Value());
    ASSERT_EQ(1, item->GetContentsNum());
    EXPECT_EQ(tricky, item->GetContent(0)->Value());
    EXPECT_EQ(0, back.GetRootElement()->GetChild(1)->GetContentsNum());
}

TEST(XmlKit, BuildingRefusesWhatCannotBeWritten)
{
    XML doc;
    EXPECT_THROW(doc.SetRootElement("a b"), std::invalid_argument);
    EXPECT_THROW(doc.SetRootElement(""), std::invalid_argument);
    XMLElement *root = doc.SetRootElement("r");
    EXPECT_THROW(root->AddElement("1x"), std::invalid_argument);
    EXPECT_THROW(root->AddVariable("a\"=", "v"), std::invalid_argument);
    root->AddVariable("a", "1");
    EXPECT_THROW(root->AddVariable("a", "2"), std::invalid_argument);
    // The refused calls left no trace: no child was added and a keeps its first value.
    EXPECT_EQ(QByteArray("<r a=\"1\"/>"), doc.Export());
}

TEST(XmlKit, AcceptsByteOrderMarkAndKeepsUtf8Bytes)
{
    const XML doc(QByteArray("\xEF\xBB\xBF<a n=\"\xC5\x9B\">\xC5\x81</a>"));
    EXPECT_EQ(QByteArray("\xC5\x9B"), doc.GetRootElement()->FindVariable("n")->Value());
    EXPECT_EQ(QByteArray("\xC5\x81"), doc.GetRootElement()->GetContent(0)->Value());
    // The byte order mark is skipped and does not count as a declaration.
    EXPECT_EQ(nullptr, doc.GetHeader());
}

// Every attribute is checked against the others of its element; with many of them that
// must not cost a scan of all earlier ones each time.
TEST(XmlKit, ManyAttributesOnOneElement)
{
    // Comparing each new name with all earlier ones would take about 3.2 billion comparisons for
    // this many.
    const int count = 80000;
    QByteArray text("<a");
    for (int i = 0; i < count; ++i)
        text += " v" + QByteArray::number(i) + "=\"" + QByteArray::number(i) + "\"";
    // The text itself is left unclosed, so that a duplicate can be appended to it below.
    const XML doc(text + "/>");
    const XMLElement *root = doc.GetRootElement();
    ASSERT_EQ(count, root->GetVariableNum());
    ASSERT_NE(nullptr, root->FindVariable("v79999"));
    EXPECT_EQ(QByteArray("79999"), root->FindVariable("v79999")->Value());
    EXPECT_EQ(QByteArray("0"), root->FindVariable("v0")->Value());
    EXPECT_EQ(nullptr, root->FindVariable("v80000"));
    // A prefix of every name present, and still no match.
    EXPECT_EQ(nullptr, root->FindVariable("v"));

    EXPECT_THROW(XML{text + " v40000=\"again\"/>"}, XMLParseError);

    // Building goes through AddVariable instead of the parser, so the duplicate check is tried
    // there as well, with its other exception type.
    XMLElement built("b");
    for (int i = 0; i < count; ++i)
        built.AddVariable("w" + QByteArray::number(i), QByteArray::number(i));
    EXPECT_THROW(built.AddVariable("w123", "again"), std::invalid_argument);
    EXPECT_EQ(count, built.GetVariableNum());
    EXPECT_EQ(QByteArray("123"), built.FindVariable("w123")->Value());
}

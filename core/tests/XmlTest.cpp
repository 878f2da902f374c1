/*
 * Checks the functions that read names, texts and attribute values out of an XML tree as byte
 * arrays. The documents are parsed from text, in one test after being built and exported, and the
 * cases cover entities, texts beyond a shared buffer's size, null pointers and malformed input.
 */
#include "Dbappcommonsxml.h"

#include <gtest/gtest.h>

namespace {

const char *const Fixture = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                            "<csvcapabilities>\r\n"
                            "\t<object>\r\n"
                            "\t\t<type>30</type>\r\n"
                            "\t\t<possiblecolumns></possiblecolumns>\r\n"
                            "\t\t<name>Zaliczki &amp; koszty \xC5\x81\xC3\xB3\x64\xC5\xBA</name>\r\n"
                            "\t\t<fld value=\"a&amp;b\" empty=\"\" />\r\n"
                            "\t</object>\r\n"
                            "</csvcapabilities>\r\n";

} // namespace

TEST(XmlTextAccess, ReadsNamesTextsAndAttributes)
{
    const XML doc(Fixture);
    const XMLElement *root = doc.GetRootElement();
    EXPECT_EQ(QByteArray("csvcapabilities"), XMLElementName(root));
    const XMLElement *object = root->GetChild(0);
    EXPECT_EQ(QByteArray("object"), XMLElementName(object));
    EXPECT_EQ(QByteArray(), XMLContentValue(object, 0)); // only layout white space

    EXPECT_EQ(QByteArray("30"), XMLContentValue(object->FindElement("type"), 0));
    EXPECT_EQ(QByteArray(), XMLContentValue(object->FindElement("possiblecolumns"), 0));
    EXPECT_EQ(QByteArray("Zaliczki & koszty \xC5\x81\xC3\xB3\x64\xC5\xBA"),
              XMLContentValue(object->FindElement("name"), 0));
    // The element has one text, so index 1 is past the end and gives an empty array rather than an
    // error.
    EXPECT_EQ(QByteArray(), XMLContentValue(object->FindElement("name"), 1));

    const XMLElement *fld = object->FindElement("fld");
    EXPECT_EQ(QByteArray("a&b"), XMLVariableValue(fld->FindVariable("value"), 0));
    // The second argument chooses the form: 0 decodes the entities, 1 gives the value as it stands
    // in the document.
    EXPECT_EQ(QByteArray("a&amp;b"), XMLVariableValue(fld->FindVariable("value"), 1));
    EXPECT_EQ(QByteArray(), XMLVariableValue(fld->FindVariable("empty"), 0));
}

TEST(XmlTextAccess, LongTextsComeBackWhole)
{
    // 10238 bytes fit the shared buffer with their zero byte, 10239 and more do not.
    for (const int length : {0, 1, 10238, 10239, 10240, 100000}) {
        SCOPED_TRACE(length);
        QByteArray text(length, 'x');
        // Every seventh byte becomes a letter that depends on its place, such as 'h' at 7, so that
        // a shifted part would show.
        for (int i = 0; i < length; i += 7)
            text[i] = static_cast<char>('a' + i % 26);
        XML doc;
        XMLElement *e = doc.SetRootElement("e");
        e->AddContent(text);
        e->AddVariable("v", text);
        const XML back(doc.Export());
        EXPECT_EQ(text, XMLContentValue(back.GetRootElement(), 0));
        EXPECT_EQ(text, XMLVariableValue(back.GetRootElement()->FindVariable("v"), 0));
        // The text holds lower-case letters alone, nothing to escape, so the raw and the decoded
        // value are equal.
        EXPECT_EQ(text, XMLVariableValue(back.GetRootElement()->FindVariable("v"), 1));
    }
    // The name has 20,001 bytes, past the buffer size given above, so names are checked like texts
    // and values.
    const QByteArray longName = "n" + QByteArray(20000, 'm');
    const XML named("<" + longName + "/>");
    EXPECT_EQ(longName, XMLElementName(named.GetRootElement()));
}

TEST(XmlTextAccess, EmptyElementAndMissingItems)
{
    const XML doc("<a><b/><c></c></a>");
    EXPECT_EQ(QByteArray(), XMLContentValue(doc.GetRootElement()->GetChild(0), 0));
    EXPECT_EQ(QByteArray(), XMLContentValue(doc.GetRootElement()->GetChild(1), 0));
    // Null pointers give an empty array, so callers need not test for null first.
    EXPECT_EQ(QByteArray(), XMLContentValue(nullptr, 0));
    EXPECT_EQ(QByteArray(), XMLElementName(nullptr));
    EXPECT_EQ(QByteArray(), XMLVariableValue(nullptr, 0));
}

TEST(XmlTextAccess, MalformedDocumentRaises)
{
    EXPECT_THROW(XML("<csvcapabilities><object></csvcapabilities>"), XMLParseError);
}

/*
 * Exercises the text conversions of StrconvCore from the outside with fixed inputs and exact
 * expected outputs. Most tests pair an encoder with its decoder and require the original text
 * back, while table-driven tests pin down what happens to malformed or unknown input. Some also
 * bound the result by the input's length. The XML test goes through a real parser, so that escaped
 * text is proven against pugixml as well as against EntitiesOut.
 */
#include "StrconvCore.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

using namespace StrconvCore;

// UTF-8 <-> UTF-16 ---------------------------------------------------------------------------

TEST(Utf, RoundTripKeepsEveryPlane)
{
    // The emoji lies beyond U+FFFF, so it takes a surrogate pair in UTF-16 and four bytes in
    // UTF-8; U+0001 shows that control characters pass unchanged.
    const std::u16string text = u"Zażółć € 日本 😀 \u0001 end";
    const std::string utf8 = Utf16ToUtf8(text);
    EXPECT_EQ(utf8, "Zażółć € 日本 😀 \x01 end");
    EXPECT_EQ(Utf8ToUtf16(utf8), text);
}

TEST(Utf, MalformedUtf8BecomesReplacementAndNeverGrows)
{
    // Each row fixes how many replacements a bad sequence yields. A cut-off but well-begun
    // sequence gives one for the whole (E2 82), while bytes that cannot begin a valid sequence
    // that way give one each (ED A0 80 gives three).
    struct Row
    {
        std::string In;
        std::u16string Out;
    } rows[] = {
        {"a\x80z", u"a\uFFFDz"},
        {"\xC3", u"\uFFFD"},           // cut off
        {"\xC0\xAF", u"\uFFFD\uFFFD"}, // overlong
        {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},           // an encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // beyond U+10FFFF
        {"\xE2\x82", u"\uFFFD"},
        {"\xE2\x82z", u"\uFFFDz"},
        {"\xFF", u"\uFFFD"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.In);
        const std::u16string out = Utf8ToUtf16(r.In);
        EXPECT_EQ(out, r.Out);
        // UTF-16 units must not outnumber the UTF-8 bytes, so a buffer with one unit per input
        // byte is large enough.
        EXPECT_LE(out.size(), r.In.size());
    }
}

TEST(Utf, LoneSurrogatesBecomeReplacement)
{
    // The low surrogate comes before the high one, so the two do not form a pair and each must
    // give its own EF BF BD.
    const std::u16string text{u'a', char16_t(0xDC00), char16_t(0xD800)};
    EXPECT_EQ(Utf16ToUtf8(text), "a\xEF\xBF\xBD\xEF\xBF\xBD");
}

// XML entities --------------------------------------------------------------------------------

TEST(Entities, ReservedCharactersAndLineBreaksBecomeReferences)
{
    const std::u16string text = u"<a href=\"x\">Tom & Jerry's</a>\r\n\tzażółć";
    const std::u16string escaped = EntitiesIn(text, 0);
    // '&' is missing from this list because every reference begins with one.
    for (char16_t c : {u'<', u'>', u'"', u'\'', u'\r', u'\n', u'\t'})
        EXPECT_EQ(escaped.find(c), std::u16string::npos) << int(c);
    EXPECT_EQ(escaped, u"&lt;a href=&quot;x&quot;&gt;Tom &amp; Jerry&apos;s&lt;/a&gt;&#13;&#10;&#9;zażółć");
    EXPECT_EQ(EntitiesOut(escaped), text);
}

TEST(Entities, EveryReferenceFitsEightCharacters)
{
    std::u16string all;
    for (char16_t c = 1; c < 0x100; ++c)
        all.push_back(c);
    // The limit is checked on the whole text and then per character, because a sum could hide a
    // single reference that is too long.
    const std::u16string escaped = EntitiesIn(all, 0);
    EXPECT_LE(escaped.size(), 8 * all.size());
    EXPECT_EQ(EntitiesOut(escaped), all);
    for (char16_t c = 1; c < 0x100; ++c) {
        const std::u16string one = EntitiesIn(std::u16string(1, c), 0);
        EXPECT_LE(one.size(), 8u) << int(c);
    }
}

TEST(Entities, MultiLineTextSurvivesAnXmlAttribute)
{
    const std::u16string text = u"first line\r\nsecond \"line\"\tx < y & 'z'";
    const std::string xml =
        "<r a=\"" + Utf16ToUtf8(EntitiesIn(text, 0)) + "\">" + Utf16ToUtf8(EntitiesIn(text, 0)) + "</r>";
    pugi::xml_document doc;
    // The parser turns literal line breaks and tabs in an attribute into spaces and literal CR LF
    // into LF. Only characters written as references come through both places unchanged.
    ASSERT_TRUE(doc.load_string(xml.c_str(), pugi::parse_default | pugi::parse_eol));
    EXPECT_EQ(Utf8ToUtf16(doc.child("r").attribute("a").value()), text);
    EXPECT_EQ(Utf8ToUtf16(doc.child("r").text().get()), text);
}

TEST(Entities, OutResolvesNumericReferencesAndKeepsWhatItDoesNotKnow)
{
    // Zero, surrogates, values above U+10FFFF, bad digits and unclosed references stay as written.
    // "&amp;lt;" must give "&lt;" and not "<", so the output is not resolved a second time.
    struct Row
    {
        std::u16string In;
        std::u16string Out;
    } rows[] = {
        {u"&#65;&#x42;&#X43;", u"ABC"}, {u"&#x1F600;", u"😀"},   {u"&#261;", u"ą"},
        {u"&nbsp;", u"&nbsp;"},         {u"&#0;", u"&#0;"},     {u"&#xD800;", u"&#xD800;"},
        {u"&#x110000;", u"&#x110000;"}, {u"&#12a;", u"&#12a;"}, {u"a & b", u"a & b"},
        {u"&amp;lt;", u"&lt;"},         {u"&", u"&"},           {u"&amp", u"&amp"},
    };
    for (const Row &r : rows) {
        const std::u16string out = EntitiesOut(r.In);
        EXPECT_EQ(out, r.Out);
        EXPECT_LE(out.size(), r.In.size());
    }
}

// Form encoding -------------------------------------------------------------------------------

TEST(FormEncoding, EncodesAsHtmlForms)
{
    // A character outside ASCII is escaped per UTF-8 byte, so é becomes %C3%A9.
    EXPECT_EQ(EncodeHttpPost("a b&c=d/é~*-._Z9"), "a+b%26c%3Dd%2F%C3%A9%7E*-._Z9");
    EXPECT_EQ(EncodeHttpPost("line\r\n+%"), "line%0D%0A%2B%25");
    EXPECT_EQ(EncodeHttpPost(""), "");
}

// Base64 --------------------------------------------------------------------------------------

TEST(Base64, Rfc4648Vectors)
{
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto &[plain, encoded] : vectors) {
        SCOPED_TRACE(plain);
        const std::string out = Base64Encode(reinterpret_cast<const std::uint8_t *>(plain.data()), plain.size());
        EXPECT_EQ(out, encoded);
        EXPECT_EQ(Base64EncodedSize(plain.size()), encoded.size());
        std::string back;
        EXPECT_TRUE(Base64Decode(encoded, back));
        EXPECT_EQ(back, plain);
    }
}

TEST(Base64, EveryByteValueRoundTrips)
{
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 256; ++i)
        bytes.push_back(std::uint8_t(i));
    // The 512 bytes leave a remainder of 2 when divided by 3, so the padded ending is covered as
    // well.
    for (int i = 255; i >= 0; --i)
        bytes.push_back(std::uint8_t(i));
    const std::string text = Base64Encode(bytes.data(), bytes.size());
    EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    std::string back;
    ASSERT_TRUE(Base64Decode(text, back));
    EXPECT_EQ(back, std::string(bytes.begin(), bytes.end()));
}

TEST(Base64, DecoderRejectsWhatIsNotBase64)
{
    // Covers foreign characters, a single leftover character (6 bits cannot fill a byte), data
    // after padding, surplus padding and the '-' and '_' of the URL alphabet.
    const char *bad[] = {"Zm9v!", "Z", "Zm9vY", "Zg=a", "Zm9v=", "====", "Zg===", "Zm-v", "Zm_v"};
    for (const char *text : bad) {
        std::string out;
        EXPECT_FALSE(Base64Decode(text, out)) << text;
    }
    // Line breaks of wrapped text and missing padding are tolerated.
    std::string out;
    EXPECT_TRUE(Base64Decode("Zm9v\r\nYmFy", out));
    EXPECT_EQ(out, "foobar");
    // The same string is used again, so the decoder has to replace its old content and not append
    // to it.
    EXPECT_TRUE(Base64Decode("Zm8", out));
    EXPECT_EQ(out, "fo");
}

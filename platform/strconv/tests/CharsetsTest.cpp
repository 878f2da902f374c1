/*
 * Checks the character set table, the lookup of sets by name or within a text, and the conversions
 * between UTF-16 and the bytes of each set. One Polish sentence runs through most conversion
 * tests, because some sets hold all its letters and others lack some. The conversions are judged
 * by their bytes, by the way back and by the exactness flag, which can be false even when the
 * output reads well.
 */
#include "StrconvCore.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace StrconvCore;

namespace {

// Holds all nine accented Polish letters in both cases, so a set passes as Polish only when it has
// every one of them.
const std::u16string KPolish = u"Zażółć gęślą jaźń ZAŻÓŁĆ GĘŚLĄ JAŹŃ";

struct TSetCase
{
    // HoldsPolish is the exactness FromUnicode must report for KPolish, and Native has to convert
    // exactly whatever that flag says.
    std::uint8_t Code;
    bool HoldsPolish;
    std::u16string Native; // a text in the set's own script or letters
};

// One row for each of the 27 codes, in the order of the table. A set added there needs a row here,
// or its conversions go untested.
const TSetCase KSets[] = {
    {1, false, u"Größe café ñ"},
    {2, true, u"Příliš žluťoučký kůň"},
    {15, false, u"Ĉu ĝi ŝanĝiĝas? Ħaż"},
    {16, false, u"Ąą Ėė Īī Ųų ŗ"},
    {17, false, u"Съешь же ещё"},
    {13, false, u"Съешь же ещё"},
    {14, false, u"Їжак і ґанок, є"},
    {18, false, u"مرحبا"},
    {19, false, u"Καλημέρα"},
    {20, false, u"שלום עולם"},
    {21, false, u"Ğğ İı Şş"},
    {22, false, u"Þórður ŋ ĸ"},
    {23, false, u"สวัสดี"},
    {24, true, u"Ąžuolas ėjo"},
    {25, false, u"Ŵŵ Ŷŷ ẁ ḃ"},
    {26, false, u"€ œ Š ž"},
    {27, true, u"Științe țară"},
    {11, true, u"Příliš žluťoučký kůň"},
    {10, false, u"Съешь же ещё"},
    {9, false, u"€ Größe œ “x”"},
    {8, false, u"Καλημέρα"},
    {7, false, u"Ğğ İı Şş"},
    {6, false, u"שלום עולם"},
    {5, false, u"مرحبا"},
    {4, true, u"Ąžuolas ėjo"},
    {3, false, u"Tiếng Việt"},
    {12, true, u"日本語 😀 Ωμέγα"},
};

std::string Hex(const std::string &ABytes)
{
    static const char *digits = "0123456789abcdef";
    std::string s;
    // The bytes are taken as unsigned because a negative char would index before the digits. 0xB3
    // gives "b3".
    for (unsigned char c : ABytes) {
        s.push_back(digits[c >> 4]);
        s.push_back(digits[c & 15]);
    }
    return s;
}

} // namespace

TEST(Charsets, TableHasTheTwentySevenCodesInListOrder)
{
    const std::uint8_t order[] = {1,  2,  15, 16, 17, 13, 14, 18, 19, 20, 21, 22, 23, 24,
                                  25, 26, 27, 11, 10, 9,  8,  7,  6,  5,  4,  3,  12};
    // Stops the test on a wrong size, since the loop below indexes both lists with the same i.
    ASSERT_EQ(Charsets().size(), std::size(order));
    std::set<std::uint8_t> seen;
    for (std::size_t i = 0; i < std::size(order); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Charsets()[i].Code, order[i]);
        seen.insert(Charsets()[i].Code);
        // Names and codes map both ways.
        EXPECT_EQ(CharsetToCode(Charsets()[i].Name), order[i]);
        EXPECT_EQ(CodeToCharset(order[i]), Charsets()[i].Name);
    }
    // 27 different codes with 1 as the lowest and 27 as the highest leave no gap and no duplicate.
    EXPECT_EQ(seen.size(), 27u);
    EXPECT_EQ(*seen.begin(), 1);
    EXPECT_EQ(*seen.rbegin(), 27);
}

TEST(Charsets, NamesCompareWithoutCaseAndPunctuation)
{
    // Both spellings of ISO-8859-8 share code 20. ISO-8859-12 must give 0 and not match ISO-8859-1
    // by its beginning.
    struct Row
    {
        const char *Name;
        std::uint8_t Code;
    } rows[] = {
        {"windows-1250", 11}, {"Windows1250", 11}, {"CP1250", 11}, {"iso8859-2", 2},
        {"ISO_8859_2", 2},    {"utf8", 12},        {"UTF-8", 12},  {"\"koi8-u\"", 14},
        {"ISO-8859-8-I", 20}, {"ISO-8859-8", 20},  {"latin2", 2},  {"", 0},
        {"EBCDIC", 0},        {"ISO-8859-12", 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Name);
        EXPECT_EQ(CharsetToCode(r.Name), r.Code);
    }
    // 0 and 28 lie just outside the valid codes on either side.
    EXPECT_EQ(CodeToCharset(0), "");
    EXPECT_EQ(CodeToCharset(28), "");
}

TEST(Charsets, FindCharsetReadsTheNameATextGives)
{
    // The rows go through the ways to name a set: a charset value bare or in either kind of
    // quotes, the whole text with spaces around it, and a name inside a sentence. ISO-8859-13 also
    // contains ISO-8859-1, so 24 shows that the longest name wins.
    struct Row
    {
        const char *Text;
        std::uint8_t Code;
    } rows[] = {
        {"text/html; charset=ISO-8859-2", 2},
        {"Content-Type: text/plain; charset=\"windows-1250\"\r\n", 11},
        {"<meta charset='utf-8'>", 12},
        {"  KOI8-R ", 13},
        {"saved as ISO-8859-13 by hand", 24},
        {"plain text", 0},
        {"", 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Text);
        EXPECT_EQ(FindCharset(r.Text), r.Code);
    }
}

TEST(Charsets, PolishTextRoundTripsThroughEverySetThatHoldsIt)
{
    for (const TSetCase &c : KSets) {
        SCOPED_TRACE(CodeToCharset(c.Code));
        std::string bytes;
        // Bare letters are off by default, so a missing letter has to become '?' here.
        const bool exact = FromUnicode(KPolish, c.Code, bytes);
        EXPECT_EQ(exact, c.HoldsPolish);
        if (c.HoldsPolish) {
            EXPECT_EQ(ToUnicode(bytes, c.Code), KPolish);
        } else {
            // Letters the set lacks become '?'; the rest stays in place.
            EXPECT_EQ(bytes.substr(0, 2), "Za");
            EXPECT_NE(bytes.find('?'), std::string::npos);
        }
        // The set's own text goes there and back unchanged.
        std::string native;
        EXPECT_TRUE(FromUnicode(c.Native, c.Code, native));
        EXPECT_EQ(ToUnicode(native, c.Code), c.Native);
    }
}

TEST(Charsets, PolishBytesOfWindows1250AndIso8859_2)
{
    std::string bytes;
    ASSERT_TRUE(FromUnicode(KPolish, 11, bytes));
    // The two sets differ only in ś, ą and ź and their capitals: ą is b9 here and b1 in
    // ISO-8859-2.
    EXPECT_EQ(Hex(bytes), "5a61bff3b3e62067ea9c6cb9206a619ff1205a41afd3a3c62047ca8c4ca5204a418fd1");
    // The same string is passed again, so the output must be replaced, not appended to.
    ASSERT_TRUE(FromUnicode(KPolish, 2, bytes));
    EXPECT_EQ(Hex(bytes), "5a61bff3b3e62067eab66cb1206a61bcf1205a41afd3a3c62047caa64ca1204a41acd1");
    ASSERT_TRUE(FromUnicode(KPolish, 12, bytes));
    EXPECT_EQ(bytes, "Zażółć gęślą jaźń ZAŻÓŁĆ GĘŚLĄ JAŹŃ");
}

TEST(Charsets, BytesASetDoesNotDefineBecomeReplacementCharacters)
{
    // 0x81 is unassigned in Windows-1250, 0xDB in ISO-8859-11, 0xAA in Windows-1253.
    EXPECT_EQ(ToUnicode("a\x81z", 11), u"a\uFFFDz");
    EXPECT_EQ(ToUnicode("\xDB!", 23), u"\uFFFD!");
    EXPECT_EQ(ToUnicode("\xAA", 8), u"\uFFFD");
    // A broken UTF-8 sequence in the UTF-8 set.
    EXPECT_EQ(ToUnicode("a\xC5", 12), u"a\uFFFD");
}

TEST(Charsets, BareLettersStandInForAccentedOnes)
{
    std::string bytes;
    // False although no '?' is left: a bare letter is readable but not exact.
    EXPECT_FALSE(FromUnicode(KPolish, 17, bytes, true));
    EXPECT_EQ(bytes, "Zazolc gesla jazn ZAZOLC GESLA JAZN");
    // Where the set has the accented letter it is kept: ó is in ISO-8859-1.
    EXPECT_FALSE(FromUnicode(u"żółw", 1, bytes, true));
    EXPECT_EQ(bytes, "z\xF3lw");
    // Letters without a bare form and other scripts still become '?'.
    EXPECT_FALSE(FromUnicode(u"Æ ж", 2, bytes, true));
    EXPECT_EQ(bytes, "? ?");
    // With nothing to fall back from, allowing bare letters does not spoil exactness.
    EXPECT_TRUE(FromUnicode(KPolish, 2, bytes, true));
}

TEST(Charsets, UnknownCodeWritesUtf8AndSaysSo)
{
    std::string bytes;
    EXPECT_FALSE(FromUnicode(u"zażółć", 0, bytes));
    EXPECT_EQ(bytes, "zażółć");
    // Even plain ASCII, written without loss, reports false under an unknown code.
    EXPECT_FALSE(FromUnicode(u"x", 99, bytes));
    EXPECT_EQ(bytes, "x");
    EXPECT_EQ(ToUnicode("zażółć", 0), u"zażółć");
}

TEST(Charsets, LoneSurrogateIsNotExact)
{
    std::string bytes;
    EXPECT_FALSE(FromUnicode(std::u16string(u"a") + char16_t(0xD800) + u"b", 2, bytes));
    EXPECT_EQ(bytes, "a?b");
    // UTF-8 can hold the U+FFFD written here, so false comes from the lone surrogate itself and
    // not from a character the set lacks.
    EXPECT_FALSE(FromUnicode(std::u16string(u"a") + char16_t(0xDC00), 12, bytes));
    EXPECT_EQ(bytes, "a\xEF\xBF\xBD");
}

TEST(Charsets, LongTextsConvertWhole)
{
    std::u16string text;
    for (int i = 0; i < 5000; ++i)
        text += u"Gęś ";
    std::string bytes;
    ASSERT_TRUE(FromUnicode(text, 11, bytes));
    // Windows-1250 takes one byte per character, so 5000 times four characters must give 20000
    // bytes. The way back then shows that nothing was lost or doubled in between.
    EXPECT_EQ(bytes.size(), text.size());
    EXPECT_EQ(ToUnicode(bytes, 11), text);
}

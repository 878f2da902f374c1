/*
 * Tests the text conversion module through its wrappers and through direct calls on its function
 * variables. It covers character sets, entities, CSV, form encoding and Base64, and finally
 * compares TCharsetReader with the conversion byte by byte. The module is process-wide state that
 * some tests unload on purpose, so the fixture loads it again before each of its tests. Many
 * wrappers exist in a form that fills a reference and a form that returns the result, and several
 * tests check that both agree.
 */
#include "base/Exception.h"
#include "bindings/ModuleLoader.h"
#include "bindings/Strconv.h"

#include <gtest/gtest.h>

#include <QDir>

#include <algorithm>
#include <vector>

using namespace Strconv;

namespace {

// Contains all nine Polish letters with diacritics in lower and upper case, so a character set
// holds this text only if it has all eighteen.
const QString KPolish = QStringLiteral("Zażółć gęślą jaźń ZAŻÓŁĆ GĘŚLĄ JAŹŃ");

// The path is encoded the way the file system expects it, which need not be UTF-8.
QByteArray ModulePath(const QString &AName)
{
    return QFile::encodeName(QDir(Bindings::ProgramFolder()).filePath(AName));
}

// Loading before each test makes the order of tests irrelevant: a test that unloaded the module or
// failed to load it leaves no trace for the next one.
class StrconvBinding : public ::testing::Test
{
protected:
    void SetUp() override { InitStrConv(ModulePath("strconv.so")); }
};

} // namespace

TEST(StrconvInit, MissingModuleRaisesAndLeavesNothingLoaded)
{
    // Two ways to fail: a file that does not exist, and a module that opens but has none of the
    // needed names.
    const QByteArray missing = QFile::encodeName(QDir::temp().filePath("no-such-folder/strconv.so"));
    const QByteArray lacking = ModulePath("loader_probe.so"); // a module without the operations
    for (const QByteArray &path : {missing, lacking}) {
        SCOPED_TRACE(path.constData());
        // A working module is loaded first in each pass, so the final check shows that a failed
        // call also drops what was loaded before it.
        InitStrConv(ModulePath("strconv.so"));
        ASSERT_TRUE(StrConvLoaded());
        try {
            InitStrConv(path);
            FAIL() << "no exception";
        } catch (const Exception &e) {
            // Both failures give the same text, even for the path that names loader_probe.so.
            EXPECT_EQ(e.Message(), QStringLiteral("Cannot initialize strconv.so"));
        }
        EXPECT_FALSE(StrConvLoaded());
    }
}

TEST(StrconvInit, WrapperLoadsTheModuleWhenStartUpHasNot)
{
    // An earlier test may have left the module loaded, so it is unloaded to make the wrapper start
    // from nothing.
    FreeStrConv();
    ASSERT_FALSE(StrConvLoaded());
    // The wrapper has to load the module by itself. U+017C is the two bytes C5 BC in UTF-8.
    EXPECT_EQ(UnicodeToUTF8(QStringLiteral("ż")), QByteArray("\xC5\xBC"));
    EXPECT_TRUE(StrConvLoaded());
    FreeStrConv();
    // A direct call through an operation's variable too.
    EXPECT_EQ(StrConv_GetBase64EncodeOutputSize(4), 8);
    EXPECT_TRUE(StrConvLoaded());
}

TEST_F(StrconvBinding, UnicodeToUTF8OfAThousandUnitsGivesExactlyTheBytes)
{
    QString text;
    // 499 pairs of one unit each give 998 units, and the surrogate pair brings the text to 1000.
    // In UTF-8 that is 499 times 2 + 3 bytes, plus 4, so 2499 bytes: a buffer sized by the number
    // of units would be too small.
    for (int i = 0; i < 499; ++i)
        text += QStringLiteral("ż€");
    text += QString::fromUtf8("😀"); // a surrogate pair
    ASSERT_EQ(text.size(), 1000);
    // Old contents must be replaced as a whole, with nothing of them left at either end.
    QByteArray out("stale");
    UnicodeToUTF8(text, out);
    EXPECT_EQ(out, text.toUtf8());
    EXPECT_EQ(UnicodeToUTF8_2(text), text.toUtf8());
    EXPECT_EQ(UTF8ToUnicode(out), text);
    EXPECT_EQ(UTF8ToUnicode_2(out), text);
}

TEST_F(StrconvBinding, EmptyInputsGiveEmptyResults)
{
    // Each output starts with old contents, so an early return that forgets to clear it would
    // show.
    QString s = QStringLiteral("stale");
    QByteArray b("stale");
    UTF8ToUnicode(QByteArray(), s);
    EXPECT_TRUE(s.isEmpty());
    UnicodeToUTF8(QString(), b);
    EXPECT_TRUE(b.isEmpty());
    b = "stale";
    // Empty input gives false although no character was lost, so false alone does not mean that
    // the text did not fit the set.
    EXPECT_FALSE(ConvertFromUnicode(QString(), b, csWindows1250));
    EXPECT_TRUE(b.isEmpty());
    b = "stale";
    EXPECT_FALSE(UnicodeToAscii(QString(), b, csWindows1250));
    EXPECT_TRUE(b.isEmpty());
    EXPECT_TRUE(ConvertToUnicode_2(QByteArray(), csWindows1250).isEmpty());
    EXPECT_TRUE(FilterEntitiesIn_2(QString(), 0).isEmpty());
    EXPECT_TRUE(FilterEntitiesOut_2(QString()).isEmpty());
    EXPECT_TRUE(EncodeHttpPost_2(QByteArray()).isEmpty());
    EXPECT_TRUE(StrConv_Base64Encode_2(QByteArray()).isEmpty());
}

TEST_F(StrconvBinding, PolishTextThroughAllTwentySevenCharacterSets)
{
    // Holds tells whether the set has every letter of KPolish, and so whether the round trip
    // returns the same text.
    struct Row
    {
        std::uint8_t Code;
        bool Holds;
    } rows[] = {{1, false},  {2, true},   {15, false}, {16, false}, {17, false}, {13, false}, {14, false},
                {18, false}, {19, false}, {20, false}, {21, false}, {22, false}, {23, false}, {24, true},
                {25, false}, {26, false}, {27, true},  {11, true},  {10, false}, {9, false},  {8, false},
                {7, false},  {6, false},  {5, false},  {4, true},   {3, false},  {12, true}};
    for (const Row &r : rows) {
        SCOPED_TRACE(CodeToCharset(r.Code).constData());
        QByteArray bytes;
        // The bytes are written whether or not the result is true; the result only reports whether
        // every character had a place in the set.
        EXPECT_EQ(ConvertFromUnicode(KPolish, bytes, r.Code), r.Holds);
        EXPECT_EQ(ConvertFromUnicode_2(KPolish, r.Code), bytes);
        const QString back = ConvertToUnicode_2(bytes, r.Code);
        if (r.Holds) {
            EXPECT_EQ(back, KPolish);
        } else {
            // A letter the set lacks becomes a question mark, while the ASCII letters around it
            // survive, so the text still begins with "Za".
            EXPECT_TRUE(back.startsWith(QStringLiteral("Za")));
            EXPECT_TRUE(back.contains(QLatin1Char('?')));
        }
        QString viaReference;
        ConvertToUnicode(bytes, viaReference, r.Code);
        EXPECT_EQ(viaReference, back);
    }
    // A round trip cannot tell two sets apart if both directions use the same wrong table, so the
    // bytes are pinned too. The two sets differ in ś (9c and b6), ą (b9 and b1) and ź (9f and bc).
    EXPECT_EQ(ConvertFromUnicode_2(KPolish, csWindows1250).toHex(),
              QByteArray("5a61bff3b3e62067ea9c6cb9206a619ff1205a41afd3a3c62047ca8c4ca5204a418fd1"));
    EXPECT_EQ(ConvertFromUnicode_2(KPolish, csISO_8859_2).toHex(),
              QByteArray("5a61bff3b3e62067eab66cb1206a61bcf1205a41afd3a3c62047caa64ca1204a41acd1"));
}

TEST_F(StrconvBinding, AsciiPairWritesBareLetters)
{
    QByteArray bytes;
    // KOI8-R has no Polish letters, so each is written as its base letter instead of a question
    // mark; the false result still reports the change.
    EXPECT_FALSE(UnicodeToAscii(KPolish, bytes, csKOI8_R));
    EXPECT_EQ(bytes, QByteArray("Zazolc gesla jazn ZAZOLC GESLA JAZN"));
    // Where the set has all the letters nothing is stripped, and the result equals that of the
    // ordinary conversion.
    EXPECT_EQ(UnicodeToAscii_2(KPolish, csWindows1250), ConvertFromUnicode_2(KPolish, csWindows1250));
    EXPECT_EQ(AsciiToUnicode_2(ConvertFromUnicode_2(KPolish, csISO_8859_2), csISO_8859_2), KPolish);
}

TEST_F(StrconvBinding, EntitiesInRemovesLessThanAndOutRestoresIt)
{
    // Mixes the markup characters, both kinds of quotes, a CR LF pair and a tab, so the way back
    // has to restore white space as well as entities.
    const QString text = QStringLiteral("a < b && \"c\" > 'd'\r\nnext\tline");
    QString escaped;
    FilterEntitiesIn(text, escaped, 0);
    EXPECT_FALSE(escaped.contains(QLatin1Char('<')));
    EXPECT_FALSE(escaped.contains(QLatin1Char('\n')));
    EXPECT_EQ(FilterEntitiesIn(text, 0), escaped);
    EXPECT_EQ(FilterEntitiesIn_2(text, 0), escaped);
    QString back;
    FilterEntitiesOut(escaped, back);
    EXPECT_EQ(back, text);
    EXPECT_EQ(FilterEntitiesOut_2(escaped), text);
    // A numeric reference above U+FFFF has to become a surrogate pair, here for U+1F600.
    EXPECT_EQ(FilterEntitiesOut(QStringLiteral("&#x1F600;&amp;")), QString::fromUtf8("😀&"));
}

TEST_F(StrconvBinding, CsvRecordOverTwoLinesThenAnother)
{
    // One value for each special case: a line break, quotes, the separator, and an empty value at
    // the end.
    const QStringList values{QStringLiteral("Kowalski"), QStringLiteral("ul. Długa 1\r\nWarszawa"),
                             QStringLiteral("say \"hi\""), QStringLiteral("a,b"), QString()};
    QByteArray line;
    CSVEncodeValues(values, line, QLatin1Char(','));
    // Values with a line break, a quote or the separator are put in quotes, and a quote inside is
    // doubled: say "hi" becomes "say ""hi""". The empty last value shows only as the trailing
    // comma.
    EXPECT_EQ(line, QByteArray("Kowalski,\"ul. Długa 1\r\nWarszawa\",\"say \"\"hi\"\"\",\"a,b\","));

    // As the import cuts a text into lines.
    const QStringList lines = (QString::fromUtf8(line) + QStringLiteral("\r\nx,y")).split(QStringLiteral("\r\n"));
    // The break inside the quoted value is cut too, so two records make three lines.
    ASSERT_EQ(lines.size(), 3);
    // The position is an index into the lines. Decoding moves it past every line the record used:
    // from 0 to 2 for the first record, then to 3, which is the end of the list.
    int pos = 0;
    QStringList decoded{QStringLiteral("stale")};
    CSVDecodeValues(lines, pos, decoded, QLatin1Char(','));
    // The values as they were, the line break as LF.
    QStringList expected = values;
    // Cutting the text removed the CR LF, so the decoder can only put a break of its own between
    // the joined lines, and it uses LF.
    expected[1] = QStringLiteral("ul. Długa 1\nWarszawa");
    EXPECT_EQ(decoded, expected);
    EXPECT_EQ(pos, 2);
    // The list still holds the first record, so this also shows that decoding replaces the values
    // and does not append to them.
    CSVDecodeValues(lines, pos, decoded, QLatin1Char(','));
    EXPECT_EQ(decoded, (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
    EXPECT_EQ(pos, 3);
}

TEST_F(StrconvBinding, CsvEmptyListsLeaveEverythingAsItWas)
{
    // An empty list leaves the output alone, unlike the text conversions above, which clear it on
    // empty input.
    QByteArray line("untouched");
    CSVEncodeValues(QStringList(), line, QLatin1Char(';'));
    EXPECT_EQ(line, QByteArray("untouched"));
    CSVEncodeValues(QList<QByteArray>(), line, QLatin1Char(';'));
    EXPECT_EQ(line, QByteArray("untouched"));
    EXPECT_TRUE(CSVEncodeValues(QStringList(), QLatin1Char(';')).isEmpty());

    // A position beyond the end of an empty list is accepted and left as it was.
    int pos = 7;
    QStringList values{QStringLiteral("kept")};
    CSVDecodeValues(QStringList(), pos, values, QLatin1Char(','));
    EXPECT_EQ(pos, 7);
    EXPECT_EQ(values, QStringList{QStringLiteral("kept")});
}

TEST_F(StrconvBinding, CsvOfValuesAlreadyInTheTargetCharacterSet)
{
    // The values are bytes already converted, and the encoder must pass them on unchanged. Only
    // the first contains the separator, so only the first gets quotes.
    const QList<QByteArray> values{ConvertFromUnicode_2(QStringLiteral("Łódź; centrum"), csWindows1250),
                                   ConvertFromUnicode_2(QStringLiteral("Gdańsk"), csWindows1250)};
    const QByteArray line = CSVEncodeValues(values, QLatin1Char(';'));
    EXPECT_EQ(line, "\"" + values[0] + "\";" + values[1]);
    EXPECT_EQ(ConvertToUnicode_2(line, csWindows1250), QStringLiteral("\"Łódź; centrum\";Gdańsk"));
}

TEST_F(StrconvBinding, DirectCsvDecodeHandsOutValuesToFree)
{
    // The quoted value starts in the first line and ends in the second, so the record takes two
    // lines and the third stays unread.
    const std::vector<std::u16string> lines{u"\"a\r", u"b\",c", u"d"};
    std::vector<const char16_t *> pointers;
    for (const auto &l : lines)
        pointers.push_back(l.c_str());
    int pos = 0;
    char16_t **cells = nullptr;
    // Starts at a value the call cannot leave by accident, so a count of 2 must have been written
    // by it.
    int count = -1;
    StrConv_CSVDecodeValues(pointers.data(), int(pointers.size()), &pos, &cells, &count, u',');
    // The checks stop the test here, because the lines below read through cells.
    ASSERT_EQ(count, 2);
    ASSERT_NE(cells, nullptr);
    // The CR the line holds, then the break between the lines as LF.
    EXPECT_EQ(std::u16string(cells[0]), u"a\r\nb");
    EXPECT_EQ(std::u16string(cells[1]), u"c");
    EXPECT_EQ(pos, 2);
    // Each value is a block handed out by the library and has to go back through its own release
    // function, not through delete or free.
    for (int i = 0; i < count; ++i)
        StrConv_FreeMemory(cells[i]);
    // A pointer the library did not hand out is left alone.
    char16_t own[] = u"mine";
    StrConv_FreeMemory(own);
    EXPECT_EQ(std::u16string(own), u"mine");
}

TEST_F(StrconvBinding, CallersBufferIsCutAtACharacterAndTerminated)
{
    // The array is one byte longer than the size passed on, and the last 'x' shows a write past
    // that size.
    char buffer[6];
    std::fill(std::begin(buffer), std::end(buffer), 'x');
    char *out = buffer;
    // "aż€" is 1 + 2 + 3 bytes: five bytes leave room for "aż" only.
    StrConv_UnicodeToUTF8(u"aż€", &out, 5);
    EXPECT_EQ(QByteArray(buffer), QByteArray("a\xC5\xBC"));
    EXPECT_EQ(buffer[5], 'x');

    char16_t wide[3] = {u'x', u'x', u'x'};
    char16_t *wout = wide;
    // The letter, the surrogate pair and the zero would need four units. With three, the pair is
    // dropped as a whole and no lone surrogate is left behind.
    StrConv_UTF8ToUnicode("a\xF0\x9F\x98\x80", &wout, 3); // no room for the pair
    EXPECT_EQ(std::u16string(wide), u"a");
}

TEST_F(StrconvBinding, FormEncoding)
{
    // The whole input is encoded as one value: = and & are escaped as well, so names and values
    // have to be encoded separately before they are joined into a form body.
    EXPECT_EQ(EncodeHttpPost(QByteArray("name=Jan Kowalski&miasto=Łódź")),
              QByteArray("name%3DJan+Kowalski%26miasto%3D%C5%81%C3%B3d%C5%BA"));
    QByteArray out;
    EncodeHttpPost(QByteArray("a b"), out);
    EXPECT_EQ(out, QByteArray("a+b"));
    // The tilde is escaped too, though URL encoding often leaves it bare.
    EXPECT_EQ(EncodeHttpPost_2(QByteArray("~")), QByteArray("%7E"));
}

TEST_F(StrconvBinding, CharacterSetNames)
{
    EXPECT_EQ(CharsetToCode("Windows-1250"), csWindows1250);
    // A name in lower case is found as well. Code 0 stands for an unknown name, and the way back
    // from 0 gives an empty name.
    EXPECT_EQ(CharsetToCode("iso-8859-8-i"), csISO_8859_8_I);
    EXPECT_EQ(CharsetToCode("unknown"), 0);
    // The name is picked out of a longer header value.
    EXPECT_EQ(FindCharset("text/csv; charset=KOI8-U"), csKOI8_U);
    EXPECT_EQ(CodeToCharset(csUTF8), QByteArray("UTF-8"));
    EXPECT_EQ(CodeToCharset(csISO_8859_16), QByteArray("ISO-8859-16"));
    EXPECT_TRUE(CodeToCharset(0).isEmpty());
}

TEST_F(StrconvBinding, Base64Rfc4648Vectors)
{
    // The lengths 1 to 6 go twice through the padding cases: two signs, one sign, none.
    const std::pair<QByteArray, QByteArray> vectors[] = {
        {"f", "Zg=="},        {"fo", "Zm8="},        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto &[plain, encoded] : vectors) {
        SCOPED_TRACE(plain.constData());
        EXPECT_EQ(StrConv_Base64Encode_2(plain), encoded);
        EXPECT_EQ(StrConv_Base64Decode_2(encoded), plain);
        // The size does not include a terminating zero: 4 bytes give exactly 8.
        EXPECT_EQ(StrConv_GetBase64EncodeOutputSize(int(plain.size())), encoded.size());
    }
    // The wrapper raises on malformed input, where the direct call reports -1.
    EXPECT_THROW(StrConv_Base64Decode_2("Zm9v!"), Exception);
}

TEST_F(StrconvBinding, Base64DirectCallsRespectTheBuffer)
{
    // The first byte is zero, so encoding has to follow the length passed in and not stop at a
    // zero.
    const std::uint8_t bytes[] = {0x00, 0xFF, 0x10, 0x80};
    char exact[8];
    EXPECT_EQ(StrConv_Base64Encode(bytes, 4, exact, 8), 8); // no room for the zero: none written
    // The result may lack a terminating zero, so the length is given explicitly.
    EXPECT_EQ(QByteArray(exact, 8), QByteArray("AP8QgA=="));
    char tooSmall[7];
    EXPECT_EQ(StrConv_Base64Encode(bytes, 4, tooSmall, 7), -1);

    std::uint8_t decoded[4] = {};
    EXPECT_EQ(StrConv_Base64Decode("AP8QgA==", decoded, 4), 4);
    // The length is given again because the data itself begins with a zero byte.
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(decoded), 4), QByteArray("\x00\xFF\x10\x80", 4));
    // Four bytes do not fit into three, and a single character carries only six bits, less than
    // one byte; both are reported as -1.
    EXPECT_EQ(StrConv_Base64Decode("AP8QgA==", decoded, 3), -1);
    EXPECT_EQ(StrConv_Base64Decode("A", decoded, 4), -1);
}

// The reader calls a byte a character exactly when the library's conversion reads it as one,
// and as the same character: every byte of every single-byte set alone, and UTF-8 sequences
// well formed or broken. Control characters are characters of a set, but no text.
TEST_F(StrconvBinding, CharsetReaderAgreesWithTheConversion)
{
    // The loop runs over the codes as numbers. UTF-8 is left out because a byte from 0x80 up is no
    // character there on its own; it is covered by the sequences below.
    for (std::uint8_t code = csISO_8859_1; code <= csISO_8859_16; ++code) {
        if (code == csUTF8)
            continue;
        SCOPED_TRACE(CodeToCharset(code).toStdString());
        const TCharsetReader reader(code);
        int undefined = 0;
        for (int b = 1; b < 0x100; ++b) {
            const QByteArray byte(1, char(b));
            const QString text = ConvertToUnicode(byte, code);
            // The conversion marks a byte without a character by U+FFFD, which the reader has to
            // report as a length of 0.
            const bool read = !text.contains(QChar(QChar::ReplacementCharacter));
            const TCharsetReader::TCharacter character = reader.CharacterAt(byte.constData(), 1);
            EXPECT_EQ(read ? 1 : 0, character.Length) << b;
            if (read) {
                EXPECT_EQ(char32_t(text.at(0).unicode()), character.Code) << b;
            }
            undefined += read ? 0 : 1;
        }
        // A fixed count for one set, since two readings with the same gap in their tables would
        // still agree with each other.
        if (code == csWindows1250) {
            EXPECT_EQ(5, undefined); // 81 83 88 90 98
        }
    }
    // The bytes of a Windows-1250 "Ś" and "ź" are C1 controls in ISO-8859-2.
    EXPECT_EQ(0, TCharsetReader(csISO_8859_2).FirstNonText("\x8Croda"));
    EXPECT_EQ(2, TCharsetReader(csISO_8859_2).FirstNonText("ab\x9F"));
    // The same bytes are letters in this set, so nothing is found and the result is -1.
    EXPECT_EQ(-1, TCharsetReader(csWindows1250).FirstNonText("\x8Croda \x9F"));
    const TCharsetReader utf8(csUTF8);
    const struct
    {
        QByteArray Bytes;
        // The byte offset of the first thing that is not text, or -1 if all of it is text. In
        // "Krak\xF3w" four good bytes come before the broken one, hence 4.
        qsizetype FirstNonText;
    } rows[] = {
        {QStringLiteral("Łódź 😀").toUtf8(), -1},
        {"Krak\xF3w", 4},
        {"\xC0\xAF", 0},          // overlong '/'
        {"ab\xED\xA0\x80", 2},    // a surrogate
        {"\xF4\x90\x80\x80", 0},  // above U+10FFFF
        {"\xE2\x82", 0},          // cut short
        {"x\x80", 1},             // a continuation alone
        {"\xEF\xBF\xBD", -1},     // U+FFFD itself is text
        {"a\tb", -1},             // a tab is text
        {"a\x1B", 1},             // a C0 control is not
        {"a\x7F", 1},             // nor is DEL
        {"ab\xC2\x8C", 2},        // U+008C, a C1 control
        {"\xC2\xA0", -1},         // the first character past them
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Bytes.toHex().toStdString());
        EXPECT_EQ(row.FirstNonText, utf8.FirstNonText(row.Bytes));
        const QString text = ConvertToUnicode(row.Bytes, csUTF8);
        const bool controls = std::any_of(text.begin(), text.end(),
                                          [](QChar AChar) { return TCharsetReader::IsControl(AChar.unicode()); });
        // Ties the expected offset to the conversion: a row is all text exactly when its
        // conversion holds neither a replacement character nor a control. The U+FFFD row is
        // excepted because there the character is the content and not a sign of failure.
        EXPECT_EQ(row.FirstNonText < 0,
                  (!text.contains(QChar(QChar::ReplacementCharacter)) || row.Bytes == "\xEF\xBF\xBD") && !controls);
    }
}

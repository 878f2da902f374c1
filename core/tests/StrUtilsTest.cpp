/*
 * Checks free helper functions for text and bytes: trimming, hashing, splitting, joining, cutting,
 * line breaks, patterns, hex streams and the ordering of stored values by kind. Most tests are
 * tables of input and expected output, looped over with a trace that names the failing row.
 * Several helpers write into a list the caller passes, and the tests settle for these whether old
 * entries are kept or replaced, as both habits occur. Other helpers change their argument in
 * place, which is why the loops work on a copy of the row's value.
 */
#include "Dbappcommonsnumutils.h"
#include "Dbappcommonsstrutils.h"

#include "FailingDevice.h"
#include "TempDir.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

namespace {

const QString CR = QStringLiteral("\r");
const QString LF = QStringLiteral("\n");

// SplitString returns the size of the whole list after the call. That equals the number of parts
// here because the list starts out empty.
QStringList Split(QChar ASep, const QString &AText)
{
    QStringList parts;
    const int count = SplitString(ASep, AText, parts);
    EXPECT_EQ(count, parts.size());
    return parts;
}

} // namespace

// Strips characters with codes up to 0x20 from the ends and leaves those inside alone, so the
// space between a and b stays.
TEST(StrUtilsTest, TrimRemovesEveryCharacterUpToTheSpace)
{
    EXPECT_EQ(QStringLiteral("a b"), Trim(QStringLiteral("\x01\t a b \x1F\r\n")));
    // The one-sided forms leave the other end untouched, control character included.
    EXPECT_EQ(QStringLiteral("a \x01"), TrimLeft(QStringLiteral("\x02 a \x01")));
    EXPECT_EQ(QStringLiteral("\x02 a"), TrimRight(QStringLiteral("\x02 a \x01")));
    // A non-breaking space is no control character.
    EXPECT_EQ(QString(QChar(0x00A0)) + u'a', Trim(QString(QChar(0x00A0)) + u'a'));
    EXPECT_EQ(QByteArray("a"), Trim(QByteArray("\x05 a\t")));
    EXPECT_EQ(QString(), Trim(QStringLiteral(" \t ")));
}

// Both functions give the digest as lower-case hex, and the byte string and the raw buffer must
// agree on the same content, down to a length of zero.
TEST(StrUtilsTest, MD5OfTheRfc1321Vectors)
{
    struct Row
    {
        const char *Text;
        const char *Digest;
    };
    const Row rows[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Text);
        EXPECT_EQ(QString::fromLatin1(r.Digest), MD5OfAnsiString(QByteArray(r.Text)));
        // strlen leaves out the closing zero byte, which would change the digest if it were
        // counted.
        EXPECT_EQ(QString::fromLatin1(r.Digest), MD5OfBuffer(r.Text, std::strlen(r.Text)));
    }
}

// The first sign separates, so a value may contain further ones. Text without a sign yields
// neither name nor value; the whole text is not taken for a name.
TEST(StrUtilsTest, PairsSplitAtTheFirstEqualsSign)
{
    struct Row
    {
        QString Text, Name, Value;
    };
    const Row rows[] = {
        {QStringLiteral("a=b=c"), QStringLiteral("a"), QStringLiteral("b=c")},
        {QStringLiteral("abc"), QString(), QString()},
        {QStringLiteral("=x"), QString(), QStringLiteral("x")},
        {QStringLiteral("a="), QStringLiteral("a"), QString()},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Text.toStdString());
        EXPECT_EQ(r.Name, NameOfPair(r.Text));
        EXPECT_EQ(r.Value, ValueOfPair(r.Text));
    }
}

// Pairs go first and are looked for again after a replacement. With an empty replacement, CR CR LF
// LF loses its inner pair, the CR and LF left over then meet as a new pair, and that goes too.
TEST(StrUtilsTest, ReplaceLineBreaksReplacesPairsAndLineFeeds)
{
    EXPECT_EQ(QStringLiteral("a b c"), LineBreaksToSpaces(QStringLiteral("a\r\nb\r\nc")));
    // LF is how a text typed here breaks its lines; a lone CR is no line break.
    EXPECT_EQ(QStringLiteral("a\rb c"), LineBreaksToSpaces(QStringLiteral("a\rb\nc")));
    EXPECT_EQ(QStringLiteral("a,b,c"), ReplaceLineBreaks(QStringLiteral("a\nb\r\nc"), QStringLiteral(",")));
    EXPECT_EQ(QStringLiteral("a,b"), ReplaceLineBreaks(QStringLiteral("a\r\nb"), QStringLiteral(",")));
    // A pair that the replacement brings together is replaced as well.
    EXPECT_EQ(QStringLiteral("ab"), ReplaceLineBreaks(QStringLiteral("a\r\r\n\nb"), QString()));
    // The break inside the replacement is not replaced in turn, or the text would grow without
    // end.
    EXPECT_EQ(QStringLiteral("x\r\nx"), ReplaceLineBreaks(QStringLiteral("\r\n"), QStringLiteral("x\r\nx")));
}

// The separator closes a part rather than opening one, so a separator at the very end adds no
// empty part. "a,b," has two parts, "a,," has two with the second empty, a lone comma has one
// empty part, and an empty text has none.
TEST(StrUtilsTest, SplitStringByComma)
{
    struct Row
    {
        QString Text;
        QStringList Parts;
    };
    const Row rows[] = {
        {QString(), {}},
        {QStringLiteral("a"), {QStringLiteral("a")}},
        {QStringLiteral("a,b"), {QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("a,b,"), {QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral(",a"), {QString(), QStringLiteral("a")}},
        {QStringLiteral("a,,b"), {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {QStringLiteral(","), {QString()}},
        {QStringLiteral("a,,"), {QStringLiteral("a"), QString()}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Text.toStdString());
        EXPECT_EQ(r.Parts, Split(u',', r.Text));
    }
}

// Existing entries stay, and the count returned includes them: x with a and b makes 3, and adding
// c makes 4.
TEST(StrUtilsTest, SplittersAppendToTheList)
{
    QStringList list{QStringLiteral("x")};
    EXPECT_EQ(3, SplitString(u'/', QStringLiteral("a/b"), list));
    EXPECT_EQ((QStringList{QStringLiteral("x"), QStringLiteral("a"), QStringLiteral("b")}), list);
    EXPECT_EQ(4, SplitStringByString(QStringLiteral("::"), QStringLiteral("c"), list));
}

// The same closing rule holds for a separator of two characters. "5" and "12" are no longer than
// the separator itself and must still come out whole, and a CR without its LF remains part of the
// text.
TEST(StrUtilsTest, SplitStringByCRLF)
{
    const QString crlf = CR + LF;
    struct Row
    {
        QString Text;
        QStringList Parts;
    };
    const Row rows[] = {
        {QStringLiteral("5"), {QStringLiteral("5")}},
        {QStringLiteral("12"), {QStringLiteral("12")}},
        {QStringLiteral("a") + crlf + QStringLiteral("b") + crlf, {QStringLiteral("a"), QStringLiteral("b")}},
        {crlf, {QString()}},
        {QString(), {}},
        {QStringLiteral("a") + CR, {QStringLiteral("a") + CR}},
        {crlf + crlf + QStringLiteral("z"), {QString(), QString(), QStringLiteral("z")}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Text.toStdString());
        QStringList parts;
        EXPECT_EQ(r.Parts.size(), SplitStringByString(crlf, r.Text, parts));
        EXPECT_EQ(r.Parts, parts);
    }
}

// Unlike SplitString, this one replaces the list: the four old entries are gone, and the count is
// that of the new parts. The parts come out as UTF-8, so ż is the two bytes C5 BC.
TEST(StrUtilsTest, SplitAnsiStringsGivesUtf8Parts)
{
    QList<QByteArray> list{"old", "old", "old", "old"};
    EXPECT_EQ(2, SplitAnsiStrings(QStringLiteral("\r\n"), QStringLiteral("zażółć\r\nb"), list));
    EXPECT_EQ((QList<QByteArray>{QByteArray("za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87"), QByteArray("b")}), list);
}

// This one replaces the list as well, even when the text is empty. A part without digits counts as
// 0, and a negative number wraps to 32 bits, so -3 becomes 4294967296 - 3 = 4294967293. A minus
// sign with nothing behind it raises.
TEST(StrUtilsTest, SplitNumbers)
{
    QList<std::uint32_t> list{7, 7, 7, 7, 7};
    EXPECT_EQ(3, SplitNumbers(u',', QStringLiteral("1,2,x"), list));
    EXPECT_EQ((QList<std::uint32_t>{1, 2, 0}), list);
    EXPECT_EQ(2, SplitNumbers(u',', QStringLiteral("12,-3"), list));
    EXPECT_EQ((QList<std::uint32_t>{12, 4294967293u}), list);
    EXPECT_EQ(0, SplitNumbers(u',', QString(), list));
    EXPECT_TRUE(list.isEmpty());
    EXPECT_THROW(SplitNumbers(u',', QStringLiteral("1,-"), list), EConvertError);
}

TEST(StrUtilsTest, Joins)
{
    const QStringList parts{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    EXPECT_EQ(QStringLiteral("a, b, c"), JoinStrings(parts, QStringLiteral(", ")));
    EXPECT_EQ(QStringLiteral("a;b;c"), JoinStringsByChar(parts, u';'));
    EXPECT_EQ(QStringLiteral("a\r\nb\r\nc"), JoinStringList(parts, QStringLiteral("\r\n")));
    EXPECT_EQ(QString(), JoinStrings({}, QStringLiteral(",")));
    // Numbers are joined as unsigned, so the largest value does not turn into -1.
    EXPECT_EQ(QStringLiteral("1--4294967295"), JoinNumbers({1, 4294967295u}, QStringLiteral("--")));
    EXPECT_EQ(QStringLiteral("0,12"), JoinNumbersByChar({0, 12}, u','));
}

// Parts are compared by their trimmed text, but the first one met is kept in its original
// spelling, spaces included. The list passed in is reduced to the parts that were joined.
TEST(StrUtilsTest, JoinDistinctStrings)
{
    struct Row
    {
        QStringList Parts;
        QString Joined;
        QStringList Left;
    };
    // Blank parts vanish, and case matters, so "A" and "a" both stay. The literal holding \x01 and
    // A is split in two because A is a hex digit and would otherwise be read into the escape.
    const Row rows[] = {
        {{QStringLiteral(" a"), QString(), QStringLiteral("a"), QStringLiteral("b")},
         QStringLiteral(" a,b"),
         {QStringLiteral(" a"), QStringLiteral("b")}},
        {{QStringLiteral("a"), QStringLiteral(" a"), QStringLiteral("b "), QStringLiteral("b")},
         QStringLiteral("a,b "),
         {QStringLiteral("a"), QStringLiteral("b ")}},
        {{QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("\t"),
          QStringLiteral("\x01"
                         "A")},
         QStringLiteral("A,a"),
         {QStringLiteral("A"), QStringLiteral("a")}},
        {{QString(), QStringLiteral("  ")}, QString(), {}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Joined.toStdString());
        QStringList list = r.Parts;
        EXPECT_EQ(r.Joined, JoinDistinctStrings(list, u','));
        EXPECT_EQ(r.Left, list);
    }
    // The order of first appearance is kept; the numbers are not sorted.
    EXPECT_EQ(QStringLiteral("3,1,2"), JoinDistinctNumbers({3, 1, 3, 2, 1}, u','));
}

TEST(StrUtilsTest, UpperCaseAnsiString)
{
    // The bytes are treated as UTF-8, so the Polish letters are raised too and not just the ASCII
    // ones.
    EXPECT_EQ(QStringLiteral("ZAŻÓŁĆ ABC").toUtf8(), UpperCaseAnsiString(QStringLiteral("zażółć abc").toUtf8()));
    // Bytes that are no UTF-8 keep their value; ASCII letters are still raised.
    EXPECT_EQ(QByteArray("\xFF ABC"), UpperCaseAnsiString(QByteArray("\xFF abc")));
}

// The width is a minimum, so a longer text comes back unchanged.
TEST(StrUtilsTest, PadLeftNeverCuts)
{
    EXPECT_EQ(QStringLiteral("003"), PadLeft(QStringLiteral("3"), u'0', 3));
    EXPECT_EQ(QStringLiteral("1234"), PadLeft(QStringLiteral("1234"), u'0', 3));
    EXPECT_EQ(QStringLiteral("   "), PadLeft(QString(), u' ', 3));
}

// The limit counts bytes. When it falls inside a character, the cut moves back to where that
// character starts, so the result may be shorter than the limit allows.
TEST(StrUtilsTest, TruncateAnsiStringKeepsWholeCharacters)
{
    const QByteArray polish = QStringLiteral("zażółć").toUtf8();     // 10 bytes
    const QByteArray emoji = QStringLiteral("\U0001F600a").toUtf8(); // 4 + 1 bytes
    struct Row
    {
        QByteArray Text;
        std::uint32_t Max;
        QByteArray Expected;
    };
    // In the Polish word z and a take one byte and the other letters two. A limit of 5 lands in
    // the middle of ó and goes back to 4, and a limit of 3 lands inside ż and leaves "za". The
    // four-byte emoji does not fit into 3 bytes, so nothing remains of it.
    const Row rows[] = {
        {polish, 4, QStringLiteral("zaż").toUtf8()},
        {polish, 5, QStringLiteral("zaż").toUtf8()},
        {polish, 3, QByteArray("za")},
        {polish, 10, polish},
        {polish, 11, polish},
        {QByteArray("abc"), 2, QByteArray("ab")},
        {QStringLiteral("ółć").toUtf8(), 5, QStringLiteral("ół").toUtf8()},
        {QStringLiteral("ółć").toUtf8(), 1, QByteArray()},
        {emoji, 3, QByteArray()},
        {emoji, 4, QStringLiteral("\U0001F600").toUtf8()},
        {QByteArray("abc"), 0, QByteArray()},
        // No UTF-8: a run of continuation bytes is cut where it stands.
        {QByteArray("\x80\x80\x80\x80\x80\x80"), 5, QByteArray("\x80\x80\x80\x80\x80")},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message() << r.Text.toHex().toStdString() << " to " << r.Max);
        QByteArray text = r.Text;
        TruncateAnsiString(text, r.Max);
        EXPECT_EQ(r.Expected, text);
    }
}

// Each function leaves existing pairs alone, so running both turns a break of any form into one
// pair and does not double it. Two line feeds followed by two CRs make four pairs.
TEST(StrUtilsTest, NormalizeLineBreaks)
{
    struct Row
    {
        QByteArray Text;
        QByteArray Expected;
    };
    const Row rows[] = {
        {"a\nb\rc\r\nd", "a\r\nb\r\nc\r\nd"}, {"\n", "\r\n"},   {"\r", "\r\n"},
        {"\n\n\r\r", "\r\n\r\n\r\n\r\n"},     {"\r\n", "\r\n"}, {"", ""},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Text.toHex().toStdString());
        QByteArray text = r.Text;
        NormalizeLFToCRLF(text);
        NormalizeCRToCRLF(text);
        EXPECT_EQ(r.Expected, text);
    }
    // Run alone, a function changes its own kind of break and leaves the other as it stands.
    QByteArray lfOnly("\nx\r");
    NormalizeLFToCRLF(lfOnly);
    EXPECT_EQ(QByteArray("\r\nx\r"), lfOnly);
    QByteArray crOnly("\nx\r");
    NormalizeCRToCRLF(crOnly);
    EXPECT_EQ(QByteArray("\nx\r\n"), crOnly);
}

// Appends the whole match first and then the groups. A group that took no part still gets an empty
// entry, so the positions of the others hold: here the optional x is the last, empty one.
TEST(StrUtilsTest, RegExMatchGroups)
{
    QStringList groups{QStringLiteral("kept")};
    EXPECT_TRUE(RegExMatchGroups(QStringLiteral("(\\d+)-(x)?"), QStringLiteral("abc 12-"), &groups));
    EXPECT_EQ((QStringList{QStringLiteral("kept"), QStringLiteral("12-"), QStringLiteral("12"), QString()}), groups);

    QStringList none;
    // A pattern that does not compile counts as no match, without an exception, and the list stays
    // as it was.
    EXPECT_FALSE(RegExMatchGroups(QStringLiteral("(\\d+"), QStringLiteral("12"), &none));
    EXPECT_FALSE(RegExMatchGroups(QStringLiteral("\\d"), QStringLiteral("abc"), &none));
    EXPECT_TRUE(none.isEmpty());

    // Matching ignores case, and a null pointer is allowed when just the answer matters.
    EXPECT_TRUE(RegExMatchGroups(QStringLiteral("^TV_(BCK)$"), QStringLiteral("tv_bck"), nullptr));
    groups.clear();
    // The dot also matches a line feed.
    EXPECT_TRUE(RegExMatchGroups(QStringLiteral("a(.)b"), QStringLiteral("a\nb"), &groups));
    EXPECT_EQ((QStringList{QStringLiteral("a\nb"), QStringLiteral("\n")}), groups);
}

TEST(StrUtilsTest, StreamToHex)
{
    // The length is given because the first byte is zero; without it the literal would be taken
    // for an empty string.
    QByteArray bytes("\x00\x0A\xFF", 3);
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadWrite));
    // The stream is converted from its beginning wherever the position stands, and the position is
    // left at the end.
    buffer.seek(2);
    EXPECT_EQ(QByteArray("000AFF"), StreamToHex(buffer));
    EXPECT_EQ(3, buffer.pos());

    QBuffer empty;
    ASSERT_TRUE(empty.open(QIODevice::ReadWrite));
    EXPECT_EQ(QByteArray(), StreamToHex(empty));
    EXPECT_EQ(QByteArray("000AFF"), StreamToHex(bytes));
}

// HexToStream and HexToBytes must agree on malformed input too. "0g" gives a single zero byte,
// while an odd number of digits gives no bytes at all.
TEST(StrUtilsTest, HexToStream)
{
    struct Row
    {
        QByteArray Text;
        QByteArray Bytes;
    };
    const Row rows[] = {
        {"000aff", QByteArray("\x00\x0A\xFF", 3)},
        {"000AFF", QByteArray("\x00\x0A\xFF", 3)},
        {"0g", QByteArray(1, '\0')},
        {"abc", QByteArray()},
        {"", QByteArray()},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Text.toStdString());
        QBuffer buffer;
        ASSERT_TRUE(buffer.open(QIODevice::ReadWrite));
        // Longer than any of the results, so content left over from before would show up in the
        // comparison.
        buffer.write("previous content");
        HexToStream(r.Text, buffer);
        EXPECT_EQ(r.Bytes, buffer.data());
        EXPECT_EQ(r.Bytes.size(), buffer.pos());
        EXPECT_EQ(r.Bytes, HexToBytes(r.Text));
    }
}

// The same replacement on a real file, where a shorter result must also shrink the file: two bytes
// take the place of 25.
TEST(StrUtilsTest, HexToStreamRewritesAFile)
{
    testsupport::TempDir dir;
    QFile file(dir.write(QStringLiteral("blob.bin"), "a longer previous content"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    HexToStream("4142", file);
    // Closing flushes what was written before the file is read back by name.
    file.close();
    EXPECT_EQ(QByteArray("AB"), dir.read(QStringLiteral("blob.bin")));
}

// A device error during reading or writing has to come out as an exception. A shortened result
// would look like valid data.
TEST(StrUtilsTest, StreamErrorsAreRaised)
{
    testsupport::FailingDevice reader(2, QByteArray("abcdef"));
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
    EXPECT_THROW(StreamToHex(reader), Exception);

    testsupport::FailingDevice writer(1);
    ASSERT_TRUE(writer.open(QIODevice::WriteOnly));
    EXPECT_THROW(HexToStream("4142", writer), Exception);
}

// As the rows show, kinds 2 to 5 compare as numbers, 6, 10 and 12 as text, 7 as date with time, 8
// as day and 9 as time. Kinds 11, 13, 14 and 99 give 0 even for different texts, so sorting by
// them finds no order.
TEST(StrUtilsTest, CompareDBStringsByKind)
{
    struct Row
    {
        QString First, Second;
        int Kind;
        int Expected; // the sign for kinds that only promise one
        // When set, the result is reduced to its sign before comparing. Otherwise the exact number
        // is part of what is checked.
        bool SignOnly;
    };
    // The two 64-bit extremes differ by more than 64 bits can hold, so a plain subtraction would
    // give the wrong sign. Dates compare by the day they mean: "2023-5-11" equals "2023-05-11",
    // and an empty text comes before any day, even one in a year with a minus sign. With such
    // years, -0012 is later than -4714.
    const Row rows[] = {
        {QStringLiteral("10"), QStringLiteral("9"), 2, 1, true},
        {QStringLiteral("-5"), QStringLiteral("3"), 2, -1, true},
        {QStringLiteral("4000000000"), QStringLiteral("1"), 3, 1, true},
        {QStringLiteral("9223372036854775807"), QStringLiteral("-9223372036854775808"), 2, 1, true},
        {QStringLiteral("1"), QStringLiteral("1"), 1, 0, true},
        {QStringLiteral("1.5"), QStringLiteral("1.25"), 4, 1, false},
        {QStringLiteral("-1.5"), QStringLiteral("1.25"), 5, -1, false},
        {QStringLiteral("12.500000"), QStringLiteral("12.5"), 5, 0, false},
        {QStringLiteral("10"), QStringLiteral("9"), 6, '1' - '9', false},
        {QStringLiteral("abc"), QStringLiteral("abd"), 10, -1, false},
        {QStringLiteral("ab"), QStringLiteral("abcd"), 12, -2, false},
        {QStringLiteral("b"), QStringLiteral("B"), 6, 'b' - 'B', false},
        {QStringLiteral("2023-05-11 10:00:00"), QStringLiteral("2023-05-11 09:00:00"), 7, 1, false},
        {QStringLiteral("2023-05-11"), QStringLiteral("2023-05-11 00:00"), 7, 0, false},
        {QStringLiteral("2023-05-11"), QStringLiteral("2023-5-11"), 8, 0, false},
        {QString(), QStringLiteral("2023-05-11"), 8, -1, false},
        {QStringLiteral("2023-05-11"), QString(), 8, 1, false},
        {QString(), QString(), 8, 0, false},
        {QStringLiteral("2023-05-11"), QStringLiteral("2023-05-12"), 8, -1, false},
        {QStringLiteral("2024-01-01"), QStringLiteral("2023-12-31"), 8, 1, false},
        // A day of a year before the first, from an earlier build's file, orders by its day.
        {QStringLiteral("-4714-11-25"), QStringLiteral("0001-01-01"), 8, -1, true},
        {QStringLiteral("2024-01-01"), QStringLiteral("-0001-12-31"), 8, 1, true},
        {QStringLiteral("-0012-03-01"), QStringLiteral("-4714-11-25"), 8, 1, true},
        {QStringLiteral("-4714-11-25"), QStringLiteral("-4714-11-25"), 8, 0, true},
        {QString(), QStringLiteral("-4714-11-25"), 8, -1, false},
        {QStringLiteral("-4714-11-25 10:00:00"), QStringLiteral("0001-01-01 09:00:00"), 7, -1, true},
        {QStringLiteral("10:00"), QStringLiteral("09:59:59"), 9, 1, false},
        {QStringLiteral("a"), QStringLiteral("b"), 11, 0, false},
        {QStringLiteral("1"), QStringLiteral("2"), 13, 0, false},
        {QStringLiteral("1"), QStringLiteral("2"), 14, 0, false},
        {QStringLiteral("1"), QStringLiteral("2"), 99, 0, false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message() << r.First.toStdString() << " vs " << r.Second.toStdString() << " as "
                                        << r.Kind);
        // Text kinds return the difference of the first characters that differ, '1' - '9' = -8 for
        // "10" and "9", or else the difference in length, -2 for "ab" and "abcd".
        const int result = CompareDBStrings(r.First, r.Second, r.Kind);
        if (r.SignOnly)
            EXPECT_EQ(r.Expected, (result > 0) - (result < 0));
        else
            EXPECT_EQ(r.Expected, result);
    }
}

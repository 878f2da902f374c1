// Request lines: how a request is written, and how the server reads it back.

#include "dbengine/Networkcore.h"
#include "dbengine/Postarray.h"

#include "ProtocolTestModel.h"

#include <gtest/gtest.h>

using namespace Network;

namespace {

// The lines of a request through the server's parser.
TPostArray &Parse(TPostArray &AArray, const TRequestLines &ALines)
{
    // Fills the caller's array and returns the same object, so the reference lives only as long as
    // that array.
    AArray.LoadFromStrings(ALines);
    return AArray;
}

} // namespace

// Only a CR directly followed by an LF is escaped, so a lone CR or LF stays raw inside the line.
// Two pairs in a row give two escapes, and a null value still writes its name with nothing after
// the equals sign.
TEST(RequestLines, WritesNameEqualsUtf8ValueAndEscapesOnlyCrLfPairs)
{
    struct Row
    {
        QString Value;
        QByteArray Line;
    } rows[] = {
        {QStringLiteral("first\r\nsecond"), "86=first%0D%0Asecond"},
        {QStringLiteral("a\nb"), "86=a\nb"},
        {QStringLiteral("a\rb"), "86=a\rb"},
        {QStringLiteral("x\r\n\r\ny"), "86=x%0D%0A%0D%0Ay"},
        {QStringLiteral("Łódź"), "86=\xC5\x81\xC3\xB3\x64\xC5\xBA"},
        {QString(), "86="},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Line.toStdString());
        TRequest request;
        request.Add("86", row.Value);
        TRequestLines lines;
        // WriteLines returns the number of lines written; place -1 asks for names without a
        // prefix.
        EXPECT_EQ(1, request.WriteLines(lines, -1));
        ASSERT_EQ(1, lines.size());
        EXPECT_EQ(row.Line, lines.first());
    }
}

// Places -1 and 0 give identical lines. From 1 on, each name gets the place and an underscore, so
// action=4 at place 2 becomes 2_action=4.
TEST(RequestLines, BatchPrefixesOnlyAbovePlaceZero)
{
    TRequest request;
    request.Add(KwAction, 4);
    request.Add(KwObjectType, 18);
    struct Row
    {
        int Index;
        TRequestLines Lines;
    } rows[] = {
        {-1, {"action=4", "objecttype=18"}},
        {0, {"action=4", "objecttype=18"}},
        {1, {"1_action=4", "1_objecttype=18"}},
        {2, {"2_action=4", "2_objecttype=18"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Index);
        TRequestLines lines;
        request.WriteLines(lines, row.Index);
        EXPECT_EQ(row.Lines, lines);
    }
}

// A repeated name is kept as a second item, not overwritten. Clearing the source after the copy
// shows that the two share no items, and a position past the end gives nullptr.
TEST(RequestLines, CopyKeepsItemsInOrderAndIsIndependent)
{
    TRequest request;
    request.Add("a", QStringLiteral("1"));
    request.Add("a", QStringLiteral("2"));
    TRequest copy(request);
    request.Clear();
    EXPECT_EQ(0u, request.Count());
    ASSERT_EQ(2u, copy.Count());
    EXPECT_EQ(QStringLiteral("2"), copy.GetItem(1)->Value);
    EXPECT_EQ(nullptr, copy.GetItem(2));
}

// A lone LF survives because the lines travel as a list and are not joined and split again. x=y=z
// survives because only the first equals sign separates name from value.
TEST(RequestLines, ValuesComeBackThroughTheParser)
{
    const QString values[] = {
        QStringLiteral("a\r\nb"), QStringLiteral("a\nb"),      QStringLiteral("zażółć gęślą jaźń"),
        QStringLiteral("x=y=z"),  QStringLiteral("tab\there"),
    };
    for (const QString &value : values) {
        SCOPED_TRACE(value.toStdString());
        TRequest request;
        request.Add("173", value);
        TRequestLines lines;
        request.WriteLines(lines, -1);
        TPostArray array;
        Parse(array, lines);
        ASSERT_EQ(1, array.Count());
        EXPECT_EQ(value, array.GetString("173"));
    }
}

// A line without an equals sign still takes a position, with empty name and value, hence seven
// items. Names are stored in lower case and looked up in any case, and of two equal names the
// first wins: id gives 5, not 7.
TEST(RequestLines, ParserSplitsAtTheFirstEqualsSign)
{
    TPostArray array;
    Parse(array, {"x=1=2", "=abc", "abc", "ObjectType=18", "id=5", "id=7", "v=%0D%0A"});
    ASSERT_EQ(7, array.Count());
    EXPECT_EQ(QByteArray("x"), array.GetName(0));
    EXPECT_EQ(QByteArray("1=2"), array.GetRawString("x"));
    EXPECT_EQ(QByteArray(), array.GetName(1));
    EXPECT_EQ(QByteArray("abc"), array.GetRawStringAt(1));
    EXPECT_EQ(QByteArray(), array.GetName(2));
    EXPECT_EQ(QByteArray(), array.GetRawStringAt(2));
    EXPECT_EQ(QByteArray("objecttype"), array.GetName(3));
    EXPECT_EQ(18, array.GetInt("objecttype"));
    EXPECT_EQ(18, array.GetInt("OBJECTTYPE"));
    EXPECT_EQ(5, array.GetInt("id"));
    EXPECT_EQ(QStringLiteral("\r\n"), array.GetString("v"));
    // Valid positions here are 0 to 6; one outside reads as empty instead of failing.
    EXPECT_EQ(QByteArray(), array.GetName(7));
    EXPECT_EQ(QString(), array.GetStringAt(-1));
}

// GetInt drops characters that are not part of a number, so -12abc3 reads as -123. No digits or
// too many digits give 0, and GetBool is true for any row whose number is not 0.
TEST(RequestLines, TypedGettersReadTolerantly)
{
    struct Row
    {
        QByteArray Raw;
        std::int32_t Int;
        bool Bool;
    } rows[] = {
        {"-12abc3", -123, true}, {"abc", 0, false}, {"0", 0, false},
        {"2", 2, true},          {"-", 0, false},   {"99999999999999999999999", 0, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Raw.toStdString());
        TPostArray array;
        Parse(array, {"v=" + row.Raw});
        EXPECT_EQ(row.Int, array.GetInt("v"));
        EXPECT_EQ(row.Bool, array.GetBool("v"));
    }
    TPostArray array;
    Parse(array, {"f=-1.5", "d=2024-02-29", "t=10:30", "dt=2024-02-29 10:30:15"});
    EXPECT_EQ(-1.5, array.GetFloat("f"));
    EXPECT_EQ(0, array.GetInt("missing"));
    EXPECT_EQ(0.0, array.GetDate("missing"));
    EXPECT_FALSE(array.Exists("missing"));
    // Dates count days from 1899-12-30, which makes 2024-02-29 day 45351. A time is the fraction
    // of a day: 10:30 is 10.5 / 24 = 0.4375.
    EXPECT_EQ(45351.0, array.GetDate("d"));
    EXPECT_NEAR(10.5 / 24, array.GetTime("t"), 1e-9);
    EXPECT_NEAR(45351.0 + (10 * 3600 + 30 * 60 + 15) / 86400.0, array.GetDateTime("dt"), 1e-9);
}

// CRLF counts as one break, so no empty item appears between action and objecttype; a lone LF and
// a lone CR each end a line too.
TEST(RequestLines, LoadFromStringSplitsAtEveryLineBreak)
{
    TPostArray array;
    array.LoadFromString("action=4\r\nobjecttype=18\nid=3\rmode=0");
    ASSERT_EQ(4, array.Count());
    EXPECT_EQ(QByteArray("mode"), array.GetName(3));
    EXPECT_EQ(3, array.GetInt("id"));
}

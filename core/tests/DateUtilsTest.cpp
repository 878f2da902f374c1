/*
 * Checks the conversions between TDateTime values, database text, ISO 8601 text and Qt dates. A
 * TDateTime counts days from 1899-12-30 with the time of day as a fraction, so expected values
 * appear as plain numbers or as results of At, EncodeDate and EncodeTime. The fixture fixes the
 * regional settings around each test, because the written time separator comes from them. Table
 * tests name the failing row through SCOPED_TRACE, and Stamp shows a value to the millisecond.
 * Tests that fix the program clock release it themselves.
 */
#include "Dbappcommonsdateutils.h"
#include "Dbappcommonsnumutils.h"
#include "NowSnapshot.h"
#include "base/Clock.h"
#include "testsupport/TestDates.h"

#include <gtest/gtest.h>

namespace {

// A test may fix other settings in its body, as TimeSeparatorIsTheRegionalOne does; TearDown still
// releases them, so the next test starts from the values below.
class DateUtilsTest : public ::testing::Test
{
protected:
    // The third value is the time separator; the colons in the expected texts rest on it.
    void SetUp() override { FixRegionalSettings(TRegionalSettings{u',', QChar(0x00A0), u':'}); }
    void TearDown() override { ReleaseRegionalSettings(); }
};

using testsupport::At;

// The stamp of a value to the millisecond, for readable failures.
std::string Stamp(TDateTime AValue)
{
    int y, mo, d, h, mi, s, ms;
    DecodeDateTime(AValue, y, mo, d, h, mi, s, ms);
    // Zero padding keeps the widths fixed, so stamps can be compared as text: 6 ms becomes 006.
    return QStringLiteral("%1-%2-%3 %4:%5:%6.%7")
        .arg(y, 4, 10, QLatin1Char('0'))
        .arg(mo, 2, 10, QLatin1Char('0'))
        .arg(d, 2, 10, QLatin1Char('0'))
        .arg(h, 2, 10, QLatin1Char('0'))
        .arg(mi, 2, 10, QLatin1Char('0'))
        .arg(s, 2, 10, QLatin1Char('0'))
        .arg(ms, 3, 10, QLatin1Char('0'))
        .toStdString();
}

} // namespace

TEST_F(DateUtilsTest, DayNumbersCountFrom1899_12_30)
{
    EXPECT_EQ(0.0, EncodeDate(1899, 12, 30));
    EXPECT_EQ(2.0, EncodeDate(1900, 1, 1));
    EXPECT_EQ(45057.0, EncodeDate(2023, 5, 11));
    EXPECT_EQ(-1.0, EncodeDate(1899, 12, 29));
    EXPECT_EQ(0.5, EncodeTime(12, 0, 0, 0));
    // The encoders raise on impossible parts, where the DBString readers below give 0 for a date
    // such as 2023-02-30. Hour 24 is refused too, not taken as the next midnight.
    EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
    EXPECT_THROW(EncodeDate(0, 1, 1), EConvertError);
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
}

TEST_F(DateUtilsTest, WritersUseTheFixedLayouts)
{
    // The 700 ms must vanish from the texts without rounding the second up: 9.700 s is written as
    // 09.
    const TDateTime value = At(2023, 5, 11, 14, 5, 9, 700);
    EXPECT_EQ(QByteArray("2023-05-11"), DateToDBString(value));
    EXPECT_EQ(QByteArray("2023-05-11 14:05:09"), DateTimeToDBString(value));
    EXPECT_EQ(QByteArray("14:05:09"), TimeToDBString(value));
    // Zero is a real day and a real time, not a blank, so it is written out in full.
    EXPECT_EQ(QByteArray("1899-12-30"), DateToDBString(0));
    EXPECT_EQ(QByteArray("00:00:00"), TimeToDBString(0));
    EXPECT_EQ(QByteArray("0001-01-01 00:00:00"), DateTimeToDBString(EncodeDate(1, 1, 1)));
}

TEST_F(DateUtilsTest, TimeSeparatorIsTheRegionalOne)
{
    FixRegionalSettings(TRegionalSettings{u',', u' ', u'.'});
    EXPECT_EQ(QByteArray("2023-05-11 14.05.09"), DateTimeToDBString(At(2023, 5, 11, 14, 5, 9)));
    // Any separator reads back.
    EXPECT_EQ(At(2023, 5, 11, 14, 5, 9), DBStringToDateTime(QStringLiteral("2023-05-11 14.05.09")));
}

TEST_F(DateUtilsTest, TimeRoundsToTheNearestMillisecond)
{
    // 23:59:59.9996 is midnight of the next day once rounded.
    const TDateTime almostMidnight = EncodeDate(2023, 5, 11) + 86399999.6 / 86400000.0;
    // 86399999.6 ms rounds to 86400000, a whole day, so the carry must reach the date as well.
    // Taking the date from the unrounded value would pair 00:00:00 with the 11th.
    EXPECT_EQ(QByteArray("2023-05-12 00:00:00"), DateTimeToDBString(almostMidnight));
    EXPECT_EQ("2023-05-12 00:00:00.000", Stamp(almostMidnight));
    // A time just below a whole second is that second, not the one before.
    const TDateTime justBelow = At(2023, 5, 11, 10, 20, 30) - 1e-11;
    // 1e-11 of a day is under a thousandth of a millisecond, but cutting instead of rounding would
    // write 10:20:29.
    EXPECT_EQ(QByteArray("10:20:30"), TimeToDBString(justBelow));
    EXPECT_EQ("2023-05-11 10:20:30.000", Stamp(justBelow));
}

TEST_F(DateUtilsTest, DatesBeforeTheEpochKeepTheTimePositive)
{
    // The whole part, -1, picks the day 1899-12-29, and the fraction counts forward from its
    // midnight without its sign: 0.25 is 06:00.
    EXPECT_EQ(QByteArray("1899-12-29 06:00:00"), DateTimeToDBString(-1.25));
    // Before the epoch the time is subtracted: -1 - 0.25 = -1.25. A plain sum would give -0.75,
    // which reads as 18:00 on 1899-12-30.
    EXPECT_EQ(-1.25, ComposeDateTime(EncodeDate(1899, 12, 29), EncodeTime(6, 0, 0, 0)));
    // The fraction is cut towards zero; rounding down would give -2, a day too early.
    EXPECT_EQ(-1.0, DateOf(-1.25));
    EXPECT_EQ(0.25, TimeOf(-1.25));
}

TEST_F(DateUtilsTest, DBStringToDate)
{
    struct Row
    {
        QString Text;
        TDateTime Expected;
    };
    // Spaces and control characters around the date are dropped, a time after it is ignored, and
    // slashes serve as well as dashes. Unpadded or impossible dates give 0, which is also the
    // value of 1899-12-30, so the result alone does not tell the two apart.
    const Row rows[] = {
        {QStringLiteral("2023-05-11"), 45057},
        {QStringLiteral("  2023-05-11  "), 45057},
        {QStringLiteral("\t2023-05-11\x01"), 45057},
        {QStringLiteral("2023-05-11 10:20"), 45057},
        {QStringLiteral("2023/05/11"), 45057},
        {QStringLiteral("2023-02-30"), 0},
        {QStringLiteral("23-5-11"), 0},
        {QStringLiteral("0000-01-01"), 0},
        {QString(), 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Text.toStdString());
        EXPECT_EQ(r.Expected, DBStringToDate(r.Text));
    }
    // Dashes in place of the year's digits raise an error instead of giving 0.
    EXPECT_THROW(DBStringToDate(QStringLiteral("----x05-11")), EConvertError);
}

TEST_F(DateUtilsTest, DBStringToTime)
{
    struct Row
    {
        QString Text;
        TDateTime Expected;
    };
    // Only hh:mm and hh:mm:ss are read. Unlike DBStringToDate, this reader does not trim, so a
    // leading space gives 0, and so does a fraction of a second. Midnight gives 0 as well.
    const Row rows[] = {
        {QStringLiteral("10:20"), EncodeTime(10, 20, 0, 0)},
        {QStringLiteral("10:20:30"), EncodeTime(10, 20, 30, 0)},
        {QStringLiteral("00:00:00"), 0},
        {QStringLiteral("23:59:59"), EncodeTime(23, 59, 59, 0)},
        {QStringLiteral("10:20:3"), 0},
        {QStringLiteral("25:00"), 0},
        {QStringLiteral("10:60"), 0},
        {QStringLiteral(" 10:20"), 0},
        {QStringLiteral("10:20:30.5"), 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Text.toStdString());
        EXPECT_EQ(r.Expected, DBStringToTime(r.Text));
    }
}

TEST_F(DateUtilsTest, DBStringToDateTime)
{
    struct Row
    {
        QString Text;
        TDateTime Expected;
    };
    // The day and the time are judged apart: 2023-02-30 10:20 keeps just the time, and 2023-05-11
    // 99:20 just the day. A text whose length fits no layout, such as one ending in 10:2 or 30.5,
    // loses both and gives 0.
    const Row rows[] = {
        {QStringLiteral("2023-05-11"), At(2023, 5, 11)},
        {QStringLiteral("2023-05-11 10:20"), At(2023, 5, 11, 10, 20)},
        {QStringLiteral("2023-05-11 10:20:30"), At(2023, 5, 11, 10, 20, 30)},
        {QStringLiteral("2023-05-11T10:20:30"), At(2023, 5, 11, 10, 20, 30)},
        {QStringLiteral("2023-05-11 10:20:30.5"), 0},
        {QStringLiteral("2023-02-30 10:20"), EncodeTime(10, 20, 0, 0)},
        {QStringLiteral("2023-05-11 99:20"), At(2023, 5, 11)},
        {QStringLiteral("2023-05-11 10:2"), 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Text.toStdString());
        EXPECT_EQ(r.Expected, DBStringToDateTime(r.Text));
    }
}

TEST_F(DateUtilsTest, WrittenTextsReadBack)
{
    // These values have no milliseconds, since the texts would drop them and the exact comparison
    // would fail.
    for (TDateTime value : {At(2023, 5, 11, 14, 5, 9), At(1999, 12, 31, 23, 59, 59), At(2024, 2, 29), 0.0}) {
        SCOPED_TRACE(Stamp(value));
        EXPECT_EQ(value, DBStringToDateTime(QString::fromLatin1(DateTimeToDBString(value))));
        EXPECT_EQ(DateOf(value), DBStringToDate(QString::fromLatin1(DateToDBString(value))));
        EXPECT_EQ(TimeOf(value), DBStringToTime(QString::fromLatin1(TimeToDBString(value))));
    }
}

TEST_F(DateUtilsTest, EveryDayTheFileMayHoldReadsBackFromItsText)
{
    // The reader's range: the days of the stored range and those an earlier build's date
    // windows gave before it, back to 25 November 4714 BC.
    const TDateTime firstEarlierDay = QDateToDateTime(QDate(-4714, 11, 25));
    const TDateTime firstDay = QDateToDateTime(FirstStoredDate());
    const TDateTime lastDay = QDateToDateTime(LastStoredDate());
    // One day earlier is already unreadable, so this pins the exact edge of the range.
    ASSERT_TRUE(IsDateTimeReadable(firstEarlierDay));
    ASSERT_FALSE(IsDateTimeReadable(firstEarlierDay - 1));
    struct Row
    {
        TDateTime Day;
        const char *Text;
    };
    // QDate has no year 0, so the day before 0001-01-01 is -0001-12-31. A negative year still has
    // four digits after its sign, which makes the text one character longer.
    const Row rows[] = {
        {firstEarlierDay, "-4714-11-25"},
        {QDateToDateTime(QDate(-12, 3, 1)), "-0012-03-01"},
        {firstDay - 1, "-0001-12-31"},
        {firstDay, "0001-01-01"},
        {At(2026, 12, 16), "2026-12-16"},
        {lastDay, "9999-12-31"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Text);
        EXPECT_EQ(DateToDBString(r.Day).toStdString(), r.Text);
        EXPECT_EQ(DBStringToDate(QString::fromLatin1(r.Text)), r.Day);
        EXPECT_EQ(DBStringToDate(QStringLiteral("  %1  ").arg(QString::fromLatin1(r.Text))), r.Day);
        // With a time of day, which before 1899-12-30 is taken off the day.
        const TDateTime noon = ComposeDateTime(r.Day, 0.5);
        EXPECT_EQ(DBStringToDateTime(QString::fromLatin1(DateTimeToDBString(noon))), noon);
        // This text is put together by hand, so the reader is also checked on the hh:mm layout
        // that DateTimeToDBString does not write.
        EXPECT_EQ(DBStringToDateTime(QString::fromLatin1(r.Text) + QStringLiteral(" 12:00")), noon);
    }
    // Shown as the trip shows it, the sign before the year's four digits.
    EXPECT_EQ(RegionalDateText(firstEarlierDay).toStdString(), "25-11--4714");
    EXPECT_EQ(RegionalDateText(QDateToDateTime(QDate(-12, 3, 1))).toStdString(), "01-03--0012");
    // Beyond the reader's range, and year 0 that no calendar has: no day.
    for (const char *text : {"-4714-11-24", "-9999-01-01", "-0000-01-01", "-4714-02-30"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(DBStringToDate(QString::fromLatin1(text)), 0.0);
        EXPECT_EQ(DBStringToDateTime(QString::fromLatin1(text)), 0.0);
    }
}

TEST_F(DateUtilsTest, PaddedNumbersPutTheSignBeforeTheZeros)
{
    // Width is the least number of digits, not counting the sign: -12 at width 4 takes five
    // characters, and 12345 at width 2 is not cut.
    const struct
    {
        int Value, Width;
        const char *Text;
    } rows[] = {
        {5, 2, "05"},
        {0, 1, "0"},
        {0, 4, "0000"},
        {2024, 4, "2024"},
        {12345, 2, "12345"},
        {-12, 4, "-0012"},
        {-4714, 4, "-4714"},
        {-3, 1, "-3"},
        {7, 0, "7"},
        {2147483647, 1, "2147483647"},
        {-2147483647 - 1, 12, "-002147483648"},
    };
    // The last row is the smallest int, whose positive counterpart does not fit in an int, so its
    // digits cannot come from a plain negation. It is written as a difference because the literal
    // 2147483648 does not fit either.
    for (const auto &r : rows) {
        SCOPED_TRACE(r.Text);
        EXPECT_EQ(PaddedNumber(r.Value, r.Width).toStdString(), r.Text);
    }
}

TEST_F(DateUtilsTest, TryISO8601ToDateTime)
{
    struct Row
    {
        QString Text;
        bool Ok;
        std::string Expected; // the stamp of the result, in UTC when the text gives a zone or an offset
        bool Utc;
        int OffsetHours;
        int OffsetMinutes;
    };
    const std::string unchanged = "1999-01-02 03:04:05.006";
    // An offset is subtracted to reach UTC: 10:20:30.123+05:30 becomes 04:50:30.123. A negative
    // offset puts its sign on both the hours and the minutes. Fractions are read by place, so .5
    // is 500 ms and .05 is 50 ms, and longer ones round: .9996 carries into the next second.
    const Row rows[] = {
        {QStringLiteral("2023-05-11T10:20:30.123Z"), true, "2023-05-11 10:20:30.123", true, 0, 0},
        {QStringLiteral("2023-05-11T10:20:30Z"), true, "2023-05-11 10:20:30.000", true, 0, 0},
        {QStringLiteral("2023-05-11T10:20:30.5Z"), true, "2023-05-11 10:20:30.500", true, 0, 0},
        {QStringLiteral("2023-05-11T10:20:30.05"), true, "2023-05-11 10:20:30.050", false, 0, 0},
        {QStringLiteral("2023-05-11T10:20:30.1234Z"), true, "2023-05-11 10:20:30.123", true, 0, 0},
        {QStringLiteral("2023-05-11T10:20:30.9996Z"), true, "2023-05-11 10:20:31.000", true, 0, 0},
        {QStringLiteral("2023-05-11T10:20:30"), true, "2023-05-11 10:20:30.000", false, 0, 0},
        {QStringLiteral("2023-05-11"), true, "2023-05-11 00:00:00.000", false, 0, 0},
        {QStringLiteral("2023-05-11T10:20:30.123+05:30"), true, "2023-05-11 04:50:30.123", true, 5, 30},
        {QStringLiteral("2023-05-11T10:20:30.123-05:30"), true, "2023-05-11 15:50:30.123", true, -5, -30},
        {QStringLiteral("2023-05-11T10:20:30+00:00"), true, "2023-05-11 10:20:30.000", true, 0, 0},
        {QStringLiteral("2023-05-11T01:00:00+02:00"), true, "2023-05-10 23:00:00.000", true, 2, 0},
        {QStringLiteral("2023-05-11T23:30:00-01:00"), true, "2023-05-12 00:30:00.000", true, -1, 0},
        {QStringLiteral("2023-13-11T10:20:30.123Z"), false, unchanged, true, 0, 0},
        {QStringLiteral("2023-05-11T24:00:00-01:00"), false, unchanged, true, -1, 0},
        {QString(), false, unchanged, false, 0, 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Text.toStdString());
        TDateTime value = At(1999, 1, 2, 3, 4, 5, 6);
        // The flag starts as the opposite of what is expected and the offsets at 99, so an output
        // left unset fails the row. They are set even when the text is refused; only the value
        // then keeps its old content.
        bool utc = !r.Utc;
        std::int16_t hours = 99;
        std::int16_t minutes = 99;
        EXPECT_EQ(r.Ok, TryISO8601ToDateTime(r.Text, value, utc, hours, minutes));
        EXPECT_EQ(r.Expected, Stamp(value));
        EXPECT_EQ(r.Utc, utc);
        EXPECT_EQ(r.OffsetHours, hours);
        EXPECT_EQ(r.OffsetMinutes, minutes);
    }
}

TEST_F(DateUtilsTest, QtEdges)
{
    const QDateTime noon(QDate(2023, 5, 11), QTime(12, 0, 0, 250));
    const TDateTime value = QDateTimeToDateTime(noon);
    EXPECT_EQ(At(2023, 5, 11, 12, 0, 0, 250), value);
    EXPECT_EQ(noon, DateTimeToQDateTime(value));
    EXPECT_EQ(QDate(2023, 5, 11), DateTimeToQDate(value));
    // An invalid QDate becomes 0 and raises nothing.
    EXPECT_EQ(0.0, QDateToDateTime(QDate()));
    EXPECT_EQ(45057.0, QDateToDateTime(QDate(2023, 5, 11)));
}

TEST_F(DateUtilsTest, NowComesFromTheProgramClock)
{
    Clock::SetFixed(QDateTime(QDate(2023, 5, 11), QTime(14, 5, 9)));
    EXPECT_EQ(At(2023, 5, 11, 14, 5, 9), Now());
    EXPECT_EQ(At(2023, 5, 11), Today());
    // TearDown releases only the regional settings, so a clock left fixed would reach later tests.
    // The checks above are EXPECTs, which let a failed test get this far.
    Clock::Release();
}

TEST_F(DateUtilsTest, ASnapshotHoldsNowUntilItEnds)
{
    Clock::SetFixed(QDateTime(QDate(2023, 5, 11), QTime(14, 5, 9)));
    {
        // The moment is taken when the snapshot is made, so the clock change on the next line must
        // not show in Now.
        const TNowSnapshot outer;
        Clock::SetFixed(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
        EXPECT_EQ(At(2023, 5, 11, 14, 5, 9), Now());
        {
            // A nested snapshot reads the clock afresh instead of taking over the outer one's
            // moment.
            const TNowSnapshot inner;
            EXPECT_EQ(At(2024, 1, 2, 3, 4, 5), Now());
            EXPECT_EQ(At(2024, 1, 2), Today());
        }
        // The end of the inner snapshot brings back the outer moment, not the clock's.
        EXPECT_EQ(At(2023, 5, 11, 14, 5, 9), Now());
    }
    EXPECT_EQ(At(2024, 1, 2, 3, 4, 5), Now());
    Clock::Release();
}

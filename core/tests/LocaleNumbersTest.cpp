/*
 * Checks that numbers read the same under different user locales, while shown numbers, dates and
 * month names follow the locale the user chose, or the program's language if none was chosen. The
 * locale comes from environment variables, which TLocaleEnvironment sets up before the conversions
 * are called. Typed text is read strictly and may be refused; stored text is read tolerantly and
 * falls back to 0.
 */
#include "Dbappcommonsdateutils.h"
#include "Dbappcommonsnumutils.h"

#include "LocaleEnvironment.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct TypedRow
{
    const char *Text;
    std::optional<double> Value; // empty: refused
};

// The same text reads as the same number, or is refused, whatever the user's locale.
const TypedRow KTypedRows[] = {
    {"295,5", 295.5},  {"295.5", 295.5},       {"1 234,50", 1234.5}, {"0,3333", 0.3333},  {"-12,5", -12.5},
    {"12,5,5", {}},    {"abc", {}},            {"", {}},             {"1.234,50", 1234.5}, {"1,234.50", 1234.5},
    {" 7 ", 7},        {"1\u00a0234,5", 1234.5}, {"12a5", {}},       {"1 2,5", {}},        {"- 5", {}},
    {"5-", {}},        {"1,5E3", {}},          {"1.234.567", 1234567}, {",5", 0.5},       {"-", {}},
    {"12 345 678", 12345678}, {"1 234 5", {}}, {"0,333 3", {}},     {"1.234 567", {}},
};

} // namespace

TEST(LocaleNumbersTest, TypedNumbersReadTheSameInEveryLocale)
{
    for (const char *locale : TLocaleEnvironment::Names) {
        TLocaleEnvironment environment(locale);
        for (const TypedRow &row : KTypedRows) {
            SCOPED_TRACE(std::string(locale) + " \"" + row.Text + "\"");
            const QString text = QString::fromUtf8(row.Text);
            // -999 is the value of no row, so a refused conversion that still wrote to its output
            // would be noticed.
            double value = -999;
            Currency money = Currency::FromRaw(-999);
            // ASSERT ends the test on a mismatch, because the branch below relies on both
            // conversions having accepted or refused the text alike.
            ASSERT_EQ(row.Value.has_value(), TryTypedStrToFloat(text, value));
            ASSERT_EQ(row.Value.has_value(), TryTypedStrToCurr(text, money));
            if (row.Value) {
                EXPECT_DOUBLE_EQ(*row.Value, value);
                // Raw counts ten-thousandths, so 295.5 must come out as 2955000.
                EXPECT_EQ(Currency::FromDouble(*row.Value).Raw, money.Raw);
            } else {
                // A refused text leaves the value as it was.
                EXPECT_EQ(-999, value);
                EXPECT_EQ(-999, money.Raw);
            }
        }
    }
}

// Unlike typed text, stored text is never refused here: a trailing unit is passed over and an
// unreadable text such as "12,5,5" gives 0.
TEST(LocaleNumbersTest, StoredTextsReadTheSameInEveryLocale)
{
    const struct
    {
        const char *Text;
        double Value;
    } rows[] = {
        {"295,5", 295.5}, {"295.5", 295.5}, {"1 234,50 zł", 1234.5}, {"12,5,5", 0}, {"abc", 0}, {"12,5%", 12.5},
    };
    for (const char *locale : TLocaleEnvironment::Names) {
        TLocaleEnvironment environment(locale);
        for (const auto &row : rows) {
            SCOPED_TRACE(std::string(locale) + " \"" + row.Text + "\"");
            EXPECT_DOUBLE_EQ(row.Value, TolerantStrToFloat(QString::fromUtf8(row.Text)));
        }
        // TolerantStrToFloat ignores the percent sign and gives 12.5, while StrToRatio divides by
        // 100.
        EXPECT_DOUBLE_EQ(0.125, StrToRatio(QStringLiteral("12,5%")));
    }
}

TEST(LocaleNumbersTest, ShownNumbersAndDatesFollowTheChosenLocaleElseTheLanguage)
{
    // The hour has one digit, so the rows can tell "09:05:07" from the "9:05:07" of en_US. Day 13
    // cannot be mistaken for a month.
    const TDateTime day = ComposeDateTime(EncodeDate(2026, 12, 13), EncodeTime(9, 5, 7, 0));
    const TDateTime early = EncodeDate(2026, 2, 3);
    const struct
    {
        const char *Locale;
        // False for C, C.UTF-8 and POSIX, which count as no choice by the user.
        bool Chosen;
        const char *Amount;
        const char *Date;
        const char *EarlyDate; // day and month in two digits, as in the program's own form
        const char *Time;
        const char *Month;
    } rows[] = {
        // No locale chosen: the program's language (decimal comma, its own date format).
        {"C", false, "1 234,50", "13-12-2026", "03-02-2026", "09:05:07", "grudzień"},
        {"C.UTF-8", false, "1 234,50", "13-12-2026", "03-02-2026", "09:05:07", "grudzień"},
        {"POSIX", false, "1 234,50", "13-12-2026", "03-02-2026", "09:05:07", "grudzień"},
        {"pl_PL.UTF-8", true, "1\u00a0234,50", "13.12.2026", "03.02.2026", "09:05:07", "grudzień"},
        {"en_US.UTF-8", true, "1,234.50", "12/13/26", "02/03/26", "9:05:07", "December"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Locale);
        TLocaleEnvironment environment(row.Locale);
        EXPECT_EQ(row.Chosen, UserChoseNumberLocale());
        EXPECT_EQ(QString::fromUtf8(row.Amount), QString::fromUtf8(FloatToNumberText(1234.5, 2, true, false)));
        EXPECT_EQ(QString::fromUtf8(row.Date), RegionalDateText(day));
        EXPECT_EQ(QString::fromUtf8(row.EarlyDate), RegionalDateText(early));
        EXPECT_EQ(QString::fromUtf8(row.Time), RegionalTimeText(day));
        // Month names are counted from 0, so 11 is December.
        EXPECT_EQ(QString::fromUtf8(row.Month), RegionalSettings().MonthNames.value(11));
    }
}

TEST(LocaleNumbersTest, NumericAndTimeCategoriesAreReadApart)
{
    TLocaleEnvironment environment("C");
    // LC_ALL outranks the single categories and LANG, so it has to go before they can have an
    // effect.
    qunsetenv("LC_ALL");
    qputenv("LANG", "C.UTF-8");
    qputenv("LC_NUMERIC", "en_US.UTF-8");
    // Only the numeric category names a locale here: the decimal point comes from en_US, while the
    // date keeps the program's own format.
    EXPECT_EQ(u'.', RegionalSettings().DecimalSeparator);
    EXPECT_EQ(QStringLiteral("dd-mm-yyyy"), RegionalSettings().ShortDateFormat);
    qputenv("LC_TIME", "pl_PL.UTF-8");
    EXPECT_EQ(QStringLiteral("dd.mm.yyyy"), RegionalSettings().ShortDateFormat);
    // LC_ALL wins again, so the comma returns although LC_NUMERIC still names en_US. The changed
    // variables count at the next call, without any reset in between.
    qputenv("LC_ALL", "C");
    EXPECT_EQ(u',', RegionalSettings().DecimalSeparator);
}

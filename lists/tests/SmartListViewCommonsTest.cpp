/*
 * Checks how the list's helpers read typed numbers and money and round them, as tables of input
 * and expected result. The fixture sets a comma for decimals and a space for thousands, and
 * releases them afterwards, so the machine's locale has no say. The lenient readers answer 0 for
 * text they cannot read, while CurrencyCellValue reports the refusal and leaves its output alone.
 */
#include "lists/SmartListViewCommons.h"

#include "core/Dbappcommonsnumutils.h"

#include <gtest/gtest.h>

namespace {

class SmartListViewCommons : public ::testing::Test
{
protected:
    void SetUp() override { FixRegionalSettings({u',', u' ', u':'}); }
    void TearDown() override { ReleaseRegionalSettings(); }
};

} // namespace

// The first comma stays and later ones go, so 12,3,4 becomes 12,34. A full stop is dropped, not
// read as a decimal point, and a minus counts only in front. Nothing left gives 0.
TEST_F(SmartListViewCommons, FilterNumberString)
{
    struct Row
    {
        const char16_t *Text;
        bool Integral;
        const char16_t *Expected;
    } rows[] = {
        {u"1 234,56", false, u"1234,56"},
        {u"1\u00A0234,56", false, u"1234,56"},
        {u"12.5", false, u"125"},
        {u"12,3,4", false, u"12,34"},
        {u"abc", false, u"0"},
        {u"", false, u"0"},
        {u"-5", false, u"-5"},
        {u"5-", false, u"5"},
        {u"--5", false, u"-5"},
        {u"+5", false, u"5"},
        {u"12,7", true, u"127"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(QString::fromUtf16(row.Text).toStdString());
        QString text = QString::fromUtf16(row.Text);
        TSmartListViewCommons::FilterNumberString(text, row.Integral);
        EXPECT_EQ(QString::fromUtf16(row.Expected), text);
    }
}

// The two readers differ on purpose in these rows: 12.5 is 12.5 as a double but 125 as an integer,
// because the integer reader drops separators. A value beyond 32 bits reads as integer 0.
TEST_F(SmartListViewCommons, ReadsNumbersWithoutFailing)
{
    struct Row
    {
        const char16_t *Text;
        double Float;
        std::int32_t Int;
    } rows[] = {
        {u"1 234,56", 1234.56, 123456},
        {u"12.5", 12.5, 125},
        {u"12,3,4", 0, 1234},
        {u"letters", 0, 0},
        {u"", 0, 0},
        {u"-7,5", -7.5, -75},
        {u"7,5-", 0, 75},
        {u"--3", 0, -3},
        {u"-", 0, 0},
        {u",", 0, 0},
        {u"12,7", 12.7, 127},
        {u"12345678901", 12345678901.0, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(QString::fromUtf16(row.Text).toStdString());
        EXPECT_DOUBLE_EQ(row.Float, TSmartListViewCommons::StrToDoubleEx(QString::fromUtf16(row.Text)));
        EXPECT_EQ(row.Int, TSmartListViewCommons::StrToIntEx(QString::fromUtf16(row.Text)));
    }
}

TEST_F(SmartListViewCommons, ReadsMoney)
{
    // Raw counts ten-thousandths, so 1234,56 is 12345600.
    EXPECT_EQ(12345600, TSmartListViewCommons::StrToCurrEx(QStringLiteral("1 234,56")).Raw);
    EXPECT_EQ(0, TSmartListViewCommons::StrToCurrEx(QStringLiteral("-")).Raw);
    EXPECT_EQ(0, TSmartListViewCommons::StrToCurrEx(QString(40, u'9')).Raw);
}

// Halves go away from zero and a negative magnitude leaves the value unrounded. 21474836.485 times
// 100 passes the 32-bit range.
TEST_F(SmartListViewCommons, Approx)
{
    struct Row
    {
        double Value;
        int Magnitude;
        double Expected;
    } rows[] = {
        {0.125, 2, 0.13},
        {-0.125, 2, -0.13},
        {2.5, 0, 3},
        {-2.5, 0, -3},
        {1.23456, -1, 1.23456},
        {-9.87, -1, -9.87},
        {21474836.485, 2, 21474836.49},
        {1234.5, 2, 1234.5},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Value);
        EXPECT_DOUBLE_EQ(row.Expected, TSmartListViewCommons::Approx(row.Value, row.Magnitude));
    }
}

// The limit applies after rounding: 9999999999999,994 comes down to ,99 and is held, while ,995
// goes up to 10000000000000 and is refused.
TEST_F(SmartListViewCommons, MoneyCellRoundsToItsDigitsAndTakesNoAmountBeyondTheLimits)
{
    struct Row
    {
        const char16_t *Text;
        int Digits;
        bool Held;
        std::int64_t Raw;
    } rows[] = {
        {u"10,125", 2, true, 101300},
        {u"-10,125", 2, true, -101300},
        {u"10,1234", -1, true, 101234},
        {u"10,125", 0, true, 100000},
        {u"1,005", 2, true, 10100},
        {u"", 2, true, 0},
        {u"9999999999999,99", 2, true, 99999999999999900},
        {u"-9 999 999 999 999,99", 2, true, -99999999999999900},
        {u"9999999999999,994", 2, true, 99999999999999900},
        {u"9999999999999,995", 2, false, 0},
        {u"10000000000000", 2, false, 0},
        {u"922337203685478", 2, false, 0},
        {u"-922337203685478", 2, false, 0},
        {u"999999999999999999", 2, false, 0},
        {u"99999999999999999999999999", -1, false, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(QString::fromUtf16(row.Text).toStdString() + " to " + std::to_string(row.Digits));
        // A refused text must leave this 7 in place.
        Currency amount = Currency::FromRaw(7);
        EXPECT_EQ(TSmartListViewCommons::CurrencyCellValue(QString::fromUtf16(row.Text), row.Digits, amount), row.Held);
        EXPECT_EQ(amount.Raw, row.Held ? row.Raw : 7);
    }
}

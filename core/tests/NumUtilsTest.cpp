/*
 * Checks rounding, the money type with four decimals, and the conversions between numbers and
 * text. Currency keeps ten-thousandths in a 64-bit integer, so its sums are exact and a result
 * that does not fit raises EConvertError. Texts for the user take their separators from regional
 * settings or from a language file, while database texts ignore both. The settings are shared by
 * the whole process, so they have to be fixed before the user texts are made and released
 * afterwards.
 */
#include "Accountance.h"
#include "Dbappcommonsnumutils.h"
#include "bindings/Guitransl.h"

#include "TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Polish regional settings: decimal comma, non-breaking space between thousands.
const TRegionalSettings Polish{u',', QChar(0x00A0), u':'};
const TRegionalSettings English{u'.', u',', u':'};

// Fixes the Polish settings for the length of one test, so that the results do not depend on the
// machine, and releases them so that later tests do not inherit them.
class NumUtilsTest : public ::testing::Test
{
protected:
    void SetUp() override { FixRegionalSettings(Polish); }
    void TearDown() override { ReleaseRegionalSettings(); }
};

// Lets expected texts be typed with plain spaces; each one becomes the non-breaking space that
// separates thousands in the Polish settings.
QString Nbsp(const char *AText)
{
    return QString::fromUtf8(AText).replace(u' ', QChar(0x00A0));
}

} // namespace

// What decides is the binary value, not the decimal text: 1.005 is held slightly below the half
// and gives 1.0, 1.235 slightly above and gives 1.24. Only true halves such as 0.125 go away from
// zero, to 0.13.
TEST(RoundToDecimalsTest, HalvesAwayFromZeroOnTheDoubleHeld)
{
    struct Row
    {
        double X;
        std::uint32_t Decimals;
        double Expected;
    };
    const Row rows[] = {
        {2.5, 0, 3.0},      {-2.5, 0, -3.0},    {0.125, 2, 0.13},         {1.005, 2, 1.0},
        {12.3456, 0, 12.0}, {-0.125, 2, -0.13}, {1.235, 2, 1.24},         {374.85, 2, 374.85},
        {0.5, 0, 1.0},      {-0.4, 0, 0.0},     {123.45678, 4, 123.4568},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message() << r.X << " to " << r.Decimals);
        EXPECT_EQ(r.Expected, RoundToDecimals(r.X, r.Decimals));
    }
}

TEST(RoundToDecimalsTest, NegativeZeroIsNotNegative)
{
    const double r = RoundToDecimals(-0.0, 2);
    EXPECT_EQ(0.0, r);
    // EXPECT_EQ treats 0.0 and -0.0 as equal, so the sign bit is checked on its own.
    EXPECT_FALSE(std::signbit(r));
}

TEST(RoundToDecimalsTest, NanAndInfinityPassThrough)
{
    EXPECT_TRUE(std::isnan(RoundToDecimals(std::nan(""), 2)));
    EXPECT_EQ(std::numeric_limits<double>::infinity(), RoundToDecimals(std::numeric_limits<double>::infinity(), 2));
    EXPECT_EQ(2.5, Abs(-2.5));
}

TEST(CurrencyTest, DoubleToMoneyRoundsTiesToEven)
{
    struct Row
    {
        double X;
        std::int64_t Raw;
    };
    // 1/32 and its multiples are exact halves of 1/10000.
    const Row rows[] = {
        {0.03125, 312},   {0.09375, 938},    {-0.03125, -312},
        {-0.09375, -938}, {12.3456, 123456}, {-12.3456, -123456},
        {0.0, 0},         {100.0, 1000000},  {922337203685477.0, 9223372036854770000},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.X);
        EXPECT_EQ(r.Raw, Currency::FromDouble(r.X).Raw);
    }
    EXPECT_EQ(12.3456, Currency::FromRaw(123456).ToDouble());
    // An extended value keeps the digits that a double loses: 2^49 + 2^-13.
    const long double extended = std::ldexp(1.0L, 49) + std::ldexp(1.0L, -13);
    // The small part is about 0.000122, a little over one ten-thousandth, hence the final 1. At
    // 2^49 neighbouring doubles are 0.125 apart, so the cast to double loses it. The check needs a
    // long double with a wider mantissa than a double.
    EXPECT_EQ(5629499534213120001, Currency::FromExtended(extended).Raw);
    EXPECT_EQ(5629499534213120000, Currency::FromDouble(static_cast<double>(extended)).Raw);
    EXPECT_EQ(312, Currency::FromExtended(0.03125L).Raw);
}

TEST(CurrencyTest, DoubleOutsideTheRangeIsAConversionError)
{
    // The raw value would be 1e19, above the 64-bit limit of about 9.22e18, so money ends a little
    // above 922337203685477.
    EXPECT_THROW(Currency::FromDouble(1e15), EConvertError);
    EXPECT_THROW(Currency::FromDouble(-1e15), EConvertError);
    EXPECT_THROW(Currency::FromDouble(std::nan("")), EConvertError);
    EXPECT_THROW(Currency::FromDouble(std::numeric_limits<double>::infinity()), EConvertError);
    try {
        Currency::FromDouble(1e16);
        // Reached only when nothing was thrown; without it the test would pass in that case.
        FAIL();
    } catch (const EConvertError &e) {
        EXPECT_EQ(QStringLiteral("'1e+16' is not a valid currency value"), e.Message());
    }
}

TEST(CurrencyTest, ProductOfMoneyRoundsTiesToEven)
{
    // All three are raw ten-thousandths. The product of two raw values has eight decimals and is
    // divided by 10000 with rounding: 3 * 5000 = 15000 gives 1.5, which goes to the even 2.
    struct Row
    {
        std::int64_t A, B, Expected;
    };
    const Row rows[] = {
        {15000, 20000, 30000},    // 1.5 × 2 = 3
        {1, 5000, 0},             // 0.0001 × 0.5 = 0.00005 → 0.0000
        {3, 5000, 2},             // 0.00015 → 0.0002
        {-3, 5000, -2},           // −0.00015 → −0.0002
        {-1, 5000, 0},            // −0.00005 → 0
        {833000, 45000, 3748500}, // 83.30 × 4.5 = 374.85
        {12345, 12345, 15240},    // 1.2345² = 1.52399025 → 1.5240
        {-12345, 12345, -15240},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message() << r.A << " x " << r.B);
        EXPECT_EQ(r.Expected, (Currency::FromRaw(r.A) * Currency::FromRaw(r.B)).Raw);
    }
}

TEST(CurrencyTest, SumsAreExactAndOverflowIsAnError)
{
    EXPECT_EQ(2025000, (Currency::FromRaw(675000) + Currency::FromRaw(1350000)).Raw);
    EXPECT_EQ(-975000, (Currency::FromRaw(2025000) - Currency::FromRaw(3000000)).Raw);
    EXPECT_EQ(Currency::FromUnits(5), -Currency::FromUnits(-5));
    const Currency max = Currency::FromRaw(std::numeric_limits<std::int64_t>::max());
    // One above the largest raw value must raise instead of wrapping round to a negative amount.
    EXPECT_THROW(max + Currency::FromRaw(1), EConvertError);
    EXPECT_THROW(max * Currency::FromUnits(2), EConvertError);
}

// The amount is multiplied by the rate and divided by the unit the rate is quoted for: 10.00 at
// 16.5 per 100 gives 1.65, raw 16500. A rate or unit that is not positive returns the amount
// untouched.
TEST(ConvertByExchangeRateTest, Table)
{
    struct Row
    {
        double Amount;
        double Rate;
        std::int32_t Unit;
        std::int32_t Decimals;
        std::int64_t ExpectedRaw;
    };
    const Row rows[] = {
        {100.00, 4.3215, 1, 0, 4321500}, // decimals 0 means 2
        {100.00, 4.3215, 1, 2, 4321500}, {100.00, 4.3215, 1, 4, 4321500},
        {100.00, 0, 1, 2, 1000000},    // rate 0: unchanged
        {100.00, -4, 1, 2, 1000000},   // rate below 0: unchanged
        {100.00, 4.5, 0, 2, 1000000},  // unit 0: unchanged
        {100.00, 4.5, -1, 2, 1000000}, // unit below 0: unchanged
        {12.3456, 0, 1, 2, 123456},    // unchanged means not rounded either
        {10.00, 16.5, 100, 2, 16500},  // 1.65
        {83.30, 4.5, 1, 2, 3748500},     {-83.30, 4.5, 1, 2, -3748500},
        {0.01, 0.5, 1, 2, 100}, // 0.005 → 0.01, half away from zero
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message() << r.Amount << " at " << r.Rate << "/" << r.Unit << ", " << r.Decimals);
        EXPECT_EQ(r.ExpectedRaw, ConvertByExchangeRate(Currency::FromDouble(r.Amount), r.Rate, r.Unit, r.Decimals).Raw);
    }
}

TEST(ConvertByExchangeRateTest, ResultOutsideTheMoneyRangeIsAConversionError)
{
    try {
        // 9e14 is a valid amount, but times 100 it leaves the range, so the error comes from the
        // result and not from the input.
        ConvertByExchangeRate(Currency::FromUnits(900000000000000), 100, 1, 2);
        FAIL();
    } catch (const EConvertError &e) {
        // Only the end of the message is checked; the way the number itself is written is left
        // open.
        EXPECT_TRUE(e.Message().endsWith(QStringLiteral("' is not a valid currency value"))) << e.what();
    }
}

TEST_F(NumUtilsTest, TolerantStrToFloatUnderPolishSettings)
{
    struct Row
    {
        QString Text;
        double Expected;
    };
    // Characters other than digits, a separator or a minus are dropped, so "1,5E3" is read as 1,53
    // and not as 1500. A minus after a digit, a second decimal comma or a text without digits
    // gives 0.
    const Row rows[] = {
        {QStringLiteral("1 234,56 zł"), 1234.56},
        {Nbsp("1 234,56"), 1234.56},
        {QStringLiteral("12.5"), 12.5},
        {QStringLiteral("-12,5"), -12.5},
        {QStringLiteral(",5"), 0.5},
        {QStringLiteral("7,"), 7},
        {QStringLiteral("1,5E3"), 1.53},
        {QString(), 0},
        {QStringLiteral("-"), 0},
        {QStringLiteral(","), 0},
        {QStringLiteral("1-2"), 0},
        {QStringLiteral("1,2,3"), 0},
        {QStringLiteral("abc"), 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Text.toStdString());
        EXPECT_EQ(r.Expected, TolerantStrToFloat(r.Text));
    }
}

TEST_F(NumUtilsTest, TolerantStrToFloatFollowsTheRegionalSeparator)
{
    // Replaces the settings made by SetUp. The comma now separates thousands and is skipped, where
    // under Polish settings it marks the decimals.
    FixRegionalSettings(English);
    EXPECT_EQ(12.5, TolerantStrToFloat(QStringLiteral("12.5")));
    EXPECT_EQ(1234.56, TolerantStrToFloat(QStringLiteral("$1,234.56")));
}

TEST_F(NumUtilsTest, TolerantStrToCurrIsExactAndRoundsTiesToEven)
{
    struct Row
    {
        QString Text;
        std::int64_t Raw;
    };
    // The fifth decimal is a tie only when nothing follows it: 0,00005 gives 0 and 0,00015 gives
    // 2, but 0,000051 is above the half and gives 1. The 19 digits at both ends of the range must
    // survive, which a detour through a double would not allow. The negative end reaches one
    // ten-thousandth further.
    const Row rows[] = {
        {QStringLiteral("1 234,5678 zł"), 12345678},
        {QStringLiteral("-0,01"), -100},
        {QStringLiteral("0,00005"), 0},
        {QStringLiteral("0,00015"), 2},
        {QStringLiteral("0,000051"), 1},
        {QStringLiteral("922337203685477,5807"), std::numeric_limits<std::int64_t>::max()},
        {QStringLiteral("-922337203685477,5808"), std::numeric_limits<std::int64_t>::min()},
        {QStringLiteral("922337203685477,5808"), 0}, // out of range
        {QStringLiteral("-"), 0},
        {QStringLiteral("1,2,3"), 0},
        {QString(), 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Text.toStdString());
        EXPECT_EQ(r.Raw, TolerantStrToCurr(r.Text).Raw);
    }
}

TEST(TolerantStrToInt64Test, KeepsDigitsAndALeadingMinus)
{
    struct Row
    {
        QString Text;
        std::int64_t Expected;
    };
    // Everything but digits is dropped, so "1.5" becomes 15. A minus counts only before the first
    // digit: "12-3" is 123, and "--5" is -5.
    const Row rows[] = {
        {QStringLiteral("a-12b3"), -123},
        {QStringLiteral("12-3"), 123},
        {QStringLiteral("--5"), -5},
        {QStringLiteral("1.5"), 15},
        {QString(), 0},
        {QStringLiteral("abc"), 0},
        {QStringLiteral("9223372036854775807"), std::numeric_limits<std::int64_t>::max()},
        {QStringLiteral("-9223372036854775808"), std::numeric_limits<std::int64_t>::min()},
        {QStringLiteral("007"), 7},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Text.toStdString());
        EXPECT_EQ(r.Expected, TolerantStrToInt64(r.Text));
    }
}

TEST(TolerantStrToInt64Test, LoneMinusAndOverflowAreConversionErrors)
{
    struct Row
    {
        QString Text;
        QString Message;
    };
    // The message quotes what is left after dropping characters, not the text passed in: "x - y"
    // is reported as '-'. A text with neither digits nor a minus is no error and gives 0.
    const Row rows[] = {
        {QStringLiteral("-"), QStringLiteral("'-' is not a valid integer value")},
        {QStringLiteral("x - y"), QStringLiteral("'-' is not a valid integer value")},
        {QStringLiteral("9223372036854775808"), QStringLiteral("'9223372036854775808' is not a valid integer value")},
        {QStringLiteral("-9 223 372 036 854 775 809"),
         QStringLiteral("'-9223372036854775809' is not a valid integer value")},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Text.toStdString());
        try {
            TolerantStrToInt64(r.Text);
            // Unlike FAIL, this records the failure and lets the remaining rows run.
            ADD_FAILURE() << "no error";
        } catch (const EConvertError &e) {
            EXPECT_EQ(r.Message, e.Message());
        }
    }
}

TEST(TolerantStrToIntTest, IsTheLow32Bits)
{
    // 4294967295 is 2^32 - 1, whose low 32 bits are all set, which is -1 as a signed number.
    // 4294967297 is 2^32 + 1 and leaves 1.
    EXPECT_EQ(-1, TolerantStrToInt(QStringLiteral("4294967295")));
    EXPECT_EQ(-3, TolerantStrToInt(QStringLiteral("-3")));
    EXPECT_EQ(1, TolerantStrToInt(QStringLiteral("4294967297")));
}

TEST_F(NumUtilsTest, StrToRatio)
{
    struct Row
    {
        QString Text;
        double Expected;
    };
    // A percent sign decides before a slash: "3/4%" is read as 34 percent, 0.34. Otherwise the
    // text is split at the first slash and the rest is read tolerantly, so "1/2/4" is 1 divided by
    // 24. Division by zero gives 0, and a plain "25" stays 25.
    const Row rows[] = {
        {QStringLiteral("50%"), 0.5},   {QStringLiteral("1/2"), 0.5},     {QStringLiteral("3/0"), 0},
        {QStringLiteral("25"), 25},     {QStringLiteral("12,5%"), 0.125}, {QStringLiteral("1/3"), 1.0 / 3},
        {QStringLiteral("3/4%"), 0.34}, {QStringLiteral("x"), 0},         {QStringLiteral("1/2/4"), 1.0 / 24},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Text.toStdString());
        EXPECT_EQ(r.Expected, StrToRatio(r.Text));
    }
}

TEST_F(NumUtilsTest, FloatToNumberTextUnderPolishSettings)
{
    struct Row
    {
        double X;
        // -1 asks for as many decimals as the number needs, up to 15 significant digits and
        // without thousands separators: -1234.5 gives "-1234,5".
        std::int32_t Decimals;
        // Asks for a plus sign before numbers above zero; a zero is shown without a sign.
        bool Plus;
        QString Expected;
    };
    // The sign depends on the digits shown, so -0.001 with two decimals is "0,00" and not "-0,00".
    // Rounding can add a group, as when 999.995 becomes "1 000,00". The sum 0.1 + 0.2 shows as
    // "0,3" because the error lies beyond the 15th digit.
    const Row rows[] = {
        {1234.5, 2, false, Nbsp("1 234,50")},
        {-0.5, 2, false, QStringLiteral("-0,50")},
        {3, -1, false, QStringLiteral("3")},
        {1234567.891, 2, false, Nbsp("1 234 567,89")},
        {-1234567.891, 0, false, Nbsp("-1 234 568")},
        {999.995, 2, false, Nbsp("1 000,00")},
        {4.3215, 4, false, QStringLiteral("4,3215")},
        {0.001, 2, false, QStringLiteral("0,00")},
        {-0.001, 2, false, QStringLiteral("0,00")},
        {0, 0, false, QStringLiteral("0")},
        {0.1 + 0.2, -1, false, QStringLiteral("0,3")},
        {-1234.5, -1, false, QStringLiteral("-1234,5")},
        {123456789012345.0, -1, false, QStringLiteral("123456789012345")},
        {1e15, -1, false, QStringLiteral("1E15")},
        {0.00001, -1, false, QStringLiteral("0,00001")},
        {1.5e-7, -1, false, QStringLiteral("1,5E-7")},
        {2, 0, true, QStringLiteral("+2")},
        {0, 2, true, QStringLiteral("0,00")},
        {-2, 0, true, QStringLiteral("-2")},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message() << r.X << ", " << r.Decimals);
        EXPECT_EQ(r.Expected, QString::fromUtf8(FloatToNumberText(r.X, r.Decimals, true, r.Plus)));
    }
}

TEST_F(NumUtilsTest, NumberTextIsUtf8)
{
    // The literal is split because the digits of "234" would otherwise be taken as part of the
    // hexadecimal escape before them.
    EXPECT_EQ(QByteArray("1\xC2\xA0"
                         "234,50"),
              FloatToNumberText(1234.5, 2, true, false));
}

// An amount rounded to a cell's decimals on its exact value, and the limits of typed amounts,
// which the number forms show to the grosz.
TEST_F(NumUtilsTest, AmountsRoundOnTheirExactValueWithinLimitsShownAsKept)
{
    // Halves go away from zero on the integer itself. Held is false when the rounded amount no
    // longer fits: the largest amount, ending in 477.5807, would become 478 with no decimals, and
    // the smallest, ending in .5808, would become .581 with three. With two decimals both move
    // towards zero and fit. Decimals of -1 or 4 change nothing.
    const struct
    {
        std::int64_t Raw;
        std::int32_t Decimals;
        bool Held;
        std::int64_t Rounded;
    } rows[] = {
        {10050, 2, true, 10100}, // 1,005, which a double holds as 1,00499…
        {-10050, 2, true, -10100},
        {101250, 2, true, 101300},
        {101249, 2, true, 101200},
        {101250, 0, true, 100000},
        {15000, 0, true, 20000},
        {101234, -1, true, 101234},
        {101234, 4, true, 101234},
        {99999999999999949, 2, true, 99999999999999900},
        {std::numeric_limits<std::int64_t>::max(), 2, true, 9223372036854775800},
        {std::numeric_limits<std::int64_t>::max(), 0, false, 0},
        {std::numeric_limits<std::int64_t>::min(), 2, true, -9223372036854775800},
        {std::numeric_limits<std::int64_t>::min(), 3, false, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::to_string(row.Raw) + " to " + std::to_string(row.Decimals));
        // Starts at 7 to show that a result that does not fit leaves the output alone.
        Currency rounded = Currency::FromRaw(7);
        EXPECT_EQ(RoundAmount(Currency::FromRaw(row.Raw), row.Decimals, rounded), row.Held);
        EXPECT_EQ(rounded.Raw, row.Held ? row.Rounded : 7);
    }
    // To the grosz, as shown.
    for (const std::int64_t raw : {99999999999999900LL, -99999999999999900LL, 0LL, 99999999999999949LL}) {
        // The limit is 9 999 999 999 999,99 either way. The raw value ending in 949 is above it
        // but is still shown as ,99, so it is accepted.
        EXPECT_TRUE(AmountWithinLimit(Currency::FromRaw(raw))) << raw;
        EXPECT_TRUE(AmountWithinLimit(static_cast<long double>(raw) / 10000)) << raw;
    }
    // Raw 99999999999999950 is half a grosz above the limit and would be shown as 10 000 000 000
    // 000,00, so it is the first one refused.
    for (const std::int64_t raw : {99999999999999950LL, -99999999999999950LL, 9223372036854770000LL}) {
        EXPECT_FALSE(AmountWithinLimit(Currency::FromRaw(raw))) << raw;
        EXPECT_FALSE(AmountWithinLimit(static_cast<long double>(raw) / 10000)) << raw;
    }
    EXPECT_FALSE(AmountWithinLimit(std::numeric_limits<long double>::quiet_NaN()));
    EXPECT_EQ(LeastAmountText(), Nbsp("-9 999 999 999 999,99"));
    EXPECT_EQ(GreatestAmountText(), Nbsp("9 999 999 999 999,99"));
    // This amount has 15 significant digits, and its last grosz must still be right in the text.
    EXPECT_EQ(QString::fromUtf8(CurrToNumberText(Currency::FromRaw(99999999999999800), 2, true, false)),
              Nbsp("9 999 999 999 999,98"));
}

TEST_F(NumUtilsTest, CurrToNumberTextFormatsTheMoneyAsADouble)
{
    EXPECT_EQ(QStringLiteral("12,35"), QString::fromUtf8(CurrToNumberText(Currency::FromRaw(123456), 2, true, false)));
    // FromUnits takes whole units, so -1000 here is raw -10000000.
    EXPECT_EQ(Nbsp("-1 000,00"), QString::fromUtf8(CurrToNumberText(Currency::FromUnits(-1000), 2, true, false)));
    EXPECT_EQ(QStringLiteral("12,3456"),
              QString::fromUtf8(CurrToNumberText(Currency::FromRaw(123456), -1, true, false)));
}

TEST_F(NumUtilsTest, FloatToFixedTextIgnoresRegionalSettings)
{
    struct Row
    {
        double X;
        std::int32_t Decimals;
        const char *Expected;
    };
    // Here -1 means six decimals, not as many as needed. A tie goes to the even digit, so 0.125
    // gives "0.12", and a negative zero keeps its minus, both unlike the texts made for the user.
    const Row rows[] = {
        {1.5, -1, "1.500000"},     {12.3456, -1, "12.345600"},
        {-0.5, -1, "-0.500000"},   {2.0, 2, "2.00"},
        {1234567.0, 0, "1234567"}, {0.125, 2, "0.12"},
        {-0.0, 1, "-0.0"},         {1e20, -1, "100000000000000000000.000000"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Expected);
        EXPECT_EQ(QByteArray(r.Expected), FloatToFixedText(r.X, r.Decimals));
    }
}

TEST(DBStringToFloatTest, Table)
{
    struct Row
    {
        QString Text;
        double Expected;
    };
    // Only the point marks the decimals, and a comma is dropped, so "1,5" is 15. In "1.5.2" the
    // second point still takes up a decimal place, which gives 1.052. Spaces are ignored, even
    // around the point.
    const Row rows[] = {
        {QStringLiteral("12.5"), 12.5},
        {QStringLiteral("-0.25"), -0.25},
        {QStringLiteral("1.5E3"), 1500},
        {QStringLiteral("1.5e-2"), 0.015},
        {QStringLiteral("1,5"), 15},
        {QStringLiteral("1.5.2"), 1.052},
        {QStringLiteral("--5"), 5},
        {QStringLiteral("-"), 0},
        {QString(), 0},
        {QStringLiteral("12.345600"), 12.3456},
        {QStringLiteral(" 3 . 25 "), 3.25},
        {QStringLiteral(".5"), 0.5},
        {QStringLiteral("1E15"), 1e15},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Text.toStdString());
        EXPECT_DOUBLE_EQ(r.Expected, DBStringToFloat(r.Text));
    }
}

// Six decimals are enough for each value in the list, down to -0.000001, so nothing is lost on the
// way through the text.
TEST(DBStringToFloatTest, ReadsBackWhatFloatToFixedTextWrites)
{
    for (double x : {0.0, 1.5, -0.25, 12.3456, 123456789.125, -0.000001}) {
        SCOPED_TRACE(x);
        EXPECT_DOUBLE_EQ(x, DBStringToFloat(QString::fromLatin1(FloatToFixedText(x, -1))));
    }
}

TEST(DBStringToFloatTest, MinusOnlyFieldsRaiseTheIntegerError)
{
    // The parts before and after the point and the exponent are read as integers, so a part that
    // is only a minus, or one with twenty digits, raises the error of the integer conversion.
    EXPECT_THROW(DBStringToFloat(QStringLiteral("1.-")), EConvertError);
    EXPECT_THROW(DBStringToFloat(QStringLiteral("1e-")), EConvertError);
    EXPECT_THROW(DBStringToFloat(QStringLiteral("99999999999999999999.5")), EConvertError);
}

TEST_F(NumUtilsTest, FloatToDBStringIsTheSameUnderAnySettings)
{
    struct Row
    {
        double X;
        std::int32_t Decimals;
        const char *Expected;
    };
    const Row rows[] = {
        {1234.5, -1, "1234.5"}, {-0.25, -1, "-0.25"},   {1234.5, 2, "1234.50"},
        {1e15, -1, "1E15"},     {1.5e-7, -1, "1.5E-7"}, {1234567.0, 0, "1234567"},
    };
    // The third settings swap the usual separators. Whichever are in force, the text must have a
    // decimal point and no thousands separator.
    for (const TRegionalSettings &settings : {Polish, English, TRegionalSettings{u',', u'.', u':'}}) {
        FixRegionalSettings(settings);
        for (const Row &r : rows) {
            SCOPED_TRACE(testing::Message()
                         << r.Expected << " with " << QString(settings.DecimalSeparator).toStdString());
            EXPECT_EQ(QByteArray(r.Expected), FloatToDBString(r.X, r.Decimals));
        }
    }
}

namespace {

// The translation library from the program folder with one language file of the test's own.
class LanguageNumbersTest : public ::testing::Test
{
protected:
    // The library is loaded before each test and freed after it, so a language loaded by one test
    // is not left for the next.
    void SetUp() override { InitGUITransl("transl.so"); }
    void TearDown() override { FreeGUITransl(); }

    // Writes a language file with a fixed head and the caller's lines as its NUMBERS section, then
    // loads it. ASSERT_TRUE leaves only this method on failure, not the calling test.
    void LoadLanguage(const QByteArray &ANumbersSection)
    {
        const QString path = FDir.write(QStringLiteral("test.lng"),
                                        "[HEAD]\r\nSymbol=PL\r\nName=Polski\r\n\r\n[NUMBERS]\r\n" + ANumbersSection);
        ASSERT_TRUE(GTL_LoadShell(QFile::encodeName(path).constData()));
    }

    // A member, so that the folder and the language file in it last until the test is over.
    testsupport::TempDir FDir;
};

} // namespace

TEST_F(LanguageNumbersTest, YesNoTextsFallBackToPolish)
{
    // The shipped language heads have no Yes and No.
    LoadLanguage("DecimalSeparator=,\r\nThousandSeparator=\r\n");
    // With the two entries absent from the section, the built-in Polish words are used.
    EXPECT_EQ(QStringLiteral("TAK"), BoolToYesNoText(true));
    EXPECT_EQ(QStringLiteral("NIE"), BoolToYesNoText(false));
}

TEST_F(LanguageNumbersTest, YesNoTextsOfTheLanguage)
{
    LoadLanguage("Yes=Ja\r\nNo=Nein\r\n");
    EXPECT_EQ(QStringLiteral("Ja"), BoolToYesNoText(true));
    EXPECT_EQ(QStringLiteral("Nein"), BoolToYesNoText(false));
}

TEST_F(LanguageNumbersTest, SeparatorsOfTheLanguageWhenRegionalSettingsAreNotAsked)
{
    // The English settings are there to be ignored: with false as the third argument the
    // separators come from the language file, so the comma below cannot have come from them.
    FixRegionalSettings(English);
    // An empty thousands separator counts as a space.
    LoadLanguage("DecimalSeparator=,\r\nThousandSeparator=\r\n");
    EXPECT_EQ(QByteArray("1 234,50"), FloatToNumberText(1234.5, 2, false, false));
    EXPECT_EQ(QByteArray("1234,5"), FloatToNumberText(1234.5, -1, false, false));
    // Loading again replaces the separators of the first file. Only the first character of ".x" is
    // used.
    LoadLanguage("DecimalSeparator=.x\r\nThousandSeparator='\r\n");
    EXPECT_EQ(QByteArray("1'234.50"), CurrToNumberText(Currency::FromRaw(12345000), 2, false, false));
    // This fixture's TearDown frees only the translation library, so the settings fixed above have
    // to be released here.
    ReleaseRegionalSettings();
}

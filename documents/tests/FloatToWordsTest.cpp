/*
 * Checks the spelling of amounts in Polish and English, where the whole part becomes words, the
 * currency text follows unchanged and the fraction ends the line as in 50/100. A fixture installs
 * regional settings before each test and releases them afterwards, because they are shared by the
 * whole program. One table feeds amount, currency and language into a single call and compares the
 * full text. The remaining tests vary what the table holds fixed: the number of decimals, the
 * locale and the size of the amount.
 */
#include "base/Exception.h"
#include "core/Dbappcommonsnumutils.h"
#include "documents/FloatToWords.h"

#include <gtest/gtest.h>

namespace {

class FloatToWords : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A Polish locale: decimal comma, a no-break space between thousands.
        TRegionalSettings s;
        s.DecimalSeparator = u',';
        s.ThousandSeparator = QChar(0x00A0);
        FixRegionalSettings(s);
    }
    // Runs after each test, so it also releases the settings that a test body put in place of
    // those from SetUp.
    void TearDown() override { ReleaseRegionalSettings(); }
};

struct TCase
{
    double Value;
    const char *Currency;
    TFloatToWordsLng Language;
    const char *Words;
};

} // namespace

TEST_F(FloatToWords, EveryExampleAndEdgeCase)
{
    // Polish thousands take three forms: 1000 is "tysiąc" without "jeden", 2001 has "tysiące",
    // 5000 and 21000 have "tysięcy". Rounding comes before the split, so 0.999 becomes 1.00 and
    // gives "jeden" with 00/100. The sign survives a zero whole part, as in -0.5, and an empty
    // currency leaves both spaces around it.
    const TCase rows[] = {
        {1, "PLN", lngPL, "jeden PLN 00/100"},
        {12, "PLN", lngPL, "dwanaście PLN 00/100"},
        {22, "PLN", lngPL, "dwadzieścia dwa PLN 00/100"},
        {115.50, "PLN", lngPL, "sto piętnaście PLN 50/100"},
        {1000, "PLN", lngPL, "tysiąc PLN 00/100"},
        {2001, "PLN", lngPL, "dwa tysiące jeden PLN 00/100"},
        {5000, "PLN", lngPL, "pięć tysięcy PLN 00/100"},
        {21000, "PLN", lngPL, "dwadzieścia jeden tysięcy PLN 00/100"},
        {101000, "PLN", lngPL, "sto jeden tysięcy PLN 00/100"},
        {1000000, "PLN", lngPL, "milion PLN 00/100"},
        {1001000, "PLN", lngPL, "milion jeden tysiąc PLN 00/100"},
        {2500000.10, "PLN", lngPL, "dwa miliony pięćset tysięcy PLN 10/100"},
        {-1234.56, "PLN", lngPL, "minus tysiąc dwieście trzydzieści cztery PLN 56/100"},
        {1234.56, "EUR", lngPL, "tysiąc dwieście trzydzieści cztery EUR 56/100"},
        {0.5, "PLN", lngPL, "zero PLN 50/100"},
        {-0.5, "PLN", lngPL, "minus zero PLN 50/100"},
        {0, "PLN", lngPL, "zero PLN 00/100"},
        {0.05, "PLN", lngPL, "zero PLN 05/100"},
        {0.999, "PLN", lngPL, "jeden PLN 00/100"},
        {2, "", lngPL, "dwa  00/100"},
        {14, "PLN", lngPL, "czternaście PLN 00/100"},
        {310, "PLN", lngPL, "trzysta dziesięć PLN 00/100"},
        {912345, "PLN", lngPL, "dziewięćset dwanaście tysięcy trzysta czterdzieści pięć PLN 00/100"},
        {999999999, "PLN", lngPL,
         "dziewięćset dziewięćdziesiąt dziewięć milionów dziewięćset dziewięćdziesiąt dziewięć tysięcy "
         "dziewięćset dziewięćdziesiąt dziewięć PLN 00/100"},
        // Ten to twelve integer digits: milliards.
        {1234567890, "PLN", lngPL,
         "miliard dwieście trzydzieści cztery miliony pięćset sześćdziesiąt siedem tysięcy osiemset "
         "dziewięćdziesiąt PLN 00/100"},
        {5000000000.0, "PLN", lngPL, "pięć miliardów PLN 00/100"},
        {1000000000.0, "PLN", lngPL, "miliard PLN 00/100"},
        {2001000000.0, "PLN", lngPL, "dwa miliardy jeden milion PLN 00/100"},
        // Thirteen integer digits, the largest amounts a field or a total holds: trillions.
        {1000000000000.0, "PLN", lngPL, "bilion PLN 00/100"},
        {2000001000000.0, "PLN", lngPL, "dwa biliony jeden milion PLN 00/100"},
        {5001000000000.0, "EUR", lngPL, "pięć bilionów jeden miliard EUR 00/100"},
        {9999999999999.99, "PLN", lngPL,
         "dziewięć bilionów dziewięćset dziewięćdziesiąt dziewięć miliardów dziewięćset dziewięćdziesiąt "
         "dziewięć milionów dziewięćset dziewięćdziesiąt dziewięć tysięcy dziewięćset dziewięćdziesiąt "
         "dziewięć PLN 99/100"},
        {-1000000000001.5, "PLN", lngPL, "minus bilion jeden PLN 50/100"},
        {3000000000000.0, "PLN", lngEN, "three trillion PLN 00/100"},
        {1234.56, "PLN", lngEN, "one thousand two hundred and thirty four PLN 56/100"},
        {21, "PLN", lngEN, "twenty one PLN 00/100"},
        {100, "PLN", lngEN, "one hundred PLN 00/100"},
        {105, "PLN", lngEN, "one hundred and five PLN 00/100"},
        {1001000, "PLN", lngEN, "one million one one thousand PLN 00/100"},
        {40, "USD", lngEN, "fourty USD 00/100"},
    };
    for (const TCase &row : rows) {
        SCOPED_TRACE(row.Value);
        // Both sides are compared as UTF-8 std::string, which the test library prints readably
        // when a row fails.
        EXPECT_EQ(MakeFloatToWords(row.Value, QString::fromUtf8(row.Currency), 2, row.Language).toStdString(),
                  std::string(row.Words));
    }
}

TEST_F(FloatToWords, FractionFollowsTheDecimals)
{
    // The denominator is ten to the power of the decimals: three give 125/1000.
    EXPECT_EQ(MakeFloatToWords(7.125, "PLN", 3, lngPL), QStringLiteral("siedem PLN 125/1000"));
    // 7.25 is exact in binary, so one decimal is a true tie; it goes up to 3/10, not to the even
    // 2/10.
    EXPECT_EQ(MakeFloatToWords(7.25, "PLN", 1, lngPL), QStringLiteral("siedem PLN 3/10"));
}

TEST_F(FloatToWords, LocaleWithoutGroupingGivesTheSameWords)
{
    TRegionalSettings s;
    s.DecimalSeparator = u'.';
    // A null QChar stands for no grouping, so the thousands have to be found without a separator
    // in the formatted number.
    s.ThousandSeparator = QChar();
    FixRegionalSettings(s);
    EXPECT_EQ(MakeFloatToWords(1001000, "PLN", 2, lngPL), QStringLiteral("milion jeden tysiąc PLN 00/100"));
    EXPECT_EQ(MakeFloatToWords(2500000.10, "PLN", 2, lngPL), QStringLiteral("dwa miliony pięćset tysięcy PLN 10/100"));
}

TEST_F(FloatToWords, FourteenIntegerDigitsOrNoNumberAreRefused)
{
    // The limit counts whole digits and ignores the sign: this amount has thirteen and passes,
    // while 10000000000000 has fourteen and throws.
    EXPECT_NO_THROW(MakeFloatToWords(-9999999999999.99, "PLN", 2, lngPL));
    EXPECT_THROW(MakeFloatToWords(10000000000000.0, "PLN", 2, lngPL), Exception);
    EXPECT_THROW(MakeFloatToWords(-1e15, "PLN", 2, lngPL), Exception);
    EXPECT_THROW(MakeFloatToWords(std::numeric_limits<double>::quiet_NaN(), "PLN", 2, lngPL), Exception);
}

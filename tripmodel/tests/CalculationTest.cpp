// Lump sums for nights and local travel, and per-diem allowances. Each table of cases has
// its figures worked out by hand: the first from the model's own rules (its rounding steps
// included), the second from the regulation on business travel (domestic per-diem 45 PLN;
// meals 25/50/25 % at home and 15/30/30 % abroad; a night 150 % of the per-diem at home and
// 25 % of the country's limit abroad; local travel 20 % / 10 % of the per-diem a day).

#include "TvTestSupport.h"

using namespace TvTest;

namespace {

class CalculationTest : public TvModelTest
{
};

// ---------------------------------------------------------------------------------------
// Stays

struct TStayCase
{
    const char *Name;
    // Kind 2 is settled as a lump sum and is recalculated; with 1, settled by invoices, or 0 the
    // amount stays as it was.
    std::uint32_t Kind;
    // The amount the fraction applies to: the per-diem at home, the country's accommodation limit
    // abroad.
    const char *Rate;
    // Text as a user may type it: a percentage, a quotient such as "1/3", or a plain number. Text
    // without digits and a quotient by zero count as zero.
    const char *Fraction;
    std::uint32_t Nights;
    const char *Expected;
};

void CheckStays(const TStayCase *ACases, std::size_t ACount)
{
    for (std::size_t i = 0; i < ACount; ++i) {
        const TStayCase &c = ACases[i];
        SCOPED_TRACE(c.Name);
        TStay stay;
        stay.Kind = c.Kind;
        stay.DailyRate = Money(c.Rate);
        stay.DailyRateFraction = QString::fromUtf8(c.Fraction);
        stay.Nights = c.Nights;
        // A starting amount that no calculated case expects. It shows that kinds 0 and 1 leave the
        // amount alone, and that a lump sum of 0.00 was really written.
        stay.CalculatedCost = Money("1.11");
        stay.Recalculate();
        EXPECT_EQ(stay.CalculatedCost, Money(c.Expected));
    }
}

TEST_F(CalculationTest, StayLumpSums)
{
    // The fraction is cut to four decimals first, and cents are rounded only after the nights are
    // multiplied in. For 300 nights at 1.00 and 1/3 that gives 0.3333 x 300 = 99.99; rounding each
    // night to cents would give 0.33 x 300 = 99.00, and an exact third 100.00.
    const TStayCase cases[] = {
        {"45.00 at 150 %, 2 nights", 2, "45", "150%", 2, "135.00"},
        {"the same stay settled by invoices keeps its amount", 1, "45", "150%", 2, "1.11"},
        {"a stay of no kind keeps its amount", 0, "45", "150%", 2, "1.11"},
        {"one third becomes 0.3333 first: 45 x 0.3333 = 14.9985, x 2", 2, "45", "1/3", 2, "30.00"},
        {"0.3333 x 300 nights at 1.00 gives 99.99, not 100", 2, "1", "1/3", 300, "99.99"},
        {"a half cent rounds away from zero: 0.25 x 0.5 = 0.125", 2, "0.25", "50%", 1, "0.13"},
        {"a plain number is the fraction itself", 2, "10", "2", 3, "60.00"},
        {"no nights", 2, "45", "150%", 0, "0.00"},
        {"a fraction without digits", 2, "45", "abc", 2, "0.00"},
        {"a quotient by zero", 2, "45", "3/0", 2, "0.00"},
    };
    CheckStays(cases, std::size(cases));
}

TEST_F(CalculationTest, StayLumpSumsOfTheRegulation)
{
    // Every row has kind 2, so each must replace the starting amount. For 3 nights at home the sum
    // is 45 x 1.5 x 3 = 202.50.
    const TStayCase cases[] = {
        {"at home 150 % of 45 PLN a night", 2, "45", "150%", 1, "67.50"},
        {"at home, 3 nights", 2, "45", "150%", 3, "202.50"},
        {"Germany: 25 % of the 170 EUR limit", 2, "170", "25%", 1, "42.50"},
        {"Germany, 3 nights", 2, "170", "25%", 3, "127.50"},
        {"United States: 25 % of 200 USD", 2, "200", "25%", 2, "100.00"},
        {"Japan: 25 % of 22000 JPY", 2, "22000", "25%", 1, "5500.00"},
        {"Denmark: 25 % of 1430 DKK", 2, "1430", "25%", 1, "357.50"},
        {"Hungary: 25 % of 143 EUR", 2, "143", "25%", 1, "35.75"},
    };
    CheckStays(cases, std::size(cases));
}

// ---------------------------------------------------------------------------------------
// Local travels

struct TLocalCase
{
    const char *Name;
    std::uint32_t Kind;
    const char *Rate;
    const char *Fraction;
    // Unlike the nights of a stay, days are a floating-point number.
    double Days;
    const char *Expected;
};

void CheckLocalTravels(const TLocalCase *ACases, std::size_t ACount)
{
    for (std::size_t i = 0; i < ACount; ++i) {
        const TLocalCase &c = ACases[i];
        SCOPED_TRACE(c.Name);
        TLocalTravel travel;
        travel.Kind = c.Kind;
        travel.DailyRate = Money(c.Rate);
        travel.Fraction = QString::fromUtf8(c.Fraction);
        travel.Days = c.Days;
        // Plays the same part as the starting amount of a stay: the invoice case must return it,
        // and the cases without a fraction or without days must overwrite it with 0.00.
        travel.CalculatedCost = Money("2.22");
        travel.Recalculate();
        EXPECT_EQ(travel.CalculatedCost, Money(c.Expected));
    }
}

TEST_F(CalculationTest, LocalTravelLumpSums)
{
    // The order of steps differs from that of stays: days and fraction are multiplied before
    // rounding to four decimals. For 7 days at 1/3 this gives 2.3333 x 45 = 104.9985, so 105.00;
    // rounding the third first would give 2.3331 x 45 = 104.9895, so 104.99.
    const TLocalCase cases[] = {
        {"45.00 at 20 %, 3 days", 2, "45", "20%", 3, "27.00"},
        {"settled by invoices: unchanged", 1, "45", "20%", 3, "2.22"},
        {"days times fraction first: 7 x 1/3 = 2.3333, x 45", 2, "45", "1/3", 7, "105.00"},
        {"1/3 of a day at 10.00: 0.3333 x 10", 2, "10", "1/3", 1, "3.33"},
        {"no fraction", 2, "45", "", 3, "0.00"},
        {"no days", 2, "45", "20%", 0, "0.00"},
    };
    CheckLocalTravels(cases, std::size(cases));
}

TEST_F(CalculationTest, LocalTravelLumpSumsOfTheRegulation)
{
    // The number of started days is already worked out in each row; the model only multiplies it,
    // as in 49 x 0.10 x 4 = 19.60.
    const TLocalCase cases[] = {
        {"at home 20 % of 45 PLN a day", 2, "45", "20%", 1, "9.00"},
        {"at home, 4 started days", 2, "45", "20%", 4, "36.00"},
        {"Germany: 10 % of the 49 EUR per-diem a day", 2, "49", "10%", 1, "4.90"},
        {"Germany, 4 days", 2, "49", "10%", 4, "19.60"},
        {"Hungary: 10 % of 44 EUR, 3 days", 2, "44", "10%", 3, "13.20"},
        {"United Kingdom: 10 % of 45 GBP, 5 days", 2, "45", "10%", 5, "22.50"},
    };
    CheckLocalTravels(cases, std::size(cases));
}

// ---------------------------------------------------------------------------------------
// Allowances

struct TAllowanceCase
{
    const char *Name;
    std::uint32_t Mode;  // destinations mode of the trip
    // Its meaning depends on Mode. In mode 1 a stage of 1 is domestic and other values count as
    // foreign; in mode 2 it is a country id, where 140 is Poland and 63 Germany.
    std::uint32_t Stage; // stage value of the allowance
    const char *Rate;
    double Days;
    const char *Fraction;
    // The No flags say that a meal was not provided, so a set flag keeps that meal's share of the
    // per-diem. With Board set, breakfast adds 0.15, lunch and supper 0.30 each, and BaseShare
    // 0.25, which together make 1.00.
    bool Board, NoBreakfast, NoLunch, NoSupper, BaseShare, Hospital, Courier;
    const char *Expected;
};

// One-character names keep the seven flags of each row in readable columns.
constexpr bool o = false, X = true;

void CheckAllowances(const TAllowanceCase *ACases, std::size_t ACount)
{
    for (std::size_t i = 0; i < ACount; ++i) {
        const TAllowanceCase &c = ACases[i];
        SCOPED_TRACE(c.Name);
        TTrip trip;
        trip.DestinationsMode = c.Mode;
        // The allowance is made by the trip's own list, which ties it to the trip. Recalculate can
        // then find the destinations mode even when it is passed no trip.
        TAllowance *allowance = trip.Allowances->AddNewItem();
        // A failed ASSERT leaves this function, so the remaining cases of the table are not run.
        ASSERT_NE(allowance, nullptr);
        allowance->Stage = c.Stage;
        allowance->DailyRate = Money(c.Rate);
        allowance->Days = c.Days;
        allowance->Fraction = QString::fromUtf8(c.Fraction);
        allowance->Board = c.Board;
        allowance->NoBreakfast = c.NoBreakfast;
        allowance->NoLunch = c.NoLunch;
        allowance->NoSupper = c.NoSupper;
        allowance->BaseShare = c.BaseShare;
        allowance->Hospital = c.Hospital;
        allowance->Courier = c.Courier;
        // Without a trip argument the result must still follow the trip's mode: stage 140 counts
        // as domestic only in mode 2.
        allowance->Recalculate(nullptr);
        EXPECT_EQ(allowance->Amount, Money(c.Expected));
        // The trip given explicitly answers the same.
        allowance->Amount = Currency();
        // The amount was zeroed just above, so the first result cannot pass for the second.
        allowance->Recalculate(&trip);
        EXPECT_EQ(allowance->Amount, Money(c.Expected));
    }
}

// The domestic cases use only rate, days and fraction. Abroad, the meal shares apply when Board is
// set; otherwise Hospital reduces the share to 0.25. Courier then multiplies by 1.25, and cents
// are rounded last: 49 x 2 days x 0.85 x 1.25 = 104.125, so 104.13. With Board and Hospital both
// set, the meal shares decide, which is why that case keeps the full 49.00.
TEST_F(CalculationTest, Allowances)
{
    // Flags: board, no breakfast, no lunch, no supper, base share, hospital, courier.
    const TAllowanceCase cases[] = {
        {"domestic 45.00, 1 day at 50 %", 1, 1, "45", 1, "50%", o, o, o, o, X, o, o, "22.50"},
        {"domestic 45.00, 2 days", 1, 1, "45", 2, "100%", o, o, o, o, X, o, o, "90.00"},
        {"domestic: meals, hospital and courier play no part", 1, 1, "45", 1, "100%", X, o, o, o, o, X, X, "45.00"},
        {"domestic in a several-destination trip is Poland", 2, 140, "45", 1, "100%", X, o, o, o, X, o, o, "45.00"},
        {"foreign 49.00, 2 days, breakfast provided: share 0.85", 1, 2, "49", 2, "100%", X, o, X, X, X, o, o, "83.30"},
        {"foreign, board with every meal provided: 0.25", 1, 2, "49", 1, "100%", X, o, o, o, X, o, o, "12.25"},
        {"foreign, every meal provided and no base share", 1, 2, "49", 1, "100%", X, o, o, o, o, o, o, "0.00"},
        {"foreign, board with no meal provided", 1, 2, "49", 1, "100%", X, X, X, X, X, o, o, "49.00"},
        {"foreign, 1/3 becomes 0.3333", 1, 2, "49", 1, "1/3", o, o, o, o, X, o, o, "16.33"},
        {"foreign, hospital and courier: 0.25 x 1.25 = 0.3125", 1, 2, "49", 1, "100%", o, o, o, o, X, X, X, "15.31"},
        {"foreign, courier: 1.25", 1, 2, "49", 3, "100%", o, o, o, o, X, o, X, "183.75"},
        {"foreign, courier after the meals: 0.85 x 1.25", 1, 2, "49", 2, "100%", X, o, X, X, X, o, X, "104.13"},
        {"foreign, board wins over hospital", 1, 2, "49", 1, "100%", X, X, X, X, X, X, o, "49.00"},
        {"foreign, hospital with half a fraction: 0.125", 1, 2, "49", 2, "50%", o, o, o, o, X, X, o, "12.25"},
        {"a country stage of a several-destination trip", 2, 63, "49", 1, "100%", X, o, X, X, X, o, o, "41.65"},
        {"a stage not set counts as foreign", 1, 0, "49", 1, "100%", X, o, o, o, X, o, o, "12.25"},
        {"a fraction without digits", 1, 1, "45", 1, "pół", o, o, o, o, X, o, o, "0.00"},
        {"fractional days are money: 0.5 day", 1, 2, "49", 0.5, "100%", o, o, o, o, X, o, o, "24.50"},
    };
    CheckAllowances(cases, std::size(cases));
}

// The domestic rows leave the meal flags unset because the model ignores them there. Abroad the
// deductions add up: with breakfast and lunch provided in Germany, 1 - 0.15 - 0.30 = 0.55, and 49
// x 0.55 = 26.95.
TEST_F(CalculationTest, AllowancesOfTheRegulation)
{
    // At home the reductions for meals are typed in as the fraction: breakfast 25 %, lunch
    // 50 %, supper 25 % of the per-diem. Abroad the model deducts 15 %, 30 % and 30 %.
    const TAllowanceCase cases[] = {
        {"a full domestic day", 1, 1, "45", 1, "100%", o, o, o, o, X, o, o, "45.00"},
        {"domestic, breakfast provided", 1, 1, "45", 1, "75%", o, o, o, o, X, o, o, "33.75"},
        {"domestic, lunch provided", 1, 1, "45", 1, "50%", o, o, o, o, X, o, o, "22.50"},
        {"domestic, supper provided", 1, 1, "45", 1, "75%", o, o, o, o, X, o, o, "33.75"},
        {"domestic, breakfast and supper provided, 2 days", 1, 1, "45", 2, "50%", o, o, o, o, X, o, o, "45.00"},
        {"domestic, every meal provided", 1, 1, "45", 1, "0%", o, o, o, o, X, o, o, "0.00"},
        {"Germany, a full day", 1, 2, "49", 1, "100%", o, o, o, o, X, o, o, "49.00"},
        {"Germany, breakfast provided", 1, 2, "49", 1, "100%", X, o, X, X, X, o, o, "41.65"},
        {"Germany, lunch provided", 1, 2, "49", 1, "100%", X, X, o, X, X, o, o, "34.30"},
        {"Germany, supper provided", 1, 2, "49", 1, "100%", X, X, X, o, X, o, o, "34.30"},
        {"Germany, breakfast and lunch provided", 1, 2, "49", 1, "100%", X, o, o, X, X, o, o, "26.95"},
        {"Germany, every meal provided: 25 % stays", 1, 2, "49", 1, "100%", X, o, o, o, X, o, o, "12.25"},
        {"Germany, in hospital: 25 %", 1, 2, "49", 1, "100%", o, o, o, o, X, X, o, "12.25"},
        {"United States, 2 days, lunch provided", 1, 2, "59", 2, "100%", X, X, o, X, X, o, o, "82.60"},
        {"United Kingdom, 3 days, every meal provided", 1, 2, "45", 3, "100%", X, o, o, o, X, o, o, "33.75"},
        {"Japan, 1 day, breakfast provided", 1, 2, "7532", 1, "100%", X, o, X, X, X, o, o, "6402.20"},
        {"Germany, half a day", 1, 2, "49", 1, "50%", o, o, o, o, X, o, o, "24.50"},
    };
    CheckAllowances(cases, std::size(cases));
}

TEST_F(CalculationTest, RatesOfTheModel)
{
    EXPECT_EQ(DomesticDailyRate, Money("45"));
    // The index is the category. Categories 1 to 4 have a rate; 0 and 5, just outside that range,
    // must give zero.
    const char *mileage[] = {"0", "0.42", "0.69", "0.89", "1.15", "0"};
    for (std::uint32_t category = 0; category <= 5; ++category) {
        SCOPED_TRACE(category);
        EXPECT_EQ(MileageRate(category), Money(mileage[category]));
    }
}

} // namespace

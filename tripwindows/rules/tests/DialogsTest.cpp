/*
 * Checks the state objects behind the cost dialogs and the route editor without opening a window.
 * A test fills the fields with text as typed, or loads them from a model item, then compares the
 * shown amount, the validation message and what Store writes. Store returns false with a message
 * when it refuses; otherwise it fills the item and hands the amount back through the cell
 * argument. Amounts are texts with decimal commas, so the tests that read or show them first set
 * up PolishLocale.
 */
#include "ItemDialogs.h"
#include "RulesTestSupport.h"

#include <functional>
#include <utility>

using namespace Triprules;
using namespace RulesTest;

namespace {

// One set of inputs and the amount expected on screen. Rate, days and fraction are texts, so that
// unreadable input can be tested too; a true meal flag means the meal was provided.
struct AllowanceRow
{
    const char *Name;
    bool Foreign;
    const char *Rate;
    const char *Days;
    const char *Fraction;
    bool Board, Breakfast, Dinner, Supper, Hospitalized, Diplomatic;
    const char *Shown;
};

} // namespace

TEST(AllowanceDialog, WorkedExamplesAndEdgeCases)
{
    PolishLocale locale;
    const AllowanceRow rows[] = {
        {"domestic two days", false, "45,00", "2", "100%", false, true, true, true, false, false, "90,00"},
        {"domestic breakfast and supper provided", false, "45,00", "2", "100%", true, true, false, true, false, false,
         "45,00"},
        {"domestic half day, all meals: capped at the amount", false, "45,00", "1", "50%", true, true, true, true,
         false, false, "0,00"},
        {"foreign breakfast and dinner provided", true, "49,00", "3", "100%", true, true, true, false, false, false,
         "80,85"},
        {"foreign one third", true, "49,00", "3", "1/3", false, false, false, false, false, false, "49,00"},
        // 74 × 0.3333 = 24.6642, not 24.6667: the fraction is read as the model stores it.
        {"foreign one third of a rate where a third and 0.3333 differ", true, "74,00", "1", "1/3", false, false, false,
         false, false, false, "24,66"},
        {"foreign courier", true, "49,00", "3", "100%", false, false, false, false, false, true, "183,75"},
        {"foreign hospital", true, "49,00", "3", "100%", false, false, false, false, true, false, "36,75"},
        {"board without a meal deducts nothing (domestic)", false, "45,00", "2", "100%", true, false, false, false,
         false, false, "90,00"},
        {"board without a meal deducts nothing (foreign)", true, "49,00", "3", "100%", true, false, false, false, false,
         false, "147,00"},
        {"domestic deduction ignores the fraction", false, "45,00", "2", "50%", true, true, false, false, false, false,
         "22,50"},
        {"foreign deduction includes the fraction", true, "49,00", "2", "50%", true, true, true, true, false, false,
         "12,25"},
        {"courier on the meal-reduced amount", true, "49,00", "1", "100%", true, true, false, false, false, true,
         "52,06"},
        {"courier not on the hospital amount", true, "49,00", "1", "100%", false, false, false, false, true, true,
         "12,25"},
        {"a rate that is no number", false, "abc", "2", "100%", false, false, false, false, false, false, "0,00"},
        {"a fraction without digits", true, "49,00", "2", "pół", false, false, false, false, false, false, "0,00"},
        {"a quotient by zero", true, "49,00", "2", "1/0", false, false, false, false, false, false, "0,00"},
        {"the rate is read to two decimals", false, "45,004", "1", "100%", false, false, false, false, false, false,
         "45,00"},
    };
    for (const AllowanceRow &r : rows) {
        SCOPED_TRACE(r.Name);
        TAllowanceDialogState s;
        s.Foreign = r.Foreign;
        // Read as UTF-8 like the fraction below, which has a row with Polish letters.
        s.Rate = QString::fromUtf8(r.Rate);
        s.Days = r.Days;
        s.Fraction = QString::fromUtf8(r.Fraction);
        s.Board = r.Board;
        s.Breakfast = r.Breakfast;
        s.Dinner = r.Dinner;
        s.Supper = r.Supper;
        s.Hospitalized = r.Hospitalized;
        s.Diplomatic = r.Diplomatic;
        EXPECT_EQ(QString(r.Shown), s.ShownAmount());
    }
}

// The shown amount and the stored days must agree, otherwise pressing OK would change what the
// user saw. Fractions of a day are cut off and the count stops at 1000.
TEST(AllowanceDialog, TypedDaysCountAsTheStoredWholeNumber)
{
    PolishLocale locale;
    TAllowance allowance;
    TAllowanceDialogState s;
    s.Rate = "45,00";
    s.Fraction = "100%";
    // "1,5" with a decimal comma: one whole day is what OK stores, and the amount follows it.
    s.Days = "1,5";
    EXPECT_EQ(QString("45,00"), s.ShownAmount());
    Currency cell;
    TRulesMessage error;
    ASSERT_TRUE(s.Store(&allowance, cell, error));
    EXPECT_EQ(1.0, allowance.Days);
    EXPECT_EQ(Money("45"), cell);
    // Above the up-down's limit the stored 1000 days are also the days of the amount.
    s.Days = "1500";
    EXPECT_EQ(QString("45 000,00"), s.ShownAmount());
    ASSERT_TRUE(s.Store(&allowance, cell, error));
    EXPECT_EQ(1000.0, allowance.Days);
    EXPECT_EQ(Money("45000"), cell);
}

TEST(AllowanceDialog, DaysBelowOneAreRefusedAndNothingIsWritten)
{
    PolishLocale locale;
    // "0,5" belongs here because it is cut to 0 whole days; empty and unreadable texts count as 0
    // too.
    for (const char *days : {"0", "", "abc", "0,5", "-2"}) {
        SCOPED_TRACE(days);
        for (bool foreign : {false, true}) {
            TAllowance allowance;
            allowance.DailyRate = Money("10");
            TAllowanceDialogState s;
            s.Foreign = foreign;
            s.Rate = "45,00";
            s.Days = days;
            s.Fraction = "100%";
            // The rate of 10 and the cell of 7 differ from anything a successful Store would
            // write, so finding them unchanged proves that the refusal came before any writing.
            Currency cell = Money("7");
            TRulesMessage error;
            EXPECT_FALSE(s.Store(&allowance, cell, error));
            // Only the section depends on the trip part; the key and the field to focus are the
            // same for both dialogs.
            const TRulesMessage expected{foreign ? "FOREIGNALLOWANCEWND" : "DOMESTICALLOWANCEWND", "ErrorNegativeDays",
                                         "EDays"};
            EXPECT_EQ(expected, error);
            EXPECT_EQ(Money("10"), allowance.DailyRate);
            EXPECT_EQ(Money("7"), cell);
        }
    }
}

TEST(AllowanceDialog, LoadsANewAllowanceWithTheMealsCheckedButDisabled)
{
    PolishLocale locale;
    TAllowance allowance;
    allowance.DailyRate = Money("45");
    TAllowanceDialogState s;
    s.Load(&allowance);
    EXPECT_EQ(QString("45,00"), s.Rate);
    EXPECT_EQ(QString("1"), s.Days);
    EXPECT_EQ(QString("100%"), s.Fraction);
    EXPECT_FALSE(s.Board);
    // The meals come up checked while the board option is off. They do not count until it is
    // turned on, which is why the full 45 is still shown.
    EXPECT_TRUE(s.Breakfast && s.Dinner && s.Supper);
    EXPECT_FALSE(s.MealsEnabled());
    EXPECT_EQ(QString("45,00"), s.ShownAmount());
    // Checking the board option deducts all three meals at once.
    s.Board = true;
    s.BoardClicked();
    EXPECT_TRUE(s.MealsEnabled());
    EXPECT_EQ(QString("0,00"), s.ShownAmount());
}

// Board and hospital can't hold together: while one is set, the box of the other is disabled, and
// the click handler clears the other mark.
TEST(AllowanceDialog, ForeignOptionsExcludeEachOther)
{
    TAllowanceDialogState s;
    s.Foreign = true;
    s.Hospitalized = true;
    EXPECT_FALSE(s.BoardEnabled());
    EXPECT_TRUE(s.HospitalizedEnabled());
    s.Hospitalized = false;
    s.Board = true;
    s.BoardClicked();
    EXPECT_FALSE(s.Hospitalized);
    EXPECT_FALSE(s.HospitalizedEnabled());
    // Board is still set at this point, so this shows that the handler itself clears it.
    s.Hospitalized = true;
    s.HospitalizedClicked();
    EXPECT_FALSE(s.Board);
}

TEST(AllowanceDialog, StoresTheInputsAndTheShownAmount)
{
    PolishLocale locale;
    TAllowance allowance;
    // Set the other way round from what a fresh domestic dialog holds, to show which marks Store
    // writes and which it leaves.
    allowance.Hospital = true;
    allowance.Courier = true;
    allowance.BaseShare = false;
    TAllowanceDialogState domestic;
    domestic.Rate = "45,004";
    domestic.Days = "2";
    domestic.Fraction = "  50%  ";
    domestic.Board = true;
    domestic.Breakfast = true;
    domestic.Dinner = false;
    domestic.Supper = false;
    Currency cell;
    TRulesMessage error;
    ASSERT_TRUE(domestic.Store(&allowance, cell, error));
    EXPECT_EQ(Money("45"), allowance.DailyRate);
    EXPECT_EQ(2.0, allowance.Days);
    EXPECT_EQ(QString("50%"), allowance.Fraction.AsString());
    EXPECT_TRUE(allowance.Board);
    // The item stores the opposite of the check box: a checked breakfast gives NoBreakfast false.
    EXPECT_FALSE(allowance.NoBreakfast);
    EXPECT_TRUE(allowance.NoLunch);
    EXPECT_TRUE(allowance.NoSupper);
    EXPECT_TRUE(allowance.BaseShare);
    // The domestic dialog leaves the hospital and courier marks as they were.
    EXPECT_TRUE(allowance.Hospital);
    EXPECT_TRUE(allowance.Courier);
    // 45 × 2 days × 50% = 45, less a quarter of the full 90 for breakfast, gives 22.50.
    EXPECT_EQ(Money("22.5"), cell);

    TAllowanceDialogState foreign;
    // Set before Load so that the state is the foreign dialog's when it reads the item. The marks
    // kept by the domestic Store are then visible and can be cleared.
    foreign.Foreign = true;
    foreign.Load(&allowance);
    EXPECT_TRUE(foreign.Hospitalized);
    foreign.Hospitalized = false;
    foreign.Diplomatic = false;
    ASSERT_TRUE(foreign.Store(&allowance, cell, error));
    EXPECT_FALSE(allowance.Hospital);
    EXPECT_FALSE(allowance.Courier);
}

// The amount is base × nights × percentage, rounded at the end: 33.33 × 33% = 10.9989 shows as
// 11,00. Rows with a message key must be refused even though an amount of 0,00 is shown; the
// others must store exactly what is shown.
TEST(StayDialogs, WorkedExamplesAndEdgeCases)
{
    PolishLocale locale;
    struct Row
    {
        const char *Name;
        bool Foreign;
        const char *Base, *Nights, *Fraction, *Shown;
        // Rows that leave this out get null, meaning that OK must succeed.
        const char *Refusal = nullptr; // the message key of a refused OK
    } rows[] = {
        {"domestic one night", false, "45,00", "1", "150%", "67,50"},
        {"domestic three nights", false, "45,00", "3", "150%", "202,50"},
        {"foreign two nights", true, "160,00", "2", "25%", "80,00"},
        {"a free percentage", false, "45,00", "1", "100%", "45,00"},
        {"rounded only when shown", false, "33,33", "1", "33%", "11,00"},
        {"a base that is no number", true, "x", "2", "25%", "0,00", "ErrorLimitNotNumber"},
        {"a percentage that is no number", false, "45,00", "2", "dużo", "0,00", "ErrorFractionNotNumber"},
        {"typed nights count as stored", false, "45,00", "1,5", "150%", "67,50"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Name);
        TLumpSumStayDialogState s;
        s.Foreign = r.Foreign;
        s.Base = r.Base;
        s.Nights = r.Nights;
        s.Fraction = QString::fromUtf8(r.Fraction);
        EXPECT_EQ(QString(r.Shown), s.ShownAmount());
        TStay stay;
        Currency cell;
        TRulesMessage error;
        if (r.Refusal) {
            // What does not read is refused, not stored as 0.
            EXPECT_FALSE(s.Store(&stay, cell, error));
            EXPECT_EQ(QByteArray(r.Refusal), error.Key);
            continue;
        }
        ASSERT_TRUE(s.Store(&stay, cell, error));
        // The stored lump sum is the shown amount.
        EXPECT_EQ(AmountFromText(QString(r.Shown)), cell);
    }
}

// 170 × 25% × 3 nights = 127.50 after loading, and 160 × 30% × 2 nights = 96 after editing. The
// list offers only 25% abroad and 150% at home, yet another percentage may be typed; spaces around
// it are dropped.
TEST(StayDialogs, LumpSumLoadAndStore)
{
    PolishLocale locale;
    TStay stay;
    stay.DailyRate = Money("170");
    stay.DailyRateFraction = QStringLiteral("25%");
    stay.Nights = 3;
    TLumpSumStayDialogState s;
    s.Foreign = true;
    s.Load(&stay);
    EXPECT_EQ(QString("170,00"), s.Base);
    EXPECT_EQ(QString("3"), s.Nights);
    EXPECT_EQ(QString("127,50"), s.ShownAmount());
    EXPECT_EQ(QStringList{"25%"}, s.FractionItems());
    s.Base = "160";
    s.Nights = "2";
    s.Fraction = " 30% ";
    Currency cell;
    TRulesMessage error;
    ASSERT_TRUE(s.Store(&stay, cell, error));
    EXPECT_EQ(Money("160"), stay.DailyRate);
    EXPECT_EQ(2u, stay.Nights);
    EXPECT_EQ(QString("30%"), stay.DailyRateFraction.AsString());
    EXPECT_EQ(Money("96"), cell);

    s.Nights = "0";
    EXPECT_FALSE(s.Store(&stay, cell, error));
    EXPECT_EQ((TRulesMessage{"FOREIGNSTAYCOSTWND", "ErrorNegativeNights", "ENights"}), error);
    // Still the nights of the last successful Store, so the refused one changed nothing.
    EXPECT_EQ(2u, stay.Nights);
    TLumpSumStayDialogState domestic;
    domestic.Base = "45";
    // An empty field counts as no nights and is refused like a 0, under the domestic dialog's own
    // section.
    domestic.Nights = "";
    EXPECT_EQ((TRulesMessage{"DOMESTICSTAYCOSTWND", "ErrorNegativeNights", "ENights"}), domestic.Validate());
    EXPECT_EQ(QStringList{"150%"}, domestic.FractionItems());
}

// Unlike the other tests of Store here, this one also expects the total in the item's own field:
// 120.50 × 2 = 241 goes both into InvoicedCost and into the cell.
TEST(StayDialogs, InvoicedWritesTheCostIntoTheStay)
{
    PolishLocale locale;
    TStay stay;
    stay.InvoicedPrice = Money("99");
    stay.Nights = 4;
    TInvoicedStayDialogState s;
    s.Load(&stay);
    EXPECT_EQ(QString("99,00"), s.Price);
    EXPECT_EQ(QString("4"), s.Nights);
    s.Price = "120,50";
    s.Nights = "2";
    EXPECT_EQ(QString("241,00"), s.ShownAmount());
    Currency cell;
    TRulesMessage error;
    ASSERT_TRUE(s.Store(&stay, cell, error));
    EXPECT_EQ(Money("120.5"), stay.InvoicedPrice);
    EXPECT_EQ(2u, stay.Nights);
    EXPECT_EQ(Money("241"), stay.InvoicedCost);
    EXPECT_EQ(Money("241"), cell);
    s.Nights = "1500";
    // The nights stop at 1000, so 1500 typed nights show 120.50 × 1000.
    EXPECT_EQ(QString("120 500,00"), s.ShownAmount());
    s.Nights = "-1";
    EXPECT_EQ((TRulesMessage{"INVOICEDSTAYCOSTWND", "ErrorNegativeNights", "ENights"}), s.Validate());
}

// The amount is rate × days × fraction, for example 49 × 2 × 15% = 14.70. A fraction that the list
// does not offer is still reckoned with, and 1,5 days count as 1.
TEST(LocalTravelDialog, WorkedExamplesAndEdgeCases)
{
    PolishLocale locale;
    struct Row
    {
        const char *Name;
        std::int32_t TripType;
        const char *Rate, *Days, *Fraction, *Shown;
    } rows[] = {
        {"domestic three days", 1, "45,00", "3", "20%", "27,00"},
        {"foreign four days", 2, "49,00", "4", "10%", "19,60"},
        {"a stored fraction not offered", 2, "49,00", "2", "15%", "14,70"},
        {"typed days count as stored", 1, "45,00", "1,5", "20%", "9,00"},
        {"a rate that is no number", 1, "", "3", "20%", "0,00"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Name);
        TLocalTravelCostDialogState s;
        s.TripType = r.TripType;
        s.Rate = r.Rate;
        s.Days = r.Days;
        s.Fraction = r.Fraction;
        EXPECT_EQ(QString(r.Shown), s.ShownAmount());
    }
}

TEST(LocalTravelDialog, FractionsOfferedByTripType)
{
    TLocalTravelCostDialogState s;
    s.TripType = 1;
    EXPECT_EQ(QStringList{"20%"}, s.FractionItems());
    // Type 0 must offer the same choice as a foreign trip, not the domestic 20%.
    for (std::int32_t type : {0, 2}) {
        s.TripType = type;
        EXPECT_EQ((QStringList{"100%", "10%"}), s.FractionItems());
    }
}

// A stored 4.7 days opens as 4, and the amount follows the shown number: 49 × 4 × 10% = 19.60, not
// 23.03. With 5 days typed it is 24.50.
TEST(LocalTravelDialog, LoadAndStore)
{
    PolishLocale locale;
    TLocalTravel local;
    local.DailyRate = Money("49");
    local.Days = 4.7;
    local.Fraction = QStringLiteral("10%");
    TLocalTravelCostDialogState s;
    s.TripType = 2;
    s.Load(&local);
    EXPECT_EQ(QString("49,00"), s.Rate);
    EXPECT_EQ(QString("4"), s.Days);
    EXPECT_EQ(QString("19,60"), s.ShownAmount());
    s.Days = "5";
    s.Fraction = "  10% ";
    Currency cell;
    TRulesMessage error;
    ASSERT_TRUE(s.Store(&local, cell, error));
    EXPECT_EQ(5.0, local.Days);
    EXPECT_EQ(QString("10%"), local.Fraction.AsString());
    EXPECT_EQ(Money("24.5"), cell);
    s.Days = "0";
    EXPECT_FALSE(s.Store(&local, cell, error));
    EXPECT_EQ((TRulesMessage{"LOCALTRAVELSCOSTWND", "ErrorNegativeDays", "EDays"}), error);
}

// A typed rate is rounded to four decimals before it is used: 0,83586 becomes 0.8359, and over
// 1000 km gives 835.90. The cost is then rounded to two decimals, so 12.3 × 0.89 = 10.947 shows as
// 10,95.
TEST(TravelCostDialog, WorkedExamples)
{
    PolishLocale locale;
    struct Row
    {
        std::int32_t Category;
        const char *Distance;
        const char *TypedRate; // null: the category's statutory rate
        const char *Shown;
        const char *StoredRate;
    } rows[] = {
        {3, "250", nullptr, "287,50", "1.15"},    {0, "100,5", nullptr, "42,21", "0.42"},
        {2, "120", "0,8358", "100,30", "0.8358"}, {2, "1000", "0,83586", "835,90", "0.8359"},
        {1, "0", nullptr, "0,00", "0.69"},        {2, "12,3", nullptr, "10,95", "0.89"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Shown);
        TTravel leg;
        TTravelCostDialogState s;
        s.Load(&leg);
        // Must come before a typed rate, because choosing a category overwrites the rate field.
        s.SelectCarType(r.Category);
        if (r.TypedRate)
            s.Rate = r.TypedRate;
        s.Distance = r.Distance;
        EXPECT_EQ(QString(r.Shown), s.ShownCost());
        Currency cell;
        TRulesMessage error;
        ASSERT_TRUE(s.Store(&leg, cell, error));
        // The list index starts at 0 and the stored car type at 1, which leaves 0 for a leg
        // without one.
        EXPECT_EQ(static_cast<std::uint32_t>(r.Category + 1), leg.CarType);
        EXPECT_EQ(Money(r.StoredRate), leg.CostRate);
        EXPECT_EQ(RoundToDecimals(TolerantStrToFloat(r.Distance), 2), leg.Distance);
        EXPECT_EQ(AmountFromText(QString(r.Shown)), cell);
    }
}

// Category and rate are loaded independently. A leg with car type 1 but no rate opens on the first
// category and still shows 1,15, the rate of category four; the category's own rate appears once
// it is chosen.
TEST(TravelCostDialog, OpensWithTheRateOfCategoryFourUnlessTheLegHasOne)
{
    PolishLocale locale;
    EXPECT_EQ(4u, MileageRatesByCategory().size());
    TTravel leg;
    leg.Distance = 12.5;
    TTravelCostDialogState s;
    s.Load(&leg);
    EXPECT_EQ(3, s.CarTypeIndex);
    EXPECT_EQ(QString("1,15"), s.Rate);
    EXPECT_EQ(QString("12,50"), s.Distance);
    leg.CarType = 1;
    s.Load(&leg);
    EXPECT_EQ(0, s.CarTypeIndex);
    EXPECT_EQ(QString("1,15"), s.Rate);
    leg.CostRate = Money("0.8358");
    s.Load(&leg);
    EXPECT_EQ(QString("0,8358"), s.Rate);
    // Choosing a category replaces a typed rate.
    s.Rate = "2,00";
    s.SelectCarType(1);
    EXPECT_EQ(QString("0,69"), s.Rate);
}

TEST(TravelCostDialog, NegativeDistanceIsRefused)
{
    PolishLocale locale;
    TTravel leg;
    TTravelCostDialogState s;
    s.Load(&leg);
    // The smallest negative distance at two decimals, so the limit lies exactly at 0.
    s.Distance = "-0,01";
    Currency cell = Money("3");
    TRulesMessage error;
    EXPECT_FALSE(s.Store(&leg, cell, error));
    EXPECT_EQ((TRulesMessage{"TRAVELCOSTWND", "ErrorNegativeDistance", "EDistance"}), error);
    // Nothing was written: the car type is still unset and the cell keeps its 3.
    EXPECT_EQ(0u, leg.CarType);
    EXPECT_EQ(Money("3"), cell);
    // A negative rate is not checked and gives a negative cost.
    s.Distance = "10";
    s.Rate = "-1";
    ASSERT_TRUE(s.Store(&leg, cell, error));
    EXPECT_EQ(Money("-10"), cell);
}

// Every cost dialog's rate, limit or price and the amount it makes: within the limits of typed
// amounts they are shown and taken to the last digit; beyond them the amount shows nothing and
// OK is refused, naming the field and the limits, with the field to correct focused.
TEST(CostDialogs, ARateOrAnAmountBeyondTheLimitsIsRefusedAndNotShown)
{
    PolishLocale locale;
    using TRun = std::function<std::pair<TRulesMessage, QString>(const QString &, const QString &)>;
    // Each entry fills one dialog from two texts, a base and a count, and returns the message and
    // the shown amount, so the same rows can run against all the dialogs. The fraction, where
    // there is one, is 100%, which makes the amount simply base × count.
    const struct
    {
        const char *Name;
        TRun Run;
        QByteArray Section;
        // The field in focus depends on which value is out of range. In the mileage dialog a bad
        // rate points to the rate but a bad amount to the distance; in the others both point to
        // the same field.
        const char *BaseKey, *BaseFocus, *AmountFocus;
    } dialogs[] = {
        {"allowance",
         [](const QString &ABase, const QString &ACount) {
             TAllowanceDialogState s;
             s.Rate = ABase;
             s.Days = ACount;
             s.Fraction = "100%";
             return std::pair{s.Validate(), s.ShownAmount()};
         },
         "DOMESTICALLOWANCEWND", "ErrorRateRange", "ERate", "ERate"},
        {"domestic lump-sum stay",
         [](const QString &ABase, const QString &ACount) {
             TLumpSumStayDialogState s;
             s.Base = ABase;
             s.Nights = ACount;
             s.Fraction = "100%";
             return std::pair{s.Validate(), s.ShownAmount()};
         },
         "DOMESTICSTAYCOSTWND", "ErrorRateRange", "ERate", "ERate"},
        {"foreign lump-sum stay",
         [](const QString &ABase, const QString &ACount) {
             TLumpSumStayDialogState s;
             s.Foreign = true;
             s.Base = ABase;
             s.Nights = ACount;
             s.Fraction = "100%";
             return std::pair{s.Validate(), s.ShownAmount()};
         },
         "FOREIGNSTAYCOSTWND", "ErrorLimitRange", "ELimit", "ELimit"},
        {"invoiced stay",
         [](const QString &ABase, const QString &ACount) {
             TInvoicedStayDialogState s;
             s.Price = ABase;
             s.Nights = ACount;
             return std::pair{s.Validate(), s.ShownAmount()};
         },
         "INVOICEDSTAYCOSTWND", "ErrorPriceRange", "EPrice", "EPrice"},
        {"local travels",
         [](const QString &ABase, const QString &ACount) {
             TLocalTravelCostDialogState s;
             s.Rate = ABase;
             s.Days = ACount;
             s.Fraction = "100%";
             return std::pair{s.Validate(), s.ShownAmount()};
         },
         "LOCALTRAVELSCOSTWND", "ErrorRateRange", "ERate", "ERate"},
        {"mileage",
         [](const QString &ABase, const QString &ACount) {
             TTravelCostDialogState s;
             s.Rate = ABase;
             s.Distance = ACount;
             return std::pair{s.Validate(), s.ShownCost()};
         },
         "TRAVELCOSTWND", "ErrorRateRange", "ERate", "EDistance"},
    };
    const QStringList limits{"-9 999 999 999 999,99", "9 999 999 999 999,99"};
    // Says which check must refuse the row: none, the one on the typed base, or the one on the
    // resulting amount.
    enum TRefused { None, Base, Amount };
    // The first two rows sit on both sides of the upper limit. In the last two the base alone is
    // allowed but doubling it is not: 5 000 000 000 000 × 2 is one cent above the limit.
    const struct
    {
        const char *Base, *Count;
        TRefused Refused;
        // An empty text differs from null: it demands that the dialog shows nothing at all.
        const char *Shown; // null: not looked at
    } rows[] = {
        {"9999999999999,99", "1", None, "9 999 999 999 999,99"},
        {"10000000000000", "1", Base, ""},
        {"-10000000000000", "1", Base, nullptr}, // the allowance makes 0 of a negative rate
        {"922337203685478", "1", Base, ""},
        {"999999999999999999", "1", Base, ""},
        {"9999999999999,99", "2", Amount, ""},
        {"5000000000000", "2", Amount, ""},
    };
    for (const auto &dialog : dialogs) {
        for (const auto &row : rows) {
            SCOPED_TRACE(std::string(dialog.Name) + " " + row.Base + " x " + row.Count);
            const auto [message, shown] = dialog.Run(QString::fromUtf8(row.Base), QString::fromUtf8(row.Count));
            // Stays empty for rows without a refusal, so a valid input must give an empty message.
            TRulesMessage expected;
            if (row.Refused == Base)
                expected = {dialog.Section, dialog.BaseKey, dialog.BaseFocus, limits};
            else if (row.Refused == Amount)
                expected = {dialog.Section, "ErrorAmountRange", dialog.AmountFocus, limits};
            // Puts the message into one readable text, so that a failed comparison prints its
            // section, key, focus and limits.
            const auto text = [](const TRulesMessage &AMessage) {
                return (AMessage.Section + "/" + AMessage.Key + " " + AMessage.Focus + " "
                        + AMessage.Args.join(u'|').toUtf8())
                    .toStdString();
            };
            EXPECT_EQ(text(message), text(expected));
            if (row.Shown) {
                EXPECT_EQ(shown.toStdString(), row.Shown);
            }
        }
    }
}

// An empty middle place disappears together with its dash, while empty ends keep theirs as long as
// the middle is named, as in " - Łódź - ". Places made of spaces count as empty, and if nothing is
// left the text is empty too.
TEST(RouteEditor, RouteTexts)
{
    struct Row
    {
        const char *From, *Via, *To, *Text;
    } rows[] = {
        {"Warszawa", "Łódź", "Poznań", "Warszawa - Łódź - Poznań"},
        {"Warszawa", "", "Poznań", "Warszawa - Poznań"},
        {"", "Łódź", "", " - Łódź - "},
        {"  ", " ", "", ""},
        {" Warszawa ", "  ", " Poznań", "Warszawa - Poznań"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Text);
        TTravel leg;
        TRouteEditState s;
        s.From = QString::fromUtf8(r.From);
        s.Via = QString::fromUtf8(r.Via);
        s.To = QString::fromUtf8(r.To);
        EXPECT_EQ(QString::fromUtf8(r.Text), s.Store(&leg));
        EXPECT_EQ(QString::fromUtf8(r.From).trimmed(), leg.From.AsString());
        EXPECT_EQ(QString::fromUtf8(r.Via).trimmed(), leg.Via.AsString());
        // The leg's own description has to match the text built from its stored parts, so the grid
        // and the editor can't show different routes.
        EXPECT_EQ(leg.GetDescription(), RouteText(leg.From.AsString(), leg.Via.AsString(), leg.To.AsString()));
    }
}

namespace {
// The test below needs a trip to calculate the allowance, which the plain dialog tests do without.
class AllowanceDialogOnTrip : public RulesFixture
{
};
} // namespace

// Opening a suggested allowance and pressing OK without a change must not move its amount. Model
// and dialog both have to read "1/3" as 0.3333: 74 × 0.3333 = 24.6642 gives 24.66, while an exact
// third would give 24.67.
TEST_F(AllowanceDialogOnTrip, OkOnASuggestedOneThirdKeepsTheStoredAmount)
{
    PolishLocale locale;
    TTrip *trip = NewTrip(2);
    TAllowance *allowance = trip->Allowances->AddNewItem();
    allowance->Stage = 2;
    allowance->DailyRate = Money("74");
    allowance->Days = 1;
    allowance->Fraction = QStringLiteral("1/3");
    allowance->Recalculate(trip);
    const Currency stored = allowance->Amount;
    // Makes sure that the model's side is the expected 24.66 before the dialog is compared with
    // it.
    ASSERT_EQ("24.6600", Text(stored));
    TAllowanceDialogState s;
    s.Foreign = true;
    s.Load(allowance);
    Currency cell;
    TRulesMessage error;
    ASSERT_TRUE(s.Store(allowance, cell, error));
    EXPECT_EQ(Text(stored), Text(cell));
}

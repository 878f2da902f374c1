/*
 * Checks the values that the InitNew functions give to new trip items, and which cell edits call
 * for a recalculation. Each test builds a trip with NewTrip, wraps it in a context and passes an
 * item whose stage or kind may already be set, since the defaults are chosen from those. Some
 * tests run the same function again after changing a field, to show that it also reprices existing
 * items. Two tests load the result into the dialog state and compare the amounts of model and
 * dialog.
 */
#include "ItemDialogs.h"
#include "RulesTestSupport.h"
#include "TripItemDefaults.h"

using namespace Triprules;
using namespace RulesTest;

namespace {

class Defaults : public RulesFixture
{
protected:
    // A second foreign country beside Germany, so that a test can tell whose rate was taken.
    static constexpr std::uint32_t HungaryId = 76;
};

} // namespace

// On a trip with one destination the stage is 1 for the domestic and 2 for the foreign part. The
// amount equals the rate because a new allowance starts with one day at 100%.
TEST_F(Defaults, NewAllowanceOnADomesticAndAForeignTrip)
{
    TTrip *domestic = NewTrip(1);
    TAllowance a;
    InitNewAllowance(Context(domestic), &a);
    EXPECT_EQ(1u, a.Stage);
    EXPECT_TRUE(a.FInserted);
    EXPECT_EQ(Money("45"), a.DailyRate);
    EXPECT_EQ(CurrencyId("PLN"), a.CurrencyId);
    EXPECT_EQ(Money("45"), a.Amount);

    TTrip *foreign = NewTrip(2, 1, GermanyId);
    TAllowance b;
    InitNewAllowance(Context(foreign), &b);
    EXPECT_EQ(2u, b.Stage);
    EXPECT_EQ(Money("49"), b.DailyRate);
    EXPECT_EQ(CurrencyId("EUR"), b.CurrencyId);
    EXPECT_EQ(Money("49"), b.Amount);
}

// The kind must be set before the call, as it selects the percentage: 45 at 150% is 67.50 for one
// night at home.
TEST_F(Defaults, NewStays)
{
    TTrip *domestic = NewTrip(1);
    TStay lump;
    lump.Kind = ikLumpSum;
    InitNewStay(Context(domestic), &lump);
    EXPECT_EQ(QString("150%"), lump.DailyRateFraction.AsString());
    EXPECT_EQ(Money("45"), lump.DailyRate);
    EXPECT_EQ(CurrencyId("PLN"), lump.CurrencyId);
    EXPECT_EQ(Money("67.5"), lump.CalculatedCost);

    TTrip *foreign = NewTrip(2, 1, GermanyId);
    TStay foreignLump;
    foreignLump.Kind = ikLumpSum;
    InitNewStay(Context(foreign), &foreignLump);
    EXPECT_EQ(2u, foreignLump.Stage);
    EXPECT_EQ(QString("25%"), foreignLump.DailyRateFraction.AsString());
    EXPECT_EQ(Country(GermanyId)->Accomodation, foreignLump.DailyRate);
    EXPECT_EQ(CurrencyId("EUR"), foreignLump.CurrencyId);
    // Worked out from the country's own limit, so the check holds whatever that limit is.
    EXPECT_EQ(Dec2(static_cast<Currency>(Country(GermanyId)->Accomodation) * Money("0.25")),
              foreignLump.CalculatedCost);

    TStay invoiced;
    invoiced.Kind = ikInvoices;
    // A value other than the default shows that the call sets the nights back to 1.
    invoiced.Nights = 4;
    InitNewStay(Context(foreign), &invoiced);
    EXPECT_EQ(1u, invoiced.Nights);
    EXPECT_EQ(CurrencyId("EUR"), invoiced.CurrencyId);
    EXPECT_EQ(QString("100%"), invoiced.DailyRateFraction.AsString());

    // Without a kind the stage and the nights are filled in, but the currency stays 0.
    TStay unknownKind;
    InitNewStay(Context(foreign), &unknownKind);
    EXPECT_EQ(2u, unknownKind.Stage);
    EXPECT_EQ(0u, unknownKind.CurrencyId);
    EXPECT_EQ(1u, unknownKind.Nights);
}

TEST_F(Defaults, StageChangeOfAStoredAllowanceBringsTheCountrysRates)
{
    TTrip *trip = NewTrip(2, 1, GermanyId);
    TAllowance a;
    // An item with an id passes for a stored one: the second call brings the new stage's rate,
    // currency and amount, but must keep the id and must not mark the item as inserted.
    a.SetId(5);
    a.Stage = 1;
    InitNewAllowance(Context(trip), &a);
    EXPECT_EQ(Money("45"), a.Amount);
    a.Stage = 2;
    InitNewAllowance(Context(trip), &a);
    EXPECT_EQ(2u, a.Stage);
    EXPECT_EQ(Money("49"), a.DailyRate);
    EXPECT_EQ(CurrencyId("EUR"), a.CurrencyId);
    EXPECT_EQ(Money("49"), a.Amount);
    EXPECT_EQ(5u, a.GetId());
    EXPECT_FALSE(a.FInserted);
}

TEST_F(Defaults, NewLegsAndLocalTravels)
{
    TTrip *trip = NewTrip(2, 1, GermanyId);
    TTripEditContext context = Context(trip);
    context.HeaderBegin = At(2026, 3, 2, 0, 0);
    TTravel mileage;
    // The last argument marks a mileage leg, which is paid in PLN even on a foreign trip; the
    // other leg takes the destination's currency.
    InitNewTravel(context, &mileage, true);
    EXPECT_EQ(CurrencyId("PLN"), mileage.CurrencyId);
    EXPECT_EQ(context.HeaderBegin, mileage.Begin);
    EXPECT_EQ(context.HeaderBegin, mileage.End);
    TTravel invoiced;
    InitNewTravel(context, &invoiced, false);
    EXPECT_EQ(CurrencyId("EUR"), invoiced.CurrencyId);
    EXPECT_EQ(2u, invoiced.Stage);

    TLocalTravel local;
    local.Kind = ikLumpSum;
    InitNewLocalTravel(context, &local);
    EXPECT_EQ(QString("10%"), local.Fraction.AsString());
    EXPECT_EQ(Money("49"), local.DailyRate);
    // 49 × 10% = 4.90 abroad; the domestic one below is 45 × 20% = 9.00.
    EXPECT_EQ(Money("4.9"), local.CalculatedCost);
    TLocalTravel domesticLocal;
    domesticLocal.Kind = ikLumpSum;
    InitNewLocalTravel(Context(NewTrip(1)), &domesticLocal);
    EXPECT_EQ(QString("20%"), domesticLocal.Fraction.AsString());
    EXPECT_EQ(Money("9"), domesticLocal.CalculatedCost);
}

// With several destinations a stage holds a country id instead of 1 or 2; 140 is the domestic
// part.
TEST_F(Defaults, SeveralDestinations)
{
    TTrip *trip = NewTrip(2, 2);
    // No destination yet: the domestic part.
    TAllowance first;
    InitNewAllowance(Context(trip), &first);
    EXPECT_EQ(140u, first.Stage);
    EXPECT_EQ(Money("45"), first.DailyRate);
    EXPECT_EQ(CurrencyId("PLN"), first.CurrencyId);
    TStay stay;
    stay.Kind = ikLumpSum;
    InitNewStay(Context(trip), &stay);
    EXPECT_EQ(140u, stay.Stage);
    EXPECT_EQ(QString("150%"), stay.DailyRateFraction.AsString());

    // The deleted entry comes first on purpose: the default must pass over it and take Hungary,
    // the first one still in use.
    AddDestination(trip, GermanyId)->FDeleted = true;
    AddDestination(trip, HungaryId);
    AddDestination(trip, GermanyId);
    TAllowance second;
    InitNewAllowance(Context(trip), &second);
    EXPECT_EQ(HungaryId, second.Stage);
    EXPECT_EQ(Money("44"), second.DailyRate);
    TStay foreignStay;
    foreignStay.Kind = ikLumpSum;
    InitNewStay(Context(trip), &foreignStay);
    EXPECT_EQ(HungaryId, foreignStay.Stage);
    // A stage names its own country.
    TAllowance german;
    german.Stage = GermanyId;
    InitNewAllowance(Context(trip), &german);
    EXPECT_EQ(Money("49"), german.DailyRate);
}

TEST_F(Defaults, AdvancesExpensesAndDestinations)
{
    TDownpayment d;
    InitNewDownpayment(Context(NewTrip(1)), &d);
    EXPECT_EQ(CurrencyId("PLN"), d.CurrencyId);
    TGenericExpense e;
    InitNewExpense(Context(NewTrip(2, 1, GermanyId)), &e);
    EXPECT_EQ(CurrencyId("EUR"), e.CurrencyId);
    TGenericExpense unknown;
    // A destination without a country falls back to PLN.
    InitNewExpense(Context(NewTrip(2, 1, 0)), &unknown);
    EXPECT_EQ(CurrencyId("PLN"), unknown.CurrencyId);

    TTripEditContext context = Context(NewTrip(2, 2));
    // Both sources are set, so the result shows that the settings win over the country used last.
    context.SettingsCountry = GermanyId;
    TDestination destination;
    context.LastCountry = 59u;
    InitNewDestination(context, &destination);
    EXPECT_EQ(GermanyId, destination.Country);
    // Without a country in the settings the one used last, else none.
    context.SettingsCountry = 0;
    InitNewDestination(context, &destination);
    EXPECT_EQ(59u, destination.Country);
    context.LastCountry = 0;
    InitNewDestination(context, &destination);
    EXPECT_EQ(0u, destination.Country);
    context.SettingsCountry = GermanyId;
    // On a domestic trip the country is 140 although the settings still name Germany.
    context.Trip = NewTrip(1);
    InitNewDestination(context, &destination);
    EXPECT_EQ(140u, destination.Country);
}

// A TStay can be passed to each of these functions, so a wrong type shows up only at run time. The
// call must then do nothing, seen here by the stage and the inserted mark.
TEST_F(Defaults, AnObjectOfAnotherTypeIsLeftAlone)
{
    TStay stay;
    InitNewAllowance(Context(NewTrip(1)), &stay);
    InitNewLocalTravel(Context(NewTrip(1)), &stay);
    InitNewTravel(Context(NewTrip(1)), &stay, false);
    EXPECT_EQ(0u, stay.Stage);
    EXPECT_FALSE(stay.FInserted);
}

// The model prices a domestic allowance without meals; after a change of stage the meals
// provided are still deducted, as the domestic dialog does.
TEST_F(Defaults, DomesticMealsStayDeductedAfterAStageChange)
{
    PolishLocale locale;
    TTrip *trip = NewTrip(2, 1, GermanyId);
    TAllowance a;
    a.SetId(9);
    a.Stage = 2;
    a.Days = 2;
    a.Board = true;
    // The marks are negative: false means the meal was provided. Two days make 90, and breakfast
    // and supper take a quarter each, which leaves 45.
    a.NoBreakfast = false;
    a.NoLunch = true;
    a.NoSupper = false;
    a.Stage = 1;
    InitNewAllowance(Context(trip), &a);
    EXPECT_EQ(Money("45"), a.Amount);
    // The domestic dialog opened on it shows the same amount.
    TAllowanceDialogState dialog;
    dialog.Load(&a);
    EXPECT_EQ(QString("45,00"), dialog.ShownAmount());
    // All three meals on a half day: never below zero.
    a.NoLunch = false;
    a.Days = 1;
    // Half a day is worth 22.50, less than the three meals take off, so the amount stops at 0.
    // Without the board mark the 22.50 comes back.
    a.Fraction = QStringLiteral("1/2");
    InitNewAllowance(Context(trip), &a);
    EXPECT_EQ(Money("0"), a.Amount);
    // Without the board mark nothing is deducted.
    a.Board = false;
    InitNewAllowance(Context(trip), &a);
    EXPECT_EQ(Money("22.5"), a.Amount);
}

// The hospital amount differs between the model (a quarter of the fraction, courier factor
// included) and the foreign dialog (a quarter of the full rate); each keeps its own rule.
TEST_F(Defaults, HospitalAmountsOfTheModelAndTheDialog)
{
    PolishLocale locale;
    TTrip *trip = NewTrip(2, 2);
    AddDestination(trip, HungaryId);
    TAllowance a;
    a.SetId(3);
    a.Stage = GermanyId;
    a.Fraction = QStringLiteral("1/3");
    a.Hospital = true;
    a.Courier = true;
    // The stage changes after the marks are set, so the next call must reprice with Hungary's rate
    // and still honour hospital and courier.
    a.Stage = HungaryId;
    InitNewAllowance(Context(trip), &a);
    // 44 × money(1/3 × 0.25 × 1.25) = 44 × 0.1042 = 4.5848.
    EXPECT_EQ(Money("4.58"), a.Amount);
    TAllowanceDialogState dialog;
    dialog.Foreign = true;
    dialog.Load(&a);
    // A quarter of the full rate: 44 × 0.25 = 11.00, with neither the third nor the courier
    // factor.
    EXPECT_EQ(QString("11,00"), dialog.ShownAmount());
}

// The same column can matter for one kind and not for another: in the travels frame column 4
// recalculates for kind 1 but not for kind 2. Frames whose items have no kind pass 0.
TEST_F(Defaults, WhichCellChangesRebuildTheSummary)
{
    struct Row
    {
        TItemFrameKind Frame;
        std::uint32_t Kind;
        bool Foreign;
        std::int32_t Column;
        bool Recalculates;
    } rows[] = {
        {ifTravels, 1, true, 1, false},
        {ifTravels, 1, true, 3, true},
        {ifTravels, 1, true, 4, true},
        {ifTravels, 1, true, 5, false},
        {ifTravels, 2, true, 3, true},
        {ifTravels, 2, true, 4, false},
        {ifTravels, 2, false, 0, false},
        {ifLocalTravels, 1, false, 0, true},
        {ifLocalTravels, 2, true, 1, true},
        {ifLocalTravels, 2, true, 2, false},
        {ifStays, 1, true, 0, false},
        {ifStays, 1, true, 1, true},
        {ifStays, 2, true, 2, true},
        {ifStays, 2, true, 3, false},
        {ifAllowances, 0, true, 0, true},
        {ifAllowances, 0, true, 1, true},
        {ifAllowances, 0, true, 2, false},
        {ifGenericExpenses, 0, false, 0, true},
        {ifGenericExpenses, 0, false, 1, true},
        {ifGenericExpenses, 0, false, 2, false},
        {ifDownpayments, 0, false, 1, true},
        {ifDownpayments, 0, false, 3, false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message() << r.Frame << "/" << r.Kind << "/" << r.Foreign << "/" << r.Column);
        EXPECT_EQ(r.Recalculates, CellChangeRecalculates(r.Frame, r.Kind, r.Foreign, r.Column));
    }
    EXPECT_TRUE(ItemCountChangesTabCaptions(ifTravels));
    EXPECT_TRUE(ItemCountChangesTabCaptions(ifStays));
    EXPECT_FALSE(ItemCountChangesTabCaptions(ifAllowances));
}

// The per-currency settlement of a trip. Figures worked out by hand: a record converts each
// category once (rate x amount / units, half away from zero to cents); the trip adds those
// conversions category by category and nets refund and return across currencies in PLN.

#include "TvTestSupport.h"

using namespace TvTest;

namespace {

// Each test adds items to Trip through the helpers and calls RebuildSummary, which makes one
// record per currency in use and fills the trip's totals. Rates live on those records, so setting
// one takes two rebuilds: the first makes the record, and the second, after SetRate, brings the
// totals to the new rate.
class SummaryTest : public TvCurrenciesTest
{
protected:
    static constexpr std::uint32_t PLN = 1, EUR = 11, IDR = 16, USD = 34;

    // Amounts are given as text and turned into Currency values by Money. The pointer returned is
    // the item in the trip's list, so a test can go on changing it.
    TStay *AddStay(std::uint32_t ACurrency, const char *ALumpSum, const char *AInvoiced = "0")
    {
        TStay *stay = Trip.Stays->AddNewItem();
        stay->CurrencyId = ACurrency;
        stay->CalculatedCost = Money(ALumpSum);
        stay->InvoicedCost = Money(AInvoiced);
        return stay;
    }
    TAllowance *AddAllowance(std::uint32_t ACurrency, const char *AAmount)
    {
        TAllowance *allowance = Trip.Allowances->AddNewItem();
        allowance->CurrencyId = ACurrency;
        allowance->Amount = Money(AAmount);
        return allowance;
    }
    TDownpayment *AddAdvance(std::uint32_t ACurrency, const char *AAmount)
    {
        auto *advance = static_cast<TDownpayment *>(Trip.Downpayments->AddNew());
        advance->CurrencyId = ACurrency;
        advance->Amount = Money(AAmount);
        return advance;
    }
    TGenericExpense *AddExpense(std::uint32_t ACurrency, const char *AAmount)
    {
        auto *expense = static_cast<TGenericExpense *>(Trip.GenericExpenses->AddNew());
        expense->CurrencyId = ACurrency;
        expense->Amount = Money(AAmount);
        return expense;
    }
    // Mind the order: the invoiced amount comes first and the calculated mileage second, while
    // AddStay and AddLocal take the calculated amount first.
    TTravel *AddLeg(std::uint32_t ACurrency, const char *AInvoiced, const char *AMileage = "0")
    {
        TTravel *leg = static_cast<TTravel *>(Trip.Travels->AddNew());
        leg->CurrencyId = ACurrency;
        leg->InvoicedCost = Money(AInvoiced);
        leg->CalculatedCost = Money(AMileage);
        return leg;
    }
    TLocalTravel *AddLocal(std::uint32_t ACurrency, const char *ALumpSum, const char *AInvoiced = "0")
    {
        TLocalTravel *travel = Trip.LocalTravels->AddNewItem();
        travel->CurrencyId = ACurrency;
        travel->CalculatedCost = Money(ALumpSum);
        travel->InvoicedCost = Money(AInvoiced);
        return travel;
    }
    // Call it after a RebuildSummary that made the record; without one the ASSERT leaves only this
    // helper, and the test itself runs on. The totals stay as they were until the next rebuild.
    // The default of 1 replaces the units taken from the currencies table.
    void SetRate(std::uint32_t ACurrency, double ARate, std::uint32_t AUnits = 1)
    {
        TTripSummaryRecord *record = Trip.Summary->FindByCurrency(ACurrency);
        ASSERT_NE(record, nullptr);
        record->ExchangeRate = ARate;
        record->Denominator = AUnits;
    }

    // Filled by position, so the order matters. The first eight follow the order of a record's
    // Totals, from the stays' lump sums at index 0 to other expenses at index 7; the record keeps
    // advances at index 8.
    struct TTotals
    {
        const char *Stays, *StaysInvoiced, *Mileage, *Travels, *Allowances, *LocalLumpSums, *Local, *Expenses;
        const char *Cost, *Advances, *Refund, *Return;
    };
    void ExpectTripTotals(const TTotals &AExpected)
    {
        const struct
        {
            const char *Name;
            TCurrencyProperty &Value;
            const char *Expected;
        } totals[] = {
            {"202 stays lump sums", Trip.TotalStaysCalculatedCost, AExpected.Stays},
            {"203 stays invoiced", Trip.TotalStaysInvoicedCost, AExpected.StaysInvoiced},
            {"204 mileage", Trip.TotalTravelsCalculatedCost, AExpected.Mileage},
            {"205 travels invoiced", Trip.TotalTravelsInvoicedCost, AExpected.Travels},
            {"206 allowances", Trip.TotalAllowances, AExpected.Allowances},
            {"207 local lump sums", Trip.TotalLocalTravelsCalculatedCost, AExpected.LocalLumpSums},
            {"208 local invoiced", Trip.TotalLocalTravelsInvoicedCost, AExpected.Local},
            {"209 other expenses", Trip.TotalGenericExpenses, AExpected.Expenses},
            {"210 total cost", Trip.TotalCost, AExpected.Cost},
            {"211 advances", Trip.TotalDownpayments, AExpected.Advances},
            {"212 to refund", Trip.TotalCostToRefund, AExpected.Refund},
            {"213 to return", Trip.DownpaymentsToReturn, AExpected.Return},
        };
        for (const auto &t : totals) {
            SCOPED_TRACE(t.Name);
            EXPECT_EQ(t.Value, Money(t.Expected));
        }
    }

    TTrip Trip;
};

TEST_F(SummaryTest, StaysInPLNWithAnAdvanceToRefund)
{
    AddStay(PLN, "67.50");
    AddStay(PLN, "135.00");
    AddAdvance(PLN, "100.00");
    Trip.Summary->RebuildSummary();
    ASSERT_EQ(Trip.Summary->CountNotDeleted(), 1);
    TTripSummaryRecord *record = Trip.Summary->NotDeletedRecord(0);
    EXPECT_EQ(record->CurrencyId, PLN);
    EXPECT_TRUE(record->FInserted);
    EXPECT_EQ(record->Totals[TTripSummaryRecord::tsStaysCalculatedCost], Money("202.50"));
    EXPECT_EQ(record->TotalCost(), Money("202.50"));
    EXPECT_EQ(record->CostToRefund(), Money("102.50"));
    EXPECT_EQ(record->DownpaymentsToReturn(), Currency());
    ExpectTripTotals({"202.50", "0", "0", "0", "0", "0", "0", "0", "202.50", "100.00", "102.50", "0"});
    EXPECT_TRUE(Trip.Summary->IsPLNOnly());
}

// The advance now exceeds the cost, so the difference moves to the other total: 300.00 - 202.50 =
// 97.50 to return.
TEST_F(SummaryTest, StaysInPLNWithAnAdvanceToReturn)
{
    AddStay(PLN, "67.50");
    AddStay(PLN, "135.00");
    AddAdvance(PLN, "300.00");
    Trip.Summary->RebuildSummary();
    ExpectTripTotals({"202.50", "0", "0", "0", "0", "0", "0", "0", "202.50", "300.00", "0", "97.50"});
}

TEST_F(SummaryTest, ForeignAllowanceConvertedAtTheRecordsRate)
{
    AddAllowance(EUR, "83.30");
    AddAllowance(PLN, "45.00");
    Trip.Summary->RebuildSummary();
    ASSERT_EQ(Trip.Summary->CountNotDeleted(), 2);
    EXPECT_FALSE(Trip.Summary->IsPLNOnly());
    // Until the rate is set a new record converts at 1.
    ExpectTripTotals({"0", "0", "0", "0", "128.30", "0", "0", "0", "128.30", "0", "128.30", "0"});
    // At 4.5 the 83.30 EUR become 374.85 PLN, and 45.00 PLN more make 419.85.
    SetRate(EUR, 4.5);
    Trip.Summary->RebuildSummary();
    ExpectTripTotals({"0", "0", "0", "0", "419.85", "0", "0", "0", "419.85", "0", "419.85", "0"});
    EXPECT_EQ(Trip.Summary->FindByCurrencyCode("EUR")->AllowancesPLN(), Money("374.85"));
}

TEST_F(SummaryTest, RefundAndReturnAreNettedAcrossCurrencies)
{
    AddAdvance(EUR, "100.00");
    AddExpense(EUR, "50.00");
    AddExpense(PLN, "500.00");
    Trip.Summary->RebuildSummary();
    SetRate(EUR, 4.5);
    Trip.Summary->RebuildSummary();
    TTripSummaryRecord *eur = Trip.Summary->FindByCurrency(EUR);
    TTripSummaryRecord *pln = Trip.Summary->FindByCurrency(PLN);
    ASSERT_TRUE(eur && pln);
    EXPECT_EQ(eur->DownpaymentsToReturn(), Money("50.00"));
    EXPECT_EQ(eur->DownpaymentsToReturnPLN(), Money("225.00"));
    EXPECT_EQ(eur->CostToRefundPLN(), Currency());
    EXPECT_EQ(pln->CostToRefund(), Money("500.00"));
    EXPECT_EQ(pln->CostToRefundPLN(), Money("500.00"));
    ExpectTripTotals({"0", "0", "0", "0", "0", "0", "0", "725.00", "725.00", "450.00", "275.00", "0"});
}

// A different amount in each category makes a swap visible, as equal ones would not. The costs 1
// to 8 add up to 36, and less the advance of 9 they leave 27 to refund.
TEST_F(SummaryTest, EveryCategoryGoesToItsOwnTotal)
{
    AddStay(PLN, "1.00", "2.00");
    AddLeg(PLN, "4.00", "3.00");
    AddAllowance(PLN, "5.00");
    AddLocal(PLN, "6.00", "7.00");
    AddExpense(PLN, "8.00");
    AddAdvance(PLN, "9.00");
    Trip.Summary->RebuildSummary();
    TTripSummaryRecord *record = Trip.Summary->FindByCurrency(PLN);
    ASSERT_NE(record, nullptr);
    // One entry for each slot of Totals. The loop runs to TotalsCount, so a category added to the
    // record needs an entry here.
    const char *expected[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
    for (int i = 0; i < TTripSummaryRecord::TotalsCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(record->Totals[i], Money(expected[i]));
    }
    ExpectTripTotals({"1", "2", "3", "4", "5", "6", "7", "8", "36", "9", "27", "0"});
}

TEST_F(SummaryTest, TheTripAddsConversionsCategoryByCategory)
{
    // 1.00 EUR at 4.1234 is 4.12 PLN in each category, 8.24 together; the record converts
    // its 2.00 EUR once: 8.2468, 8.25.
    AddStay(EUR, "1.00");
    AddAllowance(EUR, "1.00");
    Trip.Summary->RebuildSummary();
    SetRate(EUR, 4.1234);
    Trip.Summary->RebuildSummary();
    EXPECT_EQ(Trip.Summary->FindByCurrency(EUR)->TotalCostPLN(), Money("8.25"));
    ExpectTripTotals({"4.12", "0", "0", "0", "4.12", "0", "0", "0", "8.24", "0", "8.24", "0"});
}

TEST_F(SummaryTest, UnitsOfTheRateComeFromTheCurrenciesTable)
{
    AddExpense(IDR, "1000000.00");
    Trip.Summary->RebuildSummary();
    TTripSummaryRecord *idr = Trip.Summary->FindByCurrency(IDR);
    ASSERT_NE(idr, nullptr);
    EXPECT_EQ(idr->Denominator, 10000u);
    // Set directly because SetRate would by default put the units back to 1, and 1000000.00 at
    // 2.6534 would then come to 2653400.00.
    idr->ExchangeRate = 2.6534;
    Trip.Summary->RebuildSummary();
    // 2.6534 PLN per 10000 IDR: 265.34 PLN.
    EXPECT_EQ(Trip.TotalGenericExpenses, Money("265.34"));
}

// Conversion needs both a rate and units. With either at zero the amount passes through as it is,
// not even rounded to cents, so 10.1234 keeps its four decimals.
TEST_F(SummaryTest, ARateOfZeroLeavesTheAmountsUnconverted)
{
    AddExpense(USD, "10.1234");
    Trip.Summary->RebuildSummary();
    SetRate(USD, 0);
    Trip.Summary->RebuildSummary();
    EXPECT_EQ(Trip.TotalGenericExpenses, Money("10.1234"));
    SetRate(USD, 3.9, 0);
    Trip.Summary->RebuildSummary();
    EXPECT_EQ(Trip.TotalGenericExpenses, Money("10.1234"));
}

TEST_F(SummaryTest, ACurrencyNoLongerUsedLosesItsRecordAndItsRate)
{
    TAllowance *eurAllowance = AddAllowance(EUR, "49.00");
    AddAllowance(PLN, "45.00");
    Trip.Summary->RebuildSummary();
    SetRate(EUR, 4.5);
    // Saved records are marked deleted, not removed.
    for (std::int32_t i = 0; TTripSummaryRecord *record = Trip.Summary->NotDeletedRecord(i); ++i)
        record->FInserted = false;
    Trip.Allowances->MarkDeleted(eurAllowance);
    Trip.Summary->RebuildSummary();
    // With FInserted cleared, the EUR record stays in the list as deleted: two items, one of them
    // not deleted. FindByCurrency passes over the deleted one, and the totals hold only the 45.00
    // PLN.
    EXPECT_EQ(Trip.Summary->CountNotDeleted(), 1);
    EXPECT_EQ(Trip.Summary->GetItemCount(), 2);
    EXPECT_EQ(Trip.Summary->FindByCurrency(EUR), nullptr);
    EXPECT_TRUE(Trip.Summary->FindByCurrency(PLN) != nullptr);
    ExpectTripTotals({"0", "0", "0", "0", "45.00", "0", "0", "0", "45.00", "0", "45.00", "0"});
    // A currency that comes back gets a new record at rate 1.0. The 4.5 on the deleted record is
    // not taken over, so the rate has to be set again.
    AddAllowance(EUR, "10.00");
    Trip.Summary->RebuildSummary();
    TTripSummaryRecord *again = Trip.Summary->FindByCurrency(EUR);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->ExchangeRate, 1.0);
    EXPECT_TRUE(again->FInserted);
}

// A currency still in use keeps the very same record object, so a rebuild does not undo a rate
// already entered. 10.00 + 5.00 at 4.4 is 66.00, which shows that the totals use the kept rate.
TEST_F(SummaryTest, AKeptRecordKeepsItsRateAndDate)
{
    AddExpense(EUR, "10.00");
    Trip.Summary->RebuildSummary();
    TTripSummaryRecord *record = Trip.Summary->FindByCurrency(EUR);
    record->ExchangeRate = 4.4;
    record->ExchangeRateDate = 45000;
    AddExpense(EUR, "5.00");
    Trip.Summary->RebuildSummary();
    EXPECT_EQ(Trip.Summary->FindByCurrency(EUR), record);
    EXPECT_EQ(record->ExchangeRate, 4.4);
    EXPECT_EQ(record->ExchangeRateDate, 45000.0);
    EXPECT_EQ(Trip.TotalGenericExpenses, Money("66.00"));
}

// Currency 0 is taken as PLN when the item has an amount. The zero advance beside it neither adds
// a second record nor changes the figures.
TEST_F(SummaryTest, AnAmountWhoseCurrencyWasNeverSetCountsInPLN)
{
    // A mileage leg carries PLN rates; left without a currency it would vanish from the
    // settlement.
    AddLeg(0, "0", "287.50");
    AddAdvance(0, "0");
    Trip.Summary->RebuildSummary();
    ASSERT_EQ(Trip.Summary->CountNotDeleted(), 1);
    EXPECT_EQ(Trip.Summary->NotDeletedRecord(0)->CurrencyId, PLN);
    ExpectTripTotals({"0", "0", "287.50", "0", "0", "0", "0", "0", "287.50", "0", "287.50", "0"});
}

// Currency 0 with a zero amount gives no record, and neither does the unknown 157, whose 10.00 is
// left out of the totals without an error. A summary with no records counts as PLN only.
TEST_F(SummaryTest, ItemsWithoutAmountsOrWithAnUnknownCurrencyMakeNoRecord)
{
    AddExpense(0, "0");
    AddExpense(157, "10.00");
    Trip.Summary->RebuildSummary();
    EXPECT_EQ(Trip.Summary->GetItemCount(), 0);
    EXPECT_TRUE(Trip.Summary->IsPLNOnly());
    ExpectTripTotals({"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"});
}

// Setting FDeleted on the item is enough: it stays in the list, and the rebuild passes over its
// 135.00.
TEST_F(SummaryTest, DeletedItemsAreNotCounted)
{
    AddStay(PLN, "67.50");
    TStay *deleted = AddStay(PLN, "135.00");
    deleted->FDeleted = true;
    Trip.Summary->RebuildSummary();
    EXPECT_EQ(Trip.TotalStaysCalculatedCost, Money("67.50"));
}

TEST_F(SummaryTest, IsPLNOnly)
{
    EXPECT_TRUE(Trip.Summary->IsPLNOnly());
    AddExpense(EUR, "1.00");
    Trip.Summary->RebuildSummary();
    EXPECT_FALSE(Trip.Summary->IsPLNOnly());
    for (std::int32_t i = 0; i < Trip.Summary->GetItemCount(); ++i)
        Trip.Summary->GetItem(i)->FInserted = false;
    // The EUR record was made to count as saved above, so once no item uses EUR it stays in the
    // list as deleted instead of going away.
    Trip.GenericExpenses->NotDeletedItem(0)->CurrencyId = PLN;
    Trip.Summary->RebuildSummary();
    // The deleted EUR record still counts: two items.
    EXPECT_EQ(Trip.Summary->GetItemCount(), 2);
    // IsPLNOnly looks at deleted records too, so it can answer false when all the items left are
    // in PLN.
    EXPECT_FALSE(Trip.Summary->IsPLNOnly());
}

TEST_F(SummaryTest, ADomesticAndGermanTripWithAdvancesInBothCurrencies)
{
    // One day at home: per-diem 45 PLN, local travel 20 % = 9 PLN, an advance of 50 PLN.
    // Two days in Germany: per-diem 2 x 49 = 98 EUR, one night lump sum 25 % of 170 = 42.50 EUR,
    // an advance of 100 EUR. EUR at 4.5: 441.00 + 191.25 PLN.
    TAllowance *home = AddAllowance(PLN, "0");
    home->Stage = 1;
    home->DailyRate = DomesticDailyRate;
    home->Recalculate(&Trip);
    TAllowance *abroad = AddAllowance(EUR, "0");
    abroad->Stage = 2;
    abroad->DailyRate = Money("49");
    abroad->Days = 2;
    abroad->Recalculate(&Trip);
    TLocalTravel *local = AddLocal(PLN, "0");
    local->Kind = ikLumpSum;
    local->DailyRate = DomesticDailyRate;
    local->Fraction = QStringLiteral("20%");
    local->Recalculate();
    TStay *night = AddStay(EUR, "0");
    night->Kind = ikLumpSum;
    night->DailyRate = Money("170");
    night->DailyRateFraction = QStringLiteral("25%");
    night->Recalculate();
    AddAdvance(PLN, "50.00");
    AddAdvance(EUR, "100.00");
    Trip.Summary->RebuildSummary();
    SetRate(EUR, 4.5);
    Trip.Summary->RebuildSummary();

    TTripSummaryRecord *eur = Trip.Summary->FindByCurrency(EUR);
    TTripSummaryRecord *pln = Trip.Summary->FindByCurrency(PLN);
    ASSERT_TRUE(eur && pln);
    // EUR: 98.00 + 42.50 = 140.50, less 100.00 is 40.50, or 182.25 PLN. PLN: 45.00 + 9.00 = 54.00,
    // less 50.00 is 4.00. Together that is 186.25 to refund, the same as 686.25 less 500.00.
    EXPECT_EQ(eur->TotalCost(), Money("140.50"));
    EXPECT_EQ(eur->CostToRefund(), Money("40.50"));
    EXPECT_EQ(eur->CostToRefundPLN(), Money("182.25"));
    EXPECT_EQ(pln->TotalCost(), Money("54.00"));
    EXPECT_EQ(pln->CostToRefund(), Money("4.00"));
    ExpectTripTotals({"191.25", "0", "0", "0", "486.00", "9.00", "0", "0", "686.25", "500.00", "186.25", "0"});
}

// Every total, in each currency and in PLN, keeps within the limits of typed amounts: a trip
// whose totals would pass them has no totals made (nothing is raised) and says so; the check
// looks at a trip as it would be with one item changed, too.
TEST_F(SummaryTest, TotalsPastTheLimitsAreNotMade)
{
    const char *const limit = "9999999999999.99";
    const struct
    {
        const char *Name;
        std::function<void()> Fill;
        // Used only if the row makes a EUR record. The last row has 0.5 to show that a currency's
        // own total counts too: 10000000000000.01 EUR is over the limit, though half of that in
        // PLN is not.
        double EurRate;
        bool Within;
    } rows[] = {
        {"one cost at the limit", [&] { AddExpense(PLN, limit); }, 1, true},
        {"two costs at the limit", [&] { AddExpense(PLN, limit); AddExpense(PLN, limit); }, 1,
         false},
        {"two advances at the limit", [&] { AddAdvance(PLN, limit); AddAdvance(PLN, limit); },
         1, false},
        {"a leg at the limit and a stay",
         [&] {
             // Neither item is over the limit and they belong to different categories; it is the
             // total cost that passes it.
             AddLeg(PLN, limit);
             AddStay(PLN, "1005.40");
         },
         1, false},
        {"a cost and an advance, each at the limit",
         [&] {
             AddExpense(PLN, limit);
             AddAdvance(PLN, limit);
         },
         1, true},
        {"a cost at the limit, an advance at minus the limit: the refund",
         [&] {
             // Cost and advance are each within the limit in size, but the refund is cost less
             // advance: 9999999999999.99 + 9999999999999.99 = 19999999999999.98.
             AddExpense(PLN, limit);
             AddAdvance(PLN, "-9999999999999.99");
         },
         1, false},
        {"a cost at the limit and one at minus it", [&] {
             // The sum is what is judged, here zero, so amounts of opposite sign may cancel.
             AddExpense(PLN, limit);
             AddExpense(PLN, "-9999999999999.99");
         },
         1, true},
        {"94 advances at the limit",
         [&] {
             // Counted in ten-thousandths this sum is about 9.4e18, past the 9.22e18 a signed
             // 64-bit integer holds, so the row tries overflow as well as the limit.
             for (int i = 0; i < 94; ++i)
                 AddAdvance(PLN, limit);
         },
         1, false},
        {"half the limit in two currencies, in PLN over it",
         [&] {
             // Each currency holds about half the limit, but in PLN at rate 1 they make
             // 10000000000000, one cent too many.
             AddAllowance(EUR, "5000000000000");
             AddAllowance(PLN, "5000000000000");
         },
         1, false},
        {"a cost in EUR at the limit, at rate 1", [&] { AddExpense(EUR, limit); }, 1, true},
        {"a cost in EUR at the limit, at rate 4.5", [&] { AddExpense(EUR, limit); }, 4.5, false},
        {"local travels in EUR over the limit",
         [&] { AddLocal(EUR, "5000000000000", "5000000000000.01"); }, 0.5, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        // The item lists are emptied but the summary is not, so a EUR record can carry the rate of
        // the row before until it is set below.
        Trip.Downpayments->ClearItems();
        Trip.GenericExpenses->ClearItems();
        Trip.Travels->ClearItems();
        Trip.Stays->ClearItems();
        Trip.Allowances->ClearItems();
        Trip.LocalTravels->ClearItems();
        row.Fill();
        ASSERT_NO_THROW(Trip.Summary->RebuildSummary());
        if (TTripSummaryRecord *eur = Trip.Summary->FindByCurrency(EUR)) {
            eur->ExchangeRate = row.EurRate;
            ASSERT_NO_THROW(Trip.Summary->RebuildSummary());
        }
        // The check made from the items and the flag left by the last rebuild have to agree.
        EXPECT_EQ(TripTotalsWithinLimit(&Trip), row.Within);
        EXPECT_EQ(Trip.Summary->TotalsBeyondLimit(), !row.Within);
        if (!row.Within)
            ExpectTripTotals({"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"});
    }

    // An item as it would be: the change is looked at, the trip is left as it is.
    Trip.LocalTravels->ClearItems();
    AddExpense(PLN, limit);
    TGenericExpense *other = AddExpense(PLN, "0");
    const std::unique_ptr<TBasicDataObject> changed(other->Clone());
    static_cast<TGenericExpense *>(changed.get())->Amount = Money("0.01");
    const auto replacing = [&](TBasicDataObject *AItem, TBasicDataObject *AReplacement) {
        TTotalsChange change;
        change.Item = AItem;
        change.Replacement = AReplacement;
        return change;
    };
    // No rebuild has been made since the items changed: the check works from the items, not from
    // the stored totals. With 0.01 in place of the 0 the sum passes the limit by a cent; with
    // -0.01 it does not.
    EXPECT_TRUE(TripTotalsWithinLimit(&Trip));
    EXPECT_FALSE(TripTotalsWithinLimit(&Trip, replacing(other, changed.get())));
    static_cast<TGenericExpense *>(changed.get())->Amount = Money("-0.01");
    EXPECT_TRUE(TripTotalsWithinLimit(&Trip, replacing(other, changed.get())));
    EXPECT_EQ(Currency(other->Amount), Currency());

    // An item that would leave the trip: a credit that held a total within the limits.
    static_cast<TGenericExpense *>(Trip.GenericExpenses->GetItem(0))->Amount = Money("9999999999999.98");
    other->Amount = Money("-100");
    AddExpense(PLN, "100");
    EXPECT_TRUE(TripTotalsWithinLimit(&Trip));
    // A null replacement takes the item out. Without the -100 the sum is 10000000000099.98, over
    // the limit; without the +100 it is 9999999999899.98, within it. So removing an item needs the
    // check as much as adding one.
    EXPECT_FALSE(TripTotalsWithinLimit(&Trip, replacing(other, nullptr)));
    EXPECT_TRUE(TripTotalsWithinLimit(&Trip, replacing(Trip.GenericExpenses->GetItem(2), nullptr)));

    // A rate in hand: the PLN totals at that rate, the summary's record left as it is.
    Trip.GenericExpenses->ClearItems();
    AddExpense(EUR, "2000000000000");
    Trip.Summary->RebuildSummary();
    // The rebuild above makes sure there is a EUR record to dereference. That record can still
    // hold the 0.5 of the last row, hence the explicit 1.0.
    Trip.Summary->FindByCurrency(EUR)->ExchangeRate = 1.0;
    TTotalsChange rate;
    rate.RateCurrency = EUR;
    rate.Denominator = 1;
    // 2000000000000 at 4.9999 is 9999800000000, within the limit; at 5.0 it is 10000000000000, a
    // cent over.
    for (const auto &[Rate, Within] : {std::pair{4.9999, true}, std::pair{5.0, false}}) {
        SCOPED_TRACE(Rate);
        rate.Rate = Rate;
        EXPECT_EQ(TripTotalsWithinLimit(&Trip, rate), Within);
    }
    EXPECT_EQ(Trip.Summary->FindByCurrency(EUR)->ExchangeRate, 1.0);
    EXPECT_TRUE(TripTotalsWithinLimit(&Trip));
}

} // namespace

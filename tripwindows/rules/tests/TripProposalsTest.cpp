/*
 * Runs the proposals on whole trips: a test builds a trip with legs, hands it to TTripSuggestions
 * and reads the items that were added to the trip's lists. Refusals and questions go to a scripted
 * prompter, whose recorded messages are compared and whose answers decide whether existing items
 * are replaced. Stages are derived from the legs, and the allowances, stays and local travel
 * follow from them. Where totals are checked, the summary is rebuilt after the proposals, and
 * foreign amounts reach PLN only once an exchange rate is stored.
 */
#include "ExchangeRates.h"
#include "ItemFrames.h"
#include "RulesTestSupport.h"
#include "TripSuggestions.h"

using namespace Triprules;
using namespace RulesTest;

namespace {

// Gives each test its own prompter and helpers on top of the shared rules fixture. A test that
// expects a question must fill Prompter.Answers before the call that asks it.
class Proposals : public RulesFixture
{
protected:
    // Naming the base list as the parameter lets the compiler work out T for allowances, stays and
    // local travel alike. The pointers returned still belong to the trip's list, so they are good
    // only while the items stay in it.
    template <class T>
    std::vector<T *> Alive(TItemsListBase<T, T::ObjectType, 0> *AList)
    {
        std::vector<T *> items;
        // The index counts only items not marked deleted and null ends the loop, so a deleted item
        // in the middle does not cut the result short.
        for (std::int32_t n = 0; T *item = AList->NotDeletedItem(n); ++n)
            items.push_back(item);
        return items;
    }

    // The one-day domestic trip: out 08:00 to 09:30, back 16:30 to 18:00.
    TTrip *OneDayTrip()
    {
        // Both legs are domestic, so they form one stage of 10 hours, 08:00 to 18:00, with 7 hours
        // between arrival and departure.
        TTrip *trip = NewTrip(1);
        AddLeg(trip, "Warszawa", "Łódź", At(2026, 3, 2, 8, 0), At(2026, 3, 2, 9, 30), 1);
        AddLeg(trip, "Łódź", "Warszawa", At(2026, 3, 2, 16, 30), At(2026, 3, 2, 18, 0), 1);
        return trip;
    }

    // Errors and Questions pile up over all calls in a test, so the expected lists cover
    // everything asked or refused so far, in order.
    TScriptedPrompter Prompter;
};

// Fixed rate tables for the exchange-rate window.
class TFixedTables : public TRateTables
{
public:
    std::uint32_t TableCount() override { return 1; }
    // Only EUR is found, at index 0; -1 reports a currency missing from the table.
    std::int32_t FindCurrencyByCode(std::uint32_t, const QByteArray &ACode) override { return ACode == "EUR" ? 0 : -1; }
    double Rate(std::uint32_t, std::uint32_t) override { return 4.3; }
    // The rate is quoted for one unit, so 4.3 applies to 1 EUR as it stands.
    std::uint32_t Denominator(std::uint32_t, std::uint32_t) override { return 1; }
};

} // namespace

TEST_F(Proposals, EachProposalNeedsLegs)
{
    TTrip *trip = NewTrip(1);
    TTravel *deleted = AddLeg(trip, "A", "B", At(2026, 3, 2, 8, 0), At(2026, 3, 2, 20, 0), 1);
    // The trip has a leg in its list, but a deleted one counts as none.
    deleted->FDeleted = true;
    TTripSuggestions s(Context(trip), Prompter);
    EXPECT_FALSE(s.SuggestStays());
    EXPECT_FALSE(s.SuggestAllowances());
    EXPECT_FALSE(s.SuggestLocalTravels());
    // One error for each refused call, in the order of the calls above.
    const std::vector<TRulesMessage> expected{{"TRIPWND", "ErrorOnStaysTravelsEmpty", {}},
                                              {"TRIPWND", "ErrorOnAllowancesTravelsEmpty", {}},
                                              {"TRIPWND", "ErrorOnLocalTravelsTravelsEmpty", {}}};
    EXPECT_EQ(expected, Prompter.Errors);
    EXPECT_EQ(0, trip->Allowances->GetItemCount());
}

TEST_F(Proposals, LocalTravelsNeedMoreThanOneLeg)
{
    TTrip *trip = NewTrip(1);
    // The leg lasts over two days, yet it is refused: without a second leg there is no departure
    // to end the stay. The count is taken over the whole trip, so a stage with a single leg is
    // still accepted when the trip has others.
    AddLeg(trip, "A", "B", At(2026, 3, 2, 8, 0), At(2026, 3, 4, 20, 0), 1);
    TTripSuggestions s(Context(trip), Prompter);
    EXPECT_FALSE(s.SuggestLocalTravels());
    EXPECT_EQ((std::vector<TRulesMessage>{{"TRIPWND", "ErrorOnLocalTravelsSingleTravel", {}}}), Prompter.Errors);
    EXPECT_EQ(0, trip->LocalTravels->GetItemCount());
}

// A domestic one-day trip of 10 hours: one half allowance, no stay, one day of local travel.
TEST_F(Proposals, DomesticOneDayTrip)
{
    TTrip *trip = OneDayTrip();
    TTripSuggestions s(Context(trip), Prompter);
    ASSERT_TRUE(s.SuggestAllowances());
    std::vector<TAllowance *> allowances = Alive(trip->Allowances);
    ASSERT_EQ(1u, allowances.size());
    EXPECT_EQ(QString("1/2"), allowances[0]->Fraction.AsString());
    // A fraction is stored with one day, so the amount is 1 × 1/2 × 45 = 22.50.
    EXPECT_EQ(1.0, allowances[0]->Days);
    EXPECT_EQ(Money("22.5"), allowances[0]->Amount);
    EXPECT_EQ(CurrencyId("PLN"), allowances[0]->CurrencyId);
    EXPECT_EQ(1u, allowances[0]->Stage);

    // 08:00 to 18:00 on one date holds no night, so the call is refused and adds nothing.
    EXPECT_FALSE(s.SuggestStays());
    EXPECT_EQ((std::vector<TRulesMessage>{{"TRIPWND", "ErrorOnStaysSingleDayTrip", {}}}), Prompter.Errors);
    EXPECT_EQ(0, trip->Stays->GetItemCount());

    ASSERT_TRUE(s.SuggestLocalTravels());
    std::vector<TLocalTravel *> locals = Alive(trip->LocalTravels);
    ASSERT_EQ(1u, locals.size());
    EXPECT_EQ(2u, locals[0]->Kind);
    // 09:30 to 16:30 is only 7 hours, but a begun day counts as a whole one: 20% of 45 is 9.
    EXPECT_EQ(1.0, locals[0]->Days);
    EXPECT_EQ(QString("20%"), locals[0]->Fraction.AsString());
    EXPECT_EQ(Money("9"), locals[0]->CalculatedCost);
    // The lists were empty before each call, so there was nothing to confirm clearing.
    EXPECT_TRUE(Prompter.Questions.empty());

    // The proposals fill the lists; the trip's totals are read only after this rebuild: 22.50 + 9
    // = 31.50.
    trip->Summary->RebuildSummary();
    EXPECT_EQ(Money("31.5"), trip->TotalCost);
}

// Monday 07:00 to Wednesday 19:00: three days of allowance, two nights, three begun days
// of local travel, all in PLN at the domestic rates.
TEST_F(Proposals, DomesticThreeDayTrip)
{
    TTrip *trip = NewTrip(1);
    AddLeg(trip, "Warszawa", "Gdańsk", At(2026, 3, 2, 7, 0), At(2026, 3, 2, 10, 0), 1);
    AddLeg(trip, "Gdańsk", "Warszawa", At(2026, 3, 4, 15, 0), At(2026, 3, 4, 19, 0), 1);
    TTripSuggestions s(Context(trip), Prompter);
    ASSERT_TRUE(s.SuggestAllowances());
    ASSERT_TRUE(s.SuggestStays());
    ASSERT_TRUE(s.SuggestLocalTravels());
    EXPECT_TRUE(Prompter.Errors.empty());

    std::vector<TAllowance *> allowances = Alive(trip->Allowances);
    ASSERT_EQ(1u, allowances.size());
    // The span is 2 days and 12 hours, and a remainder above 8 hours after full days makes a third
    // day: 3 × 45 = 135.
    EXPECT_EQ(3.0, allowances[0]->Days);
    EXPECT_EQ(QString("100%"), allowances[0]->Fraction.AsString());
    EXPECT_EQ(Money("135"), allowances[0]->Amount);

    std::vector<TStay *> stays = Alive(trip->Stays);
    ASSERT_EQ(1u, stays.size());
    EXPECT_EQ(2u, stays[0]->Kind);
    EXPECT_EQ(2u, stays[0]->Nights);
    EXPECT_EQ(QString("150%"), stays[0]->DailyRateFraction.AsString());
    // 2 nights × 45 × 150%.
    EXPECT_EQ(Money("135"), stays[0]->CalculatedCost);
    // The flag marks an item not yet stored, which decides later whether clearing removes it or
    // only marks it deleted.
    EXPECT_TRUE(stays[0]->FInserted);

    std::vector<TLocalTravel *> locals = Alive(trip->LocalTravels);
    ASSERT_EQ(1u, locals.size());
    EXPECT_EQ(3.0, locals[0]->Days); // Monday 10:00 to Wednesday 15:00
    // 2 days and 5 hours make three begun days at 9 each.
    EXPECT_EQ(Money("27"), locals[0]->CalculatedCost);

    trip->Summary->RebuildSummary();
    EXPECT_TRUE(trip->Summary->IsPLNOnly());
    // 135 for allowances, 135 for stays and 27 for local travel.
    EXPECT_EQ(Money("297"), trip->TotalCost);
}

// A trip to Germany with a domestic leg to the border and back: the allowance abroad from
// crossing the border to crossing back, nights at 25 % of the limit and local travel at
// 10 % of the per-diem, all in EUR; the domestic parts under 8 hours earn nothing.
TEST_F(Proposals, TripToGermanyWithDomesticLegs)
{
    TTrip *trip = NewTrip(2, 1, GermanyId);
    AddLeg(trip, "Warszawa", "Słubice", At(2026, 3, 2, 6, 0), At(2026, 3, 2, 11, 0), 1);
    AddLeg(trip, "Słubice", "Berlin", At(2026, 3, 2, 11, 30), At(2026, 3, 2, 13, 30), 2);
    AddLeg(trip, "Berlin", "Słubice", At(2026, 3, 4, 14, 0), At(2026, 3, 4, 16, 0), 2);
    AddLeg(trip, "Słubice", "Warszawa", At(2026, 3, 4, 16, 30), At(2026, 3, 4, 21, 30), 1);
    TTripSuggestions s(Context(trip), Prompter);

    // Stages adjoin without gaps, so waiting time at the border belongs to one side. On the way
    // out the domestic stage runs to the foreign departure at 11:30, not to the arrival at 11:00;
    // on the way back the foreign stage ends on arrival at 16:00, not at the departure at 16:30.
    // Each domestic stage is then 5.5 hours long.
    const std::vector<TStageInfo> stages = s.Stages();
    ASSERT_EQ(3u, stages.size());
    EXPECT_EQ(At(2026, 3, 2, 11, 30), stages[0].End);
    EXPECT_EQ(At(2026, 3, 2, 11, 30), stages[1].Begin);
    EXPECT_EQ(At(2026, 3, 4, 16, 0), stages[1].End);
    EXPECT_EQ(At(2026, 3, 4, 16, 0), stages[2].Begin);

    ASSERT_TRUE(s.SuggestAllowances());
    ASSERT_TRUE(s.SuggestStays());
    ASSERT_TRUE(s.SuggestLocalTravels());
    const std::uint32_t eur = CurrencyId("EUR");

    // Monday 11:30 to Wednesday 16:00 abroad: two days and 4.5 hours.
    std::vector<TAllowance *> allowances = Alive(trip->Allowances);
    ASSERT_EQ(2u, allowances.size());
    EXPECT_EQ(2.0, allowances[0]->Days);
    EXPECT_EQ(Money("98"), allowances[0]->Amount);
    EXPECT_EQ(QString("1/3"), allowances[1]->Fraction.AsString());
    EXPECT_EQ(Money("16.33"), allowances[1]->Amount);
    // Whole days and the remaining fraction are separate items, but both carry the stage, currency
    // and rate of the foreign part.
    for (TAllowance *a : allowances) {
        EXPECT_EQ(2u, a->Stage);
        EXPECT_EQ(eur, a->CurrencyId);
        EXPECT_EQ(Money("49"), a->DailyRate);
    }

    // Germany's accommodation limit is 170 EUR: two nights at 25 % are 2 x 42.50.
    std::vector<TStay *> stays = Alive(trip->Stays);
    ASSERT_EQ(1u, stays.size());
    // Abroad the nights are date changes, Monday to Wednesday, whatever the hours.
    EXPECT_EQ(2u, stays[0]->Nights);
    EXPECT_EQ(Money("170"), stays[0]->DailyRate);
    EXPECT_EQ(QString("25%"), stays[0]->DailyRateFraction.AsString());
    EXPECT_EQ(Money("85"), stays[0]->CalculatedCost);
    EXPECT_EQ(eur, stays[0]->CurrencyId);

    // Only the foreign stage: arrival in Berlin Monday 13:30, departure Wednesday 14:00.
    std::vector<TLocalTravel *> locals = Alive(trip->LocalTravels);
    ASSERT_EQ(1u, locals.size());
    EXPECT_EQ(2u, locals[0]->Stage);
    // 2 days and half an hour, so a third day has begun: 3 × 10% of 49 = 14.70.
    EXPECT_EQ(3.0, locals[0]->Days);
    EXPECT_EQ(QString("10%"), locals[0]->Fraction.AsString());
    EXPECT_EQ(Money("14.7"), locals[0]->CalculatedCost);
    EXPECT_EQ(eur, locals[0]->CurrencyId);

    // The rate from the bank's table turns the EUR record into PLN.
    trip->Summary->RebuildSummary();
    TFixedTables tables;
    TExchangeRateDialog rates(tables, [](TDateTime) { return true; });
    // The dialog is given its summary before Load, and the date before Download, because each step
    // works on what was set earlier.
    rates.FSummary = trip->Summary;
    rates.Load(1, CurrenciesList());
    rates.Date = At(2026, 3, 5, 0, 0);
    rates.Download(Prompter);
    // Until the rate is stored the summary has no PLN value for the EUR record; Store returns the
    // rate it put there.
    EXPECT_EQ(4.3, rates.Store(1));
    TTripSummaryRecord *record = trip->Summary->FindByCurrency(eur);
    ASSERT_NE(record, nullptr);
    // The record keeps its amounts in EUR, 98 + 16.33; the trip's own totals below are in PLN.
    EXPECT_EQ(Money("114.33"), record->Totals[TTripSummaryRecord::tsAllowances]);
    EXPECT_EQ(Money("214.03"), record->TotalCost());            // 114.33 + 85.00 + 14.70
    EXPECT_EQ(Money("491.62"), trip->TotalAllowances);          // 114.33 × 4.3 = 491.619
    EXPECT_EQ(Money("365.50"), trip->TotalStaysCalculatedCost); // 85.00 × 4.3
    EXPECT_EQ(Money("63.21"), trip->TotalLocalTravelsCalculatedCost);
    // 491.62 + 365.50 + 63.21. Converting the EUR sum at once gives the same here: 214.03 × 4.3 =
    // 920.329.
    EXPECT_EQ(Money("920.33"), trip->TotalCost);
}

// Out Monday morning, back Tuesday 20:00 to Wednesday 01:00: two date changes, but only
// Monday's night is 6 hours between 21:00 and 07:00; Tuesday's four hours fall short.
TEST_F(Proposals, DomesticStaysCountNightsOfSixHours)
{
    TTrip *trip = NewTrip(1);
    AddLeg(trip, "Warszawa", "Gdańsk", At(2026, 3, 2, 8, 0), At(2026, 3, 2, 12, 0), 1);
    AddLeg(trip, "Gdańsk", "Warszawa", At(2026, 3, 3, 20, 0), At(2026, 3, 4, 1, 0), 1);
    TTripSuggestions s(Context(trip), Prompter);
    ASSERT_TRUE(s.SuggestStays());
    std::vector<TStay *> stays = Alive(trip->Stays);
    ASSERT_EQ(1u, stays.size());
    EXPECT_EQ(1u, stays[0]->Nights);
    // One night at 45 × 150%.
    EXPECT_EQ(Money("67.5"), stays[0]->CalculatedCost);
}

// The legs' dates alone do not decide: out Tuesday 23:00 to Wednesday 00:30 and back on
// Wednesday evening leaves a hotel night from 00:30 to 07:00 on one date of the legs.
TEST_F(Proposals, StaysAreRefusedOnlyWhenNoNightIsEarned)
{
    // Nights and Cost are read only when Proposed is true. In the last row the whole trip, 23:00
    // to 04:30, is 5.5 hours, half an hour short of a night.
    struct Row
    {
        const char *Name;
        TDateTime OutBegin, OutEnd, BackBegin, BackEnd;
        bool Proposed;
        std::uint32_t Nights;
        const char *Cost;
    } rows[] = {
        {"night after a late departure", At(2026, 3, 3, 23, 0), At(2026, 3, 4, 0, 30), At(2026, 3, 4, 22, 0),
         At(2026, 3, 4, 23, 30), true, 1, "67.5"},
        {"one day without a night", At(2026, 3, 4, 8, 0), At(2026, 3, 4, 9, 30), At(2026, 3, 4, 16, 30),
         At(2026, 3, 4, 18, 0), false, 0, "0"},
        {"too short a night on one date", At(2026, 3, 3, 23, 0), At(2026, 3, 4, 2, 0), At(2026, 3, 4, 3, 0),
         At(2026, 3, 4, 4, 30), false, 0, "0"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Name);
        // A prompter for each row keeps the error of one row out of the comparison for the next.
        TScriptedPrompter prompter;
        TTrip *trip = NewTrip(1);
        AddLeg(trip, "Warszawa", "Kraków", r.OutBegin, r.OutEnd, 1);
        AddLeg(trip, "Kraków", "Warszawa", r.BackBegin, r.BackEnd, 1);
        // Each row arrives and leaves again on one date, so this check alone cannot tell the first
        // row from the refused ones; the count of nights has to.
        ASSERT_TRUE(trip->Travels->IsStayWithinOneDay());
        TTripSuggestions s(Context(trip), prompter);
        EXPECT_EQ(r.Proposed, s.SuggestStays());
        const std::vector<TStay *> stays = Alive(trip->Stays);
        if (!r.Proposed) {
            EXPECT_EQ((std::vector<TRulesMessage>{{"TRIPWND", "ErrorOnStaysSingleDayTrip", {}}}), prompter.Errors);
            EXPECT_TRUE(stays.empty());
            // A refused row has no stay, and reading stays[0] below would go past the end of the
            // vector.
            continue;
        }
        EXPECT_TRUE(prompter.Errors.empty());
        ASSERT_EQ(1u, stays.size());
        EXPECT_EQ(r.Nights, stays[0]->Nights);
        EXPECT_EQ(Money(r.Cost), stays[0]->CalculatedCost);
    }
}

// A proposed stay can be saved as it is: it takes the place its stage's first leg arrives at,
// and the trip's destination when that leg names none.
TEST_F(Proposals, AProposedStayTakesThePlaceOfTheLegItFollows)
{
    // To is used both as the end of the first leg and the start of the second, so in the second
    // row neither leg names the place.
    struct Row
    {
        const char *Name;
        const char *To;
        const char *Destination;
        const char *Place;
    } rows[] = {
        {"the leg's place", "Kraków", "Kraków, Wawel S.A.", "Kraków"},
        {"the destination when the leg names none", "", "Kraków, Wawel S.A.", "Kraków, Wawel S.A."},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Name);
        TTrip *trip = NewTrip(1);
        // The texts are UTF-8 literals with Polish letters and need an explicit conversion, here
        // and in the comparison below.
        trip->Destination->Place = QString::fromUtf8(r.Destination);
        AddLeg(trip, "Warszawa", r.To, At(2026, 3, 2, 7, 0), At(2026, 3, 2, 10, 0), 1);
        AddLeg(trip, r.To, "Warszawa", At(2026, 3, 3, 15, 0), At(2026, 3, 3, 19, 0), 1);
        TTripSuggestions s(Context(trip), Prompter);
        ASSERT_TRUE(s.SuggestStays());
        const std::vector<TStay *> stays = Alive(trip->Stays);
        ASSERT_EQ(1u, stays.size());
        EXPECT_EQ(QString::fromUtf8(r.Place), QString(stays[0]->Place));
        // False means the validation found nothing to object to, so the place taken over is
        // enough.
        EXPECT_FALSE(ValidateStay(stays[0]));
    }
}

TEST_F(Proposals, ProposingStaysTwiceKeepsOnlyTheSecondSetAndTheInvoicedStays)
{
    TTrip *trip = NewTrip(1);
    AddLeg(trip, "Warszawa", "Kraków", At(2026, 3, 2, 7, 0), At(2026, 3, 2, 10, 0), 1);
    AddLeg(trip, "Kraków", "Warszawa", At(2026, 3, 3, 15, 0), At(2026, 3, 3, 19, 0), 1);
    auto *invoiced = new TStay();
    trip->Stays->AddItem(invoiced);
    // The kind is what protects this stay: clearing before a new proposal passes over invoiced
    // items.
    invoiced->Kind = ikInvoices;
    invoiced->SetId(4);
    TTripSuggestions s(Context(trip), Prompter);
    // An invoiced stay alone already brings the question; No changes nothing.
    Prompter.Answers = {false};
    // The refusal comes from the user's answer, so the call returns false without recording
    // anything new in the list.
    EXPECT_FALSE(s.SuggestStays());
    EXPECT_EQ(1, trip->Stays->GetItemCount());
    // One answer for each of the two calls that follow.
    Prompter.Answers = {true, true};
    ASSERT_TRUE(s.SuggestStays());
    std::vector<TStay *> first = Alive(trip->Stays);
    ASSERT_EQ(2u, first.size());
    first[1]->SetId(11); // the first proposal was saved meanwhile
    // With an id and the flag cleared, the item counts as stored, so the next proposal must mark
    // it deleted and not drop it.
    first[1]->FInserted = false;
    ASSERT_TRUE(s.SuggestStays());
    // The same question came for the answer No and for both answers Yes.
    EXPECT_EQ((std::vector<TRulesMessage>(3, {"TRIPWND", "PromptClearStays", {}})), Prompter.Questions);
    std::vector<TStay *> second = Alive(trip->Stays);
    ASSERT_EQ(2u, second.size());
    // The very same object is expected, not a copy, and it keeps its place before the new
    // proposal.
    EXPECT_EQ(invoiced, second[0]);
    EXPECT_EQ(2u, second[1]->Kind);
    EXPECT_EQ(Money("67.5"), second[1]->CalculatedCost);
    // The saved proposal stays in the list, marked deleted.
    EXPECT_EQ(3, trip->Stays->GetItemCount());
    // The pointer is still good because a stored item stays in the list after clearing.
    EXPECT_TRUE(first[1]->FDeleted);
}

TEST_F(Proposals, ProposingAllowancesReplacesThoseEnteredByHand)
{
    TTrip *trip = OneDayTrip();
    // One item with an id and one with only the inserted flag show both ways of clearing: the
    // first is marked deleted, the second leaves the list.
    auto *stored = new TAllowance();
    trip->Allowances->AddItem(stored);
    stored->SetId(7);
    auto *typed = new TAllowance();
    trip->Allowances->AddItem(typed);
    typed->FInserted = true;
    TTripSuggestions s(Context(trip), Prompter);
    Prompter.Answers = {true};
    ASSERT_TRUE(s.SuggestAllowances());
    EXPECT_EQ((std::vector<TRulesMessage>{{"TRIPWND", "PromptClearAllowances", {}}}), Prompter.Questions);
    EXPECT_TRUE(stored->FDeleted);
    EXPECT_EQ(2, trip->Allowances->GetItemCount()); // the stored one, marked, and the proposal
    // Only the proposal is left alive, since the typed item is gone. That item is not read again
    // after the call, as the list no longer holds it.
    EXPECT_EQ(1, trip->Allowances->CountNotDeleted());
}

TEST_F(Proposals, LocalTravelsAbroadOnlyForForeignStages)
{
    // A one-way trip abroad: the last stage has a single leg and no stage after it, so its
    // item has no days and no cost; the user fills the days in its dialog.
    TTrip *trip = NewTrip(2, 1, GermanyId);
    AddLeg(trip, "Warszawa", "Słubice", At(2026, 3, 2, 6, 0), At(2026, 3, 2, 11, 0), 1);
    AddLeg(trip, "Słubice", "Berlin", At(2026, 3, 2, 11, 30), At(2026, 3, 2, 13, 30), 2);
    // An invoiced item is enough to bring the question, yet it survives the answer Yes, as with
    // stays.
    auto *invoiced = new TLocalTravel();
    trip->LocalTravels->AddItem(invoiced);
    invoiced->Kind = ikInvoices;
    TTripSuggestions s(Context(trip), Prompter);
    Prompter.Answers = {true};
    ASSERT_TRUE(s.SuggestLocalTravels());
    EXPECT_EQ((std::vector<TRulesMessage>{{"TRIPWND", "PromptClearLocalTravels", {}}}), Prompter.Questions);
    std::vector<TLocalTravel *> locals = Alive(trip->LocalTravels);
    // The invoice and one proposal: the domestic stage gets none on a foreign trip.
    ASSERT_EQ(2u, locals.size());
    EXPECT_EQ(invoiced, locals[0]);
    EXPECT_EQ(2u, locals[1]->Stage);
    // An item without days is still created, unlike a stay without nights, which is not proposed
    // at all.
    EXPECT_EQ(0.0, locals[1]->Days);
    EXPECT_EQ(Money("0"), locals[1]->CalculatedCost);
}

TEST_F(Proposals, SeveralDestinationsGetTheirCountriesRates)
{
    TTrip *trip = NewTrip(2, 2);
    AddDestination(trip, GermanyId);
    // On a trip with several destinations the legs carry country ids in place of 1 and 2, and the
    // stages take them over. Legs under 140 are paid at the domestic rate, those under GermanyId
    // at Germany's.
    AddLeg(trip, "Warszawa", "Słubice", At(2026, 3, 2, 6, 0), At(2026, 3, 2, 11, 0), 140);
    AddLeg(trip, "Słubice", "Berlin", At(2026, 3, 2, 11, 30), At(2026, 3, 2, 20, 0), GermanyId);
    AddLeg(trip, "Berlin", "Słubice", At(2026, 3, 3, 6, 0), At(2026, 3, 3, 8, 0), GermanyId);
    AddLeg(trip, "Słubice", "Warszawa", At(2026, 3, 3, 8, 30), At(2026, 3, 3, 18, 0), 140);
    TTripSuggestions s(Context(trip), Prompter);
    ASSERT_TRUE(s.SuggestAllowances());
    ASSERT_TRUE(s.SuggestLocalTravels());
    // Abroad 11:30 to 08:00 the next day: 20.5 hours, a full day. Home 08:00 to 18:00: a half.
    std::vector<TAllowance *> allowances = Alive(trip->Allowances);
    // The first domestic stage, 06:00 to 11:30, is under 8 hours and earns nothing, so Germany's
    // allowance comes first.
    ASSERT_EQ(2u, allowances.size());
    EXPECT_EQ(GermanyId, allowances[0]->Stage);
    EXPECT_EQ(Money("49"), allowances[0]->Amount);
    EXPECT_EQ(140u, allowances[1]->Stage);
    EXPECT_EQ(QString("1/2"), allowances[1]->Fraction.AsString());
    EXPECT_EQ(Money("22.5"), allowances[1]->Amount);
    std::vector<TLocalTravel *> locals = Alive(trip->LocalTravels);
    ASSERT_EQ(1u, locals.size());
    EXPECT_EQ(GermanyId, locals[0]->Stage);
    // Arrival at 20:00 and departure at 06:00 are 10 hours apart: one begun day at 10% of 49,
    // although the date changes.
    EXPECT_EQ(Money("4.9"), locals[0]->CalculatedCost);
}

TEST_F(Proposals, StagesOfTheLegs)
{
    // Domestic 08:00-12:00, foreign 12:30-20:00, domestic 21:00-23:00 on one destination.
    TTrip *trip = NewTrip(2, 1, GermanyId);
    AddLeg(trip, "A", "B", At(2026, 3, 2, 8, 0), At(2026, 3, 2, 12, 0), 1);
    // Added before the 12:30 leg on purpose of the check: the stages must follow the times of the
    // legs, not the order in the list.
    AddLeg(trip, "C", "D", At(2026, 3, 2, 21, 0), At(2026, 3, 2, 23, 0), 1);
    AddLeg(trip, "B", "C", At(2026, 3, 2, 12, 30), At(2026, 3, 2, 20, 0), 2);
    AddLeg(trip, "X", "Y", At(2026, 3, 2, 22, 0), At(2026, 3, 2, 21, 0), 2); // ends before it begins
    TTripSuggestions s(Context(trip), Prompter);
    const std::vector<TStageInfo> stages = s.Stages();
    ASSERT_EQ(3u, stages.size());
    const std::vector<std::pair<TDateTime, TDateTime>> spans{{At(2026, 3, 2, 8, 0), At(2026, 3, 2, 12, 30)},
                                                             {At(2026, 3, 2, 12, 30), At(2026, 3, 2, 20, 0)},
                                                             {At(2026, 3, 2, 20, 0), At(2026, 3, 2, 23, 0)}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(spans[i].first, stages[i].Begin);
        EXPECT_EQ(spans[i].second, stages[i].End);
        // One leg in each stage shows that the leg ending before it begins was left out, and that
        // the two domestic legs were not joined across the foreign one.
        EXPECT_EQ(1u, stages[i].Legs.size());
    }
    // 4.5 hours at home earn nothing, 7.5 hours abroad a third, 3 hours at home nothing.
    ASSERT_TRUE(s.SuggestAllowances());
    std::vector<TAllowance *> allowances = Alive(trip->Allowances);
    ASSERT_EQ(1u, allowances.size());
    EXPECT_EQ(QString("1/3"), allowances[0]->Fraction.AsString());
    // 7.5 hours is within the first 8 abroad, so a third of 49 is due.
    EXPECT_EQ(Money("16.33"), allowances[0]->Amount);

    // Several destinations: a change of country closes the stage at the next departure.
    TTrip *several = NewTrip(2, 2);
    AddLeg(several, "A", "B", At(2026, 3, 2, 8, 0), At(2026, 3, 2, 12, 0), 140);
    AddLeg(several, "B", "C", At(2026, 3, 2, 13, 0), At(2026, 3, 2, 18, 0), 55);
    AddLeg(several, "C", "D", At(2026, 3, 3, 9, 0), At(2026, 3, 3, 14, 0), 60);
    const std::vector<TStageInfo> countries = TTripSuggestions(Context(several), Prompter).Stages();
    ASSERT_EQ(3u, countries.size());
    // The first country lasts until the departure at 13:00, so the hour after the arrival at 12:00
    // still belongs to it.
    EXPECT_EQ(At(2026, 3, 2, 13, 0), countries[0].End);
    // Between two foreign countries the night after the arrival at 18:00 stays with the country
    // left the next morning; a return home would close the stage at the arrival.
    EXPECT_EQ(At(2026, 3, 3, 9, 0), countries[1].End);
    EXPECT_EQ(60u, countries[2].Stage);
}

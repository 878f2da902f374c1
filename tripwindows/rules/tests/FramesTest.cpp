/*
 * Checks the rules behind the lists of legs, stays, allowances and local travel: which column goes
 * where, which stages can be chosen, and how legs are filled, reversed, sorted and validated.
 * Trips are built in memory and handed to free functions, whose results or changes to the items
 * are then compared. The meaning of a stage number depends on the trip: with a single destination
 * 1 is domestic and 2 foreign, while with several destinations it is a country id, 140 being the
 * domestic one.
 */
#include "ItemFrames.h"
#include "RulesTestSupport.h"

using namespace Triprules;
using namespace RulesTest;

namespace {

class Frames : public RulesFixture
{
};

using Dictionary = std::vector<std::pair<std::uint32_t, QString>>;

} // namespace

TEST(FrameColumns, IndexesByKindAndTripType)
{
    // Columns in use are numbered without gaps and -1 marks one that the list doesn't have.
    // Invoiced legs lack the calculated cost, so on a foreign trip currency and stage move up to 4
    // and 5.
    const TTravelColumns invoicedForeign = TravelColumns(1, true);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, -1, 4, 5}),
              (std::vector<int>{invoicedForeign.Route, invoicedForeign.Begin, invoicedForeign.End,
                                invoicedForeign.InvoicedCost, invoicedForeign.CalculatedCost, invoicedForeign.Currency,
                                invoicedForeign.Stage}));
    const TTravelColumns mileageDomestic = TravelColumns(2, false);
    EXPECT_EQ((std::vector<int>{-1, 3, -1, -1}),
              (std::vector<int>{mileageDomestic.InvoicedCost, mileageDomestic.CalculatedCost, mileageDomestic.Currency,
                                mileageDomestic.Stage}));
    // The stage directly follows the calculated cost at 3, which leaves no room for a currency
    // column in between.
    EXPECT_EQ(4, TravelColumns(2, true).Stage);
    const TStayColumns lump = StayColumns(2, true);
    EXPECT_EQ((std::vector<int>{0, -1, 1, 2, 3}),
              (std::vector<int>{lump.Place, lump.InvoicedCost, lump.CalculatedCost, lump.Currency, lump.Stage}));
    EXPECT_EQ(1, StayColumns(1, false).InvoicedCost);
    EXPECT_EQ(-1, StayColumns(1, false).Stage);
    EXPECT_EQ(2, AllowanceColumns(true).Stage);
    EXPECT_EQ(-1, AllowanceColumns(false).Stage);
    const TLocalTravelColumns invoicedLocal = LocalTravelColumns(1, true);
    EXPECT_EQ((std::vector<int>{0, -1, 1, 2}),
              (std::vector<int>{invoicedLocal.InvoicedCost, invoicedLocal.CalculatedCost, invoicedLocal.Currency,
                                invoicedLocal.Stage}));
    EXPECT_EQ(0, LocalTravelColumns(2, false).CalculatedCost);
}

TEST_F(Frames, StageDictionaries)
{
    // A domestic trip has no stages to choose from.
    EXPECT_TRUE(StageDictionary(Context(NewTrip(1)), nullptr).empty());
    EXPECT_EQ((Dictionary{{1, "krajowy"}, {2, "zagraniczny"}}),
              StageDictionary(Context(NewTrip(2, 1, GermanyId)), nullptr));

    // With several destinations the list starts with the domestic entry and goes on in the order
    // of the destinations. Country 76 appears once though it was added twice, and the deleted
    // destination 1 and the unknown 999 are left out.
    TTrip *trip = NewTrip(2, 2);
    AddDestination(trip, 76);
    AddDestination(trip, 1)->FDeleted = true;
    AddDestination(trip, 76);
    AddDestination(trip, 999); // no such country
    AddDestination(trip, GermanyId);
    auto *kept = new TAllowance();
    trip->Allowances->AddItem(kept);
    // A stage still used by an item is appended at the end, so that the item keeps a valid choice.
    // Stage 3 isn't added, because its only item is deleted.
    kept->Stage = 2; // a country whose destination was removed
    auto *gone = new TAllowance();
    trip->Allowances->AddItem(gone);
    gone->Stage = 3;
    gone->FDeleted = true;
    const Dictionary expected{{140, "krajowy"},
                              {76, Country(76)->NameEn.AsString()},
                              {GermanyId, "Niemcy"},
                              {2, Country(2)->NameEn.AsString()}};
    EXPECT_EQ(expected, StageDictionary(Context(trip), trip->Allowances));
}

TEST_F(Frames, TheCostDialogFollowsTheStage)
{
    TTrip *one = NewTrip(2, 1, GermanyId);
    EXPECT_TRUE(OpensDomesticDialog(one, 1));
    EXPECT_FALSE(OpensDomesticDialog(one, 2));
    TTrip *several = NewTrip(2, 2);
    EXPECT_TRUE(OpensDomesticDialog(several, 140));
    EXPECT_FALSE(OpensDomesticDialog(several, GermanyId));
    // Here 1 is a country id and no longer the domestic stage it is for a trip with one
    // destination.
    EXPECT_FALSE(OpensDomesticDialog(several, 1));

    // Defaults are applied again only if the flag is set and the stage really changes; from
    // Germany to Germany nothing happens.
    EXPECT_TRUE(StageChangeReappliesDefaults(true, 140, GermanyId));
    EXPECT_FALSE(StageChangeReappliesDefaults(false, 140, GermanyId));
    EXPECT_FALSE(StageChangeReappliesDefaults(true, GermanyId, GermanyId));
}

TEST_F(Frames, ALegFromAPickedRoute)
{
    TRoute route;
    route.From = QStringLiteral("Warszawa");
    route.Via = QStringLiteral("Łódź");
    route.To = QStringLiteral("Poznań");
    route.Length = 310.5;
    struct Row
    {
        TTrip *Trip;
        std::uint32_t Stage;
    } rows[] = {
        {NewTrip(1), 1},
        {NewTrip(2, 1, GermanyId), 2},
        {NewTrip(2, 2), 140},
    };
    for (const Row &r : rows) {
        TTravel leg;
        ASSERT_TRUE(PrepareLegFromRoute(r.Trip, &route, &leg, 2));
        EXPECT_EQ(QString("Warszawa"), leg.From.AsString());
        EXPECT_EQ(QString("Łódź"), leg.Via.AsString());
        EXPECT_EQ(QString("Poznań"), leg.To.AsString());
        EXPECT_EQ(310.5, leg.Distance);
        EXPECT_EQ(2u, leg.Kind);
        EXPECT_EQ(r.Stage, leg.Stage);
    }
    // Once there are destinations, the first one gives the stage, not the domestic entry.
    TTrip *germanyFirst = NewTrip(2, 2);
    AddDestination(germanyFirst, GermanyId);
    AddDestination(germanyFirst, 76);
    TTravel leg;
    ASSERT_TRUE(PrepareLegFromRoute(germanyFirst, &route, &leg, 1));
    EXPECT_EQ(GermanyId, leg.Stage);

    // The source may be an item of another type. It is then refused with false, and the leg stays
    // as it was.
    TStay notARoute;
    TTravel untouched;
    EXPECT_FALSE(PrepareLegFromRoute(germanyFirst, &notARoute, &untouched, 1));
    EXPECT_EQ(QString(), untouched.From.AsString());
}

TEST_F(Frames, TheReturnLeg)
{
    TTrip *trip = NewTrip(2, 1, GermanyId);
    TTravel *leg = AddLeg(trip, "A", "C", At(2026, 3, 2, 8, 0), At(2026, 3, 2, 12, 0), 2);
    leg->SetId(21);
    leg->Via = QStringLiteral("B");
    leg->InvoicedCost = Money("120.5");
    leg->CurrencyId = CurrencyId("EUR");
    leg->Distance = 80;
    // The new leg is appended to the list it is given. From and To change places and Via stays,
    // while times, cost, currency, stage, kind and distance are copied unchanged.
    TTravel *back = CreateReturnTravel(trip->Travels, leg);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(2, trip->Travels->GetItemCount());
    EXPECT_EQ(back, trip->Travels->NotDeletedItem(1));
    // An id of 0 together with FInserted marks the copy as a new record, so it can't be taken for
    // leg 21.
    EXPECT_EQ(0u, back->GetId());
    EXPECT_TRUE(back->FInserted);
    EXPECT_EQ(QString("C - B - A"), back->GetDescription());
    EXPECT_EQ(QString("A - B - C"), leg->GetDescription());
    EXPECT_EQ(leg->Begin, back->Begin);
    EXPECT_EQ(leg->End, back->End);
    EXPECT_EQ(Money("120.5"), back->InvoicedCost);
    EXPECT_EQ(CurrencyId("EUR"), back->CurrencyId);
    EXPECT_EQ(2u, back->Stage);
    EXPECT_EQ(1u, back->Kind);
    EXPECT_EQ(80.0, back->Distance);
}

TEST_F(Frames, SortingLegsOfOneKindByDeparture)
{
    TTrip *trip = NewTrip(1);
    TTravel *third = AddLeg(trip, "C", "D", At(2026, 3, 3, 8, 0), At(2026, 3, 3, 9, 0), 1);
    // The mileage leg departs before the three invoiced ones, and the deleted leg below before
    // them all. Either would move to the front if the sort didn't skip it.
    TTravel *mileage = AddLeg(trip, "M", "N", At(2026, 2, 1, 8, 0), At(2026, 2, 1, 9, 0), 1, 2);
    TTravel *first = AddLeg(trip, "A", "B", At(2026, 3, 1, 8, 0), At(2026, 3, 1, 9, 0), 1);
    TTravel *deleted = AddLeg(trip, "X", "Y", At(2026, 1, 1, 8, 0), At(2026, 1, 1, 9, 0), 1);
    deleted->FDeleted = true;
    TTravel *second = AddLeg(trip, "B", "C", At(2026, 3, 2, 8, 0), At(2026, 3, 2, 9, 0), 1);
    third->SetId(1);
    first->SetId(3);
    // The contents move between the objects, while objects, ids and list positions stay put. The
    // object with id 1 began as "C - D" and ends as "A - B".
    SortLegsOfKind(trip->Travels, ikInvoices);
    // The same objects, now departing on the 1st, 2nd and 3rd.
    EXPECT_EQ(QString("A - B"), third->GetDescription());
    EXPECT_EQ(QString("B - C"), first->GetDescription());
    EXPECT_EQ(QString("C - D"), second->GetDescription());
    EXPECT_EQ(At(2026, 3, 1, 8, 0), third->Begin);
    EXPECT_EQ(1u, third->GetId());
    EXPECT_EQ(3u, first->GetId());
    EXPECT_EQ(QString("M - N"), mileage->GetDescription());
    EXPECT_EQ(QString("X - Y"), deleted->GetDescription());
    EXPECT_EQ(trip->Travels->GetItem(0), third);
}

TEST_F(Frames, LegAndStayChecks)
{
    TTravel leg;
    leg.From = QStringLiteral("A");
    leg.To = QStringLiteral("B");
    leg.Begin = At(2026, 3, 2, 8, 0);
    leg.End = At(2026, 3, 2, 8, 0);
    // A leg may end at the minute it begins; one minute earlier is refused.
    EXPECT_TRUE(ValidateLeg(&leg).IsEmpty());
    leg.End = At(2026, 3, 2, 7, 59);
    EXPECT_EQ((TRulesMessage{"TRAVELSFRAME", "ErrorEndLessThanBegin", {}}), ValidateLeg(&leg));
    // A place of blanks only counts as empty, and Via can't stand in for it. The end is still
    // before the beginning here, so the result also shows that places are checked before times.
    leg.To = QStringLiteral("  ");
    leg.Via = QStringLiteral("C");
    EXPECT_EQ((TRulesMessage{"TRAVELSFRAME", "ErrorNoStartEnd", {}}), ValidateLeg(&leg));

    TStay stay;
    stay.Place = QStringLiteral("   ");
    EXPECT_EQ((TRulesMessage{"STAYSFRAME", "ErrorNoPlace", {}}), ValidateStay(&stay));
    stay.Place = QStringLiteral("Berlin");
    EXPECT_TRUE(ValidateStay(&stay).IsEmpty());
}

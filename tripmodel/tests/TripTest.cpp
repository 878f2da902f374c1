/*
 * Checks the trip model in memory: the defaults of new objects, the splitting of travel legs into
 * domestic and foreign stages, the splitting of a trip's duration into days, and the totals and
 * counts of its lists. A test builds a trip on the stack, adds items through the trip's own lists
 * and compares what the trip or a list answers. The fixture holds the clock at Monday 2023-03-06
 * 09:30, so defaults taken from the current time can be compared exactly. Stage numbers have no
 * fixed meaning here: the trip's destinations mode decides which of them is domestic.
 */
#include "TvTestSupport.h"

#include "base/Clock.h"
#include "core/Dbappcommonsdateutils.h"

using namespace TvTest;

namespace {

// A time on Monday 2023-03-06 (ADay 0) or one of the following days.
TDateTime InWeek(int ADay, int AHour, int AMinute = 0)
{
    // The offset is added to the day of the month, so it may be negative: InWeek(-1, 5) is Sunday
    // 5 March at 05:00. Offsets from -5 to 25 stay within March.
    return testsupport::At(2023, 3, 6 + ADay, AHour, AMinute);
}

// Replaces the current time for the length of one test. The clock is shared static state, so it
// has to be given back afterwards or later tests would run with this fixed time.
class TripTest : public TvModelTest
{
protected:
    void SetUp() override
    {
        TvModelTest::SetUp();
        // This must happen before a test body constructs an object, since new trips and legs take
        // their dates from the clock in their constructors.
        Clock::SetFixed(QDateTime(QDate(2023, 3, 6), QTime(9, 30)));
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order: the clock goes first, then the base fixture.
        Clock::Release();
        TvModelTest::TearDown();
    }

    // Appends a leg in call order, not by time, so tests can add legs unsorted. The default stage
    // 1 is the domestic one in the mode that a new trip has.
    TTravel *AddLeg(TTrip &ATrip, TDateTime ABegin, TDateTime AEnd, std::uint32_t AStage = 1)
    {
        // AddNew is declared with a more general return type, and the cast relies on the Travels
        // list creating TTravel items.
        auto *leg = static_cast<TTravel *>(ATrip.Travels->AddNew());
        leg->Begin = ABegin;
        leg->End = AEnd;
        leg->Stage = AStage;
        return leg;
    }
};

TEST_F(TripTest, ANewTripHasItsDefaultsAndThirteenChildren)
{
    TTrip trip;
    EXPECT_EQ(trip.Type, 1u);
    EXPECT_EQ(trip.DestinationsMode, dmOneDestination);
    EXPECT_EQ(trip.DownpaymentsSettlementDays, 7u);
    EXPECT_TRUE(trip.RequestedDownpayments);
    EXPECT_FALSE(trip.RequireConfirmation);
    EXPECT_FALSE(trip.Flag);
    // The trip's dates carry no time of day: the clock says 09:30, but midnight is expected. New
    // legs, by contrast, keep the time.
    const TDateTime today = EncodeDate(2023, 3, 6);
    EXPECT_EQ(trip.IssueDate, today);
    EXPECT_EQ(trip.Begin, today);
    EXPECT_EQ(trip.End, today);

    // The row order is the expected child index, and the children are compared by address.
    // otDestination occurs twice, once for the single destination and once for the list of
    // destinations, so the type alone does not identify a child; the link column tells the two
    // apart.
    const struct
    {
        TBasicDataObject *Child;
        std::uint16_t Type;
        std::uint16_t Link;
    } children[] = {
        {trip.Organization, otOrganization, TRIP_ORGANIZATION},
        {trip.Person, otPerson, TRIP_PERSON},
        {trip.Destination, otDestination, TRIP_SINGLE_DESTINATION_ID},
        {trip.Vehicles, otVehicle, VEHICLE_TRIP},
        {trip.GenericExpenses, otGenericExpense, GENERICEXPENSE_TRIP},
        {trip.Downpayments, otDownpayment, DOWNPAYMENT_TRIP},
        {trip.Travels, otTravel, TRAVEL_TRIP},
        {trip.Stays, otStay, STAY_TRIP},
        {trip.Allowances, otAllowance, ALLOWANCE_TRIP},
        {trip.LocalTravels, otLocalTravel, LOCALTRAVEL_TRIP},
        {trip.Summary, otTripSummaryRecord, TRIPSUMMARYRECORD_TRIP},
        {trip.Attachments, otAttachment, ATTACHMENT_TRIP},
        {trip.Destinations, otDestination, DESTINATION_TRIP},
    };
    // A different count ends the test here, before the loop asks for children by index.
    ASSERT_EQ(trip.GetChildCount(), 13);
    for (int i = 0; i < 13; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(trip.GetChild(i), children[i].Child);
        EXPECT_EQ(children[i].Child->GetType(), children[i].Type);
        EXPECT_EQ(children[i].Child->GetLinkColumn(), children[i].Link);
    }
}

TEST_F(TripTest, NewItemsHaveTheirDefaults)
{
    TDestination destination;
    EXPECT_EQ(destination.Country, CountryPoland);
    EXPECT_EQ(destination.Trip, 0u);
    TCurrency currency;
    EXPECT_EQ(currency.Denominator, 1u);
    TTravel leg;
    // A new leg begins and ends at the same moment, the fixed 09:30, so its length is zero until
    // the times are set.
    EXPECT_EQ(leg.Begin, InWeek(0, 9, 30));
    EXPECT_EQ(leg.End, InWeek(0, 9, 30));
    EXPECT_EQ(leg.Kind, ikInvoices);
    EXPECT_EQ(leg.CarType, 0u);
    EXPECT_EQ(leg.CurrencyId, 0u);
    EXPECT_EQ(leg.Stage, 0u);
    TStay stay;
    EXPECT_EQ(stay.DailyRateFraction.AsString(), QStringLiteral("100%"));
    EXPECT_EQ(stay.Nights, 1u);
    EXPECT_EQ(stay.Kind, 0u);
    TAllowance allowance;
    EXPECT_EQ(allowance.Fraction.AsString(), QStringLiteral("100%"));
    EXPECT_EQ(allowance.Days, 1.0);
    EXPECT_TRUE(allowance.BaseShare);
    EXPECT_FALSE(allowance.Board);
    TLocalTravel local;
    EXPECT_EQ(local.Fraction.AsString(), QStringLiteral("100%"));
    EXPECT_EQ(local.Kind, 0u);
    TDownpayment advance;
    EXPECT_TRUE(advance.BeforeTravel);
    TTripSummaryRecord record;
    EXPECT_EQ(record.Denominator, 1u);
    EXPECT_EQ(record.ExchangeRate, 1.0);
    // The date of the exchange rate is the day alone, without the clock's 09:30.
    EXPECT_EQ(record.ExchangeRateDate, EncodeDate(2023, 3, 6));
    for (const Currency &total : record.Totals)
        EXPECT_EQ(total, Currency());
}

// ---------------------------------------------------------------------------------------
// Stages

struct TExpectedStage
{
    TDateTime Begin, End;
    std::uint32_t Stage;
    // The number of legs joined in the stage, not the legs themselves; a test that cares which
    // legs they are looks into the result.
    std::size_t Legs;
};

// Compares stages position by position, so their order matters too. The function returns void
// because ASSERT_EQ needs that, and a failed assertion leaves just this helper, not the calling
// test.
void ExpectStages(const std::vector<TStageInfo> &AStages, const std::vector<TExpectedStage> &AExpected)
{
    // The sizes have to agree first, because the loop uses indices of AStages on AExpected as
    // well.
    ASSERT_EQ(AStages.size(), AExpected.size());
    for (std::size_t i = 0; i < AStages.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(AStages[i].Begin, AExpected[i].Begin);
        EXPECT_EQ(AStages[i].End, AExpected[i].End);
        EXPECT_EQ(AStages[i].Stage, AExpected[i].Stage);
        EXPECT_EQ(AStages[i].Legs.size(), AExpected[i].Legs);
    }
}

TEST_F(TripTest, NoUsableLegsGiveNoStages)
{
    TTrip trip;
    // The vector starts with one element, so an empty result proves that BuildStages discards what
    // the caller passed in.
    std::vector<TStageInfo> stages(1);
    trip.BuildStages(stages);
    EXPECT_TRUE(stages.empty());
    // This leg ends four hours before it begins, which makes it unusable, and it is left out
    // without an error.
    AddLeg(trip, InWeek(0, 12), InWeek(0, 8));
    trip.BuildStages(stages);
    EXPECT_TRUE(stages.empty());
    // The times of this leg are valid, so the deleted flag alone has to exclude it.
    TTravel *deleted = AddLeg(trip, InWeek(0, 8), InWeek(0, 12));
    deleted->FDeleted = true;
    trip.BuildStages(stages);
    EXPECT_TRUE(stages.empty());
}

TEST_F(TripTest, OneLegIsOneStage)
{
    TTrip trip;
    TTravel *leg = AddLeg(trip, InWeek(0, 8), InWeek(0, 12), 2);
    std::vector<TStageInfo> stages;
    trip.BuildStages(stages);
    ExpectStages(stages, {{InWeek(0, 8), InWeek(0, 12), 2, 1}});
    // The stage refers to the trip's own leg, not to a copy, so the result must not be used after
    // the trip is gone.
    EXPECT_EQ(stages[0].Legs[0], leg);
}

// Time between legs goes to the domestic side. The domestic leg arrives at 12:00 but its stage
// runs until the foreign departure at 12:30, and the last stage starts at the foreign arrival at
// 20:00, not at its own departure at 21:00. The stages therefore follow one another without gaps.
TEST_F(TripTest, AForeignPartBeginsWithItsDepartureAndTheDomesticPartFollowsIt)
{
    TTrip trip;
    AddLeg(trip, InWeek(0, 8), InWeek(0, 12), 1);
    AddLeg(trip, InWeek(0, 12, 30), InWeek(0, 20), 2);
    AddLeg(trip, InWeek(0, 21), InWeek(0, 23), 1);
    std::vector<TStageInfo> stages;
    trip.BuildStages(stages);
    ExpectStages(stages, {{InWeek(0, 8), InWeek(0, 12, 30), 1, 1},
                          {InWeek(0, 12, 30), InWeek(0, 20), 2, 1},
                          {InWeek(0, 20), InWeek(0, 23), 1, 1}});
}

TEST_F(TripTest, LegsAreOrderedByDepartureAndJoinedWhileTheStageStays)
{
    TTrip trip;
    // The last leg in time is added first, so stages in the order of adding would come out wrong.
    AddLeg(trip, InWeek(3, 8), InWeek(3, 18), 1);
    AddLeg(trip, InWeek(1, 6), InWeek(1, 10), 2);
    AddLeg(trip, InWeek(0, 8), InWeek(0, 20), 1);
    AddLeg(trip, InWeek(2, 9), InWeek(2, 11), 2);
    std::vector<TStageInfo> stages;
    trip.BuildStages(stages);
    // The two legs of stage 2 become one stage from Tuesday 06:00 to Wednesday 11:00, including
    // the night between them. The domestic stages take up the time before that departure and after
    // that arrival.
    ExpectStages(stages, {{InWeek(0, 8), InWeek(1, 6), 1, 1},
                          {InWeek(1, 6), InWeek(2, 11), 2, 2},
                          {InWeek(2, 11), InWeek(3, 18), 1, 1}});
}

// In this mode the stage is a country. No leg returns to Poland (140), so each change falls on the
// departure of the next leg: country 55 lasts from Tuesday 08:00 until the departure for 60 on
// Thursday 08:00, although its own leg arrived on Tuesday at 12:00.
TEST_F(TripTest, SeveralDestinationsChangeStageAtEveryCountry)
{
    TTrip trip;
    trip.DestinationsMode = dmSeveralDestinations;
    AddLeg(trip, InWeek(0, 6), InWeek(0, 14), 140);
    AddLeg(trip, InWeek(1, 8), InWeek(1, 12), 55);
    AddLeg(trip, InWeek(3, 8), InWeek(3, 16), 60);
    std::vector<TStageInfo> stages;
    trip.BuildStages(stages);
    ExpectStages(stages, {{InWeek(0, 6), InWeek(1, 8), 140, 1},
                          {InWeek(1, 8), InWeek(3, 8), 55, 1},
                          {InWeek(3, 8), InWeek(3, 16), 60, 1}});
}

// Legs are joined just with their neighbours in time, so the two legs of stage 2 stay apart
// because a domestic leg lies between them. That domestic stage stretches both ways, from the
// arrival at 10:00 to the departure at 13:00, though its own leg takes one hour.
TEST_F(TripTest, AStageValueThatReturnsStartsANewStage)
{
    TTrip trip;
    AddLeg(trip, InWeek(0, 8), InWeek(0, 10), 2);
    AddLeg(trip, InWeek(0, 11), InWeek(0, 12), 1);
    AddLeg(trip, InWeek(0, 13), InWeek(0, 15), 2);
    std::vector<TStageInfo> stages;
    trip.BuildStages(stages);
    ExpectStages(stages, {{InWeek(0, 8), InWeek(0, 10), 2, 1},
                          {InWeek(0, 10), InWeek(0, 13), 1, 1},
                          {InWeek(0, 13), InWeek(0, 15), 2, 1}});
}

// ---------------------------------------------------------------------------------------
// Duration

TEST_F(TripTest, SplitDuration)
{
    // The first part is what remains of the departure day, the last part is the time of day of the
    // arrival, and the whole days make up the difference. For Monday 08:00 to Wednesday 18:00 that
    // is 16/24 + 1 + 18/24 days, or 58 hours. Within a single day the two parts overlap, so the
    // whole days become -1: 16/24 + 18/24 - 1 is 10/24, or 10 hours. A caller must expect this
    // negative value.
    const struct
    {
        const char *Name;
        TDateTime Begin, End;
        std::int32_t Whole;
        double First, Last;
    } cases[] = {
        {"08:00 to 18:00 two days later", InWeek(0, 8), InWeek(2, 18), 1, 16.0 / 24, 18.0 / 24},
        {"10:00 to 10:00 two days later", InWeek(0, 10), InWeek(2, 10), 1, 14.0 / 24, 10.0 / 24},
        {"the same day", InWeek(0, 8), InWeek(0, 18), -1, 16.0 / 24, 18.0 / 24},
        // A departure at midnight counts its day once: 1 + 0 + 0.5 is the time elapsed.
        {"midnight to noon the next day", InWeek(0, 0), InWeek(1, 12), 1, 0, 0.5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TTrip trip;
        AddLeg(trip, c.Begin, c.End);
        std::int32_t whole = 0;
        double first = 0, last = 0;
        trip.SplitDuration(whole, first, last);
        EXPECT_EQ(whole, c.Whole);
        EXPECT_NEAR(first, c.First, 1e-9);
        EXPECT_NEAR(last, c.Last, 1e-9);
        // The rule behind the table: the three parts add up to the time elapsed, counted in days.
        EXPECT_NEAR(whole + first + last, c.End - c.Begin, 1e-9);
        // The separate getters must agree with SplitDuration, and the fractions are compared
        // without a tolerance.
        EXPECT_EQ(trip.WholeDays(), whole);
        EXPECT_EQ(trip.FirstDayFraction(), first);
        EXPECT_EQ(trip.LastDayFraction(), last);
    }
}

// A list is mixed when it holds both domestic and other items, and the trip is mixed as soon as
// one of its lists is. The steps change one thing at a time on the same trip, so their order
// matters.
TEST_F(TripTest, HasMixedStages)
{
    TTrip trip;
    AddLeg(trip, InWeek(0, 8), InWeek(0, 9), 1);
    trip.Stays->AddNewItem()->Stage = 1;
    trip.Allowances->AddNewItem()->Stage = 1;
    EXPECT_FALSE(trip.HasMixedStages());
    // The allowances now hold stages 1 and 2, which is enough for the whole trip although the legs
    // and stays are still uniform.
    TAllowance *foreign = trip.Allowances->AddNewItem();
    foreign->Stage = 2;
    EXPECT_TRUE(trip.Allowances->HasMixedStages());
    EXPECT_TRUE(trip.HasMixedStages());
    // Deleted items do not count, so the remaining allowance of stage 1 makes the list uniform
    // again.
    foreign->FDeleted = true;
    EXPECT_FALSE(trip.HasMixedStages());
    AddLeg(trip, InWeek(0, 10), InWeek(0, 11), 0); // a stage not set is not domestic
    EXPECT_TRUE(trip.Travels->HasMixedStages());
    EXPECT_TRUE(trip.HasMixedStages());
    trip.DestinationsMode = dmSeveralDestinations; // now no leg is in Poland (140)
    EXPECT_FALSE(trip.Travels->HasMixedStages());
    // The stay added earlier has stage 1, which is not domestic in this mode, so a stay in 140
    // makes the list mixed.
    trip.Stays->AddNewItem()->Stage = 140;
    EXPECT_TRUE(trip.Stays->HasMixedStages());
}

// The two predicates are not opposites. In mode 1, stage 1 is domestic, stage 2 is foreign, and
// the tested values 0 and 140 are neither. In mode 2, 140 is domestic and the other tested values
// are foreign, even the unset 0. In modes 0 and 3 the tested stages are neither, so code must not
// take "not domestic" for "foreign".
TEST_F(TripTest, StagePredicates)
{
    const struct
    {
        std::uint32_t Stage, Mode;
        bool Domestic, Foreign;
    } cases[] = {
        {1, 1, true, false},  {2, 1, false, true}, {0, 1, false, false}, {140, 1, false, false}, {140, 2, true, false},
        {63, 2, false, true}, {1, 2, false, true}, {0, 2, false, true},  {1, 0, false, false},   {2, 3, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.Stage << " in mode " << c.Mode);
        EXPECT_EQ(IsDomesticStage(c.Stage, c.Mode), c.Domestic);
        EXPECT_EQ(IsForeignBoundaryStage(c.Stage, c.Mode), c.Foreign);
    }
}

// ---------------------------------------------------------------------------------------
// Travel legs

TEST_F(TripTest, AnEmptyLegsListAnswersZero)
{
    // This list belongs to no trip, so its methods must cope with a null GetTrip as well as with
    // having no items.
    TTravelsList list;
    EXPECT_EQ(list.FirstEnd(), 0.0);
    EXPECT_EQ(list.LastBegin(), 0.0);
    EXPECT_EQ(list.FirstBegin(), 0.0);
    EXPECT_EQ(list.LastEnd(), 0.0);
    EXPECT_EQ(list.TotalInvoicedCost(), Currency());
    EXPECT_EQ(list.TotalCalculatedCost(), Currency());
    EXPECT_EQ(list.TotalCost(), Currency());
    EXPECT_FALSE(list.HasMixedStages());
    EXPECT_FALSE(list.IsStayWithinOneDay());
    EXPECT_EQ(list.CountInvoiced(), 0);
    EXPECT_EQ(list.CountCalculated(), 0);
    EXPECT_EQ(list.GetTrip(), nullptr);
}

TEST_F(TripTest, LegsListExtremesSumsAndCounts)
{
    TTrip trip;
    TTravel *out = AddLeg(trip, InWeek(0, 22), InWeek(1, 6));
    out->InvoicedCost = Money("120.40");
    TTravel *back = AddLeg(trip, InWeek(1, 16), InWeek(1, 18));
    // The kind decides which count a leg falls into. The first leg keeps the default ikInvoices
    // and counts as invoiced, this one as calculated.
    back->Kind = ikMileage;
    back->CalculatedCost = Money("287.50"); // 250 km at 1.15
    // The deleted leg starts before and ends after the others and costs 1000, so a method that
    // failed to skip it would give a visibly different extreme or sum.
    TTravel *deleted = AddLeg(trip, InWeek(-1, 5), InWeek(5, 5));
    deleted->InvoicedCost = Money("1000");
    deleted->FDeleted = true;
    TTravelsList &legs = *trip.Travels;
    EXPECT_EQ(legs.GetTrip(), &trip);
    EXPECT_EQ(legs.FirstBegin(), InWeek(0, 22));
    EXPECT_EQ(legs.LastBegin(), InWeek(1, 16));
    EXPECT_EQ(legs.FirstEnd(), InWeek(1, 6));
    EXPECT_EQ(legs.LastEnd(), InWeek(1, 18));
    EXPECT_EQ(legs.TotalInvoicedCost(), Money("120.40"));
    EXPECT_EQ(legs.TotalCalculatedCost(), Money("287.50"));
    // The total is the sum of both cost columns: 120.40 + 287.50 = 407.90.
    EXPECT_EQ(legs.TotalCost(), Money("407.90"));
    EXPECT_EQ(legs.CountInvoiced(), 1);
    EXPECT_EQ(legs.CountCalculated(), 1);
    // Tuesday 06:00 to 16:00 at the destination.
    EXPECT_TRUE(legs.IsStayWithinOneDay());
}

// What counts is the time at the destination, from the first arrival to the last departure, not
// the length of the trip. The overnight case spans two dates but stays from Tuesday 06:00 to
// 16:00, which is 10 hours. The last case stays from Monday 10:00 to Tuesday 16:00, which is 30
// hours.
TEST_F(TripTest, StayWithinOneDay)
{
    const struct
    {
        const char *Name;
        TDateTime OutBegin, OutEnd, BackBegin, BackEnd;
        bool Within;
    } cases[] = {
        {"out and back on Monday", InWeek(0, 8), InWeek(0, 10), InWeek(0, 16), InWeek(0, 18), true},
        {"out overnight, back on Tuesday", InWeek(0, 22), InWeek(1, 6), InWeek(1, 16), InWeek(1, 18), true},
        {"a night at the destination", InWeek(0, 8), InWeek(0, 10), InWeek(1, 16), InWeek(1, 18), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TTrip trip;
        AddLeg(trip, c.OutBegin, c.OutEnd);
        AddLeg(trip, c.BackBegin, c.BackEnd);
        EXPECT_EQ(trip.Travels->IsStayWithinOneDay(), c.Within);
    }
}

// If the texts are all blank, the description is empty. Otherwise From and To are joined even when
// one is empty, which leaves a leading separator in the last case. Via is left out when it is
// empty but not when it is a blank: that blank stands between two separators, hence the three
// spaces in the expected text.
TEST_F(TripTest, LegDescription)
{
    const struct
    {
        const char *From, *Via, *To, *Expected;
    } cases[] = {
        {"", "", "", ""},
        {"  ", " ", "   ", ""},
        {"Warszawa", "", "Kraków", "Warszawa - Kraków"},
        {"Warszawa", "Radom", "Kraków", "Warszawa - Radom - Kraków"},
        {"Warszawa", " ", "Kraków", "Warszawa -   - Kraków"},
        {"", "", "Kraków", " - Kraków"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Expected);
        TTravel leg;
        leg.From = QString::fromUtf8(c.From);
        leg.Via = QString::fromUtf8(c.Via);
        leg.To = QString::fromUtf8(c.To);
        EXPECT_EQ(leg.GetDescription(), QString::fromUtf8(c.Expected));
    }
}

// ---------------------------------------------------------------------------------------
// Stays and local travels lists

TEST_F(TripTest, DeleteOfKindRemovesNewItemsAndMarksSavedOnes)
{
    TTrip trip;
    auto addStay = [&](std::uint32_t AKind, bool AInserted) {
        TStay *stay = trip.Stays->AddNewItem();
        stay->Kind = AKind;
        // The flag tells an item not yet saved from one already stored, and DeleteOfKind treats
        // the two differently.
        stay->FInserted = AInserted;
        stay->CalculatedCost = Money("67.50");
        stay->InvoicedCost = Money("200.00");
        return stay;
    };
    addStay(2, true);
    TStay *saved = addStay(2, false);
    addStay(1, false);
    addStay(2, true);
    // The counts go by kind, although every stay here has both costs filled in: three of kind 2
    // and one of kind 1.
    EXPECT_EQ(trip.Stays->CountCalculated(), 3);
    EXPECT_EQ(trip.Stays->CountInvoiced(), 1);
    // The result is the number of items taken out of the list. The saved stay is marked as deleted
    // but not counted, and it moves to position 0 because the new one before it is gone.
    EXPECT_EQ(trip.Stays->DeleteOfKind(ikLumpSum), 2);
    EXPECT_EQ(trip.Stays->Item(0), saved);
    EXPECT_TRUE(saved->FDeleted);
    EXPECT_EQ(trip.Stays->CountCalculated(), 0);
    // Sums go by column, not by kind. The one stay left is of kind 1, yet its calculated 67.50 is
    // still added to its invoiced 200.00, giving 267.50.
    EXPECT_EQ(trip.Stays->TotalCalculatedCost(), Money("67.50"));
    EXPECT_EQ(trip.Stays->TotalInvoicedCost(), Money("200.00"));
    EXPECT_EQ(trip.Stays->TotalCost(), Money("267.50"));

    TLocalTravel *newLump = trip.LocalTravels->AddNewItem();
    newLump->Kind = ikLumpSum;
    newLump->FInserted = true;
    TLocalTravel *invoiced = trip.LocalTravels->AddNewItem();
    invoiced->Kind = ikInvoices;
    invoiced->InvoicedCost = Money("12.00");
    EXPECT_EQ(trip.LocalTravels->DeleteOfKind(ikLumpSum), 1);
    EXPECT_EQ(trip.LocalTravels->TotalCost(), Money("12.00"));
    EXPECT_EQ(trip.LocalTravels->GetTrip(), &trip);
}

TEST_F(TripTest, ExpensesAndAdvancesAddAmountsWhateverTheirCurrency)
{
    TTrip trip;
    EXPECT_EQ(trip.GenericExpenses->TotalAmount(), Currency());
    EXPECT_EQ(trip.Downpayments->TotalAmount(), Currency());
    EXPECT_EQ(trip.Downpayments->CountBeforeTravel(), 0);
    auto *eur = static_cast<TGenericExpense *>(trip.GenericExpenses->AddNew());
    eur->Amount = Money("10.50");
    eur->CurrencyId = 11;
    auto *pln = static_cast<TGenericExpense *>(trip.GenericExpenses->AddNew());
    pln->Amount = Money("100.00");
    pln->CurrencyId = 1;
    // No exchange rate is applied: 10.50 in currency 11 and 100.00 in currency 1 simply give
    // 110.50.
    EXPECT_EQ(trip.GenericExpenses->TotalAmount(), Money("110.50"));
    auto *before = static_cast<TDownpayment *>(trip.Downpayments->AddNew());
    // BeforeTravel is left alone here because it is true by default.
    before->Amount = Money("300");
    auto *during = static_cast<TDownpayment *>(trip.Downpayments->AddNew());
    during->Amount = Money("50");
    during->BeforeTravel = false;
    EXPECT_EQ(trip.Downpayments->CountBeforeTravel(), 1);
    EXPECT_EQ(trip.Downpayments->TotalAmount(), Money("350"));
    before->FDeleted = true;
    EXPECT_EQ(trip.Downpayments->CountBeforeTravel(), 0);
    EXPECT_EQ(trip.Downpayments->TotalAmount(), Money("50"));
    // The index counts just the items not deleted, so the second downpayment is found at 0. An
    // index past the last one gives null, also in an empty list.
    EXPECT_EQ(trip.Downpayments->NotDeletedItem(0), during);
    EXPECT_EQ(trip.Downpayments->NotDeletedItem(1), nullptr);
    EXPECT_EQ(trip.Attachments->NotDeletedItem(0), nullptr);
    EXPECT_EQ(trip.Vehicles->NotDeletedItem(0), nullptr);
    EXPECT_EQ(trip.Destinations->GetTrip(), &trip);
}

TEST_F(TripTest, AnAllowanceFindsItsTripThroughItsList)
{
    TTrip trip;
    TAllowance *allowance = trip.Allowances->AddNewItem();
    EXPECT_EQ(allowance->GetTrip(), &trip);
    EXPECT_EQ(trip.Allowances->GetTrip(), &trip);
    TAllowance alone;
    EXPECT_EQ(alone.GetTrip(), nullptr);
    // Without a trip no stage is domestic, so the foreign rules apply.
    alone.DailyRate = Money("45");
    // Stage 1 would be domestic in a trip with one destination, but here there is no trip to ask
    // for the mode.
    alone.Stage = 1;
    alone.Board = true;
    alone.Recalculate(nullptr);
    // With board provided, a quarter of the rate remains: 45.00 for one day at 100%, times 25%, is
    // 11.25.
    EXPECT_EQ(alone.Amount, Money("11.25"));
}

} // namespace

// The trip and its travel legs.

#include "Tvdata.h"

#include "core/Dbappcommonsdateutils.h"

#include <cmath>
#include <utility>

// ---------------------------------------------------------------------------------------
// Travel legs

TTravel::TTravel(TBasicDataObject *AParent, std::uint16_t ALinkColumn)
    : TBasicDataObject(ObjectType, AParent, ALinkColumn), From(this, QString(), TRAVEL_FROM),
      To(this, QString(), TRAVEL_TO), Via(this, QString(), TRAVEL_VIA), Begin(this, Now(), TRAVEL_BEGIN),
      End(this, Begin, TRAVEL_END), Distance(this, 0, TRAVEL_DISTANCE),
      InvoicedCost(this, Currency(), TRAVEL_INVOICEDCOST), CarType(this, 0, TRAVEL_CARTYPE),
      CostRate(this, Currency(), TRAVEL_COSTRATE), CalculatedCost(this, Currency(), TRAVEL_CALCULATEDCOST),
      Kind(this, ikInvoices, TRAVEL_KIND), CurrencyId(this, 0, TRAVEL_CURRENCY),
      Remarks(this, QString(), TRAVEL_REMARKS), Stage(this, 0, TRAVEL_STAGE, TvTokenSinceStages),
      Trip(this, 0, TRAVEL_TRIP)
{
}

TTravel::~TTravel() = default;

// Gives a null string when all three places are blank. Otherwise Via appears only when filled:
// "Kraków - Wien - Graz" with it, "Kraków - Graz" without.
QString TTravel::GetDescription()
{
    if (From.IsBlank() && Via.IsBlank() && To.IsBlank())
        return QString();
    QString result = From.AsString();
    if (!Via.IsEmpty())
        result += QStringLiteral(" - ") + Via.AsString();
    result += QStringLiteral(" - ") + To.AsString();
    return result;
}

TTravelsList::TTravelsList(TBasicDataObject *AParent, std::uint16_t ALinkColumn)
    : TBasicObjectList(otTravel, AParent, ALinkColumn)
{
    FQuery->SetObjectType(lqTravels);
}

TTravelsList::~TTravelsList() = default;

// Null past the last leg that is not deleted, which is what ends the loops over the legs.
TTravel *TTravelsList::NotDeletedItem(std::int32_t AN)
{
    return dynamic_cast<TTravel *>(GetNotDeletedItem(AN));
}

namespace {

// A value of exactly 0 counts as no value: the empty date.
template <class Before>
TDateTime Extreme(TTravelsList &AList, TDateTimeProperty TTravel::*AValue, Before ABefore)
{
    // Starting at 0 makes a list without legs give 0 and makes the first leg's value the first
    // candidate. From then on ABefore decides: 45000.5 followed by 44999.25 gives 44999.25 with
    // Earlier and 45000.5 with Later.
    TDateTime result = 0;
    for (std::int32_t i = 0; TTravel *leg = AList.NotDeletedItem(i); ++i) {
        const TDateTime v = leg->*AValue;
        if (result == 0 || ABefore(v, result))
            result = v;
    }
    return result;
}

bool Earlier(TDateTime a, TDateTime b)
{
    return a < b;
}

bool Later(TDateTime a, TDateTime b)
{
    return a > b;
}

// Lets a list whose parent is not a trip still be asked about its stages; mode 0 is then used.
std::uint32_t ModeOf(TTrip *ATrip)
{
    return ATrip != nullptr ? static_cast<std::uint32_t>(ATrip->DestinationsMode) : 0;
}

} // namespace

TDateTime TTravelsList::FirstEnd()
{
    return Extreme(*this, &TTravel::End, Earlier);
}

TDateTime TTravelsList::LastBegin()
{
    return Extreme(*this, &TTravel::Begin, Later);
}

TDateTime TTravelsList::FirstBegin()
{
    return Extreme(*this, &TTravel::Begin, Earlier);
}

TDateTime TTravelsList::LastEnd()
{
    return Extreme(*this, &TTravel::End, Later);
}

// Adds the amounts as they stand, without regard to CurrencyId and without conversion, so the sum
// is an amount of money only when the legs share a currency. TTripSummary keeps the currencies
// apart.
Currency TTravelsList::TotalInvoicedCost()
{
    Currency total;
    for (std::int32_t i = 0; TTravel *leg = NotDeletedItem(i); ++i)
        total += leg->InvoicedCost;
    return total;
}

Currency TTravelsList::TotalCalculatedCost()
{
    Currency total;
    for (std::int32_t i = 0; TTravel *leg = NotDeletedItem(i); ++i)
        total += leg->CalculatedCost;
    return total;
}

Currency TTravelsList::TotalCost()
{
    return TotalInvoicedCost() + TotalCalculatedCost();
}

TTrip *TTravelsList::GetTrip()
{
    return dynamic_cast<TTrip *>(GetParent());
}

// The conditional picks which of the two flags to set, so the result is true once at least one leg
// falls on each side. The trip's destinations mode has a say in which stages are domestic. No
// legs, or a single one, give false.
bool TTravelsList::HasMixedStages()
{
    const std::uint32_t mode = ModeOf(GetTrip());
    bool domestic = false;
    bool other = false;
    for (std::int32_t i = 0; TTravel *leg = NotDeletedItem(i); ++i)
        (IsDomesticStage(leg->Stage, mode) ? domestic : other) = true;
    return domestic && other;
}

// Counts by Kind, not by whether an amount was entered. A leg of a kind other than ikInvoices and
// ikMileage is in neither this count nor that of CountCalculated.
std::int32_t TTravelsList::CountInvoiced()
{
    std::int32_t count = 0;
    for (std::int32_t i = 0; TTravel *leg = NotDeletedItem(i); ++i)
        if (leg->Kind == ikInvoices)
            ++count;
    return count;
}

std::int32_t TTravelsList::CountCalculated()
{
    std::int32_t count = 0;
    for (std::int32_t i = 0; TTravel *leg = NotDeletedItem(i); ++i)
        if (leg->Kind == ikMileage)
            ++count;
    return count;
}

bool TTravelsList::IsStayWithinOneDay()
{
    // Without this test an empty list would give 0 for both dates, and these would compare as the
    // same day.
    if (NotDeletedItem(0) == nullptr)
        return false;
    // The whole part of a date is its day and the fraction its time. A first arrival at 45000.4
    // and a last departure at 45000.8 share day 45000; 45000.9 and 45001.1 do not, though they lie
    // closer together.
    return std::trunc(FirstEnd()) == std::trunc(LastBegin());
}

// ---------------------------------------------------------------------------------------
// The trip

TTrip::TTrip(TBasicDataObject *AParent, std::uint16_t ALinkColumn, bool AShallow)
    : TBasicDataObject(ObjectType, AParent, ALinkColumn), ParentOrganization(this, 0, TRIP_PARENTORGANIZATION),
      Type(this, 1, TRIP_TYPE), SeqNo(this, QString(), TRIP_SEQNO), IssueDate(this, Now(), TRIP_ISSUEDATE),
      OrganizationId(this, 0, TRIP_ORGANIZATION), OrganizationDbRef(this, 0, TRIP_ORGANIZATION_DBREF),
      PersonId(this, 0, TRIP_PERSON), PersonDbRef(this, 0, TRIP_PERSON_DBREF),
      SingleDestinationId(this, 0, TRIP_SINGLE_DESTINATION_ID),
      SingleDestinationDbRef(this, 0, TRIP_SINGLE_DESTINATION_DBREF),
      DestinationsMode(this, dmOneDestination, TRIP_DESTINATIONSMODE, TvTokenSinceDestinations),
      Begin(this, IssueDate, TRIP_BEGIN), End(this, IssueDate, TRIP_END), StartPlace(this, QString(), TRIP_STARTPLACE),
      Aim(this, QString(), TRIP_AIM), RequestedDownpayments(this, true, TRIP_REQUESTEDDOWNPAYMENTS),
      DownpaymentsSettlementDays(this, 7, TRIP_DOWNPAYMENTSSETTLEMENTDAYS),
      RequireConfirmation(this, false, TRIP_REQUIRECONFIRMATION), TripRemarks(this, QString(), TRIP_TRIPREMARKS),
      TotalStaysCalculatedCost(this, Currency(), TRIP_TOTALSTAYSCALCULATEDCOST),
      TotalStaysInvoicedCost(this, Currency(), TRIP_TOTALSTAYSINVOICEDCOST),
      TotalTravelsCalculatedCost(this, Currency(), TRIP_TOTALTRAVELSCALCULATEDCOST),
      TotalTravelsInvoicedCost(this, Currency(), TRIP_TOTALTRAVELSINVOICEDCOST),
      TotalAllowances(this, Currency(), TRIP_TOTALALLOWANCES),
      TotalLocalTravelsCalculatedCost(this, Currency(), TRIP_TOTALLOCALTRAVELSCALCULATEDCOST),
      TotalLocalTravelsInvoicedCost(this, Currency(), TRIP_TOTALLOCALTRAVELSINVOICEDCOST),
      TotalGenericExpenses(this, Currency(), TRIP_TOTALGENERICEXPENSES), TotalCost(this, Currency(), TRIP_TOTALCOST),
      TotalDownpayments(this, Currency(), TRIP_TOTALDOWNPAYMENTS),
      TotalCostToRefund(this, Currency(), TRIP_TOTALCOSTTOREFUND),
      DownpaymentsToReturn(this, Currency(), TRIP_DOWNPAYMENTSTORETURN),
      SummaryRemarks(this, QString(), TRIP_SUMMARYREMARKS), Flag(this, false, TRIP_FLAG)
{
    // A shallow trip has its own fields but none of the objects and lists created below, so code
    // that may be handed one tests these pointers before using them.
    if (AShallow)
        return;
    Organization = new TOrganization(this, TRIP_ORGANIZATION);
    Person = new TPerson(this, TRIP_PERSON);
    Destination = new TDestination(this, TRIP_SINGLE_DESTINATION_ID);
    Vehicles = new TVehiclesList(this, VEHICLE_TRIP);
    GenericExpenses = new TGenericExpensesList(this, GENERICEXPENSE_TRIP);
    Downpayments = new TDownpaymentsList(this, DOWNPAYMENT_TRIP);
    Travels = new TTravelsList(this, TRAVEL_TRIP);
    Stays = new TStaysList(this, STAY_TRIP);
    Allowances = new TAllowancesList(this, ALLOWANCE_TRIP);
    LocalTravels = new TLocalTravelsList(this, LOCALTRAVEL_TRIP);
    Summary = new TTripSummary(this, TRIPSUMMARYRECORD_TRIP);
    Attachments = new TAttachmentsList(this, ATTACHMENT_TRIP);
    Destinations = new TDestinationsList(this, DESTINATION_TRIP);
}

TTrip::~TTrip() = default;

// Splits the time from first departure to last arrival into three parts that must be added
// together. From 45000.75 to 45003.5 they are 0.25, 2 and 0.5, in all 2.75. Without legs both
// dates are 0 and all three parts end as 0.
void TTrip::SplitDuration(std::int32_t &AWholeDays, double &AFirstDayFraction, double &ALastDayFraction)
{
    const TDateTime b = Travels != nullptr ? Travels->FirstBegin() : 0;
    const TDateTime e = Travels != nullptr ? Travels->LastEnd() : 0;
    AFirstDayFraction = 1 - (b - std::floor(b));
    ALastDayFraction = e - std::floor(e);
    // Within a single day this is -1, which offsets the overlap of the fractions: 45000.25 to
    // 45000.75 gives 0.75 and 0.75, and with -1 the elapsed 0.5.
    AWholeDays = static_cast<std::int32_t>(std::floor(e) - std::ceil(b));
    // A departure at midnight: the whole days already hold that day (its ceiling is the day
    // itself), so the fraction goes and the day is counted once; days and fractions then add
    // up to the time elapsed.
    if (AFirstDayFraction == 1)
        AFirstDayFraction = 0;
}

std::int32_t TTrip::WholeDays()
{
    std::int32_t days = 0;
    double first = 0, last = 0;
    SplitDuration(days, first, last);
    return days;
}

double TTrip::FirstDayFraction()
{
    std::int32_t days = 0;
    double first = 0, last = 0;
    SplitDuration(days, first, last);
    return first;
}

double TTrip::LastDayFraction()
{
    std::int32_t days = 0;
    double first = 0, last = 0;
    SplitDuration(days, first, last);
    return last;
}

// Each list is asked about its own items only; the lists are not compared with one another.
bool TTrip::HasMixedStages()
{
    return (Allowances != nullptr && Allowances->HasMixedStages()) || (Travels != nullptr && Travels->HasMixedStages())
           || (Stays != nullptr && Stays->HasMixedStages());
}

// Sorts the legs by departure and joins neighbours of equal Stage into one part, which is closed
// when the stage changes. A stage that returns later starts a new part. The result replaces what
// AStages held and is empty when no leg qualifies.
void TTrip::BuildStages(std::vector<TStageInfo> &AStages)
{
    AStages.clear();
    if (Travels == nullptr)
        return;
    std::vector<TTravel *> legs;
    // Legs that begin after they end are left out; a leg with equal times stays.
    for (std::int32_t i = 0; TTravel *leg = Travels->NotDeletedItem(i); ++i)
        if (!(static_cast<TDateTime>(leg->Begin) > static_cast<TDateTime>(leg->End)))
            legs.push_back(leg);
    // The exchange order of the stored stages; legs that begin together keep no fixed order.
    for (std::size_t i = 0; i < legs.size(); ++i)
        for (std::size_t j = i + 1; j < legs.size(); ++j)
            if (static_cast<TDateTime>(legs[i]->Begin) > static_cast<TDateTime>(legs[j]->Begin))
                std::swap(legs[i], legs[j]);
    if (legs.empty())
        return;
    const std::uint32_t mode = DestinationsMode;
    TStageInfo current;
    current.Begin = legs[0]->Begin;
    current.End = legs[0]->End;
    current.Stage = legs[0]->Stage;
    current.Legs.push_back(legs[0]);
    // The loop below starts at the second leg, so a single leg has to be stored here.
    if (legs.size() == 1) {
        AStages.push_back(current);
        return;
    }
    for (std::size_t k = 1; k < legs.size(); ++k) {
        TTravel *leg = legs[k];
        const std::uint32_t stage = leg->Stage;
        if (stage == current.Stage) {
            current.End = leg->End;
            current.Legs.push_back(leg);
        } else {
            // A foreign part begins with the departure of its first leg.
            if (IsForeignBoundaryStage(stage, mode))
                current.End = leg->Begin;
            // Stores a copy, so the end must be settled before this line; the start of a domestic
            // part is read back from it just below.
            AStages.push_back(current);
            current.Legs.clear();
            // A domestic part takes over where the previous one ended, so no time is lost between
            // them: after an end at 45002.25, a leg leaving at 45002.5 starts its part at
            // 45002.25. Any other part starts with its leg, at 45002.5.
            current.Begin = IsDomesticStage(stage, mode) ? AStages.back().End : static_cast<TDateTime>(leg->Begin);
            current.Stage = stage;
            current.End = leg->End;
            current.Legs.push_back(leg);
        }
        // No change of stage follows the last leg, so the part still open is stored here, whether
        // that leg extended it or began it.
        if (k + 1 == legs.size())
            AStages.push_back(current);
    }
}

/*
 * Turns the stages of a business trip into proposed stays, allowances and local travels, and puts
 * them into the trip in place of earlier items. The three Propose functions work on the stage list
 * alone, while TTripSuggestions checks the legs, asks before replacing, deletes and then creates
 * the items. Each Suggest method makes its refusals and puts its question before the first
 * deletion, so a false result leaves the trip's items as they were. New items get their stage (and
 * kind, where they have one) first, then their defaults, then the proposed counts and a cost
 * worked out from them.
 */
#include "TripSuggestions.h"

#include "TripItemDefaults.h"
#include "core/Dbappcommonsnumutils.h"
#include "tripmodel/Tvdata.h"

#include <algorithm>
#include <cstdlib>

namespace Triprules {

namespace {

// A domestic lump sum is paid for a night of at least 6 hours between 21:00 and 07:00.
constexpr std::int64_t NightStartMs = 21 * MsPerHour;
// The window runs past midnight, so a night belongs to the day on which it starts.
constexpr std::int64_t NightLengthMs = 10 * MsPerHour;
constexpr std::int64_t NightMinimumMs = 6 * MsPerHour;

// Rounds down, where C++ division rounds towards zero: -1 ms must fall on day -1, not on day 0.
// The divisor must not be 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Whether the night that starts on day ADay at 21:00 overlaps [ABegin, AEnd] by 6 hours or more.
bool CoversNight(std::int64_t ADay, std::int64_t ABegin, std::int64_t AEnd)
{
    const std::int64_t from = ADay * MsPerDay + NightStartMs;
    const std::int64_t to = from + NightLengthMs;
    // A gap between span and night makes the difference negative, which counts as no overlap. A
    // span from 22:00 to 04:00 gives exactly 6 hours and counts; ending a millisecond sooner it
    // would not.
    return std::min(AEnd, to) - std::max(ABegin, from) >= NightMinimumMs;
}

std::int64_t DomesticNights(TDateTime ABegin, TDateTime AEnd)
{
    const std::int64_t begin = DateTimeToMs(ABegin);
    const std::int64_t end = DateTimeToMs(AEnd);
    if (end <= begin)
        return 0;
    // The nights that can touch the span start on the day before its begin up to its last day;
    // every night between the first two and the last two lies wholly inside the span.
    const std::int64_t first = FloorDiv(begin, MsPerDay) - 1;
    const std::int64_t last = FloorDiv(end, MsPerDay);
    std::int64_t nights = 0;
    // Up to four candidate nights are tested one by one; with fewer than four, the days picked
    // further down would repeat and count twice.
    if (last - first < 4) {
        for (std::int64_t day = first; day <= last; ++day)
            nights += CoversNight(day, begin, end);
        return nights;
    }
    for (std::int64_t day : {first, first + 1, last - 1, last})
        nights += CoversNight(day, begin, end);
    // With first = 0 and last = 4, nights 0, 1, 3 and 4 are tested and night 2 is added as 3 - 2 =
    // 1.
    return nights + (last - 1) - (first + 2);
}

// The place of a trip with one destination; the first named one of several.
QString DestinationPlace(TTrip *ATrip)
{
    if (!IsMultiDestination(ATrip))
        return ATrip->Destination ? QString(ATrip->Destination->Place).trimmed() : QString();
    // The loop ends at the first null item; a destination without a name is passed over.
    for (std::int32_t n = 0; TDestination *d = ATrip->Destinations->NotDeletedItem(n); ++n)
        if (!QString(d->Place).trimmed().isEmpty())
            return QString(d->Place).trimmed();
    return QString();
}

} // namespace

// The two rules differ for short stages: from 23:50 to 00:10 a foreign stage earns one night, a
// domestic one none. Stages without nights are left out, so the result can be shorter than the
// stage list.
std::vector<TStayProposal> ProposeStays(const std::vector<TStageInfo> &AStages, const TStagePredicate &AIsDomestic)
{
    std::vector<TStayProposal> proposals;
    for (const TStageInfo &stage : AStages) {
        const std::int64_t nights = AIsDomestic(stage.Stage) ? DomesticNights(stage.Begin, stage.End)
                                                             : std::llabs(DayOf(stage.End) - DayOf(stage.Begin));
        if (nights == 0)
            continue;
        const QString place = stage.Legs.empty() ? QString() : QString(stage.Legs.front()->To).trimmed();
        proposals.push_back({stage.Stage, static_cast<std::uint32_t>(nights), place});
    }
    return proposals;
}

// A stage can yield two proposals, one for the days and one for the fraction, since each becomes
// an allowance of its own. A domestic stage of 1 day 5 hours gives 1 day and "1/2"; a foreign one
// of 2 days 9 hours gives 2 days and "1/2".
std::vector<TAllowanceProposal> ProposeAllowances(const std::vector<TStageInfo> &AStages,
                                                  const TStagePredicate &AIsDomestic)
{
    std::vector<TAllowanceProposal> proposals;
    auto days = [&](std::uint32_t AStage, std::int64_t ADays) {
        TAllowanceProposal p;
        p.Stage = AStage;
        p.HasDays = true;
        p.Days = ADays;
        p.Factor = static_cast<double>(ADays);
        proposals.push_back(p);
    };
    auto part = [&](std::uint32_t AStage, const QString &AFraction) {
        TAllowanceProposal p;
        p.Stage = AStage;
        p.Fraction = AFraction;
        p.Factor = StrToRatio(AFraction);
        proposals.push_back(p);
    };
    const QString half = QStringLiteral("1/2");
    const QString third = QStringLiteral("1/3");
    for (const TStageInfo &stage : AStages) {
        TSpan span = SpanBetween(stage.Begin, stage.End);
        // Overlapping legs can end a stage before it begins; such a stage earns nothing.
        if (span.Ms < 0)
            continue;
        std::int64_t whole = span.WholeDays;
        std::int64_t rest = span.RestMs;
        const std::int32_t restMinutes = span.RestMinutes;
        if (AIsDomestic(stage.Stage)) {
            if (whole == 0) {
                // The division drops the begun hour, so 7:59 earns nothing and exactly 8 hours
                // earns the half.
                if (rest / MsPerHour < 8)
                    continue;
                if (restMinutes > 720) {
                    whole = 1;
                    // Clearing the rest keeps the next check from adding a second day for the same
                    // hours.
                    rest = 0;
                } else {
                    part(stage.Stage, half);
                    continue;
                }
            }
            if (rest > 0 && restMinutes > 480) {
                ++whole;
                rest = 0;
            }
            // At least 1 here: a stage without a whole day was either raised to one or has already
            // left the loop.
            days(stage.Stage, whole);
            if (rest > 0)
                part(stage.Stage, half);
        } else {
            if (restMinutes > 720) {
                ++whole;
                rest = 0;
            }
            if (whole >= 1)
                days(stage.Stage, whole);
            // With no rest left nothing is added, so a foreign stage of no length earns nothing. A
            // rest of exactly 8 hours still gives "1/3".
            if (rest > 0)
                part(stage.Stage, restMinutes > 480 ? half : third);
        }
    }
    return proposals;
}

// Every stage not skipped gets a proposal, even one of 0 days. With several legs the time runs
// from the earliest arrival to the latest departure; with a single leg it runs to the first
// departure of the next stage in the list, whether or not that stage is skipped.
std::vector<TLocalTravelProposal> ProposeLocalTravels(const std::vector<TStageInfo> &AStages,
                                                      const TStagePredicate &ASkip)
{
    std::vector<TLocalTravelProposal> proposals;
    for (std::size_t i = 0; i < AStages.size(); ++i) {
        const TStageInfo &stage = AStages[i];
        // An empty predicate skips nothing; it is tested first because calling an empty
        // std::function throws.
        if (ASkip && ASkip(stage.Stage))
            continue;
        TDateTime from = 0;
        TDateTime to = 0;
        if (stage.Legs.size() >= 2) {
            from = stage.Legs.front()->End;
            to = stage.Legs.front()->Begin;
            for (TTravel *leg : stage.Legs) {
                from = std::min<TDateTime>(from, leg->End);
                to = std::max<TDateTime>(to, leg->Begin);
            }
        } else if (stage.Legs.size() == 1 && i + 1 < AStages.size() && !AStages[i + 1].Legs.empty()) {
            from = stage.Legs.front()->End;
            to = AStages[i + 1].Legs.front()->Begin;
        }
        // Without a pair of legs both times are still 0, which gives 0 days. Otherwise 24 hours
        // give 1 day and 25 hours give 2.
        const std::int64_t ms = DateTimeToMs(to) - DateTimeToMs(from);
        // A begun day counts whole; a span of nothing (or less) gives 0 days.
        const std::int64_t days = ms <= 0 ? 0 : (ms + MsPerDay - 1) / MsPerDay;
        proposals.push_back({stage.Stage, days});
    }
    return proposals;
}

Currency ProposedStayCost(Currency ARate, const QString &AFraction, std::uint32_t ANights)
{
    return Dec2(ARate * Money(StrToRatio(AFraction) * ANights));
}

// Money keeps four decimals, so a third of 74 is 74 × 0.3333 = 24.6642, rounded to 24.66.
Currency ProposedAllowanceAmount(Currency ARate, double AFactor)
{
    return Dec2(ARate * Money(AFactor));
}

// The fraction becomes Money before the days multiply it, while ProposedStayCost multiplies
// fraction and nights first; the order decides where rounding falls. 45 × 20% × 3 days gives
// 27.00.
Currency ProposedLocalTravelCost(Currency ARate, const QString &AFraction, std::int64_t ADays)
{
    return Dec2((ARate * Money(StrToRatio(AFraction))) * Money(static_cast<double>(ADays)));
}

// ---------------------------------------------------------------------------------------

TTripSuggestions::TTripSuggestions(const TTripEditContext &AContext, TRulesPrompter &APrompter)
    : FContext(AContext), FPrompter(APrompter)
{
}

std::vector<TStageInfo> TTripSuggestions::Stages() const
{
    std::vector<TStageInfo> stages;
    FContext.Trip->BuildStages(stages);
    return stages;
}

// Shows the message itself, so callers just return false. Deleted legs do not count.
bool TTripSuggestions::HasLegs(const char *AEmptyKey)
{
    if (FContext.Trip->Travels->CountNotDeleted() == 0) {
        FPrompter.ShowError({"TRIPWND", AEmptyKey, {}});
        return false;
    }
    return true;
}

bool TTripSuggestions::SuggestStays()
{
    TTrip *trip = FContext.Trip;
    if (!HasLegs("ErrorOnStaysTravelsEmpty"))
        return false;
    auto domestic = [trip](std::uint32_t AStage) { return IsDomesticItemStage(trip, AStage); };
    const std::vector<TStayProposal> proposals = ProposeStays(Stages(), domestic);
    // Legs on one date can still hold a night (out late, back the next evening): the night
    // count decides, the dates only say why nothing was proposed.
    if (proposals.empty() && trip->Travels->IsStayWithinOneDay()) {
        FPrompter.ShowError({"TRIPWND", "ErrorOnStaysSingleDayTrip", {}});
        return false;
    }
    // The question comes up for any stay in the trip, but only the lump-sum ones are deleted
    // afterwards. If the user agrees and no stage earned a night, the old ones go and none are
    // added.
    if (trip->Stays->CountNotDeleted() > 0 && !FPrompter.AskYesNo({"TRIPWND", "PromptClearStays", {}}, true))
        return false;
    trip->Stays->DeleteOfKind(ikLumpSum);
    const QString destination = DestinationPlace(trip);
    for (const TStayProposal &p : proposals) {
        auto *stay = new TStay();
        trip->Stays->AddItem(stay);
        stay->Stage = p.Stage;
        stay->Kind = ikLumpSum;
        // A proposal the user cannot save helps nobody: the stay needs its place.
        stay->Place = p.Place.isEmpty() ? destination : p.Place;
        // Needs stage and kind beforehand, as rate, currency and percentage depend on them. Nights
        // and cost must follow, because the defaults are made for one night: 45 at 150% is 67.50,
        // but 202.50 for three nights.
        InitNewStay(FContext, stay);
        stay->Nights = p.Nights;
        stay->CalculatedCost = ProposedStayCost(stay->DailyRate, stay->DailyRateFraction, p.Nights);
    }
    return true;
}

bool TTripSuggestions::SuggestAllowances()
{
    TTrip *trip = FContext.Trip;
    if (!HasLegs("ErrorOnAllowancesTravelsEmpty"))
        return false;
    if (trip->Allowances->CountNotDeleted() > 0 && !FPrompter.AskYesNo({"TRIPWND", "PromptClearAllowances", {}}, true))
        return false;
    // Allowances have no kinds to tell apart here, so the whole list is replaced.
    trip->Allowances->MarkAllDeleted();
    auto domestic = [trip](std::uint32_t AStage) { return IsDomesticItemStage(trip, AStage); };
    for (const TAllowanceProposal &p : ProposeAllowances(Stages(), domestic)) {
        auto *allowance = new TAllowance();
        trip->Allowances->AddItem(allowance);
        allowance->Stage = p.Stage;
        InitNewAllowance(FContext, allowance);
        // A proposal sets either the days or the fraction and the other keeps its default, so the
        // rate times the factor matches what the item shows.
        if (p.HasDays)
            allowance->Days = static_cast<double>(p.Days);
        if (!p.Fraction.isEmpty())
            allowance->Fraction = p.Fraction;
        allowance->Amount = ProposedAllowanceAmount(allowance->DailyRate, p.Factor);
    }
    return true;
}

bool TTripSuggestions::SuggestLocalTravels()
{
    TTrip *trip = FContext.Trip;
    if (!HasLegs("ErrorOnLocalTravelsTravelsEmpty"))
        return false;
    if (trip->Travels->CountNotDeleted() <= 1) {
        FPrompter.ShowError({"TRIPWND", "ErrorOnLocalTravelsSingleTravel", {}});
        return false;
    }
    if (trip->LocalTravels->CountNotDeleted() > 0 && !FPrompter.AskYesNo({"TRIPWND", "PromptClearLocalTravels", {}}, true))
        return false;
    trip->LocalTravels->DeleteOfKind(ikLumpSum);
    TStagePredicate skip;
    // With several destinations a stage holds a country, so Poland is left out; with one
    // destination it holds a part of the trip, and everything but the foreign part is left out. On
    // a domestic trip the predicate stays empty.
    if (IsForeignTrip(trip)) {
        if (IsMultiDestination(trip))
            skip = [](std::uint32_t AStage) { return AStage == CountryPoland; };
        else
            skip = [](std::uint32_t AStage) { return AStage != TripStageForeign; };
    }
    for (const TLocalTravelProposal &p : ProposeLocalTravels(Stages(), skip)) {
        auto *local = new TLocalTravel();
        trip->LocalTravels->AddItem(local);
        local->Kind = ikLumpSum;
        local->Stage = p.Stage;
        InitNewLocalTravel(FContext, local);
        local->Days = static_cast<double>(p.Days);
        local->CalculatedCost = ProposedLocalTravelCost(local->DailyRate, local->Fraction, p.Days);
    }
    return true;
}

} // namespace Triprules

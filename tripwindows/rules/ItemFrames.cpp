/*
 * Turns a settlement kind and trip type into column numbers, builds the choices of the stage
 * column, and makes, sorts and checks the rows of a trip. The functions share no state and work on
 * the trip, lists and items passed in. A stage has two meanings here: a country id on a trip with
 * several destinations, otherwise one of two fixed stages, so its value makes sense only together
 * with its trip.
 */
#include "ItemFrames.h"

#include "tripmodel/Tvdata.h"

#include <algorithm>
#include <memory>

namespace Triprules {

// A mileage row has no currency column, so its stage moves up to 4, against 5 for invoices. Any
// other kind keeps -1 for both costs, currency and stage.
TTravelColumns TravelColumns(std::uint32_t AKind, bool AForeignTrip)
{
    TTravelColumns c;
    if (AKind == ikInvoices) {
        c.InvoicedCost = 3;
        c.Currency = 4;
        c.Stage = AForeignTrip ? 5 : -1;
    } else if (AKind == ikMileage) {
        c.CalculatedCost = 3;
        c.Stage = AForeignTrip ? 4 : -1;
    }
    return c;
}

TStayColumns StayColumns(std::uint32_t AKind, bool AForeignTrip)
{
    TStayColumns c;
    if (AKind == ikInvoices)
        c.InvoicedCost = 1;
    else if (AKind == ikLumpSum)
        c.CalculatedCost = 1;
    // The currency column stays at 2 for each kind, so the stage is at 3 whichever cost is shown.
    c.Stage = AForeignTrip ? 3 : -1;
    return c;
}

TAllowanceColumns AllowanceColumns(bool AForeignTrip)
{
    TAllowanceColumns c;
    c.Stage = AForeignTrip ? 2 : -1;
    return c;
}

TLocalTravelColumns LocalTravelColumns(std::uint32_t AKind, bool AForeignTrip)
{
    TLocalTravelColumns c;
    if (AKind == ikInvoices)
        c.InvoicedCost = 0;
    else if (AKind == ikLumpSum)
        c.CalculatedCost = 0;
    c.Stage = AForeignTrip ? 2 : -1;
    return c;
}

namespace {

// Null and other item types end at 0, because dynamic_cast then yields null at each step.
std::uint32_t StageOf(TBasicDataObject *AItem)
{
    if (auto *leg = dynamic_cast<TTravel *>(AItem))
        return leg->Stage;
    if (auto *stay = dynamic_cast<TStay *>(AItem))
        return stay->Stage;
    if (auto *allowance = dynamic_cast<TAllowance *>(AItem))
        return allowance->Stage;
    if (auto *local = dynamic_cast<TLocalTravel *>(AItem))
        return local->Stage;
    return 0;
}

} // namespace

std::vector<std::pair<std::uint32_t, QString>> StageDictionary(const TTripEditContext &AContext,
                                                               TBasicObjectList *AItems)
{
    std::vector<std::pair<std::uint32_t, QString>> entries;
    TTrip *trip = AContext.Trip;
    if (!IsForeignTrip(trip))
        return entries;
    if (!IsMultiDestination(trip)) {
        entries.emplace_back(TripStageDomestic, QStringLiteral("krajowy"));
        entries.emplace_back(TripStageForeign, QStringLiteral("zagraniczny"));
        return entries;
    }
    entries.emplace_back(CountryPoland, QStringLiteral("krajowy"));
    // Keeps the first occurrence of an id, so destinations A, B, A give one entry each for A and
    // B. An id for which no country is found is left out.
    auto add = [&](std::uint32_t AId) {
        const bool known = std::any_of(entries.begin(), entries.end(), [&](const auto &e) { return e.first == AId; });
        if (known)
            return;
        if (TCountry *country = AContext.Country(AId))
            entries.emplace_back(AId, QString(country->NameEn));
    };
    if (trip->Destinations)
        for (std::int32_t n = 0; TDestination *d = trip->Destinations->NotDeletedItem(n); ++n)
            add(d->Country);
    // Comes after the destinations, so a country used only by an item is appended at the end of
    // the choices.
    if (AItems)
        for (std::int32_t n = 0; TBasicDataObject *item = AItems->GetNotDeletedItem(n); ++n)
            add(StageOf(item));
    return entries;
}

bool OpensDomesticDialog(TTrip *ATrip, std::uint32_t AStage)
{
    return IsDomesticItemStage(ATrip, AStage);
}

bool StageChangeReappliesDefaults(bool AStoringChange, std::uint32_t AStageBefore, std::uint32_t AStageAfter)
{
    return AStoringChange && AStageBefore != AStageAfter;
}

bool PrepareLegFromRoute(TTrip *ATrip, TBasicDataObject *ASource, TBasicDataObject *ATarget, std::uint32_t AKind)
{
    auto *route = dynamic_cast<TRoute *>(ASource);
    auto *leg = dynamic_cast<TTravel *>(ATarget);
    // Both casts are tested before the first write, so a mismatched pair leaves the target
    // untouched.
    if (!route || !leg)
        return false;
    leg->From = QString(route->From);
    leg->To = QString(route->To);
    leg->Via = QString(route->Via);
    leg->Distance = static_cast<double>(route->Length);
    leg->Kind = AKind;
    // Follows the same rule as DefaultItemStage; the two must agree, or a leg from a route would
    // start on another stage than a leg added directly.
    if (IsMultiDestination(ATrip)) {
        TDestination *first = ATrip->Destinations ? ATrip->Destinations->NotDeletedItem(0) : nullptr;
        leg->Stage = first ? static_cast<std::uint32_t>(first->Country) : CountryPoland;
    } else {
        leg->Stage = IsForeignTrip(ATrip) ? TripStageForeign : TripStageDomestic;
    }
    return true;
}

TTravel *CreateReturnTravel(TTravelsList *AList, TTravel *ALeg)
{
    if (!AList || !ALeg)
        return nullptr;
    auto back = std::make_unique<TTravel>();
    back->AssignAsNew(ALeg);
    // The start must be saved before it is overwritten, or both ends would become the old
    // destination. Via is not part of the exchange.
    const QString from = back->From;
    back->From = QString(back->To);
    back->To = from;
    back->FInserted = true;
    TTravel *added = back.release();
    AList->AddItem(added);
    return added;
}

// Compares each leg with the later ones and exchanges values when the later one departs first.
// Departures 3, 1, 2 become 1, 3, 2 and then 1, 2, 3. The list itself is not reordered, so a
// pointer to a leg may show another leg's values afterwards.
void SortLegsOfKind(TTravelsList *AList, std::uint32_t AKind)
{
    if (!AList)
        return;
    std::vector<TTravel *> legs;
    for (std::int32_t n = 0; TTravel *leg = AList->NotDeletedItem(n); ++n)
        if (leg->Kind == AKind)
            legs.push_back(leg);
    TTravel temporary;
    for (std::size_t i = 0; i < legs.size(); ++i)
        for (std::size_t j = i + 1; j < legs.size(); ++j)
            if (static_cast<TDateTime>(legs[i]->Begin) > static_cast<TDateTime>(legs[j]->Begin)) {
                temporary.CopyValues(legs[i]);
                legs[i]->CopyValues(legs[j]);
                legs[j]->CopyValues(&temporary);
            }
}

TRulesMessage ValidateLeg(TTravel *ALeg)
{
    if (QString(ALeg->From).trimmed().isEmpty() || QString(ALeg->To).trimmed().isEmpty())
        return {"TRAVELSFRAME", "ErrorNoStartEnd", {}};
    // Equal times pass, which a new leg needs: InitNewTravel sets both to the header's begin.
    if (DateTimeToMs(ALeg->End) < DateTimeToMs(ALeg->Begin))
        return {"TRAVELSFRAME", "ErrorEndLessThanBegin", {}};
    return {};
}

TRulesMessage ValidateStay(TStay *AStay)
{
    if (QString(AStay->Place).trimmed().isEmpty())
        return {"STAYSFRAME", "ErrorNoPlace", {}};
    return {};
}

} // namespace Triprules

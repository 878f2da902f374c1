/*
 * Answers what kind of trip is being edited and which country and currency its items use. The trip
 * tests build on each other: several destinations implies a foreign trip, and a null trip counts
 * as domestic. Country lookups go through the context, so a caller can replace the program's
 * lists.
 */
#include "TripEditContext.h"

#include "tripmodel/Tvdata.h"

namespace Triprules {

std::uint32_t TTripEditContext::CurrencyId(const QByteArray &ACode) const
{
    if (CurrencyIdByCode)
        return CurrencyIdByCode(ACode);
    // The leading colons are needed: inside the struct the plain name means the member tested
    // above, which is empty here.
    return ::CurrencyIdByCode(ACode);
}

TCountry *TTripEditContext::Country(std::uint32_t AId) const
{
    if (FindCountry)
        return FindCountry(AId);
    return ::CountriesList()->FindItem(AId);
}

bool IsForeignTrip(TTrip *ATrip)
{
    return ATrip && static_cast<std::uint32_t>(ATrip->Type) == tkForeign;
}

bool IsMultiDestination(TTrip *ATrip)
{
    return IsForeignTrip(ATrip) && static_cast<std::uint32_t>(ATrip->DestinationsMode) == dmSeveralDestinations;
}

bool IsDomesticItemStage(TTrip *ATrip, std::uint32_t AStage)
{
    return IsMultiDestination(ATrip) ? AStage == CountryPoland : AStage == TripStageDomestic;
}

TCountry *GetDestinationCountry(const TTripEditContext &AContext)
{
    TTrip *trip = AContext.Trip;
    if (!trip)
        return nullptr;
    if (IsMultiDestination(trip)) {
        TDestination *first = trip->Destinations ? trip->Destinations->NotDeletedItem(0) : nullptr;
        return first ? AContext.Country(first->Country) : nullptr;
    }
    return trip->Destination ? AContext.Country(trip->Destination->Country) : nullptr;
}

TCountry *StageCountry(const TTripEditContext &AContext, std::uint32_t AStage)
{
    if (IsMultiDestination(AContext.Trip))
        return AContext.Country(AStage);
    // With one destination the stage is no country id, so AStage is ignored.
    return GetDestinationCountry(AContext);
}

} // namespace Triprules

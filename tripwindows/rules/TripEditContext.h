#pragma once

// The edited trip as the editor's rules see it: the trip, what its header shows at the
// moment, the settings they read, and where countries and currencies are looked up.

#include "core/Systypes.h"
#include "tripmodel/TvdataIds.h"

#include <QByteArray>

#include <cstdint>
#include <functional>

class TTrip;
class TCountry;

namespace Triprules {

struct TTripEditContext
{
    TTrip *Trip = nullptr;
    // The date that the header's begin frame shows (new legs start there).
    TDateTime HeaderBegin = 0;
    // The settings' country of new foreign destinations (section DOCUMENTS); 0 when none.
    std::uint32_t SettingsCountry = 0;
    // The country of the foreign trip saved last; 0 when none.
    std::uint32_t LastCountry = 0;
    // A country by id; null when there is none. Empty: the program's countries list.
    std::function<TCountry *(std::uint32_t AId)> FindCountry;
    // A currency id by ISO code; 0 when none. Empty: the program's currency list.
    std::function<std::uint32_t(const QByteArray &ACode)> CurrencyIdByCode;

    std::uint32_t CurrencyId(const QByteArray &ACode) const;
    TCountry *Country(std::uint32_t AId) const;
};

bool IsForeignTrip(TTrip *ATrip);
// Several destinations: a foreign trip whose destination mode is 2.
bool IsMultiDestination(TTrip *ATrip);
// A stage of the domestic part: 1 with one destination, 140 with several.
bool IsDomesticItemStage(TTrip *ATrip, std::uint32_t AStage);
// The country of the trip's destination: the first not deleted destination's with several
// destinations, the single destination's otherwise; null when there is none.
TCountry *GetDestinationCountry(const TTripEditContext &AContext);
// The country whose rates a foreign stage uses: the stage's own with several destinations,
// the destination's with one.
TCountry *StageCountry(const TTripEditContext &AContext, std::uint32_t AStage);

} // namespace Triprules

#pragma once

// The rules of the trip editor's item frames that do not draw: column indexes, the stage
// dictionary, which cost dialog a row opens, when a stage change brings new defaults, a leg
// made from a route, the return leg, sorting by departure, and the row checks.

#include "TripEditContext.h"
#include "TripRulesCommon.h"

#include <QString>

#include <utility>
#include <vector>

class TBasicDataObject;
class TBasicObjectList;
class TTravel;
class TTravelsList;
class TStay;

namespace Triprules {

// The column of each shown property, -1 when it has none.
struct TTravelColumns
{
    std::int32_t Route = 0, Begin = 1, End = 2, InvoicedCost = -1, CalculatedCost = -1, Currency = -1, Stage = -1;
};
struct TStayColumns
{
    std::int32_t Place = 0, InvoicedCost = -1, CalculatedCost = -1, Currency = 2, Stage = -1;
};
struct TAllowanceColumns
{
    std::int32_t Amount = 0, Currency = 1, Stage = -1;
};
struct TLocalTravelColumns
{
    std::int32_t InvoicedCost = -1, CalculatedCost = -1, Currency = 1, Stage = -1;
};

TTravelColumns TravelColumns(std::uint32_t AKind, bool AForeignTrip);
TStayColumns StayColumns(std::uint32_t AKind, bool AForeignTrip);
TAllowanceColumns AllowanceColumns(bool AForeignTrip);
TLocalTravelColumns LocalTravelColumns(std::uint32_t AKind, bool AForeignTrip);

// The choices of the stage column, in order; empty on a domestic trip. AItems: the frame's
// list (its not deleted items' stages stay selectable).
std::vector<std::pair<std::uint32_t, QString>> StageDictionary(const TTripEditContext &AContext,
                                                               TBasicObjectList *AItems);

// Which allowance or lump-sum stay dialog a row opens: the domestic one for the domestic stage.
bool OpensDomesticDialog(TTrip *ATrip, std::uint32_t AStage);

// Whether writing a row back raises OnNewObject again: only for an edit by the user that
// changed the stage (allowances, local travels, lump-sum stays).
bool StageChangeReappliesDefaults(bool AStoringChange, std::uint32_t AStageBefore, std::uint32_t AStageAfter);

// A leg from a picked route: places, distance, the frame's kind and the trip's stage.
// Nothing happens unless the source is a route and the target a leg; false then.
bool PrepareLegFromRoute(TTrip *ATrip, TBasicDataObject *ASource, TBasicDataObject *ATarget, std::uint32_t AKind);

// The leg back: a copy of the leg's stored values without identity, start and end exchanged,
// appended to the list as inserted. No defaults are applied.
TTravel *CreateReturnTravel(TTravelsList *AList, TTravel *ALeg);

// Legs of the kind in ascending order of departure, each keeping its object (values are
// exchanged); legs of the other kind keep their values and places.
void SortLegsOfKind(TTravelsList *AList, std::uint32_t AKind);

// The row checks of the travels and stays frames; empty when the row is valid.
TRulesMessage ValidateLeg(TTravel *ALeg);
TRulesMessage ValidateStay(TStay *AStay);

} // namespace Triprules

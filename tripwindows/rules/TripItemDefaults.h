#pragma once

// The stage, currency and rates that every new item of a trip gets before the user sees it,
// again when the user changes an item's stage, and which cell changes rebuild the summary.

#include "TripEditContext.h"

class TBasicDataObject;
class TAllowance;

namespace Triprules {

// The stage of a new allowance, local travel or leg: the first destination's country (or 140)
// with several destinations, else 2 on a foreign and 1 on a domestic trip.
std::uint32_t DefaultItemStage(const TTripEditContext &AContext);
// Stays: with several destinations the destination country's id (or 140).
std::uint32_t DefaultStayStage(const TTripEditContext &AContext);

// The allowance's amount for the trip. A domestic allowance with free meals also loses the
// meals' shares of the full rate (25/50/25 %), as its dialog deducts them; the deduction
// never exceeds the amount.
void RecalculateAllowance(TTrip *ATrip, TAllowance *AAllowance);

// The window's OnNewObject answers; an object of another type is left alone. Run again on an
// item whose stage the user changed, they keep its stage, id and flags and set its rates anew.
void InitNewAllowance(const TTripEditContext &AContext, TBasicDataObject *AObject);
void InitNewLocalTravel(const TTripEditContext &AContext, TBasicDataObject *AObject);
// AMileage: the leg was made in the mileage frame (always PLN).
void InitNewTravel(const TTripEditContext &AContext, TBasicDataObject *AObject, bool AMileage);
void InitNewStay(const TTripEditContext &AContext, TBasicDataObject *AObject);
void InitNewDownpayment(const TTripEditContext &AContext, TBasicDataObject *AObject);
void InitNewExpense(const TTripEditContext &AContext, TBasicDataObject *AObject);
void InitNewDestination(const TTripEditContext &AContext, TBasicDataObject *AObject);

// The country a new foreign destination starts with: the settings' country when the user
// chose one, else the country of the foreign trip saved last, else none (0), so that no trip
// is settled for a country nobody picked.
std::uint32_t ProposedForeignCountry(std::uint32_t ASettingsCountry, std::uint32_t ALastCountry);

// The item frames of the editor, as far as recalculation tells them apart.
enum TItemFrameKind {
    ifTravels,
    ifStays,
    ifAllowances,
    ifLocalTravels,
    ifGenericExpenses,
    ifDownpayments,
};

// Whether a changed cell makes the editor store the window and rebuild the summary.
// ASettlementKind is the frame's kind (1 or 2; ignored for allowances, expenses, advances).
bool CellChangeRecalculates(TItemFrameKind AFrame, std::uint32_t ASettlementKind, bool AForeignTrip,
                            std::int32_t AColumn);
// Whether an added or deleted item of the frame changes the tab captions.
bool ItemCountChangesTabCaptions(TItemFrameKind AFrame);

} // namespace Triprules

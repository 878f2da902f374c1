#pragma once

// The trip commands that several windows share: a new trip with the program's defaults
// opened in the trip editor, a trip copied as a new one, trip numbering, and printing a
// trip's documents.

#include <QByteArray>

#include <cstdint>
#include <functional>

class TDestination;
class TObjectBaseWnd;
class TPerson;
class TTrip;

// The trip editor; start-up points it at the editor window, tests at their own.
extern TObjectBaseWnd *TripWnd;

// The new-foreign-trip question: its modal result, and the destination mode chosen in it
// (1 one destination, 2 several). Start-up points them at the window; with none installed
// the question counts as cancelled and the mode is one destination.
using TForeignTripQuestion = std::function<int()>;
using TForeignTripModeSource = std::function<std::uint32_t()>;
void SetNewForeignTripQuestion(TForeignTripQuestion AShowModal, TForeignTripModeSource AGetDestinationMode);

// A new trip of the kind (1 domestic, 2 foreign) with the person's and the destination's
// values (either may be null), shown in the trip editor. The editor's modal result, or 0
// when the foreign-trip question was cancelled. The working trip never outlives the call.
int NewTrip(std::uint32_t AKind, TPerson *APerson, TDestination *ADestination);
// The program's defaults for a new trip whose kind is set.
void InitNewTrip(TTrip *ATrip, TPerson *APerson, TDestination *ADestination);
// ATrip becomes a new trip with the values and items of ASource, a new number and today's
// issue date.
void InitClonedTrip(TTrip *ASource, TTrip *ATrip);
// The trip's number as the numbering mode of the settings gives it.
void AssignTripNumber(TTrip *ATrip);
// The number given last to a trip of the kind; empty when there is none.
QByteArray LastTripNumber(std::int32_t AKind);
// The next free number of the kind for the template prefix + counter + suffix.
QByteArray NextTripNumber(std::int32_t AKind, const QByteArray &APrefix, const QByteArray &ASuffix);

// Prints, previews or saves as PDF the documents of AKind (a TTripDocumentKind). When the
// user prints from the preview, APreview is cleared so the caller knows it was printed.
// False when printing on paper found no printer, so that a batch of trips stops.
bool PrintTrip(TTrip *ATrip, std::uint32_t AKind, bool AToPdf, bool &APreview, bool AIncludeRequest,
               bool AIncludeTable);

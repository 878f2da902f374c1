/*
 * Creates, numbers, clones and prints trips. NewTrip asks the foreign-trip question where needed,
 * fills a local trip through InitNewTrip and hands it to the editor in TripWnd; the question
 * itself is installed from outside as a pair of functions. PrintTrip loads the shared script with
 * the trip and the page settings, generates the document lines and sends them to a PDF, the
 * printer or a preview.
 */
#include "TripCommands.h"

#include "rules/TripItemDefaults.h"

#include "base/ScopeExit.h"

#include "Tvdata.h"
#include "TvdataIds.h"

#include "core/Dbappcommonsdateutils.h"
#include "documents/DocPreprocessorBase.h"
#include "documents/Printing.h"
#include "documents/TripScript.h"
#include "shell/Opener.h"
#include "shell/core/AppSettings.h"
#include "shell/core/SeqNoTemplates.h"
#include "windows/Objectbaseform.h"

#include <QDialog>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include <algorithm>
#include <cmath>

// May be null; NewTrip then returns 0 without opening anything.
TObjectBaseWnd *TripWnd = nullptr;

namespace {

TForeignTripQuestion &ForeignTripQuestion()
{
    // A local static is built at its first use, so the function can be installed whatever the
    // order in which other globals are set up.
    static TForeignTripQuestion question;
    return question;
}

TForeignTripModeSource &ForeignTripMode()
{
    static TForeignTripModeSource mode;
    return mode;
}

// With no question installed the answer counts as a cancel, so no foreign trip is started.
int AskNewForeignTrip()
{
    return ForeignTripQuestion() ? ForeignTripQuestion()() : QDialog::Rejected;
}

// Reads the choice made in the question, so it has to come after AskNewForeignTrip.
std::uint32_t ChosenDestinationMode()
{
    return ForeignTripMode() ? ForeignTripMode()() : static_cast<std::uint32_t>(dmOneDestination);
}

} // namespace

void SetNewForeignTripQuestion(TForeignTripQuestion AShowModal, TForeignTripModeSource AGetDestinationMode)
{
    ForeignTripQuestion() = std::move(AShowModal);
    ForeignTripMode() = std::move(AGetDestinationMode);
}

QByteArray LastTripNumber(std::int32_t AKind)
{
    return SourceLastTripNumber(AKind);
}

QByteArray NextTripNumber(std::int32_t AKind, const QByteArray &APrefix, const QByteArray &ASuffix)
{
    return SourceNextTripNumber(AKind, APrefix, ASuffix);
}

// Needs Type to be set, as it selects the number series and, in automatic mode, the prefix and
// suffix. User mode leaves the number blank, hint mode shows the last number used, and automatic
// mode fills in the next one.
void AssignTripNumber(TTrip *ATrip)
{
    const std::int32_t kind = static_cast<std::int32_t>(static_cast<std::uint32_t>(ATrip->Type));
    switch (Settings()->NumberingMode()) {
    case nmUser:
        ATrip->SeqNo = QString();
        break;
    case nmHint:
        ATrip->SeqNo = QString::fromUtf8(LastTripNumber(kind));
        break;
    case nmAuto: {
        const bool domestic = static_cast<std::uint32_t>(ATrip->Type) == tkDomestic;
        const QByteArray prefix = domestic ? Settings()->DomesticPrefix() : Settings()->ForeignPrefix();
        const QByteArray suffix = domestic ? Settings()->DomesticSuffix() : Settings()->ForeignSuffix();
        ATrip->SeqNo = QString::fromUtf8(NextTripNumber(kind, prefix, suffix));
        break;
    }
    }
}

// Returns 0 when the question is cancelled or there is no editor, otherwise the editor's modal
// result.
int NewTrip(std::uint32_t AKind, TPerson *APerson, TDestination *ADestination)
{
    if (AKind == tkForeign && AskNewForeignTrip() != QDialog::Accepted)
        return 0;
    // Declared ahead of release on purpose: locals are destroyed in reverse order, so ForgetObject
    // still gets a live trip.
    TTrip trip;
    TObjectBaseWnd *editor = TripWnd;
    // The working trip goes, and the editor forgets it, however the editing ends.
    const TScopeExit release([editor, &trip] {
        if (editor)
            editor->ForgetObject(&trip);
    });
    // Must precede InitNewTrip, which chooses the numbering and the defaults by this type.
    trip.Type = AKind;
    InitNewTrip(&trip, APerson, ADestination);
    if (!editor)
        return 0;
    editor->FSourceObject = &trip;
    editor->FObjectId = 0;
    editor->LoadObject(2);
    return editor->ShowModal();
}

void InitNewTrip(TTrip *ATrip, TPerson *APerson, TDestination *ADestination)
{
    AssignTripNumber(ATrip);
    if (static_cast<std::uint32_t>(ATrip->Type) == tkDomestic) {
        ATrip->DestinationsMode = static_cast<std::uint32_t>(dmOneDestination);
        ATrip->Destination->Country = CountryPoland;
        ATrip->DownpaymentsSettlementDays = 7u;
    } else {
        const std::uint32_t mode = ChosenDestinationMode();
        ATrip->DestinationsMode = mode;
        // With several destinations no country is proposed.
        if (mode == static_cast<std::uint32_t>(dmOneDestination))
            ATrip->Destination->Country =
                Triprules::ProposedForeignCountry(static_cast<std::uint32_t>(Settings()->Country()),
                                                  static_cast<std::uint32_t>(Settings()->LastCountry()));
        // The settlement term depends on the kind of trip: 14 days for a foreign one, 7 for a
        // domestic one.
        ATrip->DownpaymentsSettlementDays = 14u;
    }
    ATrip->RequireConfirmation = Settings()->RequireConfirmation();
    ATrip->Organization->Name = QString::fromUtf8(Settings()->OrganizationName());
    ATrip->Organization->Address = QString::fromUtf8(Settings()->OrganizationAddress());
    ATrip->Organization->VatId = QString::fromUtf8(Settings()->OrganizationVatId());
    if (APerson) {
        ATrip->Person->CopyPropertiesFrom(APerson, false, true);
        // Cleared after the copy, which could bring the person's own remarks into the trip.
        ATrip->Person->Remarks = QString();
    }
    if (ADestination) {
        // Comes after the defaults, so what the given destination copies replaces the country
        // proposed above.
        ATrip->Destination->CopyPropertiesFrom(ADestination, false, true);
        ATrip->Destination->Remarks = QString();
    }
}

// The copy has to come first: the numbering reads the trip's type, and the number, date and flag
// set afterwards would be overwritten by a later copy.
void InitClonedTrip(TTrip *ASource, TTrip *ATrip)
{
    ATrip->AssignAsNew(ASource);
    AssignTripNumber(ATrip);
    ATrip->IssueDate = Now();
    ATrip->Flag = false;
}

namespace {

// The current printer's whole paper, described as the portrait page, in whole millimetres.
// Read in millimetres: through device pixels an A4 sheet would come out a millimetre short.
void PhysicalPageMm(const QPrinter &APrinter, std::uint32_t &AWidth, std::uint32_t &AHeight)
{
    const QSizeF mm = APrinter.pageLayout().pageSize().size(QPageSize::Millimeter);
    // The small addition saves a whole size that arrives just below itself: 296.9999999 gives 297,
    // while 296.4 still gives 296. The max turns a negative size into 0, as converting it to
    // unsigned would be undefined.
    AWidth = static_cast<std::uint32_t>(std::max(0.0, std::floor(mm.width() + 1e-6)));
    AHeight = static_cast<std::uint32_t>(std::max(0.0, std::floor(mm.height() + 1e-6)));
}

} // namespace

// Returns false only when direct printing fails and no printer is installed; a cancelled PDF or
// preview still returns true, so a batch goes on.
bool PrintTrip(TTrip *ATrip, std::uint32_t AKind, bool AToPdf, bool &APreview, bool AIncludeRequest, bool AIncludeTable)
{
    TTripScript *script = TripScript();
    script->Trip = ATrip;
    // The batch printing frees its trips one by one; the script must not keep pointing at one.
    const TScopeExit forgetTrip([script] { script->Trip = nullptr; });
    double width = 0, height = 0;
    GetPrintablePageDimensionsMm(width, height);
    // The cast cuts off the fraction: 190.7 mm becomes 190.
    script->PageWidth = static_cast<std::int32_t>(width);
    script->PageHeight = static_cast<std::int32_t>(height);
    script->DocumentKind = AKind;
    script->MarginTop = static_cast<std::int32_t>(Settings()->PageTopMargin());
    script->MarginLeft = static_cast<std::int32_t>(Settings()->PageLeftMargin());
    script->MarginBottom = static_cast<std::int32_t>(Settings()->PageBottomMargin());
    script->MarginRight = static_cast<std::int32_t>(Settings()->PageRightMargin());
    // The setting holds only what is added to 100: 0 gives 100, 50 gives 150.
    script->Interline = Settings()->DocumentInterline() + 100;
    script->FontName = Settings()->DocumentFontName();
    script->FontSize = static_cast<std::int32_t>(Settings()->DocumentFontSize());
    script->OrderCopies = Settings()->TripCopyCount();
    script->SettlementCopies = Settings()->SettlementCopyCount();
    script->IncludeDownpaymentsRequest = AIncludeRequest;
    script->IncludeTravelsTable = AIncludeTable;

    QStringList lines;
    // Everything the script reads has to be set by now, because the script object is shared and
    // would otherwise use values from an earlier document.
    script->Generate(lines);

    if (AToPdf) {
        const QPrinter &printer = CurrentPrinter();
        TPDFParams params;
        InitPDFParams(params);
        params.Orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? poLandscape : poPortrait;
        PhysicalPageMm(printer, params.PageWidth, params.PageHeight);
        params.Resolution = 300;
        params.AsGraphics = true;
        params.AskForPath = true;
        // Emptied before the save and read after it, to open the file that was written.
        params.UsersPath.clear();
        if (SaveDocumentToPDF(lines, QByteArray(), params, true))
            Opener::OpenFile(QString::fromUtf8(params.UsersPath));
    } else if (!APreview) {
        // Without a printer the user has been offered a PDF instead; a batch stops here.
        if (!PrintDocument(lines, true) && !PrinterInstalled())
            return false;
    } else if (PreviewDocument(lines, true) == 1) {
        PrintDocument(lines, true);
        // APreview belongs to the caller: passed again for the next trip, it now sends that one
        // straight to the printer.
        APreview = false;
    }
    return true;
}

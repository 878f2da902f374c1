#pragma once

// The edit window of one business trip: the header of the travel order on the first page and
// the trip's item frames on the other three, wired to the trip editor's rules (new-item
// defaults, recalculation, suggestions, saving); below the pages, the menus that print,
// preview or save as PDF the trip's documents.

#include "MessageBoxPrompter.h"
#include "rules/TripEditContext.h"
#include "rules/TripItemDefaults.h"
#include "rules/TripSaving.h"
#include "windows/Objectbaseform.h"

#include <QColor>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabBar;
class QTabWidget;
class QToolButton;
class TAllowancesFrame;
class TAttachmentsFrame;
class TBasicObjectList;
class TCountry;
class TDestination;
class TDestinationsFrame;
class TDictionaryComboFrm;
class TDownpaymentsFrame;
class TDownpaymentsWnd;
class TSmartListItem;
class TSmartListValue;
class TGenericExpensesFrame;
class TLocalTravelsFrame;
class TObjectsFrame;
class TObjectsFramePickWnd;
class TOrganizationTripWnd;
class TPerson;
class TRemarksWnd;
class TStaysFrame;
class TTDateFrame;
class TTravelsFrame;
class TTrip;
class TTripSummaryFrame;
class TVehiclesFrame;

class TTripWnd : public TObjectBaseWnd
{
    Q_OBJECT

public:
    explicit TTripWnd(QWidget *AOwner = nullptr);
    ~TTripWnd() override;

    void OnShellLoaded() override;
    bool StoreAndValidate(bool AClosing) override;
    void PopupButtonMenu(QWidget *AControl, QMenu *AMenu) override;
    void LoadObject(std::int32_t AMode) override;
    void ForgetObject(TBasicDataObject *AObject) override;

    virtual bool StoreTrip(bool AStoreOnly);
    virtual void ShowPerson(TPerson *APerson);
    virtual void ShowDestination(TDestination *ADestination);
    virtual void StorePerson(TPerson *APerson);
    virtual void DestinationCountryChanged(QObject *ASender);
    virtual void InitNewAllowance(QObject *ASender, TBasicDataObject *AObject, bool &AAllow);
    virtual void InitNewLocalTravel(QObject *ASender, TBasicDataObject *AObject, bool &AAllow);
    virtual void InitNewTravel(QObject *ASender, TBasicDataObject *AObject, bool &AAllow);
    virtual void InitNewStay(QObject *ASender, TBasicDataObject *AObject, bool &AAllow);
    virtual void InitNewDownpayment(QObject *ASender, TBasicDataObject *AObject, bool &AAllow);
    virtual void InitNewExpense(QObject *ASender, TBasicDataObject *AObject, bool &AAllow);
    virtual void ItemsDeleted(QObject *ASender);
    virtual void ItemAdded(QObject *ASender, TBasicDataObject *AObject);
    virtual void ItemCellChanged(QObject *ASender, TBasicDataObject *AObject, int AColumn);
    virtual void Recalculate(bool AStoreFirst);
    // The refusal of AValue in AFrame's row AItem where one of the trip's totals would pass the
    // limits of typed amounts with it; empty where it is taken.
    QString TotalsRefusal(TObjectsFrame *AFrame, TSmartListItem *AItem, int AColumn, const TSmartListValue &AValue);
    // False, told naming the row, where one of the trip's totals would pass the limits without
    // AObject.
    bool DeletionWithinLimit(TObjectsFrame *AFrame, TBasicDataObject *AObject);
    // The rows of AFrame but AExcept written into their objects where the frame does not keep
    // them there as they change.
    void StoreRowsForTotals(TObjectsFrame *AFrame, const TSmartListItem *AExcept);
    static QString TotalsItemName(const TBasicDataObject *AObject);
    // False, told, where the summary has totals past the limits.
    bool ConfirmTotalsWithinLimit();
    // AKind is a TTripDocumentKind (0: only the extras the two flags ask for); APdf and
    // APreview both false print.
    virtual void OutputDocument(std::uint32_t AKind, bool APdf, bool APreview, bool AWithDownpaymentsRequest,
                                bool AWithTravelsTable);
    virtual void SaveListToDictionary(TBasicObjectList *AList);
    virtual void SaveObjectToDictionary(TBasicDataObject *AObject);
    virtual void PaintStepBar(QLabel *AImage, const QString &AText, const QColor &AColour);
    virtual void SuggestStays(QObject *ASender);
    virtual void SuggestAllowances(QObject *ASender);
    virtual void SuggestLocalTravels(QObject *ASender);
    virtual bool StoreTravelsForSuggestion();
    virtual void UpdateLayout();
    virtual void UpdateTabCaptions();
    virtual bool IsMultiDestination();
    virtual void InitNewDestination(QObject *ASender, TBasicDataObject *AObject, bool &AAllow);
    virtual TCountry *GetDestinationCountry();
    virtual void DestinationAdded(QObject *ASender, TBasicDataObject *AObject);
    virtual void RefreshStageFrames();
    virtual void DestinationCellChanged(QObject *ASender, TBasicDataObject *AObject, int AColumn);
    virtual void DestinationsDeleted(QObject *ASender);

    // The trip as the rules see it at this moment (the header's begin date included).
    Triprules::TTripEditContext EditContext();

    // The edited trip (the base window's current object); not owned.
    TTrip *FTrip = nullptr;
    bool FOrganizationEdited = false;
    bool FDocumentOutput = false;
    TRemarksWnd *FTripRemarksWnd = nullptr;
    TRemarksWnd *FSummaryRemarksWnd = nullptr;
    TOrganizationTripWnd *FOrganizationWnd = nullptr;
    TDownpaymentsWnd *FDownpaymentsWnd = nullptr;

    // The pick windows the start-up hands in (the dictionary windows); none: no picking.
    TObjectsFramePickWnd *FPersonsPickWnd = nullptr;
    TObjectsFramePickWnd *FDestinationsPickWnd = nullptr;
    TObjectsFramePickWnd *FVehiclesPickWnd = nullptr;
    TObjectsFramePickWnd *FRoutesPickWnd = nullptr;
    // Tells the destinations pick window the trip's kind before it lists destinations.
    std::function<void(std::uint32_t ATripKind)> OnDestinationsPickTripKind;
    // Writes the whole database to the data file after a save (the program's SaveDataFile).
    Triprules::TRequestTripStore::TDataFileWriter FDataFileWriter;
    // What the last save added to the dictionaries (their list windows refresh from it).
    Triprules::TTripSaveResult FLastSaveResult;

    TMessageBoxPrompter FPrompter;

    QTabWidget *PGC = nullptr;
    QWidget *TSTrip = nullptr;
    QWidget *TSTravels = nullptr;
    QWidget *TSStays = nullptr;
    QWidget *TSSummary = nullptr;

    QLabel *ApprovalBar = nullptr;
    QLabel *Settlement1Bar = nullptr;
    QLabel *Settlement2Bar = nullptr;
    QLabel *Settlement3Bar = nullptr;
    QLabel *Settlement4Bar = nullptr;
    QLabel *Settlement5Bar = nullptr;
    QLabel *Settlement6Bar = nullptr;

    QLineEdit *ESeqNo = nullptr;
    TTDateFrame *IssueDateFrame = nullptr;
    QPushButton *BOrganization = nullptr;
    QLineEdit *EPersonName = nullptr;
    QToolButton *SBPerson = nullptr;
    QPlainTextEdit *MPersonAddress = nullptr;
    QLineEdit *EPersonPost = nullptr;
    QLabel *LDestinationPlace = nullptr;
    QLineEdit *EDestinationPlace = nullptr;
    QToolButton *SBDestination = nullptr;
    QLabel *LDestinationAddress = nullptr;
    QPlainTextEdit *MDestinationAddress = nullptr;
    QWidget *DestinationsBevel = nullptr;
    QLabel *LDestinationCountry = nullptr;
    TDictionaryComboFrm *DestinationCountryFrame = nullptr;
    QLabel *LMultipleDestinations = nullptr;
    TDestinationsFrame *MultipleDestinationsFrame = nullptr;
    TTDateFrame *BeginFrame = nullptr;
    TTDateFrame *EndFrame = nullptr;
    QLineEdit *EStartPlace = nullptr;
    QLineEdit *EAim = nullptr;
    TVehiclesFrame *VehiclesFrame = nullptr;
    QPushButton *BDownpayments = nullptr;
    QCheckBox *CBIncludeDownpaymentsRequest = nullptr;
    QSpinBox *UDDownpaymentsSettlementDays = nullptr;
    QCheckBox *CBRequireConfirmation = nullptr;
    QCheckBox *CBIncludeTravelsTable = nullptr;
    QPushButton *BTripRemarks = nullptr;

    QTabBar *TravelsTabControl = nullptr;
    TTravelsFrame *InvoicedTravelsFrame = nullptr;
    TTravelsFrame *CalculatedTravelsFrame = nullptr;
    TLocalTravelsFrame *InvoicedLocalTravelsFrame = nullptr;
    TLocalTravelsFrame *CalculatedLocalTravelsFrame = nullptr;

    QTabBar *StaysTabControl = nullptr;
    TStaysFrame *InvoicedStaysFrame = nullptr;
    TStaysFrame *CalculatedStaysFrame = nullptr;
    TAllowancesFrame *AllowancesFrame = nullptr;

    TGenericExpensesFrame *GenericExpensesFrame = nullptr;
    TDownpaymentsFrame *DownpaymentsFrame = nullptr;
    TTripSummaryFrame *SummaryFrame = nullptr;
    TAttachmentsFrame *AttachmentsFrame = nullptr;
    QPushButton *BSummaryRemarks = nullptr;

    QPushButton *BPrinter = nullptr;
    QPushButton *BPreview = nullptr;
    QPushButton *BPrint = nullptr;
    QPushButton *BPDF = nullptr;
    QPushButton *BSave = nullptr;
    QPushButton *BCancel = nullptr;

    QMenu *PrintPopupMenu = nullptr;
    QMenu *PreviewPopupMenu = nullptr;
    QMenu *PdfPopupMenu = nullptr;
    QAction *APrintTrip = nullptr;
    QAction *APrintSettlement = nullptr;
    QAction *APrintBoth = nullptr;
    QAction *APrintDownpaymentsRequest = nullptr;
    QAction *APrintTravelsTable = nullptr;
    QAction *APreviewTrip = nullptr;
    QAction *APreviewSettlement = nullptr;
    QAction *APreviewBoth = nullptr;
    QAction *APreviewDownpaymentsRequest = nullptr;
    QAction *APreviewTravelsTable = nullptr;
    QAction *APdfTrip = nullptr;
    QAction *APdfSettlement = nullptr;
    QAction *APdfBoth = nullptr;
    QAction *APdfDownpaymentsRequest = nullptr;
    QAction *APdfTravelsTable = nullptr;

public slots:
    void FormShow();
    void FormActivate();
    void PGCChange();
    void BSaveClick();
    void BCancelClick();
    // Escape, the close box and BCancel: a trip changed since it was opened or saved asks first.
    void reject() override;
    void BOrganizationClick();
    void SBPersonClick();
    void SBDestinationClick();
    void ESeqNoChange();
    void ESeqNoKeyPress();
    void BDownpaymentsClick();
    void BTripRemarksClick();
    void BSummaryRemarksClick();
    void TravelsTabControlChange();
    void BPrintClick();
    void BPreviewClick();
    void BPDFClick();
    void BPrinterClick();
    void APrintTripExecute();
    void APrintSettlementExecute();
    void APrintBothExecute();
    void APrintDownpaymentsRequestExecute();
    void APrintTravelsTableExecute();
    void APreviewTripExecute();
    void APreviewSettlementExecute();
    void APreviewBothExecute();
    void APreviewDownpaymentsRequestExecute();
    void APreviewTravelsTableExecute();
    void APdfTripExecute();
    void APdfSettlementExecute();
    void APdfBothExecute();
    void APdfDownpaymentsRequestExecute();
    void APdfTravelsTableExecute();

protected:
    void done(int AResult) override;
    void showEvent(QShowEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void CreateControls();
    // To the next page that can be shown, or the one before it.
    void TurnPage(bool ABack);
    void CreateOutputMenus();
    // One of the three document actions of a menu: the check boxes decide the extras.
    void OutputWithOptions(std::uint32_t AKind, bool APdf, bool APreview);
    void WireFrames();
    void PaintStepBars();
    void ArrangePage();
    void SetSeqNoColour(bool ANavy);
    // The frame's place in the rules' recalculation table.
    bool FrameKind(QObject *ASender, Triprules::TItemFrameKind &AKind, std::uint32_t &ASettlementKind);
    // Shows a frame that refused its rows: its page, its tab, the focus on it.
    void ShowFailedFrame(TObjectsFrame *AFrame);
    bool StoreFrames(bool AValidate);
    // A currency whose rate nobody set is settled at 1 PLN: the user says whether to go on.
    bool ConfirmUnsetRates();
    // The trip with the window's values, as text to compare (after storing the controls).
    QString TripState(bool AStoreControls);
    // The editing has ended: the window, its frames and the windows it handed parts of the trip
    // to point at nothing of it, so that no path between two trips reads a freed one.
    void ForgetTrip();

    Triprules::TTripEditContext FContext;
    // TripState when the trip was opened or last saved.
    QString FSavedState;
    bool FLoading = false;

public:
    // The hints come once in the program's run.
    static inline bool FSeqNoHintPending = true;
    static inline bool FTripsHintPending = true;
};

#pragma once

// The list of saved trips: the trips query in the result grid with a kind icon per row, the
// filter row (or, in the MDI view, the kind and issue-date panel at the left), new domestic
// and foreign trips, the cloning of a trip and the documents of all selected trips printed
// or saved as PDF in one go.

#include "windows/Objectlistbaseform.h"

#include <QIcon>
#include <QList>
#include <QPointer>

#include <cstdint>

class QAction;
class QKeyEvent;
class QLabel;
class QMenu;
class QPushButton;
class QSplitter;
class TListDictionaryFilterFrame;
class TListMonthFilterFrame;
class TListMultifilterFrame;
class TListSearchFrame;
class TObjectBaseWnd;
class TObjListSidePanelFrame;
class TPanelPeriodFilterFrame;
class TTrip;

class TTripsListWnd : public TObjectListBaseWnd
{
    Q_OBJECT

public:
    explicit TTripsListWnd(QWidget *AOwner = nullptr);
    ~TTripsListWnd() override;

    void OnShellLoaded() override;
    TBasicDataObject *PrepareNewObject() override;
    void UpdateActionStates() override;
    void ApplyXDIStyle() override;

    // The documents of every selected trip: AKind 1 travel order, 2 settlement, 3 both.
    virtual void PrintSelectedTrips(std::uint32_t AKind, bool AToPdf);
    // Only the advance requests and/or the travels tables of every selected trip.
    virtual void PrintSelectedSupplements(bool AWithRequest, bool AWithTable, bool AToPdf);
    // The grid's fill handler: image 0 for a domestic trip, 1 for a foreign one.
    virtual void GetRowImageIndex(QObject *AGrid, std::int32_t ARow);

    // Whether the left panel may take ANewSize pixels.
    bool SplitterCanResize(int ANewSize) const;

    // The trip the add and clone commands hand to the trip editor.
    TTrip *PreparedTrip() const { return FPreparedTrip; }
    // The view mode the window was built for (0 filter row, 1 left panel).
    int ViewMode() const { return FViewMode; }
    // The run-wide flag of the current-month preset, back to a fresh start (tests).
    static void ResetFirstActivation();

    QWidget *AdvancedFiltersPanel = nullptr;
    TListDictionaryFilterFrame *AdvancedTypeFilter = nullptr;
    QLabel *Panel3 = nullptr;
    TPanelPeriodFilterFrame *AdvancedPeriodFilter = nullptr;
    QSplitter *Splitter = nullptr;
    TObjListSidePanelFrame *SidePanelFrame = nullptr;
    QWidget *FiltersPanel = nullptr;
    TListDictionaryFilterFrame *TypeFilter = nullptr;
    TListMonthFilterFrame *PeriodFilter = nullptr;
    TListMultifilterFrame *PersonFilter = nullptr;
    TListMultifilterFrame *DestinationFilter = nullptr;
    TListMultifilterFrame *CountryFilter = nullptr;
    TListSearchFrame *SearchPanel = nullptr;
    QPushButton *BNew = nullptr;
    QPushButton *BMenu = nullptr;
    QPushButton *BClose = nullptr;
    QMenu *PopupMenu = nullptr;
    QMenu *PopupNew = nullptr;
    QMenu *popSaveReportAs = nullptr;
    QMenu *popPrintDocuments = nullptr;
    QList<QIcon> ImageList;

    QAction *AAddDomestic = nullptr;
    QAction *AAddForeign = nullptr;
    QAction *AClone = nullptr;
    QAction *APrintTrips = nullptr;
    QAction *APrintSettlements = nullptr;
    QAction *APrintBoth = nullptr;
    QAction *APrintDownpaymentRequests = nullptr;
    QAction *APrintTravelTables = nullptr;
    QAction *APrintSettings = nullptr;
    QAction *APdfTrips = nullptr;
    QAction *APdfSettlements = nullptr;
    QAction *APdfBoth = nullptr;
    QAction *APdfDownpaymentRequests = nullptr;
    QAction *APdfTravelTables = nullptr;

public slots:
    void BCloseClick();
    void BMenuClick();
    void BNewClick();
    void AAddDomesticExecute();
    void AAddForeignExecute();
    void ACloneExecute();
    void APrintTripsExecute();
    void APrintSettlementsExecute();
    void APrintBothExecute();
    void APdfTripsExecute();
    void APdfSettlementsExecute();
    void APdfBothExecute();
    void APrintDownpaymentRequestsExecute();
    void APrintTravelTablesExecute();
    void APdfDownpaymentRequestsExecute();
    void APdfTravelTablesExecute();
    void APrintSettingsExecute();
    void FormActivate();

protected:
    bool event(QEvent *AEvent) override;
    void keyPressEvent(QKeyEvent *AEvent) override;

private:
    // A new trip of the kind prepared and handed to the editor.
    void AddTrip(std::uint32_t AKind);
    // Replaces the prepared trip with a fresh one.
    TTrip *FreshPreparedTrip();
    void ReleasePreparedTrip();
    void BuildFilterRow();
    void BuildAdvancedPanel();

    TTrip *FPreparedTrip = nullptr;
    // The editor the prepared trip was handed to.
    QPointer<TObjectBaseWnd> FPreparedFor;
    int FViewMode = 0;
};

extern TTripsListWnd *TripsListWnd;

/*
 * Lists the stored trips, filters them, and starts adding, cloning, printing and PDF output from
 * the selection. The constructor builds the actions, menus, grid and both sets of filter controls,
 * registers the filters of the current view mode, and OnShellLoaded later fills in translations
 * and dictionaries. A new or cloned trip is made as FPreparedTrip, which the window owns, and
 * reaches the editor through PrepareNewObject; ReleasePreparedTrip makes the editor forget it
 * before deletion. Printing reads the selected trips from storage one at a time and stops when
 * PrintTrip returns false.
 */
#include "TripsListForm.h"

#include "TripCommands.h"
#include "TripDialogs.h"
#include "SmallTripWnds.h"
#include "Tvdata.h"
#include "TvdataIds.h"

#include "bindings/Guitransl.h"
#include "core/Datacore2.h"
#include "core/Datacore2Select.h"
#include "core/Dbappcommonsdateutils.h"
#include "core/Dbappcommonsnumutils.h"
#include "documents/TripScript.h"
#include "lists/ListDictionaryFilterWnd.h"
#include "lists/ListMonthFilterWnd.h"
#include "lists/ListMultifilterWnd.h"
#include "lists/ListSearchFrame.h"
#include "lists/PanelPeriodFilterWnd.h"
#include "shell/GuardedApplication.h"
#include "shell/Hints.h"
#include "shell/ScreenFit.h"
#include "shell/core/AppSettings.h"
#include "windows/DialogParts.h"
#include "windows/ExportReportWnds.h"
#include "windows/Objectbaseform.h"
#include "windows/ObjListSidePanelFrame.h"
#include "windows/SelectResultFrm.h"
#include "windows/Xdi.h"

#include <QAction>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include <memory>

TTripsListWnd *TripsListWnd = nullptr;

namespace {

const char *const KSection = "TRIPSLISTWND";
// These bounds are used twice: as the panel's own minimum and maximum width, and in
// SplitterCanResize, which checks a dragged splitter. Both places must agree.
const int KMinPanelWidth = 150;
const int KMaxPanelWidth = 300;

// The current month is preset once per run of the program, not once per window.
bool GFirstActivation = true;

QIcon DomesticTripIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel offsets put the one-pixel outline on whole pixels. The flag is 9 high from
    // 3.5, so its centre is at 8 and the white and red bands are 4.5 high each.
    const QRectF flag(1.5, 3.5, 13, 9);
    painter.fillRect(QRectF(flag.left(), flag.top(), flag.width(), flag.height() / 2), Qt::white);
    painter.fillRect(QRectF(flag.left(), flag.center().y(), flag.width(), flag.height() / 2), QColor(220, 20, 60));
    painter.setPen(QPen(QColor(90, 90, 90), 1));
    painter.drawRect(flag);
    return QIcon(pixmap);
}

QIcon ForeignTripIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF globe(1.5, 1.5, 13, 13);
    painter.setBrush(QColor(70, 130, 200));
    painter.setPen(QPen(QColor(20, 60, 120), 1));
    painter.drawEllipse(globe);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(220, 235, 255), 1));
    painter.drawEllipse(QRectF(5, 1.5, 6, 13));
    painter.drawLine(QPointF(2, 8), QPointF(14, 8));
    painter.drawLine(QPointF(3, 5), QPointF(13, 5));
    painter.drawLine(QPointF(3, 11), QPointF(13, 11));
    return QIcon(pixmap);
}

QByteArray AliasDescription(const char *AKey)
{
    return GTL_LngStr("DBALIASES", AKey) + ":";
}

// The stored trip of AId, read whole.
std::unique_ptr<TTrip> ReadTrip(std::int32_t AId)
{
    auto trip = std::make_unique<TTrip>();
    trip->SetId(static_cast<std::uint32_t>(AId));
    trip->Retrieve(0);
    return trip;
}

} // namespace

// Makes the next activation preset the current month again, as at the start of a run. The flag is
// shared by the windows of this class, hence no instance is needed.
void TTripsListWnd::ResetFirstActivation()
{
    GFirstActivation = true;
}

// The order of the steps matters. Actions must exist before the menus take them, the filter frames
// before their windows are passed to AddFilter, and the panels and splitter before ApplyXDIStyle
// shows or hides them.
TTripsListWnd::TTripsListWnd(QWidget *AOwner) : TObjectListBaseWnd(AOwner)
{
    setObjectName(QStringLiteral("TripsListWnd"));
    setWindowTitle(QStringLiteral("Zapisane delegacje"));
    setMinimumSize(ScreenFit::TextSize(this, 100, 24));

    NewListActions();
    SetActionShortcuts();

    // One row ties together the member that receives the action, its object name, a fallback
    // caption and its handler. The captions are UTF-8 literals, which is why the loop converts
    // them with fromUtf8; OnShellLoaded replaces them where a translation exists.
    const struct
    {
        QAction *TTripsListWnd::*Action;
        const char *Name;
        const char *Caption;
        void (TTripsListWnd::*Handler)();
    } own[] = {
        {&TTripsListWnd::AAddDomestic, "AAddDomestic", "Delegacja krajowa...", &TTripsListWnd::AAddDomesticExecute},
        {&TTripsListWnd::AAddForeign, "AAddForeign", "Delegacja zagraniczna...", &TTripsListWnd::AAddForeignExecute},
        {&TTripsListWnd::AClone, "AClone", "Klonuj...", &TTripsListWnd::ACloneExecute},
        {&TTripsListWnd::APrintTrips, "APrintTrips", "Polecenia wyjazdu", &TTripsListWnd::APrintTripsExecute},
        {&TTripsListWnd::APrintSettlements, "APrintSettlements", "Rozliczenia",
         &TTripsListWnd::APrintSettlementsExecute},
        {&TTripsListWnd::APrintBoth, "APrintBoth", "Polecenia + rozliczenia", &TTripsListWnd::APrintBothExecute},
        {&TTripsListWnd::APrintDownpaymentRequests, "APrintDownpaymentRequests", "Wnioski o zaliczki",
         &TTripsListWnd::APrintDownpaymentRequestsExecute},
        {&TTripsListWnd::APrintTravelTables, "APrintTravelTables", "Tabele przejazdów",
         &TTripsListWnd::APrintTravelTablesExecute},
        {&TTripsListWnd::APrintSettings, "APrintSettings", "Drukarka...", &TTripsListWnd::APrintSettingsExecute},
        {&TTripsListWnd::APdfTrips, "APdfTrips", "Polecenia wyjazdu", &TTripsListWnd::APdfTripsExecute},
        {&TTripsListWnd::APdfSettlements, "APdfSettlements", "Rozliczenia", &TTripsListWnd::APdfSettlementsExecute},
        {&TTripsListWnd::APdfBoth, "APdfBoth", "Polecenia + rozliczenia", &TTripsListWnd::APdfBothExecute},
        {&TTripsListWnd::APdfDownpaymentRequests, "APdfDownpaymentRequests", "Wnioski o zaliczki",
         &TTripsListWnd::APdfDownpaymentRequestsExecute},
        {&TTripsListWnd::APdfTravelTables, "APdfTravelTables", "Tabele przejazdów",
         &TTripsListWnd::APdfTravelTablesExecute},
    };
    for (const auto &a : own) {
        QAction *action = NewAction(a.Name, QString::fromUtf8(a.Caption));
        this->*a.Action = action;
        ConnectCommand(action, &QAction::triggered, this, a.Handler);
    }

    // New trips go to the editor held in FEditWnd. AddTrip and ACloneExecute copy it to
    // FPreparedFor, so that the right editor is told when the trip is released.
    FEditWnd = TripWnd;
    FObjectType = otTrip;
    FPreparedTrip = nullptr;
    FQuery->SetObjectType(lqTrips);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    PopupMenu->addAction(AOpen);
    PopupMenu->addAction(AClone);
    PopupMenu->addAction(ADelete);
    PopupMenu->addAction(ASelectAll);
    PopupMenu->addSeparator();
    PopupMenu->addAction(APrint);
    popSaveReportAs = PopupMenu->addMenu(QStringLiteral("Zapisz zestawienie jako"));
    popSaveReportAs->setObjectName(QStringLiteral("popSaveReportAs"));
    popSaveReportAs->addAction(APdf);
    popSaveReportAs->addAction(AXls);
    popSaveReportAs->addAction(ACsv);
    popSaveReportAs->addAction(AHtml);
    PopupMenu->addSeparator();
    popPrintDocuments = PopupMenu->addMenu(QStringLiteral("Drukuj dokumenty"));
    popPrintDocuments->setObjectName(QStringLiteral("popPrintDocuments"));
    popPrintDocuments->addAction(APrintTrips);
    popPrintDocuments->addAction(APrintSettlements);
    popPrintDocuments->addAction(APrintBoth);
    popPrintDocuments->addSeparator();
    popPrintDocuments->addAction(APrintDownpaymentRequests);
    popPrintDocuments->addAction(APrintTravelTables);
    popPrintDocuments->addSeparator();
    popPrintDocuments->addAction(APrintSettings);
    PopupNew = new QMenu(this);
    PopupNew->setObjectName(QStringLiteral("PopupNew"));
    PopupNew->addAction(AAddDomestic);
    PopupNew->addAction(AAddForeign);

    SelectResultFrame->SetPopupMenu(PopupMenu);
    // The id column is what turns a selected row into a stored trip: ReadTrip gets its argument
    // from GetSelectedId.
    SelectResultFrame->FIdColumn = TRIP_ID;
    // Hidden columns are still part of the query result. TRIP_TYPE has to stay in it, as
    // GetRowImageIndex reads it to choose the row's icon.
    for (const std::int32_t column : {TRIP_ID, TRIP_TYPE, TRIP_AIM, TRIP_STARTPLACE, TRIP_ORGANIZATION,
                                      ORGANIZATION_ADDRESS, ORGANIZATION_VATID, PERSON_ADDRESS, PERSON_POST})
        SelectResultFrame->FHiddenColumns << static_cast<unsigned int>(column);
    QPalette palette = SelectResultFrame->palette();
    palette.setColor(QPalette::Text, QColor(0, 0, 128));
    SelectResultFrame->setPalette(palette);
    SearchPanel = new TListSearchFrame(this);
    SearchPanel->setObjectName(QStringLiteral("SearchPanel"));
    SelectResultFrame->SetSearchPanel(SearchPanel, true);
    SelectResultFrame->OnFillItem = [this](QObject *AGrid, std::int32_t ARow) { GetRowImageIndex(AGrid, ARow); };
    // The order is fixed by GetRowImageIndex: index 0 must be the domestic icon and index 1 the
    // foreign one.
    ImageList << DomesticTripIcon() << ForeignTripIcon();
    SelectResultFrame->SetSmallImages(&ImageList);

    // The simple row and the advanced panel are both built whatever the view mode. OnShellLoaded
    // fills the type filters of both, and FormActivate uses PeriodFilter without testing the mode,
    // so leaving one out would give a null pointer there.
    BuildFilterRow();
    PlaceFilterPanel(FiltersPanel);
    PlaceSearchPanel(SearchPanel);
    SidePanelFrame = new TObjListSidePanelFrame(this);
    SidePanelFrame->setObjectName(QStringLiteral("SidePanelFrame"));
    // Placing the strip points it at the filter and search panels and the grid.
    PlaceSidePanel(SidePanelFrame);
    BuildAdvancedPanel();

    // The mode kept here chooses the filters below, the period tree loaded in OnShellLoaded and
    // the panels shown by ApplyXDIStyle. These must go by the same value, or a visible filter
    // would not be the one registered with the grid.
    FViewMode = XDI()->Mode();
    if (FViewMode == 1) {
        SelectResultFrame->AddFilter(TRIP_TYPE, 1, AdvancedTypeFilter->GetFilterWnd(), 0);
        SelectResultFrame->AddFilter(TRIP_ISSUEDATE, 23, AdvancedPeriodFilter->GetFilterWnd(), 0);
        // The panel beside the list already filters these two columns, so they are kept out of the
        // header filters.
        SelectResultFrame->FNoHeaderFilterColumns << static_cast<unsigned int>(TRIP_TYPE)
                                                  << static_cast<unsigned int>(TRIP_ISSUEDATE);
    } else {
        // The simple view registers five filters, against two in the advanced view, where person,
        // place and country have no control in the panel.
        SelectResultFrame->AddFilter(TRIP_TYPE, 1, TypeFilter->GetFilterWnd(), 0);
        TListMonthFilterWnd *month = PeriodFilter->GetFilterWnd();
        // The month is chosen before the filter is registered, so the list has a period from the
        // start.
        month->SetActive(true);
        month->SetAddCurrentMonth(true);
        month->SelectCurrentMonth();
        SelectResultFrame->AddFilter(TRIP_ISSUEDATE, 23, month, 0);
        SelectResultFrame->AddFilter(TRIP_PERSON, 0, PersonFilter->GetFilterWnd(), 0);
        SelectResultFrame->AddFilter(DESTINATION_PLACE, 0, DestinationFilter->GetFilterWnd(), 0);
        SelectResultFrame->AddFilter(DESTINATION_COUNTRY, 0, CountryFilter->GetFilterWnd(), 0);
    }

    // A trip's number is shown whole, as its dates and amounts are.
    SelectResultFrame->FWholeTextColumns << static_cast<unsigned int>(TRIP_SEQNO);
    SelectResultFrame->FLocalSort = true;
    // Nine columns are shown: number, issue date, person, place, country, begin, end and the
    // two totals; the issue date's caption is the longest of the dates.
    const std::vector<double> ratios{0.10, 0.11, 0.16, 0.17, 0.10, 0.09, 0.09, 0.09, 0.09};
    // The shares add up to 1.00 and follow the order of the visible columns. Hiding or showing a
    // column above means changing the number of shares and keeping their sum.
    SelectResultFrame->SetColumnRatios(&ratios);
    SelectResultFrame->FillColumnDecimals(2, 9);
    SelectResultFrame->FAutoAlign = true;
    // Wide enough that a trip number and the dates are not cut at the nine columns' shares;
    // the screen may bound it when the window is shown.
    resize(ScreenFit::TextSize(this, 168, 30));

    BNew = NewPlainButton(this, "BNew", QStringLiteral("&Nowa..."));
    BMenu = NewPlainButton(this, "BMenu", QStringLiteral("&Menu..."));
    BClose = NewPlainButton(this, "BClose", QStringLiteral("Zamknij"));
    ButtonsLayout->addStretch(1);
    ButtonsLayout->addWidget(BNew);
    ButtonsLayout->addWidget(BMenu);
    ButtonsLayout->addWidget(BClose);
    ConnectCommand(BNew, &QPushButton::clicked, this, &TTripsListWnd::BNewClick);
    ConnectCommand(BMenu, &QPushButton::clicked, this, &TTripsListWnd::BMenuClick);
    ConnectCommand(BClose, &QPushButton::clicked, this, &TTripsListWnd::BCloseClick);
    // Called last because it needs the panels and the splitter; UpdateActionStates then sets the
    // actions for the selection as it stands.
    ApplyXDIStyle();
    UpdateActionStates();
}

// The prepared trip belongs to the window, and the editor may still refer to it, so it goes
// through ReleasePreparedTrip and not a bare delete.
TTripsListWnd::~TTripsListWnd()
{
    ReleasePreparedTrip();
}

void TTripsListWnd::BuildFilterRow()
{
    FiltersPanel = new QFrame(this);
    FiltersPanel->setObjectName(QStringLiteral("FiltersPanel"));
    auto *row = new QHBoxLayout(FiltersPanel);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    TypeFilter = new TListDictionaryFilterFrame(FiltersPanel);
    TypeFilter->setObjectName(QStringLiteral("TypeFilter"));
    TypeFilter->GetFilterWnd()->SetDescription(AliasDescription("TRIP_TYPE"));
    PeriodFilter = new TListMonthFilterFrame(FiltersPanel);
    PeriodFilter->setObjectName(QStringLiteral("PeriodFilter"));
    PeriodFilter->GetFilterWnd()->SetDescription(AliasDescription("TRIP_ISSUEDATE"));
    PersonFilter = new TListMultifilterFrame(FiltersPanel);
    PersonFilter->setObjectName(QStringLiteral("PersonFilter"));
    PersonFilter->GetFilterWnd()->SetDescription(AliasDescription("TRIP_PERSON"));
    DestinationFilter = new TListMultifilterFrame(FiltersPanel);
    DestinationFilter->setObjectName(QStringLiteral("DestinationFilter"));
    DestinationFilter->GetFilterWnd()->SetDescription(AliasDescription("TRIP_DESTINATION"));
    CountryFilter = new TListMultifilterFrame(FiltersPanel);
    CountryFilter->setObjectName(QStringLiteral("CountryFilter"));
    CountryFilter->GetFilterWnd()->SetDescription(AliasDescription("DESTINATION_COUNTRY"));
    // The stretch factors add up to 12, so the person and destination filters get a quarter of the
    // width each and the other three a sixth each, as far as their minimum sizes allow.
    row->addWidget(TypeFilter, 2);
    row->addWidget(PeriodFilter, 2);
    row->addWidget(PersonFilter, 3);
    row->addWidget(DestinationFilter, 3);
    row->addWidget(CountryFilter, 2);
}

// Builds the filter panel of the advanced view and puts it in a splitter with the client column.
// ClientPanel must already be in BodyLayout, since its place there is looked up and given to the
// splitter.
void TTripsListWnd::BuildAdvancedPanel()
{
    AdvancedFiltersPanel = new QFrame(this);
    AdvancedFiltersPanel->setObjectName(QStringLiteral("AdvancedFiltersPanel"));
    auto *column = new QVBoxLayout(AdvancedFiltersPanel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    AdvancedTypeFilter = new TListDictionaryFilterFrame(AdvancedFiltersPanel);
    AdvancedTypeFilter->setObjectName(QStringLiteral("AdvancedTypeFilter"));
    AdvancedTypeFilter->GetFilterWnd()->SetDescription(QByteArray());
    Panel3 = new QLabel(QStringLiteral("Data wystawienia:"), AdvancedFiltersPanel);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFrameShape(QFrame::StyledPanel);
    Panel3->setContentsMargins(4, 2, 4, 2);
    AdvancedPeriodFilter = new TPanelPeriodFilterFrame(AdvancedFiltersPanel);
    AdvancedPeriodFilter->setObjectName(QStringLiteral("AdvancedPeriodFilter"));
    column->addWidget(AdvancedTypeFilter);
    column->addWidget(Panel3);
    column->addWidget(AdvancedPeriodFilter, 1);
    AdvancedFiltersPanel->setMinimumWidth(KMinPanelWidth);
    AdvancedFiltersPanel->setMaximumWidth(KMaxPanelWidth);

    // The splitter holds the panel and the client column in place of the client column.
    Splitter = new QSplitter(Qt::Horizontal, this);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    Splitter->setChildrenCollapsible(false);
    // The index is taken before the removal; afterwards ClientPanel is no longer in the layout and
    // indexOf would return -1.
    const int at = BodyLayout->indexOf(ClientPanel);
    BodyLayout->removeWidget(ClientPanel);
    Splitter->addWidget(AdvancedFiltersPanel);
    Splitter->addWidget(ClientPanel);
    // With stretch 0 the panel keeps its width when the window is resized, and the client column
    // takes up the difference.
    Splitter->setStretchFactor(0, 0);
    Splitter->setStretchFactor(1, 1);
    // The starting width of 177 lies inside the panel's bounds. The second figure is just a
    // proportion, as the splitter adjusts the sizes to the room it has.
    Splitter->setSizes({177, 800});
    BodyLayout->insertWidget(at, Splitter, 1);
    ConnectCommand(Splitter, &QSplitter::splitterMoved, this, [this](int APosition, int) {
        // The panel's bounds keep it in 150..300; a move outside is put back.
        if (!SplitterCanResize(APosition)) {
            // The total is kept, so what the panel loses the client column gains. With sizes 340
            // and 637, a move to 340 gives a width of 300 and leaves 677 for the list.
            const int width = std::clamp(APosition, KMinPanelWidth, KMaxPanelWidth);
            const QList<int> sizes = Splitter->sizes();
            Splitter->setSizes({width, sizes.value(0) + sizes.value(1) - width});
        }
    });
}

// Both bounds are allowed values: 150 and 300 pass, 149 and 301 do not.
bool TTripsListWnd::SplitterCanResize(int ANewSize) const
{
    return ANewSize >= KMinPanelWidth && ANewSize <= KMaxPanelWidth;
}

// Does the work that needs the language strings and dictionaries: it replaces captions, loads the
// trip types and, in the advanced view, fills the period tree.
void TTripsListWnd::OnShellLoaded()
{
    TObjectListBaseWnd::OnShellLoaded();
    const QString caption = GTL_LngStrW(KSection, "TripsListWnd");
    if (!caption.isEmpty())
        setWindowTitle(caption);
    const struct
    {
        QAction *Action;
        const char *Key;
    } captions[] = {{AAddDomestic, "AAddDomestic"},
                    {AAddForeign, "AAddForeign"},
                    {APrintTrips, "APrintTrips"},
                    {APdfTrips, "APdfTrips"},
                    {APrintSettlements, "APrintSettlements"},
                    {APdfSettlements, "APdfSettlements"},
                    {APrintBoth, "APrintBoth"},
                    {APdfBoth, "APdfBoth"},
                    {APrintDownpaymentRequests, "APrintDownpaymentRequests"},
                    {APdfDownpaymentRequests, "APdfDownpaymentRequests"},
                    {APrintTravelTables, "APrintTravelTables"},
                    {APdfTravelTables, "APdfTravelTables"},
                    {APrintSettings, "APrintSettings"},
                    {AClone, "AClone"}};
    // A key with no translation gives an empty text, and the action then keeps the caption it got
    // in the constructor.
    for (const auto &c : captions) {
        const QString text = GTL_LngStrW(KSection, c.Key);
        if (!text.isEmpty())
            c.Action->setText(text);
    }
    const QString documents = GTL_LngStrW(KSection, "popPrintDocuments");
    if (!documents.isEmpty())
        popPrintDocuments->setTitle(documents);
    const QString saveAs = GTL_LngStrW("BASEOBJECTLISTWND", "popSaveReportAs");
    if (!saveAs.isEmpty())
        popSaveReportAs->setTitle(saveAs);

    // The dictionary's type and its id and name columns are set before ReloadDictionary, which has
    // to know what to load. Both views' filters are filled, though one of them is hidden.
    for (TListDictionaryFilterFrame *frame : {TypeFilter, AdvancedTypeFilter}) {
        TListDictionaryFilterWnd *window = frame->GetFilterWnd();
        window->FObjectType = lqTripTypes;
        window->FIdColumn = TRIPTYPE_ID;
        window->FNameColumn = TRIPTYPE_VALUE;
        window->ReloadDictionary();
    }
    // The tree is emptied, then given the current year, and the current month is selected last,
    // when there are entries to select from.
    if (FViewMode == 1) {
        TPanelPeriodFilterWnd *period = AdvancedPeriodFilter->GetFilterWnd();
        period->ResetTree();
        period->LoadCurrentYear();
        period->SelectKind(TPanelPeriodFilterWnd::pkCurrentMonth);
    }
}

// Hands out the trip made by FreshPreparedTrip without giving up ownership: the caller must not
// delete it. The result is null when no trip has been prepared or the last one was released.
TBasicDataObject *TTripsListWnd::PrepareNewObject()
{
    return FPreparedTrip;
}

// The listed print actions work on one or more selected trips, while cloning needs exactly one.
// The null tests let this run before the actions have been created.
void TTripsListWnd::UpdateActionStates()
{
    TObjectListBaseWnd::UpdateActionStates();
    const std::int32_t selected = SelectResultFrame->GetSelCount();
    for (QAction *action : {APrintTrips, APrintSettlements, APrintBoth, APrintDownpaymentRequests, APrintTravelTables})
        if (action)
            action->setEnabled(selected > 0);
    if (AClone)
        AClone->setEnabled(selected == 1);
}

// Lets the base class apply its style first and then corrects what depends on the view mode, so
// the base cannot bring the simple filter row back in the advanced view. The null tests allow a
// call while the window is still being built.
void TTripsListWnd::ApplyXDIStyle()
{
    TObjectListBaseWnd::ApplyXDIStyle();
    const bool advanced = FViewMode == 1;
    if (AdvancedFiltersPanel)
        AdvancedFiltersPanel->setVisible(advanced);
    // In a QSplitter handle 1 is the one between the first and second widgets; handle 0 is not
    // shown. It exists once both widgets are in, hence the count test.
    if (Splitter && Splitter->count() > 1)
        Splitter->handle(1)->setVisible(advanced);
    // The filter row belongs to the simple view only.
    if (FiltersPanel && advanced)
        FiltersPanel->setVisible(false);
}

// Called by the grid through OnFillItem as a row is filled. The trip type's position is looked up
// in the row's own result, so the order of columns may change. A missing row, result or field
// leaves the row as it is.
void TTripsListWnd::GetRowImageIndex(QObject *AGrid, std::int32_t ARow)
{
    auto *grid = qobject_cast<TSelectResultFrame *>(AGrid);
    if (!grid)
        return;
    TSelectRecord *row = grid->GetRowRecord(ARow);
    if (!row || !row->Result)
        return;
    TSelectField *field = row->GetField(row->Result->IndexOfColumn(TRIP_TYPE));
    if (!field)
        return;
    // Stored type 1 takes image 0 and type 2 image 1, the order in which ImageList was filled.
    // Another value sets no icon.
    switch (field->AsInteger()) {
    case 1:
        grid->SetItemImageIndex(ARow, 0);
        break;
    case 2:
        grid->SetItemImageIndex(ARow, 1);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------
// Commands

void TTripsListWnd::ReleasePreparedTrip()
{
    // The editor that worked on the trip forgets it before it goes.
    if (FPreparedFor && FPreparedTrip)
        FPreparedFor->ForgetObject(FPreparedTrip);
    delete FPreparedTrip;
    // Cleared so that a second call, or PrepareNewObject, does not meet the deleted object.
    FPreparedTrip = nullptr;
}

// Keeps at most one prepared trip: the earlier one is deleted first, so a pointer from a previous
// call is invalid afterwards. The cast relies on otTrip creating a TTrip.
TTrip *TTripsListWnd::FreshPreparedTrip()
{
    ReleasePreparedTrip();
    FPreparedTrip = static_cast<TTrip *>(CreateDataObject(otTrip));
    return FPreparedTrip;
}

// Prepares a trip of the given kind and opens it for adding. A foreign trip is first confirmed in
// its own dialog; since that comes before FreshPreparedTrip, backing out leaves the earlier
// prepared trip untouched.
void TTripsListWnd::AddTrip(std::uint32_t AKind)
{
    if (AKind == tkForeign && NewForeignTripWnd()->ShowModal() != QDialog::Accepted)
        return;
    TTrip *trip = FreshPreparedTrip();
    // The kind is set first so that InitNewTrip already sees whether the trip is domestic or
    // foreign.
    trip->Type = AKind;
    InitNewTrip(trip, nullptr, nullptr);
    // Noted before the trip is handed over, because ReleasePreparedTrip must address the editor
    // that received this trip.
    FPreparedFor = FEditWnd;
    AddPreparedObject();
}

void TTripsListWnd::AAddDomesticExecute()
{
    AddTrip(tkDomestic);
}

void TTripsListWnd::AAddForeignExecute()
{
    AddTrip(tkForeign);
}

// Fills a fresh trip from the selected stored one and opens it as new. The selection is checked
// here again, so the method does not depend on the action having been disabled.
void TTripsListWnd::ACloneExecute()
{
    if (SelectResultFrame->GetSelCount() != 1)
        return;
    TTrip *clone = FreshPreparedTrip();
    // The source lives until this method returns, while the clone stays with the window.
    // InitClonedTrip must therefore copy what it needs and leave no pointers into the source.
    std::unique_ptr<TTrip> source = ReadTrip(SelectResultFrame->GetSelectedId(0));
    InitClonedTrip(source.get(), clone);
    FPreparedFor = FEditWnd;
    AddPreparedObject();
}

// Goes over the selection twice, checking first and printing second. If the second of three trips
// is beyond the limits, the exception comes from the first pass and not even the first trip has
// been printed.
void TTripsListWnd::PrintSelectedTrips(std::uint32_t AKind, bool AToPdf)
{
    // A trip stored with totals past the limits has none made: it is not printed without them,
    // and the others wait, so that the selection goes out whole or not at all. Each trip is
    // read once to be checked and again to be printed, never all at once.
    for (std::int32_t i = 0; i < SelectResultFrame->GetSelCount(); ++i) {
        const std::unique_ptr<TTrip> trip = ReadTrip(SelectResultFrame->GetSelectedId(i));
        if (!TripTotalsWithinLimit(trip.get()))
            throw Exception(GTL_LngStrW("TRIPSLISTWND", "ErrorTripTotalsBeyondLimit",
                                        GTL_StrArgsW(QString(trip->SeqNo), LeastAmountText(), GreatestAmountText()),
                                        3));
    }
    // Declared outside the loop so that one value serves the whole selection and is not reset for
    // the next trip.
    bool preview = false;
    for (std::int32_t i = 0; i < SelectResultFrame->GetSelCount(); ++i) {
        std::unique_ptr<TTrip> trip = ReadTrip(SelectResultFrame->GetSelectedId(i));
        // The summary is recalculated on the copy just read, so the printed totals come from the
        // trip's present contents.
        trip->Summary->RebuildSummary();
        // A false result ends the run: the remaining selected trips are not read or printed.
        if (!PrintTrip(trip.get(), AKind, AToPdf, preview, Settings()->IncludeDownpaymentsRequest(),
                       Settings()->IncludeTravelsTable()))
            break;
    }
}

// Prints the advance request, the travel table or both for the selected trips. The document kind
// is the same in these cases, and the two flags tell PrintTrip which parts are wanted. Unlike
// PrintSelectedTrips it neither checks the totals nor rebuilds the summary.
void TTripsListWnd::PrintSelectedSupplements(bool AWithRequest, bool AWithTable, bool AToPdf)
{
    bool preview = false;
    for (std::int32_t i = 0; i < SelectResultFrame->GetSelCount(); ++i) {
        std::unique_ptr<TTrip> trip = ReadTrip(SelectResultFrame->GetSelectedId(i));
        // A request alone has nothing to show for a trip without advances before travel, so that
        // trip is passed over and the loop goes on. With 2, 0 and 1 such advances, the first and
        // third trips are printed. When the table is wanted too, the trip is not skipped.
        if (AWithRequest && !AWithTable && trip->Downpayments->CountBeforeTravel() == 0)
            continue;
        if (!PrintTrip(trip.get(), dkDownpaymentsRequest, AToPdf, preview, AWithRequest, AWithTable))
            break;
    }
}

void TTripsListWnd::APrintTripsExecute()
{
    PrintSelectedTrips(dkTravelOrder, false);
}

void TTripsListWnd::APrintSettlementsExecute()
{
    PrintSelectedTrips(dkSettlement, false);
}

void TTripsListWnd::APrintBothExecute()
{
    PrintSelectedTrips(dkOrderAndSettlement, false);
}

void TTripsListWnd::APdfTripsExecute()
{
    PrintSelectedTrips(dkTravelOrder, true);
}

void TTripsListWnd::APdfSettlementsExecute()
{
    PrintSelectedTrips(dkSettlement, true);
}

void TTripsListWnd::APdfBothExecute()
{
    PrintSelectedTrips(dkOrderAndSettlement, true);
}

void TTripsListWnd::APrintDownpaymentRequestsExecute()
{
    // The flags stand for request, table and PDF in that order; the four methods from here on
    // differ in nothing else.
    PrintSelectedSupplements(true, false, false);
}

void TTripsListWnd::APrintTravelTablesExecute()
{
    PrintSelectedSupplements(false, true, false);
}

void TTripsListWnd::APdfDownpaymentRequestsExecute()
{
    PrintSelectedSupplements(true, false, true);
}

void TTripsListWnd::APdfTravelTablesExecute()
{
    PrintSelectedSupplements(false, true, true);
}

void TTripsListWnd::APrintSettingsExecute()
{
    RunPrinterSetupDialog(this);
}

void TTripsListWnd::BCloseClick()
{
    close();
}

void TTripsListWnd::keyPressEvent(QKeyEvent *AEvent)
{
    // Escape comes here only when no control took it: an open drop-down, menu or editor
    // closes itself first, and only then does Escape close the window as Zamknij does.
    if (AEvent->matches(QKeySequence::Cancel)) {
        // The close runs through RunCommand, since a key press does not pass through
        // ConnectCommand as the button's click does. Returning afterwards keeps the key from the
        // base class.
        TGuardedApplication::RunCommand([this] { BCloseClick(); });
        return;
    }
    TObjectListBaseWnd::keyPressEvent(AEvent);
}

void TTripsListWnd::BMenuClick()
{
    PopupButtonMenu(BMenu, PopupMenu);
}

void TTripsListWnd::BNewClick()
{
    PopupButtonMenu(BNew, PopupNew);
}

// Runs each time the window becomes active, for example on return from another window, so what
// should happen once is guarded by the flag. The dictionaries hint is requested on every
// activation.
void TTripsListWnd::FormActivate()
{
    if (GFirstActivation) {
        PeriodFilter->GetFilterWnd()->SelectValue(DateToDBString(Now()));
        // Lowered after the month has been selected, so if the selection throws, the next
        // activation tries again.
        GFirstActivation = false;
    }
    Hints::ShowDictionariesHint();
}

// FormActivate is done before the base class handles the activation, and the event is then passed
// on, so the usual Qt processing still takes place.
bool TTripsListWnd::event(QEvent *AEvent)
{
    if (AEvent->type() == QEvent::WindowActivate)
        FormActivate();
    return TObjectListBaseWnd::event(AEvent);
}

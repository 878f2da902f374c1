/*
 * Turns setup tables into the list windows and pick windows of the dictionaries. A concrete class
 * hands its setup to a shared base constructor, which wires up the query, grid, search and buttons
 * (and filters for a list); the destinations and persons lists then add their own actions. From a
 * selected entry, control goes through ReadSelected, which rereads it by id, to NewTrip, and the
 * list is refreshed when that is accepted. Captions start as built-in Polish texts and are
 * replaced in OnShellLoaded. The edit windows have to exist before the list windows, whose
 * constructors copy the edit windows' global pointers.
 */
#include "DictionaryListWnds.h"

#include "DictionaryWnds.h"
#include "TripCommands.h"
#include "Tvdata.h"
#include "TvdataIds.h"

#include "bindings/Guitransl.h"
#include "core/Datacore2.h"
#include "lists/ListFilterWnd.h"
#include "lists/ListMultifilterWnd.h"
#include "lists/ListSearchFrame.h"
#include "shell/GuardedApplication.h"
#include "shell/Hints.h"
#include "windows/DialogParts.h"
#include "windows/ObjListSidePanelFrame.h"
#include "windows/SelectResultFrm.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QScreen>
#include <QShowEvent>
#include <QGuiApplication>

// These pointers are null until the windows are made, so code that may run earlier has to test
// them first.
TDestinationsListWnd *DestinationsListWnd = nullptr;
TPersonsListWnd *PersonsListWnd = nullptr;
TRoutesListWnd *RoutesListWnd = nullptr;
TVehiclesListWnd *VehiclesListWnd = nullptr;

TDestinationsPickWnd *DestinationsPickWnd = nullptr;
TOrganizationsPickWnd *OrganizationsPickWnd = nullptr;
TPersonsPickWnd *PersonsPickWnd = nullptr;
TRoutesPickWnd *RoutesPickWnd = nullptr;
TVehiclesPickWnd *VehiclesPickWnd = nullptr;

namespace {

const QColor Navy(0, 0, 128);

// Only the Text role is replaced, in a copy of the grid's own palette, so backgrounds and
// highlighted text keep their colours. setColor without a colour group covers the active, inactive
// and disabled states alike, so the rows do not change colour when the window loses focus.
void PaintNavy(TSelectResultFrame *AGrid)
{
    QPalette palette = AGrid->palette();
    palette.setColor(QPalette::Text, Navy);
    AGrid->setPalette(palette);
}

// A button that triggers the action and follows its enabled state.
void Follow(QPushButton *AButton, QAction *AAction)
{
    ConnectCommand(AButton, &QPushButton::clicked, AAction, &QAction::trigger);
    // The changed signal fires for a new text, shortcut or icon too; copying the enabled state
    // again is then harmless. The button is the context object, so the connection ends with it and
    // the lambda never touches a destroyed button.
    QObject::connect(AAction, &QAction::changed, AButton,
                     [AButton, AAction] { AButton->setEnabled(AAction->isEnabled()); });
}

// The setup is a function-local static: it is built on the first call and lives until the program
// ends, so the reference, and the address of its Ratios handed to the grid, stay valid after the
// window's constructor returns.
const TDictionaryListSetup &DestinationsSetup()
{
    // The values are matched to the fields of TDictionaryListSetup by position, so a field added
    // or moved there must be added or moved in each of these tables. The four ratios add up to 1.
    // In the filter rows the true of AddressFilter asks for a free text filter, while place and
    // country offer distinct values.
    static const TDictionaryListSetup setup{"DestinationsListWnd",
                                            "Miejsca docelowe",
                                            otDestination,
                                            lqDestinationsDir,
                                            DESTINATION_ID,
                                            {0.2, 0.3, 0.2, 0.3},
                                            0,
                                            {{"PlaceFilter", false, DESTINATION_PLACE, "DESTINATION_PLACE"},
                                             {"AddressFilter", true, DESTINATION_ADDRESS, "DESTINATION_ADDRESS"},
                                             {"CountryFilter", false, DESTINATION_COUNTRY, "DESTINATION_COUNTRY"}}};
    return setup;
}

// Built once and kept like DestinationsSetup. Name and post are filtered by distinct values, the
// address by free text.
const TDictionaryListSetup &PersonsSetup()
{
    static const TDictionaryListSetup setup{"PersonsListWnd",
                                            "Osoby delegowane",
                                            otPerson,
                                            lqPersonsDir,
                                            PERSON_ID,
                                            {0.2, 0.3, 0.2, 0.3},
                                            0,
                                            {{"NameFilter", false, PERSON_NAME, "PERSON_NAME"},
                                             {"AddressFilter", true, PERSON_ADDRESS, "PERSON_ADDRESS"},
                                             {"PostFilter", false, PERSON_POST, "PERSON_POST"}}};
    return setup;
}

const TDictionaryListSetup &RoutesSetup()
{
    // Five ratios (0.2 + 0.2 + 0.2 + 0.13 + 0.27 = 1) instead of the four of the other lists. This
    // is also the one list setup with DecimalColumns above 0, so it alone makes the base
    // constructor call FillColumnDecimals.
    static const TDictionaryListSetup setup{"RoutesListWnd",
                                            "Trasy przejazdu",
                                            otRoute,
                                            lqRoutes,
                                            ROUTE_ID,
                                            {0.2, 0.2, 0.2, 0.13, 0.27},
                                            5,
                                            {{"FromFilter", false, ROUTE_FROM, "ROUTE_FROM"},
                                             {"ToFilter", false, ROUTE_TO, "ROUTE_TO"},
                                             {"ViaFilter", false, ROUTE_VIA, "ROUTE_VIA"}}};
    return setup;
}

// None of the three filters is a text filter, so the window gets multi-value frames only.
const TDictionaryListSetup &VehiclesSetup()
{
    static const TDictionaryListSetup setup{"VehiclesListWnd",
                                            "Środki lokomocji",
                                            otVehicle,
                                            lqVehiclesDir,
                                            VEHICLE_ID,
                                            {0.25, 0.2, 0.25, 0.3},
                                            0,
                                            {{"CategoryFilter", false, VEHICLE_CATEGORY, "VEHICLE_CATEGORY"},
                                             {"RegNoFilter", false, VEHICLE_REGNO, "VEHICLE_REGNO"},
                                             {"OwnerFilter", false, VEHICLE_OWNER, "VEHICLE_OWNER"}}};
    return setup;
}

// The selected entry of a list read from the database into AObject; false unless exactly
// one row is selected.
bool ReadSelected(TSelectResultFrame *AGrid, TBasicDataObject &AObject)
{
    // The lists allow multiple selection, so the count has to be tested before index 0 can stand
    // for "the" entry. On false AObject is left untouched and the caller must not use it.
    if (AGrid->GetSelCount() != 1)
        return false;
    // Only the id comes from the grid; the other values are read anew, so a new trip does not
    // start from a row that went stale while the list was open.
    AObject.SetId(static_cast<std::uint32_t>(AGrid->GetSelectedId(0)));
    AObject.Retrieve(0);
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------
// List windows

TDictionaryListWnd::TDictionaryListWnd(QWidget *AOwner, const TDictionaryListSetup &ASetup, TObjectBaseWnd *AEditWnd)
    : TObjectListBaseWnd(AOwner), FCaptionKey(ASetup.Name)
{
    setObjectName(QLatin1String(ASetup.Name));
    setWindowTitle(QString::fromUtf8(ASetup.Caption));
    setMinimumSize(840, 480);

    NewListActions();
    // AAdd is created before Follow ties Button1 to it further down, since Follow uses the pointer
    // at once.
    AAdd = NewAction("AAdd", QStringLiteral("Dodaj..."));
    SetActionShortcuts();

    // The pointer is copied here and not looked up again: an edit window created later would leave
    // FEditWnd null.
    FEditWnd = AEditWnd;
    FObjectType = ASetup.ObjectType;
    FQuery->SetObjectType(ASetup.Query);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    SelectResultFrame->SetPopupMenu(PopupMenu);
    // The id column serves as the source of the row ids and is hidden at the same time, so the
    // user does not see it but GetSelectedId can still deliver it.
    SelectResultFrame->FIdColumn = ASetup.IdColumn;
    SelectResultFrame->FHiddenColumns << static_cast<unsigned int>(ASetup.IdColumn);
    // With several rows selectable, commands that need a single entry test GetSelCount() == 1
    // themselves.
    SelectResultFrame->SetMultiSelect(true);
    PaintNavy(SelectResultFrame);
    SearchPanel = new TListSearchFrame(this);
    SearchPanel->setObjectName(QStringLiteral("SearchPanel"));
    SelectResultFrame->SetSearchPanel(SearchPanel, true);

    FiltersPanel = new QFrame(this);
    FiltersPanel->setObjectName(QStringLiteral("FiltersPanel"));
    auto *filters = new QHBoxLayout(FiltersPanel);
    filters->setContentsMargins(0, 0, 0, 0);
    // The setup order decides the left-to-right order of the frames and their index in
    // FilterFrames; for destinations FilterFrames[1] is AddressFilter.
    for (const TDictionaryFilterSetup &f : ASetup.Filters) {
        const QByteArray description = GTL_LngStr("DBALIASES", f.ColumnName) + ":";
        TListFilterBaseFrame *window = nullptr;
        QWidget *frame = nullptr;
        // The two frame types differ, but both hand out a filter window that fits
        // TListFilterBaseFrame. So the type matters only in this branch, and the naming,
        // description and AddFilter call below are shared. The text filter is made editable so
        // that a phrase can be typed.
        if (f.Text) {
            auto *text = new TListFilterFrame(FiltersPanel);
            text->GetFilterWnd()->SetEditable(true);
            window = text->GetFilterWnd();
            frame = text;
        } else {
            auto *multi = new TListMultifilterFrame(FiltersPanel);
            window = multi->GetFilterWnd();
            frame = multi;
        }
        frame->setObjectName(QLatin1String(f.Frame));
        window->SetDescription(description);
        SelectResultFrame->AddFilter(f.Column, 0, window, 0);
        // Equal stretch factors share the panel's width evenly among the filters.
        filters->addWidget(frame, 1);
        FilterFrames.push_back(frame);
    }
    // The filter and search panels are placed before the side panel is created, because placing
    // the side panel refers to both of them and to the grid.
    PlaceFilterPanel(FiltersPanel);
    PlaceSearchPanel(SearchPanel);
    SidePanelFrame = new TObjListSidePanelFrame(this);
    SidePanelFrame->setObjectName(QStringLiteral("SidePanelFrame"));
    // Placing the strip points it at the filter and search panels and the grid.
    PlaceSidePanel(SidePanelFrame);

    SelectResultFrame->SetColumnRatios(&ASetup.Ratios);
    SelectResultFrame->FAutoAlign = true;
    SelectResultFrame->FLocalSort = true;
    // Routes pass 5 here and get FillColumnDecimals(2, 5); the other lists pass 0 and skip the
    // call.
    if (ASetup.DecimalColumns > 0)
        SelectResultFrame->FillColumnDecimals(2, ASetup.DecimalColumns);

    Button1 = NewPlainButton(this, "Button1", QStringLiteral("Dodaj..."));
    // The button does not add anything itself: it triggers AAdd, so the button and the menu entry
    // run the same command and are disabled together.
    Follow(Button1, AAdd);
    BMenu = NewPlainButton(this, "BMenu", QStringLiteral("&Menu..."));
    BClose = NewPlainButton(this, "BClose", QStringLiteral("Zamknij"));
    // The stretch comes first and takes up the spare width, which pushes the three buttons to the
    // right edge.
    ButtonsLayout->addStretch(1);
    ButtonsLayout->addWidget(Button1);
    ButtonsLayout->addWidget(BMenu);
    ButtonsLayout->addWidget(BClose);
    ConnectCommand(BMenu, &QPushButton::clicked, this, &TDictionaryListWnd::BMenuClick);
    ConnectCommand(BClose, &QPushButton::clicked, this, &TDictionaryListWnd::BCloseClick);
}

// Each list window calls this from its constructor, after creating its own actions, because the
// pointers are added to the menu as they are at that moment. A window without own actions must
// still call it with an empty list, or its popup menu would stay empty.
void TDictionaryListWnd::BuildPopupMenu(const std::vector<QAction *> &AOwnActions)
{
    PopupMenu->clear();
    PopupMenu->addAction(AOpen);
    PopupMenu->addAction(AAdd);
    PopupMenu->addAction(ADelete);
    PopupMenu->addAction(ASelectAll);
    PopupMenu->addSeparator();
    // Without own actions this block is skipped, separator included; otherwise two separators
    // would follow each other between the select-all and print entries.
    if (!AOwnActions.empty()) {
        for (QAction *action : AOwnActions)
            PopupMenu->addAction(action);
        PopupMenu->addSeparator();
    }
    PopupMenu->addAction(APrint);
    QMenu *saveAs = PopupMenu->addMenu(QStringLiteral("Zapisz zestawienie jako"));
    // OnShellLoaded finds the submenu again by this object name, so the two have to be changed
    // together. The menu action carries the same name, but the search there asks for a QMenu and
    // so cannot return the action.
    saveAs->setObjectName(QStringLiteral("popSaveReportAs"));
    saveAs->menuAction()->setObjectName(QStringLiteral("popSaveReportAs"));
    saveAs->addAction(APdf);
    saveAs->addAction(AXls);
    saveAs->addAction(ACsv);
    saveAs->addAction(AHtml);
}

void TDictionaryListWnd::OnShellLoaded()
{
    TObjectListBaseWnd::OnShellLoaded();
    // The section is the name in capitals and the key is the name itself: "PersonsListWnd" is
    // looked up as key PersonsListWnd in section PERSONSLISTWND. An empty answer keeps the caption
    // set by the constructor.
    const QString caption = GTL_LngStrW(QByteArray(FCaptionKey).toUpper(), FCaptionKey);
    if (!caption.isEmpty())
        setWindowTitle(caption);
    if (QMenu *saveAs = PopupMenu->findChild<QMenu *>(QStringLiteral("popSaveReportAs")))
        saveAs->setTitle(GTL_LngStrW("BASEOBJECTLISTWND", "popSaveReportAs"));
}

void TDictionaryListWnd::BMenuClick()
{
    PopupButtonMenu(BMenu, PopupMenu);
}

void TDictionaryListWnd::BCloseClick()
{
    close();
}

void TDictionaryListWnd::FormActivate()
{
    Hints::ShowDictionariesHint();
}

// The hint is requested on each activation, not just the first time the window is shown. The event
// is then passed on, because the base class still has to do its own activation handling.
bool TDictionaryListWnd::event(QEvent *AEvent)
{
    if (AEvent->type() == QEvent::WindowActivate)
        FormActivate();
    return TObjectListBaseWnd::event(AEvent);
}

// DestinationWnd is read at this moment, so it must already be assigned.
TDestinationsListWnd::TDestinationsListWnd(QWidget *AOwner)
    : TDictionaryListWnd(AOwner, DestinationsSetup(), DestinationWnd)
{
    ANewTrip = NewAction("ANewTrip", QStringLiteral("Nowa delegacja..."));
    ConnectCommand(ANewTrip, &QAction::triggered, this, &TDestinationsListWnd::ANewTripExecute);
    BuildPopupMenu({ANewTrip});
    // While the base constructor runs, virtual calls do not reach this class, so the new action
    // has had no state set yet. With nothing selected this call disables it.
    UpdateActionStates();
}

void TDestinationsListWnd::UpdateActionStates()
{
    TDictionaryListWnd::UpdateActionStates();
    // The pointer is null until the constructor body has made the action, and a state update may
    // come before that. The base states are set first, then the action is enabled for exactly one
    // selected row.
    if (ANewTrip)
        ANewTrip->setEnabled(SelectResultFrame->GetSelCount() == 1);
}

void TDestinationsListWnd::NewTripForSelected()
{
    TDestination destination;
    if (!ReadSelected(SelectResultFrame, destination))
        return;
    // The trip kind follows from the country of the freshly read entry: CountryPoland gives
    // tkDomestic, any other id gives tkForeign. The cast puts both sides of the comparison in the
    // same unsigned type.
    const std::uint32_t kind = static_cast<std::uint32_t>(destination.Country) != CountryPoland ? tkForeign : tkDomestic;
    // The entry is a local variable passed by address, so it is valid only until this function
    // returns. A cancelled trip leaves the list as it is, with no new query.
    if (NewTrip(kind, nullptr, &destination) == QDialog::Accepted)
        Refresh();
}

void TDestinationsListWnd::ANewTripExecute()
{
    NewTripForSelected();
}

TPersonsListWnd::TPersonsListWnd(QWidget *AOwner) : TDictionaryListWnd(AOwner, PersonsSetup(), PersonWnd)
{
    // A person says nothing about the kind of trip, so there are two actions here where the
    // destinations list has one.
    ANewDomesticTrip = NewAction("ANewDomesticTrip", QStringLiteral("Nowa delegacja krajowa..."));
    ANewForeignTrip = NewAction("ANewForeignTrip", QStringLiteral("Nowa delegacja zagraniczna..."));
    ConnectCommand(ANewDomesticTrip, &QAction::triggered, this, &TPersonsListWnd::ANewDomesticTripExecute);
    ConnectCommand(ANewForeignTrip, &QAction::triggered, this, &TPersonsListWnd::ANewForeignTripExecute);
    BuildPopupMenu({ANewDomesticTrip, ANewForeignTrip});
    UpdateActionStates();
}

void TPersonsListWnd::UpdateActionStates()
{
    TDictionaryListWnd::UpdateActionStates();
    // Both actions depend on the same condition, so the selection is counted once. The null tests
    // cover a call made when only the first action exists.
    const bool one = SelectResultFrame->GetSelCount() == 1;
    if (ANewDomesticTrip)
        ANewDomesticTrip->setEnabled(one);
    if (ANewForeignTrip)
        ANewForeignTrip->setEnabled(one);
}

// Works like the destinations version, except that the kind comes from the calling slot and the
// person fills the second argument of NewTrip, with null for the destination.
void TPersonsListWnd::NewTripForSelected(std::uint32_t AKind)
{
    TPerson person;
    if (!ReadSelected(SelectResultFrame, person))
        return;
    if (NewTrip(AKind, &person, nullptr) == QDialog::Accepted)
        Refresh();
}

void TPersonsListWnd::ANewDomesticTripExecute()
{
    NewTripForSelected(tkDomestic);
}

void TPersonsListWnd::ANewForeignTripExecute()
{
    NewTripForSelected(tkForeign);
}

TRoutesListWnd::TRoutesListWnd(QWidget *AOwner) : TDictionaryListWnd(AOwner, RoutesSetup(), RouteWnd)
{
    // No actions of its own, but the call is still what fills the popup menu.
    BuildPopupMenu({});
}

TVehiclesListWnd::TVehiclesListWnd(QWidget *AOwner) : TDictionaryListWnd(AOwner, VehiclesSetup(), VehicleWnd)
{
    BuildPopupMenu({});
}

// ---------------------------------------------------------------------------------------
// Pick windows

TDictionaryPickWnd::TDictionaryPickWnd(QWidget *AOwner, const TDictionaryPickSetup &ASetup)
    : TObjectListBaseWnd(AOwner), FCaptionKey(ASetup.Name)
{
    setObjectName(QLatin1String(ASetup.Name));
    setWindowTitle(QString::fromUtf8(ASetup.Caption));
    // A tool window is a pick window: a double click or Enter picks.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | (ASetup.Sizeable ? Qt::WindowMaximizeButtonHint : Qt::WindowFlags()));
    APick = NewAction("APick", QStringLiteral("Wybierz"));
    SetActionShortcuts();
    // Type 0 means none is given: FObjectType then keeps the value it had from the base class.
    if (ASetup.ObjectType != 0)
        FObjectType = ASetup.ObjectType;
    FQuery->SetObjectType(ASetup.Query);

    SelectResultFrame->FIdColumn = ASetup.IdColumn;
    // Unlike a list window, which hides just its id column, a pick window takes a list of hidden
    // columns, and the id column must be named in it to be hidden.
    for (std::int32_t column : ASetup.HiddenColumns)
        SelectResultFrame->FHiddenColumns << static_cast<unsigned int>(column);
    SelectResultFrame->SetMultiSelect(true);
    PaintNavy(SelectResultFrame);
    SelectResultFrame->FLocalSort = true;
    // The bottom row needs one item that takes the spare width, either the search panel or an
    // empty stretch; this keeps the two buttons at the right edge in both cases.
    if (ASetup.HasSearchPanel) {
        SearchPanel = new TListSearchFrame(this);
        SearchPanel->setObjectName(QStringLiteral("SearchPanel"));
        SelectResultFrame->SetSearchPanel(SearchPanel, true);
        ButtonsLayout->addWidget(SearchPanel, 1);
    } else {
        ButtonsLayout->addStretch(1);
    }
    SelectResultFrame->SetColumnRatios(&ASetup.Ratios);
    SelectResultFrame->FAutoAlign = true;
    if (ASetup.DecimalColumns > 0)
        SelectResultFrame->FillColumnDecimals(2, ASetup.DecimalColumns);

    BPick = NewPlainButton(this, "BPick", QStringLiteral("Wybierz"));
    BPick->setDefault(true);
    // The button is tied to APick before UpdateActionStates runs at the end of the constructor, so
    // the state set there reaches the button as well.
    Follow(BPick, APick);
    BCancel = NewPlainButton(this, "BCancel", QStringLiteral("Anuluj"));
    ButtonsLayout->addWidget(BPick, 0, Qt::AlignBottom);
    ButtonsLayout->addWidget(BCancel, 0, Qt::AlignBottom);
    ConnectCommand(BCancel, &QPushButton::clicked, this, &TDictionaryPickWnd::BCancelClick);
    // Enter or a double click on a row that is only under the cursor picks it too, as
    // "Wybierz" does (with a row selected the list itself picks).
    ConnectCommand(SelectResultFrame->ListView(), &QAbstractItemView::activated, this,
                   [this](const QModelIndex &AIndex) {
                       // When a row is already selected the list does the picking, and going on
                       // here would pick a second time. Activations with no valid row or in a
                       // hidden window are ignored too.
                       if (!AIndex.isValid() || !isVisible() || SelectResultFrame->GetSelCount() > 0)
                           return;
                       // The order matters: the row under the cursor is selected first, then the
                       // action states are brought in line with that selection, and only then does
                       // Pick run on it.
                       SelectResultFrame->SelectRowByIndex(AIndex.row());
                       UpdateActionStates();
                       Pick();
                   });

    // The side scales with the screen's logical resolution: 96 dpi gives 300 * 96 / 120 = 240
    // pixels, 120 dpi gives 300 and 144 dpi gives 360. Without a primary screen 96 is assumed.
    const double dpi = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->logicalDotsPerInch() : 96;
    const int side = static_cast<int>(300 * dpi / 120);
    FLeastSize = QSize(side, side);
    setMinimumSize(FLeastSize);
    UpdateActionStates();
}

// Worked out anew on each show, always from the unchanged FLeastSize, so the minimum can also
// shrink again when the texts get shorter. expandedTo takes the larger value in each direction:
// 240 x 240 against a layout needing 410 x 180 gives 410 x 240.
void TDictionaryPickWnd::showEvent(QShowEvent *AEvent)
{
    // The least size gives way to what the layout needs, its texts as the language has them:
    // narrower, the bottom row would cut the search's captions and squeeze the phrase field.
    if (QLayout *column = layout())
        setMinimumSize(FLeastSize.expandedTo(column->totalMinimumSize()));
    TObjectListBaseWnd::showEvent(AEvent);
}

void TDictionaryPickWnd::OnShellLoaded()
{
    TObjectListBaseWnd::OnShellLoaded();
    // The same lookup as in the list windows: the name in capitals is the section, the name itself
    // the key, and an empty text keeps the built-in caption.
    const QString caption = GTL_LngStrW(QByteArray(FCaptionKey).toUpper(), FCaptionKey);
    if (!caption.isEmpty())
        setWindowTitle(caption);
}

void TDictionaryPickWnd::BCancelClick()
{
    done(QDialog::Rejected);
}

// The one pick setup without an object type, so FObjectType is left alone. The query given here
// lists all destinations and stays in force until SetTripKind replaces it.
TDestinationsPickWnd::TDestinationsPickWnd(QWidget *AOwner)
    : TDictionaryPickWnd(AOwner, {"DestinationsPickWnd",
                                  "Miejsca docelowe",
                                  0,
                                  lqDestinationsDir,
                                  DESTINATION_ID,
                                  {DESTINATION_ID},
                                  {0.2, 0.3, 0.2, 0.3},
                                  0,
                                  true,
                                  false})
{
}

void TDestinationsPickWnd::SetTripKind(std::int32_t AKind)
{
    // The kind is compared as unsigned, so a negative value becomes a large number, matches
    // neither constant and falls through to the query for all destinations.
    const auto kind = static_cast<std::uint32_t>(AKind);
    FQuery->SetObjectType(kind == tkDomestic  ? lqDomesticDestinationsDir
                          : kind == tkForeign ? lqForeignDestinationsDir
                                              : lqDestinationsDir);
}

// The remarks are hidden along with the id, which leaves three ratios (0.3 + 0.4 + 0.3 = 1). This
// is the one pick window without a search panel, so SearchPanel stays null here.
TOrganizationsPickWnd::TOrganizationsPickWnd(QWidget *AOwner)
    : TDictionaryPickWnd(AOwner, {"OrganizationsPickWnd",
                                  "Podmioty delegujące",
                                  otOrganization,
                                  lqOrganizationsDir,
                                  ORGANIZATION_ID,
                                  {ORGANIZATION_ID, ORGANIZATION_REMARKS},
                                  {0.3, 0.4, 0.3},
                                  0,
                                  false,
                                  false})
{
}

// The last value makes this the one pick window with a maximize button.
TPersonsPickWnd::TPersonsPickWnd(QWidget *AOwner)
    : TDictionaryPickWnd(AOwner, {"PersonsPickWnd",
                                  "Osoby delegowane",
                                  otPerson,
                                  lqPersonsDir,
                                  PERSON_ID,
                                  {PERSON_ID},
                                  {0.2, 0.3, 0.2, 0.3},
                                  0,
                                  true,
                                  true})
{
}

// Ratios and the five decimal columns repeat those of RoutesSetup; a change to the columns of the
// shared query lqRoutes has to be made in both places.
TRoutesPickWnd::TRoutesPickWnd(QWidget *AOwner)
    : TDictionaryPickWnd(AOwner, {"RoutesPickWnd",
                                  "Trasy przejazdu",
                                  otRoute,
                                  lqRoutes,
                                  ROUTE_ID,
                                  {ROUTE_ID},
                                  {0.2, 0.2, 0.2, 0.13, 0.27},
                                  5,
                                  true,
                                  false})
{
}

// Uses the same query and ratios as VehiclesSetup, so the two have to be kept in step.
TVehiclesPickWnd::TVehiclesPickWnd(QWidget *AOwner)
    : TDictionaryPickWnd(AOwner, {"VehiclesPickWnd",
                                  "Środki lokomocji",
                                  otVehicle,
                                  lqVehiclesDir,
                                  VEHICLE_ID,
                                  {VEHICLE_ID},
                                  {0.25, 0.2, 0.25, 0.3},
                                  0,
                                  true,
                                  false})
{
}

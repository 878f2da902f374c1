/*
 * Runs the trip editor window. LoadObject copies a trip into the fields and hands its item lists
 * to the row frames; StoreTrip copies the fields and rows back and, when asked for more than that,
 * checks the trip and saves it through TTripSaver. Callbacks set in WireFrames bring changes of
 * rows back here, where the trip's summary is rebuilt and redrawn. FTrip and FContext are shared
 * by nearly all of this, and ForgetTrip clears both, with the frames' lists, once the window has
 * closed. Unsaved changes are found by comparing the trip's XML with a snapshot, and document
 * output goes through the same storing steps.
 */
#include "TripForm.h"

#include "AttachmentsFrm.h"
#include "DictionaryListWnds.h"
#include "SmallTripWnds.h"
#include "TripCommands.h"
#include "TripItemFrames.h"
#include "PageKeys.h"
#include "TripListFrames.h"
#include "TripSummaryFrm.h"
#include "rules/ExchangeRates.h"
#include "rules/TripSuggestions.h"
#include "shell/GuardedApplication.h"

#include "base/ScopeExit.h"
#include "bindings/Guitransl.h"
#include "core/Dbappcommonsnumutils.h"
#include "documents/TripScript.h"
#include "shell/DataSaving.h"
#include "shell/Hints.h"
#include "shell/Messageboxes.h"
#include "shell/Named.h"
#include "shell/ScreenFit.h"
#include "shell/WaitCursor.h"
#include "shell/core/AppSettings.h"
#include "tripmodel/Tvdata.h"
#include "windows/ColumnTexts.h"
#include "windows/DictionaryComboFrm.h"
#include "windows/ObjectsFrm.h"
#include "windows/RemarksWnd.h"
#include "windows/TDateFrame.h"
#include "windows/Xdi.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

using namespace Triprules;

namespace {

const QColor NavyColour(0, 0, 128);

// Gives the text with any placeholder still in it, because no arguments are passed on; LoadObject
// puts the trip number in place of %s itself.
QString TripText(const char *AKey)
{
    return MessageText(TRulesMessage{"TRIPWND", AKey, {}});
}

// Changes the Text role on a copy of the control's own palette, so its background and selection
// colours stay as they were.
void SetTextColour(QWidget *AControl, const QColor &AColour)
{
    QPalette palette = AControl->palette();
    palette.setColor(QPalette::Text, AColour);
    AControl->setPalette(palette);
}

// The buddy makes the & of a caption an access key that moves the focus to the field. QLabel shows
// the ampersand as a plain character when there is no buddy, so a caption passed without one must
// not contain it.
QLabel *NewLabel(QWidget *AParent, const char *AName, const QString &ACaption, QWidget *ABuddy = nullptr)
{
    auto *label = new QLabel(ACaption, AParent);
    label->setObjectName(QString::fromLatin1(AName));
    if (ABuddy)
        label->setBuddy(ABuddy);
    return label;
}

QLineEdit *NewEdit(QWidget *AParent, const char *AName)
{
    auto *edit = new QLineEdit(AParent);
    edit->setObjectName(QString::fromLatin1(AName));
    SetTextColour(edit, NavyColour);
    return edit;
}

QPlainTextEdit *NewMemo(QWidget *AParent, const char *AName)
{
    auto *memo = new QPlainTextEdit(AParent);
    memo->setObjectName(QString::fromLatin1(AName));
    // Tab leaves the memo instead of typing a tab character; otherwise the tab order set at the
    // end of CreateControls would stop here.
    memo->setTabChangesFocus(true);
    memo->setFixedHeight(52);
    SetTextColour(memo, NavyColour);
    return memo;
}

QPushButton *NewButton(QWidget *AParent, const char *AName, const QString &ACaption)
{
    auto *button = new QPushButton(ACaption, AParent);
    button->setObjectName(QString::fromLatin1(AName));
    return button;
}

QToolButton *NewSpeedButton(QWidget *AParent, const char *AName, const QString &AHint)
{
    auto *button = new QToolButton(AParent);
    button->setObjectName(QString::fromLatin1(AName));
    button->setText(QStringLiteral("..."));
    button->setToolTip(AHint);
    return button;
}

QCheckBox *NewCheck(QWidget *AParent, const char *AName, const QString &ACaption)
{
    auto *check = new QCheckBox(ACaption, AParent);
    check->setObjectName(QString::fromLatin1(AName));
    return check;
}

QLabel *NewBar(QWidget *AParent, const char *AName)
{
    auto *bar = new QLabel(AParent);
    bar->setObjectName(QString::fromLatin1(AName));
    bar->setFixedWidth(24);
    // The bar takes the height the layout gives it; its picture is painted to that height.
    bar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    // The same floor PaintStepBar uses for the picture's height. With the Ignored policy the
    // pixmap's own size does not count in the layout, so a tall picture painted once does not keep
    // the page from shrinking again.
    bar->setMinimumHeight(60);
    return bar;
}

// Makes two tabs without captions: UpdateTabCaptions writes those with the item counts.
// UpdateLayout relies on index 0 being the invoiced frame and index 1 the calculated one.
QTabBar *NewTabBar(QWidget *AParent, const char *AName)
{
    auto *tabs = new QTabBar(AParent);
    tabs->setObjectName(QString::fromLatin1(AName));
    tabs->setDrawBase(false);
    tabs->setExpanding(false);
    tabs->addTab(QString());
    tabs->addTab(QString());
    return tabs;
}

// Items marked as deleted can still be in the list, so its length is not the answer: three travels
// of kind 1 with one of them deleted count as 2. The cast is unchecked and needs a list that holds
// nothing but TTravel objects.
std::int32_t CountTravels(TTravelsList *AList, std::uint32_t AKind)
{
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < AList->GetItemCount(); ++i) {
        auto *travel = static_cast<TTravel *>(AList->GetItem(i));
        if (travel->IsNotDeleted() && static_cast<std::uint32_t>(travel->Kind) == AKind)
            ++count;
    }
    return count;
}

// The same count for stays. UpdateTabCaptions shows kind 1 on the tab of invoiced stays and kind 2
// on the lump-sum tab.
std::int32_t CountStays(TStaysList *AList, std::uint32_t AKind)
{
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < AList->GetItemCount(); ++i) {
        auto *stay = static_cast<TStay *>(AList->GetItem(i));
        if (stay->IsNotDeleted() && static_cast<std::uint32_t>(stay->Kind) == AKind)
            ++count;
    }
    return count;
}

// Items stored without a stage belong to the trip's main part.
template <class TItem>
void FillZeroStages(TBasicObjectList *AList, std::uint32_t AStage)
{
    // A missing list has nothing to fill. For a list that is there, TItem must be the type it
    // really holds, because the cast below is not checked.
    if (!AList)
        return;
    for (std::int32_t i = 0; i < AList->GetItemCount(); ++i) {
        auto *item = static_cast<TItem *>(AList->GetItem(i));
        if (item->IsNotDeleted() && static_cast<std::uint32_t>(item->Stage) == 0)
            item->Stage = AStage;
    }
}

// An open dictionary list shows what the save added to it. Only the MDI view keeps the lists
// open beside the editor; a separate list window runs its query again when it is shown.
void RefreshDictionaryLists(const TTripSaveResult &AResult)
{
    if (XDI()->Mode() != 1)
        return;
    // Pairs the flag of what was saved with the window that lists it. A list window that does not
    // exist is null and is passed over below, so a save works with no list open.
    const std::pair<bool, TObjectListBaseWnd *> lists[] = {{AResult.PersonsSaved, PersonsListWnd},
                                                           {AResult.DestinationsSaved, DestinationsListWnd},
                                                           {AResult.VehiclesSaved, VehiclesListWnd},
                                                           {AResult.RoutesSaved, RoutesListWnd}};
    for (const auto &[saved, list] : lists)
        if (saved && list)
            list->RefreshGrid();
}

} // namespace

// The order of the steps matters. CreateControls comes first because everything after it uses the
// widgets it makes, and the advances window must exist before WireFrames, which sets callbacks on
// the frame inside that window. Sizes are worked out last, when the captions and the visible parts
// are settled.
TTripWnd::TTripWnd(QWidget *AOwner) : TObjectBaseWnd(AOwner), FPrompter(this)
{
    setObjectName(QStringLiteral("TripWnd"));
    setWindowTitle(QStringLiteral("Delegacja"));
    setSizeGripEnabled(true);
    CreateControls();

    FTripRemarksWnd = new TRemarksWnd(this);
    FTripRemarksWnd->setObjectName(QStringLiteral("TripRemarksWnd"));
    FTripRemarksWnd->setWindowTitle(QStringLiteral("Uwagi do polecenia wyjazdu"));
    FSummaryRemarksWnd = new TRemarksWnd(this);
    FSummaryRemarksWnd->setObjectName(QStringLiteral("SummaryRemarksWnd"));
    FSummaryRemarksWnd->setWindowTitle(QStringLiteral("Uwagi do rozliczenia wyjazdu"));
    FObjectType = otTrip;
    FOrganizationWnd = new TOrganizationTripWnd(this);
    FDownpaymentsWnd = new TDownpaymentsWnd(this);

    WireFrames();
    new TPageKeys(this, [this](bool ABack) { TurnPage(ABack); });
    FTripRemarksWnd->SetDictionaryId(1);
    FSummaryRemarksWnd->SetDictionaryId(2);

    // The two frames of a pair get the same list in LoadObject, and this number tells them apart:
    // 1 for invoiced items, 2 for calculated ones. FrameKind passes it on to the rules, and the
    // counts in the tab captions go by the same numbers.
    InvoicedTravelsFrame->FSettlementKind = 1;
    CalculatedTravelsFrame->FSettlementKind = 2;
    InvoicedStaysFrame->SetSettlementKind(1);
    CalculatedStaysFrame->SetSettlementKind(2);
    InvoicedLocalTravelsFrame->SetSettlementKind(1);
    CalculatedLocalTravelsFrame->SetSettlementKind(2);
    // The frames hold a pointer to the window's one context, not a copy. What EditContext writes
    // into it is seen by all seven at once, and it has to be refreshed before they are redrawn for
    // a changed trip.
    for (TTripItemFrame *frame : std::initializer_list<TTripItemFrame *>{
             InvoicedTravelsFrame, CalculatedTravelsFrame, InvoicedStaysFrame, CalculatedStaysFrame, AllowancesFrame,
             InvoicedLocalTravelsFrame, CalculatedLocalTravelsFrame})
        frame->FContext = &FContext;
    FDocumentOutput = false;

    // Scales the tab height with the screen's resolution: 33 pixels at 120 dpi, and 96 * 33 / 120
    // = 26 at 96 dpi, the fraction being cut off.
    const int tabHeight = (logicalDpiY() * 33) / 120;
    const QString tabStyle = QStringLiteral("QTabBar::tab { min-height: %1px; padding: 0 12px; }").arg(tabHeight);
    StaysTabControl->setStyleSheet(tabStyle);
    TravelsTabControl->setStyleSheet(tabStyle);
    UpdateTabCaptions();
    UpdateLayout();
    // What the pages ask for, and room for the lists beside the fields; the screen may bound
    // it when the window is shown.
    layout()->activate();
    // expandedTo takes the larger width and the larger height separately, so the window is neither
    // smaller than its pages need nor smaller than the text area asked for.
    resize(minimumSizeHint().expandedTo(ScreenFit::TextSize(this, 150, 40)));
    // Lays the window out at the size just set; without this the width of PGC read below would
    // still be the one from before the resize.
    layout()->activate();
    // Fixed tab widths: a fifth of the page control each, but never narrower than the
    // longest caption, which a small window would otherwise cut.
    const int pagesWidth = PGC->width() > 100 ? PGC->width() : width() - 20;
    // A page control 1000 pixels wide gives tabs of 200. A caption measuring 190 with an average
    // character of 7 needs 190 + 4 * 7 = 218, and then every tab gets 218, since one style sheet
    // serves the whole bar.
    const QFontMetrics tabMetrics(PGC->tabBar()->font());
    int captionWidth = 0;
    for (int i = 0; i < PGC->count(); ++i)
        captionWidth = std::max(captionWidth, tabMetrics.horizontalAdvance(PGC->tabText(i))
                                                  + 4 * tabMetrics.averageCharWidth());
    // The tabs take their height from a push button's size hint, so they follow the font and style
    // in use.
    PGC->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { width: %1px; min-height: %2px; }")
                                     .arg(std::max(int(pagesWidth * 0.2), captionWidth))
                                     .arg(BPrint->sizeHint().height()));
    PaintStepBars();
    // Enter in a field presses no button: none of the editor's own buttons (the frames'
    // included) becomes the default by being first or by taking the focus.
    for (QPushButton *button : findChildren<QPushButton *>())
        if (button->window() == this)
            button->setAutoDefault(false);
}

TTripWnd::~TTripWnd() = default;

// Builds the pages in the order in which they are turned: trip, travels, stays and allowances,
// summary. Controls that exclude each other are all created and laid out here, and UpdateLayout
// later shows those that fit the trip. The signals are connected at the end, so filling the tab
// bars and pages while building calls no handler.
void TTripWnd::CreateControls()
{
    auto *layout = new QVBoxLayout(this);
    PGC = Named(new QTabWidget(this), "PGC");
    layout->addWidget(PGC, 1);

    // -- Polecenie wyjazdu
    TSTrip = Named(new QWidget(PGC), "TSTrip");
    PGC->addTab(TSTrip, QStringLiteral("Polecenie wyjazdu"));
    auto *tripRow = new QHBoxLayout(TSTrip);
    ApprovalBar = NewBar(TSTrip, "ApprovalBar");
    tripRow->addWidget(ApprovalBar);
    auto *tripColumn = new QVBoxLayout;
    tripRow->addLayout(tripColumn, 1);

    auto *top = new QHBoxLayout;
    auto *gbDelegation = Named(new QGroupBox(QStringLiteral("Delegacja"), TSTrip), "GBDelegation");
    auto *delegation = new QGridLayout(gbDelegation);
    ESeqNo = NewEdit(gbDelegation, "ESeqNo");
    IssueDateFrame = Named(new TTDateFrame(gbDelegation), "IssueDateFrame");
    IssueDateFrame->SetEditable(true);
    BOrganization = NewButton(gbDelegation, "BOrganization", QStringLiteral("&Podmiot delegujący..."));
    delegation->addWidget(NewLabel(gbDelegation, "LSeqNo", QStringLiteral("Num&er:"), ESeqNo), 0, 0);
    delegation->addWidget(ESeqNo, 0, 1);
    delegation->addWidget(NewLabel(gbDelegation, "LIssueDate", QStringLiteral("Data &wystawienia:"), IssueDateFrame), 1,
                          0);
    delegation->addWidget(IssueDateFrame, 1, 1);
    delegation->addWidget(BOrganization, 2, 1);
    delegation->setRowStretch(3, 1);
    top->addWidget(gbDelegation, 2);

    auto *gbPerson = Named(new QGroupBox(QStringLiteral("Osoba delegowana"), TSTrip), "GBPerson");
    auto *person = new QGridLayout(gbPerson);
    EPersonName = NewEdit(gbPerson, "EPersonName");
    SBPerson = NewSpeedButton(gbPerson, "SBPerson", QStringLiteral("Wybierz osobę ze słownika"));
    MPersonAddress = NewMemo(gbPerson, "MPersonAddress");
    EPersonPost = NewEdit(gbPerson, "EPersonPost");
    person->addWidget(NewLabel(gbPerson, "LPersonName", QStringLiteral("&Imię i nazwisko:"), EPersonName), 0, 0);
    person->addWidget(EPersonName, 0, 1);
    person->addWidget(SBPerson, 0, 2);
    auto *personAddress = NewLabel(gbPerson, "LPersonAddress", QStringLiteral("&Adres:"), MPersonAddress);
    personAddress->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    person->addWidget(personAddress, 1, 0);
    person->addWidget(MPersonAddress, 1, 1, 1, 2);
    person->addWidget(NewLabel(gbPerson, "LPersonPost", QStringLiteral("&Stanowisko:"), EPersonPost), 2, 0);
    person->addWidget(EPersonPost, 2, 1, 1, 2);
    top->addWidget(gbPerson, 3);
    tripColumn->addLayout(top);

    auto *gbTrip = Named(new QGroupBox(QStringLiteral("Podróż"), TSTrip), "GBTrip");
    auto *trip = new QGridLayout(gbTrip);
    EDestinationPlace = NewEdit(gbTrip, "EDestinationPlace");
    LDestinationPlace = NewLabel(gbTrip, "LDestinationPlace", QStringLiteral("&Miejsce docelowe:"), EDestinationPlace);
    SBDestination = NewSpeedButton(gbTrip, "SBDestination", QStringLiteral("Wybierz miejsce docelowe ze słownika"));
    MDestinationAddress = NewMemo(gbTrip, "MDestinationAddress");
    LDestinationAddress =
        NewLabel(gbTrip, "LDestinationAddress", QStringLiteral("Miejscowość/a&dres:"), MDestinationAddress);
    LDestinationAddress->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    DestinationCountryFrame = Named(new TDictionaryComboFrm(gbTrip), "DestinationCountryFrame");
    // The label's access key and the tab order both point at the frame; the proxy passes the focus
    // on to the combo box inside it, where the user can choose.
    DestinationCountryFrame->setFocusProxy(DestinationCountryFrame->CBDictionary);
    LDestinationCountry = NewLabel(gbTrip, "LDestinationCountry", QStringLiteral("&Kraj:"), DestinationCountryFrame);
    MultipleDestinationsFrame = Named(new TDestinationsFrame(gbTrip), "MultipleDestinationsFrame");
    MultipleDestinationsFrame->setMinimumHeight(110);
    LMultipleDestinations = NewLabel(gbTrip, "LMultipleDestinations", QStringLiteral("Miejsca docelowe:"));
    LMultipleDestinations->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    DestinationsBevel = Named(new QFrame(gbTrip), "DestinationsBevel");
    static_cast<QFrame *>(DestinationsBevel)->setFrameShape(QFrame::HLine);
    static_cast<QFrame *>(DestinationsBevel)->setFrameShadow(QFrame::Sunken);
    BeginFrame = Named(new TTDateFrame(gbTrip), "BeginFrame");
    BeginFrame->SetEditable(true);
    EndFrame = Named(new TTDateFrame(gbTrip), "EndFrame");
    EndFrame->SetEditable(true);
    EStartPlace = NewEdit(gbTrip, "EStartPlace");
    EAim = NewEdit(gbTrip, "EAim");
    VehiclesFrame = Named(new TVehiclesFrame(gbTrip), "VehiclesFrame");
    // Rows 0 to 2 hold the fields of a single destination and row 3 the list of several. Both sets
    // stand in the grid, and UpdateLayout hides the one that does not apply, so its rows take up
    // no height.
    trip->addWidget(LDestinationPlace, 0, 0);
    trip->addWidget(EDestinationPlace, 0, 1, 1, 3);
    trip->addWidget(SBDestination, 0, 4);
    trip->addWidget(LDestinationAddress, 1, 0);
    trip->addWidget(MDestinationAddress, 1, 1, 1, 4);
    trip->addWidget(LDestinationCountry, 2, 0);
    trip->addWidget(DestinationCountryFrame, 2, 1, 1, 4);
    trip->addWidget(LMultipleDestinations, 3, 0);
    trip->addWidget(MultipleDestinationsFrame, 3, 1, 1, 4);
    trip->addWidget(DestinationsBevel, 4, 0, 1, 5);
    trip->addWidget(NewLabel(gbTrip, "LBegin", QStringLiteral("&Od dnia:"), BeginFrame), 5, 0);
    trip->addWidget(BeginFrame, 5, 1);
    trip->addWidget(NewLabel(gbTrip, "LEnd", QStringLiteral("do d&nia:"), EndFrame), 5, 2);
    trip->addWidget(EndFrame, 5, 3, 1, 2);
    trip->addWidget(NewLabel(gbTrip, "LStartPlace", QStringLiteral("Miejsce &rozpoczęcia:"), EStartPlace), 6, 0);
    trip->addWidget(EStartPlace, 6, 1, 1, 4);
    trip->addWidget(NewLabel(gbTrip, "LAim", QStringLiteral("&Cel podróży:"), EAim), 7, 0);
    trip->addWidget(EAim, 7, 1, 1, 4);
    auto *vehicles = NewLabel(gbTrip, "LVehicles", QStringLiteral("Środki &transportu:"), VehiclesFrame);
    vehicles->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    trip->addWidget(vehicles, 8, 0);
    trip->addWidget(VehiclesFrame, 8, 1, 1, 4);
    trip->setColumnStretch(1, 1);
    trip->setColumnStretch(3, 1);
    tripColumn->addWidget(gbTrip, 1);

    auto *options = new QGridLayout;
    BDownpayments = NewButton(TSTrip, "BDownpayments", QStringLiteral("Pokaż/edytuj za&liczki..."));
    CBIncludeDownpaymentsRequest =
        NewCheck(TSTrip, "CBIncludeDownpaymentsRequest", QStringLiteral("Wydrukuj z wnioskiem o zaliczkę"));
    UDDownpaymentsSettlementDays = Named(new QSpinBox(TSTrip), "UDDownpaymentsSettlementDays");
    // The spin box brings values into this range, so days outside it are shown, and afterwards
    // stored, as the nearest bound: a trip holding 0 shows 1.
    UDDownpaymentsSettlementDays->setRange(1, 1000);
    // The line edit is made by the spin box itself, so it is looked up by type to get a name.
    // QSpinBox has such a child from its construction on, which is why the result is used without
    // a null check.
    UDDownpaymentsSettlementDays->findChild<QLineEdit *>()->setObjectName(
        QStringLiteral("EDownpaymentsSettlementDays"));
    CBRequireConfirmation = NewCheck(TSTrip, "CBRequireConfirmation", QStringLiteral("Wymagane potwierdzenie pobytu"));
    CBIncludeTravelsTable = NewCheck(TSTrip, "CBIncludeTravelsTable", QStringLiteral("Wydrukuj z tabelą przejazdów"));
    BTripRemarks = NewButton(TSTrip, "BTripRemarks", QStringLiteral("&Uwagi..."));
    options->addWidget(BDownpayments, 0, 0);
    options->addWidget(CBIncludeDownpaymentsRequest, 0, 1);
    auto *days = new QHBoxLayout;
    days->addWidget(NewLabel(TSTrip, "LDownpaymentsSettlementDays", QStringLiteral("Termin rozliczenia (dni):"),
                             UDDownpaymentsSettlementDays));
    days->addWidget(UDDownpaymentsSettlementDays);
    days->addStretch(1);
    options->addLayout(days, 0, 2);
    options->addWidget(BTripRemarks, 1, 0);
    options->addWidget(CBRequireConfirmation, 1, 1);
    options->addWidget(CBIncludeTravelsTable, 1, 2);
    tripColumn->addLayout(options);

    // -- Przejazdy
    TSTravels = Named(new QWidget(PGC), "TSTravels");
    PGC->addTab(TSTravels, QStringLiteral("Przejazdy"));
    auto *travelsPage = new QVBoxLayout(TSTravels);
    auto *travelsRow = new QHBoxLayout;
    Settlement1Bar = NewBar(TSTravels, "Settlement1Bar");
    travelsRow->addWidget(Settlement1Bar);
    auto *travels = new QVBoxLayout;
    // The two travels frames share one column under this tab bar, and the tab chosen decides which
    // of them is visible.
    TravelsTabControl = NewTabBar(TSTravels, "TravelsTabControl");
    InvoicedTravelsFrame = Named(new TTravelsFrame(TSTravels), "InvoicedTravelsFrame");
    CalculatedTravelsFrame = Named(new TTravelsFrame(TSTravels), "CalculatedTravelsFrame");
    travels->addWidget(TravelsTabControl);
    travels->addWidget(InvoicedTravelsFrame, 1);
    travels->addWidget(CalculatedTravelsFrame, 1);
    travelsRow->addLayout(travels, 1);
    travelsPage->addLayout(travelsRow, 3);
    auto *localRow = new QHBoxLayout;
    Settlement2Bar = NewBar(TSTravels, "Settlement2Bar");
    localRow->addWidget(Settlement2Bar);
    // Unlike the travels above, the invoiced and calculated local travels stand side by side and
    // are both shown, so there is no tab bar for them and UpdateLayout does not touch them.
    InvoicedLocalTravelsFrame = Named(new TLocalTravelsFrame(TSTravels), "InvoicedLocalTravelsFrame");
    CalculatedLocalTravelsFrame = Named(new TLocalTravelsFrame(TSTravels), "CalculatedLocalTravelsFrame");
    localRow->addWidget(InvoicedLocalTravelsFrame, 1);
    localRow->addWidget(CalculatedLocalTravelsFrame, 1);
    travelsPage->addLayout(localRow, 2);

    // -- Noclegi i diety
    TSStays = Named(new QWidget(PGC), "TSStays");
    PGC->addTab(TSStays, QStringLiteral("Noclegi i diety"));
    auto *staysPage = new QVBoxLayout(TSStays);
    auto *staysRow = new QHBoxLayout;
    Settlement3Bar = NewBar(TSStays, "Settlement3Bar");
    staysRow->addWidget(Settlement3Bar);
    auto *stays = new QVBoxLayout;
    // The stays work like the travels: one tab bar over two frames in the same place, with the
    // invoiced frame at index 0.
    StaysTabControl = NewTabBar(TSStays, "StaysTabControl");
    InvoicedStaysFrame = Named(new TStaysFrame(TSStays), "InvoicedStaysFrame");
    CalculatedStaysFrame = Named(new TStaysFrame(TSStays), "CalculatedStaysFrame");
    stays->addWidget(StaysTabControl);
    stays->addWidget(InvoicedStaysFrame, 1);
    stays->addWidget(CalculatedStaysFrame, 1);
    staysRow->addLayout(stays, 1);
    staysPage->addLayout(staysRow, 1);
    auto *allowancesRow = new QHBoxLayout;
    Settlement4Bar = NewBar(TSStays, "Settlement4Bar");
    allowancesRow->addWidget(Settlement4Bar);
    AllowancesFrame = Named(new TAllowancesFrame(TSStays), "AllowancesFrame");
    allowancesRow->addWidget(AllowancesFrame, 1);
    staysPage->addLayout(allowancesRow, 1);

    // -- Podsumowanie
    TSSummary = Named(new QWidget(PGC), "TSSummary");
    PGC->addTab(TSSummary, QStringLiteral("Podsumowanie"));
    auto *summaryPage = new QVBoxLayout(TSSummary);
    auto *costsRow = new QHBoxLayout;
    Settlement5Bar = NewBar(TSSummary, "Settlement5Bar");
    costsRow->addWidget(Settlement5Bar);
    auto *costs = new QGridLayout;
    GenericExpensesFrame = Named(new TGenericExpensesFrame(TSSummary), "GenericExpensesFrame");
    DownpaymentsFrame = Named(new TDownpaymentsFrame(TSSummary), "DownpaymentsFrame");
    AttachmentsFrame = Named(new TAttachmentsFrame(TSSummary), "AttachmentsFrame");
    costs->addWidget(GenericExpensesFrame, 0, 0);
    costs->addWidget(DownpaymentsFrame, 0, 1);
    costs->addWidget(AttachmentsFrame, 1, 0, 1, 2);
    costs->setColumnStretch(0, 1);
    costs->setColumnStretch(1, 1);
    costsRow->addLayout(costs, 1);
    summaryPage->addLayout(costsRow, 1);
    auto *summaryRow = new QHBoxLayout;
    Settlement6Bar = NewBar(TSSummary, "Settlement6Bar");
    summaryRow->addWidget(Settlement6Bar);
    auto *summary = new QVBoxLayout;
    SummaryFrame = Named(new TTripSummaryFrame(TSSummary), "SummaryFrame");
    BSummaryRemarks = NewButton(TSSummary, "BSummaryRemarks", QStringLiteral("Uwagi do &rozliczenia..."));
    summary->addWidget(SummaryFrame, 1);
    auto *remarksRow = new QHBoxLayout;
    remarksRow->addWidget(BSummaryRemarks);
    remarksRow->addStretch(1);
    summary->addLayout(remarksRow);
    summaryRow->addLayout(summary, 1);
    summaryPage->addLayout(summaryRow, 1);

    // -- below the pages
    auto *buttons = new QHBoxLayout;
    BPrinter = NewButton(this, "BPrinter", QStringLiteral("Drukarka..."));
    BPreview = NewButton(this, "BPreview", QStringLiteral("Podgląd..."));
    BPrint = NewButton(this, "BPrint", QStringLiteral("Drukuj..."));
    BPDF = NewButton(this, "BPDF", QStringLiteral("PDF..."));
    for (QPushButton *output : {BPrinter, BPreview, BPrint, BPDF}) {
        output->setMinimumWidth(90);
        output->setAutoDefault(false);
        buttons->addWidget(output);
    }
    buttons->addStretch(1);
    BSave = NewButton(this, "BSave", QStringLiteral("&Zapisz"));
    BCancel = NewButton(this, "BCancel", QStringLiteral("Porzuć"));
    BSave->setMinimumWidth(90);
    BCancel->setMinimumWidth(90);
    BSave->setAutoDefault(false);
    BCancel->setAutoDefault(false);
    buttons->addWidget(BSave);
    buttons->addWidget(BCancel);
    layout->addLayout(buttons);

    // Each call puts its second control right after its first, so the calls must follow the order
    // on the page. A control added in the middle needs the link on both sides of it changed, or
    // Tab will skip it.
    setTabOrder(ESeqNo, IssueDateFrame);
    setTabOrder(IssueDateFrame, BOrganization);
    setTabOrder(BOrganization, EPersonName);
    setTabOrder(EPersonName, SBPerson);
    setTabOrder(SBPerson, MPersonAddress);
    setTabOrder(MPersonAddress, EPersonPost);
    setTabOrder(EPersonPost, EDestinationPlace);
    setTabOrder(EDestinationPlace, SBDestination);
    setTabOrder(SBDestination, MDestinationAddress);
    setTabOrder(MDestinationAddress, DestinationCountryFrame);
    setTabOrder(DestinationCountryFrame, MultipleDestinationsFrame);
    setTabOrder(MultipleDestinationsFrame, BeginFrame);
    setTabOrder(BeginFrame, EndFrame);
    setTabOrder(EndFrame, EStartPlace);
    setTabOrder(EStartPlace, EAim);
    setTabOrder(EAim, VehiclesFrame);
    setTabOrder(VehiclesFrame, BDownpayments);
    setTabOrder(BDownpayments, CBIncludeDownpaymentsRequest);
    setTabOrder(CBIncludeDownpaymentsRequest, UDDownpaymentsSettlementDays);
    setTabOrder(UDDownpaymentsSettlementDays, BTripRemarks);
    setTabOrder(BTripRemarks, CBRequireConfirmation);
    setTabOrder(CBRequireConfirmation, CBIncludeTravelsTable);
    // The bottom row has a chain of its own, which is not linked to the last control of the trip
    // page here.
    setTabOrder(BPrinter, BPreview);
    setTabOrder(BPreview, BPrint);
    setTabOrder(BPrint, BPDF);
    setTabOrder(BPDF, BSave);
    setTabOrder(BSave, BCancel);

    // Lets eventFilter see the keys before the number field handles them, which the hint on
    // automatic numbering needs.
    ESeqNo->installEventFilter(this);
    ConnectCommand(PGC, &QTabWidget::currentChanged, this, &TTripWnd::PGCChange);
    ConnectCommand(BSave, &QPushButton::clicked, this, &TTripWnd::BSaveClick);
    ConnectCommand(BCancel, &QPushButton::clicked, this, &TTripWnd::BCancelClick);
    ConnectCommand(BOrganization, &QPushButton::clicked, this, &TTripWnd::BOrganizationClick);
    ConnectCommand(SBPerson, &QToolButton::clicked, this, &TTripWnd::SBPersonClick);
    ConnectCommand(SBDestination, &QToolButton::clicked, this, &TTripWnd::SBDestinationClick);
    // textEdited is sent for what the user types but not for setText. With textChanged, a number
    // merely loaded into the field would lose its grey colour at once.
    ConnectCommand(ESeqNo, &QLineEdit::textEdited, this, &TTripWnd::ESeqNoChange);
    ConnectCommand(BDownpayments, &QPushButton::clicked, this, &TTripWnd::BDownpaymentsClick);
    ConnectCommand(BTripRemarks, &QPushButton::clicked, this, &TTripWnd::BTripRemarksClick);
    ConnectCommand(BSummaryRemarks, &QPushButton::clicked, this, &TTripWnd::BSummaryRemarksClick);
    // Both tab bars use one handler: UpdateLayout reads the two of them together, so it makes no
    // difference which was turned.
    ConnectCommand(TravelsTabControl, &QTabBar::currentChanged, this, &TTripWnd::TravelsTabControlChange);
    ConnectCommand(StaysTabControl, &QTabBar::currentChanged, this, &TTripWnd::TravelsTabControlChange);
    ConnectCommand(BPrinter, &QPushButton::clicked, this, &TTripWnd::BPrinterClick);
    ConnectCommand(BPreview, &QPushButton::clicked, this, &TTripWnd::BPreviewClick);
    ConnectCommand(BPrint, &QPushButton::clicked, this, &TTripWnd::BPrintClick);
    ConnectCommand(BPDF, &QPushButton::clicked, this, &TTripWnd::BPDFClick);
    CreateOutputMenus();
}

// Fills the print, preview and PDF menus from three tables of the same shape, so that a new
// document needs one row in each. The captions written here are replaced in OnShellLoaded by the
// texts of the chosen language.
void TTripWnd::CreateOutputMenus()
{
    using THandler = void (TTripWnd::*)();
    struct TEntry
    {
        // Address of the window's member that receives the created action.
        QAction **Action;
        const char *Name;
        const char *Caption;
        THandler Handler;
    };
    const auto fill = [this](QMenu *&AMenu, const char *AMenuName, std::initializer_list<TEntry> AEntries) {
        AMenu = new QMenu(this);
        AMenu->setObjectName(QString::fromLatin1(AMenuName));
        int n = 0;
        for (const TEntry &entry : AEntries) {
            // The three documents, then the two extras.
            if (n++ == 3)
                AMenu->addSeparator();
            // The captions contain Polish letters written as UTF-8, so fromLatin1, which is enough
            // for the object names, would garble them.
            QAction *action = new QAction(QString::fromUtf8(entry.Caption), this);
            // The object name is also the key under which OnShellLoaded looks up the translated
            // caption; renaming an action means renaming its text.
            action->setObjectName(QString::fromLatin1(entry.Name));
            ConnectCommand(action, &QAction::triggered, this, entry.Handler);
            AMenu->addAction(action);
            *entry.Action = action;
        }
    };
    fill(PrintPopupMenu, "PrintPopupMenu",
         {{&APrintTrip, "APrintTrip", "Polecenie wyjazdu", &TTripWnd::APrintTripExecute},
          {&APrintSettlement, "APrintSettlement", "Rozliczenie", &TTripWnd::APrintSettlementExecute},
          {&APrintBoth, "APrintBoth", "Polecenie + rozliczenie", &TTripWnd::APrintBothExecute},
          {&APrintDownpaymentsRequest, "APrintDownpaymentsRequest", "Wniosek o zaliczkę",
           &TTripWnd::APrintDownpaymentsRequestExecute},
          {&APrintTravelsTable, "APrintTravelsTable", "Tabela przejazdów", &TTripWnd::APrintTravelsTableExecute}});
    fill(PreviewPopupMenu, "PreviewPopupMenu",
         {{&APreviewTrip, "APreviewTrip", "Polecenie wyjazdu...", &TTripWnd::APreviewTripExecute},
          {&APreviewSettlement, "APreviewSettlement", "Rozliczenie...", &TTripWnd::APreviewSettlementExecute},
          {&APreviewBoth, "APreviewBoth", "Polecenie + rozliczenie...", &TTripWnd::APreviewBothExecute},
          {&APreviewDownpaymentsRequest, "APreviewDownpaymentsRequest", "Wniosek o zaliczkę...",
           &TTripWnd::APreviewDownpaymentsRequestExecute},
          {&APreviewTravelsTable, "APreviewTravelsTable", "Tabela przejazdów...",
           &TTripWnd::APreviewTravelsTableExecute}});
    fill(PdfPopupMenu, "PdfPopupMenu",
         {{&APdfTrip, "APdfTrip", "Polecenie wyjazdu", &TTripWnd::APdfTripExecute},
          {&APdfSettlement, "APdfSettlement", "Rozliczenie", &TTripWnd::APdfSettlementExecute},
          {&APdfBoth, "APdfBoth", "Polecenie + rozliczenie", &TTripWnd::APdfBothExecute},
          {&APdfDownpaymentsRequest, "APdfDownpaymentsRequest", "Wniosek o zaliczkę",
           &TTripWnd::APdfDownpaymentsRequestExecute},
          {&APdfTravelsTable, "APdfTravelsTable", "Tabela przejazdów", &TTripWnd::APdfTravelsTableExecute}});
}

// Connects the row frames with the window. Item frames report new, added, changed and deleted rows
// to handlers that set defaults and rebuild the totals; the destinations frame has handlers of its
// own, because its changes affect the stages rather than the amounts.
void TTripWnd::WireFrames()
{
    const auto added = [this](QObject *s, TBasicDataObject *o) { ItemAdded(s, o); };
    const auto changed = [this](QObject *s, TBasicDataObject *o, int c) { ItemCellChanged(s, o, c); };
    const auto deleted = [this](QObject *s) { ItemsDeleted(s); };
    // ANew comes by value and is moved into the frame, while the other three handlers are shared
    // and copied into every frame wired here.
    const auto wire = [&](TObjectsFrame *AFrame, TObjectsFrame::TObjectAllowEvent ANew) {
        AFrame->OnNewObject = std::move(ANew);
        AFrame->OnObjectAdded = added;
        AFrame->OnCellChanged = changed;
        AFrame->OnObjectsDeleted = deleted;
    };
    const auto newAllowance = [this](QObject *s, TBasicDataObject *o, bool &a) { InitNewAllowance(s, o, a); };
    const auto newLocal = [this](QObject *s, TBasicDataObject *o, bool &a) { InitNewLocalTravel(s, o, a); };
    const auto newTravel = [this](QObject *s, TBasicDataObject *o, bool &a) { InitNewTravel(s, o, a); };
    const auto newStay = [this](QObject *s, TBasicDataObject *o, bool &a) { InitNewStay(s, o, a); };
    const auto newDownpayment = [this](QObject *s, TBasicDataObject *o, bool &a) { InitNewDownpayment(s, o, a); };
    const auto newExpense = [this](QObject *s, TBasicDataObject *o, bool &a) { InitNewExpense(s, o, a); };

    wire(AllowancesFrame, newAllowance);
    AllowancesFrame->OnSuggest = [this](QObject *s) { SuggestAllowances(s); };
    wire(InvoicedLocalTravelsFrame, newLocal);
    wire(CalculatedLocalTravelsFrame, newLocal);
    CalculatedLocalTravelsFrame->OnSuggest = [this](QObject *s) { SuggestLocalTravels(s); };
    // A travel can be entered as a new row or picked from the routes; both ways go through the
    // same defaults.
    for (TTravelsFrame *frame : {InvoicedTravelsFrame, CalculatedTravelsFrame}) {
        wire(frame, newTravel);
        frame->OnNewPickedObject = newTravel;
    }
    wire(InvoicedStaysFrame, newStay);
    wire(CalculatedStaysFrame, newStay);
    CalculatedStaysFrame->OnSuggest = [this](QObject *s) { SuggestStays(s); };
    wire(DownpaymentsFrame, newDownpayment);
    // The advances window's frame keeps its own list of added advances.
    FDownpaymentsWnd->DownpaymentsFrame->OnNewObject = newDownpayment;
    wire(GenericExpensesFrame, newExpense);
    // No item takes one of the trip's totals past the limits of typed amounts.
    for (TObjectsFrame *frame : std::initializer_list<TObjectsFrame *>{
             AllowancesFrame, InvoicedLocalTravelsFrame, CalculatedLocalTravelsFrame, InvoicedTravelsFrame,
             CalculatedTravelsFrame, InvoicedStaysFrame, CalculatedStaysFrame, DownpaymentsFrame,
             FDownpaymentsWnd->DownpaymentsFrame, GenericExpensesFrame})
    {
        // TotalsRefusal answers with an empty string when the value may stand and with the reason
        // when it may not. The frame is captured by value, since the loop variable changes on the
        // next pass.
        frame->List()->OnValueCheck = [this, frame](TSmartListView *, TSmartListItem *AItem, int AColumn,
                                                     const TSmartListValue &AValue) {
            return TotalsRefusal(frame, AItem, AColumn, AValue);
        };
        // The answer goes back through AAllow, so a deletion that would take a total past the
        // limits is stopped before the row goes.
        frame->OnBeforeDelete = [this, frame](QObject *, TBasicDataObject *AObject, bool &AAllow) {
            AAllow = DeletionWithinLimit(frame, AObject);
        };
    }

    // Added, changed and deleted destinations all end in RefreshStageFrames; the totals are not
    // rebuilt for them.
    MultipleDestinationsFrame->OnNewObject = [this](QObject *s, TBasicDataObject *o, bool &a) {
        InitNewDestination(s, o, a);
    };
    MultipleDestinationsFrame->OnObjectAdded = [this](QObject *s, TBasicDataObject *o) { DestinationAdded(s, o); };
    MultipleDestinationsFrame->OnCellChanged = [this](QObject *s, TBasicDataObject *o, int c) {
        DestinationCellChanged(s, o, c);
    };
    MultipleDestinationsFrame->OnObjectsDeleted = [this](QObject *s) { DestinationsDeleted(s); };

    DestinationCountryFrame->OnChange = [this](QObject *s) { DestinationCountryChanged(s); };
    DestinationCountryFrame->SetSorted(true);
}

// Second part of the set-up, for whatever needs the language texts: the query and columns of the
// country list, the menu captions, and the remarks windows, which get the same call passed on. The
// base class goes first.
void TTripWnd::OnShellLoaded()
{
    TObjectBaseWnd::OnShellLoaded();
    // The query and column numbers are kept as texts in the language data, hence the conversion.
    const auto number = [](const char *AKey) {
        return TolerantStrToInt(QString::fromUtf8(GTL_LngStr("DICTIONARIES", AKey)));
    };
    DestinationCountryFrame->SetButtonsVisible(false);
    DestinationCountryFrame->QueryNumber = number("FOREIGNCOUNTRY_QUERY");
    DestinationCountryFrame->IdColumn = number("COUNTRY_ID");
    DestinationCountryFrame->ValueColumn = number("COUNTRY_VALUE");
    // Comes after the query number and both columns are set, so that the list is loaded with them.
    DestinationCountryFrame->Load(otCountry);
    // Separators are actions too, but they have no object name to look a text up by and are left
    // out.
    for (QMenu *menu : {PrintPopupMenu, PreviewPopupMenu, PdfPopupMenu})
        for (QAction *action : menu->actions())
            if (!action->isSeparator())
                action->setText(GTL_LngStrW("TRIPWND", action->objectName().toLatin1()));
    PaintStepBars();
    FTripRemarksWnd->OnShellLoaded();
    FSummaryRemarksWnd->OnShellLoaded();
}

// ---------------------------------------------------------------------------------------
// Step bars

void TTripWnd::PaintStepBar(QLabel *AImage, const QString &AText, const QColor &AColour)
{
    // Before the first layout a bar may have no usable size; 24 and 60 are the width and minimum
    // height NewBar gives it, so a picture can be painted anyway.
    const int width = AImage->width() > 0 ? AImage->width() : 24;
    const int height = std::max(AImage->height(), 60);
    QPixmap image(width, height);
    image.fill(AColour);
    QPainter painter(&image);
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    // A bar 24 pixels wide gets letters of 16 pixels (16.8 with the fraction cut off); the lower
    // bound of 1 keeps the size valid for Qt on a very narrow bar.
    font.setPixelSize(std::max(1, static_cast<int>(width * 0.7)));
    painter.setFont(font);
    painter.setPen(Qt::white);
    const int textWidth = QFontMetrics(font).horizontalAdvance(AText);
    // Centres the text both ways. At width 24 and letter size 16, x is 4; at height 300 and a text
    // 200 long, y is 300 - 50 = 250, and the text then runs up from 250 to 50.
    const int x = (width - font.pixelSize()) / 2;
    const int y = height - (height - textWidth) / 2;
    // The text runs from the bottom up, centred on the bar.
    painter.translate(x + QFontMetrics(font).ascent(), y);
    // Turned by -90 degrees, the baseline runs upwards and the letters rise to the left of it.
    // That is why the origin was first moved right by the font's ascent: the tops of the letters
    // then lie at x.
    painter.rotate(-90);
    painter.drawText(0, 0, AText);
    // Painting has to end before the label takes the pixmap over.
    painter.end();
    AImage->setPixmap(image);
}

// Paints all seven bars, also those on hidden pages. The pictures have a fixed height, so
// ArrangePage calls this again after each change of size. The colours mark the phases: approval,
// settlement steps and summary.
void TTripWnd::PaintStepBars()
{
    const QColor approval(145, 196, 244);
    const QColor settlement(99, 232, 99);
    const QColor summary(246, 199, 86);
    PaintStepBar(ApprovalBar, QStringLiteral("POLECENIE WYJAZDU + ZALICZKI"), approval);
    PaintStepBar(Settlement1Bar, QStringLiteral("ROZLICZENIE - KROK 1"), settlement);
    PaintStepBar(Settlement2Bar, QStringLiteral("KROK 2"), settlement);
    PaintStepBar(Settlement3Bar, QStringLiteral("ROZLICZENIE - KROK 3"), settlement);
    PaintStepBar(Settlement4Bar, QStringLiteral("KROK 4"), settlement);
    PaintStepBar(Settlement5Bar, QStringLiteral("ROZLICZENIE - KROK 5"), settlement);
    PaintStepBar(Settlement6Bar, QStringLiteral("PODSUMOWANIE"), summary);
}

void TTripWnd::resizeEvent(QResizeEvent *AEvent)
{
    TObjectBaseWnd::resizeEvent(AEvent);
    ArrangePage();
}

void TTripWnd::ArrangePage()
{
    // The lists take their column widths and the bars their pictures from the sizes the
    // layout gave the shown page.
    if (layout())
        layout()->activate();
    // Just the shown page is reloaded, since the others have not been laid out at the present
    // size; PGCChange does the same for them when they are turned to.
    ReloadFrames(PGC->currentWidget());
    // The summary sizes its currency columns when it is drawn.
    if (FTrip && PGC->currentWidget() == TSSummary)
        SummaryFrame->RedrawList();
    PaintStepBars();
}

// ---------------------------------------------------------------------------------------
// Loading

Triprules::TTripEditContext TTripWnd::EditContext()
{
    // Refreshes the shared context and also returns a copy of it. Callers such as LoadObject use
    // it for the refresh alone. The begin date comes from the field rather than from the trip, so
    // the rules see a new date before it has been stored.
    FContext.Trip = FTrip;
    FContext.HeaderBegin = BeginFrame->Date;
    FContext.SettingsCountry = static_cast<std::uint32_t>(Settings()->Country());
    FContext.LastCountry = static_cast<std::uint32_t>(Settings()->LastCountry());
    return FContext;
}

// Shows the object the base class has taken over. Everything is filled in from FTrip, then stored
// back once to make the snapshot against which later changes are measured; code that alters the
// trip while loading therefore has to stand before that snapshot.
void TTripWnd::LoadObject(std::int32_t AMode)
{
    TObjectBaseWnd::LoadObject(AMode);
    // An object of another type gives null, as no object does, and the window then stays without a
    // trip.
    FTrip = dynamic_cast<TTrip *>(FObject);
    if (!FTrip)
        return;
    // While this is set, turning a page does not use up the hint that PGCChange has waiting.
    FLoading = true;
    // A stored trip is read from the data in mode 1 only; a new one, with id 0, is shown as the
    // caller prepared it.
    if (AMode == 1 && FObjectId != 0)
        FTrip->Retrieve(2);
    FDocumentOutput = false;
    BSave->setEnabled(!FTrip->FReadOnly);

    const bool foreign = static_cast<std::uint32_t>(FTrip->Type) == tkForeign;
    const bool domestic = static_cast<std::uint32_t>(FTrip->Type) == tkDomestic;
    if (foreign || domestic) {
        // Id 0 marks a trip that has not been saved: its title has no number. For the others the
        // number replaces %s in the title text, which also differs for read-only trips.
        if (FObjectId != 0) {
            const char *key = FTrip->FReadOnly ? (foreign ? "ForeignTripReadOnly" : "DomesticTripReadOnly")
                                               : (foreign ? "ForeignTrip" : "DomesticTrip");
            setWindowTitle(TripText(key).replace(QStringLiteral("%s"), FTrip->SeqNo.AsString()));
        } else {
            setWindowTitle(TripText(foreign ? "NewForeignTrip" : "NewDomesticTrip"));
        }
    }

    // Filled in before the frames get their lists and before the snapshot at the end, so the rows
    // are drawn with their stage and the filling does not count as a change by the user.
    const std::uint32_t stage = foreign ? TripStageForeign : TripStageDomestic;
    FillZeroStages<TTravel>(FTrip->Travels, stage);
    FillZeroStages<TStay>(FTrip->Stays, stage);
    FillZeroStages<TAllowance>(FTrip->Allowances, stage);
    FillZeroStages<TLocalTravel>(FTrip->LocalTravels, stage);

    ShowColumnText(ESeqNo, FTrip->SeqNo);
    IssueDateFrame->SetDate(FTrip->IssueDate);
    BeginFrame->SetDate(FTrip->Begin);
    EndFrame->SetDate(FTrip->End);
    ShowColumnText(EStartPlace, FTrip->StartPlace);
    ShowColumnText(EAim, FTrip->Aim);
    // These two boxes start from the settings and are not stored in the trip; they affect what
    // OutputWithOptions prints, so ticking them does not make the trip changed.
    CBIncludeDownpaymentsRequest->setChecked(Settings()->IncludeDownpaymentsRequest());
    CBIncludeTravelsTable->setChecked(Settings()->IncludeTravelsTable());
    UDDownpaymentsSettlementDays->setValue(
        static_cast<int>(static_cast<std::uint32_t>(FTrip->DownpaymentsSettlementDays)));
    CBRequireConfirmation->setChecked(FTrip->RequireConfirmation);
    FTripRemarksWnd->LoadEntries();
    FTripRemarksWnd->SetText(FTrip->TripRemarks);
    FSummaryRemarksWnd->LoadEntries();
    FSummaryRemarksWnd->SetText(FTrip->SummaryRemarks);

    ShowPerson(FTrip->Person);
    // Depending on the trip, either the list of destinations or the fields of the single one is
    // filled; UpdateLayout, called further down, shows the matching set.
    if (IsMultiDestination()) {
        MultipleDestinationsFrame->SetObjectList(FTrip->Destinations);
        MultipleDestinationsFrame->RedrawList();
    } else {
        ShowDestination(FTrip->Destination);
    }
    DestinationCountryChanged(DestinationCountryFrame);

    // Called for its side effect: the frames below read the shared context while they are drawn,
    // and it must already belong to this trip.
    EditContext();
    VehiclesFrame->SetObjectList(FTrip->Vehicles);
    VehiclesFrame->SetPickWnd(FVehiclesPickWnd);
    VehiclesFrame->RedrawList();
    GenericExpensesFrame->SetObjectList(FTrip->GenericExpenses);
    GenericExpensesFrame->RedrawList();
    DownpaymentsFrame->SetObjectList(FTrip->Downpayments);
    DownpaymentsFrame->RedrawList();
    for (TTravelsFrame *frame : {InvoicedTravelsFrame, CalculatedTravelsFrame}) {
        frame->SetObjectList(FTrip->Travels);
        frame->SetPickWnd(FRoutesPickWnd);
        frame->RedrawList();
    }
    for (TStaysFrame *frame : {InvoicedStaysFrame, CalculatedStaysFrame}) {
        frame->SetObjectList(FTrip->Stays);
        frame->RedrawList();
    }
    AllowancesFrame->SetObjectList(FTrip->Allowances);
    AllowancesFrame->RedrawList();
    for (TLocalTravelsFrame *frame : {InvoicedLocalTravelsFrame, CalculatedLocalTravelsFrame}) {
        frame->SetObjectList(FTrip->LocalTravels);
        frame->RedrawList();
    }
    // Rebuilt from the items before it is shown, since the summary follows from them.
    FTrip->Summary->RebuildSummary();
    SummaryFrame->SetObjectList(FTrip->Summary);
    SummaryFrame->RedrawList();
    AttachmentsFrame->FAttachments = FTrip->Attachments;
    AttachmentsFrame->LoadList();

    // Grey marks a number proposed for a new trip in the hint numbering mode. A stored trip and
    // the other modes show it in navy, and typing in the field turns it navy as well.
    SetSeqNoColour(FObjectId != 0 || Settings()->NumberingMode() != nmHint);
    FOrganizationEdited = false;
    UpdateLayout();
    UpdateTabCaptions();
    // Taken through the controls, not straight from the trip: storing trims texts and keeps the
    // settlement days in range, and such differences would otherwise look like edits when the
    // window is closed untouched. For the same reason it comes after all fields are filled.
    FSavedState = TripState(true);
    FLoading = false;
}

// Drops the whole trip when the object is the one being edited, under whichever of the three
// pointers it is known, because the frames' rows point into it. The base class is told about the
// object in any case.
void TTripWnd::ForgetObject(TBasicDataObject *AObject)
{
    if (AObject && (AObject == FTrip || AObject == FObject || AObject == FSourceObject))
        ForgetTrip();
    TObjectBaseWnd::ForgetObject(AObject);
}

void TTripWnd::ForgetTrip()
{
    // The rows go with their lists: each points at an item of the trip.
    for (TObjectsFrame *frame : std::initializer_list<TObjectsFrame *>{
             MultipleDestinationsFrame, VehiclesFrame, GenericExpensesFrame, DownpaymentsFrame, InvoicedTravelsFrame,
             CalculatedTravelsFrame, InvoicedStaysFrame, CalculatedStaysFrame, AllowancesFrame,
             InvoicedLocalTravelsFrame, CalculatedLocalTravelsFrame, SummaryFrame})
        frame->SetObjectList(nullptr);
    // The advances window and the organization window were given parts of this trip as well, so
    // they have to let go of them too.
    FDownpaymentsWnd->SetDownpayments(nullptr);
    FDownpaymentsWnd->ResetAdded();
    FOrganizationWnd->FOrganization = nullptr;
    AttachmentsFrame->FAttachments = nullptr;
    // With the attachments set to null, loading empties the list on the page.
    AttachmentsFrame->LoadList();
    // Calls the base version by name. The override would find that the object equals FTrip and
    // come back here without end. It also has to run before FTrip is cleared, since it is passed
    // that pointer.
    TObjectBaseWnd::ForgetObject(FTrip);
    FTrip = nullptr;
    // The item frames reach the trip through the shared context, so clearing FTrip alone would
    // leave them a pointer to an object that may be freed.
    FContext.Trip = nullptr;
}

void TTripWnd::SetSeqNoColour(bool ANavy)
{
    SetTextColour(ESeqNo, ANavy ? NavyColour : QColor(Qt::gray));
}

void TTripWnd::ShowPerson(TPerson *APerson)
{
    if (!APerson)
        return;
    ShowColumnText(EPersonName, APerson->Name);
    ShowColumnText(MPersonAddress, APerson->Address);
    ShowColumnText(EPersonPost, APerson->Post);
}

// The reverse of ShowPerson. Texts are trimmed, so a name made of spaces is stored as empty.
void TTripWnd::StorePerson(TPerson *APerson)
{
    if (!APerson)
        return;
    APerson->Name = EPersonName->text().trimmed();
    APerson->Address = MPersonAddress->toPlainText().trimmed();
    APerson->Post = EPersonPost->text().trimmed();
}

void TTripWnd::ShowDestination(TDestination *ADestination)
{
    if (!ADestination)
        return;
    ShowColumnText(EDestinationPlace, ADestination->Place);
    ShowColumnText(MDestinationAddress, ADestination->Address);
    // The country is chosen for foreign trips; a domestic destination gets Poland when it is
    // stored.
    if (FTrip && static_cast<std::uint32_t>(FTrip->Type) == tkForeign)
        DestinationCountryFrame->SelectById(ADestination->Country);
}

void TTripWnd::DestinationCountryChanged(QObject *)
{
    if (!FTrip || IsMultiDestination() || !FTrip->Destination)
        return;
    // Written into the trip at once rather than at the next store, so that rules working from the
    // trip use the country now chosen.
    FTrip->Destination->Country = DestinationCountryFrame->GetSelectedId();
}

bool TTripWnd::IsMultiDestination()
{
    return FTrip && Triprules::IsMultiDestination(FTrip);
}

TCountry *TTripWnd::GetDestinationCountry()
{
    return Triprules::GetDestinationCountry(EditContext());
}

// Sets visibility from the trip and the two tab bars and nothing else, so it can be called at any
// time and as often as needed. With no trip it shows the form for a domestic trip with one
// destination.
void TTripWnd::UpdateLayout()
{
    const bool multi = IsMultiDestination();
    const bool foreign = FTrip && static_cast<std::uint32_t>(FTrip->Type) == tkForeign;
    for (QWidget *single :
         std::initializer_list<QWidget *>{LDestinationPlace, EDestinationPlace, SBDestination, LDestinationAddress,
                                          MDestinationAddress, DestinationsBevel})
        single->setVisible(!multi);
    MultipleDestinationsFrame->setVisible(multi);
    LMultipleDestinations->setVisible(multi);
    DestinationCountryFrame->setVisible(foreign && !multi);
    LDestinationCountry->setVisible(foreign && !multi);
    InvoicedTravelsFrame->setVisible(TravelsTabControl->currentIndex() == 0);
    CalculatedTravelsFrame->setVisible(TravelsTabControl->currentIndex() == 1);
    InvoicedStaysFrame->setVisible(StaysTabControl->currentIndex() == 0);
    CalculatedStaysFrame->setVisible(StaysTabControl->currentIndex() == 1);
}

void TTripWnd::UpdateTabCaptions()
{
    std::int32_t invoicedTravels = 0, mileage = 0, invoicedStays = 0, lumpSumStays = 0;
    // Without a trip the counts stay 0, which is how the constructor gets its first captions.
    if (FTrip) {
        invoicedTravels = CountTravels(FTrip->Travels, 1);
        mileage = CountTravels(FTrip->Travels, 2);
        invoicedStays = CountStays(FTrip->Stays, 1);
        lumpSumStays = CountStays(FTrip->Stays, 2);
    }
    // While the blockers live, nothing done to the tab bars here reaches TravelsTabControlChange.
    const QSignalBlocker travelsBlock(TravelsTabControl);
    const QSignalBlocker staysBlock(StaysTabControl);
    TravelsTabControl->setTabText(0, QStringLiteral("Rozliczenie wg rachunków (%1)").arg(invoicedTravels));
    TravelsTabControl->setTabText(1, QStringLiteral("Rozliczenie kilometrówką (%1)").arg(mileage));
    StaysTabControl->setTabText(0, QStringLiteral("Rozliczenie wg rachunków (%1)").arg(invoicedStays));
    StaysTabControl->setTabText(1, QStringLiteral("Rozliczenie ryczałtowe (%1)").arg(lumpSumStays));
}

void TTripWnd::TravelsTabControlChange()
{
    UpdateLayout();
    // The frame just made visible has no size yet; arranging the page lays it out and fits its
    // columns.
    ArrangePage();
}

// ---------------------------------------------------------------------------------------
// Buttons and pickers

void TTripWnd::BOrganizationClick()
{
    if (!FTrip)
        return;
    // The window is given the trip's own organization object, not a copy.
    FOrganizationWnd->FOrganization = FTrip->Organization;
    FOrganizationWnd->LoadControls();
    // Remembered until the trip is saved. StoreTrip copies the organization to the settings if
    // this is set and the user asked for that in the window too.
    if (FOrganizationWnd->ShowModal() == QDialog::Accepted)
        FOrganizationEdited = true;
}

void TTripWnd::SBPersonClick()
{
    if (!FPersonsPickWnd)
        return;
    // The query runs again at every opening, so persons added since the last time are offered.
    FPersonsPickWnd->RunQuery();
    FPersonsPickWnd->FillGrid();
    if (FPersonsPickWnd->PickForm()->ShowModal() == QDialog::Accepted && FPersonsPickWnd->GetPickedCount() > 0) {
        // The picked person is read into a local object and its texts are put into the fields. The
        // trip's own person is left alone until StorePerson takes the texts from there.
        TPerson person;
        person.SetId(static_cast<std::uint32_t>(FPersonsPickWnd->GetPickedId(0)));
        person.Retrieve(0);
        ShowPerson(&person);
    }
    // The focus returns to the name after a cancel as well as after a choice.
    EPersonName->setFocus();
}

void TTripWnd::SBDestinationClick()
{
    if (!FDestinationsPickWnd || !FTrip)
        return;
    // Announces the trip's kind before the query runs, so that the listener can fit the offer to
    // it.
    if (OnDestinationsPickTripKind)
        OnDestinationsPickTripKind(FTrip->Type);
    // One destination: the window the destinations list picks several from takes one here.
    FDestinationsPickWnd->SetPickMultiSelect(false);
    FDestinationsPickWnd->RunQuery();
    FDestinationsPickWnd->FillGrid();
    if (FDestinationsPickWnd->PickForm()->ShowModal() == QDialog::Accepted
        && FDestinationsPickWnd->GetPickedCount() > 0) {
        TDestination destination;
        destination.SetId(static_cast<std::uint32_t>(FDestinationsPickWnd->GetPickedId(0)));
        destination.Retrieve(0);
        ShowDestination(&destination);
        // Called directly, so the trip gets the picked country whether or not setting the
        // selection reported a change.
        DestinationCountryChanged(DestinationCountryFrame);
    }
    EDestinationPlace->setFocus();
}

void TTripWnd::ESeqNoChange()
{
    SetSeqNoColour(true);
}

void TTripWnd::ESeqNoKeyPress()
{
    if (FSeqNoHintPending) {
        // Cleared before the hint comes up, so the next keys typed do not open it again; the
        // callback sets it back if the hint went unanswered. The callback captures nothing, as the
        // flag is static and shared by all editor windows.
        FSeqNoHintPending = false;
        // The hint comes up on the first key typed: the rest of the number goes on into the field.
        // The buttons beside the number and the window's bottom row stay in reach; a page that
        // went unanswered comes again.
        Hints::ShowAutoNumber1HintBeside(ESeqNo,
                                         {IssueDateFrame, BOrganization, SBPerson, BPrinter, BPreview, BPrint, BPDF,
                                          BSave, BCancel},
                                         [] { FSeqNoHintPending = true; });
    }
}

bool TTripWnd::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // A key that types: not Tab leaving the field, Esc or Enter, whose texts are control
    // characters.
    if (AWatched == ESeqNo && AEvent->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent *>(AEvent)->text();
        if (!text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isPrint(); }))
            ESeqNoKeyPress();
    }
    // The key is not used up here, so the character that brought up the hint is still typed into
    // the field.
    return TObjectBaseWnd::eventFilter(AWatched, AEvent);
}

void TTripWnd::TurnPage(bool ABack)
{
    // The page keys come here from every control of the window, before the control sees them.
    // The keys go to the new page as they do when the pages turn by a click: to the control they
    // last had there, or its first one.
    if (PGC->count() < 2)
        return;
    const int count = PGC->count();
    int index = PGC->currentIndex();
    for (int pass = 1; pass < count; ++pass) {
        // Counts outward from the page shown, wrapping at the ends, until it meets an enabled
        // page. With 4 pages, going back from page 0 gives (0 + 4 - 1) % 4 = 3, and if that one is
        // disabled, (0 + 4 - 2) % 4 = 2.
        const int page = (index + (ABack ? count - pass : pass)) % count;
        if (PGC->isTabEnabled(page)) {
            index = page;
            break;
        }
    }
    // Still the same index when no other page is enabled; the focus is then left where it is.
    if (index == PGC->currentIndex())
        return;
    PGC->setCurrentIndex(index);
    QWidget *page = PGC->currentWidget();
    // Turning the page may already have moved the focus into it, and then it stays there.
    if (QWidget *focused = focusWidget(); focused && page->isAncestorOf(focused))
        return;
    // A page remembers which of its children had the focus last. That control may have been hidden
    // by UpdateLayout or disabled in the meantime, and then the first field is taken instead.
    QWidget *field = page->focusWidget();
    if (!field || !page->isAncestorOf(field) || !field->isVisible() || !field->isEnabled())
        field = FirstField(page);
    if (field)
        field->setFocus();
}

void TTripWnd::PGCChange()
{
    // The page was possibly last laid out at another window size, so its lists and bars are fitted
    // now that it is shown.
    ArrangePage();
    // The hint waits for a page turned by the user; pages set while a trip is loaded or the window
    // is being shown do not use it up.
    if (FTripsHintPending && !FLoading) {
        FTripsHintPending = false;
        Hints::ShowTripsHint();
    }
}

void TTripWnd::BDownpaymentsClick()
{
    if (!FTrip)
        return;
    // The advances window works on the same list, so what stands in the page's rows is written
    // into it first, without checks. Otherwise the redraw further down would replace the rows with
    // older values.
    DownpaymentsFrame->StoreAllItems(false);
    FDownpaymentsWnd->SetDownpayments(FTrip->Downpayments);
    FDownpaymentsWnd->ResetAdded();
    const bool accepted = FDownpaymentsWnd->ShowModal() == QDialog::Accepted;
    // The window keeps its rows to itself while it is open, and they reach the trip here, after
    // OK.
    if (accepted)
        FDownpaymentsWnd->StoreItems();
    // A cancel may have put back copies of advances: the rows are drawn anew and the totals
    // made again either way, and totals they take past the limits are told at once.
    DownpaymentsFrame->RedrawList();
    Recalculate(false);
    if (FTrip->Summary->TotalsBeyondLimit())
        ConfirmTotalsWithinLimit();
}

void TTripWnd::BTripRemarksClick()
{
    FTripRemarksWnd->ShowModal();
}

void TTripWnd::BSummaryRemarksClick()
{
    FSummaryRemarksWnd->ShowModal();
}

void TTripWnd::FormShow()
{
    PGC->setCurrentWidget(TSTrip);
    // Works because the page holding the number field was made current first; a field on a hidden
    // page could not take the focus.
    ESeqNo->setFocus();
}

void TTripWnd::FormActivate()
{
    for (TObjectsFrame *frame : std::initializer_list<TObjectsFrame *>{
             VehiclesFrame, GenericExpensesFrame, DownpaymentsFrame, InvoicedTravelsFrame, CalculatedTravelsFrame,
             InvoicedStaysFrame, CalculatedStaysFrame, AllowancesFrame, InvoicedLocalTravelsFrame,
             CalculatedLocalTravelsFrame, SummaryFrame})
        frame->RepaintList();
}

void TTripWnd::showEvent(QShowEvent *AEvent)
{
    // Showing the window goes back to the first page. With this flag set, that is not taken for
    // the user turning a page.
    FLoading = true;
    TObjectBaseWnd::showEvent(AEvent);
    FormShow();
    FormActivate();
    ArrangePage();
    FLoading = false;
}

void TTripWnd::BSaveClick()
{
    done(QDialog::Accepted);
}

void TTripWnd::BCancelClick()
{
    reject();
}

// Asks about unsaved changes before the window closes without saving. No question comes for a
// window that is not visible, for a read-only trip, or when nothing differs from the snapshot.
void TTripWnd::reject()
{
    // A date still being typed is a change too: its day is taken only when the typing ends.
    const QList<TTDateFrame *> dates = findChildren<TTDateFrame *>();
    const bool typing = std::any_of(dates.begin(), dates.end(), [](TTDateFrame *AFrame) { return AFrame->Typing(); });
    // TripState(true) copies the controls into the trip to compare them, so after an answer of No
    // the trip object in memory still holds the edits, though nothing has been saved.
    if (isVisible() && FTrip && !FTrip->FReadOnly && (typing || TripState(true) != FSavedState)) {
        const int answer = MsgBox(QStringLiteral("Delegacja została zmieniona. Czy zapisać zmiany?"),
                                  MB_YESNOCANCEL | MB_ICONQUESTION,
                                  {QStringLiteral("&Zapisz"), QStringLiteral("&Porzuć"), QStringLiteral("&Anuluj")});
        if (answer == IDYES)
            done(QDialog::Accepted);
        // Yes comes through here too: done has by then closed the window or left it open after a
        // failed store, and either way this method is finished. Cancel leaves here with the window
        // open, and No alone goes on to the base class.
        if (answer != IDNO)
            return;
    }
    TObjectBaseWnd::reject();
}

// Describes the trip as text for comparing. With AStoreControls it first stores what the window
// shows. The result is empty when there is no trip or a frame could not store its rows.
QString TTripWnd::TripState(bool AStoreControls)
{
    if (!FTrip || (AStoreControls && !StoreTrip(true)))
        return QString();
    QStringList lines;
    FTrip->WriteXML(lines, true, false);
    // The summary follows from the items, whenever it was last rebuilt: it is left out.
    QStringList summary;
    // The summary is written a second time on its own, so that exactly this text can be cut out of
    // the trip's. The cut works as long as both ways of writing give the same lines.
    FTrip->Summary->WriteXML(summary, false, false);
    QString text = lines.join(QLatin1Char('\n'));
    if (!summary.isEmpty())
        text.remove(summary.join(QLatin1Char('\n')));
    // Which rows are ticked in a list is no change of the trip.
    static const QRegularExpression selected(QStringLiteral(" selected=\"[01]\""));
    // Cuts selected="0" and selected="1" with the space before them, so ticking a row and closing
    // brings no question. The pattern is static and thus compiled once.
    return text.remove(selected);
}

void TTripWnd::done(int AResult)
{
    // The base stores on OK (a read-only trip is never stored); a document already printed
    // or saved as PDF makes any close an OK.
    const bool wasVisible = isVisible();
    TObjectBaseWnd::done(AResult);
    // A window still visible after the base class has run was not allowed to close, and the trip
    // must stay for further editing. A window that was not on screen keeps its trip as well.
    if (!wasVisible || isVisible())
        return;
    // Set after the base class has run, because that sets the result itself.
    if (FDocumentOutput)
        setResult(QDialog::Accepted);
    // Whoever handed the trip in may free it once the window is closed.
    ForgetTrip();
}

// ---------------------------------------------------------------------------------------
// Storing and saving

bool TTripWnd::StoreAndValidate(bool)
{
    // Does the full store with checks and saving, whatever the argument says.
    return StoreTrip(false);
}

void TTripWnd::ShowFailedFrame(TObjectsFrame *AFrame)
{
    // The summary page is the default because the frames not named below, expenses, advances and
    // the summary itself, all stand on it.
    QWidget *page = TSSummary;
    if (AFrame == VehiclesFrame)
        page = TSTrip;
    else if (AFrame == InvoicedTravelsFrame || AFrame == CalculatedTravelsFrame || AFrame == InvoicedLocalTravelsFrame
             || AFrame == CalculatedLocalTravelsFrame)
        page = TSTravels;
    else if (AFrame == InvoicedStaysFrame || AFrame == CalculatedStaysFrame || AFrame == AllowancesFrame)
        page = TSStays;
    PGC->setCurrentWidget(page);
    if (AFrame == InvoicedTravelsFrame || AFrame == CalculatedTravelsFrame) {
        // The invoiced and calculated frames hide each other, so the tab has to be turned as well
        // as the page for the failed row to be seen.
        TravelsTabControl->setCurrentIndex(AFrame == InvoicedTravelsFrame ? 0 : 1);
        UpdateLayout();
    } else if (AFrame == InvoicedStaysFrame || AFrame == CalculatedStaysFrame) {
        StaysTabControl->setCurrentIndex(AFrame == InvoicedStaysFrame ? 0 : 1);
        UpdateLayout();
    }
    // Comes last, when the page and the frame are visible; a hidden control cannot take the focus.
    AFrame->FocusFailedItem();
}

// The frames are stored in the order of the pages, so when several hold errors the user is taken
// to the earliest. It stops at the first refusal, and the frames after that one have not been
// stored.
bool TTripWnd::StoreFrames(bool AValidate)
{
    for (TObjectsFrame *frame : std::initializer_list<TObjectsFrame *>{
             VehiclesFrame, InvoicedTravelsFrame, CalculatedTravelsFrame, InvoicedLocalTravelsFrame,
             CalculatedLocalTravelsFrame, InvoicedStaysFrame, CalculatedStaysFrame, AllowancesFrame,
             GenericExpensesFrame, DownpaymentsFrame, SummaryFrame}) {
        if (!frame->StoreAllItems(AValidate)) {
            ShowFailedFrame(frame);
            return false;
        }
    }
    return true;
}

// Has two uses. With AStoreOnly it copies fields and rows into the trip in memory and stops there.
// Without it, the checks, the questions and the save follow. It returns false at the first step
// that fails, and what was copied up to then stays in the trip.
bool TTripWnd::StoreTrip(bool AStoreOnly)
{
    if (!FTrip)
        return false;
    FTrip->SeqNo = ESeqNo->text().trimmed();
    FTrip->IssueDate = IssueDateFrame->Date;
    FTrip->Begin = BeginFrame->Date;
    FTrip->End = EndFrame->Date;
    FTrip->StartPlace = EStartPlace->text().trimmed();
    FTrip->Aim = EAim->text().trimmed();
    FTrip->DownpaymentsSettlementDays = static_cast<std::uint32_t>(UDDownpaymentsSettlementDays->value());
    FTrip->RequireConfirmation = CBRequireConfirmation->isChecked();
    FTrip->TripRemarks = FTripRemarksWnd->GetText();
    FTrip->SummaryRemarks = FSummaryRemarksWnd->GetText();
    StorePerson(FTrip->Person);
    if (IsMultiDestination()) {
        // Rows of destinations are checked only on a full store. StoreFrames does not include this
        // frame, so showing its page and failed row is done here.
        if (!MultipleDestinationsFrame->StoreAllItems(!AStoreOnly)) {
            PGC->setCurrentWidget(TSTrip);
            MultipleDestinationsFrame->FocusFailedItem();
            return false;
        }
    } else if (FTrip->Destination) {
        FTrip->Destination->Place = EDestinationPlace->text().trimmed();
        FTrip->Destination->Address = MDestinationAddress->toPlainText().trimmed();
        // The country list is hidden for domestic trips and its selection means nothing there, so
        // Poland is stored instead.
        FTrip->Destination->Country = static_cast<std::uint32_t>(FTrip->Type) != tkDomestic
                                          ? DestinationCountryFrame->GetSelectedId()
                                          : static_cast<std::uint32_t>(CountryPoland);
    }

    if (!AStoreOnly) {
        // The check reads the trip, not the controls, so it has to come after everything above has
        // been copied.
        const TRulesMessage failure = ValidateTripHeader(FTrip);
        if (failure) {
            FPrompter.ShowErrorText(MessageText(failure));
            PGC->setCurrentWidget(TSTrip);
            // The page was made current just before, since a control on a hidden page could not
            // take the focus.
            FPrompter.FocusControl(failure.Focus);
            return false;
        }
    }

    if (!StoreFrames(!AStoreOnly))
        return false;
    if (AStoreOnly)
        return true;
    // The order matters: ConfirmUnsetRates rebuilds the summary, and the check of the limits then
    // reads the totals found by that rebuild.
    if (!ConfirmUnsetRates() || !ConfirmTotalsWithinLimit())
        return false;

    TAutoSaveSettings autoSave;
    autoSave.Persons = Settings()->AutoSavePersons();
    autoSave.Destinations = Settings()->AutoSaveDestinations();
    autoSave.Vehicles = Settings()->AutoSaveVehicles();
    autoSave.Routes = Settings()->AutoSaveRoutes();
    // Takes both: the organization was edited and accepted since the trip was loaded, and the box
    // for saving it to the settings was ticked.
    autoSave.OrganizationToSettings = FOrganizationEdited && FOrganizationWnd->GetSaveToSettings();

    // A writer set from outside takes the place of writing the data file; with none set,
    // SaveDataFile is used. The last function copies the organization's data to the settings.
    TRequestTripStore store(nullptr, FDataFileWriter ? FDataFileWriter : TRequestTripStore::TDataFileWriter([] {
                                return SaveDataFile(false);
                            }),
                            [](const QByteArray &AName, const QByteArray &AAddress, const QByteArray &AVatId) {
                                Settings()->SetOrganizationName(AName);
                                Settings()->SetOrganizationAddress(AAddress);
                                Settings()->SetOrganizationVatId(AVatId);
                            });
    TTripSaver saver(store, FPrompter);
    // The entries of the remarks windows are saved from this callback, so they go with a saved
    // trip.
    saver.OnTripSaved = [this] {
        FTripRemarksWnd->SaveEntries();
        FSummaryRemarksWnd->SaveEntries();
    };
    // Save works on this local variable and may change it; a new trip enters with 0. The value is
    // copied back to FObjectId afterwards whatever the outcome.
    std::uint32_t id = static_cast<std::uint32_t>(FObjectId);
    FLastSaveResult = TTripSaveResult();
    TWaitCursor wait;
    const bool saved = saver.Save(FTrip, id, autoSave, FLastSaveResult);
    FObjectId = static_cast<std::int32_t>(id);
    // Called after a failed save as well: the flags in the result, and not the outcome for the
    // trip, say which lists to refresh.
    RefreshDictionaryLists(FLastSaveResult);
    // The country is 0 after a failed save, and also when the trip has none worth remembering; the
    // last country in the settings then stays.
    if (const std::uint32_t country = saved ? CountryToRemember(FTrip) : 0)
        Settings()->SetLastCountry(static_cast<std::int32_t>(country));
    // The new snapshot is taken after the save, so whatever saving wrote into the trip does not
    // count as an edit. The controls were stored above, hence false.
    if (saved)
        FSavedState = TripState(false);
    return saved;
}

// Warns when the summary needs an exchange rate that is not set. Yes goes on without it; No stops
// the save and shows the summary, where the rate can be entered. PLN is passed as the home
// currency.
bool TTripWnd::ConfirmUnsetRates()
{
    FTrip->Summary->RebuildSummary();
    if (!HasUnsetRates(FTrip->Summary, CurrencyIdByCode("PLN")))
        return true;
    if (FPrompter.AskWarningYesNo({"TRIPWND", "PromptUnsetExchangeRate", {}}, false))
        return true;
    // The summary shows which rates are missing.
    SummaryFrame->RedrawList();
    PGC->setCurrentWidget(TSSummary);
    SummaryFrame->setFocus();
    return false;
}

void TTripWnd::SaveListToDictionary(TBasicObjectList *AList)
{
    // The same choice of writer as in StoreTrip, but without the function for the organization's
    // settings, which saving dictionary entries does not need.
    TRequestTripStore store(nullptr, FDataFileWriter ? FDataFileWriter : TRequestTripStore::TDataFileWriter([] {
                                return SaveDataFile(false);
                            }));
    TTripSaver(store, FPrompter).SaveListToDictionary(AList);
}

void TTripWnd::SaveObjectToDictionary(TBasicDataObject *AObject)
{
    TRequestTripStore store(nullptr, FDataFileWriter ? FDataFileWriter : TRequestTripStore::TDataFileWriter([] {
                                return SaveDataFile(false);
                            }));
    TTripSaver(store, FPrompter).SaveObjectToDictionary(AObject);
}

// ---------------------------------------------------------------------------------------
// New items, recalculation, stages

void TTripWnd::InitNewAllowance(QObject *, TBasicDataObject *AObject, bool &)
{
    // This and the handlers below pass a freshly updated context to the rules, which set the
    // defaults. They do not touch the allow flag, so none of them refuses a new row.
    Triprules::InitNewAllowance(EditContext(), AObject);
}

void TTripWnd::InitNewLocalTravel(QObject *, TBasicDataObject *AObject, bool &)
{
    Triprules::InitNewLocalTravel(EditContext(), AObject);
}

void TTripWnd::InitNewTravel(QObject *ASender, TBasicDataObject *AObject, bool &)
{
    // Both travels frames share this handler, and the sender tells whether the new travel is to be
    // calculated or invoiced.
    Triprules::InitNewTravel(EditContext(), AObject, ASender == CalculatedTravelsFrame);
}

void TTripWnd::InitNewStay(QObject *, TBasicDataObject *AObject, bool &)
{
    Triprules::InitNewStay(EditContext(), AObject);
}

void TTripWnd::InitNewDownpayment(QObject *, TBasicDataObject *AObject, bool &)
{
    Triprules::InitNewDownpayment(EditContext(), AObject);
}

void TTripWnd::InitNewExpense(QObject *, TBasicDataObject *AObject, bool &)
{
    Triprules::InitNewExpense(EditContext(), AObject);
}

void TTripWnd::InitNewDestination(QObject *, TBasicDataObject *AObject, bool &)
{
    Triprules::InitNewDestination(EditContext(), AObject);
}

bool TTripWnd::FrameKind(QObject *ASender, TItemFrameKind &AKind, std::uint32_t &ASettlementKind)
{
    // The kind of settlement stays 0 for allowances, expenses and advances, which have no such
    // division. When the sender is none of these frames the result is false and AKind is left
    // unset, so callers must look at the result first.
    ASettlementKind = 0;
    if (auto *travels = qobject_cast<TTravelsFrame *>(ASender)) {
        AKind = ifTravels;
        ASettlementKind = travels->FSettlementKind;
    } else if (auto *stays = qobject_cast<TStaysFrame *>(ASender)) {
        AKind = ifStays;
        ASettlementKind = stays->FSettlementKind;
    } else if (qobject_cast<TAllowancesFrame *>(ASender)) {
        AKind = ifAllowances;
    } else if (auto *local = qobject_cast<TLocalTravelsFrame *>(ASender)) {
        AKind = ifLocalTravels;
        ASettlementKind = local->FSettlementKind;
    } else if (qobject_cast<TGenericExpensesFrame *>(ASender)) {
        AKind = ifGenericExpenses;
    } else if (qobject_cast<TDownpaymentsFrame *>(ASender)) {
        AKind = ifDownpayments;
    } else {
        return false;
    }
    return true;
}

void TTripWnd::ItemsDeleted(QObject *ASender)
{
    TItemFrameKind kind;
    std::uint32_t settlement = 0;
    // The && also protects kind, which has no value when FrameKind fails.
    if (FrameKind(ASender, kind, settlement) && ItemCountChangesTabCaptions(kind))
        UpdateTabCaptions();
    // Runs for any sender; the kind of frame matters for the captions alone.
    Recalculate(false);
}

void TTripWnd::ItemAdded(QObject *ASender, TBasicDataObject *)
{
    // An added row needs the same as a deleted one: new counts and new totals.
    ItemsDeleted(ASender);
}

void TTripWnd::ItemCellChanged(QObject *ASender, TBasicDataObject *, int AColumn)
{
    TItemFrameKind kind;
    std::uint32_t settlement = 0;
    if (!FTrip || !FrameKind(ASender, kind, settlement))
        return;
    // The rules decide from the frame, its settlement, the trip's type and the column whether the
    // cell counts in the totals; for other cells the summary is left as it is.
    if (CellChangeRecalculates(kind, settlement, IsForeignTrip(FTrip), AColumn))
        Recalculate(true);
}

// Makes the totals anew and shows them. AStoreFirst is for changed cells, whose rows are first
// written into the trip.
void TTripWnd::Recalculate(bool AStoreFirst)
{
    if (!FTrip)
        return;
    // Cells write into the trip in memory only; the data file is written when the trip is saved.
    if (AStoreFirst)
        StoreTrip(true);
    // Done whatever StoreTrip answered, so the totals are shown from what the trip holds at this
    // moment.
    FTrip->Summary->RebuildSummary();
    SummaryFrame->RedrawList();
}

bool TTripWnd::ConfirmTotalsWithinLimit()
{
    // The summary made no totals past the limits; the trip is not written or printed without them.
    if (!FTrip->Summary->TotalsBeyondLimit())
        return true;
    // The message names both bounds, since a total can be past the lower one as well as the upper
    // one.
    FPrompter.ShowErrorText(
        GTL_LngStrW("TRIPWND", "ErrorTotalsBeyondLimit", GTL_StrArgsW(LeastAmountText(), GreatestAmountText()), 2));
    PGC->setCurrentWidget(TSSummary);
    return false;
}

void TTripWnd::StoreRowsForTotals(TObjectsFrame *AFrame, const TSmartListItem *AExcept)
{
    // The editor's grids write every value the totals count into the trip as it changes; the
    // advances' window keeps its rows to itself until OK.
    if (AFrame != FDownpaymentsWnd->DownpaymentsFrame)
        return;
    // The row in AExcept is left out because the caller is still trying a value in it; with null,
    // every row is written.
    TSmartListItems *items = AFrame->List()->Items();
    for (int i = 0; i < items->Count(); ++i)
        if (items->Items(i) != AExcept)
            AFrame->ItemToObject(items->Items(i), false);
}

QString TTripWnd::TotalsItemName(const TBasicDataObject *AObject)
{
    // The general name stays for types not listed below, so the message always has something to
    // call the item.
    const char *kind = "TotalsItem";
    switch (AObject->GetType()) {
    case otDownpayment:
        kind = "TotalsItemDownpayment";
        break;
    case otGenericExpense:
        kind = "TotalsItemGenericExpense";
        break;
    case otTravel:
        kind = "TotalsItemTravel";
        break;
    case otStay:
        kind = "TotalsItemStay";
        break;
    case otAllowance:
        kind = "TotalsItemAllowance";
        break;
    case otLocalTravel:
        kind = "TotalsItemLocalTravel";
        break;
    default:
        break;
    }
    return GTL_LngStrW("TRIPWND", kind);
}

// Tries a typed value before it is accepted. The row is made to write into a copy of its item, the
// totals are worked out with the copy in place of the item, and the row is put back. Empty means
// the value may stand; otherwise the text says why not.
QString TTripWnd::TotalsRefusal(TObjectsFrame *AFrame, TSmartListItem *AItem, int AColumn,
                                const TSmartListValue &AValue)
{
    TBasicDataObject *object = TObjectsFrame::ItemObject(AItem);
    if (!FTrip || !object)
        return QString();
    // The other rows as they stand, and this one with the value in place of the one it holds,
    // on a copy of its object: the row's own object stays as it is.
    StoreRowsForTotals(AFrame, AItem);
    const std::unique_ptr<TBasicDataObject> candidate(object->Clone());
    const TSmartListValue held = AItem->GetValues(AColumn);
    // ItemToObject writes into whatever object the row points at, so for the length of the trial
    // that is the copy.
    AItem->Data = candidate.get();
    AItem->PutValue(AColumn, AValue);
    // Restores the row on every way out, exceptions included. It is declared after candidate and
    // therefore runs before the copy is destroyed, so the row is not left pointing at a freed
    // object.
    const TScopeExit back([&] {
        AItem->PutValue(AColumn, held);
        AItem->Data = object;
    });
    AFrame->ItemToObject(AItem, false);
    TTotalsChange change;
    change.Item = object;
    change.Replacement = candidate.get();
    if (TripTotalsWithinLimit(FTrip, change))
        return QString();
    // Amounts are named with two decimals. The other values that come here are currency ids, which
    // are shown by their code: changing the currency moves an amount into another total.
    const QString what =
        AValue.Kind() == TSmartListValue::vkCurr
            ? GTL_LngStrW("TRIPWND", "TotalsAmount",
                          QString::fromUtf8(CurrToNumberText(AValue.AsCurr(), 2, true, false)))
            : GTL_LngStrW("TRIPWND", "TotalsCurrency",
                          QString::fromUtf8(CurrencyCode(static_cast<std::uint32_t>(AValue.AsInt()))));
    return GTL_LngStrW("TRIPWND", "ErrorTotalRange",
                       GTL_StrArgsW(TotalsItemName(object), what, LeastAmountText(), GreatestAmountText()), 4);
}

bool TTripWnd::DeletionWithinLimit(TObjectsFrame *AFrame, TBasicDataObject *AObject)
{
    if (!FTrip || !AObject)
        return true;
    TSmartListItems *items = AFrame->List()->Items();
    int row = -1;
    // Finds the object's row for the message. It is counted from 0 here and shown from 1, so index
    // 2 is called row 3.
    for (int i = 0; i < items->Count() && row < 0; ++i)
        if (TObjectsFrame::ItemObject(items->Items(i)) == AObject)
            row = i;
    StoreRowsForTotals(AFrame, nullptr);
    // A change with no replacement means the item is gone. Taking an item away can also raise a
    // total: with 900 and -300 the total is 600, and deleting the negative item makes it 900.
    TTotalsChange change;
    change.Item = AObject;
    // Totals already past the limits (a trip stored so) are not the deletion's doing.
    if (TripTotalsWithinLimit(FTrip, change) || !TripTotalsWithinLimit(FTrip))
        return true;
    const QString item =
        GTL_LngStrW("TRIPWND", "TotalsRow", GTL_StrArgsW(TotalsItemName(AObject), QString::number(row + 1)), 2);
    // The user is told which item and which limits; returning false then keeps the row.
    FPrompter.ShowErrorText(GTL_LngStrW("TRIPWND", "ErrorTotalsDeletion",
                                        GTL_StrArgsW(item, LeastAmountText(), GreatestAmountText()), 3));
    return false;
}

// Redraws the item frames after the destinations changed, since the items are assigned to stages
// of the trip.
void TTripWnd::RefreshStageFrames()
{
    const std::initializer_list<TObjectsFrame *> frames{
        InvoicedTravelsFrame, CalculatedTravelsFrame,    InvoicedStaysFrame,         CalculatedStaysFrame,
        AllowancesFrame,      InvoicedLocalTravelsFrame, CalculatedLocalTravelsFrame};
    // All frames are stored before any is redrawn. Redrawing fills the rows from the items again,
    // so a value still only in a row would be lost.
    for (TObjectsFrame *frame : frames)
        frame->StoreAllItems(false);
    // Refreshed between the two passes, because the redraw reads the shared context.
    EditContext();
    for (TObjectsFrame *frame : frames)
        frame->RedrawList();
}

void TTripWnd::DestinationAdded(QObject *, TBasicDataObject *)
{
    RefreshStageFrames();
}

void TTripWnd::DestinationCellChanged(QObject *, TBasicDataObject *, int)
{
    RefreshStageFrames();
}

void TTripWnd::DestinationsDeleted(QObject *)
{
    RefreshStageFrames();
}

// ---------------------------------------------------------------------------------------
// Suggestions

bool TTripWnd::StoreTravelsForSuggestion()
{
    // Suggestions are made from the travels, so both frames have to be stored with checks first.
    // The first one that refuses is shown to the user, and no suggestion is made.
    if (!CalculatedTravelsFrame->StoreAllItems(true)) {
        ShowFailedFrame(CalculatedTravelsFrame);
        return false;
    }
    if (!InvoicedTravelsFrame->StoreAllItems(true)) {
        ShowFailedFrame(InvoicedTravelsFrame);
        return false;
    }
    return true;
}

void TTripWnd::SuggestStays(QObject *)
{
    if (!FTrip || !StoreTravelsForSuggestion())
        return;
    // The context is taken after the travels were stored, so the suggestions see them as the rows
    // show them.
    TTripSuggestions suggestions(EditContext(), FPrompter);
    // On false there is nothing new to show, and the frames and totals are left alone.
    if (!suggestions.SuggestStays())
        return;
    // Both frames show the one list of stays, so both are drawn again although the suggestion was
    // asked for in the calculated one.
    CalculatedStaysFrame->RedrawList();
    InvoicedStaysFrame->RedrawList();
    Recalculate(false);
    // The captions carry the number of stays, which a suggestion can change. SuggestAllowances and
    // SuggestLocalTravels leave this out, as their frames have no counted tabs.
    UpdateTabCaptions();
}

void TTripWnd::SuggestAllowances(QObject *)
{
    if (!FTrip || !StoreTravelsForSuggestion())
        return;
    TTripSuggestions suggestions(EditContext(), FPrompter);
    if (!suggestions.SuggestAllowances())
        return;
    AllowancesFrame->RedrawList();
    Recalculate(false);
}

void TTripWnd::SuggestLocalTravels(QObject *)
{
    if (!FTrip || !StoreTravelsForSuggestion())
        return;
    TTripSuggestions suggestions(EditContext(), FPrompter);
    if (!suggestions.SuggestLocalTravels())
        return;
    CalculatedLocalTravelsFrame->RedrawList();
    // The local travels are one list in two frames as well.
    InvoicedLocalTravelsFrame->RedrawList();
    Recalculate(false);
}

// ---------------------------------------------------------------------------------------
// Document output

void TTripWnd::PopupButtonMenu(QWidget *AControl, QMenu *AMenu)
{
    if (!AControl || !AMenu)
        return;
    // The menu opens with its corner at the button's upper left corner. popup returns at once; the
    // chosen action then calls its own handler.
    AMenu->popup(AControl->mapToGlobal(QPoint(0, 0)));
}

// Makes one document from the trip as the window shows it. Any step that fails ends it before
// something is printed: the output check for PDF, the dates and texts, the store, and the limits
// of the totals.
void TTripWnd::OutputDocument(std::uint32_t AKind, bool APdf, bool APreview, bool AWithDownpaymentsRequest,
                              bool AWithTravelsTable)
{
    if (!FTrip)
        return;
    // Asked before anything is stored, so a PDF that cannot be made does not save the trip on the
    // way.
    if (APdf && !CheckOutputAvailable(false))
        return;
    // Printing and PDF save the trip first; a preview only copies the window into it. A
    // read-only trip is never saved, so its documents are made from the window as it is.
    const bool readOnly = FTrip->FReadOnly;
    // Printed, saved as PDF or previewed (a preview can be printed from), the dates are the
    // days their fields show and the texts are the ones they show, whole.
    if (!readOnly && (!TTDateFrame::ConfirmDates(this) || !ConfirmColumnTexts(this)))
        return;
    // For paper or PDF of an editable trip the argument is false, so the trip is checked and
    // saved; for a preview or a read-only trip it is true, and the window is just copied into the
    // trip in memory.
    if (!StoreTrip(APreview || readOnly))
        return;
    // Storing alone does not rebuild the summary, so after a preview's store the totals would
    // still be the older ones.
    FTrip->Summary->RebuildSummary();
    SummaryFrame->RedrawList();
    if (!ConfirmTotalsWithinLimit())
        return;
    // A copy, because PrintTrip clears it when the user prints from the preview. Previewed and
    // then printed, it comes back false and FDocumentOutput becomes true, and done then reports OK
    // even if the editor is closed by cancelling.
    bool preview = APreview;
    PrintTrip(FTrip, AKind, APdf, preview, AWithDownpaymentsRequest, AWithTravelsTable);
    // A preview printed from comes back false: the document went out.
    FDocumentOutput = !preview && !readOnly;
}

void TTripWnd::OutputWithOptions(std::uint32_t AKind, bool APdf, bool APreview)
{
    // The travel order, the settlement and both together take the two extras from the boxes on the
    // trip page, as they are ticked at this moment.
    OutputDocument(AKind, APdf, APreview, CBIncludeDownpaymentsRequest->isChecked(),
                   CBIncludeTravelsTable->isChecked());
}

void TTripWnd::BPrintClick()
{
    // The button just opens its menu; printing starts from the action chosen there. The preview
    // and PDF buttons work the same way.
    PopupButtonMenu(BPrint, PrintPopupMenu);
}

void TTripWnd::BPreviewClick()
{
    PopupButtonMenu(BPreview, PreviewPopupMenu);
}

void TTripWnd::BPDFClick()
{
    PopupButtonMenu(BPDF, PdfPopupMenu);
}

void TTripWnd::BPrinterClick()
{
    PrinterSetup();
}

void TTripWnd::APrintTripExecute()
{
    // The two flags select the output here and in the handlers below: false, false prints on
    // paper, false, true previews, and true, false makes a PDF.
    OutputWithOptions(dkTravelOrder, false, false);
}

void TTripWnd::APrintSettlementExecute()
{
    OutputWithOptions(dkSettlement, false, false);
}

void TTripWnd::APrintBothExecute()
{
    OutputWithOptions(dkOrderAndSettlement, false, false);
}

void TTripWnd::APrintDownpaymentsRequestExecute()
{
    // Bypasses the boxes on the page. The request and the travels table share one document kind,
    // and the last two flags say which part is wanted: here the request without the table.
    OutputDocument(dkDownpaymentsRequest, false, false, true, false);
}

void TTripWnd::APrintTravelsTableExecute()
{
    // The same kind with the flags the other way round: the table without the request.
    OutputDocument(dkDownpaymentsRequest, false, false, false, true);
}

void TTripWnd::APreviewTripExecute()
{
    OutputWithOptions(dkTravelOrder, false, true);
}

void TTripWnd::APreviewSettlementExecute()
{
    OutputWithOptions(dkSettlement, false, true);
}

void TTripWnd::APreviewBothExecute()
{
    OutputWithOptions(dkOrderAndSettlement, false, true);
}

void TTripWnd::APreviewDownpaymentsRequestExecute()
{
    // The extras keep their fixed flags in the preview too, so a box left unticked on the trip
    // page does not empty the document.
    OutputDocument(dkDownpaymentsRequest, false, true, true, false);
}

void TTripWnd::APreviewTravelsTableExecute()
{
    OutputDocument(dkDownpaymentsRequest, false, true, false, true);
}

void TTripWnd::APdfTripExecute()
{
    OutputWithOptions(dkTravelOrder, true, false);
}

void TTripWnd::APdfSettlementExecute()
{
    OutputWithOptions(dkSettlement, true, false);
}

void TTripWnd::APdfBothExecute()
{
    OutputWithOptions(dkOrderAndSettlement, true, false);
}

void TTripWnd::APdfDownpaymentsRequestExecute()
{
    // As when printing, the request alone; the next handler takes the table alone.
    OutputDocument(dkDownpaymentsRequest, true, false, true, false);
}

void TTripWnd::APdfTravelsTableExecute()
{
    OutputDocument(dkDownpaymentsRequest, true, false, false, true);
}

/*
 * Builds the main window and routes its commands to the trip lists, dictionaries, storage windows,
 * calculators and settings. Menus, tool bars and pop-ups share one set of actions, created first
 * and given their texts in OnShellLoaded. The mode held by XDI decides between a small fixed
 * window and a maximized one with an MDI area. Callbacks set on the company GUI and the remote
 * storage client lead back here to save before a company switch, reload after it and prepare
 * requests; the destructor takes them off. Remote copies and restores pass through a buffer in
 * memory.
 */
#include "MainWnd.h"

#include "AppSettingsWnd.h"
#include "Calcs.h"
#include "Startup.h"

#include "backup/Emailfilestorage.h"
#include "backup/Ftpfilestorage.h"
#include "backup/Googledrivefilestorage.h"
#include "backup/Remotefilestoragecore.h"
#include "backup/Remotestorageclient.h"
#include "backup/windows/BackupForm.h"
#include "backup/windows/CsvForm.h"
#include "backup/windows/EmailFileStorageWnd.h"
#include "backup/windows/FtpFileStorageWnd.h"
#include "backup/windows/GoogleDriveFileStorageWnd.h"
#include "backup/windows/StorageWndSupport.h"
#include "base/ScopeExit.h"
#include "bindings/Guitransl.h"
#include "core/Dbappcommonszip.h"
#include "dbengine/Multistorage.h"
#include "shell/AboutWnd.h"
#include "shell/GuardedApplication.h"
#include "shell/HTMLTipWnd.h"
#include "shell/HelpWnd.h"
#include "shell/LangWnd.h"
#include "SeqNoTemplatesWnd.h"
#include "shell/CompanyWnds.h"
#include "shell/DataSaving.h"
#include "shell/Hints.h"
#include "shell/LicenceWnd.h"
#include "shell/Messageboxes.h"
#include "shell/Multicompanygui.h"
#include "shell/Opener.h"
#include "shell/ScreenFit.h"
#include "shell/WaitCursor.h"
#include "shell/core/AppCommons.h"
#include "tripwindows/TripsListForm.h"
#include "lists/ListDictionaryFilterWnd.h"
#include "shell/core/AppSettings.h"
#include "tripmodel/TvdataIds.h"
#include "tripmodel/Tvdataexchange.h"
#include "tripmodel/Tvdbstorage.h"
#include "windows/Xdi.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TTV195MRV23 *TV195MRV23 = nullptr;
TTV195MRV23 *MainWnd = nullptr;
// Cleared by the first activation and not set again here, so the hint timer is started once in a
// program run, even if the main window were made anew.
bool FirstActivation = true;
TBackupWnd *BackupWnd = nullptr;
TCsvWnd *CsvWnd = nullptr;
TFtpFileStorageWnd *FtpFileStorageWnd = nullptr;
TEmailFileStorageWnd *EmailFileStorageWnd = nullptr;
TGoogleDriveFileStorageWnd *GoogleDriveFileStorageWnd = nullptr;

namespace MainWndHooks {
// Both hooks start empty and are tested before each call: until something is assigned to them, the
// commands behind them do nothing.
std::function<void(int)> NewTrip;
std::function<void(TDictionaryList)> ShowDictionaryList;
} // namespace MainWndHooks

namespace {

// These sizes are also the basis of the window measures: ApplySimpleView and AdvancedMinimumSize
// multiply them by the number of entries in the bar, so changing a button size changes the window
// with it.
const int SimpleButtonWidth = 80;
const int SimpleButtonHeight = 78;
const int AdvancedButtonSize = 56;
// Streams are copied in pieces of 1 MiB: 2.5 MiB goes as two full blocks and one of 524288 bytes,
// and the fourth read, being empty, ends the copy.
const qint64 CopyBlock = 1048576;

// False when the target takes less than it is given (a full disk, a closed socket).
bool CopyStream(QIODevice &AFrom, QIODevice &ATo)
{
    for (;;) {
        const QByteArray block = AFrom.read(CopyBlock);
        if (block.isEmpty())
            return true;
        // A short write counts as failure at once; what was written before it stays in the target,
        // so the caller must treat the target as incomplete.
        if (ATo.write(block) != block.size())
            return false;
    }
}

// The style draws some of its icons only at 16 pixels; the tool bars want every button's
// icon at one size, so the small ones are scaled up rather than left tiny beside the others.
QIcon ToolIcon(QStyle *AStyle, QStyle::StandardPixmap AKind)
{
    constexpr int Size = 32;
    const QIcon icon = AStyle->standardIcon(AKind);
    const QPixmap pixmap = icon.pixmap(QSize(Size, Size));
    // A null pixmap cannot be scaled and one already 32 wide needs no scaling, so both keep the
    // style's icon; a 16 by 16 pixmap goes on and comes out 32 by 32.
    if (pixmap.isNull() || pixmap.width() >= Size)
        return icon;
    return QIcon(pixmap.scaled(Size, Size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// The list window of a dictionary, through the hook of the trip windows (none: nothing).
void OpenDictionaryList(MainWndHooks::TDictionaryList AList)
{
    if (MainWndHooks::ShowDictionaryList)
        MainWndHooks::ShowDictionaryList(AList);
}

} // namespace

// The order matters: actions first, because menus and bars are filled with them, then the pop-up
// menus, because the tool buttons take them, and the view last, because its size is computed from
// the finished bars, menu and status panel.
TTV195MRV23::TTV195MRV23(QWidget *AOwner) : TBaseForm(AOwner)
{
    setObjectName(QStringLiteral("TV195MRV23"));
    TV195MRV23 = this;
    MainWnd = this;
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setWindowTitle(MyApp()->ShortName());

    // The actions are made without a text. OnShellLoaded gives them one at the end of the
    // constructor, and the menus and buttons holding an action follow its change.
    ANewDomestic = NewAction("ANewDomestic", &TTV195MRV23::ANewDomesticExecute);
    ANewForeign = NewAction("ANewForeign", &TTV195MRV23::ANewForeignExecute);
    ANewTrip = NewAction("ANewTrip", &TTV195MRV23::ANewTripExecute);
    ASavedDomestic = NewAction("ASavedDomestic", &TTV195MRV23::ASavedDomesticExecute);
    ASavedForeign = NewAction("ASavedForeign", &TTV195MRV23::ASavedForeignExecute);
    AExit = NewAction("AExit", &TTV195MRV23::AExitExecute);
    ASavedPersons = NewAction("ASavedPersons", &TTV195MRV23::ASavedPersonsExecute);
    ASavedDestinations = NewAction("ASavedDestinations", &TTV195MRV23::ASavedDestinationsExecute);
    ASavedRoutes = NewAction("ASavedRoutes", &TTV195MRV23::ASavedRoutesExecute);
    ASavedMeans = NewAction("ASavedMeans", &TTV195MRV23::ASavedMeansExecute);
    ABackup = NewAction("ABackup", &TTV195MRV23::ABackupExecute);
    ADataExchange = NewAction("ADataExchange", &TTV195MRV23::ADataExchangeExecute);
    AFtpFileStorage = NewAction("AFtpFileStorage", &TTV195MRV23::AFtpFileStorageExecute);
    AEmailFileStorage = NewAction("AEmailFileStorage", &TTV195MRV23::AEmailFileStorageExecute);
    AGoogleFileStorage = NewAction("AGoogleFileStorage", &TTV195MRV23::AGoogleFileStorageExecute);
    ACalcMileage = NewAction("ACalcMileage", &TTV195MRV23::ACalcMileageExecute);
    ACalcDomesticAllowances = NewAction("ACalcDomesticAllowances", &TTV195MRV23::ACalcDomesticAllowancesExecute);
    ACalcForeignAllowances = NewAction("ACalcForeignAllowances", &TTV195MRV23::ACalcForeignAllowancesExecute);
    ASettings = NewAction("ASettings", &TTV195MRV23::ASettingsExecute);
    ACompanies = NewAction("ACompanies", &TTV195MRV23::ACompaniesExecute);
    ACompanies->setShortcut(QKeySequence(Qt::Key_F10));
    ASimpleView = NewAction("ASimpleView", &TTV195MRV23::ASimpleViewExecute);
    // Qt flips a checkable action before it reports the click, so the two view commands have to
    // correct the check mark themselves when the mode stays as it was.
    ASimpleView->setCheckable(true);
    AAdvancedView = NewAction("AAdvancedView", &TTV195MRV23::AAdvancedViewExecute);
    AAdvancedView->setCheckable(true);
    AHelp = NewAction("AHelp", &TTV195MRV23::AHelpExecute);
    AHelp->setShortcut(QKeySequence(Qt::Key_F1));
    ALicence = NewAction("ALicence", &TTV195MRV23::ALicenceExecute);
    AAbout = NewAction("AAbout", &TTV195MRV23::AAboutExecute);

    QStyle *st = style();
    ANewDomestic->setIcon(ToolIcon(st, QStyle::SP_FileIcon));
    ANewForeign->setIcon(ToolIcon(st, QStyle::SP_FileLinkIcon));
    ANewTrip->setIcon(ToolIcon(st, QStyle::SP_FileIcon));
    ASavedDomestic->setIcon(ToolIcon(st, QStyle::SP_DirIcon));
    ASavedForeign->setIcon(ToolIcon(st, QStyle::SP_DirLinkIcon));
    ASavedPersons->setIcon(ToolIcon(st, QStyle::SP_FileDialogContentsView));
    ASavedDestinations->setIcon(ToolIcon(st, QStyle::SP_DriveNetIcon));
    ASavedRoutes->setIcon(ToolIcon(st, QStyle::SP_ArrowRight));
    ASavedMeans->setIcon(ToolIcon(st, QStyle::SP_ComputerIcon));
    ABackup->setIcon(ToolIcon(st, QStyle::SP_DialogSaveButton));
    ASettings->setIcon(ToolIcon(st, QStyle::SP_FileDialogDetailedView));
    AAbout->setIcon(ToolIcon(st, QStyle::SP_MessageBoxInformation));
    AExit->setIcon(ToolIcon(st, QStyle::SP_DialogCloseButton));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    // The parent given here settles ownership alone; a submenu shows up in its parent menu after
    // addMenu. Titles are read as UTF-8 because they hold Polish letters, object names as Latin-1.
    auto menu = [](QWidget *AParent, const char *AName, const char *ATitle) {
        auto *m = new QMenu(QString::fromUtf8(ATitle), AParent);
        m->setObjectName(QString::fromLatin1(AName));
        return m;
    };
    MMDocs = menu(MainMenu, "MMDocs", "&Dokumenty");
    MMNewDoc = menu(MMDocs, "MMNewDoc", "&Nowa delegacja");
    MMNewDoc->addActions({ANewDomestic, ANewForeign});
    MMSavedDocs = menu(MMDocs, "MMSavedDocs", "&Zapisane delegacje");
    MMSavedDocs->addActions({ASavedDomestic, ASavedForeign});
    MMDocs->addMenu(MMNewDoc);
    MMDocs->addMenu(MMSavedDocs);
    MMDocs->addSeparator();
    MMDocs->addAction(AExit);
    MMDicts = menu(MainMenu, "MMDicts", "&Słowniki");
    MMDicts->addActions({ASavedPersons, ASavedDestinations, ASavedRoutes, ASavedMeans});
    MMTools = menu(MainMenu, "MMTools", "&Narzędzia");
    MMRemoteFileStorage = menu(MMTools, "MMRemoteFileStorage", "&Zdalny magazyn danych");
    MMRemoteFileStorage->addActions({AFtpFileStorage, AEmailFileStorage, AGoogleFileStorage});
    MMCalculators = menu(MMTools, "MMCalculators", "&Kalkulatory");
    MMCalculators->addActions({ACalcMileage, ACalcDomesticAllowances, ACalcForeignAllowances});
    MMTools->addMenu(MMRemoteFileStorage);
    MMTools->addAction(ABackup);
    MMTools->addSeparator();
    MMTools->addAction(ADataExchange);
    MMTools->addSeparator();
    MMTools->addMenu(MMCalculators);
    MMTools->addSeparator();
    MMTools->addAction(ASettings);
    MMTools->addSeparator();
    MMTools->addAction(ACompanies);
    MMView = menu(MainMenu, "MMView", "&Widok");
    MMView->addActions({ASimpleView, AAdvancedView});
    MMView->addSeparator();
    MMHelp = menu(MainMenu, "MMHelp", "&Pomoc");
    MMHelp->addAction(AHelp);
    MMHelp->addSeparator();
    MMHelp->addActions({ALicence, AAbout});
    for (QMenu *m : {MMDocs, MMDicts, MMTools, MMView, MMHelp})
        MainMenu->addMenu(m);
    layout->setMenuBar(MainMenu);

    // The pop-ups hold the same action objects as the main menu, so a changed text or state shows
    // in both. Their titles stay empty, as they open from a button and not from a menu entry.
    CreateNewPopup = menu(this, "CreateNewPopup", "");
    CreateNewPopup->addActions({ANewDomestic, ANewForeign});
    CalculatorsMenu = menu(this, "CalculatorsMenu", "");
    CalculatorsMenu->addActions({ACalcMileage, ACalcDomesticAllowances, ACalcForeignAllowances});
    popRemoteFileStorage = menu(this, "popRemoteFileStorage", "");
    popRemoteFileStorage->addActions({AFtpFileStorage, AEmailFileStorage, AGoogleFileStorage});

    Bevel = new QFrame(this);
    Bevel->setObjectName(QStringLiteral("Bevel"));
    Bevel->setFrameShape(QFrame::HLine);
    Bevel->setFrameShadow(QFrame::Sunken);
    Bevel->setFixedHeight(2);
    layout->addWidget(Bevel);

    SimpleToolBar = new QToolBar(this);
    SimpleToolBar->setObjectName(QStringLiteral("SimpleToolBar"));
    SimpleToolBar->setIconSize(QSize(32, 32));
    SimpleToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    SimpleToolBar->setFixedHeight(SimpleButtonHeight);
    NewTripButton(SimpleToolBar);
    NameButton(SimpleToolBar, ASavedDomestic, "TBDomestic");
    NameButton(SimpleToolBar, ASavedForeign, "TBForeign");
    SimpleToolBar->addSeparator();
    MenuButton(SimpleToolBar, "TBRemoteFileStorage", popRemoteFileStorage, QStringLiteral("Magazyn"),
               ToolIcon(st, QStyle::SP_DriveNetIcon));
    NameButton(SimpleToolBar, ASettings, "TBSettings");
    NameButton(SimpleToolBar, AAbout, "TBHelp");
    SimpleToolBar->addSeparator();
    MenuButton(SimpleToolBar, "TBCalculators", CalculatorsMenu, QStringLiteral("Kalkulatory"),
               ToolIcon(st, QStyle::SP_DesktopIcon));
    // The sizes are fixed after the last button is added, since BarButtons returns just those the
    // bar holds at the time of the call.
    for (QToolButton *b : BarButtons(SimpleToolBar)) {
        b->setFixedSize(SimpleButtonWidth, SimpleButtonHeight);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    }
    ChainButtons(SimpleToolBar);
    layout->addWidget(SimpleToolBar);

    AdvancedToolBar = new QToolBar(this);
    AdvancedToolBar->setObjectName(QStringLiteral("AdvancedToolBar"));
    AdvancedToolBar->setIconSize(QSize(32, 32));
    AdvancedToolBar->setFixedHeight(AdvancedButtonSize);
    NameButton(AdvancedToolBar, ANewDomestic, "TBNewDomestic2");
    NameButton(AdvancedToolBar, ANewForeign, "TBNewForeign2");
    NameButton(AdvancedToolBar, ASavedDomestic, "TBSavedDomestic2");
    NameButton(AdvancedToolBar, ASavedForeign, "TBSavedForeign2");
    AdvancedToolBar->addSeparator();
    NameButton(AdvancedToolBar, ASavedPersons, "TBSavedPersons2");
    NameButton(AdvancedToolBar, ASavedDestinations, "TBSavedDestinations2");
    NameButton(AdvancedToolBar, ASavedRoutes, "TBSavedRoutes2");
    NameButton(AdvancedToolBar, ASavedMeans, "TBSavedMeans2");
    AdvancedToolBar->addSeparator();
    MenuButton(AdvancedToolBar, "TBRemoteFileStorage2", popRemoteFileStorage, QStringLiteral("Magazyn"),
               ToolIcon(st, QStyle::SP_DriveNetIcon));
    NameButton(AdvancedToolBar, ABackup, "TBBackup2");
    NameButton(AdvancedToolBar, ASettings, "TBSettings2");
    AdvancedToolBar->addSeparator();
    NameButton(AdvancedToolBar, AAbout, "TBHelp2");
    AdvancedToolBar->addSeparator();
    MenuButton(AdvancedToolBar, "TBCalculators2", CalculatorsMenu, QStringLiteral("Kalkulatory"),
               ToolIcon(st, QStyle::SP_DesktopIcon));
    for (QToolButton *b : BarButtons(AdvancedToolBar))
        b->setFixedSize(AdvancedButtonSize, AdvancedButtonSize);
    ChainButtons(AdvancedToolBar);
    // Hidden for now, like the MDI area below; OnXDIChanged at the end of the constructor shows
    // what the mode calls for.
    AdvancedToolBar->hide();
    layout->addWidget(AdvancedToolBar);

    MdiArea = new QMdiArea(this);
    MdiArea->setObjectName(QStringLiteral("MdiArea"));
    MdiArea->hide();
    // The stretch factor of 1 gives the MDI area the height left over by the bars and the status
    // panel.
    layout->addWidget(MdiArea, 1);

    StatusPanel = new QLabel(this);
    StatusPanel->setObjectName(QStringLiteral("StatusPanel"));
    StatusPanel->setFixedHeight(23);
    StatusPanel->setFrameShape(QFrame::Panel);
    StatusPanel->setFrameShadow(QFrame::Sunken);
    QFont statusFont = StatusPanel->font();
    // The font is set in pixels because the panel's height is fixed in pixels too: the text stays
    // 11 high in a panel of 23 whatever the font resolution.
    statusFont.setPixelSize(11);
    StatusPanel->setFont(statusFont);
    layout->addWidget(StatusPanel);

    ActivateTimer = new QTimer(this);
    ActivateTimer->setObjectName(QStringLiteral("ActivateTimer"));
    // A quarter of a second lets the first activation finish before a hint opens over the window;
    // being single-shot, the timer fires once for each start.
    ActivateTimer->setInterval(250);
    ActivateTimer->setSingleShot(true);
    ConnectCommand(ActivateTimer, &QTimer::timeout, this, &TTV195MRV23::ActivateTimerTimer);

    TMultiCompanyGUI *companies = MultiCompanyGUI();
    // These callbacks capture this window, while the company GUI and the storage client are
    // reached through functions outside it. The destructor must therefore clear each one set here;
    // a callback added here needs its line there.
    companies->OnBeforeModeSwitch = [this](TMultiCompanyGUI *s, bool &a) { SaveBeforeSwitch(s, a); };
    companies->OnBeforeCompanyOpen = [this](TMultiCompanyGUI *s, bool &a) { SaveBeforeSwitch(s, a); };
    companies->OnModeSwitched = [this](TMultiCompanyGUI *s, bool &r) { ReloadCompany(s, r); };
    companies->OnCompanyOpened = [this](TMultiCompanyGUI *s, bool &r) { ReloadCompany(s, r); };
    companies->OnCompaniesChanged = [this](TMultiCompanyGUI *s) { CompaniesChanged(s); };
    Remotestorageclient::RemoteStorageClient()->OnBeforeRequest =
        [this](Remotestorageclient::TRemoteStorageClient *AClient) { PrepareServiceRequest(AClient); };

    // The list-window manager lists its MDI windows under the view menu.
    XDI()->SetMainWindow(this);
    XDI()->SetMdiArea(MdiArea);
    XDI()->SetWindowMenu(MMView);

    // Called from the constructor, so this class's own versions run. The view comes second because
    // the simple view takes the menu bar's size hint, which should be asked for when the layout is
    // complete.
    OnShellLoaded();
    OnXDIChanged();
}

namespace {

// The windows made with the main window as owner go with it, and so do their variables.
template <typename T>
void FreeOwnedWindow(T *&AWindow, QObject *AOwner)
{
    // A window with another parent, or with none, is left alone together with its variable: its
    // owner deletes it. The variable is set to null so that later tests such as the one for
    // LicenceWnd see that the window is gone.
    if (AWindow && AWindow->parent() == AOwner) {
        delete AWindow;
        AWindow = nullptr;
    }
}

// Unlike FreeOwnedWindow this one does not ask for the parent. It is meant for the windows this
// class creates itself, and a variable still null, because the command was not used, passes
// through harmlessly.
template <typename T>
void FreeWindow(T *&AWindow)
{
    delete AWindow;
    AWindow = nullptr;
}

} // namespace

// Windows go first, then the callbacks, then the global pointers. The windows are deleted here by
// hand, not left to Qt's deletion of children, so that their global variables turn null at the
// same time.
TTV195MRV23::~TTV195MRV23()
{
    // The page variables are cleared before FreeOwnedWindow runs, since afterwards AppSettingsWnd
    // is null and can no longer be asked whether it belonged to this window.
    if (SettingsPageTrip && AppSettingsWnd && AppSettingsWnd->parent() == this) {
        SettingsPageTrip = nullptr;
        SettingsPageDocumentLayout = nullptr;
        SettingsPageDatabase = nullptr;
    }
    FreeOwnedWindow(AppSettingsWnd, this);
    FreeOwnedWindow(SeqNoTemplatesWnd, this);
    FreeOwnedWindow(AboutWnd, this);
    FreeOwnedWindow(LicenceWnd, this);
    FreeOwnedWindow(HTMLTipWnd, this);
    FreeOwnedWindow(LangWnd, this);
    // Made by this window on first use; a dynamic pop-up one has no parent to go with.
    FreeWindow(BackupWnd);
    FreeWindow(CsvWnd);
    FreeWindow(FtpFileStorageWnd);
    FreeWindow(EmailFileStorageWnd);
    FreeWindow(GoogleDriveFileStorageWnd);
    // The company windows are freed as a group, with the loading window's parent standing for the
    // ownership of them all.
    if (LoadingCompanyWnd && LoadingCompanyWnd->parent() == this)
        FreeCompanyWindows();
    TMultiCompanyGUI *companies = MultiCompanyGUI();
    companies->OnBeforeModeSwitch = nullptr;
    companies->OnBeforeCompanyOpen = nullptr;
    companies->OnModeSwitched = nullptr;
    companies->OnCompanyOpened = nullptr;
    companies->OnCompaniesChanged = nullptr;
    Remotestorageclient::RemoteStorageClient()->OnBeforeRequest = nullptr;
    // The globals are cleared if they still point here; had another main window taken them over in
    // its constructor, they would be left to it.
    if (TV195MRV23 == this)
        TV195MRV23 = nullptr;
    if (MainWnd == this)
        MainWnd = nullptr;
}

// Creates an action owned by the window, ties it to the given method and adds it to the window
// itself. That last step keeps shortcuts such as F1 and F10 tied to the window rather than to a
// menu or bar that shows the action.
QAction *TTV195MRV23::NewAction(const char *AName, void (TTV195MRV23::*ASlot)())
{
    auto *action = new QAction(this);
    action->setObjectName(QString::fromLatin1(AName));
    ConnectCommand(action, &QAction::triggered, this, ASlot);
    addAction(action);
    return action;
}

// The bar makes the button while the action is added, so the button can be looked up and named
// just after that. An action may sit in both bars and gets a button in each, hence pairs of names
// such as TBSettings and TBSettings2.
void TTV195MRV23::NameButton(QToolBar *ABar, QAction *AAction, const char *AName)
{
    ABar->addAction(AAction);
    if (QWidget *button = ABar->widgetForAction(AAction))
        button->setObjectName(QString::fromLatin1(AName));
}

void TTV195MRV23::NewTripButton(QToolBar *ABar)
{
    // Its face makes a trip of the kind set, its arrow offers both kinds: a button of its own.
    auto *button = new QToolButton(ABar);
    button->setObjectName(QStringLiteral("TBNewDoc"));
    button->setMenu(CreateNewPopup);
    button->setDefaultAction(ANewTrip);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    button->setIconSize(ABar->iconSize());
    ABar->addWidget(button);
    // Set after setDefaultAction, which copies the action's text over the button's. A later change
    // of ANewTrip would copy it again, so OnShellLoaded's table must leave that action out for
    // this short caption to stay.
    button->setText(QStringLiteral("Nowa"));
}

void TTV195MRV23::MenuButton(QToolBar *ABar, const char *AName, QMenu *AMenu, const QString &AText,
                             const QIcon &AIcon)
{
    // An action of its own carries the menu: where the bar runs out of room, its overflow
    // arrow lists the entry with the menu under it, as it lists every other button.
    auto *action = new QAction(AIcon, AText, ABar);
    action->setMenu(AMenu);
    ABar->addAction(action);
    // The button is looked up through the action because the bar created it; the name and the
    // pop-up mode belong to this button, not to the action.
    if (auto *button = qobject_cast<QToolButton *>(ABar->widgetForAction(action))) {
        button->setObjectName(QString::fromLatin1(AName));
        // A click on the face opens the menu as a click on the arrow does.
        button->setPopupMode(QToolButton::InstantPopup);
    }
}

// Lists the tool buttons in the bar's order by walking its actions. Separators have a widget of
// another type and drop out: the simple bar has 9 entries and gives 7 buttons. The button added by
// addWidget is found too, since the bar makes an action for it.
QList<QToolButton *> TTV195MRV23::BarButtons(QToolBar *ABar)
{
    QList<QToolButton *> buttons;
    for (QAction *action : ABar->actions())
        if (auto *button = qobject_cast<QToolButton *>(ABar->widgetForAction(action)))
            buttons << button;
    return buttons;
}

void TTV195MRV23::ChainButtons(QToolBar *ABar)
{
    // The bar makes its buttons for actions without the keyboard's focus; the arrows walk the
    // focus chain, so every button joins it in the bar's order, the overflow arrow last.
    QWidget *last = nullptr;
    for (QToolButton *button : BarButtons(ABar)) {
        button->setFocusPolicy(Qt::TabFocus);
        // Each call links two neighbours: for buttons A, B and C the calls are A to B and B to C.
        // The first button has no predecessor and is the start of the chain.
        if (last)
            QWidget::setTabOrder(last, button);
        last = button;
    }
    // This is the object name Qt gives the bar's overflow arrow. If no such child is found, the
    // chain simply ends with the last button.
    if (auto *overflow = ABar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"))) {
        overflow->setFocusPolicy(Qt::TabFocus);
        if (last)
            QWidget::setTabOrder(last, overflow);
    }
}

void TTV195MRV23::OnBeforeShellLoad()
{
}

// Gives the actions their texts in the current language, looked up by action name, and then lets
// the base form do its part. It can run again after a change of language, since it sets texts and
// creates nothing.
void TTV195MRV23::OnShellLoaded()
{
    // The key must match the name used in the language data. A doubled ampersand in a fallback
    // shows as a single one, because a lone one marks the menu's access key. ANewTrip is not
    // listed: its button has a caption of its own.
    const struct
    {
        QAction *Action;
        const char *Key;
        const char *Fallback;
    } actions[] = {{ANewDomestic, "ANewDomestic", "Krajowa..."},
                   {ANewForeign, "ANewForeign", "Zagraniczna..."},
                   {ASavedDomestic, "ASavedDomestic", "Krajowe..."},
                   {ASavedForeign, "ASavedForeign", "Zagraniczne..."},
                   {AExit, "AExit", "Koniec"},
                   {ASavedPersons, "ASavedPersons", "Osoby delegowane..."},
                   {ASavedDestinations, "ASavedDestinations", "Miejsca docelowe..."},
                   {ASavedRoutes, "ASavedRoutes", "Trasy przejazdu..."},
                   {ASavedMeans, "ASavedMeans", "Środki lokomocji..."},
                   {ABackup, "ABackup", "Archiwizacja lokalna..."},
                   {ADataExchange, "ADataExchange", "Wymiana danych (CSV)..."},
                   {AFtpFileStorage, "AFtpFileStorage", "File Transfer Protocol (FTP)..."},
                   {AEmailFileStorage, "AEmailFileStorage", "Skrzynka email (SMTP && POP3)..."},
                   {AGoogleFileStorage, "AGoogleFileStorage", "Google Drive..."},
                   {ACalcMileage, "ACalcMileage", "Kalkulator kilometrówki..."},
                   {ACalcDomesticAllowances, "ACalcDomesticAllowances", "Kalkulator diet krajowych..."},
                   {ACalcForeignAllowances, "ACalcForeignAllowances", "Kalkulator diet zagranicznych..."},
                   {ASettings, "ASettings", "Ustawienia..."},
                   {ACompanies, "ACompanies", "Firmy..."},
                   {ASimpleView, "ASimpleView", "Interfejs uproszczony"},
                   {AAdvancedView, "AAdvancedView", "Interfejs rozszerzony"},
                   {AHelp, "AHelp", "Pomoc"},
                   {ALicence, "ALicence", "Licencja..."},
                   {AAbout, "AAbout", "O programie..."}};
    for (const auto &a : actions) {
        QByteArray text = GTL_LngStr("TV195MRV23", a.Key);
        // A missing translation comes back empty; the built-in Polish text then stands in, so an
        // entry does not appear blank.
        if (text.isEmpty())
            text = a.Fallback;
        a.Action->setText(QString::fromUtf8(text));
    }
    TBaseForm::OnShellLoaded();
}

// The mode in force is asked from XDI and not from the settings. The settings keep the choice for
// the next load, and the two may differ for a moment, as between SetMode and SetView in the view
// commands.
int TTV195MRV23::ViewMode() const
{
    return XDI()->Mode();
}

bool TTV195MRV23::CloseAllListWindows()
{
    // In the simple view there is nothing to close here, and the answer is true at once; in mode 1
    // it is whatever XDI's CloseAll reports.
    return ViewMode() != 1 || XDI()->CloseAll();
}

// Brings the window in line with XDI's mode. Mode 1 gets the advanced layout, and every other
// value the simple one.
void TTV195MRV23::OnXDIChanged()
{
    if (ViewMode() == 1)
        ApplyAdvancedView();
    else
        ApplySimpleView();
}

void TTV195MRV23::ApplySimpleView()
{
    MdiArea->hide();
    AdvancedToolBar->hide();
    SimpleToolBar->show();
    // Must be read before the flags are set, since setting them hides the window. In the
    // constructor the window is not visible yet, and so it is not shown too early.
    const bool wasVisible = isVisible();
    // New window flags hide the window: it is shown again below.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    // A maximized or minimized window would not take the fixed size set below, so both states are
    // removed and the others kept.
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    setMinimumSize(0, 0);
    // Two separators count as buttons, as the tool bar's own measure has it.
    const int buttons = SimpleToolBar->actions().size();
    // The simple bar has 9 entries, 7 buttons and 2 separators. Less one that makes 8 times 80, a
    // width of 640: the two thin separators together get the room of one button.
    const int width = (buttons - 1) * SimpleButtonWidth;
    // The sum covers the rows visible in this view: the menu's hint, 23 for the status panel, 78
    // for the bar and 2 for the line. A new row in the layout has to be added here, or the fixed
    // height would squeeze it.
    const int height =
        MainMenu->sizeHint().height() + StatusPanel->height() + SimpleToolBar->height() + Bevel->height();
    setFixedSize(width, height);
    // Centred on the area the desktop leaves free: with a free width of 1920 starting at 0, a
    // window of 640 is put at 640. Without a primary screen the window stays where it is.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect desk = screen->availableGeometry();
        move(desk.left() + (desk.width() - width) / 2, desk.top() + (desk.height() - height) / 2);
    }
    // The two actions are not in an exclusive group, so both check marks are set by hand in either
    // view.
    ASimpleView->setChecked(true);
    AAdvancedView->setChecked(false);
    if (wasVisible)
        show();
}

void TTV195MRV23::ApplyAdvancedView()
{
    const bool wasVisible = isVisible();
    // Measured while the window still stands framed: new flags hide it.
    const QSize minimum = AdvancedMinimumSize();
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    // The simple view fixed the size, which sets the minimum and the maximum alike. Both limits
    // are lifted first, QWIDGETSIZE_MAX being Qt's value for no limit, and then the new minimum is
    // set; otherwise the window could not grow.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setMinimumSize(minimum);
    SimpleToolBar->hide();
    AdvancedToolBar->show();
    MdiArea->show();
    ASimpleView->setChecked(false);
    AAdvancedView->setChecked(true);
    // Clears a minimized state along with setting the maximized one, so the window does not come
    // back as an icon.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    if (wasVisible)
        show();
}

QSize TTV195MRV23::AdvancedMinimumSize() const
{
    // A button's width for every entry of the bar, dividers too; never more than the screen
    // holds, or the window's own buttons, and those of the windows in it, would lie off it.
    const QRect area = ScreenFit::AvailableArea(this);
    const QRect room(area.topLeft(), ScreenFit::WholeScreenPixels(this, area.size() - ScreenFit::Decoration(this)));
    // The advanced bar has 17 entries, 13 buttons and 4 dividers, so 17 times 56 asks for a width
    // of 952, and four button heights for 224. Bounded then compares this with the room left on
    // the screen after the window's frame.
    return ScreenFit::Bounded(
        QSize(int(AdvancedToolBar->actions().size()) * AdvancedButtonSize, 4 * AdvancedButtonSize), room);
}

void TTV195MRV23::changeEvent(QEvent *AEvent)
{
    TBaseForm::changeEvent(AEvent);
    // Qt sends this event when the window loses activation as well, so the second test lets
    // through just the case where it became active.
    if (AEvent->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

// Each activation refreshes the caption, as the selected company may have changed meanwhile. The
// first one also starts the hint timer; the flag falls before the start, so an activation in
// between does not start it twice.
void TTV195MRV23::FormActivate()
{
    UpdateCaption();
    update();
    if (FirstActivation) {
        FirstActivation = false;
        ActivateTimer->start();
    }
}

void TTV195MRV23::ActivateTimerTimer()
{
    ActivateTimer->stop();
    // In the advanced view the hint about the interface is switched off in the settings, and this
    // has to come before the chain below, which would otherwise still offer it.
    if (ViewMode() == 1)
        Settings()->SetShowGUIHint(false);
    // The calls are tried in this order, and the first to return true ends the chain, so hints do
    // not pile up on one start. The auto-save hint comes last, when the three before it have
    // returned false.
    if (!Hints::ShowWelcomeHint() && !Hints::ShowGUIHint() && !Hints::ShowBackupHint())
        Hints::ShowAutoSaveHint();
}

void TTV195MRV23::closeEvent(QCloseEvent *AEvent)
{
    // Every way of closing the window, AExit's close() included, comes through here. A refusal
    // must ignore the event, or the window would close in spite of it; Closed is emitted after
    // acceptance alone.
    if (!QueryCloseApplication()) {
        AEvent->ignore();
        return;
    }
    AEvent->accept();
    emit Closed();
}

// Left empty because a dialog answers Escape with reject(): the main window must not vanish that
// way and skip the question asked in closeEvent.
void TTV195MRV23::reject()
{
}

void TTV195MRV23::UpdateCaption()
{
    TMultiStorage *store = MultiStorage();
    QString caption = MyApp()->ShortName();
    // The description is added in multiple-company mode with a company selected, giving a caption
    // of the form Name [Description]; otherwise the short name stands alone.
    if (store->FMode == msMultiple && store->FSelected)
        caption += QStringLiteral(" [") + store->FSelected->FDescription + QLatin1Char(']');
    setWindowTitle(caption);
}

// ---- actions ------------------------------------------------------------------------

void TTV195MRV23::ANewDomesticExecute()
{
    if (MainWndHooks::NewTrip)
        MainWndHooks::NewTrip(tkDomestic);
}

void TTV195MRV23::ANewForeignExecute()
{
    if (MainWndHooks::NewTrip)
        MainWndHooks::NewTrip(tkForeign);
}

// Makes a trip of the kind chosen in the settings by passing on to one of the two commands above.
// A trip type that is neither domestic nor foreign does nothing.
void TTV195MRV23::ANewTripExecute()
{
    if (Settings()->TripType() == AppSettings::ttDomestic)
        ANewDomesticExecute();
    else if (Settings()->TripType() == AppSettings::ttForeign)
        ANewForeignExecute();
}

void TTV195MRV23::ShowTripsList(int AKind)
{
    // Only this opening presets the kind; a list opened otherwise keeps its own filters.
    XDI()->FOnFormQueried = [this](TObjectListBaseWnd *AForm, int AArgument) {
        SelectTripKindFilter(AForm, AArgument);
    };
    // Resets the callback on every way out, an exception from ShowForm included. Left in place, it
    // would preset the kind filter of a list opened later by other means.
    const TScopeExit reset([] { XDI()->FOnFormQueried = nullptr; });
    XDI()->ShowForm(&TripsListWnd, AKind);
}

void TTV195MRV23::ASavedDomesticExecute()
{
    // 1 and 2 are the values the kind filter selects by; SelectTripKindFilter hands them over as
    // the texts "1" and "2".
    ShowTripsList(1);
}

void TTV195MRV23::ASavedForeignExecute()
{
    ShowTripsList(2);
}

// Called while a trips list is being opened, to set its kind filter. It works on the global
// TripsListWnd, not on the form passed in, and gives up quietly when the window, the frame or its
// filter window does not exist.
void TTV195MRV23::SelectTripKindFilter(QWidget *, int AKind)
{
    if (!TripsListWnd)
        return;
    // The list has a filter frame for each view, and the one belonging to the mode in force is
    // set: TypeFilter in mode 0, AdvancedTypeFilter otherwise.
    TListDictionaryFilterFrame *frame =
        XDI()->Mode() == 0 ? TripsListWnd->TypeFilter : TripsListWnd->AdvancedTypeFilter;
    if (!frame || !frame->GetFilterWnd())
        return;
    frame->GetFilterWnd()->SetActive(true);
    frame->GetFilterWnd()->SelectValue(QByteArray::number(AKind));
}

void TTV195MRV23::AExitExecute()
{
    // Goes through closeEvent, so the exit command asks the same question as the window's close
    // button.
    close();
}

void TTV195MRV23::ASavedPersonsExecute()
{
    OpenDictionaryList(MainWndHooks::dlPersons);
}

void TTV195MRV23::ASavedDestinationsExecute()
{
    OpenDictionaryList(MainWndHooks::dlDestinations);
}

void TTV195MRV23::ASavedRoutesExecute()
{
    OpenDictionaryList(MainWndHooks::dlRoutes);
}

void TTV195MRV23::ASavedMeansExecute()
{
    OpenDictionaryList(MainWndHooks::dlVehicles);
}

void TTV195MRV23::ABackupExecute()
{
    // Made on first use and kept until the destructor frees it, so later openings find the same
    // window object with the state it was left in.
    if (!BackupWnd)
        BackupWnd = Translated(new TBackupWnd(this));
    TBackupWnd *wnd = BackupWnd;
    // Declared before the callbacks are set and before the pop-up scope, so it runs last, after
    // the pop-up scope has ended, and also when ShowModal throws. The caption is refreshed because
    // a restore may have changed what it shows.
    const TScopeExit after([this, wnd] {
        UpdateCaption();
        wnd->OnBeforeSettingsRestore = nullptr;
        wnd->OnSettingsRestored = nullptr;
    });
    // The pair brackets a settings restore: the view and language in use are remembered before it
    // and put back after it.
    wnd->OnBeforeSettingsRestore = [this](QObject *ASender) { BeforeSettingsRestore(ASender); };
    wnd->OnSettingsRestored = [this](QObject *ASender) { AfterSettingsRestore(ASender); };
    const TDynamicPopupScope popup(wnd, this);
    wnd->ShowModal();
}

void TTV195MRV23::ADataExchangeExecute()
{
    if (!CsvWnd)
        CsvWnd = Translated(new TCsvWnd(this));
    // Handed over at each opening, not just at creation, so a window kept from before does not
    // work with an earlier utility.
    CsvWnd->CsvUtility = TvCsvExchangeUtility();
    const TDynamicPopupScope popup(CsvWnd, this);
    CsvWnd->ShowModal();
}

void TTV195MRV23::ShowRemoteStorage(TRemoteFileStorageBaseWnd *AWindow,
                                    Remotefilestorage::TRemoteFileStorageClient *AClient)
{
    using namespace Remotefilestorage;
    // A company switch makes the clients anew: the window takes the current one each time.
    AWindow->SetClient(AClient);
    // Takes the callbacks off when the window closes or an exception passes. They capture the main
    // window, while the storage window lives on in its global variable until the next opening.
    const TScopeExit after([AWindow] {
        AWindow->OnGetDatabase = nullptr;
        AWindow->OnGetSettings = nullptr;
        AWindow->OnDatabaseRetrieved = nullptr;
        AWindow->OnSettingsRetrieved = nullptr;
        AWindow->OnNotify = nullptr;
    });
    // The two Get callbacks fill the stream to be sent, and the two Retrieved ones read a fetched
    // copy back into the program. A null stream gives false without touching any data.
    AWindow->OnGetDatabase = [this](TRemoteFileStorageClient *, QIODevice *ADestination) {
        return ADestination && WriteDatabaseToStream(nullptr, *ADestination);
    };
    AWindow->OnGetSettings = [this](TRemoteFileStorageClient *, QIODevice *ADestination) {
        return ADestination && WriteSettingsToStream(nullptr, *ADestination);
    };
    AWindow->OnDatabaseRetrieved = [this](TRemoteFileStorageClient *, TRemoteFile *, QIODevice *ASource) {
        return ASource && RestoreDatabaseFromStream(nullptr, *ASource);
    };
    AWindow->OnSettingsRetrieved = [this](TRemoteFileStorageClient *, TRemoteFile *, QIODevice *ASource) {
        return ASource && RestoreSettingsFromStream(nullptr, *ASource);
    };
    // Writes the remote accounts to disk when the window gives notice, without waiting for the
    // program's end.
    AWindow->OnNotify = [this](QObject *ASender) { SaveRemoteAccounts(ASender); };
    // The scope ends before the callbacks are cleared, as locals go in reverse order: pop-up
    // handling first, callbacks after.
    const TDynamicPopupScope popup(AWindow, this);
    AWindow->ShowModal();
}

void TTV195MRV23::AFtpFileStorageExecute()
{
    // The three storage commands work alike: make the window on first use, then open it through
    // ShowRemoteStorage with the client fetched at that moment.
    if (!FtpFileStorageWnd)
        FtpFileStorageWnd = Translated(new TFtpFileStorageWnd(this));
    ShowRemoteStorage(FtpFileStorageWnd, Remotefilestorage::FtpStorageClient());
}

void TTV195MRV23::AEmailFileStorageExecute()
{
    if (!EmailFileStorageWnd)
        EmailFileStorageWnd = Translated(new TEmailFileStorageWnd(this));
    ShowRemoteStorage(EmailFileStorageWnd, Remotefilestorage::EmailStorageClient());
}

void TTV195MRV23::AGoogleFileStorageExecute()
{
    if (!GoogleDriveFileStorageWnd)
        GoogleDriveFileStorageWnd = Translated(new TGoogleDriveFileStorageWnd(this));
    ShowRemoteStorage(GoogleDriveFileStorageWnd, Remotefilestorage::GoogleDriveStorageClient());
}

void TTV195MRV23::ACalcMileageExecute()
{
    // The result is not needed, because RunCalc has already shown the error box when the program
    // could not be started.
    Calcs::RunCalc(Calcs::cvtMileage);
}

void TTV195MRV23::ACalcDomesticAllowancesExecute()
{
    Calcs::RunCalc(Calcs::cvtDomesticAllowance);
}

void TTV195MRV23::ACalcForeignAllowancesExecute()
{
    Calcs::RunCalc(Calcs::cvtAbroadAllowance);
}

void TTV195MRV23::ASettingsExecute()
{
    // The settings window is not made here as the storage windows are; without one the command
    // does nothing.
    if (!AppSettingsWnd)
        return;
    const TScopeExit after([this] { UpdateCaption(); });
    const TDynamicPopupScope popup(AppSettingsWnd, this);
    // The window is kept between openings, so the first page is chosen each time; otherwise it
    // would open on the page last used.
    AppSettingsWnd->SelectPage(AppSettingsWnd->GetPage(0));
    AppSettingsWnd->ShowModal();
}

void TTV195MRV23::ACompaniesExecute()
{
    MultiCompanyGUI()->Execute();
}

void TTV195MRV23::ASimpleViewExecute()
{
    if (ViewMode() == 0) {
        // The click on a checked entry has just unchecked it, although the view stays simple; the
        // mark is put back.
        ASimpleView->setChecked(true);
        return;
    }
    if (MsgBox(GTL_LngStr("TV195MRV23", "SimpleViewPrompt"), MB_YESNO | MB_ICONQUESTION) != IDYES) {
        // The reverse case: the click has set the mark, the user then declined, and the advanced
        // view stays in force, so the mark is removed. The other action was not touched and is
        // still checked.
        ASimpleView->setChecked(false);
        return;
    }
    // XDI changes the view in use, and the settings record it so that ReloadCompany can read it
    // back through View(). Setting just one would leave the window and the stored choice apart.
    XDI()->SetMode(0);
    Settings()->SetView(0);
}

// Mirrors ASimpleViewExecute with mode 1, including both corrections of the check mark; a change
// to one belongs in the other as well.
void TTV195MRV23::AAdvancedViewExecute()
{
    if (ViewMode() == 1) {
        AAdvancedView->setChecked(true);
        return;
    }
    if (MsgBox(GTL_LngStr("TV195MRV23", "AdvancedViewPrompt"), MB_YESNO | MB_ICONQUESTION) != IDYES) {
        AAdvancedView->setChecked(false);
        return;
    }
    XDI()->SetMode(1);
    Settings()->SetView(1);
}

void TTV195MRV23::AHelpExecute()
{
    ShowHelp(this);
}

void TTV195MRV23::ALicenceExecute()
{
    if (LicenceWnd)
        LicenceWnd->ShowModal();
}

void TTV195MRV23::AAboutExecute()
{
    if (AboutWnd)
        AboutWnd->ShowModal();
}

// ---- settings restore -----------------------------------------------------------------

void TTV195MRV23::RememberViewAndLanguage()
{
    // The language comes from the settings, but the view from XDI, as that is the one on the
    // screen. Call this before the settings are replaced; afterwards the old language could no
    // longer be read.
    FSavedLanguage = Settings()->GUILanguage();
    FSavedView = ViewMode();
}

// Overwrites the view and language that came with restored settings by those in use, so the
// settings agree with the interface on the screen. With view 1 in force and a copy holding 0, the
// settings end up with 1 again. Settings() is asked anew, as the restore may have made another
// object.
void TTV195MRV23::PutBackViewAndLanguage()
{
    Settings()->SetView(FSavedView);
    Settings()->SetGUILanguage(FSavedLanguage);
}

void TTV195MRV23::BeforeSettingsRestore(QObject *)
{
    RememberViewAndLanguage();
}

void TTV195MRV23::AfterSettingsRestore(QObject *)
{
    PutBackViewAndLanguage();
}

void TTV195MRV23::PrepareServiceRequest(Remotestorageclient::TRemoteStorageClient *AClient)
{
    FillRemoteStorageClientInfo(AClient);
}

// ---- remote storage events ------------------------------------------------------------

bool TTV195MRV23::WriteDatabaseToStream(QObject *, QIODevice &AStream)
{
    // Stands first, so that if it throws, no archive is built and the target stream has received
    // nothing.
    RefuseIfDataFileKept();
    // The archive is built whole in memory before a byte goes to the target; an exception from
    // WriteArchive thus leaves the target untouched. The price is memory for the full archive.
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    // The store's own refusals carry the program's words: too large, or out of memory.
    Dbstorage::TvTripDBStorage()->WriteArchive(buffer, true);
    // Writing has left the position at the end; without going back to the start CopyStream would
    // read nothing and report success for an empty copy.
    buffer.seek(0);
    return CopyStream(buffer, AStream);
}

// Works as the database copy does: the settings go to memory first and are then sent from the
// start of the buffer. The result tells whether the target took every block.
bool TTV195MRV23::WriteSettingsToStream(QObject *, QIODevice &AStream)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    Settings()->SaveToStream(buffer);
    buffer.seek(0);
    return CopyStream(buffer, AStream);
}

// Replaces the data by a downloaded copy: ask, close the lists, read into memory, unpack if
// zipped, then hand over to the store. False means the user declined or the download was empty;
// other failures leave as exceptions, and the closing message is then not shown.
bool TTV195MRV23::RestoreDatabaseFromStream(QObject *, QIODevice &AStream)
{
    if (!ConfirmDestructiveMsg(GTL_LngStr("TV195MRV23", "RemoteFileStorageDataRestorePrompt")))
        return false;
    {
        // The inner block ends the wait cursor before the message below is shown, so the user does
        // not face it with an hourglass.
        const TWaitCursor wait;
        // Open lists show data that are about to be replaced, so they are closed before the store
        // is touched.
        CloseAllListWindows();
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        CopyStream(AStream, buffer);
        buffer.seek(0);
        // The copy may come zipped or plain. The check reads from the buffer, so the position is
        // set back to the start both before unpacking and before the store reads.
        if (IsZipStream(buffer)) {
            buffer.seek(0);
            try {
                UnzipStreamInPlace(buffer);
            } catch (const EZipTooLarge &e) {
                // Said in the program's words: the copy is whole, this machine cannot hold it.
                throw Dbstorage::EArchiveTooLarge(e.Size, e.Limit, false);
            }
        }
        buffer.seek(0);
        // The store takes an empty archive for nothing to do; here it is a download that
        // brought nothing, and the data stay as they are.
        if (buffer.size() == 0) {
            // Tested after unpacking, so it catches both a download without a byte and a zip whose
            // content is empty.
            ErrorMsg(GTL_LngStr("TV195MRV23", "ErrorRemoteFileStorageArchiveEmpty"));
            return false;
        }
        // The store keeps its tables when the archive fails to load.
        Dbstorage::TvTripDBStorage()->RestoreArchive(buffer);
    }
    NotifyMsg(GTL_LngStr("TV195MRV23", "NotifyRemoteFileStorageDataRestored"));
    return true;
}

bool TTV195MRV23::RestoreSettingsFromStream(QObject *, QIODevice &AStream)
{
    if (!ConfirmDestructiveMsg(GTL_LngStr("TV195MRV23", "RemoteFileStorageSettingsRestorePrompt")))
        return false;
    {
        const TWaitCursor wait;
        CloseAllListWindows();
        // Has to come before RecreateSettingsFromStream, which replaces the settings the language
        // is read from; PutBackViewAndLanguage then writes to the new ones.
        RememberViewAndLanguage();
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        CopyStream(AStream, buffer);
        buffer.seek(0);
        // Made whole in a fresh object first: a broken archive leaves the settings in use.
        RecreateSettingsFromStream(buffer);
        PutBackViewAndLanguage();
    }
    NotifyMsg(GTL_LngStr("TV195MRV23", "NotifyRemoteFileStorageSettingsRestored"));
    return true;
}

void TTV195MRV23::SaveRemoteAccounts(QObject *)
{
    SaveRemoteStorageSettings(true);
}

// ---- companies ------------------------------------------------------------------------

namespace {

// A reason that names the failed file itself is not preceded by its name once more.
bool NamesTheFile(const TSilentSaveFailure &AFailure)
{
    // Looks for the file's name in Polish quotation marks: for a file data.x, a reason holding
    // „data.x” gives true, and the message variant with the reason alone is used. The bare name
    // without the marks does not count.
    return AFailure.Reason.contains(QStringLiteral("„%1”").arg(AFailure.File));
}

} // namespace

// Runs before a mode switch or the opening of another company, and saves the running one in a
// fixed order: backup, data file, settings. AAllow is touched just to refuse, so returning early
// leaves the caller's value in force.
void TTV195MRV23::SaveBeforeSwitch(TMultiCompanyGUI *, bool &AAllow)
{
    const TWaitCursor wait;
    CloseAllListWindows();
    // A company whose data file could not be read has nothing of its own in memory to save;
    // its file stays as it is, and the switch away from it goes on.
    const bool replaceable = DataFileReplaceable();
    // Shared by the steps below. They stop at the first failure, so the file and reason in it
    // belong to the step that failed; after a backup failure the user accepted, a later failing
    // save fills it for its own message.
    TSilentSaveFailure failure;
    // Without its backup the company is left as the program's end would leave it: the user
    // decides, and Enter alone stays.
    if (replaceable && !MakeAutobackup(true, &failure)
        && MsgBox(NamesTheFile(failure)
                      ? GTL_LngStr("TV195MRV23", "SwitchWithoutAutobackupReasonPrompt", failure.Reason.toUtf8())
                      : GTL_LngStr("TV195MRV23", "SwitchWithoutAutobackupPrompt",
                                   GTL_StrArgsA(failure.File.toUtf8(), failure.Reason.toUtf8()), 2),
                  MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2)
               != IDYES) {
        // The user chose to stay. Nothing has been saved yet at this point, and the company goes
        // on running with its changes in memory.
        AAllow = false;
        return;
    }
    // A switch without the save would drop the running company's unsaved changes.
    if ((!replaceable || SaveDataFile(true, &failure)) && SaveSettings(true, &failure))
        return;
    // Reached when the data file or the settings could not be saved. The settings are not tried
    // after a failed data file. With a data file that is not replaceable, the backup and the data
    // are skipped and just the settings can lead here.
    AAllow = false;
    if (NamesTheFile(failure))
        ErrorMsg(GTL_LngStr("TV195MRV23", "ErrorSaveBeforeSwitchReason", failure.Reason.toUtf8()));
    else
        ErrorMsg(GTL_LngStr("TV195MRV23", "ErrorSaveBeforeSwitch",
                            GTL_StrArgsA(failure.File.toUtf8(), failure.Reason.toUtf8()), 2));
}

// Loads the newly chosen company into the running program and brings hints, view and caption in
// line with it. Unsaved changes must be dealt with before, in SaveBeforeSwitch, because
// StartApplication loads over them.
void TTV195MRV23::ReloadCompany(TMultiCompanyGUI *, bool &ARevert)
{
    ARevert = false;
    {
        const TWaitCursor wait;
        if (LoadingCompanyWnd) {
            LoadingCompanyWnd->InitializeDynamicPopup(this);
            LoadingCompanyWnd->show();
            // Draws the window at once: the load below keeps the event loop from running, and a
            // normal paint request would wait until the load is over.
            LoadingCompanyWnd->repaint();
        }
        setEnabled(false);
        // Runs on every way out of the block, also when the load throws; otherwise the main window
        // would stay disabled behind a loading window that does not go away.
        const TScopeExit restore([this] {
            setEnabled(true);
            if (LoadingCompanyWnd) {
                LoadingCompanyWnd->hide();
                LoadingCompanyWnd->UninitializeDynamicPopup();
            }
        });
        TMySettings *s = Settings();
        // Read before the load, while the settings still belong to the company being left. The
        // order must match the setters below, since flag and setter are paired by index.
        const bool flags[] = {s->ShowWelcomeHint(),      s->ShowBackupHint(),      s->ShowAutoSaveHint(),
                              s->ShowAutoNumber1Hint(),  s->ShowAutoNumber2Hint(), s->ShowContextMenusHint(),
                              s->ShowDictionariesHint(), s->ShowEditHint(),        s->ShowTripsHint(),
                              s->ShowGUIHint()};
        StartApplication(false);
        // Fetched again, because the load may have put another settings object in place and the
        // old pointer must not be used after it.
        s = Settings();
        void (TMySettings::*setters[])(bool) = {
            &TMySettings::SetShowWelcomeHint,      &TMySettings::SetShowBackupHint,
            &TMySettings::SetShowAutoSaveHint,     &TMySettings::SetShowAutoNumber1Hint,
            &TMySettings::SetShowAutoNumber2Hint,  &TMySettings::SetShowContextMenusHint,
            &TMySettings::SetShowDictionariesHint, &TMySettings::SetShowEditHint,
            &TMySettings::SetShowTripsHint,        &TMySettings::SetShowGUIHint};
        // Just the switched-off state is carried over: a hint the user dismissed in one company
        // stays dismissed in the next, while a true flag leaves the new company's own value alone.
        // A new hint needs an entry in both arrays and a higher bound here.
        for (int i = 0; i < 10; ++i)
            if (!flags[i])
                (s->*setters[i])(false);
    }
    // Done after the block, when the window is enabled again and the loading window is gone, since
    // a change of view rebuilds the window's flags and size. The new company's stored view
    // decides.
    XDI()->SetMode(Settings()->View());
    UpdateCaption();
}

void TTV195MRV23::CompaniesChanged(TMultiCompanyGUI *)
{
    // A renamed company may be the selected one, whose description stands in the caption.
    UpdateCaption();
}

/*
 * Runs the main window of the Google Drive store: user commands become calls on GoogleDriveClient,
 * and the client asks its questions through handlers installed here. Sign-in outlasts the call
 * that starts it: Connect begins it, the splash appears and the window is disabled, the listener's
 * thread only clears WaitingForSignIn, and ConnectingTimer then finishes the work in the window's
 * own thread. GoogleDriveClient can be null, so commands test it first. Dialogs are created on
 * first use and kept. TFinally blocks clear temporary handlers and refresh the action states even
 * when a client call throws.
 */
#include "GoogleDriveFileStorageWnd.h"

#include "StorageWndSupport.h"

#include "bindings/Guitransl.h"
#include "core/Dbappcommonswin32fileutils.h"
#include "shell/GuardedApplication.h"
#include "shell/Messageboxes.h"
#include "shell/WaitCursor.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Remotefilestorage;

namespace {

const QByteArray WndSection = "GOOGLEDRIVEFILESTORAGEWND";

bool IsUpEntry(TRemoteItem *AItem)
{
    return dynamic_cast<TGoogleDriveUpDirectory *>(AItem) != nullptr;
}

} // namespace

TGoogleDriveFileStorageWnd::TGoogleDriveFileStorageWnd(QWidget *AOwner) : TRemoteFileStorageBaseWnd(AOwner)
{
    setObjectName(QStringLiteral("GoogleDriveFileStorageWnd"));
    setWindowTitle(QStringLiteral("Zdalny magazyn danych - Google Drive"));
    SetDynamicPopup(true);
    setMinimumSize(780, 400);
    resize(834, 561);
    // These four actions belong to this window and have to exist before AddSpeedButtons, which
    // binds buttons to them. The other actions in that table come from the base class.
    AItemProperties = NewAction("AItemProperties", QStyle::SP_MessageBoxInformation);
    ASwitchStarred = NewAction("ASwitchStarred", QStyle::SP_DialogApplyButton);
    AItemDescription = NewAction("AItemDescription", QStyle::SP_FileDialogContentsView);
    ARenameDirectory = NewAction("ARenameDirectory", QStyle::SP_FileLinkIcon);
    ConnectCommand(AItemProperties, &QAction::triggered, this, &TGoogleDriveFileStorageWnd::AItemPropertiesExecute);
    ConnectCommand(ASwitchStarred, &QAction::triggered, this, &TGoogleDriveFileStorageWnd::ASwitchStarredExecute);
    ConnectCommand(AItemDescription, &QAction::triggered, this, &TGoogleDriveFileStorageWnd::AItemDescriptionExecute);
    ConnectCommand(ARenameDirectory, &QAction::triggered, this, &TGoogleDriveFileStorageWnd::ARenameDirectoryExecute);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    TopPanel = new QWidget(this);
    TopPanel->setObjectName(QStringLiteral("TopPanel"));
    auto *top = new QGridLayout(TopPanel);
    top->setContentsMargins(0, 0, 0, 0);
    LPath = NewLabel(TopPanel, "LPath", "");
    QFont bold = LPath->font();
    bold.setBold(true);
    LPath->setFont(bold);
    // With the Ignored policy the label's text length does not affect the layout, so a deep folder
    // path cannot force the window wider.
    LPath->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    BReturnToRoot = NewButton(TopPanel, "BReturnToRoot", "/");
    BReturnToRoot->setMinimumWidth(40);
    BReturnToRoot->setMaximumWidth(40);
    CBShowOnlyRecognizedFiles = NewCheck(TopPanel, "CBShowOnlyRecognizedFiles",
                                         "Pokazuj tylko pliki rozpoznane jako archiwa danych i ustawień");
    top->addWidget(LPath, 0, 0);
    top->addWidget(BReturnToRoot, 0, 1);
    top->addWidget(CBShowOnlyRecognizedFiles, 1, 0, 1, 2);
    top->setColumnStretch(0, 1);
    layout->addWidget(TopPanel);

    // The callback lets the base class create the list with the Google Drive frame. DirectoryFrame
    // is used further down, so the panel has to be made before the list events are connected.
    DirectoryPanel =
        NewDirectoryPanel([](QWidget *AParent) { return new TGoogleDriveFileStorageDirectoryFrame(AParent); });
    layout->addWidget(DirectoryPanel, 1);

    BottomPanel = new QWidget(this);
    BottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    auto *buttons = new QHBoxLayout(BottomPanel);
    buttons->setContentsMargins(0, 4, 0, 0);
    AddSpeedButtons(buttons, BottomPanel,
                    {{"SBStoreData", AStoreDatabase},
                     {"SBStoreSettings", AStoreSettings},
                     {"SBRestore", ARestore},
                     {"SBRetrieve", ASave},
                     {"SBDelete", ADelete},
                     {"SBItemDescription", AItemDescription},
                     {"SBSwitchStarred", ASwitchStarred},
                     {"SBItemProperties", AItemProperties},
                     {"SBCreateDirectory", ACreateDirectory},
                     {"SBRenameDirectory", ARenameDirectory},
                     {"SBRefresh", ARefresh},
                     {"SBSettings", ASettings}});
    layout->addWidget(BottomPanel);

    ConnectingTimer = new QTimer(this);
    ConnectingTimer->setObjectName(QStringLiteral("ConnectingTimer"));
    // The timer polls once a second, so the window can react up to about a second after sign-in
    // ends. It is started only by AuthorizationStarted.
    ConnectingTimer->setInterval(1000);
    ConnectCommand(ConnectingTimer, &QTimer::timeout, this, &TGoogleDriveFileStorageWnd::ConnectingTimerTimer);
    DirectoryFrame->OnSelectionChange = [this](QObject *) { SelectionChanged(); };
    DirectoryFrame->OnItemDblClick = [this](QObject *) { ItemDblClick(); };
    DirectoryFrame->OnListKeyDown = [this](QObject *, int &AKey, Qt::KeyboardModifiers AShift) {
        ListKeyDown(AKey, AShift);
    };
    ConnectCommand(CBShowOnlyRecognizedFiles, &QCheckBox::clicked, this,
                   &TGoogleDriveFileStorageWnd::CBShowOnlyRecognizedFilesClick);
    ConnectCommand(BReturnToRoot, &QPushButton::clicked, this, &TGoogleDriveFileStorageWnd::BReturnToRootClick);
    // Comes last because it touches the top panel, the path label, the new actions and the list's
    // selection, which must all exist by then.
    UpdateActionStates();
}

// The client is a separate object whose handlers capture this window. They are cleared here so
// that a later client event cannot call into a destroyed window.
TGoogleDriveFileStorageWnd::~TGoogleDriveFileStorageWnd()
{
    ConnectingTimer->stop();
    if (GoogleDriveClient) {
        GoogleDriveClient->OnAuthorizationStarted = nullptr;
        GoogleDriveClient->OnAuthorizationFinished = nullptr;
        GoogleDriveClient->OnAgreementRequired = nullptr;
        GoogleDriveClient->OnAskAutoStoreSessions = nullptr;
    }
}

// Creates the splash on first use. It has no owner widget, so disabling the main window during
// sign-in does not disable its cancel button; FSplash holds it instead.
TGoogleDriveFileStorageLoginSplashWnd *TGoogleDriveFileStorageWnd::LoginSplash()
{
    if (!FSplash)
        FSplash.reset(Translated(new TGoogleDriveFileStorageLoginSplashWnd()));
    return FSplash.get();
}

void TGoogleDriveFileStorageWnd::OnShellLoaded()
{
    TRemoteFileStorageBaseWnd::OnShellLoaded();
    // The base class cannot know the actions added by this window, so they are translated here
    // after its own work.
    for (QAction *action : {AItemProperties, AItemDescription, ASwitchStarred, ARenameDirectory})
        TranslateAction(action, WndSection);
}

// Hands GoogleDriveClient to AdoptClient along with the new client; this typed pointer is the one
// the rest of the window works with.
TRemoteFileStorageClient *TGoogleDriveFileStorageWnd::SetClient(TRemoteFileStorageClient *AClient)
{
    return AdoptClient(AClient, GoogleDriveClient);
}

bool TGoogleDriveFileStorageWnd::event(QEvent *AEvent)
{
    // The base class handles the event first and its result is returned unchanged; activation only
    // triggers the attempt to restore a session.
    const bool result = TRemoteFileStorageBaseWnd::event(AEvent);
    if (AEvent->type() == QEvent::WindowActivate)
        FormActivate();
    return result;
}

void TGoogleDriveFileStorageWnd::FormShow()
{
    {
        // While Showing is true, CBShowOnlyRecognizedFilesClick does nothing, so setting the box
        // from the frame's state is not taken for a user's choice. The old value comes back at the
        // end of the block, also after an exception.
        const QScopedValueRollback showing(Showing, true);
        if (GoogleDriveClient)
            Frame()->Directory = GoogleDriveClient->Current;
        Frame()->ShowDirectory();
        CBShowOnlyRecognizedFiles->setChecked(Frame()->ShowOnlyRecognized);
    }
    UpdateActionStates();
}

// Fills the window after a connection is made, by a restored session or a finished sign-in. The
// client must not be null.
void TGoogleDriveFileStorageWnd::ShowConnected()
{
    TWaitCursor wait;
    // The old rows go before Refresh, so none of them stays in the list while the client reloads
    // the folder; the new content is shown only afterwards.
    Frame()->ClearList();
    Frame()->Directory = GoogleDriveClient->Current;
    GoogleDriveClient->Refresh();
    Frame()->ShowDirectory();
    GoogleDriveClient->ReadUserInfo();
    // The path label starts with the root folder's name, which only the service knows.
    GoogleDriveClient->ReadRootFolder();
}

// Tries once to restore a stored session when the window is first activated. If there is no client
// yet, or it is already connected, the attempt is not used up and a later activation can still
// make it.
void TGoogleDriveFileStorageWnd::FormActivate()
{
    if (!FirstActivation || !GoogleDriveClient || GoogleDriveClient->IsConnected())
        return;
    // Cleared before anything else because the prompts below are dialogs: closing one activates
    // this window again, and the restore would otherwise start a second time.
    FirstActivation = false;
    RestoreRequested = false;
    TWaitCursor wait;
    GoogleDriveClient->OnBeforeRestoreSession = [this](TGoogleDriveStorageClient *, bool &ACancel) {
        AskRestoreSession(ACancel);
    };
    TFinally end([this] { GoogleDriveClient->OnBeforeRestoreSession = nullptr; });
    bool restored = false;
    {
        // The inner block ends before the scope notice is offered, so the actions already match
        // the new connection while that modal dialog is open.
        TFinally update([this] { UpdateActionStates(); });
        restored = GoogleDriveClient->RestoreSession();
        if (restored)
            ShowConnected();
        else if (RestoreRequested)
            ErrorMsg(GTL_LngStr(WndSection, "ErrorSessionRecover"));
    }
    if (restored)
        OfferScopeInformation();
}

// Answers the client's question before a restore. Agreement is remembered for FormActivate, which
// reports a failure only in that case; refusal cancels the restore.
void TGoogleDriveFileStorageWnd::AskRestoreSession(bool &ACancel)
{
    if (ConfirmMsg(GTL_LngStr(WndSection, "SessionRecoverPrompt")))
        RestoreRequested = true;
    else
        ACancel = true;
}

// Starts a sign-in and returns without waiting for its end. Success is handled later by
// ConnectingTimerTimer; only a start that failed or threw is cleaned up here. A call while
// connected or busy is ignored.
void TGoogleDriveFileStorageWnd::Connect()
{
    if (!GoogleDriveClient || GoogleDriveClient->IsConnected() || GoogleDriveClient->IsBusy())
        return;
    GoogleDriveClient->OnAuthorizationStarted = [this](TGoogleDriveStorageClient *) { AuthorizationStarted(); };
    // Raised by the sign-in listener's thread: only the flag changes there, the timer does the rest.
    GoogleDriveClient->OnAuthorizationFinished = [this](TGoogleDriveStorageClient *) { AuthorizationFinished(); };
    GoogleDriveClient->OnAgreementRequired = [this](TGoogleDriveStorageClient *, const QString &ATitle,
                                                    const QString &ANotice, const QString &AAcceptance,
                                                    const QStringList &AContent, bool &ADeclined) {
        AgreementRequired(ATitle, ANotice, AAcceptance, AContent, ADeclined);
    };
    GoogleDriveClient->OnAskAutoStoreSessions = [this](TGoogleDriveStorageClient *, bool &AValue) {
        AskAutoStoreSessions(AValue);
    };
    bool started = false;
    try {
        TWaitCursor wait;
        started = GoogleDriveClient->Connect();
    } catch (...) {
        // The splash may already be visible and the window disabled when the call throws. Both are
        // undone before the exception goes on, or the user would be left with a window that takes
        // no input.
        CloseLoginSplash();
        UpdateActionStates();
        throw;
    }
    // A false result with the flag clear means that no sign-in is pending, so the window is
    // released at once. In the other cases the timer, or the user's cancel, closes the splash.
    if (!started && !WaitingForSignIn) {
        CloseLoginSplash();
        UpdateActionStates();
    }
}

// Puts the window into its waiting state: splash on top, main window disabled, flag set and timer
// running. CloseLoginSplash and the timer's stop undo it.
void TGoogleDriveFileStorageWnd::AuthorizationStarted()
{
    TGoogleDriveFileStorageLoginSplashWnd *splash = LoginSplash();
    splash->OnCancel = [this](QObject *) { CancelSignInRequest(); };
    splash->show();
    splash->raise();
    setEnabled(false);
    // Set before the timer starts, because a tick that finds the flag clear takes the sign-in as
    // finished.
    WaitingForSignIn = true;
    ConnectingTimer->start();
}

void TGoogleDriveFileStorageWnd::AuthorizationFinished()
{
    WaitingForSignIn = false;
}

// Second half of the sign-in, run in the window's thread. Ticks do nothing while the flag is set;
// the first one after it clears stops the timer, so the steps below run once for each sign-in.
void TGoogleDriveFileStorageWnd::ConnectingTimerTimer()
{
    if (WaitingForSignIn)
        return;
    ConnectingTimer->stop();
    // Enables the window again before the folder is loaded and before the scope notice can open
    // over it.
    CloseLoginSplash();
    {
        TFinally update([this] { UpdateActionStates(); });
        // The end of waiting does not mean success, so the folder is loaded only when the client
        // is really connected. The action states are refreshed in either case.
        if (GoogleDriveClient->IsConnected())
            ShowConnected();
    }
    GoogleDriveClient->SyncStoredSession();
    OfferScopeInformation();
}

void TGoogleDriveFileStorageWnd::CancelSignInRequest()
{
    // Stopped first: with the flag cleared on the next line, a tick would handle the cancelled
    // sign-in as a finished one.
    ConnectingTimer->stop();
    WaitingForSignIn = false;
    GoogleDriveClient->CancelSignIn();
    CloseLoginSplash();
    UpdateActionStates();
}

// Ends the waiting state whatever the outcome. It also works when no splash was ever made, which
// happens when Connect fails before authorization starts.
void TGoogleDriveFileStorageWnd::CloseLoginSplash()
{
    if (FSplash) {
        FSplash->hide();
        FSplash->OnCancel = nullptr;
    }
    setEnabled(true);
    if (GoogleDriveClient) {
        // Connect installs these two again for each attempt. The agreement and session storage
        // handlers stay in place until the destructor clears them.
        GoogleDriveClient->OnAuthorizationStarted = nullptr;
        GoogleDriveClient->OnAuthorizationFinished = nullptr;
    }
}

// Shows the notice about drive access as long as the client's flag asks for it. The flag is
// switched off only when the dialog is accepted with its box ticked; closing it otherwise brings
// it back next time.
void TGoogleDriveFileStorageWnd::OfferScopeInformation()
{
    if (!GoogleDriveClient || !GoogleDriveClient->ShowScopeInformation)
        return;
    if (!FScopeWnd) {
        FScopeWnd = Translated(new TGoogleDriveFileStorageScopeInformationWnd(this));
        FScopeWnd->SetMessage(GTL_LngStrW("GOOGLEDRIVEFILESTORAGESCOPEINFORMATIONWND", "MessageLabel"));
    }
    if (FScopeWnd->ShowModal() == QDialog::Accepted && FScopeWnd->GetDontShowAgain())
        GoogleDriveClient->ShowScopeInformation = false;
}

void TGoogleDriveFileStorageWnd::AgreementRequired(const QString &ATitle, const QString &ANotice,
                                                   const QString &AAcceptance, const QStringList &AContent,
                                                   bool &ADeclined)
{
    if (!FAgreementWnd)
        FAgreementWnd = Translated(new TGoogleDriveFileStorageAgreementWnd(this));
    // The notice serves as the heading inside the dialog, while ATitle goes to the window's title
    // bar. All texts are set on every call because the dialog is reused.
    FAgreementWnd->SetTitle(ANotice);
    FAgreementWnd->SetAcceptCaption(AAcceptance);
    FAgreementWnd->setWindowTitle(ATitle);
    FAgreementWnd->LoadDocument(AContent);
    // Any result other than acceptance counts as declined, including closing the window.
    ADeclined = FAgreementWnd->ShowModal() != QDialog::Accepted;
}

void TGoogleDriveFileStorageWnd::AskAutoStoreSessions(bool &AAutoStore)
{
    AAutoStore = ConfirmMsg(GTL_LngStr(WndSection, "ConfirmSessionStorage"));
}

void TGoogleDriveFileStorageWnd::Disconnect()
{
    if (!GoogleDriveClient || !GoogleDriveClient->IsConnected())
        return;
    // The confirmation is asked only when sessions are stored automatically; otherwise the client
    // is disconnected straight away.
    if (GoogleDriveClient->AutoStoreSessions && !ConfirmDestructiveMsg(GTL_LngStr(WndSection, "DisconnectPrompt")))
        return;
    DisconnectClient();
}

void TGoogleDriveFileStorageWnd::StoreDatabase()
{
    if (GoogleDriveClient)
        StoreArchive(false, false);
}

void TGoogleDriveFileStorageWnd::StoreSettings()
{
    if (GoogleDriveClient)
        StoreArchive(true, true);
}

void TGoogleDriveFileStorageWnd::Retrieve(bool ASaveToFile)
{
    if (GoogleDriveClient)
        RetrieveSelected(ASaveToFile, WndSection);
}

// Builds the callbacks for one transfer, in the order begin, progress, end, save database, save
// settings. The list is positional, so that order has to match TTransferHooks.
TRemoteFileStorageBaseWnd::TTransferHooks TGoogleDriveFileStorageWnd::TransferHooks(bool AUpload)
{
    // TransferProgress reads this to choose the upload or download abort question, so the hooks
    // have to be requested for the transfer that is about to run.
    Storing = AUpload;
    return {[this, AUpload] { AUpload ? StoreBegin() : RetrieveBegin(); },
            [this](bool &AAbort, std::int64_t ADone, std::int64_t ATotal) { TransferProgress(AAbort, ADone, ATotal); },
            [this] { TransferEnd(); },
            [this](TRemoteFile *AFile, QIODevice *AStream) { return SaveRetrievedDatabase(AFile, AStream); },
            [this](TRemoteFile *AFile, QIODevice *AStream) { return SaveRetrievedSettings(AFile, AStream); }};
}

bool TGoogleDriveFileStorageWnd::SaveRetrievedDatabase(TRemoteFile *AItem, QIODevice *AStream)
{
    return SaveRetrievedToFile(AItem, AStream, false);
}

bool TGoogleDriveFileStorageWnd::SaveRetrievedSettings(TRemoteFile *AItem, QIODevice *AStream)
{
    return SaveRetrievedToFile(AItem, AStream, true);
}

// Created on first use without an owner widget and held by FProgress, like the sign-in splash.
TGoogleDriveFileStorageProgressWnd *TGoogleDriveFileStorageWnd::ProgressWnd()
{
    if (!FProgress)
        FProgress.reset(Translated(new TGoogleDriveFileStorageProgressWnd()));
    return FProgress.get();
}

void TGoogleDriveFileStorageWnd::PrepareProgress()
{
    ProgressPrepare(ProgressWnd());
}

void TGoogleDriveFileStorageWnd::StoreBegin()
{
    // Has to come first: it creates the window through ProgressWnd, and the next line uses
    // FProgress directly.
    PrepareProgress();
    ProgressShow(FProgress.get(), GTL_LngStrW(WndSection, "SendingToGoogleDrive"));
}

void TGoogleDriveFileStorageWnd::RetrieveBegin()
{
    PrepareProgress();
    ProgressShow(FProgress.get(), GTL_LngStrW(WndSection, "RetrievingFromGoogleDrive"));
}

void TGoogleDriveFileStorageWnd::TransferProgress(bool &AAbort, std::int64_t ADone, std::int64_t ATotal)
{
    // Covers a progress report that arrives before either begin hook has created the window.
    if (!FProgress)
        PrepareProgress();
    ProgressStep(FProgress.get(), AAbort, ADone, ATotal,
                 GTL_LngStr(WndSection, Storing ? "UploadAbortPrompt" : "DownloadAbortPrompt"), nullptr);
}

void TGoogleDriveFileStorageWnd::TransferEnd()
{
    CloseProgress();
}

void TGoogleDriveFileStorageWnd::CloseProgress()
{
    ProgressClose(FProgress.get());
}

void TGoogleDriveFileStorageWnd::DeleteSelected()
{
    if (!GoogleDriveClient || GetSelectedCount() == 0)
        return;
    if (!ConfirmDestructiveMsg(GTL_LngStr(WndSection, "DeleteItemPrompt")))
        return;
    // Set up only after the confirmation, so a refused deletion changes nothing. Afterwards the
    // handler goes even if the deletion throws.
    TFinally end([this] {
        GoogleDriveClient->OnItemDeleted = nullptr;
        UpdateActionStates();
    });
    TWaitCursor wait;
    std::vector<TRemoteItem *> items;
    // The selection is copied before deleting, because ItemDeleted removes rows during the call
    // and would shift the selection indexes. The loop stops at the first null: with three items
    // selected it reads 0, 1 and 2 and ends at 3.
    for (int i = 0; TRemoteItem *item = GetSelectedItem(i); ++i)
        items.push_back(item);
    GoogleDriveClient->OnItemDeleted = [this](TGoogleDriveStorageClient *, TRemoteItem *AItem) { ItemDeleted(AItem); };
    GoogleDriveClient->DeleteItems(items);
}

void TGoogleDriveFileStorageWnd::ItemDeleted(TRemoteItem *AItem)
{
    Frame()->RemoveShown(AItem);
}

// Lets the client create a folder, with the name asked through OnAskFolderName during the call.
// The new row appears only if the client reports success and returns the folder.
void TGoogleDriveFileStorageWnd::CreateDirectory()
{
    if (!GoogleDriveClient)
        return;
    TFinally end([this] {
        GoogleDriveClient->OnAskFolderName = nullptr;
        UpdateActionStates();
    });
    TWaitCursor wait;
    GoogleDriveClient->OnAskFolderName = [this](TGoogleDriveStorageClient *, QString &AName, bool &ACancel) {
        AskDirectoryName(AName, ACancel);
    };
    TRemoteDirectory *created = nullptr;
    if (GoogleDriveClient->CreateDirectory(&created) && created) {
        GoogleDriveClient->RefreshItem(created);
        // The item was just refreshed, so it no longer counts as new; AItemPropertiesExecute
        // refreshes items that still carry this mark.
        if (TGoogleDriveItemFields *fields = GoogleDriveFields(created))
            fields->IsNew = false;
        Frame()->AddShown(created, true);
    }
}

// Serves both creating and renaming a folder. The name is edited in place; ACancel is only ever
// set to true here, so the client's initial value stands when the user confirms.
void TGoogleDriveFileStorageWnd::AskDirectoryName(QString &AName, bool &ACancel)
{
    if (!FDirNameWnd)
        FDirNameWnd = Translated(new TGoogleDriveFileStorageDirNameWnd(this));
    if (!EditValue(FDirNameWnd, this, AName))
        ACancel = true;
}

void TGoogleDriveFileStorageWnd::ARenameDirectoryExecute()
{
    TRemoteItem *item = GetFirstSelectedItem();
    // Renaming needs exactly one selected folder, and the up entry is refused although it is a
    // directory, because it only stands for the way back.
    if (!GoogleDriveClient || GetSelectedCount() != 1 || !item || !item->IsDirectory() || IsUpEntry(item))
        return;
    // After the dialog and the client call the handler is dropped and the keyboard focus returns
    // to the list, also when the rename fails.
    TFinally end([this] {
        GoogleDriveClient->OnRename = nullptr;
        UpdateActionStates();
        Frame()->FocusList();
    });
    TWaitCursor wait;
    GoogleDriveClient->OnRename = [this](TGoogleDriveStorageClient *, QString &AName, bool &ACancel) {
        AskDirectoryName(AName, ACancel);
    };
    GoogleDriveClient->RenameItem(item);
}

void TGoogleDriveFileStorageWnd::AItemDescriptionExecute()
{
    TRemoteItem *item = GetFirstSelectedItem();
    if (!GoogleDriveClient || GetSelectedCount() != 1 || !item)
        return;
    TFinally end([this] {
        GoogleDriveClient->OnEditDescription = nullptr;
        UpdateActionStates();
        Frame()->FocusList();
    });
    TWaitCursor wait;
    // The client calls this during EditDescription with the text to edit, so the handler has to be
    // in place before that call and is cleared right after it.
    GoogleDriveClient->OnEditDescription = [this](TGoogleDriveStorageClient *, QString &AText, bool &ACancel) {
        AskDescription(AText, ACancel);
    };
    GoogleDriveClient->EditDescription(item);
}

void TGoogleDriveFileStorageWnd::AskDescription(QString &AText, bool &ACancel)
{
    if (!FDescriptionWnd)
        FDescriptionWnd = Translated(new TGoogleDriveFileStorageDescriptionWnd(this));
    if (!EditValue(FDescriptionWnd, this, AText))
        ACancel = true;
}

void TGoogleDriveFileStorageWnd::ASwitchStarredExecute()
{
    TRemoteItem *item = GetFirstSelectedItem();
    if (!GoogleDriveClient || GetSelectedCount() != 1 || !item)
        return;
    TFinally end([this] {
        UpdateActionStates();
        Frame()->FocusList();
        // Asks for a repaint of the list after the star was switched, so the visible rows are
        // drawn again.
        Frame()->ListView->viewport()->update();
    });
    TWaitCursor wait;
    GoogleDriveClient->ToggleStarred(item);
}

void TGoogleDriveFileStorageWnd::AItemPropertiesExecute()
{
    TRemoteItem *item = GetFirstSelectedItem();
    if (!GoogleDriveClient || !item)
        return;
    TGoogleDriveItemFields *fields = GoogleDriveFields(item);
    // Folders and items marked as new are refreshed before their properties are shown. If the
    // client is offline or busy, or the refresh fails, no dialog opens. Other files open at once
    // with the data already held.
    if (item->IsDirectory() || (fields && fields->IsNew)) {
        if (!GoogleDriveClient->IsConnected() || GoogleDriveClient->IsBusy())
            return;
        TWaitCursor wait;
        if (!GoogleDriveClient->RefreshItem(item))
            return;
    }
    if (!FPropertiesWnd)
        FPropertiesWnd = Translated(new TGoogleDriveFileStorageItemPropertiesWnd(this));
    TDynamicPopupScope popup(FPropertiesWnd, this);
    FPropertiesWnd->OnFullInformation = [this](QObject *ASender) { ShowItemJson(ASender); };
    FPropertiesWnd->Item = item;
    FPropertiesWnd->LoadItem();
    // The event captures this window and is wanted only while the dialog is open, so it is cleared
    // when ShowModal returns or throws.
    TFinally end([this] { FPropertiesWnd->OnFullInformation = nullptr; });
    FPropertiesWnd->ShowModal();
}

void TGoogleDriveFileStorageWnd::ShowItemJson(QObject *ASender)
{
    // The request is valid only from the properties dialog with an item loaded, and only while the
    // client is connected.
    if (!IsConnected() || !FPropertiesWnd || ASender != FPropertiesWnd || !FPropertiesWnd->Item)
        return;
    QString json;
    {
        TWaitCursor wait;
        GoogleDriveClient->GetItemJson(FPropertiesWnd->Item, json);
    }
    if (!FInformationWnd)
        FInformationWnd = Translated(new TGoogleDriveFileStorageItemInformationWnd(this));
    // Tied to the properties dialog rather than the main window, because that dialog is still open
    // underneath.
    TDynamicPopupScope popup(FInformationWnd, FPropertiesWnd);
    FInformationWnd->SetContent(json);
    // The name comes from the server: no folder part, nothing a file name cannot hold.
    QString name = FPropertiesWnd->Item->Name;
    // Keeps what follows the last separator of either kind. For a/b\c.txt the positions are 1 and
    // 3, so the copy starts at 4 and gives c.txt. Without a separator both are -1, the start is 0
    // and the whole name stays.
    name = name.mid(std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\'))) + 1);
    FInformationWnd->FileName = ReplaceInvalidFileNameChars(name);
    FInformationWnd->ShowModal();
}

void TGoogleDriveFileStorageWnd::EditSettings()
{
    if (!GoogleDriveClient)
        return;
    if (!FSettingsWnd)
        FSettingsWnd = Translated(new TGoogleDriveFileStorageSettingsWnd(this));
    TDynamicPopupScope popup(FSettingsWnd, this);
    // The dialog is reused, so it gets the current client each time, before LoadSettings. Values
    // are written back, and DoNotify called, only on acceptance.
    FSettingsWnd->Client = GoogleDriveClient;
    FSettingsWnd->LoadSettings();
    if (FSettingsWnd->ShowModal() == QDialog::Accepted) {
        FSettingsWnd->StoreSettings();
        DoNotify();
    }
}

void TGoogleDriveFileStorageWnd::RefreshList()
{
    // A refresh requested while offline or during another operation is dropped, not queued.
    if (GoogleDriveClient && GoogleDriveClient->IsConnected() && !GoogleDriveClient->IsBusy())
        RefreshShown();
}

void TGoogleDriveFileStorageWnd::OpenSelectedDirectory()
{
    TRemoteItem *item = GetFirstSelectedItem();
    if (!GoogleDriveClient || GetSelectedCount() != 1 || !item || !item->IsDirectory())
        return;
    TWaitCursor wait;
    // The up entry is a directory too, so it has to be caught before the cast below; it goes to
    // the parent through GoUp instead of ChangeDirectory.
    if (IsUpEntry(item)) {
        GoUp();
        return;
    }
    // The cast relies on the IsDirectory test above. The list switches only if the client really
    // changed folder; on failure it stays as it was.
    if (GoogleDriveClient->ChangeDirectory(static_cast<TRemoteDirectory *>(item)))
        ShowNewCurrent(QString());
}

void TGoogleDriveFileStorageWnd::ItemDblClick()
{
    OpenSelectedDirectory();
}

void TGoogleDriveFileStorageWnd::SelectionChanged()
{
    UpdateActionStates();
}

void TGoogleDriveFileStorageWnd::ListKeyDown(int &AKey, Qt::KeyboardModifiers AShift)
{
    // Key handling is shared with the base class, which gets the opening of a folder as a
    // callback. AKey is passed on by reference, so the helper can change it for the caller.
    HandleListKey(AKey, AShift, [this] { OpenSelectedDirectory(); });
}

void TGoogleDriveFileStorageWnd::CBShowOnlyRecognizedFilesClick()
{
    if (!Showing)
        ApplyShowOnlyRecognized(CBShowOnlyRecognizedFiles->isChecked());
}

void TGoogleDriveFileStorageWnd::BReturnToRootClick()
{
    ReturnToRoot();
}

void TGoogleDriveFileStorageWnd::UpdatePathLabel()
{
    // Without a connection or a known root the old text stays; when disconnected it cannot be
    // seen, because UpdateActionStates hides the top panel.
    if (!IsConnected() || !GoogleDriveClient->Root)
        return;
    const QString root = GoogleDriveClient->Root->Name;
    LPath->setText(root + QStringLiteral(":\\") + DirectoryPath(GoogleDriveClient->Current));
}

// Brings the title, the actions and the top panel in line with the connection and the selection.
// It is called after nearly every command, so it must stay harmless to repeat.
void TGoogleDriveFileStorageWnd::UpdateActionStates()
{
    const bool connected = IsConnected();
    TRemoteFileStorageBaseWnd::UpdateActionStates();
    QString caption = GTL_LngStrW(WndSection, "GoogleDriveFileStorageWnd");
    // The built-in title is used when the translation yields no text.
    if (caption.isEmpty())
        caption = QStringLiteral("Zdalny magazyn danych - Google Drive");
    if (GoogleDriveClient) {
        const QString name = GoogleDriveClient->UserDisplayName;
        const QString mail = GoogleDriveClient->UserEmail;
        // With name N and mail M the title ends in [N / M]; with just one of them, in [N] or [M];
        // with neither, nothing is added.
        if (!name.isEmpty() && !mail.isEmpty())
            caption += QStringLiteral(" [") + name + QStringLiteral(" / ") + mail + QLatin1Char(']');
        else if (!name.isEmpty() || !mail.isEmpty())
            caption += QStringLiteral(" [") + (name.isEmpty() ? mail : name) + QLatin1Char(']');
    }
    setWindowTitle(caption);
    TRemoteItem *first = GetFirstSelectedItem();
    // The item commands need a connection and exactly one selected item that is not the up entry.
    // The null test on the item also protects the IsDirectory call below.
    const bool one = connected && GetSelectedCount() == 1 && first && !IsUpEntry(first);
    AItemProperties->setEnabled(one);
    AItemDescription->setEnabled(one);
    ASwitchStarred->setEnabled(one);
    ARenameDirectory->setEnabled(one && first->IsDirectory());
    TopPanel->setVisible(connected);
    UpdatePathLabel();
}

/*
 * Implements the FTP store window, its directory list and its small dialogs. Commands check the
 * client and the selection, call the client, and then bring the list and the action states up to
 * date. The client's questions for a user name, a password or a directory name come back through
 * handlers that are installed just for the call that may need them. Transfers run in the base
 * window, which gets hooks leading back to the progress methods here. Clean-up that must happen on
 * failure too sits in TFinally guards, whose order of declaration matters.
 */
#include "FtpFileStorageWnd.h"

#include "StorageWndSupport.h"

#include "bindings/Guitransl.h"
#include "shell/GuardedApplication.h"
#include "shell/Messageboxes.h"
#include "shell/WaitCursor.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Remotefilestorage;

namespace {

const QByteArray WndSection = "FTPFILESTORAGEWND";
const QByteArray FrameSection = "FTPFILESTORAGEDIRECTORYFRAME";

// A null item gives false, since dynamic_cast of a null pointer yields null, so callers may pass
// the result of an empty selection.
bool IsUpEntry(TRemoteItem *AItem)
{
    return dynamic_cast<TFtpUpDirectory *>(AItem) != nullptr;
}

// Gives the rank that CompareArchiveColumns uses for kinds: database 3, settings 2, unknown 1.
// Other kinds, and items that are not files, share 0.
int KindRank(TRemoteItem *AItem)
{
    auto *file = dynamic_cast<TRemoteFile *>(AItem);
    if (!file)
        return 0;
    return file->Kind == rfkDatabase ? 3 : (file->Kind == rfkSettings ? 2 : (file->Kind == rfkUnknown ? 1 : 0));
}

} // namespace

// ---------------------------------------------------------------- directory frame

TFtpFileStorageDirectoryFrame::TFtpFileStorageDirectoryFrame(QWidget *AParent)
    : TRemoteFileStorageDirectoryFrame(AParent)
{
    setObjectName(QStringLiteral("FtpFileStorageDirectoryFrame"));
    ShowOnlyRecognized = true;
    SortColumn = 0;
    // The position in this list is the StateIndex that rows refer to: FillListItem uses 2 for an
    // unrecognized file, 3 for a directory and 4 for the way up. Change the order in both places
    // together.
    SetStateIcons(
        {StorageStateIcon(0), StorageStateIcon(1), StorageStateIcon(2), StorageStateIcon(3), StorageStateIcon(4)});
}

void TFtpFileStorageDirectoryFrame::SetupColumns()
{
    SetupArchiveColumns(FrameSection);
}

// Tests run from the most special entry to the most general and each branch returns. The way up
// has to come first, or it could be taken for an ordinary directory and get a date and a kind
// text.
void TFtpFileStorageDirectoryFrame::FillListItem(TRemoteItem *AItem, TRemoteListRow &ARow)
{
    ARow.Caption = AItem->GetDisplayName();
    if (IsUpEntry(AItem)) {
        ARow.StateIndex = 4;
        return;
    }
    if (AItem->IsDirectory()) {
        // Subitems are placed by position: date, an empty slot, size, kind. The empty strings keep
        // the kind text in the fourth place although a directory has no size to show.
        ARow.SubItems = {DateTimeText(AItem->Time), QString(), QString(), GTL_LngStrW(FrameSection, "Directory")};
        ARow.StateIndex = 3;
        return;
    }
    auto *file = dynamic_cast<TRemoteFile *>(AItem);
    // An item that is neither a directory nor a TRemoteFile keeps just its caption.
    if (!file)
        return;
    if (!file->IsRecognized()) {
        ARow.SubItems = {DateTimeText(file->Time), QString(), KiloText(file->StoredSize),
                         GTL_LngStrW(FrameSection, "File")};
        ARow.StateIndex = 2;
        return;
    }
    FillArchiveRow(file, ARow, FrameSection);
}

// The base class can hide an entry first, the way up included. After that the way up passes before
// the name test, so its own name cannot hide it.
bool TFtpFileStorageDirectoryFrame::IsItemShown(TRemoteItem *AItem)
{
    if (!TRemoteFileStorageDirectoryFrame::IsItemShown(AItem))
        return false;
    if (IsUpEntry(AItem))
        return true;
    if (AItem->IsDirectory()) {
        const QString &name = AItem->Name;
        // A listing may name the directory itself and its parent as entries; those would duplicate
        // the way up. Names holding a separator are hidden as well, because they do not denote a
        // single child: "a/b" is dropped, while "a.b" stays.
        if (name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('/'))
            || name.contains(QLatin1Char('\\')))
            return false;
    }
    return true;
}

// A negative result puts A first. Directories come before files, and among directories the way up
// leads; just the pairs that tie on both tests are compared by column. For example, the way up
// against a directory "abc" gives -1 whatever the columns hold.
int TFtpFileStorageDirectoryFrame::CompareItems(TRemoteItem *A, TRemoteItem *B)
{
    if (A->IsDirectory() != B->IsDirectory())
        return A->IsDirectory() ? -1 : 1;
    // The first test has already shown that A and B are the same sort of entry, so checking A
    // alone is enough here.
    if (A->IsDirectory() && IsUpEntry(A) != IsUpEntry(B))
        return IsUpEntry(A) ? -1 : 1;
    return CompareArchiveColumns(A, B, KindRank);
}

// ---------------------------------------------------------------- small windows

TFtpFileStorageItemPropertiesWnd::TFtpFileStorageItemPropertiesWnd(QWidget *AOwner) : TBaseForm(AOwner)
{
    setObjectName(QStringLiteral("FtpFileStorageItemPropertiesWnd"));
    setWindowTitle(QStringLiteral("Fizyczne właściwości obiektu na serwerze"));
    SetDialogFlags(this);
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    grid->addWidget(NewLabel(this, "LFileName", "Nazwa:"), 0, 0);
    EFileName = NewEdit(this, "EFileName");
    EFileName->setReadOnly(true);
    EFileName->setFrame(false);
    grid->addWidget(EFileName, 0, 1);
    LItemTypeValue = AddValueRow(this, grid, 1, "LItemType", "Rodzaj:", "LItemTypeValue");
    LSizeValue = AddValueRow(this, grid, 2, "LSize", "Rozmiar:", "LSizeValue");
    LModifiedDateValue = AddValueRow(this, grid, 3, "LModifiedDate", "Zmodyfikowany:", "LModifiedDateValue");
    LPermissionDisplayValue =
        AddValueRow(this, grid, 4, "LPermissionDisplay", "Uprawnienia:", "LPermissionDisplayValue");
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    BClose = NewButton(this, "BClose", "Zamknij");
    layout->addLayout(ButtonRow({BClose}));
    setMinimumWidth(400);
    ConnectCommand(BClose, &QPushButton::clicked, this, &TFtpFileStorageItemPropertiesWnd::BCloseClick);
}

// Item must be set before this call. With a null Item the method returns early and the fields keep
// what they showed last.
void TFtpFileStorageItemPropertiesWnd::ShowItem()
{
    if (!Item)
        return;
    EFileName->setText(Item->Name);
    EFileName->setCursorPosition(0);
    LModifiedDateValue->setText(DateTimeText(Item->Time));
    // This default applies to an entry that is neither one of the FTP classes nor a directory.
    std::uint8_t type = ditFile;
    QString permissions;
    // The FTP classes are tried first because they carry their own item type and permissions,
    // which is how a symbolic link can be told from a plain file. The IsDirectory fallback knows
    // the type alone and leaves the permissions blank.
    if (auto *file = dynamic_cast<TFtpFile *>(Item)) {
        type = file->ItemType;
        permissions = file->PermissionDisplay;
    } else if (auto *dir = dynamic_cast<TFtpDirectory *>(Item)) {
        type = dir->ItemType;
        permissions = dir->PermissionDisplay;
    } else if (Item->IsDirectory()) {
        type = ditDirectory;
    }
    // Indexed by the item type, so the order of the texts has to follow the values of that
    // enumeration.
    static const char *types[] = {"Directory", "File", "Symbolic link (file)", "Symbolic link (directory)"};
    // The type is unsigned, so this one comparison covers the whole range: 0 to 3 select a text, 4
    // and above give an empty label instead of reading past the table.
    LItemTypeValue->setText(type < 4 ? QString::fromLatin1(types[type]) : QString());
    LPermissionDisplayValue->setText(permissions);
    auto *file = dynamic_cast<TRemoteFile *>(Item);
    // Entries that are not files have no stored size and show as zero.
    LSizeValue->setText(WholeNumberText(file ? double(file->StoredSize) : 0.0));
}

void TFtpFileStorageItemPropertiesWnd::BCloseClick()
{
    reject();
}

TFtpFileStorageUsernameWnd::TFtpFileStorageUsernameWnd(QWidget *AOwner) : TValueWnd(AOwner)
{
    setObjectName(QStringLiteral("FtpFileStorageUsernameWnd"));
    setWindowTitle(QStringLiteral("Nazwa użytkownika"));
}

TFtpFileStoragePasswordWnd::TFtpFileStoragePasswordWnd(QWidget *AOwner) : TValueWnd(AOwner)
{
    setObjectName(QStringLiteral("FtpFileStoragePasswordWnd"));
    setWindowTitle(QStringLiteral("Hasło"));
    SetPasswordChar(QLatin1Char('*'));
}

TFtpFileStorageDirNameWnd::TFtpFileStorageDirNameWnd(QWidget *AOwner) : TValueWnd(AOwner)
{
    setObjectName(QStringLiteral("FtpFileStorageDirNameWnd"));
    setWindowTitle(QStringLiteral("Nazwa nowego katalogu"));
}

TFtpFileStorageProgressWnd::TFtpFileStorageProgressWnd(QWidget *AOwner) : TProgressWnd(AOwner)
{
    setObjectName(QStringLiteral("FtpFileStorageProgressWnd"));
}

// ---------------------------------------------------------------- the window

TFtpFileStorageWnd::TFtpFileStorageWnd(QWidget *AOwner) : TRemoteFileStorageBaseWnd(AOwner)
{
    setObjectName(QStringLiteral("FtpFileStorageWnd"));
    setWindowTitle(QStringLiteral("Zdalny magazyn danych - FTP"));
    setMinimumSize(700, 400);
    resize(734, 561);
    // Created before the speed buttons and the first UpdateActionStates call, since both use this
    // action.
    AItemProperties = NewAction("AItemProperties", QStyle::SP_MessageBoxInformation);
    ConnectCommand(AItemProperties, &QAction::triggered, this, &TFtpFileStorageWnd::AItemPropertiesExecute);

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
    LPath->setMinimumWidth(100);
    // With the Ignored policy a long path cannot push the window wider; the label takes the space
    // left in the stretched column, down to its minimum of 100.
    LPath->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    BReturnToRoot = NewButton(TopPanel, "BReturnToRoot", "/");
    BReturnToRoot->setMinimumWidth(40);
    BReturnToRoot->setMaximumWidth(40);
    BGoToDefault = NewButton(TopPanel, "BGoToDefault", "Domyślny");
    CBShowOnlyRecognizedFiles = NewCheck(TopPanel, "CBShowOnlyRecognizedFiles",
                                         "Pokazuj tylko pliki rozpoznane jako archiwa danych i ustawień");
    top->addWidget(LPath, 0, 0);
    top->addWidget(BReturnToRoot, 0, 1);
    top->addWidget(BGoToDefault, 0, 2);
    top->addWidget(CBShowOnlyRecognizedFiles, 1, 0, 1, 3);
    top->setColumnStretch(0, 1);
    layout->addWidget(TopPanel);

    // Frame() casts DirectoryFrame with an unchecked static_cast, so this factory must keep
    // producing a TFtpFileStorageDirectoryFrame.
    DirectoryPanel = NewDirectoryPanel([](QWidget *AParent) { return new TFtpFileStorageDirectoryFrame(AParent); });
    layout->addWidget(DirectoryPanel, 1);

    BottomPanel = new QWidget(this);
    BottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    auto *bottom = new QVBoxLayout(BottomPanel);
    bottom->setContentsMargins(0, 4, 0, 0);
    auto *buttons = new QHBoxLayout;
    AddSpeedButtons(buttons, BottomPanel,
                    {{"SBStoreData", AStoreDatabase},
                     {"SBStoreSettings", AStoreSettings},
                     {"SBRestore", ARestore},
                     {"SBRetrieve", ASave},
                     {"SBItemProperties", AItemProperties},
                     {"SBDelete", ADelete},
                     {"SBCreateDirectory", ACreateDirectory},
                     {"SBRefresh", ARefresh},
                     {"SBSettings", ASettings}});
    bottom->addLayout(buttons);
    AccountsFrame = new TFtpFileStorageAccountsFrame(BottomPanel);
    LAccount = AddAccountRow(bottom, BottomPanel, AccountsFrame);
    layout->addWidget(BottomPanel);

    // The handlers are attached after both frames exist. They drop the sender argument and call
    // virtual methods, so a subclass can change the reaction without attaching anything again.
    DirectoryFrame->OnItemDblClick = [this](QObject *) { DoItemDblClick(); };
    DirectoryFrame->OnSelectionChange = [this](QObject *) { DoSelectionChange(); };
    DirectoryFrame->OnListKeyDown = [this](QObject *, int &AKey, Qt::KeyboardModifiers AShift) {
        DoListKeyDown(AKey, AShift);
    };
    AccountsFrame->OnAccountSelect = [this](QObject *) { DoAccountSelect(); };
    // Qt emits clicked for user action but not for setChecked, so setting the box from code does
    // not start this handler.
    ConnectCommand(CBShowOnlyRecognizedFiles, &QCheckBox::clicked, this,
                   &TFtpFileStorageWnd::CBShowOnlyRecognizedFilesClick);
    ConnectCommand(BReturnToRoot, &QPushButton::clicked, this, &TFtpFileStorageWnd::BReturnToRootClick);
    ConnectCommand(BGoToDefault, &QPushButton::clicked, this, &TFtpFileStorageWnd::BGoToDefaultClick);
    // No client is set yet at this point, so this puts the window into its disconnected state: top
    // panel hidden and account choice enabled.
    UpdateActionStates();
}

TFtpFileStorageWnd::~TFtpFileStorageWnd() = default;

// Creates the window on first use, without a parent widget, so the unique_ptr is its one owner.
// Code that must not create it reads FProgress directly, as CloseProgress does.
TFtpFileStorageProgressWnd *TFtpFileStorageWnd::ProgressWnd()
{
    if (!FProgress)
        FProgress.reset(Translated(new TFtpFileStorageProgressWnd()));
    return FProgress.get();
}

void TFtpFileStorageWnd::OnShellLoaded()
{
    TRemoteFileStorageBaseWnd::OnShellLoaded();
    TranslateAction(AItemProperties, WndSection);
}

TRemoteFileStorageClient *TFtpFileStorageWnd::SetClient(TRemoteFileStorageClient *AClient)
{
    return AdoptClient(AClient, FtpClient);
}

void TFtpFileStorageWnd::FormShow()
{
    {
        // While this is true, CBShowOnlyRecognizedFilesClick ignores the check box. The inner
        // block ends before UpdateActionStates, so the former value is back by then, and also
        // after an exception.
        const QScopedValueRollback loading(Loading, true);
        if (FtpClient) {
            ShowActiveAccount(AccountsFrame, FtpClient->GetAccounts());
            Frame()->Directory = FtpClient->Current;
        }
        Frame()->ShowDirectory();
        CBShowOnlyRecognizedFiles->setChecked(Frame()->ShowOnlyRecognized);
    }
    UpdateActionStates();
}

// Activates the chosen account, connects, lists the current directory and then, if the account
// asks for it, moves on to the default directory. It does nothing without a client or when already
// connected.
void TFtpFileStorageWnd::Connect()
{
    if (!FtpClient || FtpClient->IsConnected())
        return;
    TFtpAccountsLib *accounts = FtpClient->GetAccounts();
    // A refusal here ends the attempt before any handler has been installed, so there is nothing
    // to undo.
    if (!ActivateSelectedAccount(AccountsFrame, accounts, WndSection))
        return;
    TWaitCursor wait;
    FtpClient->OnAskPassword = [this](TFtpStorageClient *, QString &AValue, bool &ACancel) {
        AskPassword(AValue, ACancel);
    };
    FtpClient->OnAskUsername = [this](TFtpStorageClient *, QString &AValue, bool &ACancel) {
        AskUsername(AValue, ACancel);
    };
    bool connected = false;
    {
        // Runs when the block is left, by an exception too. The handlers capture this window and
        // belong to this one attempt, so they are taken off again; the action states are refreshed
        // whether or not the connection was made.
        TFinally end([this] {
            FtpClient->OnAskPassword = nullptr;
            FtpClient->OnAskUsername = nullptr;
            UpdateActionStates();
        });
        connected = FtpClient->Connect();
        if (connected) {
            // The old rows go before the new directory is set and fetched, so a slow or failed
            // Refresh does not leave entries of an earlier listing on view.
            Frame()->ClearList();
            Frame()->Directory = FtpClient->Current;
            FtpClient->Refresh();
            Frame()->ShowDirectory();
        }
    }
    if (!connected)
        return;
    TFtpAccount *active = accounts->GetActiveFtpAccount();
    // A default directory of nothing but blanks counts as unset, so the list then stays where the
    // connection began.
    if (active && active->AutoUseDefaultDir && !active->DefaultDir.trimmed().isEmpty())
        GoToDefaultDirectory();
}

// The dialog is created at the first question and kept as a child of this window for later ones.
// The answer and the cancel flag travel back to the client through the two references. AskUsername
// and AskDirectoryName work the same way.
void TFtpFileStorageWnd::AskPassword(QString &AValue, bool &ACancel)
{
    if (!FPasswordWnd)
        FPasswordWnd = Translated(new TFtpFileStoragePasswordWnd(this));
    AskValue(FPasswordWnd, this, AValue, ACancel);
}

void TFtpFileStorageWnd::AskUsername(QString &AValue, bool &ACancel)
{
    if (!FUsernameWnd)
        FUsernameWnd = Translated(new TFtpFileStorageUsernameWnd(this));
    AskValue(FUsernameWnd, this, AValue, ACancel);
}

void TFtpFileStorageWnd::AskDirectoryName(QString &AValue, bool &ACancel)
{
    if (!FDirNameWnd)
        FDirNameWnd = Translated(new TFtpFileStorageDirNameWnd(this));
    AskValue(FDirNameWnd, this, AValue, ACancel);
}

void TFtpFileStorageWnd::Disconnect()
{
    if (FtpClient && FtpClient->IsConnected())
        DisconnectClient();
}

void TFtpFileStorageWnd::RefreshList()
{
    if (FtpClient && FtpClient->IsConnected())
        RefreshShown();
}

void TFtpFileStorageWnd::LeftDirectorySelected()
{
    Frame()->NotifySelectionChange();
}

// Acts on exactly one selected directory; a file or a multiple selection is ignored. It serves
// both the double click and the key handler.
void TFtpFileStorageWnd::OpenSelectedItem()
{
    if (!FtpClient || GetSelectedCount() != 1)
        return;
    TRemoteItem *item = GetFirstSelectedItem();
    if (!item || !item->IsDirectory())
        return;
    TWaitCursor wait;
    QString left;
    bool changed = false;
    if (IsUpEntry(item)) {
        // Read before the move, because Current changes with it. Going up from "b" inside "a"
        // hands "b" to ShowNewCurrent; going down hands over an empty string.
        left = FtpClient->Current ? FtpClient->Current->Name : QString();
        changed = FtpClient->ChangeDirectoryUp();
    } else {
        // The IsDirectory test above is what this unchecked cast relies on.
        changed = FtpClient->ChangeDirectory(static_cast<TRemoteDirectory *>(item));
    }
    if (changed)
        ShowNewCurrent(left);
}

void TFtpFileStorageWnd::GoToDefaultDirectory()
{
    if (!FtpClient)
        return;
    // Shows whatever directory the client ends up in, even if the change fails or throws. The
    // guard is declared before the wait cursor, and locals are destroyed in reverse, so the cursor
    // is restored before the list is redrawn.
    TFinally end([this] {
        Frame()->Directory = FtpClient->Current;
        Frame()->ShowDirectory();
        UpdateActionStates();
    });
    TWaitCursor wait;
    FtpClient->GoToDefaultDirectory();
}

void TFtpFileStorageWnd::DoItemDblClick()
{
    OpenSelectedItem();
}

void TFtpFileStorageWnd::DoAccountSelect()
{
    UpdateActionStates();
}

void TFtpFileStorageWnd::DoSelectionChange()
{
    UpdateActionStates();
}

void TFtpFileStorageWnd::DoListKeyDown(int &AKey, Qt::KeyboardModifiers AShift)
{
    HandleListKey(AKey, AShift, [this] { OpenSelectedItem(); });
}

// Shows host and port of the active account followed by the directory path: host "files" with port
// 21 starts the label with "files:21". Without a connection the old text stays, but
// UpdateActionStates hides the panel around it then.
void TFtpFileStorageWnd::UpdatePathLabel()
{
    if (!FtpClient || !FtpClient->IsConnected())
        return;
    TFtpAccount *account = FtpClient->GetAccounts()->GetActiveFtpAccount();
    QString path = account ? account->Host + QLatin1Char(':') + QString::number(account->ConnectionPort()) : QString();
    LPath->setText(path + DirectoryPath(FtpClient->Current));
}

// Brings the controls in line with connection and selection; call it after either changes. The
// base class handles the shared actions, and the rest here is specific to FTP.
void TFtpFileStorageWnd::UpdateActionStates()
{
    const bool connected = IsConnected();
    TRemoteFileStorageBaseWnd::UpdateActionStates();
    TRemoteItem *first = GetFirstSelectedItem();
    // The way up is excluded because it stands for navigation and has no properties of its own to
    // show.
    AItemProperties->setEnabled(connected && GetSelectedCount() == 1 && first && !IsUpEntry(first));
    // The account can be changed only while disconnected, so the combo keeps matching the account
    // in use.
    AccountsFrame->setEnabled(!connected);
    TopPanel->setVisible(connected);
    UpdatePathLabel();
    TFtpAccount *active = FtpClient ? FtpClient->GetAccounts()->GetActiveFtpAccount() : nullptr;
    BGoToDefault->setEnabled(active && !active->DefaultDir.isEmpty());
}

void TFtpFileStorageWnd::CBShowOnlyRecognizedFilesClick()
{
    if (!Loading)
        ApplyShowOnlyRecognized(CBShowOnlyRecognizedFiles->isChecked());
}

void TFtpFileStorageWnd::BReturnToRootClick()
{
    ReturnToRoot();
}

void TFtpFileStorageWnd::BGoToDefaultClick()
{
    GoToDefaultDirectory();
}

// Builds the callbacks for one transfer. They capture this window, so they must not outlive it,
// and they call virtual methods, so overrides take effect.
TRemoteFileStorageBaseWnd::TTransferHooks TFtpFileStorageWnd::TransferHooks(bool AUpload)
{
    // The progress callback does not say which way the data flows, so the direction is kept here
    // for DoTransferProgress to choose its abort question.
    Uploading = AUpload;
    return {
        [this, AUpload] { AUpload ? DoStoreBegin() : DoRetrieveBegin(); },
        [this](bool &AAbort, std::int64_t ADone, std::int64_t ATotal) { DoTransferProgress(AAbort, ADone, ATotal); },
        [this] { DoTransferEnd(); },
        [this](TRemoteFile *AFile, QIODevice *AStream) { return SaveDatabaseToFile(AFile, AStream); },
        [this](TRemoteFile *AFile, QIODevice *AStream) { return SaveSettingsToFile(AFile, AStream); }};
}

void TFtpFileStorageWnd::StoreDatabase()
{
    if (FtpClient)
        StoreArchive(false, false);
}

void TFtpFileStorageWnd::StoreSettings()
{
    if (FtpClient)
        StoreArchive(true, true);
}

void TFtpFileStorageWnd::Retrieve(bool ASaveToFile)
{
    if (FtpClient)
        RetrieveSelected(ASaveToFile, WndSection);
}

// Differs from SaveSettingsToFile in the last argument alone: false stands for a database archive,
// true for a settings archive.
bool TFtpFileStorageWnd::SaveDatabaseToFile(TRemoteFile *AItem, QIODevice *AStream)
{
    return SaveRetrievedToFile(AItem, AStream, false);
}

bool TFtpFileStorageWnd::SaveSettingsToFile(TRemoteFile *AItem, QIODevice *AStream)
{
    return SaveRetrievedToFile(AItem, AStream, true);
}

void TFtpFileStorageWnd::PrepareProgress()
{
    ProgressPrepare(ProgressWnd());
}

void TFtpFileStorageWnd::DoStoreBegin()
{
    ProgressShow(ProgressWnd(), GTL_LngStrW(WndSection, "SendingToFtpServer"));
}

void TFtpFileStorageWnd::DoRetrieveBegin()
{
    ProgressShow(ProgressWnd(), GTL_LngStrW(WndSection, "RetrievingFromFtpServer"));
}

void TFtpFileStorageWnd::DoTransferProgress(bool &AAbort, std::int64_t ADone, std::int64_t ATotal)
{
    ProgressStep(ProgressWnd(), AAbort, ADone, ATotal,
                 GTL_LngStr(WndSection, Uploading ? "UploadAbortPrompt" : "DownloadAbortPrompt"), nullptr);
}

void TFtpFileStorageWnd::DoTransferEnd()
{
    CloseProgress();
}

// Passes the raw pointer instead of calling ProgressWnd(), which would create a window just to
// close it.
void TFtpFileStorageWnd::CloseProgress()
{
    ProgressClose(FProgress.get());
}

void TFtpFileStorageWnd::DeleteSelected()
{
    if (!FtpClient || GetSelectedCount() == 0)
        return;
    if (!ConfirmDestructiveMsg(GTL_LngStr(WndSection, "DeleteItemPrompt")))
        return;
    TFinally end([this] { UpdateActionStates(); });
    TWaitCursor wait;
    // The selection is copied first, so indexes into the live selection are not used while items
    // are being deleted.
    std::vector<TRemoteItem *> selected;
    // GetSelectedItem is read up to its first null, which ends the loop.
    for (int i = 0; TRemoteItem *item = GetSelectedItem(i); ++i)
        selected.push_back(item);
    bool sent = false;
    for (TRemoteItem *item : selected) {
        // The way up names no directory of its own: nothing to remove on the server.
        if (IsUpEntry(item) || item->Name.isEmpty())
            continue;
        FtpClient->DeleteItem(item);
        sent = true;
    }
    // The list is fetched once after all deletions, not after each. If just the way up was
    // selected, nothing was sent and no refresh takes place; if Refresh reports failure, the rows
    // stay as they are.
    if (sent && FtpClient->Refresh())
        Frame()->ShowDirectory();
}

// The client asks for the name during its own CreateDirectory call, so the handler exists for that
// call alone and the guard removes it on every way out.
void TFtpFileStorageWnd::CreateDirectory()
{
    if (!FtpClient)
        return;
    TFinally end([this] {
        FtpClient->OnAskDirectoryName = nullptr;
        UpdateActionStates();
    });
    FtpClient->OnAskDirectoryName = [this](TFtpStorageClient *, QString &AValue, bool &ACancel) {
        AskDirectoryName(AValue, ACancel);
    };
    TRemoteDirectory *created = nullptr;
    TWaitCursor wait;
    // Both the result and the pointer are tested, since a row can be added just for a directory
    // the client handed back. The new entry is added without fetching the whole list again.
    if (FtpClient->CreateDirectory(&created) && created)
        Frame()->AddShown(created, true);
}

void TFtpFileStorageWnd::AItemPropertiesExecute()
{
    TRemoteItem *item = GetFirstSelectedItem();
    if (!item)
        return;
    // IsNew exists on the two FTP classes separately, hence two casts; an item of another class
    // counts as not new. A new entry gets a message in place of the dialog.
    bool isNew = false;
    if (auto *file = dynamic_cast<TFtpFile *>(item))
        isNew = file->IsNew;
    else if (auto *dir = dynamic_cast<TFtpDirectory *>(item))
        isNew = dir->IsNew;
    if (isNew) {
        ErrorMsg(GTL_LngStr(WndSection, "ErrorNoItemPropertiesAvailable"));
        return;
    }
    if (!FPropertiesWnd)
        FPropertiesWnd = Translated(new TFtpFileStorageItemPropertiesWnd(this));
    TDynamicPopupScope popup(FPropertiesWnd, this);
    // The dialog is reused, so Item has to be replaced and ShowItem called before each opening, or
    // it would show the previous entry.
    FPropertiesWnd->Item = item;
    FPropertiesWnd->ShowItem();
    FPropertiesWnd->ShowModal();
}

// Accounts are not edited during a connection; the user gets a message and has to disconnect
// first.
void TFtpFileStorageWnd::EditSettings()
{
    if (IsConnected()) {
        ErrorMsg(GTL_LngStr(WndSection, "ErrorConfigurationConnected"));
        return;
    }
    if (!FtpClient)
        return;
    if (!FSettingsWnd)
        FSettingsWnd = Translated(new TFtpFileStorageSettingsWnd(this));
    // Set at each opening because the settings window outlives a single use, while the client may
    // have been replaced in between.
    FSettingsWnd->Client = FtpClient;
    EditAccounts(FSettingsWnd, AccountsFrame, FtpClient->GetAccounts());
}

/*
 * Presents a mailbox as a store of database and settings archives: it connects through
 * EmailClient, shows the listing in the directory frame, sends archives by SMTP and retrieves or
 * deletes those already there. The client calls back for passwords, user names and listing
 * progress; these callbacks are installed for one operation and cleared by TFinally, so they are
 * gone after a failure too. Rows refer to items of the client's listing, so the directory is shown
 * again after an operation that may change it. Helper windows are created at first use and kept.
 */
#include "EmailFileStorageWnd.h"

#include "EmailFileStorageAccountWnds.h"
#include "StorageWndSupport.h"

#include "bindings/Guitransl.h"
#include "core/UserErrorText.h"
#include "core/Dbappcommonsstrutils.h"
#include "shell/GuardedApplication.h"
#include "shell/Messageboxes.h"
#include "shell/WaitCursor.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Remotefilestorage;

namespace {

const QByteArray WndSection = "EMAILFILESTORAGEWND";
const QByteArray FrameSection = "EMAILFILESTORAGEDIRECTORYFRAME";

// Databases rank 3, settings 2 and everything else 1, including an item that is not a TRemoteFile
// at all. CompareItems passes this function on to the column comparison.
int KindRank(TRemoteItem *AItem)
{
    auto *file = dynamic_cast<TRemoteFile *>(AItem);
    if (!file)
        return 1;
    return file->Kind == rfkDatabase ? 3 : (file->Kind == rfkSettings ? 2 : 1);
}

} // namespace

// ---------------------------------------------------------------- frames

TEmailFileStorageDirectoryFrame::TEmailFileStorageDirectoryFrame(QWidget *AParent)
    : TRemoteFileStorageDirectoryFrame(AParent)
{
    setObjectName(QStringLiteral("EmailFileStorageDirectoryFrame"));
    // The list starts filtered; FormShow copies this value to the check box, so the two agree from
    // the first show.
    ShowOnlyRecognized = true;
    SortColumn = 1;
    SetStateIcons({StorageStateIcon(0), StorageStateIcon(1), StorageStateIcon(2)});
}

void TEmailFileStorageDirectoryFrame::SetupColumns()
{
    SetupArchiveColumns(FrameSection);
}

// An item that is not a TRemoteFile leaves the row as the caller passed it.
void TEmailFileStorageDirectoryFrame::FillListItem(TRemoteItem *AItem, TRemoteListRow &ARow)
{
    auto *file = dynamic_cast<TRemoteFile *>(AItem);
    if (!file)
        return;
    ARow.Caption = file->GetDisplayName();
    if (file->IsRecognized()) {
        FillArchiveRow(file, ARow, FrameSection);
    } else {
        // For an unrecognized message only the time is known, so the other three texts stay empty.
        ARow.SubItems = {DateTimeText(file->Time), QString(), QString(), QString()};
        ARow.StateIndex = 2;
    }
}

// Directories come before files whatever the sort column is; only two items of the same sort get
// as far as comparing columns.
int TEmailFileStorageDirectoryFrame::CompareItems(TRemoteItem *A, TRemoteItem *B)
{
    if (A->IsDirectory() != B->IsDirectory())
        return A->IsDirectory() ? -1 : 1;
    return CompareArchiveColumns(A, B, KindRank);
}

// With both parts filled the caption is the name followed by the address in angle brackets; with
// one filled it is that one alone. An account with neither gets a fixed text, so its entry is
// never blank.
QString TEmailFileStorageAccountsFrame::GetAccountCaption(TAccessAccount *AAccount)
{
    auto *account = static_cast<TEmailAccount *>(AAccount);
    if (!account->SenderName.isEmpty() && !account->SenderAddress.isEmpty())
        return account->SenderName + QStringLiteral(" <") + account->SenderAddress + QLatin1Char('>');
    if (!account->SenderAddress.isEmpty())
        return account->SenderAddress;
    if (!account->SenderName.isEmpty())
        return account->SenderName;
    return QStringLiteral("<unknown>");
}

// A library of another kind is refused with null and the current one is kept. GetAccountCaption
// depends on this check, because it casts accounts to TEmailAccount without testing them.
TAccessAccountsLib *TEmailFileStorageAccountsFrame::SetAccountsLib(TAccessAccountsLib *ALib)
{
    auto *lib = dynamic_cast<TEmailAccountsLib *>(ALib);
    if (!lib)
        return nullptr;
    AccountsLib = lib;
    return lib;
}

// ---------------------------------------------------------------- small windows

TEmailFileStorageProgressWnd::TEmailFileStorageProgressWnd(QWidget *AOwner) : TProgressWnd(AOwner)
{
    setObjectName(QStringLiteral("EmailFileStorageProgressWnd"));
    setWindowTitle(QString());
}

TEmailFileStorageUsernameWnd::TEmailFileStorageUsernameWnd(QWidget *AOwner) : TValueWnd(AOwner)
{
    setObjectName(QStringLiteral("EmailFileStorageUsernameWnd"));
}

TEmailFileStoragePasswordWnd::TEmailFileStoragePasswordWnd(QWidget *AOwner) : TValueWnd(AOwner)
{
    setObjectName(QStringLiteral("EmailFileStoragePasswordWnd"));
    SetPasswordChar(QLatin1Char('*'));
}

TEmailFileStorageItemPropertiesWnd::TEmailFileStorageItemPropertiesWnd(QWidget *AOwner) : TBaseForm(AOwner)
{
    setObjectName(QStringLiteral("EmailFileStorageItemPropertiesWnd"));
    setWindowTitle(QStringLiteral("Fizyczne właściwości obiektu na serwerze"));
    SetDialogFlags(this);
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    grid->addWidget(NewLabel(this, "LSubject", "Temat:"), 0, 0);
    ESubject = NewEdit(this, "ESubject");
    // A read-only edit rather than a label lets a long subject be scrolled and copied.
    ESubject->setReadOnly(true);
    grid->addWidget(ESubject, 0, 1);
    LFromValue = AddValueRow(this, grid, 1, "LFrom", "Od:", "LFromValue");
    LRecipientsValue = AddValueRow(this, grid, 2, "LRecipients", "Do:", "LRecipientsValue");
    LSizeValue = AddValueRow(this, grid, 3, "LSize", "Rozmiar:", "LSizeValue");
    LDateTimeValue = AddValueRow(this, grid, 4, "LDateTime", "Data / czas:", "LDateTimeValue");
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    BShowHeaders = NewButton(this, "BShowHeaders", "Pokaż nagłówki...");
    BClose = NewButton(this, "BClose", "Zamknij");
    layout->addLayout(ButtonRow({BShowHeaders, BClose}));
    setMinimumWidth(440);
    ConnectCommand(BShowHeaders, &QPushButton::clicked, this, &TEmailFileStorageItemPropertiesWnd::BShowHeadersClick);
    ConnectCommand(BClose, &QPushButton::clicked, this, &QDialog::reject);
}

// Item must be set before the call; without it the fields keep what they showed before.
void TEmailFileStorageItemPropertiesWnd::LoadItem()
{
    if (!Item)
        return;
    ESubject->setText(Item->Name);
    // setText leaves the cursor at the end, which would show the tail of a long subject instead of
    // its beginning.
    ESubject->setCursorPosition(0);
    LDateTimeValue->setText(DateTimeText(Item->Time));
    LSizeValue->setText(WholeNumberText(double(Item->StoredSize)));
    LFromValue->setText(Item->Sender);
    LRecipientsValue->setText(JoinStringList(Item->Recipients, QStringLiteral("; ")));
}

void TEmailFileStorageItemPropertiesWnd::BShowHeadersClick()
{
    // This window has no access to the mailbox: reading the headers is left to the callback, and
    // the button does nothing when none is set.
    if (OnShowHeaders)
        OnShowHeaders(this);
}

TEmailFileStorageItemHeadersWnd::TEmailFileStorageItemHeadersWnd(QWidget *AOwner) : TBaseForm(AOwner)
{
    setObjectName(QStringLiteral("EmailFileStorageItemHeadersWnd"));
    setWindowTitle(QStringLiteral("Nagłówki wiadomości email"));
    SetDialogFlags(this);
    setMinimumSize(600, 400);
    auto *layout = new QVBoxLayout(this);
    MHeaders = new QPlainTextEdit(this);
    MHeaders->setObjectName(QStringLiteral("MHeaders"));
    MHeaders->setReadOnly(true);
    MHeaders->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Without wrapping, one line on the screen is one line of the headers, and long ones are
    // scrolled sideways.
    MHeaders->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(MHeaders);
    BClose = NewButton(this, "BClose", "Zamknij");
    layout->addLayout(ButtonRow({BClose}));
    ConnectCommand(BClose, &QPushButton::clicked, this, &QDialog::reject);
}

// The window is reused for other messages, so the whole text is replaced and the view is put back
// to its start.
void TEmailFileStorageItemHeadersWnd::ShowHeaders(const QStringList &AHeaders)
{
    MHeaders->setPlainText(AHeaders.join(QLatin1Char('\n')));
    MHeaders->moveCursor(QTextCursor::Start);
    BClose->setFocus();
}

// ---------------------------------------------------------------- the window

TEmailFileStorageWnd::TEmailFileStorageWnd(QWidget *AOwner) : TRemoteFileStorageBaseWnd(AOwner)
{
    setObjectName(QStringLiteral("EmailFileStorageWnd"));
    setWindowTitle(QStringLiteral("Zdalny magazyn danych - skrzynka email"));
    setMinimumSize(600, 400);
    resize(734, 561);
    AItemProperties = NewAction("AItemProperties", QStyle::SP_MessageBoxInformation);
    ConnectCommand(AItemProperties, &QAction::triggered, this, &TEmailFileStorageWnd::AItemPropertiesExecute);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    TopPanel = new QWidget(this);
    TopPanel->setObjectName(QStringLiteral("TopPanel"));
    auto *top = new QHBoxLayout(TopPanel);
    top->setContentsMargins(0, 0, 0, 0);
    CBShowOnlyRecognizedFiles = NewCheck(TopPanel, "CBShowOnlyRecognizedFiles",
                                         "Pokazuj tylko elementy rozpoznane jako archiwa danych i ustawień");
    top->addWidget(CBShowOnlyRecognizedFiles);
    layout->addWidget(TopPanel);
    // The panel is built by the base class, and the function passed in makes it use the email
    // version of the frame.
    DirectoryPanel = NewDirectoryPanel([](QWidget *AParent) { return new TEmailFileStorageDirectoryFrame(AParent); });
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
                     {"SBDelete", ADelete},
                     {"SBItemProperties", AItemProperties},
                     {"SBRefresh", ARefresh},
                     {"SBSettings", ASettings}});
    bottom->addLayout(buttons);
    AccountsFrame = new TEmailFileStorageAccountsFrame(BottomPanel);
    LAccount = AddAccountRow(bottom, BottomPanel, AccountsFrame);
    layout->addWidget(BottomPanel);
    // CreateDirectory does nothing in this window, so its action is not offered.
    ACreateDirectory->setVisible(false);

    DirectoryFrame->OnSelectionChange = [this](QObject *) { DoSelectionChange(); };
    AccountsFrame->OnAccountSelect = [this](QObject *) { DoAccountSelect(); };
    ConnectCommand(CBShowOnlyRecognizedFiles, &QCheckBox::clicked, this,
                   &TEmailFileStorageWnd::CBShowOnlyRecognizedFilesClick);
    UpdateActionStates();
}

TEmailFileStorageWnd::~TEmailFileStorageWnd() = default;

// The window is made without a parent widget, so FProgress is what keeps and deletes it, unlike
// the other helper windows here, which get this window as owner.
TEmailFileStorageProgressWnd *TEmailFileStorageWnd::ProgressWnd()
{
    if (!FProgress)
        FProgress.reset(Translated(new TEmailFileStorageProgressWnd()));
    return FProgress.get();
}

// AItemProperties is created by this class, so it is translated here, after the base class has
// done its own step.
void TEmailFileStorageWnd::OnShellLoaded()
{
    TRemoteFileStorageBaseWnd::OnShellLoaded();
    TranslateAction(AItemProperties, WndSection);
}

TRemoteFileStorageClient *TEmailFileStorageWnd::SetClient(TRemoteFileStorageClient *AClient)
{
    return AdoptClient(AClient, EmailClient);
}

void TEmailFileStorageWnd::FormShow()
{
    {
        // While this is set, CBShowOnlyRecognizedFilesClick ignores the check box, so showing the
        // stored state does not apply the filter again.
        const QScopedValueRollback loading(Loading, true);
        if (EmailClient) {
            ShowActiveAccount(AccountsFrame, EmailClient->GetAccounts());
            // The frame must know the directory before ShowDirectory, which comes next and also
            // runs when there is no client.
            Frame()->Directory = EmailClient->Current;
        }
        Frame()->ShowDirectory();
        CBShowOnlyRecognizedFiles->setChecked(Frame()->ShowOnlyRecognized);
    }
    UpdateActionStates();
}

// The base class goes first and the lines after it have the last word on the actions that differ
// for a mailbox.
void TEmailFileStorageWnd::UpdateActionStates()
{
    const bool connected = IsConnected();
    TopPanel->setVisible(connected);
    TRemoteFileStorageBaseWnd::UpdateActionStates();
    // Repeated after the base call, so the action stays hidden whatever that call did to it.
    ACreateDirectory->setVisible(false);
    // The properties window shows a single message, so no selection and a multiple one both
    // disable the action.
    AItemProperties->setEnabled(connected && GetSelectedCount() == 1);
    // The account can be changed only while disconnected, as an open connection belongs to the
    // account it was made with.
    AccountsFrame->setEnabled(!connected);
}

// Must run before a password or user name can be asked for, because AskPassword and AskUsername
// use the two windows without creating them. AKey picks the titles: "Pop3Caption" when connecting
// and "SmtpCaption" when sending.
void TEmailFileStorageWnd::SetPromptCaptions(const QByteArray &AKey)
{
    if (!FUsernameWnd)
        FUsernameWnd = Translated(new TEmailFileStorageUsernameWnd(this));
    if (!FPasswordWnd)
        FPasswordWnd = Translated(new TEmailFileStoragePasswordWnd(this));
    FUsernameWnd->setWindowTitle(GTL_LngStrW("EMAILFILESTORAGEUSERNAMEWND", AKey));
    FPasswordWnd->setWindowTitle(GTL_LngStrW("EMAILFILESTORAGEPASSWORDWND", AKey));
}

// EmailClient must not be null here; the callers test it first. The four callbacks are set and
// cleared as a group, and each caller that sets them clears them in its TFinally.
void TEmailFileStorageWnd::SetListingEvents(bool ASet)
{
    if (!ASet) {
        EmailClient->OnListingBegin = nullptr;
        EmailClient->OnListingConfirm = nullptr;
        EmailClient->OnListingProgress = nullptr;
        EmailClient->OnListingEnd = nullptr;
        return;
    }
    EmailClient->OnListingBegin = [this](TRemoteFileStorageClient *) { DoListingBegin(); };
    EmailClient->OnListingConfirm = [this](TEmailStorageClient *, bool &AAbort, std::int64_t ACount) {
        DoListingConfirm(AAbort, ACount);
    };
    EmailClient->OnListingProgress = [this](TRemoteFileStorageClient *, bool &AAbort, std::int64_t ADone,
                                            std::int64_t ATotal) { DoListingProgress(AAbort, ADone, ATotal); };
    EmailClient->OnListingEnd = [this](TRemoteFileStorageClient *) { DoListingEnd(); };
}

// Does nothing if there is no client, if it is already connected or if the selected account cannot
// be activated.
void TEmailFileStorageWnd::Connect()
{
    if (!EmailClient || EmailClient->IsConnected())
        return;
    if (!ActivateSelectedAccount(AccountsFrame, EmailClient->GetAccounts(), WndSection))
        return;
    // The three mailbox error callbacks are not cleared at the end of this method, unlike the
    // prompts and the listing events set further down.
    EmailClient->OnMailboxCreateError = [this](TEmailStorageClient *, const QString &AMessage, bool &AAbort) {
        DoMailboxCreateError(AMessage, AAbort);
    };
    EmailClient->OnMailboxReadError = [this](TEmailStorageClient *, const QString &AMessage, bool &AAbort) {
        DoMailboxReadError(AMessage, AAbort);
    };
    EmailClient->OnMailboxWriteError = [this](TEmailStorageClient *, const QString &AMessage, bool &AAbort) {
        DoMailboxWriteError(AMessage, AAbort);
    };
    TWaitCursor wait;
    SetPromptCaptions("Pop3Caption");
    EmailClient->OnAskPop3Password = [this](TEmailStorageClient *, QString &AValue, bool &ACancel) {
        AskPassword(AValue, ACancel);
    };
    EmailClient->OnAskPop3Username = [this](TEmailStorageClient *, QString &AValue, bool &ACancel) {
        AskUsername(AValue, ACancel);
    };
    SetListingEvents(true);
    // Runs when the connection succeeds, fails or throws, so the progress window never outlives
    // the attempt and the actions match the state it ended in.
    TFinally end([this] {
        EmailClient->OnAskPop3Password = nullptr;
        EmailClient->OnAskPop3Username = nullptr;
        SetListingEvents(false);
        CloseProgress();
        UpdateActionStates();
    });
    // The rows are replaced only after a successful connection; otherwise the list is left as it
    // was.
    if (EmailClient->Connect()) {
        Frame()->ClearList();
        Frame()->Directory = EmailClient->Current;
        Frame()->ShowDirectory();
    }
}

void TEmailFileStorageWnd::Disconnect()
{
    if (EmailClient && EmailClient->IsConnected())
        DisconnectClient();
}

void TEmailFileStorageWnd::AskPassword(QString &AValue, bool &ACancel)
{
    AskValue(FPasswordWnd, this, AValue, ACancel);
}

void TEmailFileStorageWnd::AskUsername(QString &AValue, bool &ACancel)
{
    AskValue(FUsernameWnd, this, AValue, ACancel);
}

// Kind 0 sends the database and kind 1 the settings; other values are ignored.
void TEmailFileStorageWnd::Store(int AKind)
{
    if (!EmailClient || (AKind != 0 && AKind != 1))
        return;
    // Declared before the callbacks are set, so they are cleared even if something between here
    // and the end throws.
    TFinally end([this] {
        EmailClient->OnAskSmtpPassword = nullptr;
        EmailClient->OnAskSmtpUsername = nullptr;
    });
    SetPromptCaptions("SmtpCaption");
    EmailClient->OnAskSmtpPassword = [this](TEmailStorageClient *, QString &AValue, bool &ACancel) {
        AskPassword(AValue, ACancel);
    };
    EmailClient->OnAskSmtpUsername = [this](TEmailStorageClient *, QString &AValue, bool &ACancel) {
        AskUsername(AValue, ACancel);
    };
    // A message just sent is not in the mailbox's listing yet.
    StoreArchive(AKind == 1, true, [](TRemoteFile *ACreated) {
        // The mark makes IsNewItem hold back retrieving, deleting and showing properties for this
        // message, which has no place in the mailbox listing yet.
        if (auto *mail = dynamic_cast<TEmailFile *>(ACreated))
            mail->IsNew = true;
    });
}

// Also resets the state of a transfer: Uploading later picks the text of the abort question, and
// AbortConfirmed is cleared so that an abort confirmed in one transfer does not carry over to the
// next. The braces fill the hooks by position, so their order must follow the members of the
// struct.
TRemoteFileStorageBaseWnd::TTransferHooks TEmailFileStorageWnd::TransferHooks(bool AUpload)
{
    Uploading = AUpload;
    AbortConfirmed = false;
    return {
        [this, AUpload] { AUpload ? DoStoreBegin() : DoRetrieveBegin(); },
        [this](bool &AAbort, std::int64_t ADone, std::int64_t ATotal) { DoTransferProgress(AAbort, ADone, ATotal); },
        [this] { DoTransferEnd(); },
        [this](TRemoteFile *AFile, QIODevice *AStream) { return SaveDatabaseToFile(AFile, AStream); },
        [this](TRemoteFile *AFile, QIODevice *AStream) { return SaveSettingsToFile(AFile, AStream); }};
}

void TEmailFileStorageWnd::StoreDatabase()
{
    Store(0);
}

void TEmailFileStorageWnd::StoreSettings()
{
    Store(1);
}

// A null item, or one that is not a TEmailFile, counts as not new, since the cast then gives null.
bool TEmailFileStorageWnd::IsNewItem()
{
    auto *mail = dynamic_cast<TEmailFile *>(GetFirstSelectedItem());
    return mail && mail->IsNew;
}

void TEmailFileStorageWnd::Retrieve(bool ASaveToFile)
{
    if (!EmailClient)
        return;
    // The function passed in is a check with its own error message: false means the selected
    // message was just sent and cannot be retrieved yet.
    RetrieveSelected(ASaveToFile, WndSection, [this] {
        if (!IsNewItem())
            return true;
        ErrorMsg(GTL_LngStr(WndSection, "ErrorNoRetrieveAvailable"));
        return false;
    });
}

// This and SaveSettingsToFile differ only in the last argument, which is true for settings.
bool TEmailFileStorageWnd::SaveDatabaseToFile(TRemoteFile *AItem, QIODevice *AStream)
{
    return SaveRetrievedToFile(AItem, AStream, false);
}

bool TEmailFileStorageWnd::SaveSettingsToFile(TRemoteFile *AItem, QIODevice *AStream)
{
    return SaveRetrievedToFile(AItem, AStream, true);
}

void TEmailFileStorageWnd::DeleteSelected()
{
    if (!EmailClient || GetSelectedCount() == 0)
        return;
    if (IsNewItem()) {
        ErrorMsg(GTL_LngStr(WndSection, "ErrorNoDeleteAvailable"));
        return;
    }
    if (!ConfirmDestructiveMsg(GTL_LngStr(WndSection, "DeleteItemPrompt")))
        return;
    // Covers the early returns below as well, where the busy state has not begun yet; hence the
    // test before ending it.
    TFinally end([this] {
        if (Frame()->IsBusy())
            Frame()->EndBusy();
        UpdateActionStates();
    });
    TWaitCursor wait;
    std::vector<TRemoteItem *> files;
    // The selection is read by index until GetSelectedItem returns null, which ends the loop.
    for (int i = 0; TRemoteItem *item = GetSelectedItem(i); ++i) {
        if (!item->IsFile())
            continue;
        // One unrecognized item cancels the whole deletion. The items are gathered before the
        // first one is deleted, so at this point the mailbox is unchanged.
        if (!item->IsRecognized()) {
            ErrorMsg(GTL_LngStr(WndSection, "ErrorUnrecognizedDelete"));
            return;
        }
        files.push_back(item);
    }
    if (files.empty())
        return;
    // The listing may have changed before a failure: the rows follow it in every case.
    TFinally reshow([this] {
        if (Frame()->IsBusy())
            Frame()->EndBusy();
        Frame()->ShowDirectory();
    });
    // Locals are destroyed in reverse order, so at the end reshow runs first and end last: the
    // rows are rebuilt before the actions are updated from the selection.
    Frame()->BeginBusy();
    // The pointers in files come from the current listing, so they must not be used once Refresh
    // has run.
    EmailClient->DeleteItems(files);
    EmailClient->Refresh();
}

void TEmailFileStorageWnd::RefreshList()
{
    if (!EmailClient || !EmailClient->IsConnected())
        return;
    // A listing that fails partway has already dropped and added messages: the rows are
    // taken again from the mailbox listing as it is, never left on items it let go.
    TFinally end([this] {
        if (Frame()->IsBusy())
            Frame()->EndBusy();
        Frame()->ShowDirectory();
        SetListingEvents(false);
        CloseProgress();
        UpdateActionStates();
    });
    TWaitCursor wait;
    // Set before Refresh, because the client reports the listing through these callbacks while
    // Refresh is running.
    SetListingEvents(true);
    Frame()->BeginBusy();
    EmailClient->Refresh();
}

void TEmailFileStorageWnd::EditSettings()
{
    // Accounts are edited only while disconnected, so the account behind an open connection cannot
    // change under it.
    if (IsConnected()) {
        ErrorMsg(GTL_LngStr(WndSection, "ErrorConfigurationConnected"));
        return;
    }
    if (!EmailClient)
        return;
    if (!FSettingsWnd)
        FSettingsWnd = Translated(new TEmailFileStorageSettingsWnd(this));
    // The settings window is kept between calls, so the client is handed over each time in case it
    // has been replaced since.
    FSettingsWnd->Client = EmailClient;
    EditAccounts(FSettingsWnd, AccountsFrame, EmailClient->GetAccounts());
}

// Intentionally without effect: the action that would lead here is kept hidden in this window.
void TEmailFileStorageWnd::CreateDirectory()
{
}

void TEmailFileStorageWnd::DoAccountSelect()
{
    UpdateActionStates();
}

void TEmailFileStorageWnd::DoSelectionChange()
{
    UpdateActionStates();
}

void TEmailFileStorageWnd::CBShowOnlyRecognizedFilesClick()
{
    if (!Loading)
        ApplyShowOnlyRecognized(CBShowOnlyRecognizedFiles->isChecked());
}

void TEmailFileStorageWnd::AItemPropertiesExecute()
{
    auto *item = dynamic_cast<TEmailFile *>(GetFirstSelectedItem());
    if (!item)
        return;
    if (IsNewItem()) {
        ErrorMsg(GTL_LngStr(WndSection, "ErrorNoItemPropertiesAvailable"));
        return;
    }
    // A stored size of 0 is taken as not read yet, so the client is asked for it before LoadItem
    // fills the window.
    if (item->StoredSize == 0 && EmailClient) {
        TWaitCursor wait;
        EmailClient->ReadItemSize(item);
    }
    if (!FPropertiesWnd)
        FPropertiesWnd = Translated(new TEmailFileStorageItemPropertiesWnd(this));
    TDynamicPopupScope popup(FPropertiesWnd, this);
    FPropertiesWnd->Item = item;
    // Set only while the window is open, since ShowItemHeaders needs the item given to it just
    // above.
    FPropertiesWnd->OnShowHeaders = [this](QObject *ASender) { ShowItemHeaders(ASender); };
    FPropertiesWnd->LoadItem();
    FPropertiesWnd->ShowModal();
    FPropertiesWnd->OnShowHeaders = nullptr;
}

// The connection is tested again because this runs from a button in the properties window, after
// that window was opened.
void TEmailFileStorageWnd::ShowItemHeaders(QObject *)
{
    if (!IsConnected() || !FPropertiesWnd || !FPropertiesWnd->Item)
        return;
    QStringList headers;
    {
        // The inner block ends the wait cursor as soon as the headers are read, so it does not
        // stay on over the modal window that follows.
        TWaitCursor wait;
        EmailClient->ReadItemHeaders(FPropertiesWnd->Item, headers);
    }
    if (!FHeadersWnd)
        FHeadersWnd = Translated(new TEmailFileStorageItemHeadersWnd(this));
    // The owner here is the properties window, which is still open and modal beneath the headers
    // window.
    TDynamicPopupScope popup(FHeadersWnd, FPropertiesWnd);
    FHeadersWnd->ShowHeaders(headers);
    FHeadersWnd->ShowModal();
}

void TEmailFileStorageWnd::PrepareProgress()
{
    ProgressPrepare(ProgressWnd());
}

void TEmailFileStorageWnd::DoStoreBegin()
{
    ProgressShow(ProgressWnd(), GTL_LngStrW(WndSection, "SendingToSmtpServer"));
}

void TEmailFileStorageWnd::DoRetrieveBegin()
{
    ProgressShow(ProgressWnd(), GTL_LngStrW(WndSection, "RetrievingFromPop3Server"));
}

// Called again and again during a transfer, so the answer to the abort question is kept outside,
// in AbortConfirmed, which TransferHooks clears before each transfer.
void TEmailFileStorageWnd::DoTransferProgress(bool &AAbort, std::int64_t ADone, std::int64_t ATotal)
{
    ProgressStep(ProgressWnd(), AAbort, ADone, ATotal,
                 GTL_LngStr(WndSection, Uploading ? "UploadAbortPrompt" : "DownloadAbortPrompt"), &AbortConfirmed);
}

void TEmailFileStorageWnd::DoTransferEnd()
{
    CloseProgress();
}

// Takes the pointer from FProgress instead of calling ProgressWnd, so no progress window is
// created just to be closed; the pointer is null if none was made.
void TEmailFileStorageWnd::CloseProgress()
{
    ProgressClose(FProgress.get());
}

// Aborting is not offered until the number of messages is known; DoListingConfirm enables it. The
// button is disabled before the window appears and once more after it, so the state holds whatever
// ProgressShow does to it.
void TEmailFileStorageWnd::DoListingBegin()
{
    TEmailFileStorageProgressWnd *progress = ProgressWnd();
    progress->SetAbortEnabled(false);
    ProgressShow(progress, GTL_LngStrW(WndSection, "RetrievingMailboxInfo"));
    progress->SetAbortEnabled(false);
}

// The question comes only when ACount is above the limit; a count equal to it passes without one.
// A refusal sets AAbort, while consent leaves it as the client passed it.
void TEmailFileStorageWnd::DoListingConfirm(bool &AAbort, std::int64_t ACount)
{
    if (ACount > LargeNewCountLimit
        && !ConfirmMsg(GTL_LngStr(WndSection, "LargeNewCountWarning", QByteArray::number(qlonglong(ACount)))))
        AAbort = true;
    TEmailFileStorageProgressWnd *progress = ProgressWnd();
    progress->setWindowTitle(GTL_LngStrW(WndSection, "RetrievingMailboxContent"));
    progress->SetAbortEnabled(true);
    // The client works in this same thread, so the new title and the enabled button would not be
    // painted until it returned to the event loop.
    QApplication::processEvents();
}

void TEmailFileStorageWnd::DoListingProgress(bool &AAbort, std::int64_t ADone, std::int64_t ATotal)
{
    TEmailFileStorageProgressWnd *progress = ProgressWnd();
    // Pending events are handled before FAborted is read below, so a click on the abort button
    // made since the last step takes effect in this one.
    QApplication::processEvents();
    const int percent = TransferPercent(ADone, ATotal);
    progress->SetMessage(QByteArray::number(percent) + '%');
    progress->SetPosition(percent);
    AAbort = progress->FAborted;
}

void TEmailFileStorageWnd::DoListingEnd()
{
    CloseProgress();
}

// The question asks whether to go on, hence the negation: yes gives AAbort false and the client
// continues, no gives true. The two methods below answer read and write errors in the same way.
void TEmailFileStorageWnd::DoMailboxCreateError(const QString &AMessage, bool &AAbort)
{
    AAbort = !ConfirmMsg(GTL_LngStr(WndSection, "ErrorCreateMailbox", EmbeddedErrorText(AMessage).toUtf8()));
}

void TEmailFileStorageWnd::DoMailboxReadError(const QString &AMessage, bool &AAbort)
{
    AAbort = !ConfirmMsg(GTL_LngStr(WndSection, "ErrorReadMailbox", EmbeddedErrorText(AMessage).toUtf8()));
}

void TEmailFileStorageWnd::DoMailboxWriteError(const QString &AMessage, bool &AAbort)
{
    AAbort = !ConfirmMsg(GTL_LngStr(WndSection, "ErrorWriteMailbox", EmbeddedErrorText(AMessage).toUtf8()));
}

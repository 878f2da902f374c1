/*
 * Implements the dialog that edits one FTP account and the settings window that lists the
 * accounts. EditAccount lends an account to a reused editor, which copies the fields into its
 * controls, checks the typed text when OK is pressed, and writes back after acceptance. Until then
 * the account stays unchanged, so cancelling needs no undo. The Loading flag keeps the click
 * handlers quiet while the controls are being filled.
 */
#include "FtpFileStorageAccountWnds.h"

#include "StorageWndSupport.h"

#include "bindings/Guitransl.h"
#include "core/Dbappcommonsnumutils.h"
#include "shell/GuardedApplication.h"
#include "shell/Messageboxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

using namespace Remotefilestorage;

// A session "Home" on host "nas" with port 21 reads "Home <nas:21>". The cast is unchecked and
// relies on the frame holding FTP accounts, which SetAccountsLib checks for at the library level.
QString TFtpFileStorageAccountsFrame::GetAccountCaption(TAccessAccount *AAccount)
{
    auto *account = static_cast<TFtpAccount *>(AAccount);
    return account->SessionName + QStringLiteral(" <") + account->Host + QLatin1Char(':')
           + QString::number(account->Port) + QLatin1Char('>');
}

TAccessAccountsLib *TFtpFileStorageAccountsFrame::SetAccountsLib(TAccessAccountsLib *ALib)
{
    // The cast gives null both for a null argument and for a library of another kind. In either
    // case the frame keeps the library it had, and the null result tells the caller.
    auto *lib = dynamic_cast<TFtpAccountsLib *>(ALib);
    if (!lib)
        return nullptr;
    AccountsLib = lib;
    return lib;
}

// ---------------------------------------------------------------- account editor

TFtpFileStorageAccountWnd::TFtpFileStorageAccountWnd(QWidget *AOwner) : TBaseForm(AOwner)
{
    setObjectName(QStringLiteral("FtpFileStorageAccountWnd"));
    setWindowTitle(QStringLiteral("Konto FTP"));
    SetDialogFlags(this);
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    int row = 0;
    ESessionName = AddEdit(this, grid, row++, "LSessionName", "Nazwa sesji:", "ESessionName");
    EHost = AddEdit(this, grid, row++, "LHost", "Host (serwer):", "EHost");
    EPort = AddEdit(this, grid, row++, "LPort", "Port serwera:", "EPort");
    EPort->setAlignment(Qt::AlignCenter);
    EPort->setMaximumWidth(90);
    EUsername = AddEdit(this, grid, row++, "LUsername", "Użytkownik:", "EUsername");
    CBUseTLS = NewCheck(this, "CBUseTLS", "Wymagaj TLS:");
    grid->addWidget(CBUseTLS, row++, 0, 1, 2);
    // The order of the entries is part of the stored format: index 0 is mode 1 and index 1 is mode
    // 2 in SetTLSMode and GetTLSMode.
    CBTLSMode =
        NewList(this, "CBTLSMode", {QStringLiteral("negocjowany (explicit)"), QStringLiteral("domyślny (implicit)")});
    grid->addWidget(CBTLSMode, row++, 1);
    // Index plus one is the stored version, so a new entry placed before the end would change the
    // meaning of saved accounts.
    CBTLSVersion = NewList(this, "CBTLSVersion",
                           {QStringLiteral("TLS 1.0"), QStringLiteral("TLS 1.1"), QStringLiteral("TLS 1.2")});
    grid->addWidget(CBTLSVersion, row++, 1);
    CBPassive = NewCheck(this, "CBPassive", "Tryb pasywny");
    grid->addWidget(CBPassive, row++, 0, 1, 2);
    CBNoop = NewCheck(this, "CBNoop", "NOOP");
    // The row is not advanced here because the interval box shares it; the addLayout call below
    // moves on.
    grid->addWidget(CBNoop, row, 0);
    auto *noop = new QHBoxLayout;
    ENoopInterval = NewEdit(this, "ENoopInterval");
    ENoopInterval->setAlignment(Qt::AlignCenter);
    ENoopInterval->setMaximumWidth(90);
    LNoopInterval = NewLabel(this, "LNoopInterval", "sek.");
    noop->addWidget(ENoopInterval);
    noop->addWidget(LNoopInterval);
    noop->addStretch(1);
    grid->addLayout(noop, row++, 1);
    EDefaultDir = AddEdit(this, grid, row++, "LDefaultdir", "Domyślny katalog:", "EDefaultDir");
    CBAutoUseDefaultDir = NewCheck(this, "CBAutoUseDefaultDir", "Wybieraj automatycznie po połączeniu");
    grid->addWidget(CBAutoUseDefaultDir, row++, 1);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    layout->addStretch(1);
    BOK = NewButton(this, "BOK", "OK");
    BCancel = NewButton(this, "BCancel", "Anuluj");
    layout->addLayout(ButtonRow({BOK, BCancel}));
    BOK->setDefault(true);
    setMinimumWidth(400);

    // Qt emits clicked and activated for user actions, not for setChecked or setCurrentIndex, so
    // code that fills the controls must call UpdateControls itself.
    ConnectCommand(CBUseTLS, &QCheckBox::clicked, this, &TFtpFileStorageAccountWnd::CBUseTLSClick);
    ConnectCommand(CBTLSMode, &QComboBox::activated, this, &TFtpFileStorageAccountWnd::CBTLSModeSelect);
    ConnectCommand(CBTLSVersion, &QComboBox::activated, this, &TFtpFileStorageAccountWnd::CBTLSModeSelect);
    ConnectCommand(CBNoop, &QCheckBox::clicked, this, &TFtpFileStorageAccountWnd::CBNoopClick);
    ConnectCommand(CBAutoUseDefaultDir, &QCheckBox::clicked, this,
                   &TFtpFileStorageAccountWnd::CBAutoUseDefaultDirClick);
    ConnectCommand(BOK, &QPushButton::clicked, this, &TFtpFileStorageAccountWnd::BOKClick);
    ConnectCommand(BCancel, &QPushButton::clicked, this, &TFtpFileStorageAccountWnd::BCancelClick);
}

void TFtpFileStorageAccountWnd::SetTLSMode(int AMode)
{
    if (AMode == 1)
        CBTLSMode->setCurrentIndex(0);
    else if (AMode == 2)
        CBTLSMode->setCurrentIndex(1);
}

int TFtpFileStorageAccountWnd::GetTLSMode()
{
    return CBTLSMode->currentIndex() != 0 ? 2 : 1;
}

void TFtpFileStorageAccountWnd::SetTLSVersion(int AVersion)
{
    // The range check keeps bad values away from the list: version 0 would become index -1, which
    // clears the selection. Version 3 selects index 2.
    if (AVersion >= 1 && AVersion <= 3)
        CBTLSVersion->setCurrentIndex(AVersion - 1);
}

int TFtpFileStorageAccountWnd::GetTLSVersion()
{
    const int index = CBTLSVersion->currentIndex();
    // Every index other than 0 and 1 gives 3, including -1 for no selection, so the result stays
    // within 1 to 3.
    return index == 0 ? 1 : (index == 1 ? 2 : 3);
}

// Disabling a control keeps its content, so SaveToAccount still stores the TLS mode, TLS version
// and interval chosen before their box was cleared.
void TFtpFileStorageAccountWnd::UpdateControls()
{
    CBTLSMode->setEnabled(CBUseTLS->isChecked());
    CBTLSVersion->setEnabled(CBUseTLS->isChecked());
    ENoopInterval->setEnabled(CBNoop->isChecked());
    LNoopInterval->setEnabled(CBNoop->isChecked());
}

void TFtpFileStorageAccountWnd::LoadFromAccount()
{
    if (!Account)
        return;
    // The rollback restores the old value on leaving the function, so no exit path can leave the
    // handlers muted.
    const QScopedValueRollback loading(Loading, true);
    ESessionName->setText(Account->SessionName);
    EHost->setText(Account->Host);
    EPort->setText(QString::number(Account->Port));
    EUsername->setText(Account->Username);
    ENoopInterval->setText(QString::number(Account->NoopInterval));
    EDefaultDir->setText(Account->DefaultDir);
    CBUseTLS->setChecked(Account->UseTLS);
    CBPassive->setChecked(Account->Passive);
    CBNoop->setChecked(Account->Noop);
    CBAutoUseDefaultDir->setChecked(Account->AutoUseDefaultDir);
    SetTLSMode(Account->TLSMode);
    SetTLSVersion(Account->TLSVersion);
    // Needed because the enabled states would otherwise still be those of the previously edited
    // account.
    UpdateControls();
}

// Runs after BOKClick has accepted the input. It trims the texts as that check did, so a name
// judged non-empty there is stored non-empty.
void TFtpFileStorageAccountWnd::SaveToAccount()
{
    if (!Account)
        return;
    Account->SessionName = ESessionName->text().trimmed();
    Account->Host = EHost->text().trimmed();
    Account->Username = EUsername->text().trimmed();
    Account->DefaultDir = EDefaultDir->text().trimmed();
    // OK let only whole numbers through; a number that does not read never becomes 0.
    ReadWholeNumber(EPort, Account->Port);
    // With NOOP unticked BOKClick does not check this text, so something unreadable can arrive
    // here, and the result is deliberately not needed.
    ReadWholeNumber(ENoopInterval, Account->NoopInterval);
    Account->UseTLS = CBUseTLS->isChecked();
    Account->Passive = CBPassive->isChecked();
    Account->Noop = CBNoop->isChecked();
    Account->AutoUseDefaultDir = CBAutoUseDefaultDir->isChecked();
    Account->TLSMode = GetTLSMode();
    Account->TLSVersion = GetTLSVersion();
    // A zero interval cannot stay paired with an active NOOP: ticking the box and entering 0
    // stores Noop as false.
    if (Account->NoopInterval == 0)
        Account->Noop = false;
    // The directory was trimmed above, so one made of spaces alone counts as empty and also turns
    // the automatic choice off.
    if (Account->DefaultDir.isEmpty())
        Account->AutoUseDefaultDir = false;
}

void TFtpFileStorageAccountWnd::CBUseTLSClick()
{
    if (Loading)
        return;
    // Index 1 is the implicit entry, and 990 is the standard port for implicit FTPS. It replaces
    // whatever port was typed.
    if (CBTLSMode->currentIndex() == 1)
        EPort->setText(QStringLiteral("990"));
    UpdateControls();
}

// UpdateControls is not called because the enabled states depend on the check boxes, not on the
// lists.
void TFtpFileStorageAccountWnd::CBTLSModeSelect()
{
    if (!Loading && CBTLSMode->currentIndex() == 1)
        EPort->setText(QStringLiteral("990"));
}

void TFtpFileStorageAccountWnd::CBNoopClick()
{
    if (!Loading)
        UpdateControls();
}

void TFtpFileStorageAccountWnd::CBAutoUseDefaultDirClick()
{
    if (!Loading)
        UpdateControls();
}

// The checks run from top to bottom and the first failure returns before accept, so the dialog
// stays open with the typed text intact.
void TFtpFileStorageAccountWnd::BOKClick()
{
    const QByteArray section = "FTPFILESTORAGEACCOUNTWND";
    if (ESessionName->text().trimmed().isEmpty())
        return FailAt(ESessionName, GTL_LngStr(section, "ErrorNoSessionName"));
    if (EHost->text().trimmed().isEmpty())
        return FailAt(EHost, GTL_LngStr(section, "ErrorNoHost"));
    // Tested before the number check so that a blank port gets its own message.
    if (EPort->text().trimmed().isEmpty())
        return FailAt(EPort, GTL_LngStr(section, "ErrorNoPort"));
    int port = 0;
    if (!ReadWholeNumber(EPort, port))
        return FailAt(EPort, GTL_LngStr(section, "ErrorPortNotNumber"));
    // A port outside 1 to 65535 is questioned, not refused. Port 21 skips the prompt through the
    // short circuit, while 70000 asks, and declining returns to the port box.
    if ((port < 1 || port > 65535) && !ConfirmDestructiveMsg(GTL_LngStr(section, "ConfirmPortNumber"))) {
        EPort->setFocus();
        return;
    }
    // An interval that does not read would switch the keep-alive off unnoticed.
    int interval = 0;
    // The interval read here serves the check alone; SaveToAccount reads the box again. An
    // unticked NOOP skips the test, so an unused interval cannot block OK.
    if (CBNoop->isChecked() && !ReadWholeNumber(ENoopInterval, interval))
        return FailAt(ENoopInterval, GTL_LngStr(section, "ErrorNoopIntervalNotNumber"));
    accept();
}

void TFtpFileStorageAccountWnd::BCancelClick()
{
    reject();
}

// ---------------------------------------------------------------- accounts window

TFtpFileStorageSettingsWnd::TFtpFileStorageSettingsWnd(QWidget *AOwner)
    : TRemoteFileStorageSettingsWnd(AOwner, "FTPFILESTORAGESETTINGSWND")
{
    setObjectName(QStringLiteral("FtpFileStorageSettingsWnd"));
    setWindowTitle(QStringLiteral("Konfiguracja FTP"));
    // The frame has to exist before BuildAccounts, which receives it as an argument.
    FtpFileStorageAccountsFrame = new TFtpFileStorageAccountsFrame(this);
    BuildAccounts(FtpFileStorageAccountsFrame, "FtpFileStorageAccountsFrame");
}

// Creates the editor on first use and returns the same one afterwards, so controls keep their
// content between edits and must be reloaded each time.
TFtpFileStorageAccountWnd *TFtpFileStorageSettingsWnd::AccountWnd()
{
    if (!FAccountWnd)
        FAccountWnd = Translated(new TFtpFileStorageAccountWnd(this));
    return FAccountWnd;
}

void TFtpFileStorageSettingsWnd::Initialize()
{
    ShowClientAccounts();
}

TAccessAccountsLib *TFtpFileStorageSettingsWnd::ClientAccounts()
{
    // Without a client the answer is null, so callers must allow for having no library.
    return Client ? Client->GetAccounts() : nullptr;
}

bool TFtpFileStorageSettingsWnd::EditAccount(TAccessAccount *AAccount, const std::function<void()> &ABeforeStore)
{
    TFtpFileStorageAccountWnd *editor = AccountWnd();
    // The cast is unchecked: the account passed in must be a TFtpAccount. The editor borrows it
    // for the length of the modal call.
    editor->Account = static_cast<TFtpAccount *>(AAccount);
    editor->LoadFromAccount();
    const bool accepted = editor->ShowModal() == QDialog::Accepted;
    if (accepted) {
        // Runs after acceptance but before any field changes, so the callback still finds the old
        // values. It must not be empty, since calling an empty std::function throws.
        ABeforeStore();
        editor->SaveToAccount();
    }
    // The editor outlives this call, so the borrowed pointer is dropped to avoid it dangling if
    // the account is later deleted. With null, loading and saving do nothing.
    editor->Account = nullptr;
    return accepted;
}

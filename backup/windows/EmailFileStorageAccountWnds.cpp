/*
 * The editor copies an account into its fields with LoadFromAccount, checks them in BOKClick and
 * writes them back with StoreToAccount, so the account stays unchanged until the dialog is
 * accepted. The settings window drives this cycle from EditAccount, handing the account over
 * through the editor's Account pointer. One editor is created at first use and then reused, so the
 * fields must be loaded before each show. The TLS lists count from 0 while the account counts
 * modes and versions from 1, and four small methods convert between the two.
 */
#include "EmailFileStorageAccountWnds.h"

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
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Remotefilestorage;

namespace {

const QByteArray Section = "EMAILFILESTORAGEACCOUNTWND";

// The layout comes back through AGrid, so the constructor can reuse one variable: after each call
// it points to the newest page's grid, and the rows added next land there.
QWidget *NewPage(QTabWidget *ATabs, const char *AName, const char *ACaption, QGridLayout *&AGrid)
{
    auto *page = new QWidget(ATabs);
    page->setObjectName(QString::fromLatin1(AName));
    AGrid = new QGridLayout(page);
    ATabs->addTab(page, QString::fromUtf8(ACaption));
    return page;
}

// The order carries meaning: index 0 is stored as mode 1 and index 1 as mode 2, and the TLS click
// handlers test for index 1. Reordering the texts would change what saved accounts mean.
QStringList TLSModes()
{
    return {QStringLiteral("negocjowany (explicit)"), QStringLiteral("domyślny (implicit)")};
}

// The stored version is the index plus 1, so the third text, at index 2, is stored as 3. A further
// entry would also need the limits in SetTLSVersionIndex and GetTLSVersionFromIndex raised.
QStringList TLSVersions()
{
    return {QStringLiteral("TLS 1.0"), QStringLiteral("TLS 1.1"), QStringLiteral("TLS 1.2")};
}

// The two failures are kept apart because text that is no number stops OK, while a number out of
// range only leads to a question.
enum TPortCheck { pcValid, pcNotNumber, pcOutOfRange };

// Both limits are included: 1 and 65535 pass, while 0 and 65536 give pcOutOfRange.
TPortCheck CheckPort(const QLineEdit *AEdit)
{
    int port = 0;
    if (!ReadWholeNumber(AEdit, port))
        return pcNotNumber;
    return port < 1 || port > 65535 ? pcOutOfRange : pcValid;
}

} // namespace

TEmailFileStorageAccountWnd::TEmailFileStorageAccountWnd(QWidget *AOwner) : TBaseForm(AOwner)
{
    setObjectName(QStringLiteral("EmailFileStorageAccountWnd"));
    setWindowTitle(QStringLiteral("Konto email"));
    SetDialogFlags(this);
    auto *layout = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { min-width: 120px; min-height: 25px; }"));
    layout->addWidget(PageControl);

    QGridLayout *grid = nullptr;
    TSGeneral = NewPage(PageControl, "TSGeneral", "Ogólne", grid);
    ESenderAddress = AddEdit(TSGeneral, grid, 0, "LSenderAddress", "Adres email:", "ESenderAddress");
    ESenderName = AddEdit(TSGeneral, grid, 1, "LSenderName", "Nazwa posiadacza:", "ESenderName");
    // The empty row below the last field takes the spare height, which keeps the fields together
    // at the top of the page.
    grid->setRowStretch(2, 1);

    TSSmtp = NewPage(PageControl, "TSSmtp", "Wysyłanie (SMTP)", grid);
    ESmtpHost = AddEdit(TSSmtp, grid, 0, "LSmtpHost", "Host (serwer):", "ESmtpHost");
    ESmtpPort = AddEdit(TSSmtp, grid, 1, "LSmtpPort", "Port serwera:", "ESmtpPort");
    ESmtpUsername = AddEdit(TSSmtp, grid, 2, "LSmtpUsername", "Użytkownik (login):", "ESmtpUsername");
    CBSmtpUseTLS = NewCheck(TSSmtp, "CBSmtpUseTLS", "Wymagaj TLS:");
    CBSmtpTLSMode = NewList(TSSmtp, "CBSmtpTLSMode", TLSModes());
    CBSmtpTLSVersion = NewList(TSSmtp, "CBSmtpTLSVersion", TLSVersions());
    grid->addWidget(CBSmtpUseTLS, 3, 0);
    grid->addWidget(CBSmtpTLSMode, 3, 1);
    grid->addWidget(CBSmtpTLSVersion, 4, 1);
    grid->setRowStretch(5, 1);

    TSPop3 = NewPage(PageControl, "TSPop3", "Odbieranie (POP3)", grid);
    EPop3Host = AddEdit(TSPop3, grid, 0, "LPop3Host", "Host (serwer):", "EPop3Host");
    EPop3Port = AddEdit(TSPop3, grid, 1, "LPop3Port", "Port serwera:", "EPop3Port");
    EPop3Username = AddEdit(TSPop3, grid, 2, "LPop3Username", "Użytkownik (login):", "EPop3Username");
    CBCommonUser = NewCheck(TSPop3, "CBCommonUser", "Logowanie do POP3 tym samym użytkownikiem co do SMTP");
    grid->addWidget(CBCommonUser, 3, 0, 1, 2);
    CBPop3UseTLS = NewCheck(TSPop3, "CBPop3UseTLS", "Wymagaj TLS:");
    CBPop3TLSMode = NewList(TSPop3, "CBPop3TLSMode", TLSModes());
    CBPop3TLSVersion = NewList(TSPop3, "CBPop3TLSVersion", TLSVersions());
    grid->addWidget(CBPop3UseTLS, 4, 0);
    grid->addWidget(CBPop3TLSMode, 4, 1);
    grid->addWidget(CBPop3TLSVersion, 5, 1);
    grid->setRowStretch(6, 1);
    for (QLineEdit *port : {ESmtpPort, EPop3Port}) {
        port->setAlignment(Qt::AlignCenter);
        port->setMaximumWidth(90);
    }

    BOK = NewButton(this, "BOK", "OK");
    BCancel = NewButton(this, "BCancel", "Anuluj");
    BOK->setDefault(true);
    layout->addLayout(ButtonRow({BOK, BCancel}));
    setMinimumWidth(460);
    ConnectCommand(BOK, &QPushButton::clicked, this, &TEmailFileStorageAccountWnd::BOKClick);
    ConnectCommand(BCancel, &QPushButton::clicked, this, &TEmailFileStorageAccountWnd::BCancelClick);
    // The signal is clicked and not toggled: setChecked does not emit it, so these handlers answer
    // to the user and not to code that fills the boxes.
    ConnectCommand(CBCommonUser, &QCheckBox::clicked, this, &TEmailFileStorageAccountWnd::CBCommonUserClick);
    ConnectCommand(CBSmtpUseTLS, &QCheckBox::clicked, this, &TEmailFileStorageAccountWnd::CBSmtpUseTLSClick);
    ConnectCommand(CBPop3UseTLS, &QCheckBox::clicked, this, &TEmailFileStorageAccountWnd::CBPop3UseTLSClick);
}

void TEmailFileStorageAccountWnd::showEvent(QShowEvent *AEvent)
{
    TBaseForm::showEvent(AEvent);
    FormShow();
}

// The editor is reused, so without this it would open on the page where the previous edit ended.
void TEmailFileStorageAccountWnd::FormShow()
{
    PageControl->setCurrentWidget(TSGeneral);
}

// Mode 1 selects index 0 and mode 2 index 1; another value leaves the selection as it is.
void TEmailFileStorageAccountWnd::SetTLSModeIndex(QComboBox *ACombo, int AMode)
{
    if (AMode == 1 || AMode == 2)
        ACombo->setCurrentIndex(AMode - 1);
}

// Index 0 gives 1 and everything else gives 2, including -1, which Qt returns when nothing is
// selected.
int TEmailFileStorageAccountWnd::GetTLSModeFromIndex(QComboBox *ACombo)
{
    return ACombo->currentIndex() == 0 ? 1 : 2;
}

// Version 3 selects index 2; a value outside 1 to 3 leaves the selection as it is.
void TEmailFileStorageAccountWnd::SetTLSVersionIndex(QComboBox *ACombo, int AVersion)
{
    if (AVersion >= 1 && AVersion <= 3)
        ACombo->setCurrentIndex(AVersion - 1);
}

// An index other than 0 and 1 gives 3, so the result stays within the range SetTLSVersionIndex
// accepts.
int TEmailFileStorageAccountWnd::GetTLSVersionFromIndex(QComboBox *ACombo)
{
    const int index = ACombo->currentIndex();
    return index == 0 ? 1 : (index == 1 ? 2 : 3);
}

// Disabling a field does not clear it: the TLS mode and version are stored even with TLS switched
// off, and reappear when it is switched on again.
void TEmailFileStorageAccountWnd::UpdateControls()
{
    CBSmtpTLSMode->setEnabled(CBSmtpUseTLS->isChecked());
    CBSmtpTLSVersion->setEnabled(CBSmtpUseTLS->isChecked());
    CBPop3TLSMode->setEnabled(CBPop3UseTLS->isChecked());
    CBPop3TLSVersion->setEnabled(CBPop3UseTLS->isChecked());
    EPop3Username->setEnabled(!CBCommonUser->isChecked());
}

void TEmailFileStorageAccountWnd::LoadFromAccount()
{
    if (!Account)
        return;
    // The old value comes back on every way out, an exception included. While it is true the click
    // handlers return at once, so a port loaded from the account is not replaced by a preset one.
    const QScopedValueRollback loading(Loading, true);
    ESenderAddress->setText(Account->SenderAddress);
    ESenderName->setText(Account->SenderName);
    ESmtpHost->setText(Account->SmtpHost);
    ESmtpPort->setText(QString::number(Account->SmtpPort));
    ESmtpUsername->setText(Account->SmtpUsername);
    CBSmtpUseTLS->setChecked(Account->SmtpUseTLS);
    SetTLSModeIndex(CBSmtpTLSMode, Account->SmtpTLSMode);
    SetTLSVersionIndex(CBSmtpTLSVersion, Account->SmtpTLSVersion);
    EPop3Host->setText(Account->Pop3Host);
    EPop3Port->setText(QString::number(Account->Pop3Port));
    EPop3Username->setText(Account->Pop3Username);
    CBCommonUser->setChecked(Account->CommonUser);
    CBPop3UseTLS->setChecked(Account->Pop3UseTLS);
    SetTLSModeIndex(CBPop3TLSMode, Account->Pop3TLSMode);
    SetTLSVersionIndex(CBPop3TLSVersion, Account->Pop3TLSVersion);
    // Needed here because the changes above do not run the click handlers, which otherwise keep
    // the enabled state in step with the boxes.
    UpdateControls();
}

// Relies on the checks in BOKClick having passed; it makes none of its own apart from the null
// test.
void TEmailFileStorageAccountWnd::StoreToAccount()
{
    if (!Account)
        return;
    Account->SenderAddress = ESenderAddress->text().trimmed();
    Account->SenderName = ESenderName->text().trimmed();
    Account->SmtpHost = ESmtpHost->text().trimmed();
    // OK let only whole numbers through; a number that does not read never becomes 0.
    ReadWholeNumber(ESmtpPort, Account->SmtpPort);
    Account->SmtpUsername = ESmtpUsername->text().trimmed();
    Account->SmtpUseTLS = CBSmtpUseTLS->isChecked();
    Account->SmtpTLSMode = GetTLSModeFromIndex(CBSmtpTLSMode);
    Account->SmtpTLSVersion = GetTLSVersionFromIndex(CBSmtpTLSVersion);
    Account->Pop3Host = EPop3Host->text().trimmed();
    ReadWholeNumber(EPop3Port, Account->Pop3Port);
    Account->CommonUser = CBCommonUser->isChecked();
    // With a shared login the POP3 name is stored empty, even if the disabled field still shows a
    // text.
    Account->Pop3Username = Account->CommonUser ? QString() : EPop3Username->text().trimmed();
    Account->Pop3UseTLS = CBPop3UseTLS->isChecked();
    Account->Pop3TLSMode = GetTLSModeFromIndex(CBPop3TLSMode);
    Account->Pop3TLSVersion = GetTLSVersionFromIndex(CBPop3TLSVersion);
}

void TEmailFileStorageAccountWnd::CBCommonUserClick()
{
    if (!Loading)
        UpdateControls();
}

void TEmailFileStorageAccountWnd::CBSmtpUseTLSClick()
{
    if (Loading)
        return;
    // The mode list decides the port: index 1, implicit TLS, gives 465 and anything else 587,
    // replacing what the field held.
    ESmtpPort->setText(CBSmtpTLSMode->currentIndex() == 1 ? QStringLiteral("465") : QStringLiteral("587"));
    UpdateControls();
}

void TEmailFileStorageAccountWnd::CBPop3UseTLSClick()
{
    if (Loading)
        return;
    // Only implicit TLS brings a preset port here; with the explicit mode the port in the field
    // stays.
    if (CBPop3TLSMode->currentIndex() == 1)
        EPop3Port->setText(QStringLiteral("995"));
    UpdateControls();
}

// The page is switched first, so that the field is visible when it gets the focus.
void TEmailFileStorageAccountWnd::Fail(QWidget *APage, QWidget *AControl, const char *AKey)
{
    PageControl->setCurrentWidget(APage);
    FailAt(AControl, GTL_LngStr(Section, AKey));
}

// The checks follow the order of the pages and the first failure returns with the dialog still
// open, so one click reports one error at most. The account is not touched here: accept only ends
// the modal show, after which EditAccount stores the fields.
void TEmailFileStorageAccountWnd::BOKClick()
{
    if (ESenderAddress->text().trimmed().isEmpty())
        return Fail(TSGeneral, ESenderAddress, "ErrorNoSenderAddress");
    if (ESenderName->text().trimmed().isEmpty())
        return Fail(TSGeneral, ESenderName, "ErrorNoSenderName");
    if (ESmtpHost->text().trimmed().isEmpty())
        return Fail(TSSmtp, ESmtpHost, "ErrorNoSmtpHost");
    if (ESmtpPort->text().trimmed().isEmpty())
        return Fail(TSSmtp, ESmtpPort, "ErrorNoSmtpPort");
    const TPortCheck smtpPort = CheckPort(ESmtpPort);
    if (smtpPort == pcNotNumber)
        return Fail(TSSmtp, ESmtpPort, "ErrorSmtpPortNotNumber");
    // A number such as 70000 can be kept if the user confirms it. The page is brought forward
    // before the question, so the field it is about can be seen.
    if (smtpPort == pcOutOfRange) {
        PageControl->setCurrentWidget(TSSmtp);
        if (!ConfirmDestructiveMsg(GTL_LngStr(Section, "ConfirmSmtpPortNumber"))) {
            ESmtpPort->setFocus();
            return;
        }
    }
    if (ESmtpUsername->text().trimmed().isEmpty())
        return Fail(TSSmtp, ESmtpUsername, "ErrorNoSmtpUsername");
    if (EPop3Host->text().trimmed().isEmpty())
        return Fail(TSPop3, EPop3Host, "ErrorNoPop3Host");
    if (EPop3Port->text().trimmed().isEmpty())
        return Fail(TSPop3, EPop3Port, "ErrorNoPop3Port");
    const TPortCheck pop3Port = CheckPort(EPop3Port);
    if (pop3Port == pcNotNumber)
        return Fail(TSPop3, EPop3Port, "ErrorPop3PortNotNumber");
    if (pop3Port == pcOutOfRange) {
        PageControl->setCurrentWidget(TSPop3);
        if (!ConfirmDestructiveMsg(GTL_LngStr(Section, "ConfirmPop3PortNumber"))) {
            EPop3Port->setFocus();
            return;
        }
    }
    // The POP3 login is required only when it is separate; with a shared one StoreToAccount
    // empties it.
    if (!CBCommonUser->isChecked() && EPop3Username->text().trimmed().isEmpty())
        return Fail(TSPop3, EPop3Username, "ErrorNoPop3Username");
    accept();
}

void TEmailFileStorageAccountWnd::BCancelClick()
{
    reject();
}

// ---------------------------------------------------------------- accounts window

TEmailFileStorageSettingsWnd::TEmailFileStorageSettingsWnd(QWidget *AOwner)
    : TRemoteFileStorageSettingsWnd(AOwner, "EMAILFILESTORAGESETTINGSWND")
{
    setObjectName(QStringLiteral("EmailFileStorageSettingsWnd"));
    setWindowTitle(QStringLiteral("Konfiguracja email"));
    EmailFileStorageAccountsFrame = new TEmailFileStorageAccountsFrame(this);
    BuildAccounts(EmailFileStorageAccountsFrame, "EmailFileStorageAccountsFrame");
}

TEmailFileStorageAccountWnd *TEmailFileStorageSettingsWnd::AccountWnd()
{
    if (!FAccountWnd)
        FAccountWnd = Translated(new TEmailFileStorageAccountWnd(this));
    return FAccountWnd;
}

// Client must be set before this call, since the accounts list is taken from it.
void TEmailFileStorageSettingsWnd::Init()
{
    ShowClientAccounts();
}

TAccessAccountsLib *TEmailFileStorageSettingsWnd::ClientAccounts()
{
    return Client ? Client->GetAccounts() : nullptr;
}

// ABeforeStore runs after acceptance but before the first write, while the account still holds its
// old values; on cancel it is not called. The cast is unchecked, so AAccount must be a
// TEmailAccount.
bool TEmailFileStorageSettingsWnd::EditAccount(TAccessAccount *AAccount, const std::function<void()> &ABeforeStore)
{
    TEmailFileStorageAccountWnd *editor = AccountWnd();
    TDynamicPopupScope popup(editor, this);
    editor->Account = static_cast<TEmailAccount *>(AAccount);
    editor->LoadFromAccount();
    const bool accepted = editor->ShowModal() == QDialog::Accepted;
    if (accepted) {
        ABeforeStore();
        editor->StoreToAccount();
    }
    // Cleared so that the reused editor does not keep a pointer to an account that may be deleted
    // before the next edit.
    editor->Account = nullptr;
    return accepted;
}

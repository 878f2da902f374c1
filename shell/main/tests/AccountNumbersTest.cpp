// Ports and the NOOP interval of the remote storage accounts, typed where the running program
// has the user type them: main window, storage window, its accounts window, the account's
// editor. A text that is no whole number is refused with its field's message and the focus
// on the field, and the account keeps what it had.

#include "ShellMainTestSupport.h"

#include "backup/Emailfilestorage.h"
#include "backup/Ftpfilestorage.h"
#include "backup/windows/EmailFileStorageAccountWnds.h"
#include "backup/windows/EmailFileStorageWnd.h"
#include "backup/windows/FtpFileStorageAccountWnds.h"
#include "backup/windows/FtpFileStorageWnd.h"
#include "bindings/Guitransl.h"
#include "testsupport/ScriptedMessageBoxes.h"
#include "testsupport/ScriptedModalRunner.h"
#include "testsupport/TypeText.h"
#include "testsupport/WidgetLookup.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>

#include <functional>
#include <string>

using Messageboxes::TScriptedMessageBoxes;
using namespace ShellMainTest;
using namespace Remotefilestorage;

namespace {

// One row of a case table. For a refused text Stored repeats the value the test puts into the
// account beforehand, 2100 for a port and 45 for the interval, so an unchanged account passes.
struct TTyped
{
    const char *Text;
    const char *MessageKey; // the refusal; null when the text is taken
    int Stored;             // what the account holds afterwards
};

// What happened in the account editor after its OK.
struct TOutcome
{
    QStringList Messages;
    bool StillOpen = false;
    // Object name of the editor's focus widget, read before Cancel is pressed; empty when there is
    // none.
    QString Focus;
};

// Clears the field first, since typing would otherwise mix with the value already shown; for an
// empty AText the clearing is the whole edit. A field that is not found ends this function only,
// and the caller still goes on to press OK.
void Retype(QWidget *AWindow, const char *AEdit, const QString &AText)
{
    auto *edit = Child<QLineEdit>(AWindow, AEdit);
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->clear();
    TypeText(edit, AText);
}

class AccountNumbers : public StartedProgramTest
{
protected:
    // Opens the storage window with AAction, its accounts window and the editor of the
    // selected account, where AWork types; then OK, and Cancel when the editor stays open.
    TOutcome EditAccount(QAction *AAction, const char *AStorageWnd, const char *ASettingsWnd, const char *AAccountWnd,
                         const std::function<void(TBaseForm *)> &AWork, int AAnswers)
    {
        TOutcome outcome;
        TScriptedModalRunner runner;
        TScriptedMessageBoxes boxes;
        // The answers are queued before any window opens, because a refusal's message box comes up
        // deep inside the nested calls below. Callers pass 1 for a text to be refused and 0 for
        // one to be taken.
        for (int i = 0; i < AAnswers; ++i)
            boxes.Answer(IDOK);
        // The scripts are nested the way the windows are: each one registers the script of the
        // next window before it presses what opens that window. The lambdas capture locals by
        // reference, so all of them have to run before this method returns.
        runner.Expect(AStorageWnd, TScriptedModalRunner::Do([&](TBaseForm *AForm) {
            runner.Expect(ASettingsWnd, TScriptedModalRunner::Do([&](TBaseForm *ASettings) {
                runner.Expect(AAccountWnd, TScriptedModalRunner::Do([&](TBaseForm *AEditor) {
                    AWork(AEditor);
                    Click(AEditor, "BOK");
                    // Lets events still queued after OK be handled before the editor's state and
                    // focus are read.
                    QApplication::processEvents();
                    // Visibility alone does not decide: an editor whose result is already Accepted
                    // counts as closed even if it is still visible.
                    outcome.StillOpen = AEditor->isVisible() && AEditor->result() != QDialog::Accepted;
                    if (QWidget *focus = AEditor->focusWidget())
                        outcome.Focus = focus->objectName();
                    // Only a refused editor is cancelled; this comes after the focus was read, as
                    // the click could move it.
                    if (outcome.StillOpen)
                        Click(AEditor, "BCancel");
                }));
                Click(ASettings, "BEdit");
                Click(ASettings, "BClose");
            }));
            // The FTP and mailbox windows share this base class, so one line opens the accounts
            // window of either.
            qobject_cast<TRemoteFileStorageBaseWnd *>(AForm)->ASettings->trigger();
        }));
        AAction->trigger();
        // Without this check a chain that stopped early would go unnoticed: its outcome has no
        // messages and StillOpen false, just like that of an accepted text.
        EXPECT_EQ(runner.Pending(), 0);
        for (const auto &shown : boxes.Shown())
            outcome.Messages << shown.Request.Text;
        return outcome;
    }

    static void ExpectOutcome(const TOutcome &AOutcome, const QByteArray &ASection, const TTyped &ATyped,
                              const char *AField)
    {
        // An accepted text must close the editor without a message; where the focus was is not
        // checked then.
        if (!ATyped.MessageKey) {
            EXPECT_EQ(AOutcome.Messages.join(u'|').toStdString(), "");
            EXPECT_FALSE(AOutcome.StillOpen);
            return;
        }
        // Joining all messages makes a second box fail the comparison as well, not only a wrong
        // first text.
        EXPECT_EQ(AOutcome.Messages.join(u'|').toStdString(), GTL_LngStrW(ASection, ATyped.MessageKey).toStdString());
        // Keeps the comparison above from passing with two empty texts; value(0) is also empty
        // when no box was shown.
        EXPECT_FALSE(AOutcome.Messages.value(0).isEmpty());
        EXPECT_TRUE(AOutcome.StillOpen);
        EXPECT_EQ(AOutcome.Focus.toStdString(), AField);
    }
};

// Shared by the FTP port and both mailbox ports. A decimal comma is refused rather than rounded,
// an empty field has its own message, and spaces are ignored around the number and between its
// digits: "1 024" is stored as 1024.
const TTyped PortCases[] = {
    {"abc", "PortNotNumber", 2100},  {"12,5", "PortNotNumber", 2100}, {"12,5,5", "PortNotNumber", 2100},
    {"21x", "PortNotNumber", 2100},  {"", "NoPort", 2100},            {"2121", nullptr, 2121},
    {" 990 ", nullptr, 990},         {"1 024", nullptr, 1024},
};

// The key of the message for a port: the FTP window has one port, the mailbox window two.
QByteArray PortKey(const char *AKind, const char *AProtocol)
{
    const QByteArray kind(AKind);
    // The protocol goes after "No" if the key starts with it, otherwise in front. With "Smtp",
    // "NoPort" becomes "ErrorNoSmtpPort" and "PortNotNumber" becomes "ErrorSmtpPortNotNumber";
    // with an empty protocol they become "ErrorNoPort" and "ErrorPortNotNumber".
    return "Error" + (kind.startsWith("No") ? "No" + QByteArray(AProtocol) + kind.mid(2) : AProtocol + kind);
}

} // namespace

TEST_F(AccountNumbers, AnFtpPortThatIsNoWholeNumberIsRefusedAndTheAccountKeepsItsPort)
{
    TFtpAccountsLib *accounts = FtpStorageClient()->GetAccounts();
    auto *account = static_cast<TFtpAccount *>(accounts->AddAccount());
    account->SessionName = QStringLiteral("Biuro");
    account->Host = QStringLiteral("ftp.firma.pl");
    // EditAccount presses BEdit without choosing an account, so the one under test has to be the
    // active one.
    accounts->SetActive(account);
    for (const TTyped &typed : PortCases) {
        SCOPED_TRACE(std::string("<") + typed.Text + ">");
        // Reset for every row, since an accepted row changes it: after "2121" the next row would
        // start from 2121.
        account->Port = 2100;
        TTyped expected = typed;
        // Must outlive expected, whose MessageKey points into this array's data.
        const QByteArray key = typed.MessageKey ? PortKey(typed.MessageKey, "") : QByteArray();
        expected.MessageKey = typed.MessageKey ? key.constData() : nullptr;
        const TOutcome outcome = EditAccount(
            Wnd->AFtpFileStorage, "TFtpFileStorageWnd", "TFtpFileStorageSettingsWnd", "TFtpFileStorageAccountWnd",
            [&](TBaseForm *AEditor) { Retype(AEditor, "EPort", QString::fromUtf8(typed.Text)); },
            typed.MessageKey ? 1 : 0);
        ExpectOutcome(outcome, "FTPFILESTORAGEACCOUNTWND", expected, "EPort");
        EXPECT_EQ(account->Port, typed.Stored);
    }
}

TEST_F(AccountNumbers, AnFtpNoopIntervalThatIsNoWholeNumberIsRefusedAndTheKeepAliveStaysOn)
{
    TFtpAccountsLib *accounts = FtpStorageClient()->GetAccounts();
    auto *account = static_cast<TFtpAccount *>(accounts->AddAccount());
    account->SessionName = QStringLiteral("Biuro");
    account->Host = QStringLiteral("ftp.firma.pl");
    accounts->SetActive(account);
    // The keys are complete here, so PortKey is not needed. Unlike a port, an empty interval gets
    // the same message as a text that is no number.
    const TTyped cases[] = {
        {"abc", "ErrorNoopIntervalNotNumber", 45}, {"12,5", "ErrorNoopIntervalNotNumber", 45},
        {"12,5,5", "ErrorNoopIntervalNotNumber", 45}, {"", "ErrorNoopIntervalNotNumber", 45},
        {"30", nullptr, 30},
    };
    for (const TTyped &typed : cases) {
        SCOPED_TRACE(std::string("<") + typed.Text + ">");
        account->Noop = true;
        account->NoopInterval = 45;
        const TOutcome outcome = EditAccount(
            Wnd->AFtpFileStorage, "TFtpFileStorageWnd", "TFtpFileStorageSettingsWnd", "TFtpFileStorageAccountWnd",
            [&](TBaseForm *AEditor) {
                // Confirms that the editor took over the account's keep-alive setting before the
                // interval is typed.
                EXPECT_TRUE(Child<QCheckBox>(AEditor, "CBNoop")->isChecked());
                Retype(AEditor, "ENoopInterval", QString::fromUtf8(typed.Text));
            },
            typed.MessageKey ? 1 : 0);
        ExpectOutcome(outcome, "FTPFILESTORAGEACCOUNTWND", typed, "ENoopInterval");
        EXPECT_EQ(account->NoopInterval, typed.Stored);
        // Holds for refused and accepted rows alike: editing the interval must not switch the
        // keep-alive off.
        EXPECT_TRUE(account->Noop);
    }
}

TEST_F(AccountNumbers, AMailboxPortThatIsNoWholeNumberIsRefusedAndTheAccountKeepsItsPorts)
{
    TEmailAccountsLib *accounts = EmailStorageClient()->GetAccounts();
    auto *account = static_cast<TEmailAccount *>(accounts->AddAccount());
    // The accepted rows expect no message at all, so the rest of the account has to be filled in
    // well enough for the editor to take it.
    account->SenderAddress = QStringLiteral("biuro@firma.pl");
    account->SenderName = QStringLiteral("Biuro");
    account->SmtpHost = QStringLiteral("smtp.firma.pl");
    account->SmtpUsername = QStringLiteral("biuro");
    account->Pop3Host = QStringLiteral("pop3.firma.pl");
    account->CommonUser = true;
    accounts->SetActive(account);
    // Ties each edit field to the protocol part of its message key and, by a member pointer, to
    // the account's port it is stored in.
    const struct
    {
        const char *Edit;
        const char *Protocol;
        std::int32_t TEmailAccount::*Port;
    } ports[] = {{"ESmtpPort", "Smtp", &TEmailAccount::SmtpPort}, {"EPop3Port", "Pop3", &TEmailAccount::Pop3Port}};
    for (const auto &port : ports) {
        for (const TTyped &typed : PortCases) {
            SCOPED_TRACE(std::string(port.Edit) + " <" + typed.Text + ">");
            // Both ports start from a valid number, so a refusal can only concern the one being
            // typed.
            account->SmtpPort = 2100;
            account->Pop3Port = 2100;
            TTyped expected = typed;
            const QByteArray key = typed.MessageKey ? PortKey(typed.MessageKey, port.Protocol) : QByteArray();
            expected.MessageKey = typed.MessageKey ? key.constData() : nullptr;
            const TOutcome outcome = EditAccount(
                Wnd->AEmailFileStorage, "TEmailFileStorageWnd", "TEmailFileStorageSettingsWnd",
                "TEmailFileStorageAccountWnd",
                [&](TBaseForm *AEditor) { Retype(AEditor, port.Edit, QString::fromUtf8(typed.Text)); },
                typed.MessageKey ? 1 : 0);
            ExpectOutcome(outcome, "EMAILFILESTORAGEACCOUNTWND", expected, port.Edit);
            // Reads the port that belongs to the edited field: SmtpPort in the first pass over
            // PortCases, Pop3Port in the second.
            EXPECT_EQ(account->*port.Port, typed.Stored);
        }
    }
}

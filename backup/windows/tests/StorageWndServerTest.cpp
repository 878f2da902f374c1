// The storage windows against the loopback servers the engines' tests start: vsftpd, the
// mail servers and the HTTPS stand-in for Google. A missing server binary skips on a
// developer's machine and fails under CI=true.

#include "TvDatabaseTestSupport.h"

#include "BackupWindowsTestSupport.h"

#include "EmailFileStorageAccountWnds.h"
#include "EmailFileStorageWnd.h"
#include "FtpFileStorageWnd.h"
#include "FtpTestServer.h"
#include "MailTestServer.h"

#include "shell/KeysToModalWindow.h"
#include "shell/ModalRunner.h"
#include "testsupport/DroppingServer.h"
#include "testsupport/ExternalTools.h"
#include "testsupport/XServerChild.h"
#include "windows/ProgressWnd.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <functional>
#include <memory>

using namespace BackupWindowsTest;
using namespace Remotefilestorage;
using Messageboxes::TScriptedMessageBoxes;

namespace {

// Shared ground for the tests here: a temporary directory and what the restore handlers leave
// behind. The handlers set by WireDatabase hold this fixture's address, so a wired window must not
// outlive it; the tests keep their windows as locals of the test body.
class StorageWndServer : public TvTest::TvDatabaseTest
{
protected:
    void SetUp() override
    {
        TvDatabaseTest::SetUp();
        LoadLanguage();
        // A fatal failure in SetUp keeps the test body from running, so no test builds paths on a
        // directory that was not created.
        ASSERT_TRUE(dir.isValid());
    }

    // What the main window hands the storage windows: the database archive and its restore.
    template <class W>
    void WireDatabase(W &AWnd)
    {
        // The archive is made whole in a seekable memory buffer and handed over in one write, so
        // the destination need only accept bytes in order.
        AWnd.OnGetDatabase = [this](TRemoteFileStorageClient *, QIODevice *ADestination) {
            QBuffer archive;
            archive.open(QIODevice::ReadWrite);
            Store->WriteArchive(archive, false);
            ADestination->write(archive.data());
            return true;
        };
        AWnd.OnDatabaseRetrieved = [this](TRemoteFileStorageClient *, TRemoteFile *, QIODevice *ASource) {
            // The source may stand anywhere, for example at its end after being filled, so reading
            // starts from its first byte.
            ASource->seek(0);
            Store->RestoreArchive(*ASource);
            // Counted only after RestoreArchive has returned; a restore that throws leaves the
            // count as it was. The settings handler below raises the same counter.
            ++restored;
            return true;
        };
        AWnd.OnGetSettings = [](TRemoteFileStorageClient *, QIODevice *ADestination) {
            // Fixed text with CR LF line ends, which the mail test compares byte for byte once it
            // has been stored and retrieved.
            ADestination->write("[GENERAL]\r\nOrganizationName=Firma Sp. z o.o.\r\n");
            return true;
        };
        AWnd.OnSettingsRetrieved = [this](TRemoteFileStorageClient *, TRemoteFile *, QIODevice *ASource) {
            ASource->seek(0);
            retrievedSettings = ASource->readAll();
            ++restored;
            return true;
        };
    }

    std::int32_t Trips() { return Store->GetObjectCount(otTrip); }

    // An account of AUser on the FTP server at 127.0.0.1, added to AClient.
    static TFtpAccount *AddFtpAccount(TFtpStorageClient &AClient, const QString &ASessionName, const QString &AUser)
    {
        // The cast relies on AClient being an FTP client, whose list makes FTP accounts. The port
        // is left to the caller, since each test has its own.
        auto *account = static_cast<TFtpAccount *>(AClient.GetAccounts()->AddAccount());
        account->SessionName = ASessionName;
        account->Host = QStringLiteral("127.0.0.1");
        account->Username = AUser;
        return account;
    }

    // AClient on the plain FTP server, its folder AFolder there left empty.
    static void UsePlainServer(TFtpStorageClient &AClient, const ftptest::TServers &AServers, const QString &AFolder)
    {
        // The server's root is a directory on this machine, so a folder left by an earlier run is
        // removed on disk. Leftovers would upset the row counts and the creation of the folder.
        QDir(AServers.Root + QLatin1Char('/') + AFolder).removeRecursively();
        TFtpAccount *account = AddFtpAccount(AClient, QStringLiteral("Serwer testowy"), AServers.User);
        account->Port = AServers.Plain.Port();
        AClient.GetAccounts()->SetActive(account);
    }

    // AWnd shown on AClient as the main window opens it; with AWithDatabase, wired to the
    // database as well.
    template <class W>
    void Show(W &AWnd, TRemoteFileStorageClient &AClient, bool AWithDatabase)
    {
        GTL_UpdateMe(&AWnd);
        // A fatal assertion returns only from this function, not from the test. Callers therefore
        // wrap Show in ASSERT_NO_FATAL_FAILURE, or they would go on with a window that has no
        // client.
        ASSERT_EQ(&AClient, AWnd.SetClient(&AClient));
        if (AWithDatabase)
            WireDatabase(AWnd);
        AWnd.show();
    }

    QTemporaryDir dir;
    // How many retrievals reached a handler and finished, database and settings together; 0 proves
    // that a cancelled transfer restored nothing.
    int restored = 0;
    QByteArray retrievedSettings;
};

} // namespace

TEST_F(StorageWndServer, FtpWndServerConnectsArchivesListsDownloadsAndRestores)
{
    ftptest::TServers *servers = nullptr;
    FTPTEST_SERVERS_OR_SKIP(servers);
    // Set on the session type, not on one client, so it holds for later sessions too until it is
    // emptied at the end of the test.
    TFtpSession::SetTrustedCaFile(servers->CaFile);
    const QString folder = QStringLiteral("okno-ftp");
    TFtpStorageClient client;
    UsePlainServer(client, *servers, folder);

    TFtpFileStorageWnd wnd;
    ASSERT_NO_FATAL_FAILURE(Show(wnd, client, true));
    // Must stand before the actions are triggered: trigger() returns only after the password
    // window has been answered from here.
    TPromptAnswers prompts(servers->User, servers->Password);
    prompts.DirectoryName = folder;

    wnd.AConnect->trigger();
    ASSERT_TRUE(client.IsConnected());
    EXPECT_EQ(QStringList{QStringLiteral("TFtpFileStoragePasswordWnd")}, prompts.Shown);
    EXPECT_TRUE(wnd.ADisconnect->isVisible());
    EXPECT_TRUE(wnd.LPath->text().startsWith(QStringLiteral("127.0.0.1:")));

    wnd.ACreateDirectory->trigger();
    // Creating the directory also leaves it selected, which OpenSelectedItem on the next step
    // depends on.
    ASSERT_EQ(folder, wnd.Frame()->GetFirstSelectedItem()->Name);
    wnd.OpenSelectedItem();
    ASSERT_EQ(folder, client.Current->Name);
    // The separators on both sides make sure the whole last part of the path is the folder, not
    // merely a name that ends alike.
    EXPECT_TRUE(wnd.LPath->text().endsWith(QLatin1Char('\\') + folder + QLatin1Char('\\')))
        << wnd.LPath->text().toStdString();

    AddTrip(1, QStringLiteral("1/2024"));
    // The number of trips both archives contain; the restore below has to bring the database back
    // to it.
    const std::int32_t saved = Trips();
    wnd.AStoreDatabase->trigger();
    // From here the program's clock answers 11:45 on 15 March 2024, so the second archive is made
    // at a known time. The count below expects it beside the first one, not in its place.
    Clock::SetFixed(QDateTime(QDate(2024, 3, 15), QTime(11, 45)));
    wnd.AStoreDatabase->trigger();
    EXPECT_TRUE(wnd.isEnabled());
    wnd.ARefresh->trigger();
    // The way up and the two archives.
    ASSERT_EQ(3, wnd.Frame()->GetShownCount()) << RowNames(wnd.Frame()).join(QLatin1Char(' ')).toStdString();
    // Row 0 is the way up, so the archives are rows 1 and 2.
    wnd.Frame()->SetRowSelected(1, true);
    SaveScreenshot(&wnd, QStringLiteral("ftp_two_archives"));

    // Added after both archives, so the restore has something to undo: with one trip saved, the
    // database now holds two and must return to one. Without it the final comparison would pass
    // even if nothing was restored.
    AddTrip(1, QStringLiteral("2/2024"));
    // Row 1 is still selected from the screenshot. Clearing first leaves row 2 as the single
    // choice, which the restore, the save and the deletion then all work on.
    wnd.Frame()->ClearSelection();
    wnd.Frame()->SetRowSelected(2, true);
    ASSERT_TRUE(wnd.ARestore->isEnabled());
    wnd.ARestore->trigger();
    EXPECT_EQ(1, restored);
    EXPECT_EQ(saved, Trips());

    TScriptedFileDialogs dialogs;
    // The path is queued before ASave is triggered, because the file dialog is asked for within
    // that call.
    dialogs.Answer(dir.filePath(QStringLiteral("z-serwera.bck")));
    wnd.ASave->trigger();
    ASSERT_EQ(1, dialogs.Requests().size());
    EXPECT_TRUE(dialogs.Requests().at(0).ConfirmOverwrite);
    QFile saved2(dir.filePath(QStringLiteral("z-serwera.bck")));
    ASSERT_TRUE(saved2.open(QIODevice::ReadOnly));
    // A listed item need not be a file; the cast gives null for anything else, and the assertion
    // stops before its size is read.
    auto *file = dynamic_cast<TRemoteFile *>(wnd.Frame()->GetFirstSelectedItem());
    ASSERT_NE(nullptr, file);
    // Only the length is compared: the saved copy must have as many bytes as the listing gives for
    // the archive.
    EXPECT_EQ(qint64(file->ArchiveSize), saved2.size());

    TScriptedMessageBoxes boxes;
    boxes.Answer(IDYES);
    wnd.ADelete->trigger();
    // Three rows less the deleted archive: the way up and the other archive remain.
    EXPECT_EQ(2, wnd.Frame()->GetShownCount());
    wnd.ADisconnect->trigger();
    EXPECT_FALSE(client.IsConnected());
    // Disconnecting empties the whole list, the way up included.
    EXPECT_EQ(0, wnd.Frame()->GetShownCount());
    TFtpSession::SetTrustedCaFile(QString());
}

// A session that ends while it is idle (the server drops it, or refuses the keep-alive) is a
// session that ended: nothing raises out of the keep-alive's timer, the next command says so
// in Polish and shows the window closed, and Połącz opens a new session.
namespace {

// Presses Escape in the first transfer's progress window once it stands on screen, as a user
// does who wants the transfer stopped, and notes whether the window had the keyboard then.
class TEscapeInProgress : public QObject
{
public:
    // The progress window is created inside the transfer, where the test cannot reach it. A filter
    // on the application sees the events of every object in its thread, so it can catch the window
    // as it is shown.
    TEscapeInProgress() { qApp->installEventFilter(this); }
    ~TEscapeInProgress() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject *AObject, QEvent *AEvent) override
    {
        // Only the first progress window is taken; while FProgress is set, further Show events are
        // passed over.
        if (AEvent->type() == QEvent::Show && !FProgress && qobject_cast<TProgressWnd *>(AObject)) {
            FProgress = static_cast<TProgressWnd *>(AObject);
            // The press is put off until the Show event has been dealt with, since waiting inside
            // the filter would hold up the showing itself. With the window as context, the call is
            // dropped if the window is destroyed first.
            QTimer::singleShot(0, FProgress, [this] { Press(); });
        }
        // The filter only watches; every event goes on to its object.
        return false;
    }

    // The three results are noted here and checked by the test once the transfer has returned. A
    // failed assertion in Press leaves only Press, so Pressed stays false in that case.
    bool HadKeyboard = false;
    bool Pressed = false;
    bool Aborted = false;

private:
    // Runs within the transfer, which takes the toolkit's events between its steps.
    void Press()
    {
        // A key sent before the window is viewable and has its frame could land in the window
        // beneath it.
        ASSERT_TRUE(testsupport::Await([this] {
            const testsupport::TServerWindow place = testsupport::ServerWindow(*FProgress);
            return place.Viewable && place.FrameKnown;
        })) << "the progress window never came on screen";
        // Qt's view and the X server's must agree: the window is active for the toolkit and also
        // holds the server's keyboard focus. The outcome is stored, not asserted, so Escape is
        // pressed either way.
        HadKeyboard = testsupport::Await([this] {
            return QApplication::activeWindow() == FProgress && testsupport::KeyboardWindow() == FProgress->winId();
        });
        QByteArray output;
        // No window is named to xdotool, so the key goes through the X server to whatever has the
        // focus, as a real key press does.
        ASSERT_TRUE(RunTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")}, &output))
            << output.constData();
        Pressed = true;
        // The tool may finish before the key has come through the toolkit, so the flag is waited
        // for instead of being read once.
        Aborted = testsupport::Await([this] { return FProgress->FAborted; });
    }

    // Null until a progress window is shown, and null again by itself once that window is
    // destroyed.
    QPointer<TProgressWnd> FProgress;
};

} // namespace

// The user starts a retrieval from the storage window, under a window manager, and presses
// Escape in its progress window: the window has the keys, Escape is its Anuluj, and once the
// question is answered the transfer stops and nothing is restored.
TEST_F(StorageWndServer, DISABLED_EscapeInTheProgressWindowCancelsTheTransfer)
{
    // The test needs a real X server with a window manager. Its DISABLED_ prefix keeps it out of
    // an ordinary run; the test below runs it by name.
    ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb"));
    ftptest::TServers *servers = nullptr;
    FTPTEST_SERVERS_OR_SKIP(servers);
    InstallKeysToModalWindow();
    const QString folder = QStringLiteral("okno-ftp-anuluj");
    TFtpStorageClient client;
    UsePlainServer(client, *servers, folder);
    // Modal over the main window, as the program shows it.
    QWidget main;
    main.setWindowTitle(QStringLiteral("Trevio"));
    main.resize(600, 400);
    main.show();
    TFtpFileStorageWnd wnd;
    // Passing the window's own flags keeps it a top-level window; setParent without them would
    // embed it in the main window. The parent is declared first, so the storage window is
    // destroyed before it.
    wnd.setParent(&main, wnd.windowFlags());
    // Set while the window is still hidden, because Qt ignores a change of modality on a visible
    // window until it is shown again.
    wnd.setWindowModality(Qt::ApplicationModal);
    ASSERT_NO_FATAL_FAILURE(Show(wnd, client, true));
    TPromptAnswers prompts(servers->User, servers->Password);
    prompts.DirectoryName = folder;
    wnd.AConnect->trigger();
    ASSERT_TRUE(client.IsConnected());
    wnd.ACreateDirectory->trigger();
    wnd.OpenSelectedItem();
    AddTrip(1, QStringLiteral("1/2024"));
    wnd.AStoreDatabase->trigger();
    // The way up and one archive, so the archive is row 1.
    ASSERT_EQ(2, wnd.Frame()->GetShownCount()) << RowNames(wnd.Frame()).join(QLatin1Char(' ')).toStdString();
    wnd.Frame()->ClearSelection();
    wnd.Frame()->SetRowSelected(1, true);
    ASSERT_TRUE(wnd.ARestore->isEnabled());
    ASSERT_TRUE(testsupport::AwaitKeyboard(wnd)) << "the storage window never got the keyboard";

    // The user's keys are in the window as the user starts the transfer.
    QByteArray pressed;
    ASSERT_TRUE(RunTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("shift")}, &pressed))
        << pressed.constData();
    TEscapeInProgress escape;
    TScriptedMessageBoxes boxes;
    // Both answers are queued beforehand, as both boxes appear within the trigger: Yes to the
    // question whether to stop, OK to the notice that follows.
    boxes.Answer(IDYES).Answer(IDOK);
    wnd.ARestore->trigger();
    // Checked first and fatally, since the flags after it say nothing if no key was pressed.
    ASSERT_TRUE(escape.Pressed) << "no progress window came";
    EXPECT_TRUE(escape.HadKeyboard) << "the progress window never had the keyboard";
    EXPECT_TRUE(escape.Aborted) << "Escape did not reach the progress window's Anuluj";
    EXPECT_EQ(0, restored);
    // The question whether to stop, then the word that the transfer stopped.
    ASSERT_EQ(2, boxes.Shown().size());
    EXPECT_EQ("Operacja została przerwana na żądanie użytkownika.", boxes.Shown().at(1).Request.Text.toStdString());
    EXPECT_TRUE(wnd.isEnabled());
    wnd.ADisconnect->trigger();
}

TEST(StorageWndServerUnderAWindowManager, EscapeInTheProgressWindowCancelsTheTransfer)
{
    // A missing tool skips the test and is named in the message.
    if (const char *tool = MissingTool({"Xvfb", "openbox", "xprop", "xdotool", "xwininfo"}))
        GTEST_SKIP() << "no " << tool << " to press keys on an X server with";
    QByteArray output;
    // The inner test is found by its full name, so renaming it means changing this string as well.
    // Its output is shown when it fails.
    EXPECT_TRUE(testsupport::PassesOnAnXServer("StorageWndServer.DISABLED_EscapeInTheProgressWindowCancelsTheTransfer",
                                               output, true, QStringLiteral("1.5"), QSize(1366, 768)))
        << output.constData();
}

TEST_F(StorageWndServer, AnFtpSessionThatEndsWhileIdleIsToldAtTheNextCommand)
{
    ftptest::TServers *servers = nullptr;
    FTPTEST_SERVERS_OR_SKIP(servers);
    // Waits for a state with events delivered meanwhile; false when it never came.
    const auto waitFor = [](const std::function<bool()> &AState) {
        const QDeadlineTimer limit(60000);
        // The state is looked at before the time limit, so one that already holds returns at once.
        while (!AState()) {
            if (limit.hasExpired())
                return false;
            // The keep-alive's timer fires only while this thread handles events; a plain sleep
            // would never let it run. The short sleep after it keeps the loop from using a whole
            // processor.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        }
        return true;
    };
    const struct
    {
        const char *Case;
        QStringList Conf;
    } rows[] = {
        {"the server drops the idle session", {}},
        {"the server refuses the keep-alive", {QStringLiteral("cmds_denied=NOOP")}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Case);
        // The word "drops" in the case's text chooses the branch below, so rewording a case can
        // change what it tests.
        const bool dropped = QByteArray(row.Case).contains("drops");
        ftptest::TVsftpd server;
        QString error;
        // Each row has a server of its own, because its configuration differs and its sessions may
        // be cut. Only the user, the folder and the certificate come from the shared servers.
        ASSERT_TRUE(server.Start(false, servers->User, servers->Root, servers->CertFile, servers->KeyFile, error,
                                 row.Conf))
            << error.toStdString();
        // With a unit of 50 ms, the NoopInterval of 1 set below means 50 ms between keep-alives,
        // so one falls due long before the minute in waitFor is over.
        TFtpStorageClient::SetKeepAliveUnitMs(50);
        TFtpStorageClient client;
        TFtpAccount *account = AddFtpAccount(client, QStringLiteral("Serwer testowy"), servers->User);
        account->Port = server.Port();
        account->Noop = true;
        account->NoopInterval = 1;
        client.GetAccounts()->SetActive(account);

        TFtpFileStorageWnd wnd;
        ASSERT_NO_FATAL_FAILURE(Show(wnd, client, true));
        TPromptAnswers prompts(servers->User, servers->Password);
        wnd.AConnect->trigger();
        ASSERT_TRUE(client.IsConnected());
        ASSERT_TRUE(wnd.ADisconnect->isVisible());

        // The server's side ends the session, and the keep-alive has run on it since.
        if (dropped)
            server.DropSessions();
        else
            ASSERT_TRUE(waitFor([&] {
                // This reply in the server's log shows that the keep-alive really was sent and
                // refused, so the session did not end for some other reason.
                return server.Log().contains("FTP response: Client \"127.0.0.1\", \"550 Permission denied.");
            })) << server.Log().right(2000).toStdString();
        // The stopped timer is the sign that the client has noticed the end. Asking IsConnected
        // earlier could catch it before the next keep-alive had run.
        ASSERT_TRUE(waitFor([&] { return !client.GetKeepAliveTimer()->isActive(); }));
        EXPECT_FALSE(client.IsConnected());

        TScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        // The ended session has shown no box so far; the one message comes from this command.
        wnd.ARefresh->trigger();
        ASSERT_EQ(1, boxes.Shown().size());
        EXPECT_EQ(QStringLiteral("Połączenie z serwerem zostało zakończone: serwer zamknął je po czasie bezczynności "
                                 "albo sieć przestała działać. Aby kontynuować, połącz się ponownie.")
                      .toStdString(),
                  boxes.Shown()[0].Request.Text.toStdString());
        EXPECT_TRUE(wnd.AConnect->isVisible());
        EXPECT_FALSE(wnd.ARefresh->isEnabled());
        EXPECT_EQ(0, wnd.Frame()->GetShownCount());

        // Connecting again opens a new session on the same account.
        account->Noop = false;
        // The keep-alive was switched off just before, otherwise the server that denies NOOP would
        // end the new session in the same way.
        wnd.AConnect->trigger();
        EXPECT_TRUE(client.IsConnected());
        EXPECT_TRUE(wnd.ADisconnect->isVisible());
        // Still the one box from before: connecting again succeeded without a message.
        EXPECT_EQ(1, boxes.Shown().size());
        wnd.ADisconnect->trigger();
    }
    // The unit is shared by all FTP clients, so it goes back to a second for the tests that
    // follow.
    TFtpStorageClient::SetKeepAliveUnitMs(1000);
}

TEST_F(StorageWndServer, MailWndServerStoresAndRetrievesTheSettings)
{
    QString error;
    mailtest::TMailServers *servers = mailtest::TMailServers::Instance(error);
    if (!servers) {
        // Skipping is allowed only outside CI and only when Unavailable() gives a reason. If it
        // gives none, the failed start counts as a failure on a developer's machine too.
        if (mailtest::RunningInCI() || mailtest::Unavailable().isEmpty())
            FAIL() << "mail test servers: " << error.toStdString();
        GTEST_SKIP() << "mail test servers not available: " << error.toStdString();
    }
    TMailSession::SetTrustedCaFile(servers->CaFile);
    // The servers are shared, and a message left by another test would break the counts of 0 and 1
    // below.
    servers->ClearMailbox();
    TEmailStorageClient client;
    // Kept in this test's temporary directory, so nothing stored locally by an earlier run is
    // found.
    client.MailboxFolder = dir.filePath(QStringLiteral("Remote/Mailbox"));
    auto *account = static_cast<TEmailAccount *>(client.GetAccounts()->AddAccount());
    account->SmtpHost = QStringLiteral("127.0.0.1");
    account->SmtpPort = servers->SmtpPort;
    account->SmtpUsername = servers->User;
    account->SenderName = QStringLiteral("Jan Tester");
    account->SenderAddress = servers->Address;
    account->Pop3Host = QStringLiteral("127.0.0.1");
    account->Pop3Port = servers->Pop3Port;
    // No separate POP3 user name is given on this account; SmtpUsername is the only one set.
    account->CommonUser = true;
    client.GetAccounts()->SetActive(account);

    TEmailFileStorageWnd wnd;
    ASSERT_NO_FATAL_FAILURE(Show(wnd, client, true));
    EXPECT_EQ(QStringLiteral("Jan Tester <") + servers->Address + QLatin1Char('>'),
              wnd.AccountsFrame->CBAccounts->currentText());
    TPromptAnswers prompts(servers->User, servers->Password);
    wnd.AConnect->trigger();
    ASSERT_TRUE(client.IsConnected());
    // The choice of account is locked while a session is open.
    EXPECT_FALSE(wnd.AccountsFrame->isEnabled());
    EXPECT_EQ(0, wnd.Frame()->GetShownCount());

    wnd.AStoreSettings->trigger();
    ASSERT_EQ(1, wnd.Frame()->GetShownCount());
    EXPECT_TRUE(wnd.IsNewItem());
    {
        // Added by the upload: retrieving waits for a refresh.
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        wnd.ARestore->trigger();
        ASSERT_EQ(1, boxes.Shown().size());
        EXPECT_EQ(GTL_LngStrW("EMAILFILESTORAGEWND", "ErrorNoRetrieveAvailable"), boxes.Shown().at(0).Request.Text);
    }
    // After a refresh the uploaded item is no longer new, so the restore that was just turned down
    // can go ahead.
    wnd.ARefresh->trigger();
    ASSERT_EQ(1, wnd.Frame()->GetShownCount());
    wnd.Frame()->SetRowSelected(0, true);
    EXPECT_FALSE(wnd.IsNewItem());
    // Column 4 holds the kind of content, which tells a settings message from a database archive.
    const QModelIndex type = wnd.Frame()->ListView->model()->index(0, 4);
    EXPECT_EQ(QStringLiteral("USTAWIENIA"), type.data().toString());
    wnd.ARestore->trigger();
    // One, not two: the earlier attempt, answered with the message, never reached a handler.
    EXPECT_EQ(1, restored);
    // Only the settings handler fills this, so a match shows both that the right handler ran and
    // that the line ends survived the mail.
    EXPECT_EQ(QByteArray("[GENERAL]\r\nOrganizationName=Firma Sp. z o.o.\r\n"), retrievedSettings);
    EXPECT_TRUE(wnd.isEnabled());
    wnd.ADisconnect->trigger();
    EXPECT_FALSE(client.IsConnected());
    TMailSession::SetTrustedCaFile(QString());
}

// A server that drops the connection, at once or after its greeting (a reset), is told in the
// program's words with its address and port; the window stays usable for another try.
TEST_F(StorageWndServer, AServerThatDropsTheConnectionIsToldInPolishWithItsAddress)
{
    const struct
    {
        const char *Case;
        testsupport::DroppingServer::TMode Mode;
    } rows[] = {
        {"closed before the greeting", testsupport::DroppingServer::dmCloseAtOnce},
        {"reset after the greeting", testsupport::DroppingServer::dmResetAfterGreeting},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Case);
        // A fresh server for each row, so its count of dropped connections starts anew. Being
        // declared first, it also outlives the client and the window.
        const testsupport::DroppingServer server(row.Mode);
        TFtpStorageClient client;
        TFtpAccount *account = AddFtpAccount(client, QStringLiteral("Biuro"), QStringLiteral("jan"));
        account->Port = server.Port();
        client.GetAccounts()->SetActive(account);

        TFtpFileStorageWnd wnd;
        ASSERT_NO_FATAL_FAILURE(Show(wnd, client, false));
        TPromptAnswers prompts(QStringLiteral("jan"), QStringLiteral("tajne"));
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        wnd.AConnect->trigger();
        ASSERT_EQ(1, boxes.Shown().size());
        // This is ErrorWords' sentence for a connection cut while sending or receiving, with host
        // and port filled in. Both ways of dropping must end in it, not in the one for an empty
        // reply.
        EXPECT_EQ(QStringLiteral("Połączenie z serwerem 127.0.0.1 (port %1) zostało przerwane: serwer je "
                                 "zamknął albo sieć przestała działać.")
                      .arg(server.Port())
                      .toStdString(),
                  boxes.Shown()[0].Request.Text.toStdString());
        // One dropped connection means the client did not quietly try again.
        EXPECT_EQ(1, server.Dropped());
        EXPECT_FALSE(client.IsConnected());
        EXPECT_TRUE(wnd.AConnect->isVisible());
        EXPECT_TRUE(wnd.AConnect->isEnabled());
    }
}

// A port typed outside 1..65535 is asked about with No as the default, and a Yes stores it;
// the connection then goes where reading the account back would send it, never to the number
// cut to 16 bits (-1 would be 65535). Nothing listens on the loopback's standard ports here,
// so the refusal names the port that was tried, in Polish.
TEST_F(StorageWndServer, APortOutOfRangeAsksWithNoAsDefaultAndConnectsToTheReadBackPort)
{
    {
        SCOPED_TRACE("FTP");
        TFtpStorageClient client;
        TFtpAccount *account = AddFtpAccount(client, QStringLiteral("Biuro"), QStringLiteral("jan"));
        TFtpFileStorageAccountWnd editor;
        GTL_UpdateMe(&editor);
        editor.Account = account;
        // Loading fills the edit fields from the account, so it has to come before the port is
        // typed or it would overwrite the -1.
        editor.LoadFromAccount();
        editor.show();
        editor.EPort->setText(QStringLiteral("-1"));
        {
            TScriptedMessageBoxes boxes;
            boxes.Answer(IDYES);
            editor.BOKClick();
            ASSERT_EQ(1, boxes.Shown().size());
            EXPECT_EQ(GTL_LngStrW("FTPFILESTORAGEACCOUNTWND", "ConfirmPortNumber"), boxes.Shown()[0].Request.Text);
            // With Yes and No as the buttons, the second one is No, so pressing Enter without
            // reading does not accept the odd port.
            EXPECT_EQ(unsigned(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2), boxes.Shown()[0].Request.Flags);
        }
        editor.SaveToAccount();
        // The account keeps the number as typed. It is replaced only when connecting, where -1
        // becomes 21, as the message below shows.
        EXPECT_EQ(-1, account->Port);
        client.GetAccounts()->SetActive(account);

        TFtpFileStorageWnd wnd;
        ASSERT_NO_FATAL_FAILURE(Show(wnd, client, false));
        TPromptAnswers prompts(QStringLiteral("jan"), QStringLiteral("tajne"));
        QString message;
        try {
            // Called directly and not through the action, so that the exception reaches the test
            // with its text.
            wnd.Connect();
        } catch (const Exception &e) {
            message = e.Message();
        }
        EXPECT_EQ(QStringLiteral("Nie można połączyć się z serwerem 127.0.0.1 (port 21): serwer odmówił połączenia "
                                 "lub jest nieosiągalny. Sprawdź adres i port serwera."),
                  message);
        EXPECT_FALSE(client.IsConnected());
    }
    {
        SCOPED_TRACE("POP3");
        TEmailStorageClient client;
        client.MailboxFolder = dir.filePath(QStringLiteral("Remote/Mailbox"));
        auto *account = static_cast<TEmailAccount *>(client.GetAccounts()->AddAccount());
        account->SenderAddress = QStringLiteral("biuro@firma.pl");
        account->SenderName = QStringLiteral("Biuro");
        // The SMTP port is left as the account has it; only the POP3 port is put out of range
        // here.
        account->SmtpHost = QStringLiteral("127.0.0.1");
        account->SmtpUsername = QStringLiteral("biuro");
        account->Pop3Host = QStringLiteral("127.0.0.1");
        TEmailFileStorageAccountWnd editor;
        GTL_UpdateMe(&editor);
        editor.Account = account;
        editor.LoadFromAccount();
        editor.show();
        // The same path as for FTP: -1 is typed, confirmed and stored, and the connection then
        // goes to 110, the standard POP3 port.
        editor.EPop3Port->setText(QStringLiteral("-1"));
        {
            TScriptedMessageBoxes boxes;
            boxes.Answer(IDYES);
            editor.BOKClick();
            ASSERT_EQ(1, boxes.Shown().size());
            EXPECT_EQ(GTL_LngStrW("EMAILFILESTORAGEACCOUNTWND", "ConfirmPop3PortNumber"),
                      boxes.Shown()[0].Request.Text);
            EXPECT_EQ(unsigned(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2), boxes.Shown()[0].Request.Flags);
        }
        editor.StoreToAccount();
        EXPECT_EQ(-1, account->Pop3Port);
        client.GetAccounts()->SetActive(account);

        TEmailFileStorageWnd wnd;
        ASSERT_NO_FATAL_FAILURE(Show(wnd, client, false));
        TPromptAnswers prompts(QStringLiteral("biuro"), QStringLiteral("tajne"));
        QString message;
        try {
            wnd.Connect();
        } catch (const Exception &e) {
            message = e.Message();
        }
        // Only this part is looked for, because the full message goes on, for instance with the
        // advice ErrorWords adds after it.
        EXPECT_TRUE(message.contains(QStringLiteral("Nie można połączyć się z serwerem 127.0.0.1 (port 110): serwer "
                                                    "odmówił połączenia lub jest nieosiągalny.")))
            << message.toStdString();
        EXPECT_FALSE(client.IsConnected());
    }
}

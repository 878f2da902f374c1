// What the remote-storage engine refuses reaches the user through the program's general
// exception display (the guard around every event) in the program's words: each refusal
// is made by the engine itself, through a window where one starts it.

#include "BackupWindowsTestSupport.h"

#include "Emailfilestorage.h"
#include "FtpFileStorageWnd.h"
#include "FtpTestServer.h"
#include "MailMessage.h"

#include "shell/GuardedApplication.h"
#include "testsupport/FailingDevice.h"
#include "testsupport/LoopbackSockets.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>

#include <cstring>
#include <functional>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace BackupWindowsTest;
using namespace Remotefilestorage;
using Messageboxes::TScriptedMessageBoxes;

namespace {

// A device that says it holds more than it gives: an archive cut short while it is read.
class TShortDevice : public QBuffer
{
public:
    // QBuffer takes new data only while it is closed, so the bytes go in here and the tests open
    // the device afterwards.
    explicit TShortDevice(const QByteArray &AData) { setData(AData); }
    // With 500 bytes inside, the device reports 600, while reading still ends after 500. The
    // upload that ends early relies on these numbers: its expected text says 500 of 600 bytes.
    qint64 size() const override { return QBuffer::size() + 100; }
};

// A POP3 server on the loopback that logs the user in, answers the opening NOOP and then
// hangs up, as a server that drops an idle session does.
class THangingPop3
{
public:
    // The socket listens before the thread starts, so Port() is valid at once and a client may
    // connect before Serve has reached accept.
    THangingPop3()
    {
        const testsupport::TLoopbackListener listener = testsupport::ListenOnLoopback(1);
        FListen = listener.Socket;
        FPort = listener.Port;
        // FListen must be set before this line, because the new thread reads it straight away and
        // no lock guards it.
        FThread = std::thread([this] { Serve(); });
    }
    // Shutting the listener down wakes an accept that is still waiting, so the join below also
    // ends when no client ever came.
    ~THangingPop3()
    {
        ::shutdown(FListen, SHUT_RDWR);
        ::close(FListen);
        // WaitForHangUp may have joined the thread already, and a second join would throw.
        // Skipping the join on a running thread would end the process when the std::thread is
        // destroyed.
        if (FThread.joinable())
            FThread.join();
    }
    quint16 Port() const { return FPort; }
    // Returns once the server has hung up.
    void WaitForHangUp()
    {
        // The thread ends only after it has closed the client's socket, so joining it proves that
        // the connection is gone. The wait lasts until the client sends NOOP or leaves; a second
        // call returns at once.
        if (FThread.joinable())
            FThread.join();
    }

private:
    // Serves a single client and then ends. Commands are cut out of the byte stream line by line,
    // and no user name or password is checked: whatever is not CAPA gets +OK.
    void Serve()
    {
        const int s = ::accept(FListen, nullptr, nullptr);
        // This is the way out when the destructor shuts the listener down before a client has
        // connected.
        if (s < 0)
            return;
        Send(s, "+OK ready\r\n");
        std::string pending;
        char buffer[512];
        for (;;) {
            const ssize_t n = ::recv(s, buffer, sizeof buffer, 0);
            // Zero means the client closed the connection and a negative value is an error; both
            // end the session.
            if (n <= 0)
                break;
            pending.append(buffer, size_t(n));
            size_t end = 0;
            bool hangUp = false;
            // TCP keeps no line borders, so one read may bring several commands or half of one.
            // From "USER anna\r\nPA" the loop answers USER and keeps "PA" in pending until the
            // rest arrives.
            while ((end = pending.find("\r\n")) != std::string::npos) {
                const std::string line = pending.substr(0, end);
                pending.erase(0, end + 2);
                // rfind with position 0 tests only the start of the line. CAPA is refused because
                // a +OK would promise a list of capabilities that the client would then wait for.
                if (line.rfind("CAPA", 0) == 0)
                    Send(s, "-ERR\r\n");
                else
                    Send(s, "+OK\r\n");
                // The flag is kept until the inner loop ends, so NOOP gets its +OK first and lines
                // that came in the same read are still answered before the socket closes.
                hangUp = hangUp || line == "NOOP";
            }
            if (hangUp)
                break;
        }
        ::close(s);
    }
    // Without MSG_NOSIGNAL, writing to a client that has already gone would raise SIGPIPE and end
    // the whole test program.
    static void Send(int AFd, const char *AText) { ::send(AFd, AText, std::strlen(AText), MSG_NOSIGNAL); }

    int FListen = -1;
    quint16 FPort = 0;
    std::thread FThread;
};

// The tests pair labelled actions with expected Polish texts. ShownFor runs an action under the
// guard and catches the text of its box; ExpectRows compares the two lists row by row.
class EngineTexts : public ::testing::Test
{
protected:
    void SetUp() override { LoadLanguage(); }

    // The box the general exception display shows for what AWork raises; empty with a
    // failure when it raises nothing or shows no box.
    static QString ShownFor(const std::function<void()> &AWork)
    {
        // The scripted boxes have to be in place before Guard runs, since the box is raised inside
        // it and needs its answer ready.
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        TGuardedApplication::Guard([&] {
            AWork();
            return true;
        });
        // Failing without a fatal assertion lets the remaining rows run. An ASSERT macro would not
        // even compile here, as the function returns a value.
        if (boxes.Shown().size() != 1) {
            ADD_FAILURE() << "boxes shown: " << boxes.Shown().size();
            return QString();
        }
        return boxes.Shown().at(0).Request.Text;
    }

    // Connects the FTP window to an account on AHost, as the user does.
    static void ConnectFtpWindow(const QString &AHost)
    {
        // The client is declared before the window so that it is destroyed after it: the window
        // works on this pointer for its whole life.
        TFtpStorageClient client;
        auto *account = static_cast<TFtpAccount *>(client.GetAccounts()->AddAccount());
        account->SessionName = QStringLiteral("Kopie firmy");
        account->Host = AHost;
        account->Username = QStringLiteral("anna");
        client.GetAccounts()->SetActive(account);
        TFtpFileStorageWnd wnd;
        GTL_UpdateMe(&wnd);
        wnd.SetClient(&client);
        wnd.show();
        // The prompts are answered by this object, whose destructor puts the earlier runner back,
        // also when an exception unwinds the function.
        TPromptAnswers prompts(QStringLiteral("anna"), QStringLiteral("tajne"));
        wnd.AConnect->trigger();
    }

    static void ExpectRows(const std::vector<std::pair<const char *, std::function<void()>>> &ARows,
                           const std::vector<QString> &AShown)
    {
        // The lists are matched by index alone, so unequal lengths must stop the check before
        // AShown is read past its end.
        ASSERT_EQ(ARows.size(), AShown.size());
        for (size_t i = 0; i < ARows.size(); ++i) {
            SCOPED_TRACE(ARows[i].first);
            EXPECT_EQ(AShown[i].toStdString(), ShownFor(ARows[i].second).toStdString());
        }
    }
};

} // namespace

TEST_F(EngineTexts, RefusalsWithoutAServerAreShownInPolish)
{
    // Declared ahead of the rows because one of them holds a reference to it and runs only later,
    // inside ExpectRows.
    THangingPop3 hanging;
    const std::vector<std::pair<const char *, std::function<void()>>> rows = {
        {"an address typed as the FTP server's name",
         [] { ConnectFtpWindow(QStringLiteral("ftp://ftp.firma.pl/kopie")); }},
        {"a blank in the FTP server's name", [] { ConnectFtpWindow(QStringLiteral("ftp firma.pl")); }},
        {"an FTP command before the connection",
         [] {
             TFtpSession ftp;
             ftp.Noop();
         }},
        {"a line break in an FTP name",
         [] {
             TFtpSession ftp;
             ftp.MakeDir(QStringLiteral("kopie\r\nDELE a"));
         }},
        {"an upload without a name",
         [] {
             TFtpSession ftp;
             QBuffer source;
             // The source is never opened and there is no connection; the missing name must be the
             // refusal that wins.
             ftp.Put(&source, QString());
         }},
        {"a download without a name",
         [] {
             TFtpSession ftp;
             QBuffer destination;
             ftp.Get(QString(), &destination);
         }},
        {"an address typed as the POP3 server's name",
         [] {
             TPop3Session pop3;
             pop3.Host = QStringLiteral("pop3://poczta.firma.pl/");
             pop3.Port = 110;
             pop3.Connect();
         }},
        {"a line break in the mail user's name",
         [] {
             TPop3Session pop3;
             pop3.Host = QStringLiteral("127.0.0.1");
             // Sent as it stands, this name would put a second command, QUIT, on the wire. The
             // expected text names the user's name, so the row needs no server on the loopback.
             pop3.Username = QStringLiteral("anna\r\nQUIT");
             pop3.Connect();
         }},
        {"a line break in the mail password",
         [] {
             TPop3Session pop3;
             pop3.Host = QStringLiteral("127.0.0.1");
             pop3.Username = QStringLiteral("anna");
             // A lone LF has to be refused just as CR LF is. The expected text does not repeat the
             // password, unlike the texts for server names.
             pop3.SetPassword(QStringLiteral("tajne\nRSET"));
             pop3.Connect();
         }},
        {"a line break in the sender's address",
         [] {
             TSmtpSession smtp;
             smtp.Host = QStringLiteral("127.0.0.1");
             // The break would smuggle another RCPT TO line into the SMTP dialogue, so the address
             // has to be refused before it is sent.
             smtp.Send(QStringLiteral("anna@firma.pl\r\nRCPT TO:<x@y.z>"), {QStringLiteral("anna@firma.pl")}, "x");
         }},
        {"a line break in a recipient's address",
         [] {
             TSmtpSession smtp;
             smtp.Host = QStringLiteral("127.0.0.1");
             smtp.Send(QStringLiteral("anna@firma.pl"), {QStringLiteral("anna@firma.pl\nDATA")}, "x");
         }},
        {"a POP3 command before the connection",
         [] {
             TPop3Session pop3;
             pop3.Uidl();
         }},
        {"a POP3 server that hung up",
         [&hanging] {
             TPop3Session pop3;
             pop3.Host = QStringLiteral("127.0.0.1");
             pop3.Port = hanging.Port();
             pop3.Username = QStringLiteral("anna");
             pop3.SetPassword(QStringLiteral("tajne"));
             pop3.Connect();
             // Connect must finish before the server hangs up, and the hang-up must be over before
             // Uidl is sent. Without the wait, Uidl would race with the closing of the socket.
             hanging.WaitForHangUp();
             pop3.Uidl();
         }},
        {"a mail upload before the connection",
         [] {
             TEmailStorageClient client;
             QBuffer source;
             client.UploadDatabase(&source, nullptr);
         }},
        {"a message that is none", [] { TMailMessageReader reader{QByteArray()}; }},
        {"a mail archive cut short while it is read",
         [] {
             TEmailStorageClient client;
             auto *account = static_cast<TEmailAccount *>(client.GetAccounts()->AddAccount());
             account->SenderName = QStringLiteral("Anna");
             account->SenderAddress = QStringLiteral("anna@firma.pl");
             client.GetAccounts()->SetActive(account);
             // As a connection leaves it: a session that has its login, and a folder.
             client.Smtp = std::make_unique<TSmtpSession>();
             client.Smtp->Username = QStringLiteral("anna");
             client.Smtp->SetPassword(QStringLiteral("tajne"));
             // The session has a login but is never connected here, so the row passes only if the
             // short archive is noticed before a server is needed.
             client.Current = client.Root;
             TShortDevice source(QByteArray(500, 'x'));
             source.open(QIODevice::ReadOnly);
             client.UploadDatabase(&source, nullptr);
         }},
    };
    // These texts stand in the order of the rows above. A new row needs its text at the same
    // position, or the later rows are compared with the wrong ones.
    ExpectRows(rows, {
                         QStringLiteral("Nieprawidłowa nazwa serwera: „ftp://ftp.firma.pl/kopie”."),
                         QStringLiteral("Nieprawidłowa nazwa serwera: „ftp firma.pl”."),
                         QStringLiteral("Brak połączenia z serwerem."),
                         QStringLiteral("Nazwa „kopie??DELE a” zawiera znak podziału wiersza."),
                         QStringLiteral("Nie podano nazwy pliku na serwerze."),
                         QStringLiteral("Nie podano nazwy pliku na serwerze."),
                         QStringLiteral("Nieprawidłowa nazwa serwera: „pop3://poczta.firma.pl/”."),
                         QStringLiteral("Nazwa użytkownika zawiera znak podziału wiersza."),
                         QStringLiteral("Hasło zawiera znak podziału wiersza."),
                         QStringLiteral("Adres nadawcy zawiera znak podziału wiersza."),
                         QStringLiteral("Adres odbiorcy zawiera znak podziału wiersza."),
                         QStringLiteral("Brak połączenia z serwerem POP3."),
                         QStringLiteral("Połączenie z serwerem POP3 zostało przerwane."),
                         QStringLiteral("Brak połączenia z serwerem."),
                         QStringLiteral("Serwer nie przesłał wiadomości, którą można odczytać."),
                         QStringLiteral("Nie można odczytać archiwum przeznaczonego do wysłania."),
                     });
}

TEST_F(EngineTexts, RefusalsAgainstTheServersAreShownInPolish)
{
    ftptest::TServers *servers = nullptr;
    FTPTEST_SERVERS_OR_SKIP(servers);
    // Files left by an earlier run are removed directly on the disk of the server, before any
    // session uses the folder.
    QDir(servers->Root + QStringLiteral("/teksty")).removeRecursively();
    const auto connect = [servers](TFtpSession &AFtp) {
        AFtp.Host = QStringLiteral("127.0.0.1");
        AFtp.Port = servers->Plain.Port();
        AFtp.Username = servers->User;
        AFtp.SetPassword(servers->Password);
        AFtp.Connect();
        // Each row opens a session of its own through this helper, but only the first finds the
        // folder missing; making it again would be refused by the server.
        if (!QFileInfo::exists(servers->Root + QStringLiteral("/teksty")))
            AFtp.MakeDir(QStringLiteral("teksty"));
        AFtp.ChangeDir(QStringLiteral("teksty"));
    };
    const std::vector<std::pair<const char *, std::function<void()>>> rows = {
        {"an upload whose source fails",
         [&] {
             TFtpSession ftp;
             connect(ftp);
             testsupport::FailingDevice source(10, QByteArray(100, 'x'));
             source.open(QIODevice::ReadOnly);
             ftp.Put(&source, QStringLiteral("a.bck"));
         }},
        {"a download whose destination fails",
         [&] {
             TFtpSession ftp;
             connect(ftp);
             QBuffer source;
             source.setData(QByteArray(70000, 'x'));
             source.open(QIODevice::ReadOnly);
             // The file is uploaded from a sound source first, so that the download has something
             // to fetch and only its destination can fail.
             ftp.Put(&source, QStringLiteral("b.bck"));
             testsupport::FailingDevice destination(10);
             destination.open(QIODevice::WriteOnly);
             ftp.Get(QStringLiteral("b.bck"), &destination);
         }},
        {"a command while a transfer runs",
         [&] {
             TFtpSession ftp;
             connect(ftp);
             // The callback runs while Put is still at work and sends a command on the same
             // session. The refusal raised by Noop has to travel out through Put to reach the
             // guard.
             ftp.OnWork = [&ftp](std::int64_t) { ftp.Noop(); };
             QBuffer source;
             source.setData(QByteArray(70000, 'x'));
             source.open(QIODevice::ReadOnly);
             ftp.Put(&source, QStringLiteral("c.bck"));
         }},
        {"an upload whose source ends early",
         [&] {
             TFtpSession ftp;
             connect(ftp);
             // This source gives no read error, it merely ends at 500 of the 600 bytes it
             // reported, so the expected text differs from the one for a failing source.
             TShortDevice source(QByteArray(500, 'x'));
             source.open(QIODevice::ReadOnly);
             ftp.Put(&source, QStringLiteral("d.bck"));
         }},
        {"a command the server refuses",
         [&] {
             TFtpSession ftp;
             connect(ftp);
             // The folder was emptied at the start and no row creates this name. The expected text
             // quotes the server's own 550 reply, so it depends on the wording of the server in
             // use.
             ftp.Delete(QStringLiteral("nie-ma-takiej.bck"));
         }},
    };
    ExpectRows(rows,
               {
                   QStringLiteral("Nie można odczytać danych do wysłania na serwer."),
                   QStringLiteral("Nie można zapisać danych pobranych z serwera."),
                   QStringLiteral("Poprzednie polecenie FTP jeszcze się nie zakończyło; spróbuj ponownie za chwilę."),
                   QStringLiteral("Wysyłanie zakończyło się po 500 z 600 bajtów; plik na serwerze jest niepełny."),
                   QStringLiteral("Serwer FTP odrzucił polecenie; jego odpowiedź: „550 Delete operation failed.”."),
               });
}

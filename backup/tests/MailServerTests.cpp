/*
 * Drives TEmailStorageClient against local SMTP and POP3 servers, from connecting and listing to
 * storing, retrieving and deleting archives. The fixture empties the mailbox, creates a client and
 * answers its callbacks from members that the tests read or change. Messages reach the mailbox
 * through the client's own SMTP upload or directly through Deliver, and results are checked in the
 * client's listing, the message files, and the logs of both servers. An upload first appears in
 * the listing without a Uid, so a Refresh has to come before a test relies on its number. The
 * servers and the trusted certificate file outlive a single client, which is why SetUp and
 * TearDown put them back into a known state.
 */
#include "Emailfilestorage.h"
#include "MailMessage.h"
#include "MailTestServer.h"

#include "BackupEnvironment.h"
#include "TempDir.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>
#include <iostream>

#pragma push_macro("signals")
#undef signals
#include <gmime/gmime.h>
#pragma pop_macro("signals")

using namespace Remotefilestorage;
using namespace testserver;

namespace {

// Text for failure traces. The explicit mode has two names because SMTP calls the command STARTTLS
// and POP3 calls it STLS.
const char *ModeName(TMode AMode)
{
    return AMode == mPlain ? "plain" : (AMode == mExplicit ? "STARTTLS/STLS" : "implicit TLS");
}

// A message as another mailer (or this program, earlier) left it in the mailbox.
QByteArray ArchiveMessage(const QString &ASubject, const QString &AAttachmentName, const QByteArray &AContent)
{
    // Uses the program's own writer, so the client accepts the message as an archive when subject
    // and attachment name agree. They are separate parameters so that a test can make them differ.
    TMailArchiveMessage m;
    m.Subject = ASubject;
    m.FromAddress = QStringLiteral("tester@mail.example");
    m.To = m.FromAddress;
    m.BodyText = QStringLiteral("x");
    m.AttachmentName = AAttachmentName;
    m.Attachment = AContent;
    return WriteArchiveMessage(m);
}

QByteArray PlainMessage(const QString &ASubject)
{
    // A message with one plain part and no attachment. The subject goes in as raw UTF-8 without
    // encoding, and the fixed date gives the listing a time that is not zero.
    return "From: Someone <someone@example.pl>\r\nTo: tester@mail.example\r\nSubject: " + ASubject.toUtf8()
           + "\r\nDate: Thu, 11 May 2023 14:30:05 +0200\r\n\r\nHello.\r\n";
}

// The text/plain body of a message, decoded.
QString TextBody(const QByteArray &AMessage)
{
    // Parses with GMime directly and not with the project's reader, so the body check does not
    // depend on the code under test. The references to parser and stream are given up as soon as
    // the message is built.
    GMimeStream *stream = g_mime_stream_mem_new_with_buffer(AMessage.constData(), AMessage.size());
    GMimeParser *parser = g_mime_parser_new_with_stream(stream);
    GMimeMessage *message = g_mime_parser_construct_message(parser, nullptr);
    g_object_unref(parser);
    g_object_unref(stream);
    if (!message)
        return QString();
    QString text;
    // The body and its first part are borrowed from the message and must not be released on their
    // own. A body that is not multipart, or whose first part is not text, yields an empty string.
    GMimeObject *body = g_mime_message_get_mime_part(message);
    if (body && GMIME_IS_MULTIPART(body) && g_mime_multipart_get_count(GMIME_MULTIPART(body)) > 0) {
        GMimeObject *first = g_mime_multipart_get_part(GMIME_MULTIPART(body), 0);
        if (GMIME_IS_TEXT_PART(first)) {
            // This text is a fresh allocation, unlike the objects above, so it is copied into the
            // QString and then freed.
            char *t = g_mime_text_part_get_text(GMIME_TEXT_PART(first));
            text = QString::fromUtf8(t);
            g_free(t);
        }
    }
    g_object_unref(message);
    return text;
}

// Shared ground of the server tests: the client, the answers given to its questions, and counters
// of how often it asked.
class MailServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Tests that go through several cases call this again for a fresh client.
        Restored = Pop3UserAsks = Pop3PasswordAsks = SmtpUserAsks = SmtpPasswordAsks = LargeCountWarnings = 0;
        // A null string means that the SMTP question is answered with the right password; a test
        // sets another value to force a refusal.
        SmtpPasswordAnswer = QString();
        ResetCounters();
        QString error;
        Servers = mailtest::TMailServers::Instance(error);
        // Missing servers skip the test just when a reason for their absence is known and the run
        // is not in CI. Otherwise it fails, so a broken setup cannot pass unnoticed as a skip.
        if (!Servers) {
            if (mailtest::RunningInCI() || mailtest::Unavailable().isEmpty())
                FAIL() << "mail test servers: " << error.toStdString();
            GTEST_SKIP() << "mail test servers not available: " << error.toStdString();
        }
        // A static setting that applies beyond this client. It has to name the authority of the
        // test servers before any TLS connection is made.
        TMailSession::SetTrustedCaFile(Servers->CaFile);
        Servers->ClearMailbox();
        Client = std::make_unique<TEmailStorageClient>();
        // Tmp lives as long as the fixture, so when a test calls SetUp a second time, the listing
        // file of the earlier pass can still lie in this folder although the mailbox is empty
        // again.
        Client->MailboxFolder = Tmp.file(QStringLiteral("Remote/Mailbox"));
        Client->OnAskPop3Username = [this](TEmailStorageClient *, QString &AValue, bool &) {
            ++Pop3UserAsks;
            AValue = Servers->User;
        };
        // Each question is counted and answered. The unnamed flag is left as the client set it.
        Client->OnAskPop3Password = [this](TEmailStorageClient *, QString &AValue, bool &) {
            ++Pop3PasswordAsks;
            AValue = Servers->Password;
        };
        Client->OnAskSmtpUsername = [this](TEmailStorageClient *, QString &AValue, bool &) {
            ++SmtpUserAsks;
            AValue = Servers->User;
        };
        Client->OnAskSmtpPassword = [this](TEmailStorageClient *, QString &AValue, bool &) {
            ++SmtpPasswordAsks;
            AValue = SmtpPasswordAnswer.isNull() ? Servers->Password : SmtpPasswordAnswer;
        };
        // Records how many new messages the client reports, including a report of 0, so tests can
        // tell known from unknown messages.
        Client->OnListingConfirm = [this](TEmailStorageClient *, bool &AAbort, std::int64_t ACount) {
            Confirmed.append(ACount);
            // As the window does: above the limit the user is asked, and here says No.
            if (ACount > LargeNewCountLimit) {
                ++LargeCountWarnings;
                AAbort = true;
            }
        };
        Client->OnListingProgress = [this](TRemoteFileStorageClient *, bool &, std::int64_t ADone,
                                           std::int64_t ATotal) { Progress.append(qMakePair(ADone, ATotal)); };
        // The member is read at the time of the call, so a test can put new content into Database
        // before each upload.
        Client->OnGetDatabase = [this](TRemoteFileStorageClient *, QIODevice *ADest) {
            ADest->write(Database);
            return true;
        };
        Client->OnGetSettings = [this](TRemoteFileStorageClient *, QIODevice *ADest) {
            ADest->write(Settings);
            return true;
        };
        // The stream is read inside the callback, and the bytes are kept in a member for the
        // comparison after Retrieve returns.
        Client->OnDatabaseRetrieved = [this](TRemoteFileStorageClient *, TRemoteFile *, QIODevice *ASource) {
            ++Restored;
            RetrievedDatabase = ASource->readAll();
            return true;
        };
        Client->OnSettingsRetrieved = [this](TRemoteFileStorageClient *, TRemoteFile *, QIODevice *ASource) {
            ++Restored;
            RetrievedSettings = ASource->readAll();
            return true;
        };
        // Random bytes for the database and a short text with Polish letters for the settings, so
        // a mix-up of the two kinds cannot go unnoticed.
        Database = RandomBytes(150000);
        Settings = "[GENERAL]\r\nName=Zażółć\r\n";
    }

    // Runs after a failed or skipped SetUp too, so Servers may be null here. The client is
    // destroyed before the trusted certificate file is reset.
    void TearDown() override
    {
        // The servers' side of a failure.
        if (HasFailure() && Servers)
            std::cerr << "POP3 server log (end):\n" << Servers->Pop3Log().right(3000).toStdString() << std::endl;
        Client.reset();
        TMailSession::SetTrustedCaFile(QString());
    }

    // Explicit TLS begins on the plain port and is upgraded there, so just the implicit mode gets
    // a port of its own. TLS mode 1 stands for explicit; plain accounts get mode 2 as well, but
    // with TLS switched off.
    TEmailAccount *AddAccount(TMode ASmtp, TMode APop3)
    {
        auto *a = static_cast<TEmailAccount *>(Client->Accounts.AddAccount());
        a->SessionName = QStringLiteral("test");
        a->SmtpHost = QStringLiteral("127.0.0.1");
        a->SmtpUsername = Servers->User;
        a->SmtpUseTLS = ASmtp != mPlain;
        a->SmtpTLSMode = ASmtp == mExplicit ? 1 : 2;
        a->SmtpPort = ASmtp == mImplicit ? Servers->SmtpImplicitPort : Servers->SmtpPort;
        a->SenderName = QStringLiteral("Jan Tester");
        a->SenderAddress = Servers->Address;
        a->Pop3Host = QStringLiteral("127.0.0.1");
        a->Pop3UseTLS = APop3 != mPlain;
        a->Pop3TLSMode = APop3 == mExplicit ? 1 : 2;
        a->Pop3Port = APop3 == mImplicit ? Servers->Pop3ImplicitPort : Servers->Pop3Port;
        // Leaves the POP3 user name unset: the SMTP name and a single password serve both servers.
        // Tests that need separate logins turn this off and set Pop3Username themselves.
        a->CommonUser = true;
        Client->Accounts.SetActive(a);
        return a;
    }

    TEmailFile *Item(std::uint32_t AIndex) { return dynamic_cast<TEmailFile *>(Client->Root->GetItem(AIndex)); }

    TEmailFile *ItemNamed(const QString &AName) { return dynamic_cast<TEmailFile *>(Client->Root->FindByName(AName)); }

    // Uploads one archive and returns its generated name, or an empty string on failure. It uses
    // EXPECT because the fatal ASSERT macros need a function that returns void.
    QString Store(bool ASettings)
    {
        TRemoteFile *created = nullptr;
        const bool ok = ASettings ? Client->StoreSettings(&created) : Client->StoreDatabase(&created);
        EXPECT_TRUE(ok);
        EXPECT_NE(nullptr, created);
        return created ? created->Name : QString();
    }

    // Clears just the two lists. The password, user name and restore counters go on counting
    // through the whole test until SetUp runs again.
    void ResetCounters()
    {
        Confirmed.clear();
        Progress.clear();
    }

    // The commands of the one POP3 session since the last clearing, once it has ended.
    std::string OnlySession()
    {
        QList<QStringList> sessions;
        // The server writes its log a moment after the client is done; the bound only guards a hang.
        for (const QDeadlineTimer ended(120000); !ended.hasExpired(); QThread::msleep(10)) {
            sessions = Servers->Pop3Sessions();
            // A session counts as ended when its last command is QUIT. For an empty session the
            // index is -1, and value() then gives an empty string instead of failing.
            if (sessions.size() == 1 && sessions[0].value(sessions[0].size() - 1) == QLatin1String("QUIT"))
                break;
        }
        // A wrong number of sessions is returned as text, so the caller's comparison fails and
        // shows the number. If the wait ran out with one session still open, its commands so far
        // are returned.
        if (sessions.size() != 1)
            return "sessions: " + std::to_string(sessions.size());
        return sessions[0].join(QStringLiteral(" | ")).toStdString();
    }

    // Borrowed from the shared instance and not released by the fixture.
    mailtest::TMailServers *Servers = nullptr;
    testsupport::TempDir Tmp;
    std::unique_ptr<TEmailStorageClient> Client;
    QByteArray Database;
    QByteArray Settings;
    QByteArray RetrievedDatabase;
    QByteArray RetrievedSettings;
    QString SmtpPasswordAnswer;
    int Restored = 0;
    int Pop3UserAsks = 0;
    int Pop3PasswordAsks = 0;
    int SmtpUserAsks = 0;
    int SmtpPasswordAsks = 0;
    int LargeCountWarnings = 0;
    QList<std::int64_t> Confirmed;
    QList<QPair<std::int64_t, std::int64_t>> Progress;
};

} // namespace

// Goes through the whole cycle of connect, store, refresh, retrieve and disconnect once for each
// way of securing the connection.
TEST_F(MailServer, StoresAndRetrievesInEveryTransportMode)
{
    struct Row
    {
        TMode Smtp;
        TMode Pop3;
        // Whether the SMTP server must have seen an encrypted connection.
        bool SmtpTls;
    };
    for (const Row &r :
         {Row{mPlain, mPlain, false}, Row{mExplicit, mExplicit, true}, Row{mImplicit, mImplicit, true}}) {
        SCOPED_TRACE(std::string(ModeName(r.Smtp)) + " / " + ModeName(r.Pop3));
        // Gives each pass an empty mailbox, a new client and zeroed counters; without it the
        // counts of the earlier pass would add up.
        SetUp();
        AddAccount(r.Smtp, r.Pop3);
        // The SMTP log grows over all passes, so its length is noted and just the later lines are
        // examined.
        const int logBefore = Servers->SmtpLog().size();

        ASSERT_TRUE(Client->Connect());
        EXPECT_TRUE(Client->IsConnected());
        EXPECT_EQ(0u, Client->Root->Count());
        EXPECT_EQ(1, Pop3PasswordAsks);
        EXPECT_EQ(0, Pop3UserAsks);

        const QString dbName = Store(false);
        const QString iniName = Store(true);
        EXPECT_EQ(0, SmtpPasswordAsks); // the POP3 password serves both
        // Uploads are added to the listing at once, in the order they were stored. Their Uid is
        // still empty, since the message number is known only to the POP3 server.
        ASSERT_EQ(2u, Client->Root->Count());
        EXPECT_EQ(QString(), Item(0)->Uid);
        EXPECT_EQ(rfkDatabase, Item(0)->Kind);
        EXPECT_EQ(rfkSettings, Item(1)->Kind);
        EXPECT_EQ(static_cast<std::uint32_t>(Database.size()), Item(0)->ArchiveSize);

        const QStringList log = Servers->SmtpLog().mid(logBefore);
        // One JSON line for each delivered message. It records what the server saw, so an
        // unencrypted or unauthenticated delivery cannot hide behind a successful upload.
        ASSERT_EQ(2, log.size());
        for (const QString &line : log) {
            const QJsonObject o = QJsonDocument::fromJson(line.toUtf8()).object();
            EXPECT_EQ(r.SmtpTls, o.value(QStringLiteral("tls")).toBool()) << line.toStdString();
            EXPECT_TRUE(o.value(QStringLiteral("auth")).toBool());
            EXPECT_EQ(Servers->Address, o.value(QStringLiteral("from")).toString());
        }

        // Refresh drops the items without a Uid and lists their messages anew, so the items are
        // looked up again by name here.
        ASSERT_TRUE(Client->Refresh());
        ASSERT_EQ(2u, Client->Root->Count());
        TEmailFile *db = ItemNamed(dbName);
        TEmailFile *ini = ItemNamed(iniName);
        ASSERT_NE(nullptr, db);
        ASSERT_NE(nullptr, ini);
        EXPECT_TRUE(db->Uid.startsWith(QStringLiteral("1 "))) << db->Uid.toStdString();
        EXPECT_FALSE(db->HeadersPending);
        EXPECT_EQ(Servers->Address, db->Recipients.value(0));
        EXPECT_EQ(QStringLiteral("Jan Tester <") + Servers->Address + QLatin1Char('>'), db->Sender);
        // The delivery agent's file names do not sort in the order of arrival: find the file by its subject.
        QByteArray dbMessage;
        // The file found here gives the true size of the message. StoredSize must equal it and not
        // the archive size: 150000 bytes already take 200000 characters in base64, before line
        // breaks and headers.
        for (const QString &f : Servers->MessageFiles()) {
            const QByteArray raw = ReadFile(f);
            if (RawHeaderLines(raw).contains(QStringLiteral("Subject: ") + dbName))
                dbMessage = raw;
        }
        ASSERT_FALSE(dbMessage.isEmpty());
        EXPECT_EQ(static_cast<std::uint32_t>(dbMessage.size()), db->StoredSize);

        ASSERT_TRUE(Client->Retrieve(db));
        EXPECT_EQ(Database.toHex(), RetrievedDatabase.toHex());
        ASSERT_TRUE(Client->Retrieve(ini));
        EXPECT_EQ(Settings, RetrievedSettings);
        EXPECT_EQ(2, Restored);
        // Retrieving must not remove anything, so both messages are still in the mailbox.
        EXPECT_EQ(2, Servers->MessageFiles().size());
        EXPECT_TRUE(Client->Disconnect());
        EXPECT_FALSE(Client->IsConnected());
    }
}

// Looks at the message file as the server stored it, after transport, and compares headers, body
// text and attachment one by one.
TEST_F(MailServer, MessageCarriesTheArchiveAndItsHeaders)
{
    AddAccount(mExplicit, mExplicit);
    ASSERT_TRUE(Client->Connect());
    const QString name = Store(false);
    ASSERT_EQ(1, Servers->MessageFiles().size());
    const QByteArray raw = ReadFile(Servers->MessageFiles().value(0));
    const QStringList header = RawHeaderLines(raw);

    EXPECT_TRUE(header.contains(QStringLiteral("Subject: ") + name)) << header.join('\n').toStdString();
    EXPECT_TRUE(header.contains(QStringLiteral("From: Jan Tester <tester@mail.example>")));
    EXPECT_TRUE(header.contains(QStringLiteral("To: tester@mail.example")));
    EXPECT_TRUE(header.contains(QStringLiteral("X-Mailer: ") + BackupEnvironment().ProductName + QLatin1Char(' ')
                                + BackupEnvironment().FileVersion));
    // The header name is matched without regard to case. The domain after the 16 characters is
    // that of the sender's address.
    const QRegularExpression messageId(QStringLiteral("^Message-Id: <[A-Za-z0-9]{16}@mail\\.example>$"),
                                       QRegularExpression::CaseInsensitiveOption);
    // filter() keeps the matching lines, so this demands exactly one such header and not merely
    // its presence.
    EXPECT_EQ(1, header.filter(messageId).size()) << header.join('\n').toStdString();

    EXPECT_EQ(QStringLiteral("Archiwum programu ") + BackupEnvironment().ProductName
                  + QStringLiteral(". Wiadomość wygenerowana automatycznie."),
              TextBody(raw).trimmed());
    TMailMessageReader reader(raw);
    QString fileName;
    QByteArray content;
    ASSERT_TRUE(reader.FirstAttachment(fileName, content));
    // The attachment must bear the same name as the subject; Retrieve refuses a message where the
    // two differ.
    EXPECT_EQ(name, fileName);
    EXPECT_EQ(Database.toHex(), content.toHex());
    EXPECT_TRUE(raw.contains("Content-Type: application/zip"));
}

// A header is fetched once for each message and then remembered, first in the listing and later in
// the listing file.
TEST_F(MailServer, RefreshReadsHeadersOnlyOfNewMessages)
{
    AddAccount(mImplicit, mImplicit);
    const QString dbName = QStringLiteral("TV_010905_DAT_20230511143005_6_001");
    // The number given to Deliver rises from message to message, and the items below are expected
    // in that order. The 6 inside the name is the length of "abcdef".
    Servers->Deliver(ArchiveMessage(dbName, dbName, "abcdef"), 1);
    Servers->Deliver(PlainMessage(QStringLiteral("Faktura")), 2);
    const QString iniName = QStringLiteral("TV_010905_INI_20230512090000_3_002");
    Servers->Deliver(ArchiveMessage(iniName, iniName, "ini"), 3);

    ASSERT_TRUE(Client->Connect());
    EXPECT_EQ(QList<std::int64_t>{3}, Confirmed);
    EXPECT_EQ(3, Progress.size());
    ASSERT_EQ(3u, Client->Root->Count());
    EXPECT_EQ(dbName, Item(0)->Name);
    EXPECT_EQ(rfkDatabase, Item(0)->Kind);
    EXPECT_EQ(QStringLiteral("Faktura"), Item(1)->Name);
    EXPECT_FALSE(Item(1)->IsRecognized());
    EXPECT_EQ(0u, Item(1)->StoredSize); // unrecognised messages are not sized
    EXPECT_NE(0.0, Item(1)->Time);
    EXPECT_EQ(rfkSettings, Item(2)->Kind);
    EXPECT_NE(0u, Item(2)->StoredSize);

    ResetCounters();
    ASSERT_TRUE(Client->Refresh());
    // The client still reports a count when nothing is new, but it is 0 and no progress follows.
    EXPECT_EQ(QList<std::int64_t>{0}, Confirmed);
    EXPECT_TRUE(Progress.isEmpty());

    Servers->Deliver(PlainMessage(QStringLiteral("Nowa")), 4);
    ResetCounters();
    // The log is emptied right before the call, so OnlySession sees the commands of this Refresh
    // alone.
    Servers->ClearPop3Sessions();
    ASSERT_TRUE(Client->Refresh());
    // One TOP with zero body lines fetches the header of message 4. The three known messages cause
    // no command, and no size is requested because the subject is not recognised as an archive.
    EXPECT_EQ("NOOP | UIDL | TOP 4 0 | QUIT", OnlySession());
    EXPECT_EQ(QList<std::int64_t>{1}, Confirmed);
    // Progress counts positions in the whole listing and not new messages, so the single step is
    // reported as 4 of 4.
    EXPECT_EQ((QList<QPair<std::int64_t, std::int64_t>>{qMakePair(std::int64_t(4), std::int64_t(4))}), Progress);

    // The listing file holds what was learnt: a new connection reads no header.
    TEmailDirectory file(nullptr);
    // The file is read while the client is still connected, so it must have been saved by Refresh
    // and not merely on disconnecting.
    file.LoadFromFile(Client->GetMailboxFileName());
    ASSERT_EQ(4u, file.Count());
    EXPECT_EQ(0u, file.PendingCount());
    EXPECT_EQ(QStringLiteral("Nowa"), file.GetItem(3)->Name);
    EXPECT_EQ(QDir(Tmp.file(QStringLiteral("Remote/Mailbox"))).filePath(QStringLiteral("tester@mail.example")),
              Client->GetMailboxFileName());

    // After a reconnect the report is 0 new messages, because the four lines from the file match
    // those of the server.
    ASSERT_TRUE(Client->Disconnect());
    ResetCounters();
    ASSERT_TRUE(Client->Connect());
    EXPECT_EQ(QList<std::int64_t>{0}, Confirmed);
    EXPECT_TRUE(Progress.isEmpty());
    EXPECT_EQ(4u, Client->Root->Count());
}

// Covers the three outcomes of an unreadable listing file: no handler, a handler that aborts, and
// a handler that lets the client go on.
TEST_F(MailServer, DamagedListingFileIsRebuiltFromTheServer)
{
    AddAccount(mPlain, mPlain);
    const QString name = QStringLiteral("TV_010905_DAT_20230511143005_6_001");
    Servers->Deliver(ArchiveMessage(name, name, "abcdef"), 1);
    Servers->Deliver(PlainMessage(QStringLiteral("Inna")), 2);
    ASSERT_TRUE(Client->Connect());
    ASSERT_TRUE(Client->Disconnect());
    const QString file = Client->GetMailboxFileName();
    QByteArray damaged = ReadFile(file);
    ASSERT_GT(damaged.size(), 20);
    damaged.chop(3);
    {
        // The inner block closes the file, so the shortened content is on disk before the client
        // opens it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(damaged);
    }

    // Without a handler the error reaches the caller.
    EXPECT_THROW(Client->Connect(), EInOutError);
    EXPECT_FALSE(Client->IsConnected());

    QStringList errors;
    bool abort = true;
    // The flag is captured by reference, so changing the variable further down changes the
    // handler's answer without installing it again.
    Client->OnMailboxReadError = [&](TEmailStorageClient *, const QString &AMessage, bool &AAbort) {
        errors.append(AMessage);
        AAbort = abort;
    };
    // An abort chosen by the handler makes Connect return false and raises no exception.
    EXPECT_FALSE(Client->Connect());
    // The handler gets the damage in the user's words, to show in its question.
    EXPECT_EQ(QStringList{QStringLiteral("Plik z listą kopii zapasowych w skrzynce ma nieprawidłową strukturę.")}, errors);

    abort = false;
    ResetCounters();
    ASSERT_TRUE(Client->Connect());
    // Nothing of the damaged file was trusted: both headers were read again.
    EXPECT_EQ(QList<std::int64_t>{2}, Confirmed);
    ASSERT_EQ(2u, Client->Root->Count());
    EXPECT_EQ(name, Item(0)->Name);
    // The damaged file must have been replaced during Connect, since it is loaded here before any
    // disconnect.
    TEmailDirectory rebuilt(nullptr);
    rebuilt.LoadFromFile(file);
    EXPECT_EQ(2u, rebuilt.Count());
}

// Retrieve compares the listed name with the subject and the attachment name of the message, and
// any difference must stop it before data reaches the restore handler.
TEST_F(MailServer, MessageThatIsNotTheListedArchiveIsRefused)
{
    AddAccount(mExplicit, mImplicit);
    const QString a = QStringLiteral("TV_010905_DAT_20230511143005_6_001");
    const QString b = QStringLiteral("TV_010905_DAT_20230511143005_6_002");
    const QString c = QStringLiteral("TV_010905_DAT_20230511143005_6_003");
    const QString d = QStringLiteral("TV_010905_DAT_20230511143005_6_004");
    // Messages 1 and 4 are sound, message 2 has an attachment of another name, and message 3 has
    // none. All four subjects have the form of an archive name.
    Servers->Deliver(ArchiveMessage(a, a, "abcdef"), 1);
    Servers->Deliver(ArchiveMessage(b, QStringLiteral("other.zip"), "abcdef"), 2);
    Servers->Deliver(PlainMessage(c), 3);
    Servers->Deliver(ArchiveMessage(d, d, "abcdef"), 4);
    ASSERT_TRUE(Client->Connect());
    ASSERT_EQ(4u, Client->Root->Count());
    // The listing says another subject than the message has (a stale or altered listing).
    Item(3)->Name = QStringLiteral("TV_010905_DAT_20230511143005_6_999");

    struct Row
    {
        const char *Case;
        std::uint32_t Index;
    };
    for (const Row &r :
         {Row{"attachment named otherwise", 1}, Row{"no attachment", 2}, Row{"subject is not the listed name", 3}}) {
        SCOPED_TRACE(r.Case);
        // The item must count as an archive, so that the refusal comes from the message's content
        // and not from an unknown kind.
        ASSERT_TRUE(Item(r.Index)->IsRecognized());
        try {
            Client->Retrieve(Item(r.Index));
            ADD_FAILURE() << "no error";
        } catch (const Exception &e) {
            EXPECT_EQ(QStringLiteral("Invalid resource."), e.Message());
        }
        // The handler was not called, and the error did not cost the connection, so the next row
        // can use the same client.
        EXPECT_EQ(0, Restored);
        EXPECT_TRUE(Client->IsConnected());
    }
    // The untouched first message still restores, which shows that the refusals above come from
    // the mismatches.
    ASSERT_TRUE(Client->Retrieve(Item(0)));
    EXPECT_EQ(QByteArray("abcdef"), RetrievedDatabase);
}

// In POP3, DELE just marks a message and the server removes it at QUIT. A deletion of several
// items can therefore be taken back as a whole as long as QUIT has not been sent.
TEST_F(MailServer, FailedDeletionLeavesEveryMessage)
{
    AddAccount(mPlain, mExplicit);
    const QString a = QStringLiteral("TV_010905_DAT_20230511143005_6_001");
    const QString b = QStringLiteral("TV_010905_DAT_20230511143005_6_002");
    Servers->Deliver(ArchiveMessage(a, a, "abcdef"), 1);
    Servers->Deliver(ArchiveMessage(b, b, "abcdef"), 2);
    ASSERT_TRUE(Client->Connect());
    ASSERT_EQ(2u, Client->Root->Count());
    // Another mail client removes the second message meanwhile.
    ASSERT_TRUE(QFile::remove(Servers->MessageFiles().value(1)));

    Servers->ClearPop3Sessions();
    // The order matters: the first item can be marked, and the second is the one whose message has
    // vanished.
    std::vector<TRemoteItem *> items{Item(0), Item(1)};
    try {
        Client->DeleteItems(items);
        ADD_FAILURE() << "no error";
    } catch (const Exception &e) {
        EXPECT_EQ(QStringLiteral("Resource not found."), e.Message());
    }
    // The first DELE was taken back (RSET, then no QUIT): the message is still there.
    EXPECT_EQ(1, Servers->MessageFiles().size());
    // What the session sent: the mark, the reset, and no QUIT that would commit anything.
    QStringList session;
    // The server's log can lag behind the client, so this polls until RSET appears, for at most
    // 120 seconds. Waiting for QUIT as OnlySession does would be wrong here, since none is
    // expected.
    for (const QDeadlineTimer logged(120000); !logged.hasExpired() && !session.contains(QStringLiteral("RSET"));) {
        const QList<QStringList> sessions = Servers->Pop3Sessions();
        session = sessions.isEmpty() ? QStringList() : sessions.last();
        QThread::msleep(10);
    }
    EXPECT_EQ("NOOP | UIDL | DELE 1 | RSET", session.join(QStringLiteral(" | ")).toStdString());
    // The client stays usable after the failure, and a deletion of the remaining message alone
    // goes through.
    ASSERT_TRUE(Client->Refresh());
    ASSERT_EQ(1u, Client->Root->Count());
    EXPECT_EQ(a, Item(0)->Name);

    ASSERT_TRUE(Client->DeleteItem(Item(0)));
    EXPECT_EQ(0, Servers->MessageFiles().size());
}

// Message numbers move up when an earlier message goes away, so a number remembered from before
// could fetch the wrong archive.
TEST_F(MailServer, MessagesAreRenumberedAfterTheFirstIsDeleted)
{
    AddAccount(mImplicit, mPlain);
    ASSERT_TRUE(Client->Connect());
    QList<QByteArray> sources;
    QStringList names;
    for (int i = 0; i < 3; ++i) {
        // The lengths 1000, 1001 and 1002 differ, and the length is part of the archive's name, so
        // the three names differ even when stored within the same second.
        Database = RandomBytes(1000 + i);
        sources.append(Database);
        names.append(Store(false));
    }
    ASSERT_TRUE(Client->Refresh());
    ASSERT_EQ(3u, Client->Root->Count());
    ASSERT_TRUE(Client->DeleteItem(ItemNamed(names[0])));
    ResetCounters();
    ASSERT_TRUE(Client->Refresh());
    // Both remaining lines changed their number: both count as new.
    EXPECT_EQ(QList<std::int64_t>{2}, Confirmed);
    ASSERT_EQ(2u, Client->Root->Count());
    EXPECT_EQ(names[1], Item(0)->Name);
    EXPECT_TRUE(Item(0)->Uid.startsWith(QStringLiteral("1 ")));
    EXPECT_EQ(names[2], Item(1)->Name);
    EXPECT_TRUE(Item(1)->Uid.startsWith(QStringLiteral("2 ")));
    Servers->ClearPop3Sessions();
    // The item now has number 2, although its message was the third to be stored. Comparing the
    // content proves that the right one came back.
    ASSERT_TRUE(Client->Retrieve(Item(1)));
    EXPECT_EQ(sources[2].toHex(), RetrievedDatabase.toHex());
    // UIDL precedes RETR, so the number is checked against the server's current list before it is
    // used.
    EXPECT_EQ("NOOP | UIDL | RETR 2 | QUIT", OnlySession());
    ASSERT_TRUE(Client->Retrieve(Item(0)));
    EXPECT_EQ(sources[1].toHex(), RetrievedDatabase.toHex());
}

TEST_F(MailServer, LargeNumberOfNewMessagesAsksFirst)
{
    AddAccount(mPlain, mPlain);
    QString last;
    // The loop includes the limit itself, so one message more than the limit is delivered.
    for (int i = 0; i <= LargeNewCountLimit; ++i)
        last = Servers->Deliver(PlainMessage(QStringLiteral("Wiadomość %1").arg(i)), i);
    ASSERT_FALSE(last.isEmpty());

    // The handler answers No, so Connect returns false. No progress is reported either, which
    // means the question comes before any header is read.
    EXPECT_FALSE(Client->Connect());
    EXPECT_EQ(QList<std::int64_t>{LargeNewCountLimit + 1}, Confirmed);
    EXPECT_EQ(1, LargeCountWarnings);
    EXPECT_FALSE(Client->IsConnected());
    EXPECT_TRUE(Progress.isEmpty());

    // The server may have moved it from new to cur meanwhile; its name stays.
    const QString lastName = QFileInfo(last).fileName();
    bool removed = false;
    // The name is compared by its beginning because a Maildir server may append flags to it when
    // it moves the file.
    for (const QString &f : Servers->MessageFiles())
        if (QFileInfo(f).fileName().startsWith(lastName))
            removed = QFile::remove(f);
    ASSERT_TRUE(removed);
    ResetCounters();
    ASSERT_TRUE(Client->Connect());
    // Exactly the limit is reported but draws no further warning, since the handler asks just
    // above it.
    EXPECT_EQ(QList<std::int64_t>{LargeNewCountLimit}, Confirmed);
    EXPECT_EQ(1, LargeCountWarnings);
    ASSERT_EQ(static_cast<std::uint32_t>(LargeNewCountLimit), Client->Root->Count());
    // After the large listing no item may be left without its header.
    EXPECT_EQ(0u, static_cast<TEmailDirectory *>(Client->Root)->PendingCount());
    EXPECT_EQ(QStringLiteral("Wiadomość 2499"), Item(2499)->Name);
}

// With separate logins the SMTP password is asked for at the first upload and not at connecting.
// It then serves further uploads until Disconnect, after which it is asked for again.
TEST_F(MailServer, SmtpPasswordIsAskedOncePerConnection)
{
    TEmailAccount *account = AddAccount(mExplicit, mExplicit);
    account->CommonUser = false;
    account->Pop3Username = Servers->User;
    ASSERT_TRUE(Client->Connect());
    EXPECT_EQ(1, Pop3PasswordAsks);
    EXPECT_EQ(0, SmtpPasswordAsks);
    Store(false);
    Store(true);
    EXPECT_EQ(1, SmtpPasswordAsks);
    // The SMTP user name is already in the account, so there is no question about it.
    EXPECT_EQ(0, SmtpUserAsks);
    ASSERT_TRUE(Client->Disconnect());
    ASSERT_TRUE(Client->Connect());
    Store(false);
    EXPECT_EQ(2, SmtpPasswordAsks);
    EXPECT_EQ(3, Servers->MessageFiles().size());
}

// A password that the server refused must be forgotten, or each later upload would fail with it
// and the user could not correct the mistake.
TEST_F(MailServer, RefusedSmtpLoginIsNotKept)
{
    TEmailAccount *account = AddAccount(mImplicit, mImplicit);
    account->CommonUser = false;
    account->Pop3Username = Servers->User;
    ASSERT_TRUE(Client->Connect());
    SmtpPasswordAnswer = QStringLiteral("wrong");
    TRemoteFile *created = nullptr;
    EXPECT_THROW(Client->StoreDatabase(&created), EMailError);
    // A failed upload leaves the output pointer as it was and adds nothing to the listing.
    EXPECT_EQ(nullptr, created);
    EXPECT_EQ(0u, Client->Root->Count());
    SmtpPasswordAnswer = QString();
    Store(false);
    // One question for the wrong answer and one more for the right one.
    EXPECT_EQ(2, SmtpPasswordAsks);
    EXPECT_EQ(1, Servers->MessageFiles().size());
}

// Plain mode is left out because no certificate is exchanged there.
TEST_F(MailServer, CertificateOfAnUnknownAuthorityIsRefused)
{
    for (TMode mode : {mExplicit, mImplicit}) {
        SCOPED_TRACE(ModeName(mode));
        SetUp();
        AddAccount(mode, mode);
        // Has to follow SetUp, which installs the authority that the servers' certificates do
        // belong to.
        TMailSession::SetTrustedCaFile(Servers->OtherCaFile);
        EXPECT_THROW(Client->Connect(), EMailError);
        EXPECT_FALSE(Client->IsConnected());
    }
}

// An abort by the user ends one transfer but neither the connection nor what the client knows: the
// passwords stay valid, and the same operation works when repeated.
TEST_F(MailServer, AbortedTransfersLeaveTheConnectionUsable)
{
    TEmailAccount *account = AddAccount(mExplicit, mImplicit);
    account->CommonUser = false;
    account->Pop3Username = Servers->User;
    ASSERT_TRUE(Client->Connect());
    // Aborts at the first report of progress, so the message must not reach the mailbox even in
    // part.
    Client->OnStoreProgress = [](TRemoteFileStorageClient *, bool &AAbort, std::int64_t, std::int64_t) {
        AAbort = true;
    };
    TRemoteFile *created = nullptr;
    try {
        Client->StoreDatabase(&created);
        ADD_FAILURE() << "no abort";
    } catch (const EAbort &e) {
        EXPECT_EQ(QStringLiteral("Operation aborted by user."), e.Message());
    }
    EXPECT_EQ(0u, Client->Root->Count());
    EXPECT_EQ(0, Servers->MessageFiles().size());
    // Removing the handler lets the next upload run through.
    Client->OnStoreProgress = nullptr;
    Store(false);
    EXPECT_EQ(1, SmtpPasswordAsks); // kept through the abort
    ASSERT_TRUE(Client->Refresh());
    ASSERT_EQ(1u, Client->Root->Count());

    Client->OnRetrieveProgress = [](TRemoteFileStorageClient *, bool &AAbort, std::int64_t ADone, std::int64_t) {
        // Waits until some data has arrived, so the abort falls into a running transfer and not
        // before its start.
        if (ADone > 0)
            AAbort = true;
    };
    EXPECT_THROW(Client->Retrieve(Item(0)), EAbort);
    EXPECT_EQ(0, Restored);
    Client->OnRetrieveProgress = nullptr;
    // The repeated retrieval must deliver the whole archive, with no remains of the broken
    // transfer in it.
    ASSERT_TRUE(Client->Retrieve(Item(0)));
    EXPECT_EQ(Database.toHex(), RetrievedDatabase.toHex());
    EXPECT_EQ(1, Pop3PasswordAsks);
    EXPECT_EQ(1, Servers->MessageFiles().size());
}

TEST_F(MailServer, HeadersAndSizeOfOneMessage)
{
    AddAccount(mPlain, mPlain);
    const QString name = QStringLiteral("TV_010905_DAT_20230511143005_6_001");
    // Kept in a variable, because its length is what the server must report as the size.
    const QByteArray message = ArchiveMessage(name, name, "abcdef");
    Servers->Deliver(message, 1);
    ASSERT_TRUE(Client->Connect());
    ASSERT_EQ(1u, Client->Root->Count());
    // The size was already read while connecting. Setting it to zero proves that ReadItemSize
    // fetches it again.
    Item(0)->StoredSize = 0;
    Client->ReadItemSize(Item(0));
    EXPECT_EQ(static_cast<std::uint32_t>(message.size()), Item(0)->StoredSize);
    QStringList headers;
    Client->ReadItemHeaders(Item(0), headers);
    EXPECT_TRUE(headers.contains(QStringLiteral("Subject: ") + name)) << headers.join('\n').toStdString();

    // The server may have moved the file since (new to cur).
    ASSERT_TRUE(QFile::remove(Servers->MessageFiles().value(0)));
    // The item is still in the client's listing, but its message is gone from the server, and that
    // must surface as an error and not as an empty header.
    try {
        Client->ReadItemHeaders(Item(0), headers);
        ADD_FAILURE() << "no error";
    } catch (const Exception &e) {
        EXPECT_EQ(QStringLiteral("Resource not found."), e.Message());
    }
}

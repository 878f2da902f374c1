/*
 * Runs TFtpStorageClient against live local FTP servers, over plain, explicit TLS and implicit TLS
 * connections. The fixture makes a client whose prompts are answered from the test's own fields,
 * logs in and enters a folder named after the test. The tests then compare three views of the same
 * work: the client's tree, the files under the servers' root on disk, and the commands in the
 * server's log. The log grows across tests, so a test notes its length first and looks only at
 * what follows. Refresh frees the listed items, so names are copied before it and items looked up
 * again after it.
 */
#include "FtpTestServer.h"
#include "Ftpfilestorage.h"

#include "core/MemIniFile.h"
#include "TempDir.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>
#include <algorithm>
#include <iostream>

using namespace Remotefilestorage;
using namespace testserver;

namespace {

const char *ModeName(TMode AMode)
{
    return AMode == mPlain ? "plain" : (AMode == mExplicit ? "explicit TLS" : "implicit TLS");
}

// Runs the event loop for about the given time, so that timers and queued events are handled while
// the test waits. The short sleep keeps the loop from using a whole processor core.
void PumpEvents(int AMilliseconds)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < AMilliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

// Pumps events until ADone holds; the bound only keeps a broken client from hanging the run.
template <typename F>
bool PumpUntil(F ADone)
{
    // The limit is two minutes. ADone is asked once more at the end, so the result tells whether
    // the condition holds, not whether time ran out.
    QElapsedTimer t;
    t.start();
    while (!ADone() && t.elapsed() < 120000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return ADone();
}

// Holds the client and the answers to its prompts. The prompt handlers capture this fixture, so a
// test changes an answer by setting a field before it calls the client.
class FtpServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FTPTEST_SERVERS_OR_SKIP(Servers);
        // The trusted authority and the keep-alive unit are static and so shared by every client
        // in the process. They are set here and put back in TearDown, because some tests change
        // them.
        TFtpSession::SetTrustedCaFile(Servers->CaFile);
        TFtpStorageClient::SetKeepAliveUnitMs(1000);
        // Each test works in a folder of its own on the server.
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The name of a parameterised test contains a slash, which would read as a path:
        // "StoresRetrievesAndDeletes/Plain" becomes "StoresRetrievesAndDeletes_Plain".
        Folder = QString::fromLatin1(info->name()).replace(QLatin1Char('/'), QLatin1Char('_'));
    }

    void TearDown() override
    {
        // The servers' side of a failure.
        if (HasFailure() && Servers)
            for (const ftptest::TVsftpd *server : {&Servers->Plain, &Servers->Implicit}) {
                const QList<QByteArray> lines = server->Log().split('\n');
                std::cerr << "--- server log (last lines) ---\n";
                // At most the last 40 lines are printed. The sizes are signed, so a log of 10
                // lines gives -30, which max raises to 0.
                for (qsizetype i = std::max<qsizetype>(0, lines.size() - 40); i < lines.size(); ++i)
                    std::cerr << lines[i].toStdString() << "\n";
            }
        // Client is empty when the test ended before making one. It is disconnected and destroyed
        // before the shared settings are reset, so no live session sees them change.
        if (Client) {
            Client->Disconnect();
            Client.reset();
        }
        TFtpSession::SetTrustedCaFile(QString());
        TFtpStorageClient::SetKeepAliveUnitMs(1000);
    }

    // Plain and explicit TLS use the same server, since an explicit session starts unencrypted and
    // is upgraded by AUTH TLS. Only implicit TLS has a server of its own.
    ftptest::TVsftpd &ServerOf(TMode AMode) { return AMode == mImplicit ? Servers->Implicit : Servers->Plain; }

    // Makes a fresh client with one active account, and destroys any earlier client of the
    // fixture. Nothing connects yet, so a test can still change the returned account, as those for
    // keep-alive and active mode do. The account belongs to the client's account list.
    TFtpAccount *MakeClient(TMode AMode)
    {
        Client = std::make_unique<TFtpStorageClient>();
        auto *account = static_cast<TFtpAccount *>(Client->GetAccounts()->AddAccount());
        Client->GetAccounts()->SetActive(account);
        account->SessionName = QStringLiteral("test");
        account->Host = QStringLiteral("127.0.0.1");
        // The user name is in the account, so Connect does not ask for it. The password is not,
        // and comes from the prompt handler below.
        account->Username = Servers->User;
        account->Port = ServerOf(AMode).Port();
        account->UseTLS = AMode != mPlain;
        // TLSMode is 2 for implicit and 1 for explicit TLS. A plain account also gets 1, but there
        // UseTLS is false.
        account->TLSMode = AMode == mImplicit ? 2 : 1;
        Client->OnAskUsername = [this](TFtpStorageClient *, QString &AName, bool &) {
            ++UsernameAsked;
            AName = Servers->User;
        };
        Client->OnAskPassword = [this](TFtpStorageClient *, QString &APassword, bool &) {
            ++PasswordAsked;
            APassword = Servers->Password;
        };
        // The handler reads NextDirectory when it is called, so the field must be set before each
        // CreateDirectory.
        Client->OnAskDirectoryName = [this](TFtpStorageClient *, QString &AName, bool &) { AName = NextDirectory; };
        return account;
    }

    // Connects and goes into this test's own folder, made anew.
    void ConnectIntoFolder(TMode AMode)
    {
        // A client made earlier by the test is kept, along with the account settings the test has
        // changed.
        if (!Client)
            MakeClient(AMode);
        // A failed ASSERT returns from this function only, not from the test. That is why callers
        // check HasFatalFailure() before they go on.
        ASSERT_TRUE(Client->Connect());
        ASSERT_TRUE(Client->Refresh());
        if (TRemoteItem *old = Client->Current->FindByName(Folder)) {
            // A folder left by an earlier run is removed directly on disk, contents included. The
            // item found serves only as a sign that the folder exists, because the Refresh that
            // follows frees it.
            QDir(Servers->Root + QLatin1Char('/') + Folder).removeRecursively();
            Q_UNUSED(old);
            ASSERT_TRUE(Client->Refresh());
        }
        NextDirectory = Folder;
        TRemoteDirectory *created = nullptr;
        ASSERT_TRUE(Client->CreateDirectory(&created));
        ASSERT_NE(nullptr, created);
        ASSERT_TRUE(Client->ChangeDirectory(created));
        // ChangeDirectory alone does not list the new folder, so a Refresh brings its content and
        // the up entry.
        ASSERT_TRUE(Client->Refresh());
    }

    // Not owned by the fixture. It stays null until SetUp has obtained the servers, which is why
    // TearDown tests it before reading their logs.
    ftptest::TServers *Servers = nullptr;
    std::unique_ptr<TFtpStorageClient> Client;
    QString Folder;
    // The answer to the next prompt for a directory name.
    QString NextDirectory;
    // Both counters cover the whole test and are not reset when MakeClient replaces the client.
    int UsernameAsked = 0;
    int PasswordAsked = 0;
};

// This class and FtpServerTransfers differ in name only, so that each group of tests can be
// instantiated with its own list of modes.
class FtpServerModes : public FtpServer, public ::testing::WithParamInterface<TMode>
{
};

class FtpServerTransfers : public FtpServer, public ::testing::WithParamInterface<TMode>
{
};

} // namespace

TEST_P(FtpServerModes, ConnectsListsAndDisconnects)
{
    const TMode mode = GetParam();
    SCOPED_TRACE(ModeName(mode));
    MakeClient(mode);
    // The server's log also holds the commands of earlier tests, so only those after this position
    // count.
    const int before = ServerOf(mode).Commands().size();
    ASSERT_TRUE(Client->Connect());
    EXPECT_TRUE(Client->IsConnected());
    EXPECT_EQ(Client->Root, Client->Current);
    // The account already names the user, so only the password is asked for, and just once.
    EXPECT_EQ(0, UsernameAsked);
    EXPECT_EQ(1, PasswordAsked);
    EXPECT_FALSE(Client->Connect()); // already connected
    EXPECT_TRUE(Client->Refresh());
    EXPECT_TRUE(Client->Disconnect());
    EXPECT_FALSE(Client->IsConnected());
    // A second Disconnect reports false rather than raising an error, just as a second Connect
    // does.
    EXPECT_FALSE(Client->Disconnect());

    const QStringList commands = ServerOf(mode).Commands().mid(before);
    EXPECT_TRUE(commands.contains(QStringLiteral("USER ") + Servers->User))
        << commands.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(commands.contains(QStringLiteral("LIST")));
    // Comparing the two truth values checks both directions: explicit TLS must send AUTH TLS, and
    // the other modes must not. Implicit TLS is encrypted from the first byte and needs no
    // upgrade.
    EXPECT_EQ(mode == mExplicit, commands.contains(QStringLiteral("AUTH TLS")));
    // With TLS the data connections are protected too.
    EXPECT_EQ(mode != mPlain, commands.contains(QStringLiteral("PROT P")));
    EXPECT_TRUE(commands.contains(QStringLiteral("QUIT")));

    // The accounts file never holds the password.
    TDBSafeMemIniFile ini;
    // The user name is looked for as well, which shows that the account was really written and
    // that the password is not missing merely because the output is empty.
    Client->SaveToIni(&ini);
    EXPECT_FALSE(ini.ToBytes().contains(Servers->Password.toUtf8()));
    EXPECT_TRUE(ini.ToBytes().contains(Servers->User.toUtf8()));
}

INSTANTIATE_TEST_SUITE_P(Modes, FtpServerModes, ::testing::Values(mPlain, mExplicit, mImplicit),
                         [](const ::testing::TestParamInfo<TMode> &AInfo) {
                             return std::string(AInfo.param == mPlain
                                                    ? "Plain"
                                                    : (AInfo.param == mExplicit ? "ExplicitTls" : "ImplicitTls"));
                         });

// Takes one database and one settings file through the full round: store, compare on disk, list,
// retrieve, delete, and remove the folder. The order matters, because the folder must be empty
// again before the server can remove it.
TEST_P(FtpServerTransfers, StoresRetrievesAndDeletes)
{
    const TMode mode = GetParam();
    SCOPED_TRACE(ModeName(mode));
    const int before = ServerOf(mode).Commands().size();
    ConnectIntoFolder(mode);
    if (HasFatalFailure())
        return;

    const QByteArray archive = RandomBytes(300 * 1024);
    const QByteArray settings = "[HEAD]\r\nCreationDateTime=2026-12-13 14:00:00\r\n\r\n[GENERAL]\r\nViewMode=1\r\n";
    // The client asks this handler for the content to upload, and the handler writes it to the
    // given stream. It reports success only if every byte was taken.
    Client->OnGetDatabase = [&](TRemoteFileStorageClient *, QIODevice *AStream) {
        return AStream->write(archive) == archive.size();
    };
    Client->OnGetSettings = [&](TRemoteFileStorageClient *, QIODevice *AStream) {
        return AStream->write(settings) == settings.size();
    };
    int begins = 0, ends = 0;
    // The start value -1 cannot come from a real transfer, so a progress handler that was never
    // called fails the checks below.
    std::int64_t lastDone = -1, lastTotal = -1;
    Client->OnStoreBegin = [&](TRemoteFileStorageClient *) { ++begins; };
    Client->OnStoreEnd = [&](TRemoteFileStorageClient *) { ++ends; };
    Client->OnStoreProgress = [&](TRemoteFileStorageClient *, bool &, std::int64_t ADone, std::int64_t ATotal) {
        lastDone = ADone;
        lastTotal = ATotal;
    };

    TRemoteFile *database = nullptr;
    ASSERT_TRUE(Client->StoreDatabase(&database));
    ASSERT_NE(nullptr, database);
    EXPECT_EQ(1, begins);
    EXPECT_EQ(1, ends);
    EXPECT_EQ(archive.size(), lastTotal);
    EXPECT_EQ(archive.size(), lastDone);
    // The entry comes from the upload and not from a listing, so it is marked new. After the
    // Refresh below, the same file is a different object with IsNew false.
    EXPECT_TRUE(static_cast<TFtpFile *>(database)->IsNew);
    EXPECT_EQ(static_cast<int>(rfkDatabase), database->Kind);
    EXPECT_EQ(static_cast<quint32>(archive.size()), database->StoredSize);
    // The stored file joins the current folder at once, without a Refresh.
    EXPECT_TRUE(Client->Current->Contains(database));

    TRemoteFile *stored = nullptr;
    ASSERT_TRUE(Client->StoreSettings(&stored));
    ASSERT_NE(nullptr, stored);
    EXPECT_EQ(static_cast<int>(rfkSettings), stored->Kind);
    // The names are copied because Refresh frees both items, after which these pointers must not
    // be used.
    const QString databaseName = database->Name;
    const QString settingsName = stored->Name;

    // The server holds the very bytes.
    EXPECT_EQ(archive, ReadFile(Servers->Root + QLatin1Char('/') + Folder + QLatin1Char('/') + databaseName));

    // A fresh listing recognises both.
    ASSERT_TRUE(Client->Refresh());
    ASSERT_EQ(3u, Client->Current->Count()); // the two files and the up entry
    auto *listedDatabase = dynamic_cast<TFtpFile *>(Client->Current->FindByName(databaseName));
    auto *listedSettings = dynamic_cast<TFtpFile *>(Client->Current->FindByName(settingsName));
    ASSERT_NE(nullptr, listedDatabase);
    ASSERT_NE(nullptr, listedSettings);
    EXPECT_FALSE(listedDatabase->IsNew);
    EXPECT_TRUE(listedDatabase->IsRecognized());
    EXPECT_EQ(static_cast<int>(rfkDatabase), listedDatabase->Kind);
    EXPECT_EQ(static_cast<quint32>(archive.size()), listedDatabase->ArchiveSize);
    EXPECT_EQ(static_cast<quint32>(archive.size()), listedDatabase->StoredSize);
    // The same number as the AppId that the test of the backup environment expects.
    EXPECT_EQ(16, listedDatabase->ProductId);
    EXPECT_TRUE(listedDatabase->PermissionDisplay.startsWith(QLatin1Char('-')));
    EXPECT_EQ(static_cast<int>(rfkSettings), listedSettings->Kind);
    // The up entry comes after the listed files, so with two files its index is 2.
    EXPECT_TRUE(dynamic_cast<TFtpUpDirectory *>(Client->Current->GetItem(2)) != nullptr);

    QByteArray retrievedDatabase, retrievedSettings;
    std::int64_t retrieveTotal = -1;
    // One handler serves both retrievals. The total is overwritten by each, so it is checked
    // straight after each call.
    Client->OnRetrieveProgress = [&](TRemoteFileStorageClient *, bool &, std::int64_t, std::int64_t ATotal) {
        retrieveTotal = ATotal;
    };
    // The handler gets the downloaded content as a stream and must read it during the call. Its
    // true result is what the test then expects back from Retrieve.
    Client->OnDatabaseRetrieved = [&](TRemoteFileStorageClient *, TRemoteFile *, QIODevice *AStream) {
        retrievedDatabase = AStream->readAll();
        return true;
    };
    Client->OnSettingsRetrieved = [&](TRemoteFileStorageClient *, TRemoteFile *, QIODevice *AStream) {
        retrievedSettings = AStream->readAll();
        return true;
    };
    EXPECT_TRUE(Client->Retrieve(listedDatabase));
    EXPECT_EQ(archive.size(), retrieveTotal);
    EXPECT_TRUE(Client->Retrieve(listedSettings));
    EXPECT_EQ(settings.size(), retrieveTotal);
    EXPECT_EQ(archive, retrievedDatabase);
    EXPECT_EQ(settings, retrievedSettings);

    std::vector<TRemoteItem *> both{listedDatabase, listedSettings};
    EXPECT_TRUE(Client->DeleteItems(both));
    ASSERT_TRUE(Client->Refresh());
    // Only the up entry is left.
    EXPECT_EQ(1u, Client->Current->Count());

    // Up and away with the test's folder.
    ASSERT_TRUE(Client->ChangeDirectoryUp());
    EXPECT_EQ(Client->Root, Client->Current);
    // The root needs a new listing before the test's folder can be looked up, since the item must
    // be one that is still alive.
    ASSERT_TRUE(Client->Refresh());
    TRemoteItem *folder = Client->Current->FindByName(Folder);
    ASSERT_NE(nullptr, folder);
    EXPECT_TRUE(Client->DeleteItem(folder));
    ASSERT_TRUE(Client->Refresh());
    EXPECT_EQ(nullptr, Client->Current->FindByName(Folder));

    const QStringList commands = ServerOf(mode).Commands().mid(before);
    SCOPED_TRACE(commands.join(QLatin1Char('|')).toStdString());
    EXPECT_TRUE(commands.contains(QStringLiteral("STOR ") + databaseName));
    EXPECT_TRUE(commands.contains(QStringLiteral("RETR ") + settingsName));
    EXPECT_TRUE(commands.contains(QStringLiteral("DELE ") + databaseName));
    EXPECT_TRUE(commands.contains(QStringLiteral("RMD ") + Folder));
    EXPECT_TRUE(commands.contains(QStringLiteral("TYPE I")));
    // The folder may be entered by a relative or an absolute path; either form is accepted.
    EXPECT_TRUE(commands.contains(QStringLiteral("CWD ") + Folder)
                || commands.contains(QStringLiteral("CWD /") + Folder));
    // One session: one login.
    EXPECT_EQ(1, commands.count(QStringLiteral("USER ") + Servers->User));
}

// Implicit TLS is added by a second instantiation further down.
INSTANTIATE_TEST_SUITE_P(Modes, FtpServerTransfers, ::testing::Values(mPlain, mExplicit),
                         [](const ::testing::TestParamInfo<TMode> &AInfo) {
                             return std::string(AInfo.param == mPlain ? "Plain" : "ExplicitTls");
                         });

// An aborted upload is not an error to the caller: StoreDatabase still returns true and yields an
// entry, because part of the file may already be on the server. Since that part's length is not
// known, the entry carries UnknownRemoteSize until the next listing.
TEST_F(FtpServer, AbortedUploadStaysListedWithUnknownSize)
{
    ConnectIntoFolder(mPlain);
    if (HasFatalFailure())
        return;
    // 8 MiB is large enough for the abort to come well before the last byte, which the check on
    // abortedAt relies on.
    const QByteArray archive = RandomBytes(8 * 1024 * 1024);
    Client->OnGetDatabase = [&](TRemoteFileStorageClient *, QIODevice *AStream) {
        return AStream->write(archive) == archive.size();
    };
    std::int64_t abortedAt = 0;
    int ends = 0;
    Client->OnStoreEnd = [&](TRemoteFileStorageClient *) { ++ends; };
    Client->OnStoreProgress = [&](TRemoteFileStorageClient *, bool &AAbort, std::int64_t ADone, std::int64_t) {
        // Progress may be reported before any byte has moved. Waiting for the first bytes makes
        // sure that the abort hits a running transfer.
        if (ADone > 0) {
            abortedAt = ADone;
            AAbort = true;
        }
    };
    TRemoteFile *created = nullptr;
    ASSERT_TRUE(Client->StoreDatabase(&created));
    ASSERT_NE(nullptr, created);
    EXPECT_GT(abortedAt, 0);
    EXPECT_LT(abortedAt, archive.size());
    EXPECT_EQ(1, ends);
    EXPECT_EQ(UnknownRemoteSize, created->StoredSize);
    EXPECT_TRUE(static_cast<TFtpFile *>(created)->IsNew);
    EXPECT_TRUE(Client->Current->Contains(created));

    // The session carries on in the same folder. Refreshing frees the listed items.
    const QString name = created->Name;
    EXPECT_TRUE(Client->IsConnected());
    ASSERT_TRUE(Client->Refresh());
    TRemoteItem *partial = Client->Current->FindByName(name);
    ASSERT_NE(nullptr, partial);
    // The listing now gives the real length of the partial file, which is below the full 8388608
    // bytes.
    EXPECT_LT(static_cast<TRemoteFile *>(partial)->StoredSize, static_cast<quint32>(archive.size()));
    EXPECT_TRUE(Client->DeleteItem(partial));
}

// Unlike an aborted upload, an aborted download raises EAbort. The handler for the finished
// database must not run, as it would be given incomplete data.
TEST_F(FtpServer, AbortedDownloadRaisesAndTheSessionGoesOn)
{
    ConnectIntoFolder(mExplicit);
    if (HasFatalFailure())
        return;
    const QByteArray archive = RandomBytes(4 * 1024 * 1024);
    Client->OnGetDatabase = [&](TRemoteFileStorageClient *, QIODevice *AStream) {
        return AStream->write(archive) == archive.size();
    };
    TRemoteFile *created = nullptr;
    ASSERT_TRUE(Client->StoreDatabase(&created));
    // Refreshing frees the listed items.
    const QString name = created->Name;
    ASSERT_TRUE(Client->Refresh());
    auto *file = static_cast<TRemoteFile *>(Client->Current->FindByName(name));
    ASSERT_NE(nullptr, file);

    bool used = false;
    // The assignment both records the call and returns true. The handler must never get this far.
    Client->OnDatabaseRetrieved = [&](TRemoteFileStorageClient *, TRemoteFile *, QIODevice *) { return used = true; };
    Client->OnRetrieveProgress = [&](TRemoteFileStorageClient *, bool &AAbort, std::int64_t ADone, std::int64_t) {
        if (ADone > 0)
            AAbort = true;
    };
    EXPECT_THROW(Client->Retrieve(file), EAbort);
    EXPECT_FALSE(used);
    EXPECT_TRUE(Client->IsConnected());
    // The connection is tried with a real command, not just with IsConnected, and the remote file
    // must have survived the abort.
    ASSERT_TRUE(Client->Refresh());
    EXPECT_NE(nullptr, Client->Current->FindByName(name)) << Client->Current->Count();
}

TEST_F(FtpServer, RefusalsAreErrorsAndLeaveTheSessionUsable)
{
    ConnectIntoFolder(mPlain);
    if (HasFatalFailure())
        return;
    // A folder that another program removed meanwhile.
    NextDirectory = QStringLiteral("gone");
    TRemoteDirectory *gone = nullptr;
    ASSERT_TRUE(Client->CreateDirectory(&gone));
    // The folder is removed behind the client's back. Its tree still holds the entry, so the
    // refusal comes from the server when the client tries to enter.
    QDir(Servers->Root + QLatin1Char('/') + Folder).rmdir(QStringLiteral("gone"));
    EXPECT_THROW(Client->ChangeDirectory(gone), EFtpError);
    EXPECT_NE(gone, Client->Current);

    // A file that is not there.
    TRemoteFile *missing = Client->NewFile(Client->Current);
    Client->Current->Add(missing);
    missing->Name = QStringLiteral("TV_010905_DAT_20230511143005_48213_123");
    ASSERT_TRUE(missing->ParseName());
    Client->OnDatabaseRetrieved = [](TRemoteFileStorageClient *, TRemoteFile *, QIODevice *) { return true; };
    EXPECT_THROW(Client->Retrieve(missing), EFtpError);

    // Making a folder twice.
    NextDirectory = QStringLiteral("twice");
    // The caller may pass null when it does not need the new folder's item.
    ASSERT_TRUE(Client->CreateDirectory(nullptr));
    EXPECT_THROW(Client->CreateDirectory(nullptr), EFtpError);

    EXPECT_TRUE(Client->IsConnected());
    // After three refusals a listing must still work on the same session.
    ASSERT_TRUE(Client->Refresh());
    EXPECT_NE(nullptr, Client->Current->FindByName(QStringLiteral("twice")));
}

// An FTP command ends at a line break, so a name that contains one would reach the server as two
// commands. Such names must raise an error before a single byte is sent, whether they come from a
// prompt or from a listed item.
TEST_F(FtpServer, LineBreaksInNamesAreRefusedBeforeSending)
{
    ConnectIntoFolder(mPlain);
    if (HasFatalFailure())
        return;
    const int before = Servers->Plain.Commands().size();
    NextDirectory = QStringLiteral("x\r\nDELE important");
    EXPECT_THROW(Client->CreateDirectory(nullptr), EFtpError);
    // A listed name with a line break (as a hostile server could send).
    auto *evil = static_cast<TFtpFile *>(Client->NewFile(Client->Current));
    Client->Current->Add(evil);
    // A lone line feed must be refused too, not only the pair of carriage return and line feed.
    evil->Name = QStringLiteral("a\nRMD b");
    EXPECT_THROW(Client->DeleteItem(evil), EFtpError);
    // The name was never parsed, so the kind is set by hand to make the item count as a database
    // for Retrieve.
    evil->Kind = rfkDatabase;
    Client->OnDatabaseRetrieved = [](TRemoteFileStorageClient *, TRemoteFile *, QIODevice *) { return true; };
    EXPECT_THROW(Client->Retrieve(evil), EFtpError);
    const QStringList sent = Servers->Plain.Commands().mid(before);
    EXPECT_TRUE(sent.isEmpty()) << sent.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(Client->IsConnected());
}

// Goes through the ways a login can end early. A cancelled prompt makes Connect return false and
// leaves no session; a refused password raises an error and leaves a session that is not
// connected.
TEST_F(FtpServer, WrongPasswordOrCancelledPrompts)
{
    MakeClient(mPlain);
    const int before = Servers->Plain.Commands().size();
    Client->OnAskPassword = [](TFtpStorageClient *, QString &, bool &ACancel) { ACancel = true; };
    EXPECT_FALSE(Client->Connect());
    EXPECT_EQ(nullptr, Client->Ftp);
    // The password is asked for before the connection is opened, so cancelling it sends nothing to
    // the server.
    EXPECT_EQ(before, Servers->Plain.Commands().size());

    Client->GetAccounts()->GetActiveFtpAccount()->Username.clear();
    // The password handler now gives the right answer, so only the cancelled user name can stop
    // this attempt.
    Client->OnAskPassword = [this](TFtpStorageClient *, QString &APassword, bool &) { APassword = Servers->Password; };
    Client->OnAskUsername = [](TFtpStorageClient *, QString &, bool &ACancel) { ACancel = true; };
    EXPECT_FALSE(Client->Connect());
    EXPECT_EQ(nullptr, Client->Ftp);

    // An empty user name was asked for, then the password, which is wrong.
    Client->OnAskUsername = [this](TFtpStorageClient *, QString &AName, bool &) { AName = Servers->User; };
    Client->OnAskPassword = [](TFtpStorageClient *, QString &APassword, bool &) {
        APassword = QStringLiteral("wrong");
    };
    EXPECT_THROW(Client->Connect(), EFtpError);
    EXPECT_FALSE(Client->IsConnected());
    // The failed session object stays behind, so a non-null Ftp does not mean connected;
    // IsConnected has to be asked.
    EXPECT_NE(nullptr, Client->Ftp);
    EXPECT_FALSE(Client->Refresh());
    EXPECT_TRUE(Servers->Plain.Commands().mid(before).contains(QStringLiteral("USER ") + Servers->User));

    // The next connection replaces the failed session.
    Client->OnAskPassword = [this](TFtpStorageClient *, QString &APassword, bool &) { APassword = Servers->Password; };
    EXPECT_TRUE(Client->Connect());
    EXPECT_TRUE(Client->IsConnected());
}

TEST_F(FtpServer, CertificateOfAnUnknownAuthorityIsRefused)
{
    // The servers' certificates were not issued by this authority, so checking them must fail.
    // TearDown clears the setting again.
    TFtpSession::SetTrustedCaFile(Servers->OtherCaFile);
    for (TMode mode : {mExplicit, mImplicit}) {
        SCOPED_TRACE(ModeName(mode));
        // Each round replaces the client, so nothing is carried over from the refused connection
        // before it.
        MakeClient(mode);
        const int before = ServerOf(mode).Commands().size();
        EXPECT_THROW(Client->Connect(), EFtpError);
        EXPECT_FALSE(Client->IsConnected());
        // The name never travels over a connection to an unverified server.
        const QStringList commands = ServerOf(mode).Commands().mid(before);
        EXPECT_FALSE(commands.contains(QStringLiteral("USER ") + Servers->User)) << commands.join('|').toStdString();
    }
}

// GoToDefaultDirectory is tried with a tree of the test's folder, "b" inside it and "c" inside
// "b". A usable path is followed from the root as far as it exists, and stopping early still
// counts as success. A path with "." or ".." parts, or with nothing but separators and blanks, is
// refused.
TEST_F(FtpServer, DefaultDirectoryWalk)
{
    ConnectIntoFolder(mPlain);
    if (HasFatalFailure())
        return;
    NextDirectory = QStringLiteral("b");
    TRemoteDirectory *b = nullptr;
    ASSERT_TRUE(Client->CreateDirectory(&b));
    ASSERT_TRUE(Client->ChangeDirectory(b));
    NextDirectory = QStringLiteral("c");
    ASSERT_TRUE(Client->CreateDirectory(nullptr));
    TFtpAccount *account = Client->GetAccounts()->GetActiveFtpAccount();

    struct TRow
    {
        QString Dir;
        bool Result;
        QStringList Path; // names from the root down to Current
    };
    // Repeated and trailing slashes are skipped, and a backslash separates like a slash. With
    // "missing/c" the walk ends in the test's folder and does not go on to look for "c". "nothing"
    // does not exist at all, so the walk ends at the root with an empty path.
    const QList<TRow> rows = {
        {QStringLiteral("/") + Folder + QStringLiteral("//b/"), true, {Folder, QStringLiteral("b")}},
        {QStringLiteral("\\") + Folder + QStringLiteral("\\b\\c"),
         true,
         {Folder, QStringLiteral("b"), QStringLiteral("c")}},
        {Folder + QStringLiteral("/missing/c"), true, {Folder}},
        {QStringLiteral("nothing"), true, {}},
        {Folder + QStringLiteral("/../") + Folder, false, {}},
        {QStringLiteral("./") + Folder, false, {}},
        {QStringLiteral(" // "), false, {}},
        {QStringLiteral("   "), false, {}},
    };
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Dir.toStdString());
        account->DefaultDir = row.Dir;
        TRemoteDirectory *currentBefore = Client->Current;
        const int before = Servers->Plain.Commands().size();
        EXPECT_EQ(row.Result, Client->GoToDefaultDirectory());
        // A refused path must have no effect: Current is the same object, and no command was sent.
        if (!row.Result) {
            EXPECT_EQ(currentBefore, Client->Current);
            EXPECT_EQ(before, Servers->Plain.Commands().size());
            continue;
        }
        QStringList path;
        // The root has no parent, so the loop stops there and leaves its name out. Standing in "c"
        // gives the test's folder, "b", "c".
        for (TRemoteItem *item = Client->Current; item && item->Parent; item = item->Parent)
            path.prepend(item->Name);
        EXPECT_EQ(row.Path, path);
        // The server agrees: a listing shows the folder's content.
        ASSERT_TRUE(Client->Refresh());
        // The only row with two names ends in "b", the folder that contains "c".
        if (row.Path.size() == 2) {
            EXPECT_NE(nullptr, Client->Current->FindByName(QStringLiteral("c")));
        }
    }
}

// Entering a folder does not touch the children it already has in the tree; only Refresh replaces
// them with what the server lists.
TEST_F(FtpServer, ChangingDirectoryKeepsTheOldChildrenUntilRefresh)
{
    ConnectIntoFolder(mPlain);
    if (HasFatalFailure())
        return;
    NextDirectory = QStringLiteral("inner");
    TRemoteDirectory *inner = nullptr;
    ASSERT_TRUE(Client->CreateDirectory(&inner));
    EXPECT_TRUE(static_cast<TFtpDirectory *>(inner)->IsNew);
    EXPECT_EQ(QStringLiteral("[inner]"), inner->GetDisplayName());
    // The server knows nothing of this file. It can thus show whether the children were kept, and
    // it is freed by the Refresh, after which the pointer is invalid.
    auto *placeholder = Client->NewFile(inner);
    inner->Add(placeholder);
    ASSERT_TRUE(Client->ChangeDirectory(inner));
    EXPECT_TRUE(inner->Contains(placeholder));
    ASSERT_TRUE(Client->Refresh());
    ASSERT_EQ(1u, inner->Count());
    EXPECT_NE(nullptr, dynamic_cast<TFtpUpDirectory *>(inner->GetItem(0)));
    EXPECT_EQ(QStringLiteral("[..]"), inner->GetItem(0)->GetDisplayName());

    // Back to the root by its own entry.
    ASSERT_TRUE(Client->ChangeDirectory(Client->Root));
    EXPECT_EQ(Client->Root, Client->Current);
    ASSERT_TRUE(Client->Refresh());
    EXPECT_NE(nullptr, Client->Root->FindByName(Folder));
    // The root has no parent to go up to, so none of its entries may be an up entry.
    for (std::uint32_t i = 0; i < Client->Root->Count(); ++i)
        EXPECT_EQ(nullptr, dynamic_cast<TFtpUpDirectory *>(Client->Root->GetItem(i)));
}

// Checks that NOOP commands are sent repeatedly while the session is idle, stop during a transfer,
// resume after it, and end when the account switches them off.
TEST_F(FtpServer, KeepAliveOnlyWhenIdle)
{
    // With a unit of 40 ms and an interval of 1, the waits below span several intervals without
    // taking long. The unit is set before the client is made.
    TFtpStorageClient::SetKeepAliveUnitMs(40);
    TFtpAccount *account = MakeClient(mPlain);
    account->Noop = true;
    account->NoopInterval = 1;
    ConnectIntoFolder(mPlain);
    if (HasFatalFailure())
        return;
    const auto noops = [this] { return Servers->Plain.Commands().count(QStringLiteral("NOOP")); };

    const int idleBefore = noops();
    // Two are awaited, since a single NOOP would not show that the timer goes on.
    EXPECT_TRUE(PumpUntil([&] { return noops() - idleBefore >= 2; }));

    // A long upload pumps messages through its progress callback: no NOOP meanwhile.
    const QByteArray archive = RandomBytes(4 * 1024 * 1024);
    Client->OnGetDatabase = [&](TRemoteFileStorageClient *, QIODevice *AStream) {
        return AStream->write(archive) == archive.size();
    };
    QElapsedTimer transfer;
    // Started here so that the timer is valid in any case; OnStoreBegin starts it again when the
    // upload really begins.
    transfer.start();
    Client->OnStoreBegin = [&](TRemoteFileStorageClient *) { transfer.start(); };
    bool pumped = false;
    Client->OnStoreProgress = [&](TRemoteFileStorageClient *, bool &, std::int64_t ADone, std::int64_t) {
        // The window pumps messages here; let several keep-alive intervals pass.
        if (ADone > 0 && !pumped) {
            // Set before pumping, so the long wait happens once per upload, even if progress were
            // reported again during it.
            pumped = true;
            PumpEvents(300);
        }
        QCoreApplication::processEvents();
    };
    TRemoteFile *created = nullptr;
    ASSERT_TRUE(Client->StoreDatabase(&created));
    EXPECT_TRUE(pumped);
    // The 300 ms of pumping lie within the upload, so a shorter time would mean that the wait did
    // not happen during the transfer.
    EXPECT_GE(transfer.elapsed(), 300);
    const QStringList commands = Servers->Plain.Commands();
    const int stor = commands.lastIndexOf(QStringLiteral("STOR ") + created->Name);
    ASSERT_GE(stor, 0);
    // The transfer's own commands follow STOR only after it ended.
    const QByteArray log = Servers->Plain.Log();
    // The log is searched rather than the command list because the server's replies are needed
    // too. Reply 226 closes a transfer, so the text from STOR up to the first 226 after it covers
    // the whole upload.
    const int storAt = log.lastIndexOf(("\"STOR " + created->Name).toUtf8());
    const int doneAt = log.indexOf("\"226 ", storAt);
    ASSERT_GT(doneAt, storAt);
    EXPECT_EQ(-1, log.mid(storAt, doneAt - storAt).indexOf("\"NOOP\""));

    // After the transfer the idle session is kept alive again.
    const int afterTransfer = noops();
    EXPECT_TRUE(PumpUntil([&] { return noops() - afterTransfer >= 1; }));

    // Switched off: nothing more.
    account->Noop = false;
    // The account has changed while the client is connected, so the keep-alive is restarted to
    // take up the new setting.
    Client->RestartKeepAlive();
    const int off = noops();
    // 200 ms is five intervals of 40 ms, enough for a timer still running to show itself.
    PumpEvents(200);
    EXPECT_EQ(off, noops());
}

// Implicit TLS carries the whole round of storing, listing, retrieving and deleting too.
INSTANTIATE_TEST_SUITE_P(ImplicitTls, FtpServerTransfers, ::testing::Values(mImplicit),
                         [](const ::testing::TestParamInfo<TMode> &) { return std::string("ImplicitTls"); });

namespace {

// Finds the up entry by its type, since its name is empty and cannot be looked up. Returns null
// when the folder has none, as at the root; the entry stays owned by the folder.
TFtpUpDirectory *UpEntryOf(TRemoteDirectory *ADirectory)
{
    for (std::uint32_t i = 0; i < ADirectory->Count(); ++i)
        if (auto *up = dynamic_cast<TFtpUpDirectory *>(ADirectory->GetItem(i)))
            return up;
    return nullptr;
}

} // namespace

// With passive mode off the server connects back for every transfer: store, list, retrieve
// and delete work the same, and no passive command is sent. (Active data connections under
// TLS hang in the system's libcurl 7.88, a known fault of that release, so plain FTP only.)
TEST_F(FtpServer, ActiveModeStoresRetrievesAndDeletes)
{
    const TMode mode = mPlain;
    // Passive is set before the connection is made. ConnectIntoFolder then finds this client and
    // keeps it instead of making one with the default setting.
    MakeClient(mode)->Passive = false;
    const int before = ServerOf(mode).Commands().size();
    ConnectIntoFolder(mode);
    if (HasFatalFailure())
        return;
    const QByteArray archive = RandomBytes(200 * 1024);
    Client->OnGetDatabase = [&](TRemoteFileStorageClient *, QIODevice *AStream) {
        return AStream->write(archive) == archive.size();
    };
    TRemoteFile *stored = nullptr;
    ASSERT_TRUE(Client->StoreDatabase(&stored));
    ASSERT_NE(nullptr, stored);
    const QString name = stored->Name;
    EXPECT_EQ(archive, ReadFile(Servers->Root + QLatin1Char('/') + Folder + QLatin1Char('/') + name));

    ASSERT_TRUE(Client->Refresh());
    auto *listed = dynamic_cast<TFtpFile *>(Client->Current->FindByName(name));
    ASSERT_NE(nullptr, listed);
    EXPECT_EQ(static_cast<quint32>(archive.size()), listed->StoredSize);
    QByteArray retrieved;
    Client->OnDatabaseRetrieved = [&](TRemoteFileStorageClient *, TRemoteFile *, QIODevice *AStream) {
        retrieved = AStream->readAll();
        return true;
    };
    EXPECT_TRUE(Client->Retrieve(listed));
    EXPECT_EQ(archive, retrieved);
    EXPECT_TRUE(Client->DeleteItem(listed));
    ASSERT_TRUE(Client->Refresh());
    EXPECT_EQ(nullptr, Client->Current->FindByName(name));

    const QStringList commands = ServerOf(mode).Commands().mid(before);
    SCOPED_TRACE(commands.join(QLatin1Char('|')).toStdString());
    // Matches the verb alone or followed by a space and arguments, so a longer word that merely
    // begins with the same letters does not count.
    const auto sent = [&](const char *AVerb) {
        return std::any_of(commands.begin(), commands.end(), [&](const QString &ACommand) {
            return ACommand == QLatin1String(AVerb) || ACommand.startsWith(QLatin1String(AVerb) + QLatin1Char(' '));
        });
    };
    // In active mode the client names the address the server should connect to, with either PORT
    // or EPRT, and either one will do.
    EXPECT_TRUE(sent("PORT") || sent("EPRT"));
    EXPECT_FALSE(sent("PASV"));
    EXPECT_FALSE(sent("EPSV"));
    EXPECT_TRUE(commands.contains(QStringLiteral("STOR ") + name));
    EXPECT_TRUE(commands.contains(QStringLiteral("RETR ") + name));
    EXPECT_TRUE(commands.contains(QStringLiteral("DELE ") + name));
}

// The up entry "[..]" stands for the parent folder: deleting it, alone or among other
// items, sends nothing for it and leaves the folder in place.
TEST_F(FtpServer, TheUpEntryIsNeverDeleted)
{
    ConnectIntoFolder(mPlain);
    if (HasFatalFailure())
        return;
    // A subfolder gives the test's folder some content that must outlast both deletions.
    NextDirectory = QStringLiteral("inner");
    ASSERT_TRUE(Client->CreateDirectory(nullptr));
    const QByteArray settings = "[HEAD]\r\nCreationDateTime=2026-12-13 14:00:00\r\n";
    Client->OnGetSettings = [&](TRemoteFileStorageClient *, QIODevice *AStream) {
        return AStream->write(settings) == settings.size();
    };
    TRemoteFile *stored = nullptr;
    ASSERT_TRUE(Client->StoreSettings(&stored));
    const QString name = stored->Name;
    ASSERT_TRUE(Client->Refresh());
    TFtpUpDirectory *up = UpEntryOf(Client->Current);
    ASSERT_NE(nullptr, up);
    EXPECT_EQ(QStringLiteral("[..]"), up->GetDisplayName());

    const QString folderPath = Servers->Root + QLatin1Char('/') + Folder;
    // The removals among the commands sent since ABefore.
    const auto removals = [this](int ABefore) {
        QStringList found;
        for (const QString &command : Servers->Plain.Commands().mid(ABefore))
            if (command.startsWith(QLatin1String("RMD")) || command.startsWith(QLatin1String("DELE")))
                found << command;
        return found;
    };
    int before = Servers->Plain.Commands().size();
    // Deleting the up entry reports success although nothing is sent. The entry also stays alive,
    // since it is used again below.
    EXPECT_TRUE(Client->DeleteItem(up));
    EXPECT_EQ(QStringList(), removals(before));

    TRemoteItem *file = Client->Current->FindByName(name);
    ASSERT_NE(nullptr, file);
    std::vector<TRemoteItem *> items{up, file};
    before = Servers->Plain.Commands().size();
    EXPECT_TRUE(Client->DeleteItems(items));
    // Of the two items only the file causes a command, so the up entry is skipped without stopping
    // the rest.
    EXPECT_EQ(QStringList{QStringLiteral("DELE ") + name}, removals(before));

    // The disk is checked as well as the log, so a removal by some other command would also show.
    EXPECT_TRUE(QDir(folderPath).exists());
    EXPECT_TRUE(QDir(folderPath + QStringLiteral("/inner")).exists());
    EXPECT_TRUE(Client->IsConnected());
    ASSERT_TRUE(Client->Refresh());
    EXPECT_EQ(2u, Client->Current->Count()); // "inner" and the up entry
    EXPECT_NE(nullptr, Client->Current->FindByName(QStringLiteral("inner")));
    EXPECT_NE(nullptr, UpEntryOf(Client->Current));
}

// Sign-in through the loopback listener, token refresh, revocation and the stored session.

#include "GDriveTestFixture.h"
#include "Remotestorageclient.h"
#include "core/MemIniFile.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QUrl>

namespace gdrivetest {

QStringList GDriveTest::ErrorFiles() const
{
    // Gives bare names sorted by name, so callers put the folder in front before opening a file. A
    // missing folder gives an empty list.
    return QDir(mock.ErrorFolder()).entryList({QStringLiteral("*.error.xml")}, QDir::Files, QDir::Name);
}

namespace {

using Remotefilestorage::TGoogleDriveStorageClient;

// These texts are compared byte for byte with the page the listener sends, so a change of wording
// there has to be repeated here.
const QByteArray SuccessText = "Logowanie przebiegło poprawnie - aplikacja uzyskała dane dostępowe do usługi. "
                               "Możesz teraz zamknąć to okno przeglądarki i powrócić do pracy w aplikacji.";
const QByteArray DeniedText = "Odmowa dostępu - aplikacja nie uzyskała danych dostępowych do usługi.";
// Stops inside the style attribute: each test appends its own colour, the closing quote and
// bracket, the text and the closing tags.
const QByteArray PagePrefix = "<!DOCTYPE html><html><head><meta http-equiv=\"Content-type\" content=\"text/html; "
                              "charset=utf-8\" /></head><body><p style=\"font-family:Verdana;color:";

// The local address a listening TCP socket of this port is bound to, from the kernel's table.
QByteArray ListeningAddress(int APort)
{
    // The table exists on Linux and lists IPv4 sockets. If it cannot be opened the result is
    // empty, and a comparison with an expected address fails.
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return QByteArray();
    // The kernel prints ports as four upper-case hex digits: 8080 becomes 1F90 and 1024 becomes
    // 0400, which needs the padding.
    const QByteArray port = QByteArray::number(APort, 16).toUpper().rightJustified(4, '0');
    for (const QByteArray &line : table.readAll().split('\n')) {
        // Column 1 is the local address with its port and column 3 the socket state, where 0A
        // means listening. The size check drops the empty piece after the last newline, and the
        // heading row fails the state comparison.
        const QList<QByteArray> columns = line.simplified().split(' ');
        if (columns.size() > 3 && columns.at(3) == "0A" && columns.at(1).endsWith(":" + port))
            return columns.at(1).left(columns.at(1).indexOf(':'));
    }
    return QByteArray();
}

using GDriveSignInTest = GDriveTest;

TEST_F(GDriveSignInTest, SignInThroughTheLoopbackListenerChecksTheState)
{
    // With the agreement not yet accepted, Connect has to ask through OnAgreementRequired. The
    // handler leaves its last argument alone, which lets the sign-in go on.
    mock.SetScenario(QJsonObject{{QStringLiteral("agreement_accepted"), false}});
    QString shownTitle;
    client->OnAgreementRequired = [&shownTitle](TGoogleDriveStorageClient *, const QString &ATitle, const QString &,
                                                const QString &, const QStringList &, bool &) { shownTitle = ATitle; };
    int started = 0, finished = 0;
    client->OnAuthorizationStarted = [&started](TGoogleDriveStorageClient *) { ++started; };
    client->OnAuthorizationFinished = [&finished](TGoogleDriveStorageClient *) { ++finished; };

    // True means that the sign-in has started, not that it is done: the browser was opened and the
    // client now waits for the redirect.
    ASSERT_TRUE(client->Connect());
    EXPECT_EQ(QStringLiteral("Umowa usługi Zażółć"), shownTitle);
    ASSERT_EQ(1, opened.size());
    EXPECT_EQ(1, started);
    // Operation stays at 1 while the client waits; the loop below reads it again after each stray
    // request.
    EXPECT_EQ(1, client->Operation.load());
    const QString uri = opened.at(0);
    const int port = client->ListenerPort();
    EXPECT_TRUE(uri.startsWith(mock.BaseUrl() + QStringLiteral("/o/oauth2/auth?")));
    EXPECT_EQ(QStringLiteral("code"), QueryValue(uri, QStringLiteral("response_type")));
    EXPECT_EQ(QStringLiteral("mock-client-id"), QueryValue(uri, QStringLiteral("client_id")));
    // The redirect address carries the listener's port, so the listener has to be open before the
    // browser address is built.
    EXPECT_EQ(QStringLiteral("http://127.0.0.1:%1").arg(port), QueryValue(uri, QStringLiteral("redirect_uri")));
    EXPECT_EQ(QStringLiteral("https://www.googleapis.com/auth/drive.file"), QueryValue(uri, QStringLiteral("scope")));
    EXPECT_GE(QueryValue(uri, QStringLiteral("state")).size(), 20);
    EXPECT_EQ(QByteArray("0100007F"), ListeningAddress(port)); // 127.0.0.1 only

    // Requests that are not this sign-in's redirect leave the engine waiting.
    struct TRow
    {
        QByteArray Target;
    };
    // In turn: another path, a code without a state, a code with a wrong state, and the right
    // state with neither a code nor an error.
    const QList<TRow> ignored{
        {"/favicon.ico"},
        {"/?code=good%2Fcode-1"},
        {"/?state=forged&code=good%2Fcode-1"},
        {"/?state=" + StateOfLastSignIn() + "&scope=x"},
    };
    for (const TRow &row : ignored) {
        SCOPED_TRACE(row.Target.toStdString());
        EXPECT_EQ(404, BrowserGet(port, row.Target).Status);
        EXPECT_EQ(1, client->Operation.load());
    }
    // None of the ignored requests may lead to a code exchange, not even those that carried a
    // valid code.
    EXPECT_TRUE(mock.RequestsTo(QStringLiteral("/o/oauth2/token")).isEmpty());

    // The slash in the code is percent-encoded here. The exchange checked below must carry the
    // decoded code, good/code-1, once its own form encoding is undone.
    const THttpReply page = Redirect("state=" + StateOfLastSignIn() + "&code=good%2Fcode-1&scope=drive.file");
    EXPECT_EQ(200, page.Status);
    EXPECT_TRUE(page.Headers.contains("Content-Type: text/html; charset=utf-8"));
    EXPECT_EQ(PagePrefix + "#6495ED\">" + SuccessText + "</p></body></html>", page.Body);
    EXPECT_TRUE(client->IsConnected());
    EXPECT_FALSE(client->IsBusy());
    EXPECT_EQ(1, finished);
    EXPECT_EQ(client->Root, client->Current);

    const QList<QJsonObject> exchanges = mock.RequestsTo(QStringLiteral("/o/oauth2/token"));
    ASSERT_EQ(1, exchanges.size());
    const QString form = exchanges.at(0).value(QLatin1String("body")).toString();
    // The form body has the syntax of a URL query, so a dummy address in front lets QueryValue
    // read it.
    EXPECT_EQ(QStringLiteral("good/code-1"), QueryValue(QStringLiteral("https://x/?") + form, QStringLiteral("code")));
    EXPECT_EQ(QStringLiteral("authorization_code"),
              QueryValue(QStringLiteral("https://x/?") + form, QStringLiteral("grant_type")));

    // Once signed in, the listener answers nothing more.
    EXPECT_EQ(404, Redirect("state=" + StateOfLastSignIn() + "&code=good%2Fcode-1").Status);
    EXPECT_EQ(1, finished);
    // Connect on a signed-in client returns false and opens no second browser.
    EXPECT_FALSE(client->Connect());
    EXPECT_EQ(1, opened.size());
}

TEST_F(GDriveSignInTest, DenialShowsTheFailurePageAndTheNextSignInTakesAnotherPort)
{
    // Three sign-ins follow on one client: denied by the user, ended by another error, and
    // cancelled. Each must leave the client free for the next without any reset in between.
    ASSERT_TRUE(client->Connect());
    const int firstPort = client->ListenerPort();
    const THttpReply page = Redirect("error=access_denied&state=" + StateOfLastSignIn());
    // The failure page is also sent with status 200, so the text and the colour are what tell it
    // from success.
    EXPECT_EQ(200, page.Status);
    EXPECT_EQ(PagePrefix + "#ff5733\">" + DeniedText + "</p></body></html>", page.Body);
    EXPECT_FALSE(client->IsConnected());
    EXPECT_FALSE(client->IsBusy());

    ASSERT_TRUE(client->Connect());
    EXPECT_FALSE(client->Connect()); // already waiting: no second browser
    EXPECT_EQ(2, opened.size());
    const int secondPort = client->ListenerPort();
    EXPECT_NE(firstPort, secondPort);
    // TriedPorts gains one entry for each listener opened so far. Putting the entries in a set and
    // still counting two shows that no port was repeated.
    EXPECT_EQ(2u, client->TriedPorts.size());
    EXPECT_EQ(2, QSet<std::uint16_t>(client->TriedPorts.begin(), client->TriedPorts.end()).size());
    EXPECT_EQ(0, BrowserGet(firstPort, "/?error=access_denied").Status); // the first listener is gone

    // An error other than access_denied gets a page that names its code.
    const THttpReply other = Redirect("error=server_error&state=" + StateOfLastSignIn());
    EXPECT_TRUE(other.Body.contains("Kod błędu server_error."));
    EXPECT_TRUE(other.Body.contains("#ff5733"));

    ASSERT_TRUE(client->Connect());
    EXPECT_TRUE(client->CancelSignIn());
    EXPECT_FALSE(client->IsBusy());
    // ListenerPort is 0 when no listener is open. A second cancel then finds nothing to end and
    // returns false.
    EXPECT_EQ(0, client->ListenerPort());
    EXPECT_FALSE(client->CancelSignIn());
}

TEST_F(GDriveSignInTest, DeclinedAgreementOpensNoBrowser)
{
    mock.SetScenario(QJsonObject{{QStringLiteral("agreement_accepted"), false}});
    // Setting the last argument to true refuses the agreement, and Connect must stop before it
    // opens a listener or a browser.
    client->OnAgreementRequired = [](TGoogleDriveStorageClient *, const QString &, const QString &, const QString &,
                                     const QStringList &, bool &ADeclined) { ADeclined = true; };
    EXPECT_FALSE(client->Connect());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(0, client->ListenerPort());
    EXPECT_FALSE(client->IsBusy());
    // The agreement check accounts for exactly two requests, so refusing must not send a further
    // one.
    EXPECT_TRUE(mock.RequestsTo(QStringLiteral("/programs/remotestorage/server.php")).size() == 2);
}

TEST_F(GDriveSignInTest, TokenCloseToExpiryIsRefreshedBeforeTheRequest)
{
    // A lifetime of 180 seconds already counts as close to expiry, so the token from SignIn is due
    // for renewal at the first request.
    mock.SetScenario(QJsonObject{{QStringLiteral("agreement_accepted"), true}, {QStringLiteral("expires_in"), 180}});
    SignIn();
    mock.ClearRequests();
    // The longer lifetime is set after SignIn so that it applies to the renewed token. With 180
    // still in force, the later calls would refresh again.
    mock.SetScenario(QJsonObject{{QStringLiteral("agreement_accepted"), true}, {QStringLiteral("expires_in"), 3600}});
    ASSERT_TRUE(client->ReadUserInfo());
    EXPECT_EQ(QStringLiteral("Jan Kowalski"), client->UserDisplayName);
    EXPECT_EQ(QStringLiteral("jan@example.com"), client->UserEmail);
    QList<QJsonObject> requests = mock.Requests();
    // The order matters: the refresh comes first, and the real request then carries the new token,
    // the second one issued.
    ASSERT_EQ(2, requests.size());
    EXPECT_EQ(QStringLiteral("/token"), requests.at(0).value(QLatin1String("path")).toString());
    const QString form = QStringLiteral("https://x/?") + requests.at(0).value(QLatin1String("body")).toString();
    EXPECT_EQ(QStringLiteral("refresh_token"), QueryValue(form, QStringLiteral("grant_type")));
    EXPECT_EQ(QStringLiteral("rt-1"), QueryValue(form, QStringLiteral("refresh_token")));
    EXPECT_EQ(QStringLiteral("/drive/v3/about"), requests.at(1).value(QLatin1String("path")).toString());
    EXPECT_EQ(QStringLiteral("Bearer ya29.mock-access-2"), Header(requests.at(1), "authorization"));

    // A fresh token is not refreshed again, and a zero expiry never is.
    mock.ClearRequests();
    ASSERT_TRUE(client->ReadUserInfo());
    // Taken as a time, zero would be long past, so the client has to treat it as a case of its own
    // and skip the refresh.
    client->Authenticator.AccessTokenExpiry = 0;
    ASSERT_TRUE(client->ReadUserInfo());
    EXPECT_TRUE(mock.RequestsTo(QStringLiteral("/token")).isEmpty());
    // Two calls and two requests: neither needed a token request beside its own.
    EXPECT_EQ(2, mock.Requests().size());
}

TEST_F(GDriveSignInTest, InvalidTokenIsRefreshedOnceAndTheRequestRepeated)
{
    SignIn();
    mock.ClearRequests();
    // The changed generation makes the mock refuse a token that the client still takes for valid.
    // The refresh is therefore set off by the reply and not by the clock, which the order of paths
    // below shows.
    mock.SetScenario(
        QJsonObject{{QStringLiteral("agreement_accepted"), true}, {QStringLiteral("token_generation"), 1}});
    ASSERT_TRUE(client->ReadUserInfo());
    QStringList paths;
    for (const QJsonObject &request : mock.Requests())
        paths << request.value(QLatin1String("path")).toString();
    EXPECT_EQ(
        (QStringList{QStringLiteral("/drive/v3/about"), QStringLiteral("/token"), QStringLiteral("/drive/v3/about")}),
        paths);
    // The refused first request leaves an error file even though the call as a whole succeeds.
    EXPECT_EQ(1, ErrorFiles().size());
    EXPECT_FALSE(client->IsBusy());

    // When the refresh is refused too, the engine says so and is free again.
    mock.SetScenario(QJsonObject{{QStringLiteral("agreement_accepted"), true},
                                 {QStringLiteral("token_generation"), 2},
                                 {QStringLiteral("fail_refresh"), true}});
    // Caught by hand and not with EXPECT_THROW, because the message shown to the user is compared
    // as well.
    try {
        client->ReadUserInfo();
        FAIL() << "no error";
    } catch (const Exception &e) {
        EXPECT_EQ(QStringLiteral("Nie można odświeżyć sesji w usłudze. Jeśli błąd będzie utrzymywał się nadal, "
                                 "wyloguj się z usługi i zaloguj ponownie."),
                  e.Message());
    }
    // The busy state must also be cleared when an exception leaves the call, or the client would
    // refuse further work.
    EXPECT_FALSE(client->IsBusy());
}

TEST_F(GDriveSignInTest, RevokeClearsTheStoredSession)
{
    client->AutoStoreSessions = true;
    SignIn();
    const QString target = client->GetCredentialTarget();
    // The target name is pinned: sessions already stored under it would no longer be found if it
    // changed.
    EXPECT_EQ(QStringLiteral("Quillmore_RDS_TV_GD"), target);
    ASSERT_TRUE(client->SyncStoredSession());
    QByteArray stored;
    ASSERT_TRUE(ReadCredentialText(target, stored));
    // The stored entry is the bare refresh token, with no access token or other wrapping.
    EXPECT_EQ(QByteArray("rt-1"), stored);

    // Copied before Disconnect, because the session is given up there and the request is checked
    // afterwards.
    const QString access = client->Authenticator.AccessToken;
    mock.ClearRequests();
    ASSERT_TRUE(client->Disconnect());
    const QList<QJsonObject> revokes = mock.RequestsTo(QStringLiteral("/o/oauth2/revoke"));
    ASSERT_EQ(1, revokes.size());
    // The access token is what goes to the revoke address, not the refresh token kept in the
    // store.
    EXPECT_EQ(access, Query(revokes.at(0), QStringLiteral("token")));
    EXPECT_FALSE(client->IsConnected());
    EXPECT_FALSE(client->IsBusy());
    EXPECT_FALSE(CredentialExists(target));
    EXPECT_EQ(0, store->Count());
    // With the session gone there is nothing to revoke, so a second call returns false.
    EXPECT_FALSE(client->Disconnect());
}

TEST_F(GDriveSignInTest, StoredSessionIsRestoredOrForgotten)
{
    client->AutoStoreSessions = true;
    SignIn();
    ASSERT_TRUE(client->SyncStoredSession());
    // Destroying the client must leave the stored entry in place, since the next client restores
    // from it.
    client.reset();

    auto restored = std::make_unique<TGoogleDriveStorageClient>();
    restored->AutoStoreSessions = true;
    EXPECT_FALSE(restored->RestoreSession()); // no handler for the question: nothing happens
    int asked = 0;
    // The handler counts the question and leaves its bool argument alone, which lets the restore
    // go ahead.
    restored->OnBeforeRestoreSession = [&asked](TGoogleDriveStorageClient *, bool &) { ++asked; };
    ASSERT_TRUE(restored->RestoreSession());
    EXPECT_EQ(1, asked);
    EXPECT_TRUE(restored->IsConnected());
    EXPECT_EQ(restored->Root, restored->Current);
    EXPECT_EQ(QStringLiteral("rt-1"), restored->Authenticator.RefreshToken);

    // This client never turns AutoStoreSessions on. RestoreSession then returns false and deletes
    // the entry that the clients before it had kept.
    auto other = std::make_unique<TGoogleDriveStorageClient>();
    EXPECT_FALSE(other->RestoreSession()); // not kept between runs: the leftover goes
    EXPECT_FALSE(CredentialExists(QStringLiteral("Quillmore_RDS_TV_GD")));
}

TEST_F(GDriveSignInTest, FailedRevokeKeepsTheSessionAndRedactsTheTokenInItsErrorFiles)
{
    SignIn();
    // The token is replaced behind the client's back with one the mock does not know, so the
    // revoke request is refused.
    client->Authenticator.AccessToken = QStringLiteral("ya29.unknown-token-xyz");
    // The service calls the token invalid: one refresh, one more try, then the error.
    EXPECT_THROW(client->Disconnect(), Exception);
    // A failed revoke must not drop the session, or the user could not try again.
    EXPECT_TRUE(client->IsConnected());
    EXPECT_FALSE(client->IsBusy());
    const QStringList files = ErrorFiles();
    // One file for the first refused request and one for the repeat after the refresh.
    ASSERT_EQ(2, files.size());
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        QFile file(mock.ErrorFolder() + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        // The first try used the unknown token and the repeat a renewed one, so both files are
        // searched for both.
        EXPECT_FALSE(text.contains("ya29.unknown-token-xyz"));
        EXPECT_FALSE(text.contains("ya29.mock-access"));
        // The rest of the address stays readable; the token's value alone is replaced.
        EXPECT_TRUE(text.contains("/o/oauth2/revoke?token=[redacted]</requestUri>"));
        EXPECT_TRUE(text.contains("<responseStatusCode>400</responseStatusCode>"));
    }
}

TEST_F(GDriveSignInTest, SettingsSurviveTheRemoteAccountsFile)
{
    client->AutoStoreSessions = true;
    client->AutoStoreSessionsAsked = true;
    client->ShowScopeInformation = false;
    TMemIniFile ini;
    // An old key is planted in the section. Saving has to clear the section first, or the list
    // below would hold a fourth entry.
    ini.WriteString(QStringLiteral("GOOGLEDRIVEFILESTORAGE"), QStringLiteral("Stale"), QStringLiteral("x"));
    client->SaveToIni(&ini);
    // The comparison fixes the key names, their order and the 1 or 0 form of the values.
    EXPECT_EQ(QStringList({QStringLiteral("AutoStoreSessions=1"), QStringLiteral("AutoStoreSessionsAsked=1"),
                           QStringLiteral("ShowScopeInformation=0")}),
              ini.ReadSectionValues(QStringLiteral("GOOGLEDRIVEFILESTORAGE")));
    // A new client reads the values back, so they must come from the file and not from the object
    // that saved them.
    TGoogleDriveStorageClient other;
    other.LoadFromIni(&ini);
    EXPECT_TRUE(other.AutoStoreSessions);
    EXPECT_TRUE(other.AutoStoreSessionsAsked);
    EXPECT_FALSE(other.ShowScopeInformation);
}

TEST_F(GDriveSignInTest, ListenerGivesUpWhenEveryPortWasTried)
{
    // Marks all 64511 ports from 1024 to 65534 as tried, so the search for a new one has nothing
    // left to pick.
    for (int port = 1024; port <= 65534; ++port)
        client->TriedPorts.push_back(std::uint16_t(port));
    try {
        // Running out of ports is reported by an exception, not by returning false as a refused
        // agreement is.
        client->Connect();
        FAIL() << "a listener was opened";
    } catch (const Exception &e) {
        EXPECT_EQ(QStringLiteral("Unable to initialize the OAuth2 HTTP listener."), e.Message());
    }
    // The browser address needs the listener's port, so without a listener no browser may open,
    // and the client must be free again.
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(client->IsBusy());
    EXPECT_EQ(0, client->ListenerPort());
}

} // namespace
} // namespace gdrivetest

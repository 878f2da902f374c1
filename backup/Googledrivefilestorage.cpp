/*
 * Signs in to Google Drive with the OAuth 2.0 authorization code flow and looks after the
 * resulting tokens. Connect starts a listener on the loopback address and sends the user to the
 * browser; the redirect arrives in HandleRedirect, which trades the code for tokens. Operation
 * marks the client busy meanwhile, and FSessionLock guards the session's tokens and the expected
 * state value. The refresh token alone can be kept in the credential store, from which
 * RestoreSession later obtains a new access token without the browser.
 */
#include "Googledrivefilestorage.h"

// Sign-in and session: the addresses, the client's state and busy flag, the browser sign-in
// through the local listener, tokens, revoking and the session in the credential store.

#include "BackupEnvironment.h"
#include "GoogledrivefilestorageDetail.h"
#include "GoogledrivefilestorageListener.h"
#include "Remotestorageclient.h"
#include "base/Clock.h"
#include "bindings/Guitransl.h"
#include "core/UserErrorText.h"
#include "core/Dbappcommonsdateutils.h"
#include "core/Dbappcommonsnumutils.h"
#include "core/Dbappcommonswincred.h"
#include "dbengine/Multistorage.h"
#include "core/MemIniFile.h"

#include <QMutexLocker>
#include <QProcess>
#include <QRandomGenerator>
#include <QUrlQuery>

#include <algorithm>

namespace Remotefilestorage {

using namespace GoogleDriveDetail;

namespace {

// Guards the three overrides below; each is empty by default, which selects the built-in
// behaviour.
QMutex SettingsLock;
std::unique_ptr<TGoogleDriveAddresses> AddressOverride;
QString ErrorFolderOverride;
TBrowserOpener BrowserOpener;

// Refresh this long before the access token runs out.
constexpr double RefreshMargin = 5.0 / (24.0 * 60.0);

// The random ports run from 1024 to 65534, which makes 64511 of them. A list longer than this
// limit therefore holds them all.
constexpr std::size_t MaxTriedPorts = 64510;
// Limit for one call of StartListener; the list of tried ports lives on across calls.
constexpr int MaxListenerAttempts = 128;

} // namespace

// ---------------------------------------------------------------------------------------
// Addresses, folder and browser

TGoogleDriveAddresses GoogleDriveAddresses()
{
    QMutexLocker lock(&SettingsLock);
    // Returns a copy, so the caller can go on using it after the lock is released.
    return AddressOverride ? *AddressOverride : TGoogleDriveAddresses();
}

// A client copies the sign-in and Drive addresses when it is constructed, so set them before that.
// The token and revoke hosts are read anew at each request.
void SetGoogleDriveAddresses(const TGoogleDriveAddresses &AAddresses)
{
    QMutexLocker lock(&SettingsLock);
    AddressOverride = std::make_unique<TGoogleDriveAddresses>(AAddresses);
}

void ResetGoogleDriveAddresses()
{
    QMutexLocker lock(&SettingsLock);
    AddressOverride.reset();
}

QString GoogleDriveErrorFolder()
{
    QMutexLocker lock(&SettingsLock);
    if (!ErrorFolderOverride.isEmpty())
        return ErrorFolderOverride;
    // Beside the company's data: the program folder of an installed program is not writable.
    const QString data = MultiStorage()->GetDataDirectory();
    // Without a data directory the result is empty rather than a path relative to the current
    // folder.
    if (data.isEmpty())
        return QString();
    // Joined without a separator, so the data directory has to end with one.
    return data + QStringLiteral("Remote/GoogleDrive/Errors/REST");
}

void SetGoogleDriveErrorFolder(const QString &AFolder)
{
    QMutexLocker lock(&SettingsLock);
    // An empty string brings the default folder back.
    ErrorFolderOverride = AFolder;
}

void SetBrowserOpener(TBrowserOpener AOpener)
{
    QMutexLocker lock(&SettingsLock);
    BrowserOpener = std::move(AOpener);
}

// The result tells whether the opener agreed or the process started, not whether a page was shown.
bool OpenInBrowser(const QString &AUri)
{
    // Copied under the lock but called outside it, so an opener may itself call the setters here
    // without blocking.
    TBrowserOpener opener;
    {
        QMutexLocker lock(&SettingsLock);
        opener = BrowserOpener;
    }
    if (opener)
        return opener(AUri);
    // The desktop's default browser; the address is one argument, never a shell command.
    return QProcess::startDetached(QStringLiteral("xdg-open"), {AUri});
}

// ---------------------------------------------------------------------------------------
// The client

TGoogleDriveStorageClient::TGoogleDriveStorageClient()
{
    const TGoogleDriveAddresses addresses = GoogleDriveAddresses();
    Authenticator.AccessTokenEndpoint = addresses.AccessTokenEndpoint;
    Authenticator.AuthorizationEndpoint = addresses.AuthorizationEndpoint;
    Authenticator.Scope = addresses.Scope;
    // The REST client refers to this object's own authenticator, so new tokens take effect without
    // being passed on.
    RestClient.Authenticator = &Authenticator;
    RestClient.BaseURL = addresses.DriveBase;
    Root = NewDirectory(nullptr);
    Root->Client = this;
}

TGoogleDriveStorageClient::~TGoogleDriveStorageClient()
{
    // The listener holds a pointer to this client, so it has to stop before the members go.
    StopListener();
}

QString TGoogleDriveStorageClient::GetName()
{
    return QStringLiteral("GoogleDrive");
}

QString TGoogleDriveStorageClient::GetDescription()
{
    return QStringLiteral("Database and settings remote storage via GoogleDrive");
}

TRemoteFile *TGoogleDriveStorageClient::NewFile(TRemoteItem *AParent)
{
    return new TGoogleDriveFile(AParent);
}

TRemoteDirectory *TGoogleDriveStorageClient::NewDirectory(TRemoteItem *AParent)
{
    return new TGoogleDriveDirectory(AParent);
}

void TGoogleDriveStorageClient::SaveToIni(TMemIniFile *AIni)
{
    // Only preferences are written; the tokens never go into the ini file.
    AIni->EraseSection(SectionName);
    AIni->WriteBool(SectionName, QStringLiteral("AutoStoreSessions"), AutoStoreSessions);
    AIni->WriteBool(SectionName, QStringLiteral("AutoStoreSessionsAsked"), AutoStoreSessionsAsked);
    AIni->WriteBool(SectionName, QStringLiteral("ShowScopeInformation"), ShowScopeInformation);
}

void TGoogleDriveStorageClient::LoadFromIni(TMemIniFile *AIni)
{
    // The present value is the default, so a missing key changes nothing.
    AutoStoreSessions = AIni->ReadBool(SectionName, QStringLiteral("AutoStoreSessions"), AutoStoreSessions);
    AutoStoreSessionsAsked =
        AIni->ReadBool(SectionName, QStringLiteral("AutoStoreSessionsAsked"), AutoStoreSessionsAsked);
    ShowScopeInformation = AIni->ReadBool(SectionName, QStringLiteral("ShowScopeInformation"), ShowScopeInformation);
}

// The caller must hold FSessionLock. Both tokens are required: a refresh token just loaded from
// the store does not count as a connection yet.
bool TGoogleDriveStorageClient::ConnectedUnlocked() const
{
    return !Authenticator.AccessToken.isEmpty() && !Authenticator.RefreshToken.isEmpty();
}

bool TGoogleDriveStorageClient::IsConnected()
{
    QMutexLocker lock(&FSessionLock);
    return ConnectedUnlocked();
}

bool TGoogleDriveStorageClient::IsBusy()
{
    // Waiting for the browser counts as busy too, although no request is running then.
    return Operation.load() != opNone;
}

void TGoogleDriveStorageClient::EndOperation()
{
    Operation = opNone;
}

TGoogleDriveStorageClient::TBusy::TBusy(TGoogleDriveStorageClient &AClient, std::int32_t ACode) : FClient(AClient)
{
    // Sets the code without looking at the old one, so callers test IsBusy first.
    FClient.Operation = ACode;
}

TGoogleDriveStorageClient::TBusy::~TBusy()
{
    // Whatever way an operation ends, the engine is free again afterwards.
    FClient.EndOperation();
}

std::uint16_t TGoogleDriveStorageClient::ListenerPort() const
{
    // 0 means that no listener exists.
    return Listener ? Listener->Port() : 0;
}

// ---------------------------------------------------------------------------------------
// Sign-in

bool TGoogleDriveStorageClient::GetClientCredentials(QString &AId, QString &ASecret)
{
    // Returns false only when the user declines the agreement; other failures leave as exceptions.
    Remotestorageclient::TRemoteStorageClient *service = Remotestorageclient::RemoteStorageClient();
    try {
        service->GetGoogleDriveCredentials(AId, ASecret);
        return true;
    } catch (const Exception &) {
        // Only error 2 with a handler present leads on to the agreement; anything else is thrown
        // again.
        if (service->LastError() != 2 || !OnAgreementRequired)
            throw;
    }
    QString title, notice, acceptance;
    QStringList content;
    service->GetGoogleDriveAgreement(title, notice, acceptance, content);
    bool declined = false;
    OnAgreementRequired(this, title, notice, acceptance, content, declined);
    if (declined)
        return false;
    // The acceptance has to reach the service before the credentials are requested again. A second
    // refusal is not caught.
    service->AcceptGoogleDriveAgreement();
    service->GetGoogleDriveCredentials(AId, ASecret);
    return true;
}

// True means that the sign-in has begun, not that it succeeded: IsConnected turns true once
// HandleRedirect has the tokens. Until then the client stays busy, unless CancelSignIn ends the
// wait.
bool TGoogleDriveStorageClient::Connect()
{
    if (IsConnected() || IsBusy())
        return false;
    QString id, secret;
    if (!GetClientCredentials(id, secret))
        return false;
    // Must run before the request address is built, because the redirect address contains the
    // listener's port.
    StartListener();
    QString uri;
    {
        QMutexLocker lock(&FSessionLock);
        // Leftovers of an earlier session are removed, so that one old token cannot combine with a
        // new one.
        Authenticator.AuthCode.clear();
        Authenticator.AccessToken.clear();
        Authenticator.RefreshToken.clear();
        Authenticator.AccessTokenExpiry = 0;
        // The address the listener is bound to; a host name could resolve elsewhere first.
        Authenticator.RedirectionEndpoint = QStringLiteral("http://127.0.0.1:%1").arg(Listener->Port());
        Authenticator.ClientID = id;
        Authenticator.ClientSecret = secret;
        // A fresh unguessable value that the redirect must bring back.
        QByteArray state(24, Qt::Uninitialized);
        // Fills the 24 bytes as six 32-bit words. Base64url turns them into 32 characters that
        // need no escaping in the address.
        QRandomGenerator::system()->generate(reinterpret_cast<quint32 *>(state.data()),
                                             reinterpret_cast<quint32 *>(state.data() + state.size()));
        FState = QString::fromLatin1(state.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
        uri = Authenticator.AuthorizationRequestURI() + QStringLiteral("&state=") + FState;
    }
    // Called after the lock is released, so the handler may ask IsConnected.
    if (OnAuthorizationStarted)
        OnAuthorizationStarted(nullptr);
    // Waiting before the browser opens: its redirect may come back at once.
    Operation = opAuthorization;
    OpenInBrowser(uri);
    return true;
}

void TGoogleDriveStorageClient::StartListener()
{
    StopListener();
    // With every port tried, the search loop below could never end; the same test is repeated
    // after each failed start.
    if (TriedPorts.size() > MaxTriedPorts)
        RaiseListenerError();
    for (int attempt = 1;; ++attempt) {
        std::uint16_t port = 0;
        do {
            // bounded gives 0 to 64510, so the port lies between 1024 and 65534, above the
            // privileged range.
            port = std::uint16_t(QRandomGenerator::global()->bounded(64511) + 1024);
        } while (std::find(TriedPorts.begin(), TriedPorts.end(), port) != TriedPorts.end());
        // Noted before the start, so neither a failed port nor one used for an earlier sign-in is
        // picked again.
        TriedPorts.push_back(port);
        auto listener = std::make_unique<TGoogleDriveListener>(this, port);
        try {
            listener->Start();
            // Only a listener that has started is kept; a failed one is destroyed at the end of
            // its turn.
            Listener = std::move(listener);
            return;
        } catch (const Exception &) {
            // The last permitted attempt passes the listener's own error on.
            if (attempt >= MaxListenerAttempts)
                throw;
            if (TriedPorts.size() > MaxTriedPorts)
                RaiseListenerError();
        }
    }
}

// Harmless when there is no listener. HandleRedirect does not call this, as its answer still has
// to go out through the listener.
void TGoogleDriveStorageClient::StopListener()
{
    if (Listener) {
        Listener->Stop();
        Listener.reset();
    }
}

void TGoogleDriveStorageClient::RaiseListenerError()
{
    throw Exception(QString::fromLatin1(ListenerErrorText));
}

void TGoogleDriveStorageClient::HandleRedirect(const TRedirectRequest &ARequest, TRedirectResponse &AResponse)
{
    // Starts from a blank response, so each early return below leaves the request unhandled.
    AResponse = TRedirectResponse();
    if (Operation.load() != opAuthorization || ARequest.Query.isEmpty())
        return;
    const QUrlQuery query(QString::fromUtf8(ARequest.Query));
    const bool hasError = query.hasQueryItem(QStringLiteral("error"));
    const bool hasCode = query.hasQueryItem(QStringLiteral("code"));
    // Requests that carry neither item, such as a browser's request for an icon, do not end the
    // wait.
    if (!hasError && !hasCode)
        return;
    {
        // Only the redirect of this sign-in carries the value sent with it; anything else
        // is ignored and the engine keeps waiting.
        QMutexLocker lock(&FSessionLock);
        // The empty test matters: FState is cleared after success, and a repeated request without
        // a state would otherwise match it.
        if (FState.isEmpty() || query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded) != FState)
            return;
    }

    QString message;
    bool success = false;
    // An error takes precedence if both items are present.
    if (hasError) {
        const QString error = query.queryItemValue(QStringLiteral("error"), QUrl::FullyDecoded);
        if (error == QLatin1String("access_denied"))
            message = GTL_LngStrW(Section, "OAuth2AccessDenied");
        else
            message = GTL_LngStrW(Section, "OAuth2AuthorizationError", error);
    } else {
        const QString code = query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
        if (!code.isEmpty()) {
            // The exchange works on a copy, so the lock is not held during the network request and
            // a failure leaves the session's tokens untouched.
            Rest::TOAuth2Authenticator exchange;
            {
                QMutexLocker lock(&FSessionLock);
                exchange = Authenticator;
            }
            exchange.AuthCode = code;
            try {
                exchange.ChangeAuthCodeToAccesToken();
                {
                    QMutexLocker lock(&FSessionLock);
                    Authenticator.AuthCode = code;
                    Authenticator.AccessToken = exchange.AccessToken;
                    Authenticator.RefreshToken = exchange.RefreshToken;
                    Authenticator.TokenType = exchange.TokenType;
                    Authenticator.AccessTokenExpiry = exchange.AccessTokenExpiry;
                    // Makes the value good for a single success.
                    FState.clear();
                }
                Current = Root;
                message = GTL_LngStrW(Section, "OAuth2AuthorizationSuccess");
                success = true;
            } catch (const std::exception &e) {
                const QString reason = UserErrorText(e);
                message = GTL_LngStrW(Section, "OAuth2CodeChangeError", Redact(reason));
            }
        }
    }
    // Reached after success, refusal and failed exchange alike, so another try needs a new
    // Connect. It comes before the handler, which therefore finds the client free.
    EndOperation();
    if (OnAuthorizationFinished)
        OnAuthorizationFinished(nullptr);
    // An empty code yields no message, and the request then counts as unhandled.
    if (message.isEmpty())
        return;
    AResponse.Handled = true;
    AResponse.ContentType = "text/html; charset=utf-8";
    // The message can contain text taken from the request's query, so it is escaped before it
    // enters the page.
    AResponse.Body = QByteArray("<!DOCTYPE html><html><head><meta http-equiv=\"Content-type\" content=\"text/html; "
                                "charset=utf-8\" /></head><body><p style=\"font-family:Verdana;color:")
                     + (success ? "#6495ED" : "#ff5733") + "\">" + message.toHtmlEscaped().toUtf8()
                     + "</p></body></html>";
}

bool TGoogleDriveStorageClient::CancelSignIn()
{
    if (Operation.load() != opAuthorization)
        return false;
    // The listener goes first, so that no redirect can arrive once the client is free again.
    StopListener();
    EndOperation();
    return true;
}

// ---------------------------------------------------------------------------------------
// Tokens and revoking

bool TGoogleDriveStorageClient::RefreshAccessToken(bool ARaiseOnError)
{
    // The token request authenticates with the client's identity, not with a bearer token.
    Rest::TRESTClient client;
    client.BaseURL = GoogleDriveAddresses().TokenHost;
    Rest::TRESTRequest request;
    PrepareRequest(&request, &client);
    request.Method = Rest::TRESTRequestMethod::rmPOST;
    request.Resource = QStringLiteral("/token");
    {
        // Held only while the values are copied into the request, not while it runs.
        QMutexLocker lock(&FSessionLock);
        request.AddParameter(QStringLiteral("grant_type"), QStringLiteral("refresh_token"));
        request.AddParameter(QStringLiteral("refresh_token"), Authenticator.RefreshToken);
        request.AddParameter(QStringLiteral("client_id"), Authenticator.ClientID);
        request.AddParameter(QStringLiteral("client_secret"), Authenticator.ClientSecret);
    }
    request.Execute();
    // The details are written for both kinds of caller; ARaiseOnError only chooses between an
    // exception and false.
    if (request.Response->StatusCode >= 400) {
        QString path;
        WriteErrorDetails(&request, path);
        if (ARaiseOnError)
            RaiseRequestError(&request, path);
        return false;
    }
    bool isObject = false;
    const QJsonObject reply = request.Response->JSONObject(&isObject);
    // A reply without a usable access token gives false even with ARaiseOnError, and the old
    // tokens stay in place.
    if (!isObject)
        return false;
    const QString access = reply.value(QLatin1String("access_token")).toString();
    if (access.isEmpty())
        return false;
    const QString refresh = reply.value(QLatin1String("refresh_token")).toString();
    const QJsonValue expiresValue = reply.value(QLatin1String("expires_in"));
    // Accepts the lifetime as a JSON number or as text.
    const std::int32_t expires =
        expiresValue.isDouble() ? std::int32_t(expiresValue.toDouble()) : TolerantStrToInt(expiresValue.toString());
    {
        QMutexLocker lock(&FSessionLock);
        Authenticator.AccessToken = access;
        Authenticator.TokenType = Rest::OAuth2TokenTypeFromString(reply.value(QLatin1String("token_type")).toString());
        // A reply may leave the refresh token out, in which case the present one remains valid.
        if (!refresh.isEmpty())
            Authenticator.RefreshToken = refresh;
        // Dates count in days, so 3600 seconds add 3600 / 86400, about 0.0417. Zero stands for an
        // unknown expiry.
        Authenticator.AccessTokenExpiry = expires != 0 ? Now() + double(expires) / 86400.0 : 0;
    }
    // Called after the lock is released, because it takes the lock itself; it also stores a
    // replaced refresh token.
    SyncStoredSession();
    return true;
}

void TGoogleDriveStorageClient::RefreshBeforeExpiry()
{
    TDateTime expiry;
    {
        QMutexLocker lock(&FSessionLock);
        expiry = Authenticator.AccessTokenExpiry;
    }
    // The margin is five minutes: a token ending at 12:00 is renewed from 11:55 on. An unknown
    // expiry never triggers a renewal, and a false result is ignored.
    if (expiry != 0 && expiry < Now() + RefreshMargin)
        RefreshAccessToken(false);
}

// Revokes the access at the server and then forgets the tokens. If the request throws, they are
// kept and the client remains connected.
bool TGoogleDriveStorageClient::Disconnect()
{
    if (!IsConnected() || IsBusy())
        return false;
    Rest::TRESTClient client;
    client.Authenticator = &Authenticator;
    client.BaseURL = GoogleDriveAddresses().OAuthBase;
    Rest::TRESTRequest request;
    PrepareRequest(&request, &client);
    request.Method = Rest::TRESTRequestMethod::rmGET;
    request.Resource = QStringLiteral("/revoke");
    request.AddParameter(QStringLiteral("token"), Authenticator.AccessToken);
    const TBusy busy(*this, opRevoke);
    ExecuteRequest(&request);
    {
        QMutexLocker lock(&FSessionLock);
        Authenticator.AccessToken.clear();
        Authenticator.RefreshToken.clear();
    }
    // With the tokens gone this removes the stored session as well.
    SyncStoredSession();
    return true;
}

// ---------------------------------------------------------------------------------------
// The session in the credential store

QString TGoogleDriveStorageClient::GetCredentialTarget()
{
    // The name depends on the product, so products with different codes keep separate sessions.
    return QStringLiteral("Quillmore_RDS_") + ProductCode(BackupEnvironment().AppId) + QStringLiteral("_GD");
}

bool TGoogleDriveStorageClient::StoreSessionToken()
{
    if (!IsConnected())
        return false;
    QByteArray token;
    {
        QMutexLocker lock(&FSessionLock);
        // Only the refresh token is stored; the short-lived access token can be obtained from it
        // again.
        token = Authenticator.RefreshToken.toUtf8();
    }
    return WriteCredentialText(GetCredentialTarget(), token);
}

// Fills in the refresh token only, so IsConnected stays false until RefreshAccessToken succeeds.
bool TGoogleDriveStorageClient::LoadSessionToken()
{
    QByteArray token;
    if (!ReadCredentialText(GetCredentialTarget(), token) || token.isEmpty())
        return false;
    QMutexLocker lock(&FSessionLock);
    Authenticator.RefreshToken = QString::fromUtf8(token);
    return true;
}

bool TGoogleDriveStorageClient::DeleteSessionToken()
{
    return DeleteCredential(GetCredentialTarget());
}

bool TGoogleDriveStorageClient::SessionTokenExists()
{
    return CredentialExists(GetCredentialTarget());
}

// Brings the credential store in line with the session and the user's choice. The result is that
// of the storing or deleting, or false when there was nothing to do.
bool TGoogleDriveStorageClient::SyncStoredSession()
{
    // The question comes only while connected, and the flag set afterwards keeps it from being
    // repeated.
    if (!AutoStoreSessionsAsked && !AutoStoreSessions && IsConnected() && OnAskAutoStoreSessions) {
        OnAskAutoStoreSessions(this, AutoStoreSessions);
        AutoStoreSessionsAsked = true;
    }
    if (AutoStoreSessions && IsConnected())
        return StoreSessionToken();
    // Reached when storing is off or the session has ended; a token left in the store is then
    // obsolete.
    if (SessionTokenExists())
        return DeleteSessionToken();
    return false;
}

// Applies the choice to the store at once. An existing entry is left as it is when storing is
// switched on.
void TGoogleDriveStorageClient::SetAutoStoreSessions(bool AValue)
{
    if (AValue == AutoStoreSessions)
        return;
    if (!AValue) {
        if (SessionTokenExists())
            DeleteSessionToken();
    } else if (!SessionTokenExists() && IsConnected()) {
        StoreSessionToken();
    }
    AutoStoreSessions = AValue;
    // Switching storing on answers the question of SyncStoredSession in advance; switching it off
    // leaves the flag alone.
    if (AValue)
        AutoStoreSessionsAsked = true;
}

bool TGoogleDriveStorageClient::RestoreSession()
{
    if (!AutoStoreSessions) {
        // With storing off, a leftover entry is deleted instead of used.
        if (SessionTokenExists())
            DeleteSessionToken();
        return false;
    }
    if (IsConnected() || IsBusy() || !OnBeforeRestoreSession || !SessionTokenExists())
        return false;
    QString id, secret;
    if (!GetClientCredentials(id, secret))
        return false;
    {
        QMutexLocker lock(&FSessionLock);
        // Needed before the refresh, whose request carries both values.
        Authenticator.ClientID = id;
        Authenticator.ClientSecret = secret;
    }
    bool cancel = false;
    OnBeforeRestoreSession(this, cancel);
    if (cancel) {
        // A cancel discards the stored session for good, not just for this start.
        DeleteSessionToken();
        return false;
    }
    if (!LoadSessionToken())
        return false;
    // A refusal by the server is thrown; false means that the reply held no usable token.
    if (!RefreshAccessToken(true))
        return false;
    Current = Root;
    return true;
}

// ---------------------------------------------------------------------------------------

namespace {
std::unique_ptr<TGoogleDriveStorageClient> &GlobalClient()
{
    // Built on first use; the reference lets both functions below share one pointer.
    static std::unique_ptr<TGoogleDriveStorageClient> client;
    return client;
}
} // namespace

TGoogleDriveStorageClient *GoogleDriveStorageClient()
{
    auto &client = GlobalClient();
    if (!client)
        client = std::make_unique<TGoogleDriveStorageClient>();
    return client.get();
}

// Without an existing client there is nothing to replace. Otherwise handlers, preferences and
// tokens held in memory go with the old client, and the new one reads the current addresses.
void RecreateGoogleDriveStorageClient()
{
    auto &client = GlobalClient();
    if (!client)
        return;
    client.reset();
    client = std::make_unique<TGoogleDriveStorageClient>();
}

} // namespace Remotefilestorage

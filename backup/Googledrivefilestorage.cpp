#include "Googledrivefilestorage.h"

#include "BackupEnvironment.h"
#include "GoogledrivefilestorageListener.h"
#include "Remotestorageclient.h"
#include "base/Clock.h"
#include "bindings/Guitransl.h"
#include "bindings/Strconv.h"
#include "core/Dbappcommonsdateutils.h"
#include "core/Dbappcommonsnumutils.h"
#include "core/Dbappcommonswin32fileutils.h"
#include "core/Dbappcommonswincred.h"
#include "dbengine/Multistorage.h"
#include "shell/core/MemIniFile.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSaveFile>
#include <QUrlQuery>

#include <algorithm>

namespace Remotefilestorage {

namespace {

QMutex SettingsLock;
std::unique_ptr<TGoogleDriveAddresses> AddressOverride;
QString ErrorFolderOverride;
TBrowserOpener BrowserOpener;

constexpr std::int32_t opNone = 0;
constexpr std::int32_t opAuthorization = 1;
constexpr std::int32_t opRevoke = 2;
constexpr std::int32_t opList = 3;
constexpr std::int32_t opUpload = 4;
constexpr std::int32_t opDownload = 5;
constexpr std::int32_t opRefreshItem = 6;
constexpr std::int32_t opDelete = 7;
constexpr std::int32_t opCreateDirectory = 8;
constexpr std::int32_t opRename = 9;
constexpr std::int32_t opDescription = 10;
constexpr std::int32_t opStar = 11;
constexpr std::int32_t opReadOnly = 12;
constexpr std::int32_t opItemJson = 13;
constexpr std::int32_t opUserInfo = 14;

// Refresh this long before the access token runs out.
constexpr double RefreshMargin = 5.0 / (24.0 * 60.0);

// The most pages one listing reads; a service that keeps sending new page tokens must not
// keep the engine busy for ever.
constexpr int MaxListingPages = 10000;

constexpr std::size_t MaxTriedPorts = 64510;
constexpr int MaxListenerAttempts = 128;

const QByteArray Section = "GOOGLEDRIVEFILESTORAGE";

QByteArray CompactJson(const QJsonObject &AObject)
{
    return QJsonDocument(AObject).toJson(QJsonDocument::Compact);
}

// A Drive query literal: quotes and backslashes escaped.
QString QueryLiteral(const QString &AText)
{
    QString escaped = AText;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

QByteArray ReadSource(QIODevice *ASource)
{
    if (auto *buffer = qobject_cast<QBuffer *>(ASource))
        return buffer->data();
    ASource->seek(0);
    return ASource->readAll();
}

bool IsSuccessfulCompletion(int AStatus)
{
    return AStatus == 200 || AStatus == 201;
}

QString ParentId(TRemoteDirectory *ADirectory)
{
    TGoogleDriveItemFields *fields = GoogleDriveFields(ADirectory);
    return fields && !fields->Id.isEmpty() ? fields->Id : QStringLiteral("root");
}

} // namespace

// ---------------------------------------------------------------------------------------
// Addresses, folder and browser

TGoogleDriveAddresses GoogleDriveAddresses()
{
    QMutexLocker lock(&SettingsLock);
    return AddressOverride ? *AddressOverride : TGoogleDriveAddresses();
}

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
    if (data.isEmpty())
        return QString();
    return data + QStringLiteral("Remote/GoogleDrive/Errors/REST");
}

void SetGoogleDriveErrorFolder(const QString &AFolder)
{
    QMutexLocker lock(&SettingsLock);
    ErrorFolderOverride = AFolder;
}

void SetBrowserOpener(TBrowserOpener AOpener)
{
    QMutexLocker lock(&SettingsLock);
    BrowserOpener = std::move(AOpener);
}

bool OpenInBrowser(const QString &AUri)
{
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
// Items

void TGoogleDriveItemParams::ReadFromJson(const QJsonObject &AObject)
{
    auto text = [&AObject](const char *AName, QString &AField) {
        const QJsonValue v = AObject.value(QLatin1String(AName));
        if (v.isString())
            AField = v.toString();
    };
    auto flag = [&AObject](const char *AName, bool &AField) {
        const QJsonValue v = AObject.value(QLatin1String(AName));
        if (v.isBool())
            AField = v.toBool();
    };
    auto time = [&AObject](const char *AName, TDateTime &ATime, bool &AIsUtc) {
        const QJsonValue v = AObject.value(QLatin1String(AName));
        ATime = 0;
        AIsUtc = false;
        if (!v.isString())
            return;
        TDateTime parsed = 0;
        bool utc = false;
        std::int16_t hours = 0, minutes = 0;
        if (TryISO8601ToDateTime(v.toString(), parsed, utc, hours, minutes)) {
            ATime = parsed;
            AIsUtc = utc;
        }
    };
    text("id", Id);
    text("name", Name);
    text("description", Description);
    const QJsonValue parents = AObject.value(QLatin1String("parents"));
    if (parents.isArray())
        for (const QJsonValue &p : parents.toArray())
            if (p.isString())
                Parents.push_back(p.toString());
    const QJsonValue size = AObject.value(QLatin1String("size"));
    if (size.isString())
        Size = std::int64_t(TolerantStrToInt(size.toString()));
    text("mimeType", MimeType);
    time("createdTime", CreatedTime, CreatedTimeIsUtc);
    time("modifiedTime", ModifiedTime, ModifiedTimeIsUtc);
    flag("trashed", Trashed);
    flag("shared", Shared);
    flag("starred", Starred);
    const QJsonValue restrictions = AObject.value(QLatin1String("contentRestrictions"));
    if (restrictions.isArray() && !restrictions.toArray().isEmpty() && restrictions.toArray().at(0).isObject()) {
        const QJsonValue readOnly = restrictions.toArray().at(0).toObject().value(QLatin1String("readOnly"));
        if (readOnly.isBool())
            ReadOnly = readOnly.toBool();
    }
}

TGoogleDriveItemFields *GoogleDriveFields(TRemoteItem *AItem)
{
    if (auto *file = dynamic_cast<TGoogleDriveFile *>(AItem))
        return file;
    if (auto *folder = dynamic_cast<TGoogleDriveDirectory *>(AItem))
        return folder;
    return nullptr;
}

namespace {
// What files and folders take alike from the service's description of an item.
void ApplyItemParams(TRemoteItem &AItem, TGoogleDriveItemFields &AFields, const TGoogleDriveItemParams &AParams)
{
    AFields.Id = AParams.Id;
    AItem.Name = AParams.Name;
    AItem.Data = AParams.Description;
    AFields.MimeType = AParams.MimeType;
    AFields.CreatedTime = AParams.CreatedTime;
    AFields.CreatedTimeIsUtc = AParams.CreatedTimeIsUtc;
    AFields.ModifiedTime = AParams.ModifiedTime;
    AFields.ModifiedTimeIsUtc = AParams.ModifiedTimeIsUtc;
    AItem.Time = AParams.ModifiedTime;
    AFields.Shared = AParams.Shared;
    AFields.Starred = AParams.Starred;
    AFields.ReadOnly = AParams.ReadOnly;
}
} // namespace

void TGoogleDriveFile::SetFromParams(const TGoogleDriveItemParams &AParams)
{
    ApplyItemParams(*this, *this, AParams);
    StoredSize = std::uint32_t(AParams.Size);
}

void TGoogleDriveDirectory::SetFromParams(const TGoogleDriveItemParams &AParams)
{
    ApplyItemParams(*this, *this, AParams);
}

void TGoogleDriveDirectory::FillFromJson(const QJsonObject &AReply, bool AAddUpEntry, bool AFirstPage)
{
    if (AFirstPage)
        Clear();
    const QJsonValue files = AReply.value(QLatin1String("files"));
    if (files.isArray()) {
        for (const QJsonValue &element : files.toArray()) {
            if (!element.isObject())
                continue;
            TGoogleDriveItemParams params;
            params.ReadFromJson(element.toObject());
            if (params.Trashed)
                continue;
            if (params.MimeType == QLatin1String(GoogleDriveFolderMimeType)) {
                auto *folder = new TGoogleDriveDirectory(this);
                folder->SetFromParams(params);
                folder->ParseName();
                Add(folder);
            } else {
                auto *file = new TGoogleDriveFile(this);
                file->SetFromParams(params);
                file->ParseName();
                Add(file);
            }
        }
    }
    if (!IsRoot() && AAddUpEntry && AFirstPage) {
        auto *up = new TGoogleDriveUpDirectory(this);
        up->ParseName();
        Add(up);
    }
}

bool TGoogleDriveUpDirectory::ParseName()
{
    DisplayName = QStringLiteral("[..]");
    return true;
}

// ---------------------------------------------------------------------------------------
// The client

TGoogleDriveStorageClient::TGoogleDriveStorageClient()
{
    const TGoogleDriveAddresses addresses = GoogleDriveAddresses();
    Authenticator.AccessTokenEndpoint = addresses.AccessTokenEndpoint;
    Authenticator.AuthorizationEndpoint = addresses.AuthorizationEndpoint;
    Authenticator.Scope = addresses.Scope;
    RestClient.Authenticator = &Authenticator;
    RestClient.BaseURL = addresses.DriveBase;
    Root = NewDirectory(nullptr);
    Root->Client = this;
}

TGoogleDriveStorageClient::~TGoogleDriveStorageClient()
{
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
    AIni->EraseSection(SectionName);
    AIni->WriteBool(SectionName, QStringLiteral("AutoStoreSessions"), AutoStoreSessions);
    AIni->WriteBool(SectionName, QStringLiteral("AutoStoreSessionsAsked"), AutoStoreSessionsAsked);
    AIni->WriteBool(SectionName, QStringLiteral("ShowScopeInformation"), ShowScopeInformation);
}

void TGoogleDriveStorageClient::LoadFromIni(TMemIniFile *AIni)
{
    AutoStoreSessions = AIni->ReadBool(SectionName, QStringLiteral("AutoStoreSessions"), AutoStoreSessions);
    AutoStoreSessionsAsked =
        AIni->ReadBool(SectionName, QStringLiteral("AutoStoreSessionsAsked"), AutoStoreSessionsAsked);
    ShowScopeInformation = AIni->ReadBool(SectionName, QStringLiteral("ShowScopeInformation"), ShowScopeInformation);
}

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
    return Operation.load() != opNone;
}

void TGoogleDriveStorageClient::EndOperation()
{
    Operation = opNone;
}

TGoogleDriveStorageClient::TBusy::TBusy(TGoogleDriveStorageClient &AClient, std::int32_t ACode) : FClient(AClient)
{
    FClient.Operation = ACode;
}

TGoogleDriveStorageClient::TBusy::~TBusy()
{
    // Whatever way an operation ends, the engine is free again afterwards.
    FClient.EndOperation();
}

template <typename TBody> auto TGoogleDriveStorageClient::RunOperation(std::int32_t ACode, TBody ABody) -> decltype(ABody())
{
    const TBusy busy(*this, ACode);
    return ABody();
}

std::uint16_t TGoogleDriveStorageClient::ListenerPort() const
{
    return Listener ? Listener->Port() : 0;
}

// ---------------------------------------------------------------------------------------
// Sign-in

bool TGoogleDriveStorageClient::GetClientCredentials(QString &AId, QString &ASecret)
{
    Remotestorageclient::TRemoteStorageClient *service = Remotestorageclient::RemoteStorageClient();
    try {
        service->GetGoogleDriveCredentials(AId, ASecret);
        return true;
    } catch (const Exception &) {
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
    service->AcceptGoogleDriveAgreement();
    service->GetGoogleDriveCredentials(AId, ASecret);
    return true;
}

bool TGoogleDriveStorageClient::Connect()
{
    if (IsConnected() || IsBusy())
        return false;
    QString id, secret;
    if (!GetClientCredentials(id, secret))
        return false;
    StartListener();
    QString uri;
    {
        QMutexLocker lock(&FSessionLock);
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
        QRandomGenerator::system()->generate(reinterpret_cast<quint32 *>(state.data()),
                                             reinterpret_cast<quint32 *>(state.data() + state.size()));
        FState = QString::fromLatin1(state.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
        uri = Authenticator.AuthorizationRequestURI() + QStringLiteral("&state=") + FState;
    }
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
    if (TriedPorts.size() > MaxTriedPorts)
        RaiseListenerError();
    for (int attempt = 1;; ++attempt) {
        std::uint16_t port = 0;
        do {
            port = std::uint16_t(QRandomGenerator::global()->bounded(64511) + 1024);
        } while (std::find(TriedPorts.begin(), TriedPorts.end(), port) != TriedPorts.end());
        TriedPorts.push_back(port);
        auto listener = std::make_unique<TGoogleDriveListener>(this, port);
        try {
            listener->Start();
            Listener = std::move(listener);
            return;
        } catch (const Exception &) {
            if (attempt >= MaxListenerAttempts)
                throw;
            if (TriedPorts.size() > MaxTriedPorts)
                RaiseListenerError();
        }
    }
}

void TGoogleDriveStorageClient::StopListener()
{
    if (Listener) {
        Listener->Stop();
        Listener.reset();
    }
}

void TGoogleDriveStorageClient::RaiseListenerError()
{
    throw Exception(QStringLiteral("Unable to initialize the OAuth2 HTTP listener."));
}

void TGoogleDriveStorageClient::HandleRedirect(const TRedirectRequest &ARequest, TRedirectResponse &AResponse)
{
    AResponse = TRedirectResponse();
    if (Operation.load() != opAuthorization || ARequest.Query.isEmpty())
        return;
    const QUrlQuery query(QString::fromUtf8(ARequest.Query));
    const bool hasError = query.hasQueryItem(QStringLiteral("error"));
    const bool hasCode = query.hasQueryItem(QStringLiteral("code"));
    if (!hasError && !hasCode)
        return;
    {
        // Only the redirect of this sign-in carries the value sent with it; anything else
        // is ignored and the engine keeps waiting.
        QMutexLocker lock(&FSessionLock);
        if (FState.isEmpty() || query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded) != FState)
            return;
    }

    QString message;
    bool success = false;
    if (hasError) {
        const QString error = query.queryItemValue(QStringLiteral("error"), QUrl::FullyDecoded);
        if (error == QLatin1String("access_denied"))
            message = GTL_LngStrW(Section, "OAuth2AccessDenied");
        else
            message = GTL_LngStrW(Section, "OAuth2AuthorizationError", error);
    } else {
        const QString code = query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
        if (!code.isEmpty()) {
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
                    FState.clear();
                }
                Current = Root;
                message = GTL_LngStrW(Section, "OAuth2AuthorizationSuccess");
                success = true;
            } catch (const std::exception &e) {
                const QString reason = dynamic_cast<const Exception *>(&e)
                                           ? static_cast<const Exception &>(e).Message()
                                           : QString::fromUtf8(e.what());
                message = GTL_LngStrW(Section, "OAuth2CodeChangeError", Redact(reason));
            }
        }
    }
    EndOperation();
    if (OnAuthorizationFinished)
        OnAuthorizationFinished(nullptr);
    if (message.isEmpty())
        return;
    AResponse.Handled = true;
    AResponse.ContentType = "text/html; charset=utf-8";
    AResponse.Body = QByteArray("<!DOCTYPE html><html><head><meta http-equiv=\"Content-type\" content=\"text/html; "
                                "charset=utf-8\" /></head><body><p style=\"font-family:Verdana;color:")
                     + (success ? "#6495ED" : "#ff5733") + "\">" + message.toHtmlEscaped().toUtf8()
                     + "</p></body></html>";
}

bool TGoogleDriveStorageClient::CancelSignIn()
{
    if (Operation.load() != opAuthorization)
        return false;
    StopListener();
    EndOperation();
    return true;
}

// ---------------------------------------------------------------------------------------
// Tokens and requests

void TGoogleDriveStorageClient::PrepareRequest(Rest::TRESTRequest *ARequest, Rest::TRESTClient *AClient)
{
    ARequest->Client = AClient ? AClient : &RestClient;
    ARequest->SetOwnedResponse(std::make_unique<Rest::TRESTResponse>());
}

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
        QMutexLocker lock(&FSessionLock);
        request.AddParameter(QStringLiteral("grant_type"), QStringLiteral("refresh_token"));
        request.AddParameter(QStringLiteral("refresh_token"), Authenticator.RefreshToken);
        request.AddParameter(QStringLiteral("client_id"), Authenticator.ClientID);
        request.AddParameter(QStringLiteral("client_secret"), Authenticator.ClientSecret);
    }
    request.Execute();
    if (request.Response->StatusCode >= 400) {
        QString path;
        WriteErrorDetails(&request, path);
        if (ARaiseOnError)
            RaiseRequestError(&request, path);
        return false;
    }
    bool isObject = false;
    const QJsonObject reply = request.Response->JSONObject(&isObject);
    if (!isObject)
        return false;
    const QString access = reply.value(QLatin1String("access_token")).toString();
    if (access.isEmpty())
        return false;
    const QString refresh = reply.value(QLatin1String("refresh_token")).toString();
    const QJsonValue expiresValue = reply.value(QLatin1String("expires_in"));
    const std::int32_t expires = expiresValue.isDouble() ? std::int32_t(expiresValue.toDouble())
                                                         : TolerantStrToInt(expiresValue.toString());
    {
        QMutexLocker lock(&FSessionLock);
        Authenticator.AccessToken = access;
        Authenticator.TokenType = Rest::OAuth2TokenTypeFromString(reply.value(QLatin1String("token_type")).toString());
        if (!refresh.isEmpty())
            Authenticator.RefreshToken = refresh;
        Authenticator.AccessTokenExpiry = expires != 0 ? Now() + double(expires) / 86400.0 : 0;
    }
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
    if (expiry != 0 && expiry < Now() + RefreshMargin)
        RefreshAccessToken(false);
}

TGoogleDriveStorageClient::TRequestFailure TGoogleDriveStorageClient::FailureOf(Rest::TRESTRequest *ARequest)
{
    return {ARequest->Response->FullRequestURI, ARequest->Response->StatusCode, ARequest->Response->StatusText,
            ARequest->Response->Content()};
}

TGoogleDriveStorageClient::TRequestFailure TGoogleDriveStorageClient::FailureOf(Restclient::TRestRequest *ARequest)
{
    return {ARequest->Response->RequestURI, ARequest->Response->StatusCode, ARequest->Response->StatusText,
            ARequest->Response->GetContentAsString()};
}

void TGoogleDriveStorageClient::ExecuteRequest(Rest::TRESTRequest *ARequest)
{
    RefreshBeforeExpiry();
    ARequest->AcceptCharset = QStringLiteral("UTF-8");
    ARequest->Execute();
    if (ARequest->Response->StatusCode < 400)
        return;
    bool isObject = false;
    const QJsonObject reply = ARequest->Response->JSONObject(&isObject);
    const QJsonValue error = reply.value(QLatin1String("error"));
    if (isObject && error.isString() && error.toString() == QLatin1String("invalid_token")) {
        QString first;
        WriteErrorDetails(ARequest, first);
        if (!RefreshAccessToken(false))
            throw Exception(GTL_LngStrW(Section, "ErrorUnableRefreshToken"));
        ARequest->Execute();
        if (ARequest->Response->StatusCode < 400)
            return;
    }
    FailRequest(FailureOf(ARequest));
}

void TGoogleDriveStorageClient::ExecuteRestRequest(Restclient::TRestRequest *ARequest)
{
    RefreshBeforeExpiry();
    ARequest->AcceptCharset = QStringLiteral("UTF-8");
    ARequest->Execute();
    if (ARequest->Response->StatusCode > 399)
        FailRequest(FailureOf(ARequest));
}

void TGoogleDriveStorageClient::FailRequest(const TRequestFailure &AFailure)
{
    QString path;
    WriteDetailsFile(AFailure, path);
    RaiseFailure(AFailure, path);
}

void TGoogleDriveStorageClient::RaiseFailure(const TRequestFailure &AFailure, const QString &APath)
{
    QString message = QStringLiteral("HTTP %1 %2").arg(AFailure.Status).arg(AFailure.StatusText);
    if (!APath.isEmpty())
        message += QStringLiteral(". Detailed error information stored in ") + APath + QLatin1Char('.');
    throw Exception(message);
}

QString TGoogleDriveStorageClient::Redact(const QString &AText) const
{
    static const QRegularExpression secretParams(
        QStringLiteral("([?&](?:access_token|refresh_token|token|client_secret|code)=)[^&#\\s\"<]*"));
    QString text = AText;
    text.replace(secretParams, QStringLiteral("\\1[redacted]"));
    QStringList secrets;
    {
        QMutexLocker lock(&FSessionLock);
        secrets << Authenticator.AccessToken << Authenticator.RefreshToken << Authenticator.ClientSecret
                << Authenticator.AuthCode;
    }
    for (const QString &secret : secrets) {
        if (secret.size() < 4)
            continue;
        text.replace(secret, QStringLiteral("[redacted]"));
        const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(secret));
        if (encoded != secret)
            text.replace(encoded, QStringLiteral("[redacted]"));
    }
    return text;
}

bool TGoogleDriveStorageClient::WriteDetailsFile(const TRequestFailure &AFailure, QString &APath)
{
    APath.clear();
    const QString folder = GoogleDriveErrorFolder();
    // The details may hold the user's file names: the folder is the user's only (0700).
    if (folder.isEmpty() || !ForceDirectoryPath(folder) || !QFileInfo(folder).isDir())
        return false;
    const QString stamp = Clock::CurrentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss_zzz"));
    QString path = folder + QLatin1Char('/') + stamp + QStringLiteral(".error.xml");
    // Two failures within one millisecond keep both files.
    for (int n = 1; QFileInfo::exists(path); ++n)
        path = folder + QLatin1Char('/') + stamp + QLatin1Char('_') + QString::number(n) + QStringLiteral(".error.xml");
    auto filtered = [this](const QString &AText) {
        return Strconv::FilterEntitiesIn(Redact(AText), 0).toUtf8();
    };
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<restError>\n";
    text += "<requestUri>" + filtered(AFailure.Url) + "</requestUri>\n";
    text += "<responseStatusCode>" + QByteArray::number(AFailure.Status) + "</responseStatusCode>\n";
    text += "<responseStatusText>" + filtered(AFailure.StatusText) + "</responseStatusText>\n";
    text += "<responseContent>" + filtered(AFailure.Content) + "</responseContent>\n";
    text += "</restError>\n";
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) || file.write(text) != text.size() ||
        !file.commit())
        return false;
    APath = path;
    return true;
}

bool TGoogleDriveStorageClient::WriteErrorDetails(Rest::TRESTRequest *ARequest, QString &APath)
{
    return WriteDetailsFile(FailureOf(ARequest), APath);
}

bool TGoogleDriveStorageClient::WriteRestErrorDetails(Restclient::TRestRequest *ARequest, QString &APath)
{
    return WriteDetailsFile(FailureOf(ARequest), APath);
}

void TGoogleDriveStorageClient::RaiseRequestError(Rest::TRESTRequest *ARequest, const QString &APath)
{
    RaiseFailure(FailureOf(ARequest), APath);
}

void TGoogleDriveStorageClient::RaiseRestRequestError(Restclient::TRestRequest *ARequest, const QString &APath)
{
    RaiseFailure(FailureOf(ARequest), APath);
}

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
    SyncStoredSession();
    return true;
}

// ---------------------------------------------------------------------------------------
// The session in the credential store

QString TGoogleDriveStorageClient::GetCredentialTarget()
{
    return QStringLiteral("Quillmore_RDS_") + ProductCode(BackupEnvironment().AppId) + QStringLiteral("_GD");
}

bool TGoogleDriveStorageClient::StoreSessionToken()
{
    if (!IsConnected())
        return false;
    QByteArray token;
    {
        QMutexLocker lock(&FSessionLock);
        token = Authenticator.RefreshToken.toUtf8();
    }
    return WriteCredentialText(GetCredentialTarget(), token);
}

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

bool TGoogleDriveStorageClient::SyncStoredSession()
{
    if (!AutoStoreSessionsAsked && !AutoStoreSessions && IsConnected() && OnAskAutoStoreSessions) {
        OnAskAutoStoreSessions(this, AutoStoreSessions);
        AutoStoreSessionsAsked = true;
    }
    if (AutoStoreSessions && IsConnected())
        return StoreSessionToken();
    if (SessionTokenExists())
        return DeleteSessionToken();
    return false;
}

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
    if (AValue)
        AutoStoreSessionsAsked = true;
}

bool TGoogleDriveStorageClient::RestoreSession()
{
    if (!AutoStoreSessions) {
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
        Authenticator.ClientID = id;
        Authenticator.ClientSecret = secret;
    }
    bool cancel = false;
    OnBeforeRestoreSession(this, cancel);
    if (cancel) {
        DeleteSessionToken();
        return false;
    }
    if (!LoadSessionToken())
        return false;
    if (!RefreshAccessToken(true))
        return false;
    Current = Root;
    return true;
}

// ---------------------------------------------------------------------------------------
// Listing and folders

bool TGoogleDriveStorageClient::Refresh()
{
    if (!IsConnected() || IsBusy() || !Current)
        return false;
    auto *folder = dynamic_cast<TGoogleDriveDirectory *>(Current);
    if (!folder)
        return false;
    QString q;
    if (!folder->Id.isEmpty())
        q = QueryLiteral(folder->Id) + QStringLiteral(" in parents");
    else if (Current == Root)
        q = QStringLiteral("'root' in parents");
    return RunOperation(opList, [&] {
        Rest::TRESTRequest request;
        PrepareRequest(&request, nullptr);
        request.Method = Rest::TRESTRequestMethod::rmGET;
        request.Resource = QStringLiteral("/files");
        request.AddParameter(QStringLiteral("fields"), QStringLiteral("*"));
        if (!q.isEmpty())
            request.AddParameter(QStringLiteral("q"), q);
        bool firstPage = true;
        // A page token seen before would list the same pages for ever.
        QSet<QString> seenTokens;
        for (int page = 1;; ++page) {
            ExecuteRequest(&request);
            bool isObject = false;
            const QJsonObject reply = request.Response->JSONObject(&isObject);
            if (!isObject)
                break;
            folder->FillFromJson(reply, true, firstPage);
            firstPage = false;
            const QString token = reply.value(QLatin1String("nextPageToken")).toString();
            if (token.isEmpty())
                break;
            if (seenTokens.contains(token))
                throw Exception(QStringLiteral("The file listing repeats a page it has already given."));
            if (page >= MaxListingPages)
                throw Exception(QStringLiteral("The file listing has more than %1 pages.").arg(MaxListingPages));
            seenTokens.insert(token);
            request.Params.clear();
            request.AddParameter(QStringLiteral("pageToken"), token);
            request.AddParameter(QStringLiteral("fields"), QStringLiteral("*"));
            if (!q.isEmpty())
                request.AddParameter(QStringLiteral("q"), q);
        }
        return true;
    });
}

bool TGoogleDriveStorageClient::ChangeDirectory(TRemoteDirectory *ADirectory)
{
    if (!IsConnected())
        return false;
    Current = ADirectory;
    return true;
}

bool TGoogleDriveStorageClient::ChangeDirectoryUp()
{
    if (!IsConnected() || !Current || !Current->Parent)
        return false;
    Current = dynamic_cast<TRemoteDirectory *>(Current->Parent);
    return true;
}

bool TGoogleDriveStorageClient::CreateDirectory(TRemoteDirectory **ACreated)
{
    if (ACreated)
        *ACreated = nullptr;
    if (!IsConnected() || !Current || !OnAskFolderName || IsBusy())
        return false;
    QString name;
    bool cancel = false;
    OnAskFolderName(this, name, cancel);
    if (cancel)
        return false;
    const QByteArray body = CompactJson(QJsonObject{
        {QStringLiteral("name"), name},
        {QStringLiteral("mimeType"), QString::fromLatin1(GoogleDriveFolderMimeType)},
        {QStringLiteral("parents"), QJsonArray{ParentId(Current)}},
    });
    return RunOperation(opCreateDirectory, [&] {
        Rest::TRESTRequest request;
        PrepareRequest(&request, nullptr);
        request.Method = Rest::TRESTRequestMethod::rmPOST;
        request.Resource = QStringLiteral("/files");
        request.AddParameter(QStringLiteral("supportsAllDrives"), QStringLiteral("true"),
                             Rest::TRESTRequestParameterKind::pkQUERY);
        request.AddBody(body, "application/json");
        ExecuteRequest(&request);
        bool isObject = false;
        const QJsonObject reply = request.Response->JSONObject(&isObject);
        if (!isObject)
            return false;
        TGoogleDriveItemParams params;
        params.ReadFromJson(reply);
        auto *folder = static_cast<TGoogleDriveDirectory *>(NewDirectory(Current));
        Current->Add(folder);
        folder->SetFromParams(params);
        folder->ParseName();
        folder->IsNew = true;
        if (ACreated)
            *ACreated = folder;
        return true;
    });
}

void TGoogleDriveStorageClient::ReadRootFolder()
{
    if (!IsConnected() || IsBusy())
        return;
    Rest::TRESTRequest request;
    PrepareRequest(&request, nullptr);
    request.Method = Rest::TRESTRequestMethod::rmGET;
    request.Resource = QStringLiteral("/files/root");
    request.AddParameter(QStringLiteral("fields"), QStringLiteral("id,name"));
    ExecuteRequest(&request);
    const QJsonObject reply = request.Response->JSONObject();
    if (auto *root = dynamic_cast<TGoogleDriveDirectory *>(Root)) {
        root->Id = reply.value(QLatin1String("id")).toString();
        root->Name = reply.value(QLatin1String("name")).toString();
    }
}

// ---------------------------------------------------------------------------------------
// Deleting and metadata

bool TGoogleDriveStorageClient::DeleteOnServer(TRemoteItem *AItem)
{
    TGoogleDriveItemFields *fields = GoogleDriveFields(AItem);
    if (!fields || fields->Id.isEmpty())
        return false;
    Rest::TRESTRequest request;
    PrepareRequest(&request, nullptr);
    request.Method = Rest::TRESTRequestMethod::rmDELETE;
    request.Resource = QStringLiteral("/files/") + fields->Id;
    request.AddParameter(QStringLiteral("supportsAllDrives"), QStringLiteral("true"));
    ExecuteRequest(&request);
    return true;
}

bool TGoogleDriveStorageClient::DeleteItem(TRemoteItem *AItem)
{
    std::vector<TRemoteItem *> items{AItem};
    return DeleteItems(items);
}

bool TGoogleDriveStorageClient::DeleteItems(std::vector<TRemoteItem *> &AItems)
{
    if (!IsConnected() || IsBusy())
        return false;
    return RunOperation(opDelete, [&] {
        for (TRemoteItem *item : AItems) {
            if (!DeleteOnServer(item))
                continue;
            if (OnItemDeleted)
                OnItemDeleted(this, item);
            // The folder the user stands in may be the one deleted, or inside it.
            for (TRemoteItem *p = Current; p; p = p->Parent)
                if (p == item) {
                    Current = dynamic_cast<TRemoteDirectory *>(item->Parent);
                    break;
                }
            if (auto *parent = dynamic_cast<TRemoteDirectory *>(item->Parent))
                parent->Remove(item);
        }
        return true;
    });
}

bool TGoogleDriveStorageClient::UpdateMetadata(TRemoteItem *AItem, const QByteArray &AJson, std::int32_t AOperation)
{
    TGoogleDriveItemFields *fields = GoogleDriveFields(AItem);
    if (!IsConnected() || IsBusy() || !fields)
        return false;
    return RunOperation(AOperation, [&] {
        Rest::TRESTRequest request;
        PrepareRequest(&request, nullptr);
        request.Method = Rest::TRESTRequestMethod::rmPATCH;
        request.Resource = QStringLiteral("/files/") + fields->Id;
        request.AddParameter(QStringLiteral("supportsAllDrives"), QStringLiteral("true"),
                             Rest::TRESTRequestParameterKind::pkQUERY);
        request.AddBody(AJson, "application/json");
        ExecuteRequest(&request);
        return true;
    });
}

bool TGoogleDriveStorageClient::AskAndUpdateText(TRemoteItem *AItem, const TGDTextEvent &AAsk, const QString &AField,
                                                 std::int32_t AOperation, QString &AText)
{
    bool cancel = false;
    AAsk(this, AText, cancel);
    if (cancel)
        return false;
    return UpdateMetadata(AItem, CompactJson(QJsonObject{{AField, AText}}), AOperation);
}

bool TGoogleDriveStorageClient::RenameItem(TRemoteItem *AItem)
{
    if (!OnRename || !AItem)
        return false;
    QString name = AItem->Name;
    if (!AskAndUpdateText(AItem, OnRename, QStringLiteral("name"), opRename, name))
        return false;
    AItem->Name = name;
    if (auto *file = dynamic_cast<TRemoteFile *>(AItem)) {
        // A new name that no longer fits the scheme must not keep the old name's reading.
        file->Kind = rfkUnknown;
        file->DisplayName.clear();
    }
    AItem->ParseName();
    return true;
}

bool TGoogleDriveStorageClient::EditDescription(TRemoteItem *AItem)
{
    if (!OnEditDescription || !AItem)
        return false;
    QString text = AItem->Data;
    if (!AskAndUpdateText(AItem, OnEditDescription, QStringLiteral("description"), opDescription, text))
        return false;
    AItem->Data = text;
    return true;
}

bool TGoogleDriveStorageClient::ToggleFlag(TRemoteItem *AItem, bool TGoogleDriveItemFields::*AFlag,
                                           std::int32_t AOperation,
                                           const std::function<QJsonObject(const QString &AValue)> &ABody)
{
    TGoogleDriveItemFields *fields = GoogleDriveFields(AItem);
    if (!fields)
        return false;
    const bool value = !(fields->*AFlag);
    // The service takes the flag as the text "true" or "false".
    if (!UpdateMetadata(AItem, CompactJson(ABody(value ? QStringLiteral("true") : QStringLiteral("false"))),
                        AOperation))
        return false;
    fields->*AFlag = value;
    return true;
}

bool TGoogleDriveStorageClient::ToggleStarred(TRemoteItem *AItem)
{
    return ToggleFlag(AItem, &TGoogleDriveItemFields::Starred, opStar,
                      [](const QString &AValue) { return QJsonObject{{QStringLiteral("starred"), AValue}}; });
}

bool TGoogleDriveStorageClient::ToggleReadOnly(TRemoteItem *AItem)
{
    return ToggleFlag(AItem, &TGoogleDriveItemFields::ReadOnly, opReadOnly, [](const QString &AValue) {
        const QJsonObject restriction{{QStringLiteral("readOnly"), AValue}};
        return QJsonObject{{QStringLiteral("contentRestrictions"), QJsonArray{restriction}}};
    });
}

void TGoogleDriveStorageClient::FetchItem(Rest::TRESTRequest &ARequest, const QString &AId)
{
    PrepareRequest(&ARequest, nullptr);
    ARequest.Method = Rest::TRESTRequestMethod::rmGET;
    ARequest.Resource = QStringLiteral("/files/") + AId;
    ARequest.AddParameter(QStringLiteral("fields"), QStringLiteral("*"));
    ARequest.AddParameter(QStringLiteral("supportsAllDrives"), QStringLiteral("true"));
    ExecuteRequest(&ARequest);
}

bool TGoogleDriveStorageClient::RefreshItem(TRemoteItem *AItem)
{
    TGoogleDriveItemFields *fields = GoogleDriveFields(AItem);
    if (!fields || !IsConnected() || IsBusy())
        return false;
    return RunOperation(opRefreshItem, [&] {
        Rest::TRESTRequest request;
        FetchItem(request, fields->Id);
        bool isObject = false;
        const QJsonObject reply = request.Response->JSONObject(&isObject);
        if (!isObject)
            return false;
        TGoogleDriveItemParams params;
        params.ReadFromJson(reply);
        if (auto *file = dynamic_cast<TGoogleDriveFile *>(AItem))
            file->SetFromParams(params);
        else if (auto *folder = dynamic_cast<TGoogleDriveDirectory *>(AItem))
            folder->SetFromParams(params);
        return true;
    });
}

bool TGoogleDriveStorageClient::GetItemJson(TRemoteItem *AItem, QString &AText)
{
    TGoogleDriveItemFields *fields = GoogleDriveFields(AItem);
    if (!fields || !IsConnected() || IsBusy())
        return false;
    return RunOperation(opItemJson, [&] {
        Rest::TRESTRequest request;
        FetchItem(request, fields->Id);
        AText = request.Response->Content();
        return true;
    });
}

bool TGoogleDriveStorageClient::ReadUserInfo()
{
    if (!IsConnected() || IsBusy())
        return false;
    return RunOperation(opUserInfo, [&] {
        Rest::TRESTRequest request;
        PrepareRequest(&request, nullptr);
        request.Method = Rest::TRESTRequestMethod::rmGET;
        request.Resource = QStringLiteral("/about");
        request.AddParameter(QStringLiteral("fields"), QStringLiteral("*"));
        ExecuteRequest(&request);
        bool isObject = false;
        const QJsonObject reply = request.Response->JSONObject(&isObject);
        const QJsonValue user = reply.value(QLatin1String("user"));
        if (!isObject || !user.isObject())
            return false;
        const QJsonObject u = user.toObject();
        if (u.value(QLatin1String("displayName")).isString())
            UserDisplayName = u.value(QLatin1String("displayName")).toString();
        if (u.value(QLatin1String("emailAddress")).isString())
            UserEmail = u.value(QLatin1String("emailAddress")).toString();
        return true;
    });
}

// ---------------------------------------------------------------------------------------
// Transfers

void TGoogleDriveStorageClient::UploadDatabase(QIODevice *ASource, TRemoteFile **ACreated)
{
    UploadFile(ASource, ACreated, rfkDatabase);
}

void TGoogleDriveStorageClient::UploadSettings(QIODevice *ASource, TRemoteFile **ACreated)
{
    UploadFile(ASource, ACreated, rfkSettings);
}

void TGoogleDriveStorageClient::SplitLocation(const QString &AUrl, QString &ABase, QString &AResource,
                                              QStringList &AParams)
{
    AParams.clear();
    const qsizetype question = AUrl.indexOf(QLatin1Char('?'));
    const QString address = question < 0 ? AUrl : AUrl.left(question);
    qsizetype separator = std::max(address.lastIndexOf(QLatin1Char('/')), address.lastIndexOf(QLatin1Char('\\')));
    ABase = separator < 0 ? QString() : address.left(separator);
    AResource = separator < 0 ? address : address.mid(separator + 1);
    if (question >= 0)
        for (const QString &part : AUrl.mid(question + 1).split(QLatin1Char('&'), Qt::SkipEmptyParts))
            AParams.append(part);
}

void TGoogleDriveStorageClient::UploadFile(QIODevice *ASource, TRemoteFile **ACreated, std::int32_t AKind)
{
    if (ACreated)
        *ACreated = nullptr;
    // Without a folder to stand in there is nowhere to put the file.
    if (!Current)
        return;
    const QByteArray data = ReadSource(ASource);
    const std::int64_t size = data.size();
    if (size >= (std::int64_t(1) << 31))
        throw Exception(QStringLiteral("Files of 2 GiB or more are not supported."));
    std::unique_ptr<TGoogleDriveFile> file(static_cast<TGoogleDriveFile *>(NewFile(Current)));
    file->ArchiveSize = std::uint32_t(size);
    file->StoredSize = std::uint32_t(size);
    file->Kind = AKind;
    file->BuildName();
    file->IsNew = true;
    TransferSize = size;

    const TGoogleDriveAddresses addresses = GoogleDriveAddresses();
    Rest::TRESTClient chunkClient;
    chunkClient.Authenticator = &Authenticator;
    chunkClient.BaseURL = addresses.UploadBase;
    Restclient::TRestClient sessionClient;
    sessionClient.Authenticator = &Authenticator;
    sessionClient.BaseURL = addresses.UploadBase;

    RunOperation(opUpload, [&] {
        Restclient::TRestRequest session;
        session.Client = &sessionClient;
        session.Method = Restclient::TRestRequest::rmPOST;
        session.Resource = QStringLiteral("/files");
        session.QueryParams.Add("uploadType", "resumable");
        session.Bodies.AddText(CompactJson(QJsonObject{
            {QStringLiteral("name"), file->Name},
            {QStringLiteral("parents"), QJsonArray{ParentId(Current)}},
        }));
        session.Headers.Add("X-Upload-Content-Type", "application/octet-stream");
        session.Headers.Add("X-Upload-Content-Length", QByteArray::number(size));
        session.ContentType = QStringLiteral("application/json");
        session.CharSet = QStringLiteral("UTF-8");
        if (OnStoreBegin)
            OnStoreBegin(this);
        ExecuteRestRequest(&session);

        QString location;
        for (int i = 0; i < session.Response->Headers.size(); ++i)
            if (session.Response->HeaderName(i).trimmed().toLower() == QLatin1String("location")) {
                location = session.Response->HeaderValueAt(i);
                break;
            }
        QString base, resource;
        QStringList params;
        SplitLocation(location, base, resource, params);
        chunkClient.BaseURL = base;
        Rest::TRESTRequest chunk;
        PrepareRequest(&chunk, &chunkClient);
        chunk.Method = Rest::TRESTRequestMethod::rmPUT;
        chunk.Resource = QLatin1Char('/') + resource;

        static const QRegularExpression rangePattern(QStringLiteral("^bytes=(\\d+)-(\\d+)$"));
        std::int64_t offset = 0;
        std::int64_t confirmed = 0;
        bool complete = false;
        while (confirmed < size) {
            const std::int64_t last = std::min(offset + GoogleDriveChunkSize - 1, size - 1);
            chunk.ClearBody();
            chunk.Params.clear();
            chunk.AddBody(data.mid(offset, last - offset + 1), "application/octet-stream");
            chunk.AddParameter(QStringLiteral("Content-Length"), QString::number(last - offset + 1),
                               Rest::TRESTRequestParameterKind::pkHTTPHEADER, true);
            chunk.AddParameter(QStringLiteral("Content-Range"),
                               QStringLiteral("bytes %1-%2/%3").arg(offset).arg(last).arg(size),
                               Rest::TRESTRequestParameterKind::pkHTTPHEADER, true);
            for (const QString &param : params) {
                const qsizetype eq = param.indexOf(QLatin1Char('='));
                chunk.AddParameter(eq < 0 ? param : param.left(eq), eq < 0 ? QString() : param.mid(eq + 1),
                                   Rest::TRESTRequestParameterKind::pkQUERY, true);
            }
            ExecuteRequest(&chunk);
            const int status = chunk.Response->StatusCode;
            if (IsSuccessfulCompletion(status)) {
                complete = true;
                confirmed = size;
                const QJsonObject reply = chunk.Response->JSONObject();
                file->Id = reply.value(QLatin1String("id")).toString();
                file->MimeType = reply.value(QLatin1String("mimeType")).toString();
                file->StoredSize = std::uint32_t(size);
            } else {
                const QRegularExpressionMatch match = rangePattern.match(chunk.Response->HeaderValue("Range").trimmed());
                std::int64_t next = match.hasMatch() ? std::int64_t(TolerantStrToInt(match.captured(2))) + 1 : last + 1;
                // A confirmed position outside what was sent cannot be right.
                if (next < 0 || next > size)
                    throw Exception(QStringLiteral("Invalid upload position reported by the server."));
                confirmed = next;
                offset = confirmed;
            }
            if (ProgressAborted(OnStoreProgress, confirmed, TransferSize) && !complete)
                Abort();
        }
        if (complete) {
            file->ParseName();
            TGoogleDriveFile *created = file.release();
            Current->Add(created);
            if (ACreated)
                *ACreated = created;
        }
        if (OnStoreEnd)
            OnStoreEnd(this);
        return true;
    });
}

void TGoogleDriveStorageClient::Download(TRemoteFile *AFile, QIODevice *ADestination)
{
    auto *file = dynamic_cast<TGoogleDriveFile *>(AFile);
    if (!file)
        return;
    const TBusy busy(*this, opDownload);
    Rest::TRESTClient client;
    client.Authenticator = &Authenticator;
    client.BaseURL = GoogleDriveAddresses().DriveBase;
    client.FallbackCharsetEncoding = QStringLiteral("ASCII");
    Rest::TRESTRequest request;
    PrepareRequest(&request, &client);
    request.Method = Rest::TRESTRequestMethod::rmGET;
    request.Resource = QStringLiteral("/files/") + file->Id;
    request.AddParameter(QStringLiteral("fields"), QStringLiteral("id,size"));
    ExecuteRequest(&request);
    bool isObject = false;
    const QJsonObject reply = request.Response->JSONObject(&isObject);
    if (isObject && reply.value(QLatin1String("size")).isString())
        file->StoredSize = std::uint32_t(TolerantStrToInt(reply.value(QLatin1String("size")).toString()));
    TransferSize = file->StoredSize;

    if (OnRetrieveBegin)
        OnRetrieveBegin(this);
    std::int64_t done = 0;
    while (done < TransferSize) {
        const std::int64_t last = std::min(done + GoogleDriveChunkSize - 1, TransferSize - 1);
        request.Params.clear();
        request.AddParameter(QStringLiteral("alt"), QStringLiteral("media"));
        request.AddParameter(QStringLiteral("supportsAllDrives"), QStringLiteral("true"));
        request.AddParameter(QStringLiteral("Range"), QStringLiteral("bytes=%1-%2").arg(done).arg(last),
                             Rest::TRESTRequestParameterKind::pkHTTPHEADER, true);
        ExecuteRequest(&request);
        // Exactly the asked range, or the copy would be silently damaged.
        if (request.Response->RawBytes.size() != last - done + 1)
            throw Exception(QStringLiteral("The server sent %1 bytes instead of %2.")
                                .arg(request.Response->RawBytes.size())
                                .arg(last - done + 1));
        if (ADestination->write(request.Response->RawBytes) != request.Response->RawBytes.size())
            throw Exception(ADestination->errorString());
        done = last + 1;
        if (ProgressAborted(OnRetrieveProgress, done, TransferSize))
            Abort();
    }
    if (OnRetrieveEnd)
        OnRetrieveEnd(this);
}

// ---------------------------------------------------------------------------------------

namespace {
std::unique_ptr<TGoogleDriveStorageClient> &GlobalClient()
{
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

void RecreateGoogleDriveStorageClient()
{
    auto &client = GlobalClient();
    if (!client)
        return;
    client.reset();
    client = std::make_unique<TGoogleDriveStorageClient>();
}

} // namespace Remotefilestorage

#pragma once

// Backups in the user's Google Drive (API v3): sign-in through the system browser with a
// redirect to a small listener on 127.0.0.1, tokens refreshed before they expire, the
// session optionally kept in the credential store, and the folder and file operations.

#include "Remotefilestoragecore.h"
#include "Restclient.h"
#include "RestclientLibrary.h"

#include <QJsonObject>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TMemIniFile;

namespace Remotefilestorage {

// Google's addresses. The program never reads them from outside; tests put their own
// server in place through SetGoogleDriveAddresses.
struct TGoogleDriveAddresses
{
    QString AuthorizationEndpoint = QStringLiteral("https://accounts.google.com/o/oauth2/auth");
    QString AccessTokenEndpoint = QStringLiteral("https://accounts.google.com/o/oauth2/token");
    QString TokenHost = QStringLiteral("https://oauth2.googleapis.com");
    QString OAuthBase = QStringLiteral("https://accounts.google.com/o/oauth2");
    QString DriveBase = QStringLiteral("https://www.googleapis.com/drive/v3");
    QString UploadBase = QStringLiteral("https://www.googleapis.com/upload/drive/v3");
    QString Scope = QStringLiteral("https://www.googleapis.com/auth/drive.file");
};
TGoogleDriveAddresses GoogleDriveAddresses();
void SetGoogleDriveAddresses(const TGoogleDriveAddresses &AAddresses);
void ResetGoogleDriveAddresses();

// Where the details of failed requests go: the program folder's Remote/GoogleDrive/Errors/REST
// unless a test names another folder (empty puts the default back).
QString GoogleDriveErrorFolder();
void SetGoogleDriveErrorFolder(const QString &AFolder);

// Opens the sign-in page in the user's browser; tests put their own in place (null puts the
// system's browser back).
using TBrowserOpener = std::function<bool(const QString &AUri)>;
void SetBrowserOpener(TBrowserOpener AOpener);
bool OpenInBrowser(const QString &AUri);

inline constexpr const char *GoogleDriveFolderMimeType = "application/vnd.google-apps.folder";
inline constexpr std::int64_t GoogleDriveChunkSize = 262144;

struct TGoogleDriveItemParams
{
    QString Id;
    QString Name;
    QString Description;
    std::vector<QString> Parents;
    std::int64_t Size = 0;
    QString MimeType;
    TDateTime CreatedTime = 0;
    bool CreatedTimeIsUtc = false;
    TDateTime ModifiedTime = 0;
    bool ModifiedTimeIsUtc = false;
    bool Trashed = false;
    bool Shared = false;
    bool Starred = false;
    bool ReadOnly = false;

    void ReadFromJson(const QJsonObject &AObject);
};

// The Drive metadata files and folders share.
struct TGoogleDriveItemFields
{
    QString Id;
    bool Starred = false;
    TDateTime ModifiedTime = 0;
    bool ModifiedTimeIsUtc = false;
    TDateTime CreatedTime = 0;
    bool CreatedTimeIsUtc = false;
    bool Shared = false;
    QString MimeType;
    bool ReadOnly = false;
    bool IsNew = false;

    virtual ~TGoogleDriveItemFields() = default;
};

class TGoogleDriveFile : public TRemoteFile, public TGoogleDriveItemFields
{
public:
    explicit TGoogleDriveFile(TRemoteItem *AParent) : TRemoteFile(AParent) {}
    virtual void SetFromParams(const TGoogleDriveItemParams &AParams);
};

class TGoogleDriveDirectory : public TRemoteDirectory, public TGoogleDriveItemFields
{
public:
    explicit TGoogleDriveDirectory(TRemoteItem *AParent) : TRemoteDirectory(AParent) {}
    virtual void SetFromParams(const TGoogleDriveItemParams &AParams);
    virtual void FillFromJson(const QJsonObject &AReply, bool AAddUpEntry, bool AFirstPage);
};

// The entry that leads to the parent folder.
class TGoogleDriveUpDirectory : public TRemoteDirectory
{
public:
    explicit TGoogleDriveUpDirectory(TRemoteItem *AParent) : TRemoteDirectory(AParent) {}
    bool ParseName() override;
};

// The Drive fields of a file or folder item; null for any other item.
TGoogleDriveItemFields *GoogleDriveFields(TRemoteItem *AItem);

class TGoogleDriveListener;
class TGoogleDriveStorageClient;

using TGDNotifyEvent = std::function<void(TGoogleDriveStorageClient *ASender)>;
using TGDItemEvent = std::function<void(TGoogleDriveStorageClient *ASender, TRemoteItem *AItem)>;
using TGDAgreementEvent =
    std::function<void(TGoogleDriveStorageClient *ASender, const QString &ATitle, const QString &ANotice,
                       const QString &AAcceptance, const QStringList &AContent, bool &ADeclined)>;
using TGDTextEvent = std::function<void(TGoogleDriveStorageClient *ASender, QString &AText, bool &ACancel)>;
using TGDCancelEvent = std::function<void(TGoogleDriveStorageClient *ASender, bool &ACancel)>;
using TGDBoolEvent = std::function<void(TGoogleDriveStorageClient *ASender, bool &AValue)>;

// What the listener hands the engine of one request, and what goes back to the browser.
struct TRedirectRequest
{
    QByteArray Path;
    QByteArray Query; // the raw text after "?"
};

struct TRedirectResponse
{
    bool Handled = false; // false: the listener's own "not found"
    QByteArray ContentType;
    QByteArray Body;
};

class TGoogleDriveStorageClient : public TRemoteFileStorageClient
{
public:
    TGoogleDriveStorageClient();
    ~TGoogleDriveStorageClient() override;

    QString GetName() override;
    QString GetDescription() override;
    void UploadDatabase(QIODevice *ASource, TRemoteFile **ACreated) override;
    void UploadSettings(QIODevice *ASource, TRemoteFile **ACreated) override;
    void Download(TRemoteFile *AFile, QIODevice *ADestination) override;
    TRemoteFile *NewFile(TRemoteItem *AParent) override;
    TRemoteDirectory *NewDirectory(TRemoteItem *AParent) override;
    bool DeleteItem(TRemoteItem *AItem) override;
    bool DeleteItems(std::vector<TRemoteItem *> &AItems) override;
    bool ChangeDirectory(TRemoteDirectory *ADirectory) override;
    bool ChangeDirectoryUp() override;
    bool CreateDirectory(TRemoteDirectory **ACreated) override;
    bool Refresh() override;
    void SaveToIni(TMemIniFile *AIni) override;
    void LoadFromIni(TMemIniFile *AIni) override;
    bool Connect() override;
    bool Disconnect() override;
    bool IsConnected() override;

    virtual void StartListener();
    virtual void StopListener();
    virtual void HandleRedirect(const TRedirectRequest &ARequest, TRedirectResponse &AResponse);
    virtual void EndOperation();
    // The listener's failure, to start or for want of ports; a box shows it in the user's words.
    static constexpr const char *ListenerErrorText = "Unable to initialize the OAuth2 HTTP listener.";
    [[noreturn]] virtual void RaiseListenerError();
    virtual void ExecuteRequest(Rest::TRESTRequest *ARequest);
    virtual void ExecuteRestRequest(Restclient::TRestRequest *ARequest);
    virtual void PrepareRequest(Rest::TRESTRequest *ARequest, Rest::TRESTClient *AClient);
    virtual void UploadFile(QIODevice *ASource, TRemoteFile **ACreated, std::int32_t AKind);
    virtual void SplitLocation(const QString &AUrl, QString &ABase, QString &AResource, QStringList &AParams);
    virtual void ReadRootFolder();
    virtual bool DeleteOnServer(TRemoteItem *AItem);
    virtual bool UpdateMetadata(TRemoteItem *AItem, const QByteArray &AJson, std::int32_t AOperation);
    virtual bool RefreshAccessToken(bool ARaiseOnError);
    virtual bool WriteErrorDetails(Rest::TRESTRequest *ARequest, QString &APath);
    virtual bool WriteRestErrorDetails(Restclient::TRestRequest *ARequest, QString &APath);
    [[noreturn]] virtual void RaiseRequestError(Rest::TRESTRequest *ARequest, const QString &APath);
    [[noreturn]] virtual void RaiseRestRequestError(Restclient::TRestRequest *ARequest, const QString &APath);
    virtual bool StoreSessionToken();
    virtual bool LoadSessionToken();
    virtual bool DeleteSessionToken();
    virtual bool SessionTokenExists();
    virtual QString GetCredentialTarget();
    virtual bool GetClientCredentials(QString &AId, QString &ASecret);
    virtual void SetAutoStoreSessions(bool AValue);
    virtual bool IsBusy();
    virtual bool EditDescription(TRemoteItem *AItem);
    virtual bool ToggleStarred(TRemoteItem *AItem);
    virtual bool CancelSignIn();
    virtual bool RefreshItem(TRemoteItem *AItem);
    virtual bool RenameItem(TRemoteItem *AItem);
    virtual bool ToggleReadOnly(TRemoteItem *AItem);
    virtual bool GetItemJson(TRemoteItem *AItem, QString &AText);
    virtual bool ReadUserInfo();
    virtual bool RestoreSession();
    virtual bool SyncStoredSession();

    // The port of the active listener; 0 when there is none.
    std::uint16_t ListenerPort() const;

    Rest::TOAuth2Authenticator Authenticator;
    Rest::TRESTClient RestClient;
    const QString SectionName = QStringLiteral("GOOGLEDRIVEFILESTORAGE");
    TGDNotifyEvent OnAuthorizationStarted;
    TGDNotifyEvent OnAuthorizationFinished;
    std::atomic<std::int32_t> Operation{0};
    std::int64_t TransferSize = 0;
    TGDItemEvent OnItemDeleted;
    QString UserDisplayName;
    QString UserEmail;
    TGDAgreementEvent OnAgreementRequired;
    bool AutoStoreSessions = false;
    bool AutoStoreSessionsAsked = false;
    bool ShowScopeInformation = true;
    std::vector<std::uint16_t> TriedPorts;
    TGDTextEvent OnAskFolderName;
    TGDTextEvent OnRename;
    TGDTextEvent OnEditDescription;
    TGDCancelEvent OnBeforeRestoreSession;
    TGDBoolEvent OnAskAutoStoreSessions;

private:
    // What a failed request leaves to report, from either REST layer.
    struct TRequestFailure
    {
        QString Url;
        std::int32_t Status = 0;
        QString StatusText;
        QString Content;
    };
    // Marks the engine busy with one operation for the guard's lifetime.
    class TBusy
    {
    public:
        TBusy(TGoogleDriveStorageClient &AClient, std::int32_t ACode);
        ~TBusy();
        TBusy(const TBusy &) = delete;
        TBusy &operator=(const TBusy &) = delete;

    private:
        TGoogleDriveStorageClient &FClient;
    };

    static TRequestFailure FailureOf(Rest::TRESTRequest *ARequest);
    static TRequestFailure FailureOf(Restclient::TRestRequest *ARequest);
    // Writes the details file and raises the failure with its path.
    [[noreturn]] void FailRequest(const TRequestFailure &AFailure);
    [[noreturn]] static void RaiseFailure(const TRequestFailure &AFailure, const QString &APath);
    bool ConnectedUnlocked() const;
    // Tokens, the client secret and the sign-in code replaced by a mark.
    QString Redact(const QString &AText) const;
    bool WriteDetailsFile(const TRequestFailure &AFailure, QString &APath);
    void RefreshBeforeExpiry();
    template <typename TBody>
    auto RunOperation(std::int32_t ACode, TBody ABody) -> decltype(ABody());
    // Lets AAsk change AText (or cancel), then stores it as the item's field AField.
    bool AskAndUpdateText(TRemoteItem *AItem, const TGDTextEvent &AAsk, const QString &AField, std::int32_t AOperation,
                          QString &AText);
    // Turns the item's flag AFlag over on the server (ABody makes the change from the flag's
    // new value as the service writes it, "true" or "false"), then here.
    bool ToggleFlag(TRemoteItem *AItem, bool TGoogleDriveItemFields::*AFlag, std::int32_t AOperation,
                    const std::function<QJsonObject(const QString &AValue)> &ABody);
    // GET /files/<id> with every field.
    void FetchItem(Rest::TRESTRequest &ARequest, const QString &AId);

    // The listener's thread writes the session; the main thread polls it.
    mutable QMutex FSessionLock;
    std::unique_ptr<TGoogleDriveListener> Listener;
    QString FState;
};

TGoogleDriveStorageClient *GoogleDriveStorageClient();
void RecreateGoogleDriveStorageClient();

} // namespace Remotefilestorage

#pragma once

// The client of the vendor's remote-storage service: it hands out the OAuth client identity
// for Google Drive once the user has accepted the service's agreement. One HTML form post
// per operation; the reply is a three-line failure report or an XML document.

#include "core/Systypes.h"
#include "dbengine/Networkcore.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace Network {

// The exchange itself failed: connection, TLS, time-out or an HTTP error status.
class EConnectError : public Exception
{
public:
    using Exception::Exception;
};

} // namespace Network

namespace Remotestorageclient {

// The service answered with a failure report; the code is in LastError.
class EProtocolError : public Exception
{
public:
    using Exception::Exception;
};

struct TGoogleDriveServiceStatus
{
    std::int32_t Status = 0;
    bool AgreementAccepted = false;
    TDateTime AgreementTime = 0;
};

// The service's form handler. Tests point the program at their own server through the
// setter; nothing else changes it.
inline constexpr const char *DefaultServiceUrl = "https://www.morvane.pl/programs/remotestorage/server.php";
void SetServiceUrl(const QString &AUrl); // empty puts the default back
QString ServiceUrlSetting();

class TRemoteStorageClient;
using TRemoteStorageClientEvent = std::function<void(TRemoteStorageClient *ASender)>;

class TRemoteStorageClient : public Network::TNetworkClient
{
public:
    TRemoteStorageClient();

    void Execute(QBuffer &AReply, Network::TRequest *ARequest = nullptr) override;
    void ExecuteToStrings(QStringList &ALines, Network::TRequest *ARequest = nullptr) override;
    QByteArray ExecuteToString(Network::TRequest *ARequest = nullptr) override;

    virtual void GetGoogleDriveCredentials(QString &AClientId, QString &AClientSecret);
    virtual void GetGoogleDriveAgreement(QString &ATitle, QString &ANotice, QString &AAcceptance,
                                         QStringList &AContent);
    virtual void AcceptGoogleDriveAgreement();
    virtual void GetGoogleDriveServiceStatus(TGoogleDriveServiceStatus &AStatus);

    // The code of the last failure (14 exchange, 15 empty reply, else the service's code).
    std::int32_t LastError() const { return LastErrorCode; }

    QString ServiceUrl;
    QString ClientVersion;
    QString UserLogin;
    std::int32_t ClientLanguage = -1;
    std::int32_t Service = 0;
    QString UserAgent;
    TRemoteStorageClientEvent OnBeforeRequest;

private:
    void BeginOperation(std::int32_t AAction);
};

// The one instance, made on first use.
TRemoteStorageClient *RemoteStorageClient();

} // namespace Remotestorageclient

/*
 * Declares the FTP side of the remote storage: accounts with their library, the file and directory
 * items, and the client that joins them to a TFtpSession. The client acts on the library's active
 * account and asks for whatever it lacks through its event handlers. The items carry what a
 * listing tells beyond the base classes. One shared client is reached through FtpStorageClient.
 */
#pragma once

#include "FtpSession.h"
#include "Remotefilestoragecore.h"

#include <QList>
#include <functional>
#include <memory>

class QTimer;

namespace Remotefilestorage {

// Settings of one server. The password is not among them; the client asks for it when connecting.
class TFtpAccount : public TAccessAccount
{
public:
    void LoadFromIni(TMemIniFile *AIni, const QString &ASection, std::int32_t AIndex) override;
    void SaveToIni(TMemIniFile *AIni, const QString &ASection, std::int32_t AIndex) override;
    void Assign(TAccessAccount *AOther) override;
    // The port a connection uses: Port, or what reading the account back makes of one
    // outside 1..65535, never the number cut to 16 bits.
    std::uint16_t ConnectionPort() const;

    QString SessionName;
    QString Host;
    QString Username; // empty: asked at every connection
    std::int32_t Port = 21;
    bool Passive = true;
    // While false, TLSMode and TLSVersion have no effect on the connection.
    bool UseTLS = false;
    std::int32_t TLSMode = 1;    // 1 explicit, 2 implicit
    std::int32_t TLSVersion = 3; // 1 TLS 1.0, 2 TLS 1.1, 3 TLS 1.2
    bool Noop = false;
    std::int32_t NoopInterval = 60; // seconds
    // May use "/" or "\" between parts; GoToDefaultDirectory rejects it if a part is "." or "..".
    QString DefaultDir;
    // Stored for the caller's use; the client does not act on it by itself.
    bool AutoUseDefaultDir = false;
};

class TFtpAccountsLib : public TAccessAccountsLib
{
public:
    TAccessAccount *NewAccount() override;
    TFtpAccount *GetActiveFtpAccount();
    TFtpAccount *GetFtpAccount(std::uint32_t AIndex);
};

class TFtpFile : public TRemoteFile
{
public:
    using TRemoteFile::TRemoteFile;

    QString PermissionDisplay;
    std::uint8_t ItemType = ditFile;
    // True for an entry this client uploaded, false for one that came from a listing.
    bool IsNew = false;
};

class TFtpDirectory : public TRemoteDirectory
{
public:
    using TRemoteDirectory::TRemoteDirectory;
    bool ParseName() override;
    // Must set Name before ParseName for each entry, and adds the up entry only below a parent.
    virtual void FillFromListing(const QList<TFtpListItem> &AListing, bool AWithUpEntry);

    QString PermissionDisplay;
    std::uint8_t ItemType = ditDirectory;
    bool IsNew = false;
};

// The entry that leads to the parent directory.
class TFtpUpDirectory : public TRemoteDirectory
{
public:
    using TRemoteDirectory::TRemoteDirectory;
    bool ParseName() override;
};

class TFtpStorageClient;
using TFtpAskEvent = std::function<void(TFtpStorageClient *ASender, QString &AValue, bool &ACancel)>;

class TFtpStorageClient : public TRemoteFileStorageClient
{
public:
    TFtpStorageClient();

    QString GetName() override;
    QString GetDescription() override;
    void UploadDatabase(QIODevice *ASource, TRemoteFile **ACreated) override;
    void UploadSettings(QIODevice *ASource, TRemoteFile **ACreated) override;
    void Download(TRemoteFile *AFile, QIODevice *ADestination) override;
    TRemoteFile *NewFile(TRemoteItem *AParent) override;
    TRemoteDirectory *NewDirectory(TRemoteItem *AParent) override;
    ~TFtpStorageClient() override;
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

    virtual TFtpAccountsLib *GetAccounts();
    // Shared body of both uploads; AKind tells them apart.
    virtual void UploadStream(QIODevice *ASource, TRemoteFile **ACreated, std::int32_t AKind);
    virtual void UploadWorkBegin();
    // ADone is the number of bytes so far; raising EAbort here cancels the upload.
    virtual void UploadWork(std::int64_t ADone);
    virtual void UploadWorkEnd();
    virtual void DownloadWorkBegin();
    virtual void DownloadWork(std::int64_t ADone);
    virtual void DownloadWorkEnd();
    virtual void StopKeepAlive();
    virtual void RestartKeepAlive();
    virtual QTimer *GetKeepAliveTimer();
    virtual void KeepAliveTimerTimer();
    virtual bool GoToDefaultDirectory();

    // Null until Connect, and possibly present but closed afterwards, so IsConnected is the test
    // to use.
    std::unique_ptr<TFtpSession> Ftp;
    TFtpAccountsLib Accounts;
    const QString SectionName = QStringLiteral("FTPFILESTORAGE");
    // Total of the running transfer in bytes, set before it starts and passed on with each
    // progress report.
    std::int64_t TransferSize = 0;
    // Use GetKeepAliveTimer rather than this pointer, which is null until that first creates the
    // timer.
    std::unique_ptr<QTimer> KeepAliveTimer;
    // Connect returns false unless this and OnAskUsername are both set.
    TFtpAskEvent OnAskPassword;
    TFtpAskEvent OnAskUsername;
    // Without this handler CreateDirectory returns false.
    TFtpAskEvent OnAskDirectoryName;

    // Milliseconds of one unit of NoopInterval (a second); tests shorten it.
    static void SetKeepAliveUnitMs(std::int32_t AMilliseconds);

private:
    void FreeFtp();
    // Requires the session to be in ADirectory already.
    void ListInto(TRemoteDirectory *ADirectory);
};

TFtpStorageClient *FtpStorageClient();
// Invalidates pointers obtained from FtpStorageClient earlier.
void RecreateFtpStorageClient();

} // namespace Remotefilestorage

#pragma once

#include "MailSession.h"
#include "Remotefilestoragecore.h"

#include <QIODevice>
#include <QStringList>
#include <functional>
#include <memory>

// A file that cannot be read as it should: a damaged listing file.
class EInOutError : public Exception
{
public:
    using Exception::Exception;
};

namespace Remotefilestorage {

// Above this many messages whose headers are still to be read, the user is asked before
// the listing goes on.
inline constexpr std::int64_t LargeNewCountLimit = 2500;

class TEmailAccount : public TAccessAccount
{
public:
    void LoadFromIni(TMemIniFile *AIni, const QString &ASection, std::int32_t AIndex) override;
    void SaveToIni(TMemIniFile *AIni, const QString &ASection, std::int32_t AIndex) override;
    void Assign(TAccessAccount *AOther) override;
    // The ports a connection uses: the account's, or what reading the account back makes of
    // one outside 1..65535, never the number cut to 16 bits.
    std::uint16_t SmtpConnectionPort() const;
    std::uint16_t Pop3ConnectionPort() const;
    // The listing file's name: the mailbox address made safe as a file name.
    virtual QString GetMailboxName();

    QString SessionName;
    QString SmtpHost;
    QString SmtpUsername;
    std::int32_t SmtpPort = 25;
    bool SmtpUseTLS = false;
    std::int32_t SmtpTLSVersion = 3; // 1 TLS 1.0, 2 TLS 1.1, 3 TLS 1.2
    std::int32_t SmtpTLSMode = 2;    // 1 explicit, 2 implicit
    QString SenderName;
    QString SenderAddress;
    QString Pop3Host;
    QString Pop3Username;
    std::int32_t Pop3Port = 110;
    bool Pop3UseTLS = false;
    std::int32_t Pop3TLSVersion = 3;
    std::int32_t Pop3TLSMode = 2;
    bool CommonUser = true; // POP3 logs in with the SMTP user name and password
};

class TEmailAccountsLib : public TAccessAccountsLib
{
public:
    TAccessAccount *NewAccount() override;
    TEmailAccount *GetEmailAccount(std::uint32_t AIndex);
    TEmailAccount *GetActiveEmailAccount();
};

// One message of the mailbox; its remote name is the message subject.
class TEmailFile : public TRemoteFile
{
public:
    explicit TEmailFile(TRemoteItem *AParent);

    virtual void WriteString(QIODevice *AStream, const QString &AText);
    virtual void WriteStrings(QIODevice *AStream, const QStringList &AStrings);
    virtual void ReadString(QIODevice *AStream, QString &AResult);
    virtual void ReadStrings(QIODevice *AStream, QStringList &AStrings);
    virtual void WriteToStream(QIODevice *AStream);
    virtual void ReadFromStream(QIODevice *AStream, std::uint32_t AFileVersion);

    QString Uid; // the UIDL line: message number, a space, the unique id
    bool HeadersPending = true;
    bool IsNew = false;
    QString Sender;
    QStringList Recipients;
};

// The one flat folder of the mailbox, kept between connections in a listing file.
class TEmailDirectory : public TRemoteDirectory
{
public:
    explicit TEmailDirectory(TRemoteItem *AParent);

    virtual std::uint32_t PendingCount();
    virtual void SaveToFile(const QString &APath);
    virtual void LoadFromFile(const QString &APath);
    virtual void Synchronize(const QStringList &AUidl);

    std::uint32_t FileVersion = 1;
};

// Writes and reads the listing file's layout; the engine's file operations use them.
void WriteEmailDirectory(TEmailDirectory *ADirectory, QIODevice *AStream);
void ReadEmailDirectory(TEmailDirectory *ADirectory, QIODevice *AStream);

// The Message-ID of an archive message: ALength letters and digits after APrefix, "@" and
// the domain of the sender's address.
QString GenerateMessageId(const QString &APrefix, std::int32_t ALength, const QString &AFromAddress);

class TEmailStorageClient;
using TEmailAskEvent = std::function<void(TEmailStorageClient *ASender, QString &AValue, bool &ACancel)>;
using TEmailFileErrorEvent = std::function<void(TEmailStorageClient *ASender, const QString &AMessage, bool &AAbort)>;
using TEmailListingConfirmEvent = std::function<void(TEmailStorageClient *ASender, bool &AAbort, std::int64_t ACount)>;

class TEmailStorageClient : public TRemoteFileStorageClient
{
public:
    TEmailStorageClient();
    ~TEmailStorageClient() override;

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

    virtual TEmailAccountsLib *GetAccounts();
    virtual void SetupPop3(TPop3Session *APop3);
    virtual void SetupSmtp(TSmtpSession *ASmtp);
    virtual void FreeConnections();
    virtual bool ReadPendingHeaders(TEmailDirectory *ADirectory, const QStringList &AUidl);
    virtual QString GetMailboxFileName();
    virtual QString GetMailboxFolder();
    virtual void SendArchive(QIODevice *ASource, TRemoteFile **ACreated, std::int32_t AKind);
    virtual void SmtpWorkBegin();
    virtual void SmtpWork(std::int64_t AWorkCount);
    virtual void SmtpWorkEnd();
    virtual void Pop3WorkBegin();
    virtual void Pop3Work(std::int64_t AWorkCount);
    virtual void Pop3WorkEnd();
    virtual QString MessageInitializeISO();
    virtual bool UpdateListing();
    virtual void ResetPop3();
    virtual void ResetSmtp();
    virtual void RecreatePop3();
    virtual void RecreateSmtp();
    virtual bool SaveMailboxFile();
    virtual void ReadItemHeaders(TEmailFile *AItem, QStringList &ADest);
    virtual void ReadItemSize(TEmailFile *AItem);

    std::unique_ptr<TPop3Session> Pop3;
    std::unique_ptr<TSmtpSession> Smtp;
    bool Connected = false;
    TEmailAccountsLib Accounts;
    const QString SectionName = QStringLiteral("EMAILFILESTORAGE");
    QString MailboxFolder;
    std::int64_t TransferSize = 0;

    TEmailAskEvent OnAskSmtpPassword;
    TEmailAskEvent OnAskSmtpUsername;
    TEmailAskEvent OnAskPop3Password;
    TEmailAskEvent OnAskPop3Username;
    TEmailFileErrorEvent OnMailboxReadError;
    TEmailFileErrorEvent OnMailboxCreateError;
    TEmailFileErrorEvent OnMailboxWriteError;
    TNotifyEvent OnListingBegin;
    TEmailListingConfirmEvent OnListingConfirm;
    TProgressEvent OnListingProgress;
    TNotifyEvent OnListingEnd;

private:
    std::int32_t MessageNumber(TEmailFile *AItem, const QStringList &AUidl);
    void OpenPop3();
};

TEmailStorageClient *EmailStorageClient();
void RecreateEmailStorageClient();

} // namespace Remotefilestorage

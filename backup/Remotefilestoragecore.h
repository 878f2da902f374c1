/*
 * Sets the contract between the backup code and the engines that talk to a remote storage. An
 * engine derives from the item, account and client classes and supplies the pure virtual transfer,
 * navigation and settings methods, while the base classes keep the tree, the account list and the
 * checks around a transfer. Items are linked upwards through Parent and share their parent's
 * client. Archive data passes through callbacks set on the client, so an engine need not know
 * where it comes from or goes.
 */
#pragma once

#include "base/Exception.h"
#include "core/CommonContainer.h"
#include "core/Systypes.h"

#include <QIODevice>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class TMemIniFile;

// Raised to end an operation the user cancelled; callers treat it as a silent cancel.
class EAbort : public Exception
{
public:
    using Exception::Exception;
};

namespace Remotefilestorage {

class TRemoteFileStorageClient;

// Product codes carried by remote names.
QString ProductCode(std::int32_t AProductId);
QString ProductTitle(std::int32_t AProductId);
// Compares the code case-sensitively and returns 0 when it is not in the table; ParseName
// therefore upper-cases the name first.
std::int32_t ProductIdOfCode(const QString &ACode);
QString ProductTitleOfCode(const QString &ACode);

// Whole remote name of a stored archive: code, version, kind, date, size, random digits.
inline constexpr const char *RemoteFileNamePattern = "^(RA|RB|RC|TV)_(\\d{6})_(DAT|INI)_(\\d{14})_(\\d+)_(\\d{3})$";

// A new file starts as rfkUnknown; BuildName and Retrieve refuse it until a real kind is set.
enum TRemoteFileKind : std::int32_t {
    rfkDatabase = 0,
    rfkSettings = 1,
    rfkUnknown = 2
};

// Size value of a file whose size is not known.
inline constexpr std::uint32_t UnknownRemoteSize = 0xFFFFFFFFu;

class TRemoteItem
{
public:
    // Takes the client from the parent; an item made without a parent has a null Client until
    // someone sets it.
    TRemoteItem(TRemoteItem *AParent);
    virtual QString GetDisplayName();
    virtual ~TRemoteItem() = default;
    virtual bool ParseName() = 0;
    virtual bool BuildName() = 0;
    virtual bool IsFile() = 0;
    virtual bool IsDirectory() = 0;
    virtual bool IsRecognized() = 0;

    TRemoteItem *Parent;
    TRemoteFileStorageClient *Client;
    QString Name;
    // While this is empty, GetDisplayName shows Name instead.
    QString DisplayName;
    QString Data; // free for the engines
    TDateTime Time;
};

class TRemoteFile : public TRemoteItem
{
public:
    explicit TRemoteFile(TRemoteItem *AParent);
    bool ParseName() override;
    bool BuildName() override;
    bool IsFile() override { return true; }
    bool IsDirectory() override { return false; }
    bool IsRecognized() override { return Kind == rfkDatabase || Kind == rfkSettings; }

    std::uint32_t ArchiveSize;
    // Not part of the remote name, unlike ArchiveSize, so ParseName leaves it alone and it stays 0
    // until set from outside.
    std::uint32_t StoredSize;
    TDateTime ArchiveDate;
    std::int32_t ProductId;
    QString ProductVersion;
    std::int32_t Kind;
};

class TRemoteDirectory : public TRemoteItem
{
public:
    explicit TRemoteDirectory(TRemoteItem *AParent);
    ~TRemoteDirectory() override;
    bool ParseName() override;
    bool BuildName() override { return true; }
    bool IsFile() override { return false; }
    bool IsDirectory() override { return true; }
    bool IsRecognized() override { return false; }

    virtual std::uint32_t Count();
    virtual TRemoteItem *GetItem(std::uint32_t AIndex);
    virtual bool IsRoot();
    virtual void Clear();
    virtual bool Remove(TRemoteItem *AItem);
    virtual std::int32_t Add(TRemoteItem *AItem);
    virtual bool Contains(TRemoteItem *AItem);
    virtual TRemoteItem *FindByName(const QString &AName);

protected:
    // Owns the children: deleting a directory deletes its whole subtree, so a listed item must not
    // be deleted elsewhere.
    CommonContainer<TRemoteItem> FItems;
};

class TAccessAccount
{
public:
    virtual ~TAccessAccount() = default;
    virtual void LoadFromIni(TMemIniFile *AIni, const QString &ASection, std::int32_t AIndex) = 0;
    virtual void SaveToIni(TMemIniFile *AIni, const QString &ASection, std::int32_t AIndex) = 0;
    // TAccessAccountsLib::LoadFromIni passes each loaded account through here, so a field that is
    // not copied is lost on loading.
    virtual void Assign(TAccessAccount *AOther) = 0;
};

// "SessionName" + "000": an account key of the given index.
QString AccountKey(const QString &AName, std::int32_t AIndex);

class TAccessAccountsLib
{
public:
    TAccessAccountsLib() = default;
    TAccessAccountsLib(const TAccessAccountsLib &) = delete;
    TAccessAccountsLib &operator=(const TAccessAccountsLib &) = delete;

    virtual std::uint32_t Count();
    virtual TAccessAccount *GetAccount(std::uint32_t AIndex);
    virtual void SetActive(TAccessAccount *AAccount);
    // Supplies an account of the engine's own type. The caller takes it over, so each call must
    // return a fresh object.
    virtual TAccessAccount *NewAccount() = 0;
    virtual ~TAccessAccountsLib();
    virtual void LoadFromIni(TMemIniFile *AIni, const QString &ASection);
    virtual void SaveToIni(TMemIniFile *AIni, const QString &ASection);
    virtual TAccessAccount *AddAccount();
    virtual void DeleteAccount(TAccessAccount *AAccount);
    virtual void Clear();

    // Refers to an account in the list, or is null when none is chosen. The ini file keeps its
    // position instead.
    TAccessAccount *Active = nullptr;

protected:
    CommonContainer<TAccessAccount> FAccounts;
};

using TGetStreamEvent = std::function<bool(TRemoteFileStorageClient *ASender, QIODevice *ADestination)>;
using TStreamRetrievedEvent =
    std::function<bool(TRemoteFileStorageClient *ASender, TRemoteFile *AFile, QIODevice *ASource)>;
using TNotifyEvent = std::function<void(TRemoteFileStorageClient *ASender)>;
using TProgressEvent =
    std::function<void(TRemoteFileStorageClient *ASender, bool &AAbort, std::int64_t ADone, std::int64_t ATotal)>;

// Base of a storage engine. The engine does the transfers and navigation; Store and Retrieve here
// check the state, manage the memory buffer and call the data callbacks.
class TRemoteFileStorageClient
{
public:
    TRemoteFileStorageClient() = default;
    TRemoteFileStorageClient(const TRemoteFileStorageClient &) = delete;
    TRemoteFileStorageClient &operator=(const TRemoteFileStorageClient &) = delete;

    virtual QString GetName() = 0;
    virtual QString GetDescription() = 0;
    virtual void UploadDatabase(QIODevice *ASource, TRemoteFile **ACreated) = 0;
    virtual void UploadSettings(QIODevice *ASource, TRemoteFile **ACreated) = 0;
    virtual void Download(TRemoteFile *AFile, QIODevice *ADestination) = 0;
    virtual TRemoteFile *NewFile(TRemoteItem *AParent) = 0;
    virtual TRemoteDirectory *NewDirectory(TRemoteItem *AParent) = 0;
    // Leaves by throwing EAbort; an override must not return either.
    [[noreturn]] virtual void Abort();
    virtual ~TRemoteFileStorageClient();
    virtual bool StoreDatabase(TRemoteFile **ACreated);
    virtual bool StoreSettings(TRemoteFile **ACreated);
    virtual bool Retrieve(TRemoteFile *AFile);
    virtual bool DeleteItem(TRemoteItem *AItem) = 0;
    virtual bool DeleteItems(std::vector<TRemoteItem *> &AItems) = 0;
    virtual bool ChangeDirectory(TRemoteDirectory *ADirectory) = 0;
    virtual bool ChangeDirectoryUp() = 0;
    virtual bool CreateDirectory(TRemoteDirectory **ACreated) = 0;
    virtual bool Refresh() = 0;
    virtual void SaveToIni(TMemIniFile *AIni) = 0;
    virtual void LoadFromIni(TMemIniFile *AIni) = 0;
    virtual bool Connect() = 0;
    virtual bool Disconnect() = 0;
    virtual bool IsConnected() = 0;

    // Deleted by the client's destructor. Current is only a reference and is not deleted on its
    // own.
    TRemoteDirectory *Root = nullptr;
    TRemoteDirectory *Current = nullptr;
    TGetStreamEvent OnGetDatabase;
    TStreamRetrievedEvent OnDatabaseRetrieved;
    TGetStreamEvent OnGetSettings;
    TStreamRetrievedEvent OnSettingsRetrieved;
    // Store and Retrieve do not raise the begin, progress and end events; that is left to the
    // engine's transfer methods.
    TNotifyEvent OnStoreBegin;
    TProgressEvent OnStoreProgress;
    TNotifyEvent OnStoreEnd;
    TNotifyEvent OnRetrieveBegin;
    TProgressEvent OnRetrieveProgress;
    TNotifyEvent OnRetrieveEnd;

protected:
    // Tells AEvent (when set) how far a transfer has come; whether it asked to abort.
    bool ProgressAborted(const TProgressEvent &AEvent, std::int64_t ADone, std::int64_t ATotal);

private:
    bool Store(const TGetStreamEvent &AGet, bool ASettings, TRemoteFile **ACreated);
};

// Lists clients without owning them, so a registered client must stay alive for as long as the
// registry may still reach it.
class TRemoteFileStorage
{
public:
    TRemoteFileStorage();
    TRemoteFileStorage(const TRemoteFileStorage &) = delete;
    TRemoteFileStorage &operator=(const TRemoteFileStorage &) = delete;

    virtual std::uint32_t Count();
    virtual TRemoteFileStorageClient *GetClient(std::uint32_t AIndex);
    virtual ~TRemoteFileStorage() = default;
    virtual bool RegisterClient(TRemoteFileStorageClient *AClient);
    virtual void SaveToIni(TMemIniFile *AIni);
    virtual void LoadFromIni(TMemIniFile *AIni);
    virtual void LoadFromFile(const QString &APath);
    virtual void SaveToFile(const QString &APath);

private:
    CommonContainer<TRemoteFileStorageClient> FClients;
};

// Creates the registry on the first call. RecreateRemoteFileStorage makes an earlier result
// invalid, so ask again rather than keep the pointer.
TRemoteFileStorage *RemoteFileStorage();
void RecreateRemoteFileStorage();

} // namespace Remotefilestorage

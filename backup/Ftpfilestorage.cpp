/*
 * Backs the remote storage with an FTP server: accounts are read from and written to an ini file,
 * one TFtpSession serves the active account, and the server's directories are mirrored as a tree
 * of items. Connect builds the session and puts Current at Root; from then on a change of
 * directory moves the session first and Current second, because names sent to the server are
 * relative to the session's working directory. Between operations a repeating timer sends NOOP to
 * keep the session open. Transfers report through hooks on the session, which lead back to the
 * client's progress events.
 */
#include "Ftpfilestorage.h"

#include "EngineTexts.h"
#include "base/GuardedConnect.h"
#include "core/MemIniFile.h"

#include <QRegularExpression>
#include <QTimer>
#include <climits>
#include <memory>

namespace Remotefilestorage {

namespace {

// One value shared by all clients, handed out by reference so that SetKeepAliveUnitMs can write
// it. RestartKeepAlive reads it, so a change reaches a running timer only at its next restart.
std::int32_t &KeepAliveUnitMs()
{
    static std::int32_t unit = 1000;
    return unit;
}

// Every server operation holds the keep-alive back until it is over.
class TKeepAliveHold
{
public:
    explicit TKeepAliveHold(TFtpStorageClient *AClient) : FClient(AClient) { FClient->StopKeepAlive(); }
    // Runs on exceptions too, so the interval is counted anew from the end of the operation. With
    // Noop switched off the timer stays stopped.
    ~TKeepAliveHold() { FClient->RestartKeepAlive(); }
    TKeepAliveHold(const TKeepAliveHold &) = delete;
    TKeepAliveHold &operator=(const TKeepAliveHold &) = delete;

private:
    TFtpStorageClient *FClient;
};

// The session reports a transfer's work to the client for as long as the transfer lasts.
class TWorkHooks
{
public:
    // The callbacks capture the client, so they are installed just for the scope of one transfer.
    TWorkHooks(TFtpSession *AFtp, std::function<void()> ABegin, std::function<void(std::int64_t)> AWork,
               std::function<void()> AEnd)
        : FFtp(AFtp)
    {
        FFtp->OnWorkBegin = std::move(ABegin);
        FFtp->OnWork = std::move(AWork);
        FFtp->OnWorkEnd = std::move(AEnd);
    }
    // Empties the hooks on every way out, so that a later command of the same session cannot
    // report into a transfer that is over.
    ~TWorkHooks()
    {
        FFtp->OnWorkBegin = nullptr;
        FFtp->OnWork = nullptr;
        FFtp->OnWorkEnd = nullptr;
    }
    TWorkHooks(const TWorkHooks &) = delete;
    TWorkHooks &operator=(const TWorkHooks &) = delete;

private:
    // Not owned: the session must outlive this object, since the destructor writes to it.
    TFtpSession *FFtp;
};

} // namespace

// ---------------------------------------------------------------------------------------

void TFtpAccount::LoadFromIni(TMemIniFile *AIni, const QString &ASection, std::int32_t AIndex)
{
    // Each read passes the field's present value as the default, so a missing key leaves the field
    // as it was.
    SessionName = AIni->ReadString(ASection, AccountKey(QStringLiteral("SessionName"), AIndex), SessionName);
    Host = AIni->ReadString(ASection, AccountKey(QStringLiteral("Host"), AIndex), Host);
    Username = AIni->ReadString(ASection, AccountKey(QStringLiteral("Username"), AIndex), Username);
    Port = AIni->ReadInteger(ASection, AccountKey(QStringLiteral("Port"), AIndex), Port);
    Passive = AIni->ReadBool(ASection, AccountKey(QStringLiteral("Passive"), AIndex), Passive);
    UseTLS = AIni->ReadBool(ASection, AccountKey(QStringLiteral("UseTLS"), AIndex), UseTLS);
    TLSMode = AIni->ReadInteger(ASection, AccountKey(QStringLiteral("TLSMode"), AIndex), TLSMode);
    TLSVersion = AIni->ReadInteger(ASection, AccountKey(QStringLiteral("TLSVersion"), AIndex), TLSVersion);
    Noop = AIni->ReadBool(ASection, AccountKey(QStringLiteral("Noop"), AIndex), Noop);
    NoopInterval = AIni->ReadInteger(ASection, AccountKey(QStringLiteral("NoopInterval"), AIndex), NoopInterval);
    DefaultDir = AIni->ReadString(ASection, AccountKey(QStringLiteral("DefaultDir"), AIndex), DefaultDir);
    AutoUseDefaultDir =
        AIni->ReadBool(ASection, AccountKey(QStringLiteral("AutoUseDefaultDir"), AIndex), AutoUseDefaultDir);
    // The raw number from the file is replaced by the one a connection would use: 0 or 70000
    // becomes 21.
    Port = ConnectionPort();
    // Out-of-range modes fall back to explicit TLS, and out-of-range versions below to TLS 1.2 as
    // the lowest accepted.
    if (TLSMode < 1 || TLSMode > 2)
        TLSMode = 1;
    if (TLSVersion < 1 || TLSVersion > 3)
        TLSVersion = 3;
}

std::uint16_t TFtpAccount::ConnectionPort() const
{
    // The range is tested before the cast: cut to 16 bits, 70000 would turn into port 4464 instead
    // of 21.
    return Port < 1 || Port > 65535 ? 21 : static_cast<std::uint16_t>(Port);
}

// Writes the fields as they stand; an out-of-range value is corrected when LoadFromIni reads it
// back. A new field has to be added here, in LoadFromIni and in Assign.
void TFtpAccount::SaveToIni(TMemIniFile *AIni, const QString &ASection, std::int32_t AIndex)
{
    AIni->WriteString(ASection, AccountKey(QStringLiteral("SessionName"), AIndex), SessionName);
    AIni->WriteString(ASection, AccountKey(QStringLiteral("Host"), AIndex), Host);
    AIni->WriteString(ASection, AccountKey(QStringLiteral("Username"), AIndex), Username);
    AIni->WriteInteger(ASection, AccountKey(QStringLiteral("Port"), AIndex), Port);
    AIni->WriteBool(ASection, AccountKey(QStringLiteral("Passive"), AIndex), Passive);
    AIni->WriteBool(ASection, AccountKey(QStringLiteral("UseTLS"), AIndex), UseTLS);
    AIni->WriteInteger(ASection, AccountKey(QStringLiteral("TLSMode"), AIndex), TLSMode);
    AIni->WriteInteger(ASection, AccountKey(QStringLiteral("TLSVersion"), AIndex), TLSVersion);
    AIni->WriteBool(ASection, AccountKey(QStringLiteral("Noop"), AIndex), Noop);
    AIni->WriteInteger(ASection, AccountKey(QStringLiteral("NoopInterval"), AIndex), NoopInterval);
    AIni->WriteString(ASection, AccountKey(QStringLiteral("DefaultDir"), AIndex), DefaultDir);
    AIni->WriteBool(ASection, AccountKey(QStringLiteral("AutoUseDefaultDir"), AIndex), AutoUseDefaultDir);
}

void TFtpAccount::Assign(TAccessAccount *AOther)
{
    // The cast yields null for a null pointer and for an account of another storage kind; both
    // leave this account unchanged.
    auto *other = dynamic_cast<TFtpAccount *>(AOther);
    if (!other || other == this)
        return;
    SessionName = other->SessionName;
    Host = other->Host;
    Username = other->Username;
    Port = other->Port;
    Passive = other->Passive;
    UseTLS = other->UseTLS;
    TLSMode = other->TLSMode;
    TLSVersion = other->TLSVersion;
    Noop = other->Noop;
    NoopInterval = other->NoopInterval;
    DefaultDir = other->DefaultDir;
    AutoUseDefaultDir = other->AutoUseDefaultDir;
}

// Makes the library hold FTP accounts, which is what the casts of the two getters below depend on.
TAccessAccount *TFtpAccountsLib::NewAccount()
{
    return new TFtpAccount();
}

TFtpAccount *TFtpAccountsLib::GetActiveFtpAccount()
{
    // Null when no account is active, so callers have to test the result.
    return dynamic_cast<TFtpAccount *>(Active);
}

TFtpAccount *TFtpAccountsLib::GetFtpAccount(std::uint32_t AIndex)
{
    return dynamic_cast<TFtpAccount *>(GetAccount(AIndex));
}

// ---------------------------------------------------------------------------------------

bool TFtpDirectory::ParseName()
{
    // Only the display text gets the brackets, "Backup" becoming "[Backup]"; Name stays plain
    // because it is what the server commands are given.
    DisplayName = QLatin1Char('[') + Name + QLatin1Char(']');
    return true;
}

// Replaces the children by the entries of a listing. Pointers to earlier children must not be used
// after a refill.
void TFtpDirectory::FillFromListing(const QList<TFtpListItem> &AListing, bool AWithUpEntry)
{
    Clear();
    for (const TFtpListItem &entry : AListing) {
        TRemoteItem *item = nullptr;
        // A link known to lead to a directory can be entered like one, while any other link is
        // shown as a file. Devices, FIFOs and sockets reach the last branch and are skipped.
        if (entry.ItemType == ditDirectory || entry.ItemType == ditSymbolicLinkDir) {
            auto *dir = new TFtpDirectory(this);
            dir->ItemType = entry.ItemType;
            dir->PermissionDisplay = entry.PermissionDisplay;
            item = dir;
        } else if (entry.ItemType == ditFile || entry.ItemType == ditSymbolicLink) {
            auto *file = new TFtpFile(this);
            file->StoredSize = static_cast<std::uint32_t>(entry.Size);
            file->ItemType = entry.ItemType;
            file->PermissionDisplay = entry.PermissionDisplay;
            item = file;
        } else
            continue;
        // Name has to be set before ParseName, which works from it. The result is ignored, so an
        // entry is listed whatever ParseName returns.
        item->Name = entry.FileName;
        item->Time = entry.ModifiedDate;
        item->ParseName();
        Add(item);
    }
    // Root has no parent and so gets no up entry; elsewhere it comes last.
    if (AWithUpEntry && Parent) {
        auto *up = new TFtpUpDirectory(this);
        up->ParseName();
        Add(up);
    }
}

// Name stays empty for this entry, and ChangeDirectory and DeleteItems recognise it by that.
bool TFtpUpDirectory::ParseName()
{
    DisplayName = QStringLiteral("[..]");
    return true;
}

// ---------------------------------------------------------------------------------------

void TFtpStorageClient::SetKeepAliveUnitMs(std::int32_t AMilliseconds)
{
    // Zero or a negative number brings back the normal unit of 1000 ms.
    KeepAliveUnitMs() = AMilliseconds > 0 ? AMilliseconds : 1000;
}

TFtpStorageClient::TFtpStorageClient()
{
    // The null parent marks the top of the tree: ChangeDirectoryUp stops there.
    Root = NewDirectory(nullptr);
    Root->Client = this;
}

TFtpStorageClient::~TFtpStorageClient()
{
    // The timer goes first, so that no tick can arrive while the session it uses is being
    // destroyed.
    KeepAliveTimer.reset();
    FreeFtp();
}

void TFtpStorageClient::FreeFtp()
{
    Ftp.reset();
}

QString TFtpStorageClient::GetName()
{
    return QStringLiteral("FTP");
}

QString TFtpStorageClient::GetDescription()
{
    return QStringLiteral("Database and settings remote storage via the File Transfer Protocol (FTP)");
}

TRemoteFile *TFtpStorageClient::NewFile(TRemoteItem *AParent)
{
    return new TFtpFile(AParent);
}

TRemoteDirectory *TFtpStorageClient::NewDirectory(TRemoteItem *AParent)
{
    return new TFtpDirectory(AParent);
}

void TFtpStorageClient::SaveToIni(TMemIniFile *AIni)
{
    // Erasing first removes the keys of accounts that are no longer in the library.
    AIni->EraseSection(SectionName);
    Accounts.SaveToIni(AIni, SectionName);
}

void TFtpStorageClient::LoadFromIni(TMemIniFile *AIni)
{
    Accounts.LoadFromIni(AIni, SectionName);
}

TFtpAccountsLib *TFtpStorageClient::GetAccounts()
{
    // The library remains part of the client, so the pointer ends with it.
    return &Accounts;
}

bool TFtpStorageClient::IsConnected()
{
    // A session object alone does not mean a connection: after a failed keep-alive Ftp still
    // exists but is closed.
    return Ftp && Ftp->Connected();
}

// Returns false, with nothing changed, when a connection is open, no account is active or either
// question handler is missing, even if the account has a user name. A user who cancels also gets
// false; a failing connection leaves as an exception.
bool TFtpStorageClient::Connect()
{
    TFtpAccount *account = Accounts.GetActiveFtpAccount();
    if (IsConnected() || !account || !OnAskPassword || !OnAskUsername)
        return false;

    // Drops a session left over from a lost connection or a failed attempt.
    FreeFtp();
    Ftp = std::make_unique<TFtpSession>();
    Ftp->Host = account->Host;
    Ftp->Username = account->Username;
    Ftp->Passive = account->Passive;
    if (account->UseTLS) {
        // The version and the 30-second read timeout apply to TLS only; a plain session keeps the
        // defaults of TFtpSession.
        Ftp->TLSVersion = account->TLSVersion;
        Ftp->ReadTimeout = 30000;
        Ftp->UseTLS = account->TLSMode == 1 ? utUseExplicitTLS : utUseImplicitTLS;
    } else
        Ftp->UseTLS = utNoTLSSupport;
    Ftp->Port = account->ConnectionPort();

    // The answer goes into the session and not into the account, so the stored settings stay
    // without a name.
    if (Ftp->Username.isEmpty()) {
        QString name;
        bool cancel = false;
        OnAskUsername(this, name, cancel);
        if (cancel) {
            FreeFtp();
            return false;
        }
        Ftp->Username = name;
    }
    {
        // The account holds no password, so it is asked for here each time. The local text is
        // overwritten both after a cancel and once the session has taken it.
        QString password;
        bool cancel = false;
        OnAskPassword(this, password, cancel);
        if (cancel) {
            password.fill(QChar(0));
            FreeFtp();
            return false;
        }
        Ftp->SetPassword(password);
        password.fill(QChar(0));
    }

    // If this throws, the tree, Current and the timer have not been touched yet.
    Ftp->Connect();

    // Current may still point into the old tree, so it is reset together with it. Nothing is
    // listed here; Root stays empty until Refresh.
    Root->Clear();
    Current = Root;
    RestartKeepAlive();
    return true;
}

bool TFtpStorageClient::Disconnect()
{
    if (!IsConnected() || !Ftp)
        return false;
    // The session is discarded either way, so an error while closing it has no consequence.
    try {
        Ftp->Disconnect();
    } catch (...) {
    }
    FreeFtp();
    Root->Clear();
    Current = Root;
    StopKeepAlive();
    return true;
}

// Lists the session's working directory, whatever ADirectory is, so the session must already be
// there. The listing is complete before the children are replaced: if List throws, the old ones
// remain.
void TFtpStorageClient::ListInto(TRemoteDirectory *ADirectory)
{
    const QList<TFtpListItem> listing = Ftp->List();
    if (auto *dir = dynamic_cast<TFtpDirectory *>(ADirectory))
        dir->FillFromListing(listing, true);
}

bool TFtpStorageClient::Refresh()
{
    if (!IsConnected() || !Current)
        return false;
    TKeepAliveHold hold(this);
    ListInto(Current);
    return true;
}

bool TFtpStorageClient::ChangeDirectory(TRemoteDirectory *ADirectory)
{
    if (!IsConnected() || !ADirectory)
        return false;
    // Root has no name to send, so it is recognised by identity and requested as "/".
    const bool toRoot = ADirectory == Root && ADirectory->Name.isEmpty();
    // Only a listed child of the current directory names a path below it.
    if (!toRoot && (!Current || !Current->Contains(ADirectory) || ADirectory->Name.isEmpty()))
        return false;
    TKeepAliveHold hold(this);
    // The server moves first; if it refuses, the exception leaves Current where the session still
    // is. The new directory's children are not loaded here.
    Ftp->ChangeDir(toRoot ? QStringLiteral("/") : ADirectory->Name);
    Current = ADirectory;
    return true;
}

// Returns false at Root. This is also the way to follow the up entry, since ChangeDirectory
// rejects an empty name.
bool TFtpStorageClient::ChangeDirectoryUp()
{
    if (!IsConnected() || !Current || !Current->Parent)
        return false;
    auto *parent = dynamic_cast<TRemoteDirectory *>(Current->Parent);
    if (!parent)
        return false;
    TKeepAliveHold hold(this);
    Ftp->ChangeDirUp();
    Current = parent;
    return true;
}

bool TFtpStorageClient::CreateDirectory(TRemoteDirectory **ACreated)
{
    if (!IsConnected() || !Current || !OnAskDirectoryName)
        return false;
    QString name;
    bool cancel = false;
    // Asked before the hold is taken, so the keep-alive goes on while the user is typing.
    OnAskDirectoryName(this, name, cancel);
    if (cancel)
        return false;
    TKeepAliveHold hold(this);
    // Comes before the item is made, so a directory the server refuses never shows up in the tree.
    Ftp->MakeDir(name);
    // An override of NewDirectory must still return a TFtpDirectory for this cast to hold.
    auto *dir = static_cast<TFtpDirectory *>(NewDirectory(Current));
    if (ACreated)
        *ACreated = dir;
    Current->Add(dir);
    dir->Name = name;
    dir->ParseName();
    dir->IsNew = true;
    return true;
}

bool TFtpStorageClient::DeleteItem(TRemoteItem *AItem)
{
    std::vector<TRemoteItem *> items{AItem};
    return DeleteItems(items);
}

// Deletes on the server only; the items stay in the tree until a Refresh. Skipped items do not
// change the result, and an exception ends the loop with the earlier items already deleted.
bool TFtpStorageClient::DeleteItems(std::vector<TRemoteItem *> &AItems)
{
    if (!IsConnected() || !Current)
        return false;
    TKeepAliveHold hold(this);
    for (TRemoteItem *item : AItems) {
        // The up entry has no name of its own.
        if (!item || !Current->Contains(item) || item->Name.isEmpty())
            continue;
        if (item->IsFile())
            Ftp->Delete(item->Name);
        else if (item->IsDirectory())
            Ftp->RemoveDir(item->Name);
    }
    return true;
}

void TFtpStorageClient::UploadDatabase(QIODevice *ASource, TRemoteFile **ACreated)
{
    // The kind is the only difference to UploadSettings; it is stored in the item before its name
    // is built.
    UploadStream(ASource, ACreated, rfkDatabase);
}

void TFtpStorageClient::UploadSettings(QIODevice *ASource, TRemoteFile **ACreated)
{
    UploadStream(ASource, ACreated, rfkSettings);
}

void TFtpStorageClient::UploadStream(QIODevice *ASource, TRemoteFile **ACreated, std::int32_t AKind)
{
    if (!Ftp || !Current || !ASource)
        throw EFtpError(NotConnectedText());
    TKeepAliveHold hold(this);
    TWorkHooks hooks(
        Ftp.get(), [this] { UploadWorkBegin(); }, [this](std::int64_t ADone) { UploadWork(ADone); },
        [this] { UploadWorkEnd(); });

    // Owned here until the transfer is over, so an exception frees the item and leaves the tree as
    // it was.
    std::unique_ptr<TFtpFile> item(static_cast<TFtpFile *>(NewFile(Current)));
    const qint64 size = ASource->size();
    item->ArchiveSize = static_cast<std::uint32_t>(size);
    item->StoredSize = static_cast<std::uint32_t>(size);
    item->Kind = AKind;
    // The name is made from the item's own fields, which is why the kind and sizes are set first.
    if (!item->BuildName())
        throw EFtpError(NoRemoteNameText());
    item->IsNew = true;
    // Cleared before the transfer, so that the caller finds null if Put fails.
    if (ACreated)
        *ACreated = nullptr;
    // UploadWork reports against this total, so it must be set before Put starts.
    TransferSize = size;

    // The source may stand at its end after being written; the upload has to begin at its first
    // byte.
    ASource->seek(0);
    try {
        // A cancel from UploadWork arrives as EAbort and ends the upload without an error for the
        // caller. Other exceptions pass on.
        Ftp->Put(ASource, item->Name);
    } catch (const EAbort &) {
        // A part of the file may be left on the server: the entry stays, its size unknown.
        item->StoredSize = UnknownRemoteSize;
    }
    TFtpFile *created = item.release();
    if (ACreated)
        *ACreated = created;
    created->ParseName();
    Current->Add(created);
}

// Unlike UploadStream, lets the EAbort of a cancelled transfer through to the caller. The file
// must belong to the directory the session is in, because only its name is sent.
void TFtpStorageClient::Download(TRemoteFile *AFile, QIODevice *ADestination)
{
    if (!Ftp || !AFile || !ADestination)
        throw EFtpError(NotConnectedText());
    TKeepAliveHold hold(this);
    TWorkHooks hooks(
        Ftp.get(), [this] { DownloadWorkBegin(); }, [this](std::int64_t ADone) { DownloadWork(ADone); },
        [this] { DownloadWorkEnd(); });
    // The size on the server is preferred as the progress total; ArchiveSize serves when that is
    // 0.
    TransferSize = AFile->StoredSize != 0 ? AFile->StoredSize : AFile->ArchiveSize;
    Ftp->Get(AFile->Name, ADestination);
}

void TFtpStorageClient::UploadWorkBegin()
{
    if (OnStoreBegin)
        OnStoreBegin(this);
}

void TFtpStorageClient::UploadWork(std::int64_t ADone)
{
    // Abort raises EAbort out of the session's work hook, which is what stops the transfer.
    if (ProgressAborted(OnStoreProgress, ADone, TransferSize))
        Abort();
}

void TFtpStorageClient::UploadWorkEnd()
{
    if (OnStoreEnd)
        OnStoreEnd(this);
}

void TFtpStorageClient::DownloadWorkBegin()
{
    if (OnRetrieveBegin)
        OnRetrieveBegin(this);
}

void TFtpStorageClient::DownloadWork(std::int64_t ADone)
{
    if (ProgressAborted(OnRetrieveProgress, ADone, TransferSize))
        Abort();
}

void TFtpStorageClient::DownloadWorkEnd()
{
    if (OnRetrieveEnd)
        OnRetrieveEnd(this);
}

QTimer *TFtpStorageClient::GetKeepAliveTimer()
{
    // Created on first use; every access goes through here, so callers never meet a null timer.
    if (!KeepAliveTimer) {
        KeepAliveTimer = std::make_unique<QTimer>();
        KeepAliveTimer->setSingleShot(false);
        ConnectCommand(KeepAliveTimer.get(), &QTimer::timeout, KeepAliveTimer.get(), [this] { KeepAliveTimerTimer(); });
    }
    return KeepAliveTimer.get();
}

void TFtpStorageClient::StopKeepAlive()
{
    GetKeepAliveTimer()->stop();
}

// Counts a full interval from now, or leaves the timer stopped when the account has Noop off.
// Without an active account it changes nothing.
void TFtpStorageClient::RestartKeepAlive()
{
    TFtpAccount *account = Accounts.GetActiveFtpAccount();
    if (!account)
        return;
    QTimer *timer = GetKeepAliveTimer();
    timer->stop();
    if (!account->Noop)
        return;
    // An interval below one second would send NOOP after NOOP.
    const std::int64_t seconds = std::max<std::int64_t>(1, account->NoopInterval);
    // Multiplied in 64 bits and capped, since QTimer takes an int: 60 gives 60000 ms, while
    // 3000000 would give 3000000000 and is cut to INT_MAX.
    const std::int64_t ms = std::min<std::int64_t>(seconds * KeepAliveUnitMs(), INT_MAX);
    timer->setInterval(static_cast<int>(ms));
    timer->start();
}

void TFtpStorageClient::KeepAliveTimerTimer()
{
    // A command of the session is under way (its transfer lets events through): it tells.
    if (!Ftp || Ftp->Busy())
        return;
    // A keep-alive that fails, or finds the connection closed, is a session that ended: it is
    // closed here, and the window tells so at its next command.
    bool ended = !Ftp->Connected();
    if (!ended) {
        try {
            Ftp->Noop();
        } catch (const EFtpError &) {
            ended = true;
        }
    }
    if (!ended)
        return;
    // The session object is kept, only closed: IsConnected now answers false, and the next Connect
    // replaces it.
    StopKeepAlive();
    Ftp->Disconnect();
}

// Walks from Root down to the account's default directory, as far as it exists. False means that
// no walk was made.
bool TFtpStorageClient::GoToDefaultDirectory()
{
    TFtpAccount *account = Accounts.GetActiveFtpAccount();
    if (!IsConnected() || !account || account->DefaultDir.trimmed().isEmpty())
        return false;
    // Both slash styles separate and empty parts vanish: "/backups\2024/" gives "backups" and
    // "2024".
    QStringList segments;
    for (const QString &part : account->DefaultDir.trimmed().split(QRegularExpression(QStringLiteral("[/\\\\]+")))) {
        if (part.isEmpty())
            continue;
        // Such a part would not match a child in the tree, so the whole path is refused before
        // anything is sent.
        if (part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
        segments.append(part);
    }
    if (segments.isEmpty())
        return false;

    TKeepAliveHold hold(this);
    // When Current is already Root its children are used as they are, so they must have been
    // listed before.
    if (Current != Root) {
        Ftp->ChangeDir(QStringLiteral("/"));
        Current = Root;
        ListInto(Root);
    }
    for (const QString &segment : segments) {
        TRemoteDirectory *next = nullptr;
        for (std::uint32_t i = 0; i < Current->Count(); ++i) {
            TRemoteItem *child = Current->GetItem(i);
            // The comparison is exact, including case. The up entry cannot match, as its name is
            // empty and segments are not.
            if (child->IsDirectory() && child->Name == segment) {
                next = static_cast<TRemoteDirectory *>(child);
                break;
            }
        }
        // A missing segment ends the walk at the last directory found, and the result is still
        // true: with "2024" absent, "backups" becomes Current.
        if (!next)
            break;
        // Session, Current and listing move in this order; the listing supplies the children
        // searched for the next segment.
        Ftp->ChangeDir(segment);
        Current = next;
        ListInto(next);
    }
    return true;
}

// ---------------------------------------------------------------------------------------

namespace {
std::unique_ptr<TFtpStorageClient> &GlobalClient()
{
    // Built on first use and returned by reference, so that both functions below work on the same
    // pointer.
    static std::unique_ptr<TFtpStorageClient> client;
    return client;
}
} // namespace

TFtpStorageClient *FtpStorageClient()
{
    auto &client = GlobalClient();
    if (!client)
        client = std::make_unique<TFtpStorageClient>();
    return client.get();
}

// Does nothing before the first use. Otherwise accounts, handlers and session are lost with the
// old client, and pointers to it become invalid.
void RecreateFtpStorageClient()
{
    auto &client = GlobalClient();
    if (!client)
        return;
    // The old client is destroyed before its successor is built, so the two never exist side by
    // side.
    client.reset();
    client = std::make_unique<TFtpStorageClient>();
}

} // namespace Remotefilestorage

/*
 * Stores archives as mails that an account sends to its own address over SMTP and lists, fetches
 * and deletes over POP3. The server's UIDL list decides what exists; the directory object and its
 * binary file on disk spare reading known headers again. Connect loads that file, asks for the
 * login, matches the directory to the list, reads the pending headers and saves the file. Later
 * POP3 operations each open a connection, find the message number by Uid and end with QUIT. An
 * abort from a progress event unwinds as EAbort and replaces the session object.
 */
#include "Emailfilestorage.h"

#include "BackupEnvironment.h"
#include "EngineTexts.h"
#include "MailMessage.h"
#include "core/Dbappcommonswin32fileutils.h"
#include "core/MemIniFile.h"
#include "core/UserDataFile.h"
#include "core/UserErrorText.h"
#include "base/SaveFileCommit.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QScopeGuard>
#include <QSet>
#include <QtEndian>
#include <cerrno>
#include <cstring>
#include <memory>

namespace Remotefilestorage {

namespace {

const char *const InvalidStructure = "Invalid mailbox file structure.";

// The smallest item record: six empty strings or counts, the time, the size and the flag.
constexpr std::int64_t MinRecordSize = 4 + 4 + 8 + 4 + 4 + 1 + 4 + 4;

[[noreturn]] void InvalidFile()
{
    throw EInOutError(QString::fromLatin1(InvalidStructure));
}

void WriteBytes(QIODevice *AStream, const void *AData, qint64 ASize)
{
    // errno is cleared first, so a failure reports the code of this write and not one left by an
    // earlier call.
    errno = 0;
    if (AStream->write(static_cast<const char *>(AData), ASize) != ASize) {
        const int error = errno;
        // Only a file has a name to report; for another device, such as a buffer, the error text
        // gets an empty one.
        const auto *file = qobject_cast<const QFileDevice *>(AStream);
        throw EInOutError(FileWriteErrorText(file ? file->fileName() : QString(), error, AStream->errorString()));
    }
}

void ReadBytes(QIODevice *AStream, void *AData, qint64 ASize)
{
    // The remaining length is tested before reading, so a truncated file ends in the same
    // exception as a failed read. This needs a stream with a meaningful size() and pos().
    if (AStream->size() - AStream->pos() < ASize || AStream->read(static_cast<char *>(AData), ASize) != ASize)
        InvalidFile();
}

// Numbers are stored low byte first on every machine: 258 is written as 02 01 00 00.
void WriteUInt32(QIODevice *AStream, std::uint32_t AValue)
{
    const std::uint32_t le = qToLittleEndian(AValue);
    WriteBytes(AStream, &le, 4);
}

std::uint32_t ReadUInt32(QIODevice *AStream)
{
    std::uint32_t le = 0;
    ReadBytes(AStream, &le, 4);
    return qFromLittleEndian(le);
}

std::int64_t Remaining(QIODevice *AStream)
{
    return AStream->size() - AStream->pos();
}

// Clears the work events of whichever session object the client holds when the operation
// ends (an abort replaces the object).
template <typename T>
class TWorkEventsOff
{
public:
    // Keeps a reference to the client's unique_ptr and not to the session itself. In SendArchive
    // this object outlives RecreateSmtp, so a plain session pointer would dangle when the
    // destructor runs.
    explicit TWorkEventsOff(std::unique_ptr<T> &ASession) : FSession(ASession) {}
    ~TWorkEventsOff()
    {
        if (FSession)
            FSession->ClearWorkEvents();
    }
    TWorkEventsOff(const TWorkEventsOff &) = delete;
    TWorkEventsOff &operator=(const TWorkEventsOff &) = delete;

private:
    std::unique_ptr<T> &FSession;
};

} // namespace

// ---------------------------------------------------------------------------------------

void TEmailAccount::LoadFromIni(TMemIniFile *AIni, const QString &ASection, std::int32_t AIndex)
{
    // The present field values are passed as defaults, so a key that is absent leaves its field
    // unchanged.
    auto key = [AIndex](const char *AName) { return AccountKey(QLatin1String(AName), AIndex); };
    SessionName = AIni->ReadString(ASection, key("SessionName"), SessionName);
    SmtpHost = AIni->ReadString(ASection, key("SmtpHost"), SmtpHost);
    SmtpUsername = AIni->ReadString(ASection, key("SmtpUsername"), SmtpUsername);
    SmtpPort = AIni->ReadInteger(ASection, key("SmtpPort"), SmtpPort);
    SmtpUseTLS = AIni->ReadBool(ASection, key("SmtpUseTLS"), SmtpUseTLS);
    SmtpTLSVersion = AIni->ReadInteger(ASection, key("SmtpTLSVersion"), SmtpTLSVersion);
    SmtpTLSMode = AIni->ReadInteger(ASection, key("SmtpTLSMode"), SmtpTLSMode);
    SenderName = AIni->ReadString(ASection, key("SenderName"), SenderName);
    SenderAddress = AIni->ReadString(ASection, key("SenderAddress"), SenderAddress);
    Pop3Host = AIni->ReadString(ASection, key("Pop3Host"), Pop3Host);
    Pop3Username = AIni->ReadString(ASection, key("Pop3Username"), Pop3Username);
    Pop3Port = AIni->ReadInteger(ASection, key("Pop3Port"), Pop3Port);
    Pop3UseTLS = AIni->ReadBool(ASection, key("Pop3UseTLS"), Pop3UseTLS);
    Pop3TLSVersion = AIni->ReadInteger(ASection, key("Pop3TLSVersion"), Pop3TLSVersion);
    Pop3TLSMode = AIni->ReadInteger(ASection, key("Pop3TLSMode"), Pop3TLSMode);
    CommonUser = AIni->ReadBool(ASection, key("CommonUser"), CommonUser);
    // The usable port is written back to the field, so the next SaveToIni stores it: 0 or 70000
    // becomes 25, while 587 stays.
    SmtpPort = SmtpConnectionPort();
    Pop3Port = Pop3ConnectionPort();
    // Only modes 1 and 2 are kept. SetupSmtp takes 1 as explicit TLS, so any other number falls
    // back to the implicit kind.
    if (SmtpTLSMode <= 0 || SmtpTLSMode > 2)
        SmtpTLSMode = 2;
    if (Pop3TLSMode <= 0 || Pop3TLSMode > 2)
        Pop3TLSMode = 2;
    // Versions 1 to 3 are kept; 0 or 4 becomes 3.
    if (SmtpTLSVersion <= 0 || SmtpTLSVersion > 3)
        SmtpTLSVersion = 3;
    if (Pop3TLSVersion <= 0 || Pop3TLSVersion > 3)
        Pop3TLSVersion = 3;
}

// The range test comes before the narrowing cast, which would otherwise turn 66000 into 464.
std::uint16_t TEmailAccount::SmtpConnectionPort() const
{
    return SmtpPort <= 0 || SmtpPort > 65535 ? 25 : static_cast<std::uint16_t>(SmtpPort);
}

std::uint16_t TEmailAccount::Pop3ConnectionPort() const
{
    return Pop3Port <= 0 || Pop3Port > 65535 ? 110 : static_cast<std::uint16_t>(Pop3Port);
}

// Keys must match those in LoadFromIni, or a setting silently returns to its default. No password
// is among them, which is why Connect asks for it.
void TEmailAccount::SaveToIni(TMemIniFile *AIni, const QString &ASection, std::int32_t AIndex)
{
    auto key = [AIndex](const char *AName) { return AccountKey(QLatin1String(AName), AIndex); };
    AIni->WriteString(ASection, key("SessionName"), SessionName);
    AIni->WriteString(ASection, key("SmtpHost"), SmtpHost);
    AIni->WriteString(ASection, key("SmtpUsername"), SmtpUsername);
    AIni->WriteInteger(ASection, key("SmtpPort"), SmtpPort);
    AIni->WriteBool(ASection, key("SmtpUseTLS"), SmtpUseTLS);
    AIni->WriteInteger(ASection, key("SmtpTLSVersion"), SmtpTLSVersion);
    AIni->WriteInteger(ASection, key("SmtpTLSMode"), SmtpTLSMode);
    AIni->WriteString(ASection, key("SenderName"), SenderName);
    AIni->WriteString(ASection, key("SenderAddress"), SenderAddress);
    AIni->WriteString(ASection, key("Pop3Host"), Pop3Host);
    AIni->WriteString(ASection, key("Pop3Username"), Pop3Username);
    AIni->WriteInteger(ASection, key("Pop3Port"), Pop3Port);
    AIni->WriteBool(ASection, key("Pop3UseTLS"), Pop3UseTLS);
    AIni->WriteInteger(ASection, key("Pop3TLSVersion"), Pop3TLSVersion);
    AIni->WriteInteger(ASection, key("Pop3TLSMode"), Pop3TLSMode);
    AIni->WriteBool(ASection, key("CommonUser"), CommonUser);
}

// Null, an account of another type or the object itself leaves all fields as they are. A field
// added to the class has to be added here and in both ini methods.
void TEmailAccount::Assign(TAccessAccount *AOther)
{
    auto *other = dynamic_cast<TEmailAccount *>(AOther);
    if (!other || other == this)
        return;
    SessionName = other->SessionName;
    SmtpHost = other->SmtpHost;
    SmtpUsername = other->SmtpUsername;
    SmtpPort = other->SmtpPort;
    SmtpUseTLS = other->SmtpUseTLS;
    SmtpTLSVersion = other->SmtpTLSVersion;
    SmtpTLSMode = other->SmtpTLSMode;
    SenderName = other->SenderName;
    SenderAddress = other->SenderAddress;
    Pop3Host = other->Pop3Host;
    Pop3Username = other->Pop3Username;
    Pop3Port = other->Pop3Port;
    Pop3UseTLS = other->Pop3UseTLS;
    Pop3TLSVersion = other->Pop3TLSVersion;
    Pop3TLSMode = other->Pop3TLSMode;
    CommonUser = other->CommonUser;
}

// This becomes the name of the local mailbox file, so accounts with the same sender address share
// one file, and a changed address leads to another.
QString TEmailAccount::GetMailboxName()
{
    return ReplaceInvalidFileNameChars(SenderAddress);
}

TAccessAccount *TEmailAccountsLib::NewAccount()
{
    return new TEmailAccount();
}

TEmailAccount *TEmailAccountsLib::GetEmailAccount(std::uint32_t AIndex)
{
    return dynamic_cast<TEmailAccount *>(GetAccount(AIndex));
}

// The result is null when no account is active; the callers test for that.
TEmailAccount *TEmailAccountsLib::GetActiveEmailAccount()
{
    return dynamic_cast<TEmailAccount *>(Active);
}

// ---------------------------------------------------------------------------------------

TEmailFile::TEmailFile(TRemoteItem *AParent) : TRemoteFile(AParent)
{
}

// Writes the length in UTF-16 units, not bytes, then the units low byte first and without a
// terminator. "AB" becomes 02 00 00 00 41 00 42 00; an empty string is just its zero length.
void TEmailFile::WriteString(QIODevice *AStream, const QString &AText)
{
    WriteUInt32(AStream, static_cast<std::uint32_t>(AText.size()));
    if (AText.isEmpty())
        return;
    QByteArray units(AText.size() * 2, '\0');
    qToLittleEndian<char16_t>(AText.utf16(), AText.size(), units.data());
    WriteBytes(AStream, units.constData(), units.size());
}

void TEmailFile::WriteStrings(QIODevice *AStream, const QStringList &AStrings)
{
    WriteUInt32(AStream, static_cast<std::uint32_t>(AStrings.size()));
    for (const QString &s : AStrings)
        WriteString(AStream, s);
}

void TEmailFile::ReadString(QIODevice *AStream, QString &AResult)
{
    const std::uint32_t length = ReadUInt32(AStream);
    // A damaged length fails here, before it can ask for a huge buffer. The product is taken in 64
    // bits because 2 * 0x80000000 would wrap to 0 in 32.
    if (AStream->pos() + 2 * static_cast<std::int64_t>(length) > AStream->size())
        InvalidFile();
    QByteArray units(static_cast<qsizetype>(length) * 2, '\0');
    ReadBytes(AStream, units.data(), units.size());
    QString text(static_cast<qsizetype>(length), Qt::Uninitialized);
    qFromLittleEndian<char16_t>(units.constData(), length, text.data());
    // Assigned last, so a failed read leaves the caller's string as it was.
    AResult = text;
}

void TEmailFile::ReadStrings(QIODevice *AStream, QStringList &AStrings)
{
    // On an error the list holds what was read up to then, not its former content.
    AStrings.clear();
    const std::uint32_t count = ReadUInt32(AStream);
    // Each string needs at least its length.
    if (static_cast<std::int64_t>(count) * 4 > Remaining(AStream))
        InvalidFile();
    for (std::uint32_t i = 0; i < count; ++i) {
        QString s;
        ReadString(AStream, s);
        AStrings.append(s);
    }
}

// The fields carry no tags, so ReadFromStream must take them in exactly this order. With all
// strings and the list empty a record takes 4 + 4 + 8 + 4 + 4 + 1 + 4 + 4 = 33 bytes, which is
// MinRecordSize; a change of layout has to change that constant too.
void TEmailFile::WriteToStream(QIODevice *AStream)
{
    WriteString(AStream, Name);
    WriteString(AStream, Data);
    const double time = Time;
    std::uint64_t bits = 0;
    // memcpy takes the bits of the double as an integer without breaking the aliasing rules, so
    // they can be put in little-endian order like the other numbers.
    std::memcpy(&bits, &time, 8);
    bits = qToLittleEndian(bits);
    WriteBytes(AStream, &bits, 8);
    WriteUInt32(AStream, StoredSize);
    WriteString(AStream, Uid);
    const char pending = HeadersPending ? 1 : 0;
    WriteBytes(AStream, &pending, 1);
    WriteString(AStream, Sender);
    WriteStrings(AStream, Recipients);
}

void TEmailFile::ReadFromStream(QIODevice *AStream, std::uint32_t AFileVersion)
{
    Q_UNUSED(AFileVersion); // one layout for every version
    ReadString(AStream, Name);
    ReadString(AStream, Data);
    std::uint64_t bits = 0;
    ReadBytes(AStream, &bits, 8);
    bits = qFromLittleEndian(bits);
    double time = 0;
    std::memcpy(&time, &bits, 8);
    Time = time;
    StoredSize = ReadUInt32(AStream);
    ReadString(AStream, Uid);
    char pending = 0;
    ReadBytes(AStream, &pending, 1);
    // Any non-zero byte counts as pending, although the writer uses just 1.
    HeadersPending = pending != 0;
    ReadString(AStream, Sender);
    ReadStrings(AStream, Recipients);
    // Kind and ArchiveSize are not in the record, so the restored name is parsed again, as
    // ReadPendingHeaders does after setting it.
    ParseName();
}

// ---------------------------------------------------------------------------------------

TEmailDirectory::TEmailDirectory(TRemoteItem *AParent) : TRemoteDirectory(AParent)
{
}

// UpdateListing hands this number to OnListingConfirm, so the user can decline before the headers
// are fetched one by one.
std::uint32_t TEmailDirectory::PendingCount()
{
    std::uint32_t count = 0;
    for (std::uint32_t i = 0; i < Count(); ++i)
        if (auto *file = dynamic_cast<TEmailFile *>(GetItem(i)); file && file->HeadersPending)
            ++count;
    return count;
}

void WriteEmailDirectory(TEmailDirectory *ADirectory, QIODevice *AStream)
{
    WriteUInt32(AStream, ADirectory->FileVersion);
    // Counted in a pass of its own because the number stands before the records. Both passes use
    // the same type test; if they differed, the reader would stop early or run past the end.
    std::uint32_t files = 0;
    for (std::uint32_t i = 0; i < ADirectory->Count(); ++i)
        if (dynamic_cast<TEmailFile *>(ADirectory->GetItem(i)))
            ++files;
    WriteUInt32(AStream, files);
    for (std::uint32_t i = 0; i < ADirectory->Count(); ++i)
        if (auto *file = dynamic_cast<TEmailFile *>(ADirectory->GetItem(i)))
            file->WriteToStream(AStream);
}

void ReadEmailDirectory(TEmailDirectory *ADirectory, QIODevice *AStream)
{
    // An empty file is a valid empty mailbox. One to seven bytes cannot hold the version and the
    // count and are an error.
    const std::int64_t size = AStream->size() - AStream->pos();
    if (size == 0) {
        ADirectory->Clear();
        return;
    }
    if (size < 8)
        InvalidFile();
    // The version goes to the records only; the directory keeps its own FileVersion, which the
    // next save writes.
    const std::uint32_t version = ReadUInt32(AStream);
    const std::uint32_t count = ReadUInt32(AStream);
    // From here on an error leaves the directory empty or partly filled, so a caller that carries
    // on has to clear it, as Connect does.
    ADirectory->Clear();
    // A damaged count must not make up records the file cannot hold.
    if (static_cast<std::int64_t>(count) * MinRecordSize > Remaining(AStream))
        InvalidFile();
    for (std::uint32_t i = 0; i < count; ++i) {
        auto *file = new TEmailFile(ADirectory);
        // Added before it is read: if ReadFromStream throws, the directory already holds the
        // object, and it goes with the rest at the next Clear.
        ADirectory->Add(file);
        file->ReadFromStream(AStream, version);
    }
}

void TEmailDirectory::SaveToFile(const QString &APath)
{
    // QSaveFile writes to a temporary file and replaces the target at the commit, so an exception
    // before that leaves the former mailbox file intact.
    QSaveFile file(APath);
    errno = 0;
    if (!OpenUserDataFile(file)) {
        // Taken right after the failed call, before building the message can change errno.
        const int error = errno;
        throw EInOutError(FileWriteErrorText(APath, error, file.errorString(), true));
    }
    WriteEmailDirectory(this, &file);
    TSaveFileFailure failure;
    if (!CommitSaveFile(file, QByteArray(), failure))
        throw EInOutError(FileWriteErrorText(APath, failure.Errno, failure.Text));
}

void TEmailDirectory::LoadFromFile(const QString &APath)
{
    QFile file(APath);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(FileReadErrorText(APath, errno, true));
    ReadEmailDirectory(this, &file);
}

// Makes the directory match the server's list without regard to case: items a and b against the
// list B, C lose a, keep b and gain C. Kept items retain the headers already read, which is the
// point of the local file.
void TEmailDirectory::Synchronize(const QStringList &AUidl)
{
    QSet<QString> lines;
    for (const QString &line : AUidl)
        lines.insert(line.toLower());
    // Runs from the end so that a removal does not shift the indexes still to come: with three
    // items it visits 2, 1, 0. The test precedes the decrement, so an empty directory never enters
    // the body.
    for (std::uint32_t i = Count(); i-- > 0;) {
        auto *file = dynamic_cast<TEmailFile *>(GetItem(i));
        // An item without a Uid cannot be matched to a message and is removed too. SendArchive
        // adds its item without setting one; the next listing brings the mail back under the
        // server's Uid.
        if (!file || file->Uid.isEmpty() || !lines.contains(file->Uid.toLower()))
            Remove(GetItem(i));
    }
    QSet<QString> known;
    // The unchecked cast relies on the loop above, which left nothing but TEmailFile items that
    // have a Uid.
    for (std::uint32_t i = 0; i < Count(); ++i)
        known.insert(static_cast<TEmailFile *>(GetItem(i))->Uid.toLower());
    for (const QString &line : AUidl) {
        if (known.contains(line.toLower()))
            continue;
        auto *file = new TEmailFile(this);
        file->Uid = line;
        Add(file);
        // Keeps a line repeated in the list from making a second item.
        known.insert(line.toLower());
    }
}

// ---------------------------------------------------------------------------------------

QString GenerateMessageId(const QString &APrefix, std::int32_t ALength, const QString &AFromAddress)
{
    QString id = APrefix;
    QRandomGenerator *random = QRandomGenerator::global();
    // Draws until ALength characters have passed the filter; the prefix is not counted.
    while (id.size() - APrefix.size() < ALength) {
        // Adding 0 to 74 to '0' covers the codes 48 to 122, that is '0' to 'z'. The signs between
        // the three ranges are thrown away, which leaves 62 characters with equal chances.
        const char c = static_cast<char>('0' + random->bounded(75));
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            id += QLatin1Char(c);
    }
    // The part after the last @ becomes the domain of the id, so a@b gives an id ending in @b.
    // Without an @ in the address the id ends in a bare @.
    const qsizetype at = AFromAddress.lastIndexOf(QLatin1Char('@'));
    return id + QLatin1Char('@') + (at >= 0 ? AFromAddress.mid(at + 1).trimmed() : QString());
}

// ---------------------------------------------------------------------------------------

TEmailStorageClient::TEmailStorageClient()
{
    // Root is made by NewDirectory and is thus a TEmailDirectory; the unchecked casts in Connect,
    // UpdateListing and SaveMailboxFile depend on that.
    Root = NewDirectory(nullptr);
    Root->Client = this;
}

TEmailStorageClient::~TEmailStorageClient()
{
    FreeConnections();
}

QString TEmailStorageClient::GetName()
{
    return QStringLiteral("Mailbox");
}

QString TEmailStorageClient::GetDescription()
{
    return QStringLiteral("Database and settings remote storage via an mailbox (SMTP & POP3)");
}

TRemoteFile *TEmailStorageClient::NewFile(TRemoteItem *AParent)
{
    return new TEmailFile(AParent);
}

TRemoteDirectory *TEmailStorageClient::NewDirectory(TRemoteItem *AParent)
{
    return new TEmailDirectory(AParent);
}

void TEmailStorageClient::SaveToIni(TMemIniFile *AIni)
{
    // Erased first, so that keys of accounts removed since the last save do not linger under their
    // old index.
    AIni->EraseSection(SectionName);
    Accounts.SaveToIni(AIni, SectionName);
}

void TEmailStorageClient::LoadFromIni(TMemIniFile *AIni)
{
    Accounts.LoadFromIni(AIni, SectionName);
}

TEmailAccountsLib *TEmailStorageClient::GetAccounts()
{
    return &Accounts;
}

bool TEmailStorageClient::IsConnected()
{
    return Connected;
}

// The mailbox is handled as one flat list, so this method and the next two refuse with false
// instead of throwing.
bool TEmailStorageClient::ChangeDirectory(TRemoteDirectory *)
{
    return false;
}

bool TEmailStorageClient::ChangeDirectoryUp()
{
    return false;
}

bool TEmailStorageClient::CreateDirectory(TRemoteDirectory **)
{
    return false;
}

// Fills in the connection data of the active account but not the password, which Connect or
// RecreatePop3 has to add. Without an active account the session stays as it was constructed.
void TEmailStorageClient::SetupPop3(TPop3Session *APop3)
{
    TEmailAccount *account = Accounts.GetActiveEmailAccount();
    if (!account)
        return;
    APop3->Host = account->Pop3Host;
    // With CommonUser one login serves both servers, and the SMTP name is the one that counts.
    APop3->Username = account->CommonUser ? account->SmtpUsername : account->Pop3Username;
    if (account->Pop3UseTLS) {
        APop3->TLSVersion = account->Pop3TLSVersion;
        APop3->ReadTimeout = 30000;
        // Explicit TLS upgrades a connection that starts in plain text, implicit TLS encrypts from
        // the first byte.
        APop3->UseTLS = account->Pop3TLSMode == 1 ? mutUseExplicitTLS : mutUseImplicitTLS;
    } else {
        APop3->UseTLS = mutNoTLSSupport;
        APop3->ReadTimeout = 0;
    }
    // The range is checked again here because the field may have changed since LoadFromIni.
    APop3->Port = account->Pop3ConnectionPort();
}

void TEmailStorageClient::SetupSmtp(TSmtpSession *ASmtp)
{
    TEmailAccount *account = Accounts.GetActiveEmailAccount();
    if (!account)
        return;
    ASmtp->Host = account->SmtpHost;
    ASmtp->Username = account->SmtpUsername;
    // SendArchive copies this text into the message as well, so the session and the mail name the
    // same agent.
    ASmtp->MailAgent = BackupEnvironment().ProductName + QLatin1Char(' ') + BackupEnvironment().FileVersion;
    if (account->SmtpUseTLS) {
        ASmtp->TLSVersion = account->SmtpTLSVersion;
        ASmtp->ReadTimeout = 30000;
        ASmtp->UseTLS = account->SmtpTLSMode == 1 ? mutUseExplicitTLS : mutUseImplicitTLS;
    } else {
        ASmtp->UseTLS = mutNoTLSSupport;
        ASmtp->ReadTimeout = 0;
    }
    ASmtp->Port = account->SmtpConnectionPort();
}

// The session objects hold the passwords, so these go too. Connected is not changed here;
// Disconnect clears it itself.
void TEmailStorageClient::FreeConnections()
{
    Pop3.reset();
    Smtp.reset();
}

QString TEmailStorageClient::GetMailboxFolder()
{
    return MailboxFolder;
}

// Without an active account the result is just the folder with its slash and no file name, so
// Connect and SaveMailboxFile check the account first.
QString TEmailStorageClient::GetMailboxFileName()
{
    TEmailAccount *account = Accounts.GetActiveEmailAccount();
    QString folder = MailboxFolder;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + (account ? account->GetMailboxName() : QString());
}

QString TEmailStorageClient::MessageInitializeISO()
{
    return QStringLiteral("utf-8");
}

void TEmailStorageClient::OpenPop3()
{
    if (!Pop3)
        throw EMailError(NotConnectedPop3Text());
    // Operations end with QUIT or a closed handler, so the usual case is a new login with the name
    // and password kept in the session.
    if (!Pop3->Connected())
        Pop3->Connect();
}

// POP3 message numbers hold for one session only, so callers pass a list fetched in the present
// one. The position in it gives the number: a match at index 0 is message 1. 0 means that the item
// has no Uid or is no longer on the server.
std::int32_t TEmailStorageClient::MessageNumber(TEmailFile *AItem, const QStringList &AUidl)
{
    if (!AItem->Uid.isEmpty())
        for (qsizetype i = 0; i < AUidl.size(); ++i)
            if (AUidl[i].compare(AItem->Uid, Qt::CaseInsensitive) == 0)
                return static_cast<std::int32_t>(i + 1);
    return 0;
}

// Returns false when already connected, without an active account or the two POP3 question
// handlers, and when the user cancels or aborts. Other failures reach the caller as exceptions.
bool TEmailStorageClient::Connect()
{
    TEmailAccount *account = Accounts.GetActiveEmailAccount();
    if (Connected || !account || !OnAskPop3Password || !OnAskPop3Username)
        return false;
    FreeConnections();
    Root->Clear();

    auto *root = static_cast<TEmailDirectory *>(Root);
    const QString fileName = GetMailboxFileName();
    // Stays false after a failed load as well, so the block below writes an empty mailbox over the
    // damaged file.
    bool haveFile = false;
    if (QFileInfo::exists(fileName)) {
        try {
            root->LoadFromFile(fileName);
            haveFile = true;
        } catch (const std::exception &e) {
            if (!OnMailboxReadError)
                throw;
            bool abort = false;
            OnMailboxReadError(this, UserErrorText(e), abort);
            // Nothing of a damaged file is kept: the listing is built again from the server.
            root->Clear();
            if (abort)
                return false;
        }
    }
    if (!haveFile) {
        try {
            errno = 0;
            if (!ForceDirectoryPath(GetMailboxFolder())) {
                const int error = errno;
                throw EInOutError(FolderCreateErrorText(GetMailboxFolder(), error));
            }
            // The directory is empty at this point. Writing it now shows whether the file can be
            // created before the user is asked for a password.
            root->SaveToFile(fileName);
        } catch (const std::exception &e) {
            if (!OnMailboxCreateError)
                throw;
            // If the handler lets the work go on, the connection is made without a file, and
            // SaveMailboxFile tries again at the end.
            bool abort = false;
            OnMailboxCreateError(this, UserErrorText(e), abort);
            if (abort)
                return false;
        }
    }

    Pop3 = std::make_unique<TPop3Session>();
    SetupPop3(Pop3.get());
    Smtp = std::make_unique<TSmtpSession>();
    SetupSmtp(Smtp.get());

    // With CommonUser this is the SMTP name, so an empty one is missing for both sessions and the
    // answer is given to both. It stays in the sessions and is not written to the account.
    if (Pop3->Username.isEmpty()) {
        QString name;
        bool cancel = false;
        OnAskPop3Username(this, name, cancel);
        if (cancel) {
            FreeConnections();
            return false;
        }
        Pop3->Username = name;
        if (account->CommonUser)
            Smtp->Username = name;
    }
    {
        QString password;
        bool cancel = false;
        OnAskPop3Password(this, password, cancel);
        if (cancel) {
            password.fill(QChar(0));
            FreeConnections();
            return false;
        }
        Pop3->SetPassword(password);
        // With a shared login SendArchive finds the password already set and need not ask for it.
        if (account->CommonUser)
            Smtp->SetPassword(password);
        password.fill(QChar(0));
    }

    // UpdateListing and SaveMailboxFile work on Current, so it has to be set before either runs.
    Current = Root;
    OpenPop3();
    // An error leaves neither a connection nor the sessions behind.
    auto freeOnError = qScopeGuard([this] {
        if (Pop3)
            Pop3->CloseIOHandler();
        FreeConnections();
    });
    const bool listed = UpdateListing();
    // A complete listing ends with QUIT; after the user's abort the connection is simply closed.
    if (listed)
        Pop3->Quit();
    else
        Pop3->CloseIOHandler();
    // The guard covers the end of the session too and is released only now. On success the session
    // objects stay, with their credentials, for later operations.
    freeOnError.dismiss();
    if (!listed) {
        FreeConnections();
        return false;
    }
    if (!SaveMailboxFile()) {
        FreeConnections();
        return false;
    }
    // Connected means that the login worked and the listing was stored, not that a socket is open:
    // QUIT has already ended the session, and OpenPop3 connects again when needed.
    Connected = true;
    return true;
}

bool TEmailStorageClient::Disconnect()
{
    if (!Connected)
        return false;
    // Only the sessions go; the listing stays in Root until the next Connect clears it.
    FreeConnections();
    Connected = false;
    return true;
}

// Needs an open POP3 session and a Current directory. When it returns false, OnListingEnd has not
// been called and some headers may be pending, but the directory already matches the server's
// list.
bool TEmailStorageClient::UpdateListing()
{
    if (OnListingBegin)
        OnListingBegin(this);
    const QStringList uidl = Pop3->Uidl();
    auto *current = static_cast<TEmailDirectory *>(Current);
    current->Synchronize(uidl);
    if (OnListingConfirm) {
        bool abort = false;
        OnListingConfirm(this, abort, current->PendingCount());
        if (abort)
            return false;
    }
    if (!ReadPendingHeaders(current, uidl))
        return false;
    if (OnListingEnd)
        OnListingEnd(this);
    return true;
}

bool TEmailStorageClient::ReadPendingHeaders(TEmailDirectory *ADirectory, const QStringList &AUidl)
{
    for (std::uint32_t i = 0; i < ADirectory->Count(); ++i) {
        auto *item = dynamic_cast<TEmailFile *>(ADirectory->GetItem(i));
        if (!item || !item->HeadersPending)
            continue;
        // An item that is not in the list keeps its pending mark and is passed over.
        const std::int32_t number = MessageNumber(item, AUidl);
        if (number == 0)
            continue;
        std::unique_ptr<TMailMessageReader> header;
        try {
            // TOP brings the headers without transferring the attached archive.
            header = std::make_unique<TMailMessageReader>(Pop3->Top(number));
        } catch (const std::exception &) {
            // Tried again at the next update.
            item->Time = 0;
            continue;
        }
        item->Name = header->Subject();
        item->Time = header->Date();
        item->ParseName();
        item->HeadersPending = false;
        item->Sender = header->From();
        item->Recipients.clear();
        item->Recipients.append(header->Recipients());
        header.reset();
        // The size is asked for only when the mail is recognized, which saves a request for each
        // of the others; ReadItemSize can fetch it later.
        if (item->IsRecognized()) {
            const std::int64_t size = Pop3->ListSize(number);
            // The field holds 32 bits, so a size that reaches the marker value is stored as
            // unknown instead of being cut off.
            item->StoredSize = size >= UnknownRemoteSize ? UnknownRemoteSize : static_cast<std::uint32_t>(size);
        }
        if (OnListingProgress) {
            bool abort = false;
            // The progress counts positions in the whole directory, not pending items: if only the
            // eighth of ten is new, the handler is called once, with 8 and 10.
            OnListingProgress(this, abort, i + 1, ADirectory->Count());
            if (abort)
                return false;
        }
    }
    return true;
}

// False means that there is no active account or that the handler chose to abort. A write error
// the handler accepts counts as success, so the work goes on without an up-to-date file.
bool TEmailStorageClient::SaveMailboxFile()
{
    if (!Accounts.GetActiveEmailAccount())
        return false;
    try {
        static_cast<TEmailDirectory *>(Current ? Current : Root)->SaveToFile(GetMailboxFileName());
    } catch (const std::exception &e) {
        if (!OnMailboxWriteError)
            throw;
        bool abort = false;
        OnMailboxWriteError(this, UserErrorText(e), abort);
        return !abort;
    }
    return true;
}

bool TEmailStorageClient::Refresh()
{
    if (!Connected)
        return false;
    // An error leaves no connection open; QUIT closes it otherwise.
    auto closeOnError = qScopeGuard([this] {
        if (Pop3)
            Pop3->CloseIOHandler();
    });
    // Unlike in Connect, an error here keeps the session objects, so a later operation can connect
    // again without asking for the password.
    OpenPop3();
    // A listing stopped by the user still ends the session normally; what is pending
    // is read next time.
    UpdateListing();
    Pop3->Quit();
    // Released before the file is saved, because a write error no longer concerns the connection.
    closeOnError.dismiss();
    SaveMailboxFile();
    return true;
}

void TEmailStorageClient::UploadDatabase(QIODevice *ASource, TRemoteFile **ACreated)
{
    SendArchive(ASource, ACreated, rfkDatabase);
}

void TEmailStorageClient::UploadSettings(QIODevice *ASource, TRemoteFile **ACreated)
{
    SendArchive(ASource, ACreated, rfkSettings);
}

// Mails the archive from the account to itself and, once it is sent, adds an item for it to
// Current. If the user cancels a question about the login, it returns without an exception and
// with *ACreated null.
void TEmailStorageClient::SendArchive(QIODevice *ASource, TRemoteFile **ACreated, std::int32_t AKind)
{
    TEmailAccount *account = Accounts.GetActiveEmailAccount();
    if (!Smtp || !Current || !ASource || !account)
        throw EMailError(NotConnectedText());
    // Checked before any work, so the archive is not read and encoded when a missing name or
    // password could not be asked for.
    if ((Smtp->Username.isEmpty() && !OnAskSmtpUsername) || (!Smtp->HasPassword() && !OnAskSmtpPassword))
        return;
    TWorkEventsOff<TSmtpSession> workOff(Smtp);
    Smtp->OnWorkBegin = [this] { SmtpWorkBegin(); };
    Smtp->OnWork = [this](std::int64_t ADone) { SmtpWork(ADone); };
    Smtp->OnWorkEnd = [this] { SmtpWorkEnd(); };

    // The pointer owns the item until the mail has been sent, so a failure or a cancel leaves the
    // directory unchanged.
    std::unique_ptr<TEmailFile> item(static_cast<TEmailFile *>(NewFile(Current)));
    const qint64 size = ASource->size();
    item->ArchiveSize = static_cast<std::uint32_t>(size);
    item->StoredSize = static_cast<std::uint32_t>(size);
    item->Kind = AKind;
    if (!item->BuildName())
        throw EMailError(NoRemoteNameText());
    if (ACreated)
        *ACreated = nullptr;

    TMailArchiveMessage message;
    // The name goes into both the subject and the attachment. The listing takes the item's name
    // from the subject, and Download refuses a mail in which either one differs.
    message.Subject = item->Name;
    message.FromAddress = account->SenderAddress;
    message.FromName = account->SenderName;
    // The archive shows up in the listing only if the POP3 login opens the mailbox that receives
    // mail for this address.
    message.To = account->SenderAddress;
    message.MessageId = GenerateMessageId(QString(), 16, account->SenderAddress);
    message.MailAgent = Smtp->MailAgent;
    message.BodyText = QStringLiteral("Archiwum programu ") + BackupEnvironment().ProductName
                       + QStringLiteral(". Wiadomość wygenerowana automatycznie.");
    message.AttachmentName = item->Name;
    // The stream may arrive positioned at its end, for instance just after it was written.
    ASource->seek(0);
    message.Attachment = ASource->readAll();
    // readAll returns what it got without reporting an error, so a short read shows only in the
    // length.
    if (message.Attachment.size() != size)
        throw EMailError(
            OwnErrorText("ErrorArchiveToSendRead", "Nie można odczytać archiwum przeznaczonego do wysłania."));
    const QByteArray bytes = WriteArchiveMessage(message);
    // The archive is now encoded in bytes; the raw data is not needed during the transfer.
    message.Attachment.clear();
    // SmtpWork reports progress against this total, so it has to be set before Send.
    TransferSize = bytes.size();
    // The length of the whole message replaces the archive's own size set above, since the message
    // is what the server stores.
    item->StoredSize = static_cast<std::uint32_t>(bytes.size());

    // These note which answers were given in this call. Only those are forgotten after a failed
    // login; credentials the session already had are kept.
    bool askedUser = false;
    bool askedPassword = false;
    if (Smtp->Username.isEmpty()) {
        QString name;
        bool cancel = false;
        OnAskSmtpUsername(this, name, cancel);
        if (cancel)
            return;
        Smtp->Username = name;
        askedUser = true;
    }
    if (!Smtp->HasPassword()) {
        QString password;
        bool cancel = false;
        OnAskSmtpPassword(this, password, cancel);
        if (cancel) {
            password.fill(QChar(0));
            return;
        }
        Smtp->SetPassword(password);
        password.fill(QChar(0));
        askedPassword = true;
    }

    try {
        // Credentials that could not log in are not kept for the next upload.
        auto forgetOnError = qScopeGuard([&] {
            // A failure after the connect phase says nothing against the login, so the answers are
            // kept.
            if (!Smtp->LastFailureInConnect())
                return;
            if (askedUser)
                Smtp->Username.clear();
            if (askedPassword)
                Smtp->ClearPassword();
        });
        Smtp->Send(account->SenderAddress, QStringList{account->SenderAddress}, bytes);
        forgetOnError.dismiss();
    } catch (const EAbort &) {
        // The abort broke off a transfer halfway, so the session is not used again: its events are
        // cleared and a new one takes over the password.
        ResetSmtp();
        RecreateSmtp();
        throw;
    }
    TEmailFile *created = item.release();
    if (ACreated)
        *ACreated = created;
    created->ParseName();
    // The item appears at once, without a new listing. The mailbox file is not written here.
    Current->Add(created);
}

// Fetches the whole mail and accepts it only if the subject and the name of the first attachment
// equal the item's name. The destination is written after these checks, so a refused mail leaves
// it untouched.
void TEmailStorageClient::Download(TRemoteFile *AFile, QIODevice *ADestination)
{
    auto *item = dynamic_cast<TEmailFile *>(AFile);
    if (!Pop3 || !item || !ADestination)
        throw EMailError(NotConnectedText());
    try {
        // An error leaves no connection open; QUIT closes it otherwise.
        auto closeOnError = qScopeGuard([this] {
            if (Pop3)
                Pop3->CloseIOHandler();
        });
        OpenPop3();
        const QStringList uidl = Pop3->Uidl();
        const std::int32_t number = MessageNumber(item, uidl);
        if (number == 0)
            throw Exception(QStringLiteral("Resource not found."));
        // Declared after the guard and therefore destroyed before it: the events are cleared by
        // the time an error closes the connection.
        TWorkEventsOff<TPop3Session> workOff(Pop3);
        Pop3->OnWorkBegin = [this] { Pop3WorkBegin(); };
        Pop3->OnWork = [this](std::int64_t ADone) { Pop3Work(ADone); };
        Pop3->OnWorkEnd = [this] { Pop3WorkEnd(); };
        if (item->StoredSize != UnknownRemoteSize)
            TransferSize = item->StoredSize;
        const QByteArray raw = Pop3->Retrieve(number);
        TMailMessageReader message(raw);
        if (message.Subject() != item->Name)
            throw Exception(QStringLiteral("Invalid resource."));
        QString fileName;
        QByteArray content;
        if (!message.FirstAttachment(fileName, content) || fileName != item->Name)
            throw Exception(QStringLiteral("Invalid resource."));
        WriteRetrieved(ADestination, content);
        // Rewound so that the caller can read the archive from its start.
        ADestination->seek(0);
        Pop3->Quit();
        closeOnError.dismiss();
    } catch (const EAbort &) {
        // The guard inside the try block has already closed the connection. The session is
        // replaced all the same, since the abort may have left a reply half read.
        ResetPop3();
        RecreatePop3();
        throw;
    }
}

bool TEmailStorageClient::DeleteItem(TRemoteItem *AItem)
{
    std::vector<TRemoteItem *> items{AItem};
    return DeleteItems(items);
}

// DELE only marks a message; the server removes the marked ones at QUIT. If the second of three
// items is missing, the exception therefore keeps the first on the server too. Items that are not
// mail files are passed over.
bool TEmailStorageClient::DeleteItems(std::vector<TRemoteItem *> &AItems)
{
    if (!Connected || AItems.empty() || !Pop3)
        return false;
    // No QUIT: what was marked before the error stays on the server.
    auto closeOnError = qScopeGuard([this] {
        if (Pop3)
            Pop3->CloseIOHandler();
    });
    OpenPop3();
    const QStringList uidl = Pop3->Uidl();
    for (TRemoteItem *item : AItems) {
        auto *file = dynamic_cast<TEmailFile *>(item);
        if (!file)
            continue;
        const std::int32_t number = MessageNumber(file, uidl);
        if (number == 0)
            throw Exception(QStringLiteral("Resource not found."));
        Pop3->Delete(number);
    }
    Pop3->Quit();
    closeOnError.dismiss();
    // The directory still lists the deleted items; the next Synchronize drops them.
    return true;
}

// Without a connection it returns quietly and leaves ADest as it was, but a message gone from the
// server is an exception.
void TEmailStorageClient::ReadItemHeaders(TEmailFile *AItem, QStringList &ADest)
{
    if (!Connected || !Pop3 || !AItem)
        return;
    // An error leaves no connection open; QUIT closes it otherwise.
    auto closeOnError = qScopeGuard([this] {
        if (Pop3)
            Pop3->CloseIOHandler();
    });
    OpenPop3();
    const QStringList uidl = Pop3->Uidl();
    const std::int32_t number = MessageNumber(AItem, uidl);
    if (number == 0)
        throw Exception(QStringLiteral("Resource not found."));
    ADest = RawHeaderLines(Pop3->Top(number));
    Pop3->Quit();
    closeOnError.dismiss();
}

// Fetches the size for one item, such as a mail whose size ReadPendingHeaders did not ask for
// because it was not recognized.
void TEmailStorageClient::ReadItemSize(TEmailFile *AItem)
{
    if (!Connected || !Pop3 || !AItem)
        return;
    // An error leaves no connection open; QUIT closes it otherwise.
    auto closeOnError = qScopeGuard([this] {
        if (Pop3)
            Pop3->CloseIOHandler();
    });
    OpenPop3();
    const QStringList uidl = Pop3->Uidl();
    const std::int32_t number = MessageNumber(AItem, uidl);
    if (number == 0)
        throw Exception(QStringLiteral("Resource not found."));
    const std::int64_t size = Pop3->ListSize(number);
    AItem->StoredSize = size >= UnknownRemoteSize ? UnknownRemoteSize : static_cast<std::uint32_t>(size);
    Pop3->Quit();
    closeOnError.dismiss();
}

void TEmailStorageClient::ResetPop3()
{
    if (!Pop3)
        return;
    // Cleared before the handler is closed, so that closing cannot call back into the client.
    Pop3->ClearWorkEvents();
    Pop3->CloseIOHandler();
}

void TEmailStorageClient::ResetSmtp()
{
    if (Smtp)
        Smtp->ClearWorkEvents();
}

void TEmailStorageClient::RecreatePop3()
{
    // Read out before the assignment below destroys the session that holds it. Host, port and TLS
    // settings come from the account through SetupPop3.
    const QString password = Pop3 ? Pop3->Password() : QString();
    Pop3 = std::make_unique<TPop3Session>();
    SetupPop3(Pop3.get());
    Pop3->SetPassword(password);
}

void TEmailStorageClient::RecreateSmtp()
{
    // Carried over so that an upload after an abort need not ask for the password again.
    const QString password = Smtp ? Smtp->Password() : QString();
    Smtp = std::make_unique<TSmtpSession>();
    SetupSmtp(Smtp.get());
    Smtp->SetPassword(password);
}

void TEmailStorageClient::SmtpWorkBegin()
{
    if (OnStoreBegin)
        OnStoreBegin(this);
}

// Runs inside Send. When the progress handler asks to stop, Abort throws EAbort through Send to
// the catch block in SendArchive.
void TEmailStorageClient::SmtpWork(std::int64_t AWorkCount)
{
    if (ProgressAborted(OnStoreProgress, AWorkCount, TransferSize))
        Abort();
}

void TEmailStorageClient::SmtpWorkEnd()
{
    if (OnStoreEnd)
        OnStoreEnd(this);
}

void TEmailStorageClient::Pop3WorkBegin()
{
    if (OnRetrieveBegin)
        OnRetrieveBegin(this);
}

// Runs inside Retrieve; the exception from Abort ends in Download, which replaces the session and
// passes it on.
void TEmailStorageClient::Pop3Work(std::int64_t AWorkCount)
{
    if (ProgressAborted(OnRetrieveProgress, AWorkCount, TransferSize))
        Abort();
}

void TEmailStorageClient::Pop3WorkEnd()
{
    if (OnRetrieveEnd)
        OnRetrieveEnd(this);
}

// ---------------------------------------------------------------------------------------

namespace {
// Returning a reference to the static pointer lets RecreateEmailStorageClient exchange the object.
// The last client is destroyed at program exit.
std::unique_ptr<TEmailStorageClient> &GlobalClient()
{
    static std::unique_ptr<TEmailStorageClient> client;
    return client;
}
} // namespace

// Creates the client on first use and keeps ownership. The pointer becomes invalid at
// RecreateEmailStorageClient, so callers should ask again instead of storing it.
TEmailStorageClient *EmailStorageClient()
{
    auto &client = GlobalClient();
    if (!client)
        client = std::make_unique<TEmailStorageClient>();
    return client.get();
}

void RecreateEmailStorageClient()
{
    auto &client = GlobalClient();
    if (!client)
        return;
    // The old client is destroyed first, which closes its sessions before the new one exists. The
    // new one starts without the old accounts and event handlers, so these have to be set again.
    client.reset();
    client = std::make_unique<TEmailStorageClient>();
}

} // namespace Remotefilestorage

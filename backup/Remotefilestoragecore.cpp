/*
 * Handles the part of remote archive storage that does not depend on the engine: names that carry
 * product, version, kind, date and size, the tree of remote items, the saved accounts and the
 * registry of storage clients. To store, a callback fills a memory buffer, which is rewound and
 * passed to the concrete client's virtual upload; retrieving downloads into such a buffer and
 * gives it to a handler. Both need a connected client, and storing also needs a current directory.
 * Settings go through a TMemIniFile that the registry passes to its clients in turn.
 */
#include "Remotefilestoragecore.h"

#include "core/Dbappcommonsdateutils.h"
#include "core/Dbappcommonsstrutils.h"
#include "BackupEnvironment.h"
#include "core/MemIniFile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <memory>

namespace Remotefilestorage {

namespace {

struct TProductRow
{
    std::int32_t Id;
    const char *Code;
    const char *Title; // null: the program's own name
};

// The product lookups below read this table in both directions. The codes must stay the same as
// the alternatives in RemoteFileNamePattern, or ParseName would reject names that BuildName
// writes. No row may use Id 0, which ProductIdOfCode returns for an unknown code.
const TProductRow ProductRows[] = {
    {15, "RA", "Morvane Ravena"},
    {16, "TV", nullptr},
    {18, "RB", "Morvane Rabello"},
    {19, "RC", "Morvane Racimo"},
};

QString TwoDigits(int AValue)
{
    return PadLeft(QString::number(AValue), QLatin1Char('0'), 2);
}

bool IsAscii(const QString &AText)
{
    for (const QChar c : AText)
        if (c.unicode() > 0x7F)
            return false;
    return true;
}

} // namespace

QString ProductCode(std::int32_t AProductId)
{
    for (const TProductRow &row : ProductRows)
        if (row.Id == AProductId)
            return QString::fromLatin1(row.Code);
    return QString();
}

// A null Title falls back to the name from BackupEnvironment, so that row follows the running
// program. An unknown id gives an empty string.
QString ProductTitle(std::int32_t AProductId)
{
    for (const TProductRow &row : ProductRows)
        if (row.Id == AProductId)
            return row.Title ? QString::fromUtf8(row.Title) : BackupEnvironment().ProductName;
    return QString();
}

std::int32_t ProductIdOfCode(const QString &ACode)
{
    for (const TProductRow &row : ProductRows)
        if (ACode == QLatin1String(row.Code))
            return row.Id;
    return 0;
}

QString ProductTitleOfCode(const QString &ACode)
{
    return ProductTitle(ProductIdOfCode(ACode));
}

// ---------------------------------------------------------------------------------------

TRemoteItem::TRemoteItem(TRemoteItem *AParent)
    : Parent(AParent), Client(AParent ? AParent->Client : nullptr), Time(Now())
{
}

QString TRemoteItem::GetDisplayName()
{
    return DisplayName.isEmpty() ? Name : DisplayName;
}

TRemoteFile::TRemoteFile(TRemoteItem *AParent)
    : TRemoteItem(AParent), ArchiveSize(0), StoredSize(0), ArchiveDate(Now()), ProductId(BackupEnvironment().AppId),
      ProductVersion(BackupEnvironment().ProductVersion), Kind(rfkUnknown)
{
}

// Fills the fields from Name, the reverse of BuildName. RA_010203_DAT_20240131120000_1234_567
// gives product 15, version 1.2.3, a database archive, 31 January 2024 12:00:00 and size 1234. The
// checks all come before the first assignment, so a false result leaves the object as it was.
bool TRemoteFile::ParseName()
{
    const QString upper = Name.toUpper();
    // Digits of other scripts would satisfy the pattern but were never written by a program.
    if (!IsAscii(upper))
        return false;
    QStringList groups;
    if (!RegExMatchGroups(QString::fromLatin1(RemoteFileNamePattern), upper, &groups) || groups.size() < 7)
        return false;

    const QString date = groups[4];
    TDateTime day = 0;
    TDateTime time = 0;
    // The pattern only ensures fourteen digits; 20240231000000 has the right shape but names no
    // real day, and is turned down here.
    if (!TryEncodeDate(date.mid(0, 4).toInt(), date.mid(4, 2).toInt(), date.mid(6, 2).toInt(), day)
        || !TryEncodeTime(date.mid(8, 2).toInt(), date.mid(10, 2).toInt(), date.mid(12, 2).toInt(), 0, time))
        return false;

    // Sizes are 32-bit: a longer number was not written by this scheme.
    bool ok = false;
    const qulonglong size = groups[5].toULongLong(&ok);
    if (!ok || size > 0xFFFFFFFFull)
        return false;

    ArchiveDate = ComposeDateTime(day, time);
    ProductId = ProductIdOfCode(groups[1]);
    const QString title = ProductTitleOfCode(groups[1]);

    const QString version = groups[2];
    // Each pair of digits is one part and loses its leading zero: 011005 becomes 1.10.5, while
    // 010200 becomes 1.2 because a third part of 0 is left out.
    const int a = version.mid(0, 2).toInt();
    const int b = version.mid(2, 2).toInt();
    const int c = version.mid(4, 2).toInt();
    ProductVersion = QString::number(a) + QLatin1Char('.') + QString::number(b);
    if (c != 0)
        ProductVersion += QLatin1Char('.') + QString::number(c);

    DisplayName = title + QLatin1Char(' ') + ProductVersion;
    Kind = groups[3] == QLatin1String("DAT") ? rfkDatabase : rfkSettings;
    ArchiveSize = static_cast<std::uint32_t>(size);
    return true;
}

// Composes Name from the other fields and leaves it untouched on failure. It fails for a product
// outside the table and for a kind other than database or settings, so Kind must be set before the
// call.
bool TRemoteFile::BuildName()
{
    const QString code = ProductCode(ProductId);
    if (code.isEmpty())
        return false;
    QString kind;
    if (Kind == rfkDatabase)
        kind = QStringLiteral("DAT");
    else if (Kind == rfkSettings)
        kind = QStringLiteral("INI");
    else
        return false;

    QList<std::uint32_t> numbers;
    SplitNumbers(QLatin1Char('.'), ProductVersion, numbers);
    // Short versions are filled up with zeros because the name needs three parts: 1.2 becomes 1,
    // 2, 0 and then 010200.
    while (numbers.size() < 3)
        numbers.append(0);
    QString version;
    for (const std::uint32_t n : numbers)
        version += PadLeft(QString::number(n), QLatin1Char('0'), 2);

    int year, month, day, hour, minute, second, msec;
    DecodeDateTime(ArchiveDate, year, month, day, hour, minute, second, msec);
    const QString stamp = PadLeft(QString::number(year), QLatin1Char('0'), 4) + TwoDigits(month) + TwoDigits(day)
                          + TwoDigits(hour) + TwoDigits(minute) + TwoDigits(second);
    // A number from 0 to 999, padded to the three digits the pattern demands. It makes a clash
    // less likely between archives of the same second, kind and size.
    const QString random = PadLeft(QString::number(QRandomGenerator::global()->bounded(1000)), QLatin1Char('0'), 3);

    Name = code + QLatin1Char('_') + version + QLatin1Char('_') + kind + QLatin1Char('_') + stamp + QLatin1Char('_')
           + QString::number(ArchiveSize) + QLatin1Char('_') + random;
    return true;
}

// ---------------------------------------------------------------------------------------

TRemoteDirectory::TRemoteDirectory(TRemoteItem *AParent) : TRemoteItem(AParent)
{
    FItems.SetOwnsObjects(true);
}

TRemoteDirectory::~TRemoteDirectory()
{
    FItems.Clear();
}

bool TRemoteDirectory::ParseName()
{
    DisplayName = QLatin1Char('[') + Name + QLatin1Char(']');
    return true;
}

std::uint32_t TRemoteDirectory::Count()
{
    return FItems.Count();
}

TRemoteItem *TRemoteDirectory::GetItem(std::uint32_t AIndex)
{
    return FItems.At(AIndex);
}

bool TRemoteDirectory::IsRoot()
{
    return Parent == nullptr;
}

void TRemoteDirectory::Clear()
{
    FItems.Clear();
}

bool TRemoteDirectory::Remove(TRemoteItem *AItem)
{
    return FItems.Remove(AItem);
}

std::int32_t TRemoteDirectory::Add(TRemoteItem *AItem)
{
    return FItems.Add(AItem);
}

bool TRemoteDirectory::Contains(TRemoteItem *AItem)
{
    return FItems.IndexOf(AItem) >= 0;
}

TRemoteItem *TRemoteDirectory::FindByName(const QString &AName)
{
    for (TRemoteItem *item : FItems)
        if (item && item->Name == AName)
            return item;
    return nullptr;
}

// ---------------------------------------------------------------------------------------

QString AccountKey(const QString &AName, std::int32_t AIndex)
{
    return AName + PadLeft(QString::number(AIndex), QLatin1Char('0'), 3);
}

TAccessAccountsLib::~TAccessAccountsLib()
{
    FAccounts.Clear();
}

std::uint32_t TAccessAccountsLib::Count()
{
    return FAccounts.Count();
}

TAccessAccount *TAccessAccountsLib::GetAccount(std::uint32_t AIndex)
{
    return FAccounts.At(AIndex);
}

// Ignores null and accounts that are not in the list, so this call cannot be used to clear Active.
void TAccessAccountsLib::SetActive(TAccessAccount *AAccount)
{
    if (AAccount && FAccounts.IndexOf(AAccount) >= 0)
        Active = AAccount;
}

// Reads accounts numbered from 000 and stops at the first missing SessionName key: with 000, 001
// and 003 present, two are loaded. They are gathered in a separate list first, so an exception
// while reading leaves the present accounts and Active unchanged.
void TAccessAccountsLib::LoadFromIni(TMemIniFile *AIni, const QString &ASection)
{
    CommonContainer<TAccessAccount> loaded;
    for (std::int32_t index = 0; AIni->ValueExists(ASection, AccountKey(QStringLiteral("SessionName"), index));
         ++index) {
        std::unique_ptr<TAccessAccount> account(NewAccount());
        account->LoadFromIni(AIni, ASection, index);
        loaded.Add(account.release());
    }
    std::int32_t active = AIni->ReadInteger(ASection, QStringLiteral("Active"), 0);
    if (active < 0)
        active = 0;

    Clear();
    for (TAccessAccount *source : loaded) {
        std::unique_ptr<TAccessAccount> account(NewAccount());
        account->Assign(source);
        FAccounts.Add(account.release());
    }
    // The stored value is a position. One past the end, or an empty list, gives no active account;
    // a negative one was already turned into 0.
    Active = static_cast<std::uint32_t>(active) < Count() ? GetAccount(static_cast<std::uint32_t>(active)) : nullptr;
}

void TAccessAccountsLib::SaveToIni(TMemIniFile *AIni, const QString &ASection)
{
    for (std::uint32_t i = 0; i < Count(); ++i) {
        TAccessAccount *account = GetAccount(i);
        account->SaveToIni(AIni, ASection, static_cast<std::int32_t>(i));
        if (account == Active)
            AIni->WriteInteger(ASection, QStringLiteral("Active"), static_cast<int>(i));
    }
}

TAccessAccount *TAccessAccountsLib::AddAccount()
{
    TAccessAccount *account = NewAccount();
    FAccounts.Add(account);
    return account;
}

void TAccessAccountsLib::DeleteAccount(TAccessAccount *AAccount)
{
    if (!AAccount || FAccounts.IndexOf(AAccount) < 0)
        return;
    // Compared before the removal, as the pointer may not be valid afterwards. If the active
    // account goes, the first remaining one takes over, or null when the list is empty.
    const bool wasActive = AAccount == Active;
    FAccounts.Remove(AAccount);
    if (wasActive)
        Active = Count() > 0 ? GetAccount(0) : nullptr;
}

void TAccessAccountsLib::Clear()
{
    FAccounts.Clear();
    Active = nullptr;
}

// ---------------------------------------------------------------------------------------

void TRemoteFileStorageClient::Abort()
{
    throw EAbort(QStringLiteral("Operation aborted by user."));
}

// Returns the listener's answer and stops nothing itself; the caller must act on true. Without a
// listener the answer is false.
bool TRemoteFileStorageClient::ProgressAborted(const TProgressEvent &AEvent, std::int64_t ADone, std::int64_t ATotal)
{
    bool abort = false;
    if (AEvent)
        AEvent(this, abort, ADone, ATotal);
    return abort;
}

TRemoteFileStorageClient::~TRemoteFileStorageClient()
{
    delete Root;
    Root = nullptr;
    Current = nullptr;
}

// Runs one upload from memory. False means nothing was sent: no current directory, no connection,
// no callback, or a callback that refused. True says only that the upload method returned without
// an exception.
bool TRemoteFileStorageClient::Store(const TGetStreamEvent &AGet, bool ASettings, TRemoteFile **ACreated)
{
    if (!Current || !IsConnected() || !AGet)
        return false;
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    if (!AGet(this, &stream))
        return false;
    // Filling the buffer leaves the position at its end; without the rewind the upload would find
    // nothing to read.
    stream.seek(0);
    if (ASettings)
        UploadSettings(&stream, ACreated);
    else
        UploadDatabase(&stream, ACreated);
    return true;
}

bool TRemoteFileStorageClient::StoreDatabase(TRemoteFile **ACreated)
{
    return Store(OnGetDatabase, false, ACreated);
}

bool TRemoteFileStorageClient::StoreSettings(TRemoteFile **ACreated)
{
    return Store(OnGetSettings, true, ACreated);
}

bool TRemoteFileStorageClient::Retrieve(TRemoteFile *AFile)
{
    if (!IsConnected() || !AFile)
        return false;
    // The handler is checked before the download, so no transfer is made that nobody can receive
    // and no empty std::function is called. A file of unknown kind also ends here.
    if (AFile->Kind == rfkDatabase ? !OnDatabaseRetrieved : (AFile->Kind == rfkSettings ? !OnSettingsRetrieved : true))
        return false;
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    Download(AFile, &stream);
    stream.seek(0);
    if (AFile->Kind == rfkDatabase)
        return OnDatabaseRetrieved(this, AFile, &stream);
    return OnSettingsRetrieved(this, AFile, &stream);
}

// ---------------------------------------------------------------------------------------

TRemoteFileStorage::TRemoteFileStorage()
{
    FClients.SetOwnsObjects(false);
}

std::uint32_t TRemoteFileStorage::Count()
{
    return FClients.Count();
}

TRemoteFileStorageClient *TRemoteFileStorage::GetClient(std::uint32_t AIndex)
{
    return FClients.At(AIndex);
}

// False for null or a client already listed; a second entry would make it load and save twice.
bool TRemoteFileStorage::RegisterClient(TRemoteFileStorageClient *AClient)
{
    if (!AClient || FClients.IndexOf(AClient) >= 0)
        return false;
    FClients.Add(AClient);
    return true;
}

void TRemoteFileStorage::SaveToIni(TMemIniFile *AIni)
{
    for (TRemoteFileStorageClient *client : FClients)
        client->SaveToIni(AIni);
}

void TRemoteFileStorage::LoadFromIni(TMemIniFile *AIni)
{
    for (TRemoteFileStorageClient *client : FClients)
        client->LoadFromIni(AIni);
}

// A missing file is not an error: the clients keep the settings they have.
void TRemoteFileStorage::LoadFromFile(const QString &APath)
{
    if (!QFileInfo::exists(APath))
        return;
    TDBSafeMemIniFile ini(APath);
    LoadFromIni(&ini);
}

void TRemoteFileStorage::SaveToFile(const QString &APath)
{
    // Reading first keeps the sections of storages that are not registered.
    TDBSafeMemIniFile ini(APath);
    SaveToIni(&ini);
    ini.UpdateFile();
}

namespace {
std::unique_ptr<TRemoteFileStorage> &GlobalStorage()
{
    static std::unique_ptr<TRemoteFileStorage> storage;
    return storage;
}
} // namespace

TRemoteFileStorage *RemoteFileStorage()
{
    auto &storage = GlobalStorage();
    if (!storage)
        storage = std::make_unique<TRemoteFileStorage>();
    return storage.get();
}

// Replaces the registry with an empty one, and does nothing if none was made yet. Clients are not
// carried over and must be registered again.
void RecreateRemoteFileStorage()
{
    auto &storage = GlobalStorage();
    if (!storage)
        return;
    // Destroys the old registry before the new one is built; a plain assignment would have both
    // alive for a moment.
    storage.reset();
    storage = std::make_unique<TRemoteFileStorage>();
}

} // namespace Remotefilestorage

#include "Dbstoragecore.h"

#include "Dbappcommonsdateutils.h"
#include "Dbappcommonszip.h"
#include "DbstoragecoreDetail.h"
#include "FileError.h"
#include "ProcessMemory.h"
#include "UserDataFile.h"
#include "bindings/Guitransl.h"
#include "bindings/Strconv.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <new>

namespace Dbstorage {

using namespace Detail;

namespace {

std::atomic<qint64> BytesRead{0};

TArchiveFileRead &ArchiveFileRead()
{
    static TArchiveFileRead read;
    return read;
}

// Archive files are read through this, which counts what it takes from the disk and keeps
// the first failure of the reading: the toolkit forgets its own at the next read or seek,
// and has none for a file that ends before the size it had when opened (cut short
// meanwhile). Either is the disk's or another program's doing, not damage: the file may
// read whole another time.
class TArchiveFile : public QFile
{
public:
    using QFile::QFile;

    bool OpenToRead()
    {
        if (!open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            return false;
        FOpenedSize = size();
        return true;
    }

    bool ReadFailed() const { return FFailed; }

    // The failure kept; without one, the file ended before its size.
    [[noreturn]] void RaiseReadFailure() const
    {
        if (FErrno != 0)
            throw EFileError(FileReadErrorText(fileName(), FErrno, false), EFileError::Reading, FErrno);
        throw EFileError(FileReadErrorText(fileName(), FileShortenedReasonText()), EFileError::Shortened);
    }

protected:
    qint64 readData(char *AData, qint64 AMaxSize) override
    {
        const qint64 at = pos();
        errno = 0;
        const qint64 read =
            ArchiveFileRead() ? ArchiveFileRead()(int(handle()), AData, AMaxSize) : QFile::readData(AData, AMaxSize);
        const int error = errno;
        if (read > 0)
            BytesRead += read;
        if (!FFailed && (read < 0 || (read == 0 && AMaxSize > 0 && at < FOpenedSize))) {
            FFailed = true;
            // A failure the system gave no reason for is still one of the device.
            FErrno = read < 0 ? (error != 0 ? error : EIO) : 0;
        }
        return read;
    }

private:
    qint64 FOpenedSize = 0;
    bool FFailed = false;
    int FErrno = 0;
};

void OpenArchiveFile(TArchiveFile &AFile)
{
    // Unbuffered: a look at the head of a large file reads the head only.
    errno = 0;
    if (!AFile.OpenToRead()) {
        // A folder opens in the system and is refused by the toolkit, errno untouched.
        const int error = errno == 0 && QFileInfo(AFile.fileName()).isDir() ? EISDIR : errno;
        throw EFileError(FileReadErrorText(AFile.fileName(), error, true), EFileError::Reading, error);
    }
}

void FailIfUnreadable(const TArchiveFile &AFile)
{
    if (AFile.ReadFailed())
        AFile.RaiseReadFailure();
}

// Reads an archive file through AUnzip when it is a ZIP, through APlain otherwise, and
// turns what goes wrong into the store's own failures.
template <typename TUnzip, typename TPlain, typename TCorrupted>
void ReadArchiveFile(TArchiveFile &AFile, TUnzip &&AUnzip, TPlain &&APlain, TCorrupted &&ARaiseCorrupted)
{
    if (IsZipStream(AFile)) {
        try {
            AUnzip();
        } catch (const EZipTooLarge &e) {
            throw EArchiveTooLarge(e.Size, e.Limit, false);
        } catch (const EZipError &) {
            FailIfUnreadable(AFile);
            // A damaged archive file is a damaged database, not a file the system cannot reach.
            ARaiseCorrupted();
        }
        return;
    }
    // A plain archive is read back whole.
    const qint64 limit = MaxUnzippedSize();
    if (AFile.size() > limit)
        throw EArchiveTooLarge(AFile.size(), limit, false);
    APlain();
    FailIfUnreadable(AFile);
}

// The archive header, and whatever a store keeps after it, fit in this many bytes.
constexpr qint64 ArchiveHeadBytes = 4096;

QString TooLargeText(qint64 ASize, qint64 ALimit, bool AWriting)
{
    // Past the format's 4 GiB only a ZIP archive is refused; a plain one may still be written.
    const char *key = !AWriting                    ? "ErrorArchiveTooLargeToRead"
                      : ALimit < MaxWrittenSize() ? "ErrorArchiveTooLargeForZip"
                                                   : "ErrorArchiveTooLargeToWrite";
    const QByteArray size = ReadableSize(ASize, true);
    const QByteArray limit = ReadableSize(ALimit, false);
    const QByteArray text = GTL_LngStr("DBSERVER", key, GTL_StrArgsA(size, limit), 2);
    if (!text.isEmpty())
        return QString::fromUtf8(text);
    return QStringLiteral("The archive holds %1, more than the %2 this machine can read.")
        .arg(QString::fromUtf8(size), QString::fromUtf8(limit));
}

QString OutOfMemoryText(qint64 ASize, qint64 AMemory, bool AWriting)
{
    const char *key = AWriting ? "ErrorArchiveOutOfMemoryToWrite" : "ErrorArchiveOutOfMemoryToRead";
    const QByteArray size = ASize >= 0 ? ReadableSize(ASize, true) : QByteArray("?");
    const QByteArray memory = ReadableSize(AMemory, false);
    const QByteArray text = GTL_LngStr("DBSERVER", key, GTL_StrArgsA(size, memory), 2);
    if (!text.isEmpty())
        return QString::fromUtf8(text);
    return QStringLiteral("Out of memory with an archive of %1; this process may have %2.")
        .arg(QString::fromUtf8(size), QString::fromUtf8(memory));
}

// The plain size of an archive file as it states it: the entry's stated size for a ZIP
// archive, the file's size otherwise; -1 when it cannot be told.
qint64 PlainArchiveSize(const QString &AFileName)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return -1;
    return IsZipStream(file) ? StatedUnzippedSize(file) : file.size();
}

// A plain archive file read into a buffer of its size: growing one piece by piece would
// take up to twice the file's size of address space.
QByteArray ReadWholeFile(TArchiveFile &AFile)
{
    constexpr qint64 Piece = qint64(64) << 20;
    const qint64 size = AFile.size();
    QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
    qint64 total = 0;
    while (total < size) {
        const qint64 read = AFile.read(bytes.data() + total, std::min(Piece, size - total));
        // A read that fails, or a file cut short meanwhile, says nothing of what the file
        // holds: what came before is no archive to judge.
        if (read <= 0)
            AFile.RaiseReadFailure();
        total += read;
    }
    return bytes;
}

// The device an archive is written through on its way to its stream: collects what the
// records write a few bytes at a time into blocks, counts the plain size, and passes the
// blocks on, straight or to the ZIP writer. Past its limit, or once memory ran out, it only
// counts, so that the refusal can name the archive's whole size; nothing fails across Qt's
// write(): a failure is kept and raised by RaiseFailure.
class TArchiveWriter : public QIODevice
{
public:
    TArchiveWriter(QIODevice &ATarget, bool ACompress) : FTarget(ATarget)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        try {
            // What the reader would refuse is refused here, before the new file takes the old one's place.
            FLimit = ACompress ? std::min(MaxZipEntrySize(), MaxWrittenSize()) : MaxWrittenSize();
            if (ACompress)
                FZip = std::make_unique<TZipEntryWriter>(ATarget);
            FBlock.reserve(BlockBytes);
        } catch (const std::bad_alloc &) {
            FOutOfMemory = true;
        }
    }

    bool isSequential() const override { return true; }
    qint64 Size() const { return FSize; }

    // Raises what stopped the writing, if anything did.
    void RaiseFailure()
    {
        if (FOutOfMemory)
            throw EArchiveOutOfMemory(FSize, ProcessMemoryLimit(), true);
        if (FSize > FLimit)
            throw EArchiveTooLarge(FSize, FLimit, true);
        if (!FFailure)
            return;
        try {
            std::rethrow_exception(FFailure);
        } catch (const EZipError &) {
            if (!FZip || !FZip->TargetFailed())
                throw;
            RaiseTargetFailure(FZip->TargetError());
        } catch (const EWriteError &) {
            if (!FTargetFailed)
                throw;
            RaiseTargetFailure(FTargetErrno);
        }
    }

    void Finish()
    {
        RaiseFailure();
        try {
            Pass(FBlock.constData(), FBlock.size());
            FBlock.clear();
            if (FZip)
                FZip->Finish();
        } catch (const std::bad_alloc &) {
            FOutOfMemory = true;
        } catch (...) {
            FFailure = std::current_exception();
        }
        RaiseFailure();
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }

    qint64 writeData(const char *AData, qint64 ASize) override
    {
        if (FFailure)
            return -1;
        FSize += ASize;
        if (FOutOfMemory || FSize > FLimit) {
            FBlock.clear();
            return ASize;
        }
        try {
            if (FBlock.size() + ASize > BlockBytes) {
                Pass(FBlock.constData(), FBlock.size());
                FBlock.resize(0);
            }
            if (ASize >= BlockBytes)
                Pass(AData, ASize);
            else
                FBlock.append(AData, ASize);
        } catch (const std::bad_alloc &) {
            FOutOfMemory = true;
            FBlock.clear();
        } catch (...) {
            FFailure = std::current_exception();
            return -1;
        }
        return ASize;
    }

private:
    static constexpr qsizetype BlockBytes = 256 * 1024;

    void Pass(const char *AData, qint64 ASize)
    {
        if (ASize <= 0)
            return;
        if (FZip) {
            FZip->Write(AData, ASize);
            return;
        }
        errno = 0;
        if (FTarget.write(AData, ASize) != ASize) {
            FTargetErrno = errno;
            FTargetFailed = true;
            throw EWriteError();
        }
    }

    [[noreturn]] void RaiseTargetFailure(int AErrno)
    {
        if (auto *file = qobject_cast<QFileDevice *>(&FTarget))
            throw Exception(FileWriteErrorText(file->fileName(), AErrno, file->errorString()));
        throw EWriteError();
    }

    QIODevice &FTarget;
    std::unique_ptr<TZipEntryWriter> FZip;
    QByteArray FBlock;
    qint64 FSize = 0;
    qint64 FLimit = std::numeric_limits<qint64>::max();
    bool FOutOfMemory = false;
    std::exception_ptr FFailure;
    bool FTargetFailed = false;
    int FTargetErrno = 0;
};

} // namespace

EArchiveTooLarge::EArchiveTooLarge(qint64 ASize, qint64 ALimit, bool AWriting)
    : Exception(TooLargeText(ASize, ALimit, AWriting)), Size(ASize), Limit(ALimit)
{
}

EArchiveTooLarge::EArchiveTooLarge(const QString &AMessage, qint64 ASize, qint64 ALimit)
    : Exception(AMessage), Size(ASize), Limit(ALimit)
{
}

EArchiveOutOfMemory::EArchiveOutOfMemory(qint64 ASize, qint64 AMemory, bool AWriting)
    : EArchiveTooLarge(OutOfMemoryText(ASize, AMemory, AWriting), ASize, AMemory)
{
}

qint64 ArchiveFileBytesRead()
{
    return BytesRead.load();
}

void SetArchiveFileRead(TArchiveFileRead ARead)
{
    ArchiveFileRead() = std::move(ARead);
}

TDBStorageCore::TDBStorageCore() = default;

TDBStorageCore::~TDBStorageCore()
{
    TableIndex.Clear();
    Tables.Clear();
}

TGlobalContainer *TDBStorageCore::RequireContainer(std::int32_t ATypeId)
{
    TGlobalContainer *table = GetContainerByType(ATypeId);
    if (table == nullptr)
        throw TStoreError(ecDbQueryFailed);
    return table;
}

std::int32_t TDBStorageCore::GetContainerCount()
{
    return static_cast<std::int32_t>(Tables.Count());
}

TGlobalContainer *TDBStorageCore::GetContainer(std::int32_t AIndex)
{
    return AIndex >= 0 ? Tables.At(static_cast<std::uint32_t>(AIndex)) : nullptr;
}

std::int32_t TDBStorageCore::FilterEntities(QStringList &ALines)
{
    for (QString &line : ALines)
        line = Strconv::FilterEntitiesIn(line, 0);
    return static_cast<std::int32_t>(ALines.size());
}

TGlobalContainer *TDBStorageCore::RegisterContainer(std::int32_t ATypeId, const QByteArray &AName,
                                                    const QByteArray &AFileName, bool AIsDictionary,
                                                    std::int32_t ADirectoryTypeId, const TColsRange *AKeyColumns)
{
    if (TGlobalContainer *existing = GetContainerByType(ATypeId))
        return existing;
    auto table = std::make_unique<TGlobalContainer>(ATypeId, this, AName);
    table->FileName = AFileName;
    table->IsDictionary = AIsDictionary;
    table->DirectoryTypeId = ADirectoryTypeId;
    if (AKeyColumns != nullptr)
        table->KeyColumns = *AKeyColumns;
    TableIndex.Set(static_cast<std::uint32_t>(ATypeId), table.get());
    Tables.Add(table.get());
    return table.release();
}

void TDBStorageCore::FindDuplicates(TBasicDataObject *AObject, const TDuplicateOptions &AOptions,
                                    std::vector<std::uint32_t> &AIds)
{
    TGlobalContainer *table = GetContainerByType(AObject->GetType());
    if (table == nullptr)
        return;
    std::vector<TStoredRecord *> candidates;
    TGlobalContainer *directory =
        AOptions.Param == 1 && table->DirectoryTypeId != 0 ? GetContainerByType(table->DirectoryTypeId) : nullptr;
    if (directory != nullptr) {
        for (TBasicDataObject *entry : directory->Records.Peeked())
            if (TStoredRecord *record = table->IdIndex.Get(PropertyAsId(entry->GetProperty(0))))
                candidates.push_back(record);
    } else
        for (std::uint32_t i = 0; i < table->Records.Count(); ++i)
            candidates.push_back(table->Records.SlotAt(i));
    for (TStoredRecord *slot : candidates) {
        TBasicDataObject *candidate = table->Peek(slot);
        if (candidate->GetId() == AObject->GetId() || !candidate->IsDuplicateOf(AObject))
            continue;
        if (AOptions.Mode == 1)
            throw TStoreError(ecDuplicatedObject);
        AIds.push_back(candidate->GetId());
    }
}

void TDBStorageCore::WriteArchiveHeader(QIODevice &AStream)
{
    // An archive under a token of another length could never be read back.
    if (ArchiveVersionSign.size() != ArchiveTokenLength)
        throw Exception(QStringLiteral("The archive token must have %1 characters.").arg(ArchiveTokenLength));
    if (auto *buffer = qobject_cast<QBuffer *>(&AStream)) {
        if (!buffer->isOpen() && !buffer->open(QIODevice::ReadWrite))
            throw EWriteError();
        buffer->buffer().clear();
        buffer->seek(0);
    }
    WriteExact(AStream, ArchiveVersionSign.constData(), ArchiveVersionSign.size());
    const double date = Now();
    std::uint64_t bits = 0;
    std::memcpy(&bits, &date, sizeof bits);
    char bytes[8];
    qToLittleEndian<std::uint64_t>(bits, bytes);
    WriteExact(AStream, bytes, 8);
}

void TDBStorageCore::WriteContainers(QIODevice &AStream)
{
    for (TGlobalContainer *table : Tables)
        if (!table->FileName.isEmpty())
            table->WriteToStream(AStream);
}

void TDBStorageCore::AddQueryColumn(TQueryLists &AQuery, std::int32_t ASymbol, std::int32_t AKind,
                                    const QString &ACaption)
{
    AQuery.ColumnSymbols.append(QString::number(ASymbol));
    AQuery.ColumnKinds.append(QString::number(AKind));
    // The caption's UTF-8 form read back in the system code page, which is UTF-8 itself.
    AQuery.ColumnAliases.append(QString::fromUtf8(ACaption.toUtf8()));
}

void TDBStorageCore::CloneContainers(CommonContainer<TGlobalContainer> &AContainers)
{
    for (TGlobalContainer *table : Tables) {
        if (table->FileName.isEmpty())
            continue;
        auto clone = std::make_unique<TGlobalContainer>(table->TypeId, this, table->Name);
        clone->FileName = table->FileName;
        clone->IsDictionary = table->IsDictionary;
        clone->DirectoryTypeId = table->DirectoryTypeId;
        clone->KeyColumns = table->KeyColumns;
        for (TDataObjectsMultiIndex *index : table->MultiIndexes)
            clone->AddMultiIndex(index->GetPropertyId());
        AContainers.Add(clone.release());
    }
}

void TDBStorageCore::ReplaceContainers(CommonContainer<TGlobalContainer> &AContainers)
{
    std::uint32_t next = 0;
    for (std::uint32_t i = 0; i < Tables.Count() && next < AContainers.Count(); ++i) {
        TGlobalContainer *old = Tables[i];
        if (old->FileName.isEmpty())
            continue;
        TGlobalContainer *clone = AContainers[next++];
        clone->Storage = this;
        Tables.Delete(i);
        Tables.Insert(clone, i);
        TableIndex.Set(static_cast<std::uint32_t>(clone->TypeId), clone);
    }
}

void TDBStorageCore::QueryByIndex(TQueryLists &AQuery, std::int32_t ATypeId, std::int32_t ASymbol,
                                  std::int32_t APropertyId)
{
    if (AQuery.Params.isEmpty())
        throw TStoreError(ecInvalidRequest);
    AddQueryColumn(AQuery, ASymbol, pkUnsignedInteger, GetPropertyCaption(ASymbol));
    TGlobalContainer *table = RequireContainer(ATypeId);
    const std::uint32_t key = TolerantId(AQuery.Params.first());
    TDataObjectsMultiIndex *index = table->GetMultiIndexByProperty(APropertyId);
    if (index == nullptr)
        return;
    const std::uint32_t n = index->Count(key);
    AQuery.Values.reserve(AQuery.Values.size() + n);
    for (std::uint32_t i = 0; i < n; ++i)
        AQuery.Values.append(QString::number(index->Get(key, i)->Id));
}

void TDBStorageCore::AfterArchiveRestored(TArchiveInformation &)
{
}

void TDBStorageCore::AfterContainerRestored(TGlobalContainer *)
{
}

void TDBStorageCore::RaiseCorrupted()
{
    throw ECorruptedStorage();
}

std::uint32_t TDBStorageCore::ResolveDuplicates(TBasicDataObject *AObject, const TDuplicateOptions *AOptions)
{
    if (AOptions == nullptr || AOptions->Mode == 0)
        return 0;
    TGlobalContainer *table = GetContainerByType(AObject->GetType());
    if (table == nullptr)
        return 0;
    std::vector<std::uint32_t> ids;
    FindDuplicates(AObject, *AOptions, ids);
    switch (AOptions->Mode) {
    case 2:
        for (std::uint32_t id : ids)
            if (TBasicDataObject *record = table->FindById(id))
                table->Remove(record);
        return 0;
    case 3:
        for (std::uint32_t id : ids)
            if (TBasicDataObject *record = table->FindById(id))
                UpdateRecord(table, record, AObject);
        return ids.empty() ? 0 : ids.front();
    default:
        return 0;
    }
}

void TDBStorageCore::AddToDictionary(TBasicDataObject *AObject, const TDictionaryOptions *AOption)
{
    if (AOption == nullptr)
        return;
    TGlobalContainer *table = GetContainerByType(AObject->GetType());
    if (table == nullptr || !table->IsDictionary || table->DirectoryTypeId == 0)
        return;
    TGlobalContainer *directory = GetContainerByType(table->DirectoryTypeId);
    if (directory == nullptr)
        return;
    std::unique_ptr<TBasicDataObject> entry(CreateDataObject(static_cast<std::uint32_t>(directory->TypeId), true));
    if (!entry || entry->GetType() != directory->TypeId)
        return;
    if (TObjectProperty *first = entry->GetProperty(0))
        first->SetAsString(QString::number(AObject->GetId()));
    directory->Insert(entry.get());
    entry.release();
}

void TDBStorageCore::InsertObject(TBasicDataObject *AObject)
{
    TGlobalContainer *table = RequireContainer(AObject->GetType());
    std::unique_ptr<TBasicDataObject> record(CreateDataObject(AObject->GetType(), true));
    if (!record || record->GetType() != table->TypeId)
        throw TStoreError(ecDbQueryFailed);
    record->CopyPropertiesFrom(AObject, false, true);
    table->Insert(record.get());
    TBasicDataObject *stored = record.release();
    AObject->SetId(stored->GetId());
}

void TDBStorageCore::ReadObject(TBasicDataObject *AObject)
{
    TGlobalContainer *table = RequireContainer(AObject->GetType());
    if (table->ReadInto(AObject->GetId(), AObject))
        return;
    if (!AObject->IsReferential())
        throw TStoreError(ecObjectDoesntExist);
}

void TDBStorageCore::UpdateRecord(TGlobalContainer *ATable, TBasicDataObject *ARecord, TBasicDataObject *AObject)
{
    // An indexed value beyond the indexes' reach is refused before the record changes, so
    // that it never sits outside its indexes.
    const TSmartColsRange &changed = AObject->ChangedColumns();
    const TSmartColsRange &noUpdate = AObject->NoUpdateColumns();
    for (TDataObjectsMultiIndex *index : ATable->MultiIndexes) {
        const auto column = static_cast<std::uint32_t>(index->GetPropertyId());
        if ((!changed.Contains(column) && !changed.Contains(0)) || noUpdate.Contains(column))
            continue;
        // Values are copied position by position.
        const std::int32_t position = ARecord->IndexOfProperty(column);
        if (position >= 0 && position < AObject->GetPropertyCount()
            && PropertyAsId(AObject->GetProperty(position)) > MaxIndexSize)
            throw EMaxIndexSizeExceeded();
    }
    // A record whose indexed values stay keeps its place among its parent's records, so
    // that editing an item does not move it to the end of its list.
    const TGlobalContainer::TIndexKeys keys = ATable->KeysOf(ARecord);
    const TGlobalContainer::TIndexPlaces places = ATable->PlacesOf(ARecord);
    ATable->RemoveFromMultiIndexes(ARecord);
    ARecord->CopyPropertiesFrom(AObject, true, true);
    ATable->Reindex(ARecord, keys, places);
}

void TDBStorageCore::ClearContainer(std::int32_t ATypeId)
{
    RequireContainer(ATypeId)->Clear();
}

void TDBStorageCore::ClearAll()
{
    for (TGlobalContainer *table : Tables)
        table->Clear();
}

void TDBStorageCore::ClearDictionary(std::int32_t ATypeId)
{
    TGlobalContainer *table = RequireContainer(ATypeId);
    if (table->DirectoryTypeId == 0) {
        table->Clear();
        return;
    }
    TGlobalContainer *directory = RequireContainer(table->DirectoryTypeId);
    std::int32_t position = 0;
    while (position < directory->Count()) {
        TStoredRecord *record = table->IdIndex.Get(PropertyAsId(directory->PeekAt(position)->GetProperty(0)));
        if (record == nullptr) {
            ++position;
            continue;
        }
        table->Delete(table->Records.IndexOf(record));
        directory->Delete(position);
    }
}

void TDBStorageCore::UpdateObject(TBasicDataObject *AObject)
{
    TGlobalContainer *table = RequireContainer(AObject->GetType());
    TBasicDataObject *record = table->FindById(AObject->GetId());
    if (record == nullptr)
        throw TStoreError(ecObjectDoesntExist);
    UpdateRecord(table, record, AObject);
}

bool TDBStorageCore::ObjectExists(std::int32_t ATypeId, std::uint32_t AId)
{
    return RequireContainer(ATypeId)->IdIndex.Get(AId) != nullptr;
}

std::int32_t TDBStorageCore::GetObjectCount(std::int32_t ATypeId)
{
    return RequireContainer(ATypeId)->Count();
}

std::int32_t TDBStorageCore::GetFilteredObjectCount(std::int32_t ATypeId, std::int32_t)
{
    return GetObjectCount(ATypeId);
}

TGlobalContainer *TDBStorageCore::GetContainerByType(std::int32_t ATypeId)
{
    return ATypeId >= 0 ? TableIndex.Get(static_cast<std::uint32_t>(ATypeId)) : nullptr;
}

void TDBStorageCore::WriteArchive(QIODevice &AStream, bool ACompress)
{
    WriteArchiveThrough(AStream, ACompress, [this](QIODevice &AArchive) {
        WriteArchiveHeader(AArchive);
        WriteContainers(AArchive);
    });
}

void TDBStorageCore::WriteArchiveThrough(QIODevice &AStream, bool ACompress,
                                         const std::function<void(QIODevice &)> &AWrite)
{
    if (auto *buffer = qobject_cast<QBuffer *>(&AStream)) {
        if (!buffer->isOpen() && !buffer->open(QIODevice::ReadWrite))
            throw EWriteError();
        buffer->buffer().clear();
        buffer->seek(0);
    }
    try {
        TArchiveWriter archive(AStream, ACompress);
        try {
            AWrite(archive);
        } catch (const Exception &) {
            archive.RaiseFailure();
            throw;
        } catch (const std::bad_alloc &) {
            throw EArchiveOutOfMemory(archive.Size(), ProcessMemoryLimit(), true);
        }
        archive.Finish();
    } catch (const std::bad_alloc &) {
        throw EArchiveOutOfMemory(-1, ProcessMemoryLimit(), true);
    }
}

void TDBStorageCore::SaveArchiveToFile(const QString &AFileName, bool ACompress)
{
    // Written straight into the new file; the old one stays whole until the new one is
    // complete on disk.
    QSaveFile file(AFileName);
    CreateUserDataFile(file);
    try {
        WriteArchive(file, ACompress);
    } catch (...) {
        file.cancelWriting();
        throw;
    }
    CommitUserDataFile(file, QByteArray());
}

void TDBStorageCore::ReadArchiveInformation(QIODevice &AStream, TArchiveInformation &AInformation)
{
    AInformation = TArchiveInformation();
    if (AStream.size() < ArchiveHeaderSize) {
        // The start of this store's own token is an archive cut short; anything else is
        // no archive of this program.
        const QByteArray head =
            AStream.isSequential() || AStream.seek(0) ? AStream.read(ArchiveTokenLength) : QByteArray();
        if (head.isEmpty() || !ArchiveVersionSign.startsWith(head))
            throw EForeignArchive();
        RaiseCorrupted();
    }
    if (!AStream.isSequential() && !AStream.seek(0))
        RaiseCorrupted();
    const QByteArray token = ReadExact(AStream, ArchiveTokenLength);
    if (!IsValidArchiveSignature(token))
        throw EForeignArchive();
    const QByteArray date = ReadExact(AStream, 8);
    const std::uint64_t bits = qFromLittleEndian<std::uint64_t>(date.constData());
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    AInformation.Token = token;
    AInformation.Date = value;
}

void TDBStorageCore::LoadArchiveFile(const QString &AFileName, QBuffer &AStream)
{
    TArchiveFile file(AFileName);
    OpenArchiveFile(file);
    if (AStream.isOpen())
        AStream.close();
    AStream.setData(QByteArray());
    // Records are read a few bytes at a time: no second buffer in between.
    AStream.open(QIODevice::ReadWrite | QIODevice::Unbuffered);
    // Inflated from the file itself: the packed bytes never sit in memory beside it.
    ReadArchiveFile(
        file, [&] { UnzipDevice(file, AStream); }, [&] { AStream.buffer() = ReadWholeFile(file); },
        [this] { RaiseCorrupted(); });
    AStream.seek(0);
}

void TDBStorageCore::ReadArchiveFileInformation(const QString &AFileName, TArchiveInformation &AInformation)
{
    // Only the head of the file and of its entry: the backup window asks at every key
    // typed into its path field, and an archive may hold a gigabyte.
    TArchiveFile file(AFileName);
    OpenArchiveFile(file);
    QByteArray head;
    ReadArchiveFile(
        file, [&] { head = UnzipHead(file, ArchiveHeadBytes); }, [&] { head = file.read(ArchiveHeadBytes); },
        [this] { RaiseCorrupted(); });
    QBuffer archive(&head);
    archive.open(QIODevice::ReadOnly);
    ReadArchiveInformation(archive, AInformation);
}

void TDBStorageCore::RestoreArchive(QIODevice &AStream)
{
    if (AStream.size() == 0)
        return;
    TArchiveInformation information;
    ReadArchiveInformation(AStream, information);
    // Every block is read into a fresh copy of its table; the live tables change only
    // once all of them have been read.
    CommonContainer<TGlobalContainer> clones;
    CloneContainers(clones);
    // An archive of an earlier version holds the tables that version had, and a table
    // added since has no block: such an archive may end after a whole block, and the
    // tables it lacks stay empty. One of this version has every block; ending early is
    // damage, and so is an archive without a single block.
    bool blockRead = false;
    bool earlierVersion = true;
    for (TGlobalContainer *clone : clones) {
        if (blockRead && earlierVersion && AtEnd(AStream)) {
            AfterContainerRestored(clone);
            continue;
        }
        clone->ReadFromStream(AStream, information.Token);
        if (!clone->Information.Token.isEmpty()) {
            blockRead = true;
            earlierVersion = earlierVersion && clone->Information.Token != VersionSign;
        }
        AfterContainerRestored(clone);
    }
    clones.SetOwnsObjects(false);
    ReplaceContainers(clones);
    AfterArchiveRestored(information);
}

void TDBStorageCore::RestoreArchiveFromFile(const QString &AFileName)
{
    QBuffer archive;
    try {
        LoadArchiveFile(AFileName, archive);
        RestoreArchive(archive);
    } catch (const std::bad_alloc &) {
        // RestoreArchive leaves the tables as they were on any failure; only the words are ours.
        archive.close();
        archive.setData(QByteArray());
        throw EArchiveOutOfMemory(PlainArchiveSize(AFileName), ProcessMemoryLimit(), false);
    }
}

QString TDBStorageCore::GetContainerCaption(std::int32_t)
{
    return QString();
}

QString TDBStorageCore::GetQueryCaption(std::int32_t)
{
    return QString();
}

QString TDBStorageCore::GetPropertyCaption(std::int32_t)
{
    return QString();
}

QString TDBStorageCore::UnstorableValueText(TBasicDataObject *ARecord, const TObjectProperty &AProperty)
{
    const QByteArray record =
        GTL_LngStr("DBSERVER", "UnstorableRecord",
                   GTL_StrArgsA(QByteArray::number(ARecord->GetId()), GetContainerCaption(ARecord->GetType()).toUtf8()), 2);
    return UnstorableDateText(record, GetPropertyCaption(AProperty.GetId()), AProperty);
}

QString UnstorableDateText(const QByteArray &ARecord, const QString &AField, const TObjectProperty &AProperty)
{
    QString value = AProperty.AsString();
    if (const auto *dateTime = dynamic_cast<const TDateTimeProperty *>(&AProperty))
        value = RegionalDateTimeText(*dateTime);
    else if (const auto *date = dynamic_cast<const TDateProperty *>(&AProperty))
        value = RegionalDateText(*date);
    else if (const auto *time = dynamic_cast<const TTimeProperty *>(&AProperty))
        value = RegionalTimeText(*time);
    const QString field = AField.isEmpty() ? QString::number(AProperty.GetId()) : AField;
    return QString::fromUtf8(GTL_LngStr(
        "DBSERVER", "ErrorUnstorableDate",
        GTL_StrArgsA(ARecord, field.toUtf8(), value.toUtf8(),
                     RegionalDateText(QDateToDateTime(FirstStoredDate())).toUtf8(),
                     RegionalDateText(QDateToDateTime(LastStoredDate())).toUtf8()),
        5));
}

} // namespace Dbstorage

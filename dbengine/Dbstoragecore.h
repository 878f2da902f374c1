#pragma once

// The record store: every table of the database in memory, one per object type, with its
// indexes; records go in and out as copies of data objects, whole object trees are taken
// apart into records and put together again, and all persisted tables are saved and
// restored together as one archive.

#include "Datacore2.h"
#include "Dberrorcodes.h"
#include "DbstoragecoreIndex.h"
#include "LargeSet.h"
#include "QueryLists.h"
#include "Systypes.h"
#include "base/Exception.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

class QBuffer;
class QIODevice;

namespace Dbstorage {

class ECorruptedStorage : public Exception
{
public:
    ECorruptedStorage() : Exception(QStringLiteral("Corrupted storage.")) {}
};

// A value the data file could not read back (a date outside the stored range), met by a
// save before it wrote it: the file on disk stays as it was, and the text names the record
// and the field for the user to correct.
class EUnstorableValue : public Exception
{
public:
    EUnstorableValue(const QString &AMessage, std::int32_t ATypeId, std::uint32_t ARecordId,
                     std::uint16_t APropertyId)
        : Exception(AMessage), TypeId(ATypeId), RecordId(ARecordId), PropertyId(APropertyId)
    {
    }
    std::int32_t TypeId;
    std::uint32_t RecordId;
    std::uint16_t PropertyId;
};

// The text of EUnstorableValue for ARecord (the record as the user knows it), its field
// AField and the value of AProperty.
QString UnstorableDateText(const QByteArray &ARecord, const QString &AField, const TObjectProperty &AProperty);

// A file that holds no archive of this program: a foreign token, or too short for one.
class EForeignArchive : public ECorruptedStorage
{
};

// An archive that unpacks to more than this machine can hold. The writer raises it before
// anything is written (AWriting), so that the reader meets it only with archives from
// elsewhere.
class EArchiveTooLarge : public Exception
{
public:
    EArchiveTooLarge(qint64 ASize, qint64 ALimit, bool AWriting);
    qint64 Size;
    qint64 Limit;

protected:
    EArchiveTooLarge(const QString &AMessage, qint64 ASize, qint64 ALimit);
};

// An archive whose reading or writing ran out of memory though the size check let it
// through (the memory went to something else meanwhile): Size is the archive's plain size
// (-1 when unknown), Limit the memory the process can have. Nothing changed.
class EArchiveOutOfMemory : public EArchiveTooLarge
{
public:
    EArchiveOutOfMemory(qint64 ASize, qint64 AMemory, bool AWriting);
};

// Bytes the store's archive reading has taken from files so far; tests see from it what a
// look at an archive costs.
qint64 ArchiveFileBytesRead();

// What takes the bytes of an archive file from the disk in place of the system's read() on
// its handle (the same contract: a count, 0 at the end, -1 with errno); tests put in one
// that fails part way as a failing disk would. Null puts the system's back.
using TArchiveFileRead = std::function<qint64(int AHandle, char *AData, qint64 AMaxSize)>;
void SetArchiveFileRead(TArchiveFileRead ARead);

// A failed request, carried as its error code (TDbErrorCode); the server core turns it into the numbered
// error reply. Not an Exception: nothing that reports texts should swallow it.
class TStoreError : public std::exception
{
public:
    explicit TStoreError(std::uint32_t ACode);
    const char *what() const noexcept override { return FText.c_str(); }

    std::uint32_t Code;

private:
    std::string FText;
};

// One record of a table. A record read from an archive keeps the bytes it was stored in
// (id first, exactly as a save writes it again) and gets its object only when somebody
// asks for it: most records of a company are never looked at in a session, and their
// objects would take ten times the bytes. A record the program puts in has its object
// from the start.
struct TStoredRecord
{
    std::uint32_t Id = 0;
    std::uint32_t Size = 0;
    const char *Bytes = nullptr;
    TBasicDataObject *Object = nullptr;

    std::uint32_t GetId() const { return Id; }
};

using TDataObjectsMultiIndex = TMultiIndex<TStoredRecord>;

class TGlobalContainer;

// The records of one table in their order. Asking for a record's object (At, the
// iterators) makes it from the stored bytes the first time; it stays for the table's life.
class TRecordList
{
public:
    explicit TRecordList(TGlobalContainer &ATable) : FTable(ATable) {}
    TRecordList(const TRecordList &) = delete;
    TRecordList &operator=(const TRecordList &) = delete;
    ~TRecordList();

    std::uint32_t Count() const { return static_cast<std::uint32_t>(FSlots.size()); }
    // Null for a position out of range.
    TBasicDataObject *At(std::uint32_t AIndex);
    TBasicDataObject *operator[](std::uint32_t AIndex) { return At(AIndex); }
    TStoredRecord *SlotAt(std::uint32_t AIndex) const
    {
        return AIndex < FSlots.size() ? FSlots[AIndex] : nullptr;
    }
    // The record's object, made from its bytes when it has none yet.
    TBasicDataObject *ObjectOf(TStoredRecord *ASlot);
    // The slot of an object that is a record of this list, found through the id index.
    TStoredRecord *SlotOf(TBasicDataObject *AObject);
    // The position of the slot, or -1; looks from the back.
    std::int32_t IndexOf(const TStoredRecord *ASlot) const;

    // The list takes the object over.
    TStoredRecord *Add(TBasicDataObject *AObject);
    TStoredRecord *Insert(TBasicDataObject *AObject, std::uint32_t AIndex);
    // A record kept as its stored bytes, which must stay where they are for the list's
    // life (see KeepBytes).
    TStoredRecord *AddStored(std::uint32_t AId, const char *ABytes, std::uint32_t ASize);
    // Holds the memory that stored records point into.
    void KeepBytes(const QByteArray &ABytes);
    // Holds the memory that the stored records of AOther point into.
    void KeepBytesOf(const TRecordList &AOther);
    // Takes the record out and hands its object to the caller.
    TBasicDataObject *ExtractAt(std::uint32_t AIndex);
    // Takes the record out and frees it.
    void DeleteAt(std::uint32_t AIndex);
    void Clear();
    void Reserve(std::uint32_t ACount) { FSlots.reserve(ACount); }
    // Moves every record of AOther here, in order, leaving it empty.
    void TakeOver(TRecordList &AOther);
    // Writes every record as a save stores it.
    // Told of a value of an edited record that the file could not read back; it raises.
    using TUnstorable = std::function<void(TBasicDataObject *ARecord, const TObjectProperty &AProperty)>;
    void WriteTo(QIODevice &AStream, const TUnstorable &AUnstorable);

    class iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = TBasicDataObject *;
        using difference_type = std::ptrdiff_t;
        using pointer = TBasicDataObject **;
        using reference = TBasicDataObject *;

        iterator() = default;
        iterator(TRecordList *AList, std::size_t AIndex, bool APeek = false)
            : FList(AList), FIndex(AIndex), FPeek(APeek)
        {
        }
        inline TBasicDataObject *operator*() const;
        iterator &operator++()
        {
            ++FIndex;
            return *this;
        }
        iterator operator++(int)
        {
            iterator before = *this;
            ++FIndex;
            return before;
        }
        bool operator==(const iterator &AOther) const { return FIndex == AOther.FIndex; }
        bool operator!=(const iterator &AOther) const { return FIndex != AOther.FIndex; }

    private:
        TRecordList *FList = nullptr;
        std::size_t FIndex = 0;
        bool FPeek = false;
    };
    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, FSlots.size()); }

    // The records as the table's Peek gives them: for reading in one pass, never kept.
    struct TPeeked
    {
        iterator First, Last;
        iterator begin() const { return First; }
        iterator end() const { return Last; }
    };
    TPeeked Peeked() { return {iterator(this, 0, true), iterator(this, FSlots.size(), true)}; }

private:
    TStoredRecord *NewSlot();
    void FreeSlot(TStoredRecord *ASlot);

    TGlobalContainer &FTable;
    std::vector<TStoredRecord *> FSlots;
    // Slots live in a deque, which never moves them; freed ones are used again.
    std::deque<TStoredRecord> FPool;
    std::vector<TStoredRecord *> FFree;
    std::vector<QByteArray> FBuffers;
};

// The header of a table block as read.
struct TContainerInformation
{
    QByteArray Token;
    std::uint32_t RecordCount = 0;
    std::uint32_t LastId = 0;
};

// The header of an archive as read.
struct TArchiveInformation
{
    QByteArray Token;
    TDateTime Date = 0.0;
};

class TDBStorageCore;

// Length of the format token at the head of a table block, and of the block header.
constexpr int BlockTokenLength = 10;
constexpr int BlockHeaderSize = 18;
// Length of the archive token and of the archive header written by the core.
constexpr int ArchiveTokenLength = 14;
constexpr int ArchiveHeaderSize = 22;

// One table: every record of one object type.
class TGlobalContainer
{
public:
    TGlobalContainer(std::int32_t ATypeId, TDBStorageCore *AStorage, const QByteArray &AName);
    TGlobalContainer(const TGlobalContainer &) = delete;
    TGlobalContainer &operator=(const TGlobalContainer &) = delete;

    virtual std::int32_t Count();
    virtual void WriteHeader(QIODevice &AStream);
    virtual void WriteObjects(QIODevice &AStream);
    virtual void ReadHeader(QIODevice &AStream, const QByteArray &AToken, TContainerInformation &AInformation);
    virtual void ReadObjects(QIODevice &AStream, const QByteArray &AToken, TContainerInformation &AInformation);
    virtual TDataObjectsMultiIndex *GetMultiIndex(std::int32_t AIndex);
    virtual std::int32_t GetMultiIndexCount();
    virtual void AddToMultiIndexes(TBasicDataObject *ARecord);
    virtual void RemoveFromMultiIndexes(TBasicDataObject *ARecord);
    void AddToMultiIndexes(TStoredRecord *ASlot);
    void RemoveFromMultiIndexes(TStoredRecord *ASlot);
    virtual TSimpleIndex<TStoredRecord> &GetIdIndex();
    virtual TContainerInformation &GetInformation();
    [[noreturn]] virtual void RaiseCorrupted();
    virtual ~TGlobalContainer();
    virtual void WriteToStream(QIODevice &AStream);
    virtual void ReadFromStream(QIODevice &AStream, const QByteArray &AArchiveToken);
    virtual void LoadFromResource(std::uint16_t AResourceId, bool AAppend);
    virtual void SaveToFile();
    virtual void LoadFromFile();
    virtual std::uint32_t NextId();
    virtual void Delete(std::int32_t APosition);
    virtual void Remove(TBasicDataObject *ARecord);
    virtual void Insert(TBasicDataObject *ARecord);
    virtual TBasicDataObject *FindById(std::uint32_t AId);
    virtual void Clear();
    virtual void AddMultiIndex(std::int32_t APropertyId);
    virtual TDataObjectsMultiIndex *GetMultiIndexByProperty(std::int32_t APropertyId);
    TBasicDataObject *GetItem(std::int32_t AIndex);

    // The body of LoadFromResource: a built-in table text (three bytes of byte-order mark,
    // then CSV lines in UTF-8). A text shorter than three bytes changes nothing.
    void LoadFromText(const QByteArray &AText, bool AAppend);

    // Where a record sits in each secondary index's bucket (-1: not there), so that an undo
    // can put it back exactly where it was.
    using TIndexPlaces = std::vector<std::int64_t>;
    TIndexPlaces PlacesOf(TBasicDataObject *ARecord);
    void RestoreToMultiIndexes(TBasicDataObject *ARecord, const TIndexPlaces &APlaces);
    // The record's key in each secondary index (-1: it has no such property).
    using TIndexKeys = std::vector<std::int64_t>;
    TIndexKeys KeysOf(TBasicDataObject *ARecord);
    // Enters a record taken out of the secondary indexes after its values changed: under an
    // unchanged key it goes back to its former place, under a new key to the bucket's end.
    void Reindex(TBasicDataObject *ARecord, const TIndexKeys &AFormerKeys, const TIndexPlaces &APlaces);
    // Takes the record at APosition out of the table and its indexes and hands it to the
    // caller; null for a position out of range.
    TBasicDataObject *Detach(std::int32_t APosition);
    // Puts a detached record back at APosition (the end when beyond it) under its own id and
    // at its former places in the secondary indexes.
    void Reattach(TBasicDataObject *ARecord, std::int32_t APosition, const TIndexPlaces &APlaces);
    // The record's position in Records, or -1.
    std::int32_t IndexOfRecord(TBasicDataObject *ARecord);
    // Takes over the records, last id and block header of another table of the same type
    // and indexes, leaving it empty.
    void TakeOver(TGlobalContainer &AOther);
    // Adds a copy of every record of ASource (a table of the same type and indexes); stored
    // records share their bytes.
    void CopyRecordsOf(TGlobalContainer &ASource);

    TDBStorageCore *Storage;
    std::int32_t TypeId;
    QByteArray FileName;
    QByteArray Name;
    TContainerInformation Information;
    std::uint32_t LastId = 0;
    bool IsDictionary = false;
    std::int32_t DirectoryTypeId = 0;
    TColsRange KeyColumns;
    TRecordList Records{*this};
    CommonContainer<TDataObjectsMultiIndex> MultiIndexes;
    TSimpleIndex<TStoredRecord> IdIndex;

    // The object of a record found in an index.
    TBasicDataObject *ObjectOf(TStoredRecord *ASlot) { return Records.ObjectOf(ASlot); }
    // A new object of this table's type read from stored bytes in the current data version.
    TBasicDataObject *MakeObject(const char *ABytes, std::uint32_t ASize);
    // The record's values to look at, without making it an object of its own: its object
    // when it has one, otherwise one object of this table read from the stored bytes, with
    // texts that point into them. That one serves until the next Peek of this table, and
    // nothing of it may be copied into an object that outlives the call. Null for none.
    TBasicDataObject *Peek(TStoredRecord *ASlot);
    TBasicDataObject *PeekById(std::uint32_t AId) { return Peek(IdIndex.Get(AId)); }
    TBasicDataObject *PeekAt(std::int32_t AIndex)
    {
        return AIndex >= 0 ? Peek(Records.SlotAt(static_cast<std::uint32_t>(AIndex))) : nullptr;
    }
    // Copies the values of the record AId into AObject, as CopyPropertiesFrom with link
    // columns; false when there is no such record.
    bool ReadInto(std::uint32_t AId, TBasicDataObject *AObject);

private:
    // Reads the block's records into this table, a scratch one that is not yet live (a
    // failure leaves records behind whose bytes it does not hold). An id AExisting holds
    // too is damage.
    void ReadRecords(QIODevice &AStream, const TContainerInformation &AInformation, const TGlobalContainer *AExisting);
    // An empty table of this type with the same secondary indexes.
    std::unique_ptr<TGlobalContainer> Sibling();
    bool SameIndexesAs(TGlobalContainer &AOther);
    // Exchanges the records and the entries of every index with AOther, which has the same
    // indexes.
    void SwapRecords(TGlobalContainer &AOther) noexcept;
    // The unsigned value of the record's property APropertyId; false when it has none.
    bool IndexedValue(TBasicDataObject *ARecord, std::int32_t AIndex, std::uint32_t &AValue);
    // A stored record's indexed value, read from the object its bytes were checked with.
    void AddToMultiIndexes(TStoredRecord *ASlot, TBasicDataObject *AValues);
    // Reused while reading stored records.
    std::unique_ptr<QBuffer> FReader;
    std::unique_ptr<TBasicDataObject> FPeek;
    // Position of each multi-index's property in this table's records, learnt on first use.
    std::vector<std::int32_t> FIndexedPositions;
};

TBasicDataObject *TRecordList::iterator::operator*() const
{
    TStoredRecord *slot = FList->FSlots[FIndex];
    return FPeek ? FList->FTable.Peek(slot) : FList->ObjectOf(slot);
}

class TDBStorageCore
{
public:
    TDBStorageCore();
    TDBStorageCore(const TDBStorageCore &) = delete;
    TDBStorageCore &operator=(const TDBStorageCore &) = delete;
    virtual ~TDBStorageCore();

    virtual std::int32_t GetContainerCount();
    virtual TGlobalContainer *GetContainer(std::int32_t AIndex);
    virtual std::int32_t FilterEntities(QStringList &ALines);
    // Without key columns the table's set is empty.
    virtual TGlobalContainer *RegisterContainer(std::int32_t ATypeId, const QByteArray &AName,
                                                const QByteArray &AFileName, bool AIsDictionary,
                                                std::int32_t ADirectoryTypeId, const TColsRange *AKeyColumns = nullptr);
    virtual void FindDuplicates(TBasicDataObject *AObject, const TDuplicateOptions &AOptions,
                                std::vector<std::uint32_t> &AIds);
    // Writes where the stream stands; a memory stream is emptied first.
    virtual void WriteArchiveHeader(QIODevice &AStream);
    virtual void WriteContainers(QIODevice &AStream);
    virtual void AddQueryColumn(TQueryLists &AQuery, std::int32_t ASymbol, std::int32_t AKind, const QString &ACaption);
    virtual void CloneContainers(CommonContainer<TGlobalContainer> &AContainers);
    virtual void ReplaceContainers(CommonContainer<TGlobalContainer> &AContainers);
    virtual void DeleteObjectTree(TBasicDataObject *AObject);
    virtual void QueryByIndex(TQueryLists &AQuery, std::int32_t ATypeId, std::int32_t ASymbol,
                              std::int32_t APropertyId);
    virtual void AfterArchiveRestored(TArchiveInformation &AInformation);
    virtual void AfterContainerRestored(TGlobalContainer *AContainer);
    [[noreturn]] virtual void RaiseCorrupted();
    virtual std::uint32_t ResolveDuplicates(TBasicDataObject *AObject, const TDuplicateOptions *AOptions);
    virtual void AddToDictionary(TBasicDataObject *AObject, const TDictionaryOptions *AOption);
    virtual void InsertObject(TBasicDataObject *AObject);
    virtual void ReadObject(TBasicDataObject *AObject);
    virtual void DeleteObject(std::int32_t ATypeId, std::uint32_t AId);
    virtual void UpdateObjectTree(TBasicDataObject *AObject);
    virtual void InsertObjectTree(TBasicDataObject *AObject);
    virtual void DeleteChildObject(std::int32_t ATypeId, std::uint32_t AId);
    virtual void ClearContainer(std::int32_t ATypeId);
    virtual void ClearAll();
    virtual void ClearDictionary(std::int32_t ATypeId);
    virtual void UpdateObject(TBasicDataObject *AObject);
    virtual void ExecuteQuery(TQueryLists &AQuery) = 0;
    virtual bool ObjectExists(std::int32_t ATypeId, std::uint32_t AId);
    virtual std::int32_t GetObjectCount(std::int32_t ATypeId);
    virtual std::int32_t GetFilteredObjectCount(std::int32_t ATypeId, std::int32_t AFilter);
    virtual TGlobalContainer *GetContainerByType(std::int32_t ATypeId);
    // The archive goes onto the stream as it is written (WriteArchiveThrough); a memory
    // stream is emptied first.
    virtual void WriteArchive(QIODevice &AStream, bool ACompress);
    virtual void SaveArchiveToFile(const QString &AFileName, bool ACompress);
    virtual void ReadArchiveInformation(QIODevice &AStream, TArchiveInformation &AInformation);
    virtual void ReadArchiveFileInformation(const QString &AFileName, TArchiveInformation &AInformation);
    virtual void RestoreArchive(QIODevice &AStream);
    virtual void RestoreArchiveFromFile(const QString &AFileName);
    virtual QString GetContainerCaption(std::int32_t ATypeId);
    virtual QString GetQueryCaption(std::int32_t AQueryId);
    virtual QString GetPropertyCaption(std::int32_t APropertyId);
    // What a save tells of ARecord's value AProperty that the file could not read back.
    virtual QString UnstorableValueText(TBasicDataObject *ARecord, const TObjectProperty &AProperty);
    virtual void ReadObjectTree(TBasicDataObject *AObject);
    virtual bool IsValidArchiveSignature(const QByteArray &AToken) = 0;
    virtual bool CanReadContainer(const QByteArray &AName, const QByteArray &AToken) = 0;

    QByteArray VersionSign;
    QByteArray ArchiveVersionSign;
    CommonContainer<TGlobalContainer> Tables;
    TSimpleIndex<TGlobalContainer> TableIndex;

    class TJournal;

protected:
    // The table of the type id, or code 5.
    TGlobalContainer *RequireContainer(std::int32_t ATypeId);
    // Loads a whole archive file into AStream (opened for reading at 0), unzipped when it is
    // a ZIP archive.
    void LoadArchiveFile(const QString &AFileName, QBuffer &AStream);
    // Runs AWrite, which writes the plain archive, on a device that passes it on to AStream
    // as it comes, straight or through Deflate into a one-entry ZIP archive on a seekable
    // stream: no copy of the company is built in memory. A memory stream is emptied first.
    // An archive the reader would refuse (MaxUnzippedSize, and MaxZipEntrySize compressed)
    // raises EArchiveTooLarge with its whole size; a stream that fails raises its reason
    // (for a file, which file and why). AStream then holds part of an archive.
    void WriteArchiveThrough(QIODevice &AStream, bool ACompress, const std::function<void(QIODevice &)> &AWrite);

private:
    // Writes the object's changed columns into ARecord and re-indexes it; the record is as
    // before when indexing fails.
    void UpdateRecord(TGlobalContainer *ATable, TBasicDataObject *ARecord, TBasicDataObject *AObject);
    // Sets a link property of AObject, journalled.
    void SetLinkProperty(TBasicDataObject *AObject, std::uint32_t AColumn, std::uint32_t AValue);
    // Stores a new item of AList with its parent's id and type set, journalled.
    void InsertListItem(TBasicObjectList *AList, TBasicDataObject *AItem, TBasicDataObject *AParent);
    void InsertTreeNode(TBasicDataObject *AObject);
    void UpdateTreeNode(TBasicDataObject *AObject);
    void DeleteTreeNode(TBasicDataObject *AObject);
    // Runs a tree operation so that a failure undoes what the same call did before it.
    template <class F>
    void RunJournalled(F &&AOperation);

    // The undo journal of the tree operation that is running, null between operations.
    TJournal *FJournal = nullptr;
};

} // namespace Dbstorage

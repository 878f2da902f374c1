#pragma once

// A record store over the framework's test model, with the archive layout of the trip
// database (eight reserved bytes after the header), a dictionary with a directory table,
// and an in-memory table filled from built-in texts.

#include "dbengine/Dbstoragecore.h"
#include "TestModel.h"
#include "testsupport/PropertyPrinters.h"

#include <QBuffer>

#include <functional>

namespace StoreTestModel {

enum : std::uint16_t {
    KindType = 3100,  // a dictionary whose entries are listed in a directory
    EntryType = 3101, // the directory of kinds
    SeedType = 3102,  // an in-memory table filled from text
};

enum : std::uint16_t {
    KindName = 3110,
    KindNote = 3111,
    KindGroup = 3112,
    EntryRef = 3120,
    SeedCode = 3130,
    SeedLabel = 3131,
    SeedCount = 3132,
};

// Two kinds are duplicates when their names are equal.
class TKind : public TBasicDataObject
{
public:
    TKind()
        : TBasicDataObject(KindType), Name(this, QString(), KindName), Note(this, QString(), KindNote),
          Group(this, 0, KindGroup)
    {
    }
    bool IsDuplicateOf(TBasicDataObject *AObject) override
    {
        auto *other = dynamic_cast<TKind *>(AObject);
        return other != nullptr && other->Name.AsString() == Name.AsString();
    }
    QString DuplicateKey() override { return Name.AsString(); }
    TVarcharProperty Name;
    TVarcharProperty Note;
    TUnsignedIntegerProperty Group;
};

class TEntry : public TBasicDataObject
{
public:
    TEntry() : TBasicDataObject(EntryType), Ref(this, QString(), EntryRef) {}
    TVarcharProperty Ref;
};

class TSeed : public TBasicDataObject
{
public:
    TSeed()
        : TBasicDataObject(SeedType), Code(this, QString(), SeedCode), Label(this, QString(), SeedLabel),
          Count(this, 0, SeedCount)
    {
    }
    TVarcharProperty Code;
    TVarcharProperty Label;
    TIntegerProperty Count;
};

// Makes a factory of the test model and the types above the current one for its scope.
class Scope
{
public:
    Scope();
    ~Scope();
    TTvObjectFactory Factory;

private:
    TDataObjectFactory *FFormer;
};

// Which tables a store registers, so that tests can leave one out.
struct TTables
{
    bool Items = true;
};

class TTestStore : public Dbstorage::TDBStorageCore
{
public:
    // Tables in this order: children, parents, kinds, kind entries (named "entries"; all
    // persisted), seeds (in memory), items (persisted, indexed on the parent id and the
    // parent type).
    explicit TTestStore(TTables ATables = TTables());

    void WriteArchive(QIODevice &AStream, bool ACompress) override;
    void ReadArchiveInformation(QIODevice &AStream, Dbstorage::TArchiveInformation &AInformation) override;
    bool IsValidArchiveSignature(const QByteArray &AToken) override;
    bool CanReadContainer(const QByteArray &AName, const QByteArray &AToken) override;
    // Query 29 lists the items of a parent; every other id is unknown.
    void ExecuteQuery(TQueryLists &AQuery) override;
    QString GetPropertyCaption(std::int32_t APropertyId) override;
    // The archive file read as a restore reads it, before any table is built from it.
    using Dbstorage::TDBStorageCore::LoadArchiveFile;

    // A table registered under this name is not in any archive.
    QByteArray SkippedName;
    std::int32_t RestoredTables = 0;
    std::int32_t RestoredArchives = 0;

    void AfterContainerRestored(Dbstorage::TGlobalContainer *AContainer) override;
    void AfterArchiveRestored(Dbstorage::TArchiveInformation &AInformation) override;
};

// Every table's block (last id, record count, records), in table order: equal snapshots
// mean equal stores.
QByteArray Snapshot(Dbstorage::TDBStorageCore &AStore, bool APersistedOnly = false);
// The same without the last ids, which an undone insert leaves where they were.
QByteArray RecordsSnapshot(Dbstorage::TDBStorageCore &AStore);

// The code of the store error AWork throws; 0 when it throws none.
std::uint32_t StoreCode(const std::function<void()> &AWork);

// A table block with the token, count and last id given and the records' bytes.
QByteArray Block(const QByteArray &AToken, std::uint32_t ACount, std::uint32_t ALastId,
                 const QByteArray &ARecords = QByteArray());
// The stored form of a child record.
QByteArray ChildRecord(std::uint32_t AId, const QString &AName, std::int32_t ACount = 0);

} // namespace StoreTestModel

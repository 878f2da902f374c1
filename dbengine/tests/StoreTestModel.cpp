/*
 * Builds the store and the byte-level helpers that storage tests share. A Scope installs the
 * object factory, TTestStore registers the tables and fixes the archive layout, and the snapshot
 * functions turn a store into bytes that tests can compare. Block and ChildRecord go the other way
 * and make stored bytes by hand, for feeding to a reader. The archive writer and reader here must
 * stay in step, since both handle the same eight extra bytes.
 */
#include "StoreTestModel.h"

#include "Dbappcommonszip.h"
#include "dbengine/DbstoragecoreDetail.h"

namespace StoreTestModel {

using namespace Dbstorage;

namespace {

TBasicDataObject *Create(std::uint32_t AType, bool AShallow)
{
    switch (AType) {
    case KindType:
        return new TKind();
    case EntryType:
        return new TEntry();
    case SeedType:
        return new TSeed();
    default:
        // Types not listed above go on to the framework's test model, so one factory serves both
        // sets.
        return TestModel::Create(AType, AShallow);
    }
}

} // namespace

Scope::Scope()
{
    Factory.SetObjectCreator(&Create);
    // The former factory is kept for the destructor, so nested scopes must end in reverse order of
    // their creation.
    FFormer = ReplaceCurrentDataObjectFactory(&Factory);
}

Scope::~Scope()
{
    // Runs before the member Factory is destroyed, so the current factory does not point to a dead
    // object.
    ReplaceCurrentDataObjectFactory(FFormer);
}

TTestStore::TTestStore(TTables ATables)
{
    VersionSign = "TV195MRV23";
    ArchiveVersionSign = "TV100MRV09_BCK";
    RegisterContainer(TestModel::ChildType, "", "Data\\children.dat", true, 0);
    RegisterContainer(TestModel::ParentType, "", "Data\\parents.dat", false, 0);
    TColsRange keys;
    keys << KindName;
    RegisterContainer(KindType, "", "Data\\kinds.dat", true, EntryType, &keys)->AddMultiIndex(KindGroup);
    RegisterContainer(EntryType, "entries", "Data\\kindsdir.dat", false, 0);
    // The empty file name marks this table as in-memory; Snapshot leaves it out when only
    // persisted tables are wanted.
    RegisterContainer(SeedType, "", "", false, 0);
    if (ATables.Items) {
        TGlobalContainer *items = RegisterContainer(TestModel::ItemType, "", "Data\\items.dat", false, 0);
        items->AddMultiIndex(TestModel::ItemParentId);
        items->AddMultiIndex(TestModel::ItemParentType);
    }
}

void TTestStore::WriteArchive(QIODevice &AStream, bool ACompress)
{
    WriteArchiveThrough(AStream, ACompress, [this](QIODevice &AArchive) {
        // Writes go to AArchive, the stream handed to this callback, and not to AStream. The order
        // is header, eight zero bytes, tables, as ReadArchiveInformation expects.
        WriteArchiveHeader(AArchive);
        const char reserved[8] = {};
        Detail::WriteExact(AArchive, reserved, 8);
        WriteContainers(AArchive);
    });
}

void TTestStore::ReadArchiveInformation(QIODevice &AStream, TArchiveInformation &AInformation)
{
    TDBStorageCore::ReadArchiveInformation(AStream, AInformation);
    // Steps over the reserved bytes, so that the stream stands at the first table; without it the
    // tables would be read eight bytes too early.
    Detail::ReadExact(AStream, 8);
}

bool TTestStore::IsValidArchiveSignature(const QByteArray &AToken)
{
    // Must equal the ArchiveVersionSign set in the constructor, or the store would refuse its own
    // archives.
    return AToken == "TV100MRV09_BCK";
}

bool TTestStore::CanReadContainer(const QByteArray &AName, const QByteArray &AToken)
{
    // The isEmpty test keeps an unset SkippedName from matching a table whose name is empty.
    return AToken != "TMP" && (SkippedName.isEmpty() || AName != SkippedName);
}

void TTestStore::ExecuteQuery(TQueryLists &AQuery)
{
    if (AQuery.QueryId != 29)
        throw TStoreError(ecInvalidRequest);
    QueryByIndex(AQuery, TestModel::ItemType, 3020, TestModel::ItemParentId);
}

QString TTestStore::GetPropertyCaption(std::int32_t APropertyId)
{
    return APropertyId == 3020 ? QStringLiteral("Pozycja – nazwa") : QString();
}

void TTestStore::AfterContainerRestored(TGlobalContainer *)
{
    ++RestoredTables;
}

void TTestStore::AfterArchiveRestored(TArchiveInformation &)
{
    ++RestoredArchives;
}

QByteArray Snapshot(TDBStorageCore &AStore, bool APersistedOnly)
{
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    for (std::int32_t i = 0; i < AStore.GetContainerCount(); ++i) {
        TGlobalContainer *table = AStore.GetContainer(i);
        if (APersistedOnly && table->FileName.isEmpty())
            continue;
        // The type id before each block ties the bytes to their table, so equal contents in
        // different tables still differ.
        Detail::WriteUInt32(out, static_cast<std::uint32_t>(table->TypeId));
        table->WriteToStream(out);
    }
    return out.data();
}

QByteArray RecordsSnapshot(TDBStorageCore &AStore)
{
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    for (std::int32_t i = 0; i < AStore.GetContainerCount(); ++i) {
        TGlobalContainer *table = AStore.GetContainer(i);
        Detail::WriteUInt32(out, static_cast<std::uint32_t>(table->TypeId));
        // Writes the count itself because WriteToStream, which Snapshot uses, would also bring in
        // the last id.
        Detail::WriteUInt32(out, static_cast<std::uint32_t>(table->Count()));
        table->WriteObjects(out);
    }
    return out.data();
}

QByteArray Block(const QByteArray &AToken, std::uint32_t ACount, std::uint32_t ALastId, const QByteArray &ARecords)
{
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    Detail::WriteExact(out, AToken.constData(), AToken.size());
    // The count is written as given and not checked against ARecords, so a test can announce 3
    // records and supply the bytes of one.
    Detail::WriteUInt32(out, ACount);
    Detail::WriteUInt32(out, ALastId);
    Detail::WriteExact(out, ARecords.constData(), ARecords.size());
    return out.data();
}

std::uint32_t StoreCode(const std::function<void()> &AWork)
{
    try {
        // Catches only TStoreError; an exception of another type passes through to the test.
        AWork();
    } catch (const TStoreError &e) {
        return e.Code;
    }
    return 0;
}

QByteArray ChildRecord(std::uint32_t AId, const QString &AName, std::int32_t ACount)
{
    TestModel::TChild child;
    child.SetId(AId);
    child.Name = AName;
    child.Count = ACount;
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    // Lets a real TChild write itself, so the bytes follow the model's own format if its
    // properties change.
    child.WriteToStream(out);
    return out.data();
}

} // namespace StoreTestModel

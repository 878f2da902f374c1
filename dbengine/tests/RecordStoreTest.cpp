/*
 * Tests the tables of a store and the store's operations on single records: numbering of ids,
 * reading of stored blocks, indexes, partial updates, duplicates, dictionaries and queries.
 * Helpers build the bytes of records, and the fixture inserts short records and returns the ids
 * that the store gave them. Blocks are read through a memory buffer, both whole ones and damaged
 * ones. Where an operation must fail without effect, State or single checks compare the table
 * before and after. Expected ids such as 1 or 2 rely on each test starting with a new store.
 */
#include "StoreTestModel.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <memory>

using namespace Dbstorage;
using namespace StoreTestModel;
using TestModel::TChild;
using TestModel::TItem;

namespace {

// The stored form of a record.
QByteArray RecordOf(TBasicDataObject &AObject)
{
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    AObject.WriteToStream(out);
    return out.data();
}

// The bytes of one item as a block holds them. The parent id is a parameter because the item table
// is indexed by it, so a test can choose which records share a key.
QByteArray ItemRecord(std::uint32_t AId, const QString &AName, std::uint32_t AParentId)
{
    TItem item;
    item.SetId(AId);
    item.Name = AName;
    item.ParentId = AParentId;
    item.ParentTypeId = TestModel::ParentType;
    return RecordOf(item);
}

// A parent record as a format before the recent column stored it: a save writes it longer.
QByteArray EarlierParentRecord(std::uint32_t AId, const QByteArray &AName)
{
    TestModel::TParent parent(true);
    parent.SetId(AId);
    parent.Name = QString::fromLatin1(AName);
    // Id, name with its length byte, child and reference ids, then the recent column.
    return RecordOf(parent).remove(4 + 1 + AName.size() + 8, 4);
}

// What a table holds, record by record, as its indexes find it: equal states, equal tables.
QStringList State(TGlobalContainer *ATable)
{
    // The first line holds what belongs to the table as a whole, so a changed next id or block
    // header shows even when the records are the same.
    const TContainerInformation &information = ATable->GetInformation();
    QStringList lines{QStringLiteral("next id %1, block %2 of %3 records, last id %4")
                          .arg(ATable->NextId())
                          .arg(QString::fromLatin1(information.Token))
                          .arg(information.RecordCount)
                          .arg(information.LastId)};
    for (std::uint32_t i = 0; i < ATable->Records.Count(); ++i) {
        TStoredRecord *slot = ATable->Records.SlotAt(i);
        TBasicDataObject *record = ATable->Peek(slot);
        QStringList values{QString::number(record->GetId())};
        for (std::int32_t k = 0; k < record->GetPropertyCount(); ++k)
            values << record->GetProperty(k)->AsString();
        // The id index must lead back to this very slot. The words are added only when it does
        // not, so a damaged index makes two states differ.
        if (ATable->IdIndex.Get(slot->Id) != slot)
            values << QStringLiteral("not under its id");
        for (TDataObjectsMultiIndex *index : ATable->MultiIndexes) {
            // The key is read from the record and then looked up in the index, so a record filed
            // under an old key gives another line. With items under the keys 7, 8 and 7, key 7
            // counts two records and key 8 one.
            const std::uint32_t key =
                record->FindProperty(static_cast<std::uint32_t>(index->GetPropertyId()))->AsString().toUInt();
            values << QStringLiteral("%1 of %2 under %3")
                          .arg(index->PositionOf(key, slot))
                          .arg(index->Count(key))
                          .arg(key);
        }
        lines << values.join(QLatin1Char('|'));
    }
    return lines;
}

class RecordStore : public ::testing::Test
{
protected:
    // Declared before the store, so the model is set up first and is destroyed after it.
    Scope FModel;
    TTestStore FStore;

    TGlobalContainer *Table(std::int32_t AType) { return FStore.GetContainerByType(AType); }

    std::uint32_t InsertChild(const QString &AName, std::int32_t ACount = 0)
    {
        TChild child;
        child.Name = AName;
        child.Count = ACount;
        FStore.InsertObject(&child);
        // The insert writes the new id into the caller's object, which is where it is read from
        // here.
        return child.GetId();
    }
    std::uint32_t InsertItem(std::uint32_t AParentId, const QString &AName = QString())
    {
        TItem item;
        item.ParentId = AParentId;
        item.Name = AName;
        FStore.InsertObject(&item);
        return item.GetId();
    }
    std::uint32_t InsertKind(const QString &AName, const QString &ANote = QString())
    {
        TKind kind;
        kind.Name = AName;
        kind.Note = ANote;
        FStore.InsertObject(&kind);
        return kind.GetId();
    }
    // Reads one block into the child table.
    void ReadChildBlock(const QByteArray &ABlock)
    {
        QBuffer stream;
        stream.setData(ABlock);
        stream.open(QIODevice::ReadOnly);
        // The token passed here is the archive's; the block carries a token of its own in its
        // header.
        Table(TestModel::ChildType)->ReadFromStream(stream, "TV100MRV09_BCK");
    }
};

// ---------------------------------------------------------------------------------------
// Tables

TEST_F(RecordStore, IdsAreNeverHandedOutTwice)
{
    EXPECT_EQ(1u, InsertChild("a"));
    EXPECT_EQ(2u, InsertChild("b"));
    EXPECT_EQ(3u, InsertChild("c"));
    TGlobalContainer *children = Table(TestModel::ChildType);
    // Takes away the record with the highest id and then all the others. The next id must still be
    // 4, so it cannot be worked out from the records that are left.
    children->Remove(children->FindById(3));
    children->Clear();
    EXPECT_EQ(0, children->Count());
    EXPECT_EQ(4u, InsertChild("d"));
    // Clear must empty the id index as well, or id 1 would still lead to a record.
    EXPECT_EQ(nullptr, children->FindById(1));
}

TEST_F(RecordStore, LastIdsSurviveClearAll)
{
    InsertChild("a");
    InsertChild("b");
    InsertItem(1);
    // Each table counts for itself: after two children and one item, the next ids are 3 and 2.
    FStore.ClearAll();
    EXPECT_EQ(0, FStore.GetObjectCount(TestModel::ChildType));
    EXPECT_EQ(3u, InsertChild("c"));
    EXPECT_EQ(2u, InsertItem(1));
}

TEST_F(RecordStore, BlockSetsTheLastId)
{
    // The block announces three records and last id 7. Its ids have gaps, so the lookup of 5 goes
    // by id and not by position, and the next id is 7 + 1 = 8.
    ReadChildBlock(Block("TV195MRV23", 3, 7, ChildRecord(2, "b") + ChildRecord(5, "e") + ChildRecord(7, "g")));
    TGlobalContainer *children = Table(TestModel::ChildType);
    EXPECT_EQ(3, children->Count());
    EXPECT_EQ(8u, children->NextId());
    EXPECT_EQ(QStringLiteral("e"), static_cast<TChild *>(children->FindById(5))->Name.AsString());
    EXPECT_EQ(QByteArray("TV195MRV23"), children->GetInformation().Token);
    EXPECT_EQ(3u, children->GetInformation().RecordCount);
    EXPECT_EQ(7u, children->GetInformation().LastId);
}

TEST_F(RecordStore, EmptyBlockKeepsItsLastId)
{
    // No record tells how far the numbering had come, so it has to be taken from the header: last
    // id 12 gives next id 13.
    ReadChildBlock(Block("TV120MRV12", 0, 12));
    EXPECT_EQ(0, Table(TestModel::ChildType)->Count());
    EXPECT_EQ(13u, Table(TestModel::ChildType)->NextId());
}

TEST_F(RecordStore, LastIdBelowTheIndexLimitLoadsAndTakesOneMoreRecord)
{
    // The highest last id that still loads, because it leaves room for one id, MaxIndexSize
    // itself. The insert below uses that one up.
    ReadChildBlock(Block("TV195MRV23", 0, MaxIndexSize - 1));
    EXPECT_EQ(MaxIndexSize, Table(TestModel::ChildType)->NextId());
    EXPECT_EQ(MaxIndexSize, InsertChild("last"));
    EXPECT_EQ(1, Table(TestModel::ChildType)->Count());
    // The next insert would need an id beyond the index.
    EXPECT_THROW(InsertChild("over"), EMaxIndexSizeExceeded);
    EXPECT_EQ(1, Table(TestModel::ChildType)->Count());
}

// Each case breaks one rule of a block and must end in the same exception. The first two lie just
// past the limit that the test above still accepts.
TEST_F(RecordStore, DamagedBlocksAreCorrupt)
{
    // Six records cannot have different ids when the last id is 5. The count of 4000000 stays
    // below its last id, so that rule does not catch it, and it has to be held against the bytes
    // that follow, which are those of one record. The last two cases cut the data short, once
    // inside a record and once down to 15 bytes of a block without records.
    const struct
    {
        const char *Name;
        QByteArray Bytes;
    } cases[] = {
        {"last id at the limit: no record could be added", Block("TV195MRV23", 0, MaxIndexSize)},
        {"last id one above the limit", Block("TV195MRV23", 0, MaxIndexSize + 1)},
        {"record id 0", Block("TV195MRV23", 1, 5, ChildRecord(0, "zero"))},
        {"record id above the last id", Block("TV195MRV23", 1, 5, ChildRecord(6, "six"))},
        {"two records under one id", Block("TV195MRV23", 2, 5, ChildRecord(2, "a") + ChildRecord(2, "b"))},
        {"unknown token", Block("TV999MRV99", 0, 5)},
        {"more records than ids", Block("TV195MRV23", 6, 5, ChildRecord(1, "a").repeated(6))},
        {"count the bytes cannot hold", Block("TV195MRV23", 4000000, 52000000, ChildRecord(1, "a"))},
        {"record cut short", Block("TV195MRV23", 1, 5, ChildRecord(1, "abcdef").left(9))},
        {"header cut short", Block("TV195MRV23", 1, 5).left(15)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            ReadChildBlock(c.Bytes);
            // Reached when the damaged block was accepted. An exception of another type is not
            // caught here, and the test framework reports it as a failure.
            ADD_FAILURE() << "no exception";
        } catch (const ECorruptedStorage &e) {
            EXPECT_EQ(QStringLiteral("Corrupted storage."), e.Message());
        }
    }
}

// A failed read must leave no trace in a table already in use: records, ids, header values and
// both kinds of indexes are compared through State.
TEST_F(RecordStore, ADamagedBlockLeavesALiveTableAsItWas)
{
    // Keys 7, 8 and 7, so one index list holds two records and their order counts.
    const QByteArray items =
        Block("TV195MRV23", 3, 10, ItemRecord(1, "a", 7) + ItemRecord(2, "b", 8) + ItemRecord(3, "c", 7));
    // Two whole records, then one cut short.
    const QByteArray damagedItems =
        Block("TV195MRV23", 3, 10, ItemRecord(4, "d", 7) + ItemRecord(5, "e", 9) + ItemRecord(6, "f", 7)).chopped(3);
    // The cases differ in how the records reach the table. The first and the last use the current
    // form, the second an earlier, shorter one, and the last skips the header and so adds to what
    // the table already has.
    const struct
    {
        const char *Name;
        std::int32_t Type;
        QByteArray Live;
        QByteArray Damaged;
        // The records only, read after the header: they would join the table's own.
        bool RecordsOnly;
    } cases[] = {
        {"records kept in the block's bytes", TestModel::ItemType, items, damagedItems, false},
        {"records copied from an earlier form", TestModel::ParentType,
         Block("TV140MRV12", 2, 2, EarlierParentRecord(1, "a") + EarlierParentRecord(2, "b")),
         Block("TV140MRV12", 3, 5,
               EarlierParentRecord(3, "c") + EarlierParentRecord(4, "d") + EarlierParentRecord(5, "e"))
             .chopped(3),
         false},
        {"records read after the header", TestModel::ItemType, items, damagedItems, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // The cases share one store, so each begins by emptying the tables.
        FStore.ClearAll();
        TGlobalContainer *table = Table(c.Type);
        // A table read from a block, with a record put in since.
        {
            QBuffer stream;
            stream.setData(c.Live);
            stream.open(QIODevice::ReadOnly);
            table->ReadFromStream(stream, "TV100MRV09_BCK");
        }
        // This record comes from an insert and not from the block, so the table holds records of
        // both origins when the damaged data arrives.
        std::unique_ptr<TBasicDataObject> added(CreateDataObject(static_cast<std::uint32_t>(c.Type), true));
        FStore.InsertObject(added.get());
        const QStringList before = State(table);
        // The parent case has two records from its block and the added one, the item cases have
        // three and one. The assertion makes sure that there is something to lose.
        ASSERT_GE(table->Count(), 3);

        {
            // The block's bytes go with the stream.
            QBuffer stream;
            // Copies the bytes instead of sharing them with the case. They are freed with the
            // stream at the end of this scope, before the states are compared, so the table must
            // not depend on them.
            stream.setData(QByteArray(c.Damaged.constData(), c.Damaged.size()));
            stream.open(QIODevice::ReadOnly);
            if (c.RecordsOnly) {
                // Starts at the first record. The header is skipped, so the token and the count it
                // would have given are filled in by hand below.
                stream.seek(BlockHeaderSize);
                TContainerInformation information;
                information.Token = c.Damaged.left(BlockTokenLength);
                information.RecordCount = 3;
                EXPECT_THROW(table->ReadObjects(stream, "TV100MRV09_BCK", information), ECorruptedStorage);
            } else
                EXPECT_THROW(table->ReadFromStream(stream, "TV100MRV09_BCK"), ECorruptedStorage);
        }
        // Taken after the stream and its bytes are gone.
        EXPECT_EQ(before, State(table));
    }
}

TEST_F(RecordStore, InsertOfAnotherTypeLeavesTheTableAlone)
{
    TGlobalContainer *children = Table(TestModel::ChildType);
    auto item = std::make_unique<TItem>();
    // A record of the wrong type is passed over without an exception and gets no id. The test
    // keeps ownership of it through the unique pointer.
    children->Insert(item.get());
    EXPECT_EQ(0, children->Count());
    EXPECT_EQ(1u, children->NextId());
    EXPECT_EQ(0u, item->GetId());
}

TEST_F(RecordStore, UpdatedIndexedValueIsFoundUnderTheNewKeyOnly)
{
    const std::uint32_t id = InsertItem(12, "x");
    TDataObjectsMultiIndex *index = Table(TestModel::ItemType)->GetMultiIndexByProperty(TestModel::ItemParentId);
    ASSERT_NE(nullptr, index);
    EXPECT_EQ(1u, index->Count(12));

    TItem item;
    item.SetId(id);
    item.ParentId = 40;
    // The parent id is the one column listed, so the name "x" is not overwritten by the empty name
    // of this object.
    item.SetChangedColumns(TSmartColsRange() << TestModel::ItemParentId);
    FStore.UpdateObject(&item);
    // Both sides are checked: the old key must lose the record and the new key must gain it. A
    // record left under both would be listed for two parents.
    EXPECT_EQ(0u, index->Count(12));
    ASSERT_EQ(1u, index->Count(40));
    EXPECT_EQ(id, index->Get(40, 0)->GetId());
}

TEST_F(RecordStore, IndexedValueBeyondTheLimitChangesNothing)
{
    TItem item;
    // The value serves as an index key, so it is bound by the same limit as an id.
    item.ParentId = MaxIndexSize + 1;
    EXPECT_THROW(FStore.InsertObject(&item), EMaxIndexSizeExceeded);
    EXPECT_EQ(0, FStore.GetObjectCount(TestModel::ItemType));
    // The refused insert used up no id: the next one is still 1.
    EXPECT_EQ(1u, Table(TestModel::ItemType)->NextId());

    const std::uint32_t id = InsertItem(3, "kept");
    // The object still has the parent id beyond the limit, and now it also has a new name. The
    // update must refuse both, so that no half-changed record is left.
    item.SetId(id);
    item.Name = "changed";
    item.SetChangedColumns(TSmartColsRange() << 0u);
    EXPECT_THROW(FStore.UpdateObject(&item), EMaxIndexSizeExceeded);
    TItem stored;
    stored.SetId(id);
    FStore.ReadObject(&stored);
    EXPECT_EQ(QStringLiteral("kept"), stored.Name.AsString());
    EXPECT_EQ(3u, stored.ParentId);
    // The record is still filed under its old key 3.
    EXPECT_EQ(1u, Table(TestModel::ItemType)->GetMultiIndexByProperty(TestModel::ItemParentId)->Count(3));
}

// ---------------------------------------------------------------------------------------
// The store

TEST_F(RecordStore, RegisteringATypeAgainGivesTheFirstTable)
{
    TGlobalContainer *first = Table(TestModel::ChildType);
    // Comes with another name, an empty file name, another dictionary flag and another directory
    // type. None of these may replace what the first registration set.
    TGlobalContainer *again = FStore.RegisterContainer(TestModel::ChildType, "other", "", false, 77);
    EXPECT_EQ(first, again);
    EXPECT_EQ(QByteArray("Data\\children.dat"), again->FileName);
    EXPECT_TRUE(again->IsDictionary);
    EXPECT_EQ(0, again->DirectoryTypeId);
    EXPECT_EQ(6, FStore.GetContainerCount());
    EXPECT_TRUE(Table(KindType)->KeyColumns.Contains(KindName));
    // The key columns belong to the one table they were given for.
    EXPECT_FALSE(Table(TestModel::ParentType)->KeyColumns.Contains(KindName));
}

TEST_F(RecordStore, InsertStoresACopy)
{
    TChild child;
    child.Name = "first";
    FStore.InsertObject(&child);
    EXPECT_EQ(1u, child.GetId());
    // Changes the caller's object after the insert. The stored record must not follow, so the
    // store has to hold a copy.
    child.Name = "changed later";

    TChild read;
    read.SetId(1);
    FStore.ReadObject(&read);
    EXPECT_EQ(QStringLiteral("first"), read.Name.AsString());
}

TEST_F(RecordStore, MissingRecordsAndTables)
{
    TChild missing;
    missing.SetId(9);
    // For an ordinary object a missing record is an error, both on reading and on updating.
    EXPECT_EQ(ecObjectDoesntExist, StoreCode([&] { FStore.ReadObject(&missing); }));
    EXPECT_EQ(ecObjectDoesntExist, StoreCode([&] { FStore.UpdateObject(&missing); }));

    // Built as a reference, which may point to nothing: reading it raises no error and leaves its
    // values alone.
    TChild reference(nullptr, 0, true);
    reference.SetId(9);
    reference.Name = "unchanged";
    FStore.ReadObject(&reference);
    EXPECT_EQ(QStringLiteral("unchanged"), reference.Name.AsString());

    // The store has no table for this type. The operations report that as a failed query, while
    // asking for the table itself just gives null.
    TestModel::TOther other;
    EXPECT_EQ(ecDbQueryFailed, StoreCode([&] { FStore.InsertObject(&other); }));
    EXPECT_EQ(ecDbQueryFailed, StoreCode([&] { FStore.ReadObject(&other); }));
    EXPECT_EQ(ecDbQueryFailed, StoreCode([&] { FStore.ObjectExists(TestModel::OtherType, 1); }));
    EXPECT_EQ(ecDbQueryFailed, StoreCode([&] { FStore.GetObjectCount(TestModel::OtherType); }));
    EXPECT_EQ(ecDbQueryFailed, StoreCode([&] { FStore.ClearContainer(TestModel::OtherType); }));
    EXPECT_EQ(nullptr, FStore.GetContainerByType(TestModel::OtherType));
}

TEST_F(RecordStore, UpdateCopiesTheChangedColumnsOnly)
{
    const std::uint32_t id = InsertChild("name", 5);
    TChild change;
    change.SetId(id);
    change.Name = "new name";
    change.Count = 99;
    // The object carries a new name and a new count, but just the count is listed, so the stored
    // name stays.
    change.SetChangedColumns(TSmartColsRange() << TestModel::ChildCount);
    FStore.UpdateObject(&change);

    TChild read;
    read.SetId(id);
    FStore.ReadObject(&read);
    EXPECT_EQ(QStringLiteral("name"), read.Name.AsString());
    EXPECT_EQ(99, read.Count);

    change.Count = 7;
    // The count is now both listed as changed and barred from updates. The bar wins, so 99 stays
    // and 7 is not stored.
    change.SetNoUpdateColumns(TSmartColsRange() << TestModel::ChildCount);
    FStore.UpdateObject(&change);
    FStore.ReadObject(&read);
    EXPECT_EQ(99, read.Count);
}

TEST_F(RecordStore, CountsAndExistence)
{
    InsertChild("a");
    InsertChild("b");
    EXPECT_EQ(2, FStore.GetObjectCount(TestModel::ChildType));
    // The filter has no effect in this store: zero, negative and large values all give the full
    // count.
    for (std::int32_t filter : {0, 1, -5, 1000})
        EXPECT_EQ(2, FStore.GetFilteredObjectCount(TestModel::ChildType, filter));
    EXPECT_TRUE(FStore.ObjectExists(TestModel::ChildType, 2));
    EXPECT_FALSE(FStore.ObjectExists(TestModel::ChildType, 3));
}

// Runs each mode against the records "same", "other" and "same". Mode 0 leaves everything alone,
// mode 1 refuses with an error, mode 2 deletes both duplicates and leaves one record, and mode 3
// copies the new note into both and returns 1.
TEST_F(RecordStore, DuplicateModes)
{
    const struct
    {
        std::int32_t Mode;
        std::uint32_t Result;
        std::uint32_t Code;
        std::int32_t CountAfter;
        const char *NoteAfter;
    } cases[] = {
        {0, 0, 0, 3, "old"},
        {1, 0, ecDuplicatedObject, 3, "old"},
        {2, 0, 0, 1, nullptr},
        {3, 1, 0, 3, "new"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Mode);
        // A new store for each mode, so the ids start at 1 again and no mode sees the changes of
        // another.
        TTestStore store;
        TKind kind;
        // The same object is inserted three times. Each insert stores a copy under a new id, so
        // the two records named "same" have the ids 1 and 3.
        for (const char *name : {"same", "other", "same"}) {
            kind.Name = name;
            kind.Note = "old";
            store.InsertObject(&kind);
        }
        TKind fresh;
        fresh.Name = "same";
        fresh.Note = "new";
        // Names the column that mode 3 may copy into the duplicates it finds.
        fresh.SetChangedColumns(TSmartColsRange() << KindNote);
        const TDuplicateOptions options{c.Mode, 0};
        std::uint32_t result = 0;
        EXPECT_EQ(c.Code, StoreCode([&] { result = store.ResolveDuplicates(&fresh, &options); }));
        EXPECT_EQ(c.Result, result);
        EXPECT_EQ(c.CountAfter, store.GetObjectCount(KindType));
        // Mode 2 has deleted the records that would be looked up below.
        if (c.NoteAfter == nullptr)
            continue;
        for (std::uint32_t id : {1u, 3u}) {
            EXPECT_EQ(QString::fromUtf8(c.NoteAfter),
                      static_cast<TKind *>(store.GetContainerByType(KindType)->FindById(id))->Note.AsString());
        }
    }
}

TEST_F(RecordStore, DuplicatesAmongDictionaryRecordsOnly)
{
    InsertKind("same");
    const std::uint32_t listed = InsertKind("same");
    TKind byId;
    byId.SetId(listed);
    const TDictionaryOptions dictionary;
    // Enters the second record in the dictionary; the first one stays outside it. The id is all
    // that this object needs to have set.
    FStore.AddToDictionary(&byId, &dictionary);

    TKind fresh;
    fresh.Name = "same";
    std::vector<std::uint32_t> ids;
    // With 1 as the second option, just records listed in the dictionary are searched, which
    // leaves id 2. With 0 the whole table counts and gives 1 and 2.
    FStore.FindDuplicates(&fresh, TDuplicateOptions{2, 1}, ids);
    EXPECT_EQ(std::vector<std::uint32_t>{listed}, ids);
    ids.clear();
    FStore.FindDuplicates(&fresh, TDuplicateOptions{2, 0}, ids);
    EXPECT_EQ((std::vector<std::uint32_t>{1, listed}), ids);

    // A record is never its own duplicate.
    fresh.SetId(1);
    ids.clear();
    FStore.FindDuplicates(&fresh, TDuplicateOptions{2, 0}, ids);
    EXPECT_EQ(std::vector<std::uint32_t>{listed}, ids);
}

TEST_F(RecordStore, SavingToADictionary)
{
    const TDictionaryOptions option;
    const std::uint32_t kind = InsertKind("k");
    TKind object;
    object.SetId(kind);
    // Null options mean that no dictionary was asked for, so no entry is made.
    FStore.AddToDictionary(&object, nullptr);
    EXPECT_EQ(0, FStore.GetObjectCount(EntryType));
    FStore.AddToDictionary(&object, &option);
    ASSERT_EQ(1, FStore.GetObjectCount(EntryType));
    // The entry refers to the record by its id, written as text.
    EXPECT_EQ(QString::number(kind), static_cast<TEntry *>(Table(EntryType)->GetItem(0))->Ref.AsString());

    // A table that is its own dictionary has no directory to add to.
    TChild child;
    child.SetId(InsertChild("c"));
    FStore.AddToDictionary(&child, &option);
    EXPECT_EQ(1, FStore.GetObjectCount(EntryType));
    TestModel::TOther other;
    // A type without a table is passed over here; an exception would fail the test.
    FStore.AddToDictionary(&other, &option);
}

TEST_F(RecordStore, ClearingADictionary)
{
    const std::uint32_t listed = InsertKind("listed");
    const std::uint32_t unlisted = InsertKind("unlisted");
    // The first entry lists a stored record, the second one refers to an id that does not exist.
    // Clearing must remove the listed record together with its entry and leave both the unlisted
    // record and the dangling entry in place.
    TEntry entry;
    entry.Ref = QString::number(listed);
    FStore.InsertObject(&entry);
    TEntry dangling;
    dangling.Ref = "999";
    FStore.InsertObject(&dangling);

    FStore.ClearDictionary(KindType);
    EXPECT_FALSE(FStore.ObjectExists(KindType, listed));
    EXPECT_TRUE(FStore.ObjectExists(KindType, unlisted));
    EXPECT_FALSE(FStore.ObjectExists(EntryType, entry.GetId()));
    EXPECT_TRUE(FStore.ObjectExists(EntryType, dangling.GetId()));

    // Without a directory the whole table goes.
    InsertChild("a");
    FStore.ClearDictionary(TestModel::ChildType);
    EXPECT_EQ(0, FStore.GetObjectCount(TestModel::ChildType));
    EXPECT_EQ(ecDbQueryFailed, StoreCode([&] { FStore.ClearDictionary(TestModel::OtherType); }));
}

TEST_F(RecordStore, IndexedQueryListsIdsInInsertionOrder)
{
    const std::uint32_t a = InsertItem(12);
    // Stored between the items of parent 12 under another parent, so it must not appear in the
    // result.
    InsertItem(13);
    const std::uint32_t b = InsertItem(12);
    const std::uint32_t c = InsertItem(12);

    TQueryLists query;
    query.QueryId = 29;
    // Parameters are texts; this one is turned into the index key 12.
    query.Params << "12";
    FStore.ExecuteQuery(query);
    EXPECT_EQ(QStringList{"3020"}, query.ColumnSymbols);
    EXPECT_EQ(QStringList{"3"}, query.ColumnKinds);
    EXPECT_EQ(QStringList{QStringLiteral("Pozycja – nazwa")}, query.ColumnAliases);
    EXPECT_EQ((QStringList{QString::number(a), QString::number(b), QString::number(c)}), query.Values);
    EXPECT_EQ(3, query.RowCount());

    // Without a parameter the query is refused before a column has been added, so the lists stay
    // empty.
    TQueryLists none;
    EXPECT_EQ(ecInvalidRequest,
              StoreCode([&] { FStore.QueryByIndex(none, TestModel::ItemType, 3020, TestModel::ItemParentId); }));
    EXPECT_TRUE(none.ColumnSymbols.isEmpty());

    TQueryLists unindexed;
    unindexed.Params << "12";
    // The name has no index. That is no error: the column is there, but no rows are.
    FStore.QueryByIndex(unindexed, TestModel::ItemType, 3020, TestModel::ItemName);
    EXPECT_EQ(1, unindexed.ColumnCount());
    EXPECT_TRUE(unindexed.Values.isEmpty());

    TQueryLists noTable;
    noTable.Params << "12";
    EXPECT_EQ(ecDbQueryFailed, StoreCode([&] { FStore.QueryByIndex(noTable, TestModel::OtherType, 1, 1); }));
}

TEST_F(RecordStore, QueryRecordCells)
{
    TQueryLists query;
    FStore.AddQueryColumn(query, 11, pkUnsignedInteger, "Id");
    FStore.AddQueryColumn(query, 12, pkText, QStringLiteral("Żółw"));
    EXPECT_EQ(2, query.ColumnCount());
    // Columns without values make no rows.
    EXPECT_EQ(0, query.RowCount());
    query.Values << "1"
                 << "a"
                 << "2"
                 << "b"
                 << "3"
                 << "c";
    EXPECT_EQ(3, query.RowCount());
    // Values lie row after row, so with two columns cell (1, 0) is value 1 * 2 + 0 = 2 and cell
    // (2, 1) is value 2 * 2 + 1 = 5, counted from 0.
    EXPECT_EQ(QStringLiteral("2"), query.Cell(1, 0));
    EXPECT_EQ(QStringLiteral("c"), query.Cell(2, 1));
    EXPECT_EQ((QStringList{"3", "10"}), query.ColumnKinds);
    EXPECT_EQ(QStringLiteral("Żółw"), query.ColumnAliases[1]);
}

TEST_F(RecordStore, FilterEntitiesEscapesEveryLine)
{
    QStringList lines{"a<b", "plain", "x & y"};
    // The lines are changed in place. The result is the number of lines, 3, and not the number
    // changed, which is 2.
    EXPECT_EQ(3, FStore.FilterEntities(lines));
    EXPECT_EQ(QStringLiteral("a&lt;b"), lines[0]);
    EXPECT_EQ(QStringLiteral("plain"), lines[1]);
    EXPECT_EQ(QStringLiteral("x &amp; y"), lines[2]);
}

} // namespace

/*
 * Checks how a store inserts, reads, updates and deletes a parent record together with its own
 * child, its reference to a dictionary record and its items. The fixture stores the dictionary
 * record first, so that trees from NewTree can point at it by id. A test stores such a tree, reads
 * it back through ReadTree into fresh objects, or looks at single stored records through Record.
 * The failure tests make an operation break off inside a tree and compare snapshots taken before
 * and after, which must be equal.
 */
#include "StoreTestModel.h"

#include <gtest/gtest.h>

using namespace Dbstorage;
using namespace StoreTestModel;
using TestModel::TChild;
using TestModel::TItem;
using TestModel::TParent;

namespace {

// Remembers the order in which records are stored.
class TLoggingStore : public TTestStore
{
public:
    using TTestStore::TTestStore;
    // The type is logged after the base insert has returned, so an insert that throws leaves no
    // entry.
    void InsertObject(TBasicDataObject *AObject) override
    {
        TTestStore::InsertObject(AObject);
        Inserted.push_back(AObject->GetType());
    }
    std::vector<std::uint16_t> Inserted;
};

// Lists the names in list order. The cast is unchecked, so the list must hold TItem objects.
std::vector<std::string> ItemNames(TParent &AParent)
{
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < AParent.Items->GetItemCount(); ++i)
        names.push_back(static_cast<TItem *>(AParent.Items->GetItem(i))->Name.AsString().toStdString());
    return names;
}

class ObjectTrees : public ::testing::Test
{
protected:
    Scope FModel;
    TLoggingStore FStore;
    // Id of the one record that the trees refer to but do not own; SetUp sets it before each test.
    std::uint32_t FDictionaryId = 0;

    void SetUp() override
    {
        TChild entry;
        entry.Name = "dictionary record";
        FStore.InsertObject(&entry);
        FDictionaryId = entry.GetId();
        // Forgets the insert of the dictionary record, so that Inserted shows just what the test
        // itself stores.
        FStore.Inserted.clear();
    }

    // A parent with a new own child, a reference to the dictionary record and items.
    std::unique_ptr<TParent> NewTree(const QString &AName, std::initializer_list<const char *> AItems)
    {
        auto parent = std::make_unique<TParent>();
        parent->Name = AName;
        parent->Child->Name = AName + " child";
        // Setting the id is enough for a reference; its name stays unset here and comes from the
        // store on reading.
        parent->Ref->SetId(FDictionaryId);
        // The items get no parent id here: the insert has to fill it in once the parent has one.
        for (const char *name : AItems)
            static_cast<TItem *>(parent->Items->AddNew())->Name = QString::fromUtf8(name);
        return parent;
    }

    std::unique_ptr<TParent> ReadTree(std::uint32_t AId)
    {
        auto parent = std::make_unique<TParent>();
        parent->SetId(AId);
        FStore.ReadObjectTree(parent.get());
        // Clears the flags after reading, so that a later update acts on the flags a test sets
        // itself.
        parent->ClearAllFlags();
        return parent;
    }

    // Looks into the table directly, without copying. The record belongs to the store, so callers
    // must not delete it; the result is null for an unknown id. AType must have a table, as the
    // container pointer is used unchecked.
    TBasicDataObject *Record(std::int32_t AType, std::uint32_t AId)
    {
        return FStore.GetContainerByType(AType)->FindById(AId);
    }
};

TEST_F(ObjectTrees, InsertStoresSingleChildrenFirstAndItemsAfterTheParent)
{
    auto parent = NewTree("trip", {"leg 1", "leg 2", "leg 3"});
    FStore.InsertObjectTree(parent.get());

    // The child comes first because the parent record holds its id, and the items come last
    // because they hold the parent's id. The tree makes five inserts, and the reference is not
    // among them.
    EXPECT_EQ((std::vector<std::uint16_t>{TestModel::ChildType, TestModel::ParentType, TestModel::ItemType,
                                          TestModel::ItemType, TestModel::ItemType}),
              FStore.Inserted);
    auto *stored = static_cast<TParent *>(Record(TestModel::ParentType, parent->GetId()));
    ASSERT_NE(nullptr, stored);
    EXPECT_EQ(parent->Child->GetId(), stored->ChildId);
    EXPECT_NE(FDictionaryId, parent->Child->GetId());
    // The referential child keeps its id and is not stored again.
    EXPECT_EQ(FDictionaryId, stored->RefId);
    // The two records are the dictionary record from SetUp and the tree's own child.
    EXPECT_EQ(2, FStore.GetObjectCount(TestModel::ChildType));
    for (std::int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The insert writes the new ids back into the caller's items, which is what makes this
        // lookup possible.
        auto *item = static_cast<TItem *>(Record(TestModel::ItemType, parent->Items->GetItem(i)->GetId()));
        ASSERT_NE(nullptr, item);
        EXPECT_EQ(parent->GetId(), item->ParentId);
        EXPECT_EQ(TestModel::ParentType, item->ParentTypeId);
    }
}

TEST_F(ObjectTrees, ReadGivesTheTreeBackInStoredOrder)
{
    auto parent = NewTree("trip", {"leg 1", "leg 2", "leg 3"});
    FStore.InsertObjectTree(parent.get());
    // A second parent with an item of its own, so that reading by the wrong parent id would show
    // up in the names.
    auto other = NewTree("other", {"foreign leg"});
    FStore.InsertObjectTree(other.get());

    auto read = ReadTree(parent->GetId());
    EXPECT_EQ(QStringLiteral("trip"), read->Name.AsString());
    EXPECT_EQ(QStringLiteral("trip child"), read->Child->Name.AsString());
    EXPECT_EQ(parent->Child->GetId(), read->Child->GetId());
    EXPECT_EQ(QStringLiteral("dictionary record"), read->Ref->Name.AsString());
    EXPECT_EQ((std::vector<std::string>{"leg 1", "leg 2", "leg 3"}), ItemNames(*read));

    // A missing record leaves the object as it was.
    TParent missing;
    // Just two parents are stored, so id 77 names no record.
    missing.SetId(77);
    missing.Name = "kept";
    FStore.ReadObjectTree(&missing);
    EXPECT_EQ(QStringLiteral("kept"), missing.Name.AsString());
}

TEST_F(ObjectTrees, ItemsOfAnotherParentTypeAreNotRead)
{
    auto parent = NewTree("trip", {"leg"});
    FStore.InsertObjectTree(parent.get());
    // This item carries the right parent id under another parent type. Ids are counted per table,
    // so a parent and a child can share a number, and the type has to be compared as well.
    TItem stranger;
    stranger.ParentId = parent->GetId();
    stranger.ParentTypeId = TestModel::ChildType;
    stranger.Name = "stranger";
    FStore.InsertObject(&stranger);
    EXPECT_EQ((std::vector<std::string>{"leg"}), ItemNames(*ReadTree(parent->GetId())));
}

TEST_F(ObjectTrees, UpdateFollowsTheFlags)
{
    auto parent = NewTree("trip", {"modified", "deleted", "untouched"});
    FStore.InsertObjectTree(parent.get());
    // Noted before the update, because the item can no longer be reached through the stored tree
    // afterwards.
    const std::uint32_t deletedId = parent->Items->GetItem(1)->GetId();

    auto edit = ReadTree(parent->GetId());
    edit->SetChangedColumns(TSmartColsRange() << 0u);
    edit->Name = "trip renamed";
    edit->Child->Name = "child renamed";
    edit->Child->SetId(FDictionaryId); // the stored link decides, not the child's id
    static_cast<TItem *>(edit->Items->GetItem(0))->Name = "modified now";
    edit->Items->GetItem(0)->FModified = true;
    edit->Items->GetItem(1)->FDeleted = true;
    // The name is changed but no flag is set, so the update must pass this item over.
    static_cast<TItem *>(edit->Items->GetItem(2))->Name = "not saved";
    auto *added = static_cast<TItem *>(edit->Items->AddNew());
    added->Name = "added";
    added->FInserted = true;
    added->FDeleted = true; // inserted wins
    added->SetChangedColumns(TSmartColsRange() << 0u);

    FStore.UpdateObjectTree(edit.get());

    auto read = ReadTree(parent->GetId());
    EXPECT_EQ(QStringLiteral("trip renamed"), read->Name.AsString());
    EXPECT_EQ(QStringLiteral("child renamed"), read->Child->Name.AsString());
    // Had the update followed the id put into the child, the dictionary record would now be called
    // "child renamed".
    EXPECT_EQ(QStringLiteral("dictionary record"),
              static_cast<TChild *>(Record(TestModel::ChildType, FDictionaryId))->Name.AsString());
    // Item 0 is saved, item 1 is gone, item 2 keeps its stored name and the new one comes last.
    EXPECT_EQ((std::vector<std::string>{"modified now", "untouched", "added"}), ItemNames(*read));
    EXPECT_EQ(nullptr, Record(TestModel::ItemType, deletedId));
}

TEST_F(ObjectTrees, DeleteTakesTheWholeTreeButNotDictionaryRecords)
{
    auto parent = NewTree("trip", {"a", "b"});
    FStore.InsertObjectTree(parent.get());
    auto other = NewTree("other", {"c"});
    FStore.InsertObjectTree(other.get());

    FStore.DeleteObject(TestModel::ParentType, parent->GetId());
    EXPECT_EQ(nullptr, Record(TestModel::ParentType, parent->GetId()));
    EXPECT_EQ(nullptr, Record(TestModel::ChildType, parent->Child->GetId()));
    EXPECT_EQ(nullptr, Record(TestModel::ItemType, parent->Items->GetItem(0)->GetId()));
    EXPECT_EQ(nullptr, Record(TestModel::ItemType, parent->Items->GetItem(1)->GetId()));
    // The deleted parent referred to this record but did not own it, and the other tree still
    // needs it.
    EXPECT_NE(nullptr, Record(TestModel::ChildType, FDictionaryId));
    EXPECT_EQ((std::vector<std::string>{"c"}), ItemNames(*ReadTree(other->GetId())));
    EXPECT_EQ(1, FStore.GetObjectCount(TestModel::ParentType));

    // Deleting an id that is not stored is no error and changes nothing, whereas a type without a
    // table is refused.
    const QByteArray before = Snapshot(FStore);
    FStore.DeleteObject(TestModel::ParentType, 999);
    FStore.DeleteChildObject(TestModel::ItemType, 999);
    EXPECT_EQ(before, Snapshot(FStore));
    EXPECT_EQ(ecDbQueryFailed, StoreCode([&] { FStore.DeleteObject(TestModel::OtherType, 1); }));
}

TEST_F(ObjectTrees, FailedInsertLeavesNoRecords)
{
    TLoggingStore store(TTables{false}); // no table for the items
    auto parent = NewTree("trip", {"leg"});
    // Only records are compared, since the ids used up by the undone insert stay used, as the end
    // of the test shows.
    const QByteArray before = RecordsSnapshot(store);
    EXPECT_EQ(ecDbQueryFailed, StoreCode([&] { store.InsertObjectTree(parent.get()); }));
    EXPECT_EQ(before, RecordsSnapshot(store));
    // The caller's objects lose the ids they were given, so the same tree could be inserted again
    // as new.
    EXPECT_EQ(0u, parent->GetId());
    EXPECT_EQ(0u, parent->Child->GetId());
    EXPECT_EQ(0u, parent->ChildId);
    // Ids stay unique: the undone records' ids are not handed out again.
    TChild child;
    store.InsertObject(&child);
    // The undone own child had taken id 1 in this store, so the next child gets 2.
    EXPECT_EQ(2u, child.GetId());
}

TEST_F(ObjectTrees, FailedUpdateRestoresEveryRecord)
{
    auto parent = NewTree("trip", {"first", "second", "third"});
    FStore.InsertObjectTree(parent.get());
    const QByteArray before = RecordsSnapshot(FStore);

    auto edit = ReadTree(parent->GetId());
    edit->SetChangedColumns(TSmartColsRange() << 0u);
    edit->Name = "renamed";
    // Inserting at the front moves the stored items up by one: "first" is now at 1, "second" at 2
    // and "third" at 3.
    auto *added = static_cast<TItem *>(edit->Items->InsertNew(0));
    added->Name = "added";
    added->FInserted = true;
    edit->Items->GetItem(1)->FDeleted = true;                        // "first"
    static_cast<TItem *>(edit->Items->GetItem(2))->Name = "changed"; // "second"
    edit->Items->GetItem(2)->FModified = true;
    edit->Items->GetItem(3)->FModified = true; // "third", no longer stored
    // No item has id 999, so saving this one fails. It stands last in the list, behind an insert,
    // a delete and a change that have to be undone.
    edit->Items->GetItem(3)->SetId(999);

    EXPECT_EQ(ecObjectDoesntExist, StoreCode([&] { FStore.UpdateObjectTree(edit.get()); }));
    EXPECT_EQ(before, RecordsSnapshot(FStore));
    EXPECT_EQ((std::vector<std::string>{"first", "second", "third"}), ItemNames(*ReadTree(parent->GetId())));
}

TEST_F(ObjectTrees, FailedDeleteRestoresEveryRecord)
{
    TLoggingStore store(TTables{false});
    // A tree without items can be stored here although the item table is missing.
    auto parent = NewTree("trip", {});
    store.InsertObjectTree(parent.get());
    auto other = NewTree("other", {});
    store.InsertObjectTree(other.get());
    const QByteArray before = Snapshot(store);

    // The item's table is missing, and items are deleted after the own child.
    static_cast<TItem *>(parent->Items->AddNew())->SetId(1);
    EXPECT_EQ(ecDbQueryFailed, StoreCode([&] { store.DeleteObjectTree(parent.get()); }));
    EXPECT_EQ(before, Snapshot(store));
    // The child must also be found by its id again, not just be present in the table.
    EXPECT_NE(nullptr, store.GetContainerByType(TestModel::ChildType)->FindById(parent->Child->GetId()));
}

} // namespace

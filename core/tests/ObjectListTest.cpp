/*
 * Exercises lists of data objects: numbering, lookup, deleting, moving, sorting, copying and
 * clearing. A list has two sides that can differ, the items it shows by index and the children it
 * owns, so many checks compare the item count with the child count. Most tests fill a list with
 * one-letter items, run an operation and read the letters back as a string, which makes the
 * resulting order visible at once. Items marked deleted stay in the list and still take an index,
 * so counts and positions depend on whether a call skips them.
 */
#include "Datacore2.h"
#include "TestModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace TestModel;

namespace {

class ObjectLists : public ::testing::Test
{
protected:
    // Built anew for each test and destroyed after the test body's local lists and items, so it
    // outlives all of them.
    Scope Model;

    // A free list of items named by the letters of ANames.
    static void Fill(TItemsList &AList, const std::string &ANames)
    {
        // The cast is unchecked: the list must be one that creates TItem objects.
        for (char c : ANames)
            static_cast<TItem *>(AList.AddNew())->Name = QString(QChar(c));
    }
    static std::string Names(TBasicObjectList &AList)
    {
        // Walks every index, so items marked deleted show up in the string too.
        std::string s;
        for (std::int32_t i = 0; i < AList.GetItemCount(); ++i)
            s += static_cast<TItem *>(AList.GetItem(i))->Name.AsString().toStdString();
        return s;
    }
};

} // namespace

TEST_F(ObjectLists, OrderNumbers)
{
    TItemsList list;
    EXPECT_EQ(1, list.GetNextOrderNumber());
    Fill(list, "abc");
    list.GetItem(0)->FOrderNumber = 3;
    list.GetItem(1)->FOrderNumber = 7;
    list.GetItem(2)->FOrderNumber = 5;
    list.GetItem(1)->FDeleted = true;
    // The highest number, 7, belongs to an item marked deleted, yet the next is 8: deleted items
    // keep their numbers reserved.
    EXPECT_EQ(8, list.GetNextOrderNumber());
    EXPECT_EQ(list.GetItem(2), list.FindItemByOrder(5));
    // Numbers follow the position, not the earlier values: 3, 7, 5 become 1, 2, 3, the deleted
    // item included.
    list.Renumber();
    EXPECT_EQ(1, list.GetItem(0)->FOrderNumber);
    EXPECT_EQ(2, list.GetItem(1)->FOrderNumber);
    EXPECT_EQ(3, list.GetItem(2)->FOrderNumber);
}

TEST_F(ObjectLists, MarkDeletedRemovesOnlyNewItems)
{
    TItemsList list;
    Fill(list, "abc");
    TBasicDataObject *fresh = list.GetItem(0);
    fresh->FInserted = true;
    TBasicDataObject *stored = list.GetItem(1);
    stored->FId = 4;
    // This destroys the object, so fresh must not be used afterwards; the stored item moves to
    // index 0.
    EXPECT_TRUE(list.MarkDeleted(fresh));
    EXPECT_EQ(2, list.GetItemCount());
    EXPECT_EQ(2, list.GetChildCount()); // destroyed, not only hidden
    EXPECT_TRUE(list.MarkDeleted(stored));
    EXPECT_TRUE(stored->FDeleted);
    EXPECT_EQ(2, list.GetItemCount());
    EXPECT_EQ(1, list.CountNotDeleted());
    EXPECT_EQ(1, list.CountDeleted());
    // The stored item at index 0 is skipped, so index 1 of the whole list is index 0 among those
    // not deleted.
    EXPECT_EQ(list.GetItem(1), list.GetNotDeletedItem(0));
    EXPECT_EQ(nullptr, list.GetNotDeletedItem(1));
    EXPECT_EQ(0, list.IndexOfNotDeleted(list.GetItem(1)));
    // The search by id also finds an item marked deleted.
    EXPECT_EQ(stored, list.FindItemById(4));
    EXPECT_EQ(nullptr, list.FindItemById(99));
}

TEST_F(ObjectLists, AddItemChecksTheType)
{
    TItemsList typed;
    auto *other = new TOther();
    // A refused item gets no parent and stays with the caller, which is why it can be handed to
    // the next list.
    typed.AddItem(other);
    EXPECT_EQ(0, typed.GetItemCount());
    EXPECT_EQ(nullptr, other->GetParent());

    TBasicObjectList any(TBasicObjectList::AnyType);
    any.AddItem(other); // the list's children now own it
    EXPECT_EQ(1, any.GetItemCount());
    EXPECT_EQ(&any, other->GetParent());
    // A list open to any type has no single class to create, so the result is null.
    EXPECT_EQ(nullptr, any.AddNew());

    EXPECT_TRUE(any.RemoveItem(other));
    EXPECT_EQ(0, any.GetChildCount());
    TOther stranger;
    EXPECT_FALSE(any.RemoveItem(&stranger));
}

TEST_F(ObjectLists, MoveItemsTable)
{
    // First and Count give one block, Target and TargetCount the other. In the first row A (index
    // 0) goes behind C (index 2), giving BCAD; the second row names the same blocks in reverse and
    // gives the same result.
    struct Row
    {
        std::int32_t First, Count, Target, TargetCount;
        const char *After;
    };
    const Row rows[] = {
        {0, 1, 2, 1, "BCAD"}, {2, 1, 0, 1, "BCAD"}, // the lower block is moved behind the upper one
        {0, 2, 2, 2, "CDAB"}, {0, 1, 3, 1, "BCDA"}, {1, 1, 2, 1, "ACBD"}, {0, 2, 1, 1, "ABCD"}, // overlapping blocks
        {0, 1, 3, 2, "ABCD"},                                                                   // past the end
        {0, 0, 2, 1, "ABCD"}, {0, 1, 2, 0, "ABCD"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << row.First << "," << row.Count << "," << row.Target << ","
                                        << row.TargetCount);
        TItemsList list;
        Fill(list, "ABCD");
        // The pointers are kept to show that after a move each object sits at its old index but
        // may carry another item's values.
        std::vector<TBasicDataObject *> before;
        for (std::int32_t i = 0; i < 4; ++i)
            before.push_back(list.GetItem(i));
        list.MoveItems(row.First, row.Count, row.Target, row.TargetCount);
        EXPECT_EQ(std::string(row.After), Names(list));
        for (std::int32_t i = 0; i < 4; ++i)
            EXPECT_EQ(before[i], list.GetItem(i)); // values move, objects stay
    }
    TItemsList empty;
    empty.MoveItems(0, 1, 2, 1);
    EXPECT_EQ(0, empty.GetItemCount());
}

TEST_F(ObjectLists, SortOfEqualItemsReorders)
{
    TItemsList list;
    Fill(list, "ABCD");
    // Items that compare equal do not keep their order. The exact result is pinned, so another
    // sorting algorithm could fail here.
    list.Sort(0);
    EXPECT_EQ("CDAB", Names(list));
    TItemsList none;
    none.Sort(0);
    EXPECT_EQ(0, none.GetItemCount());
}

TEST_F(ObjectLists, SwapAndExchange)
{
    TItemsList list;
    Fill(list, "AB");
    TBasicDataObject *a = list.GetItem(0);
    TBasicDataObject *b = list.GetItem(1);
    a->FId = 1;
    b->FId = 2;
    // The names change places but the ids stay: a is now id 1 with name B, b is id 2 with name A.
    list.SwapItemData(a, b);
    EXPECT_EQ("BA", Names(list));
    EXPECT_EQ(1u, list.GetItem(0)->FId);
    // Here id and name travel together: the pair 2 and A comes first.
    EXPECT_TRUE(list.ExchangeItems(a, b));
    EXPECT_EQ("AB", Names(list));
    EXPECT_EQ(2u, list.GetItem(0)->FId);
    TItem stranger;
    EXPECT_FALSE(list.ExchangeItems(a, &stranger));
}

TEST_F(ObjectLists, CopyingLists)
{
    TParent source;
    Fill(*source.Items, "ABC");
    source.Items->GetItem(1)->FDeleted = true;
    source.Items->GetItem(0)->FId = 8;

    TParent target;
    Fill(*target.Items, "XY");
    // X and Y are replaced, the deleted B is skipped, and A keeps its id 8.
    ASSERT_TRUE(target.Items->Assign(source.Items));
    EXPECT_EQ("AC", Names(*target.Items));
    EXPECT_EQ(8u, target.Items->GetItem(0)->FId);
    EXPECT_EQ(2, target.Items->GetChildCount()); // the former items are freed

    TParent fresh;
    static_cast<TItem *>(source.Items->GetItem(0))->ParentId = 77;
    // Copies made as new lose their id and their parent id (77 becomes 0) and are flagged as
    // inserted.
    ASSERT_TRUE(fresh.Items->AssignAsNew(source.Items));
    ASSERT_EQ(2, fresh.Items->GetItemCount());
    auto *first = static_cast<TItem *>(fresh.Items->GetItem(0));
    EXPECT_TRUE(first->FInserted);
    EXPECT_EQ(0u, first->FId);
    EXPECT_EQ(0u, std::uint32_t(first->ParentId));

    TParent stored;
    Fill(*stored.Items, "Q");
    stored.Items->GetItem(0)->FId = 3;
    // Unlike Assign, this keeps the former item Q, marked deleted, and appends A and C as
    // inserted.
    ASSERT_TRUE(stored.Items->CopyValues(source.Items));
    EXPECT_EQ("QAC", Names(*stored.Items));
    EXPECT_TRUE(stored.Items->GetItem(0)->FDeleted);
    EXPECT_TRUE(stored.Items->GetItem(1)->FInserted);

    TBasicObjectList others(OtherType);
    EXPECT_FALSE(target.Items->Assign(&others));
    EXPECT_FALSE(target.Items->Assign(&source)); // not a list
}

TEST_F(ObjectLists, WholeParentAssignCopiesItsList)
{
    TParent source;
    Fill(*source.Items, "AB");
    TParent target;
    // Assigning the parent reaches down to its list, whose items become new as well.
    ASSERT_TRUE(target.AssignAsNew(&source));
    EXPECT_EQ("AB", Names(*target.Items));
    EXPECT_TRUE(target.Items->GetItem(0)->FInserted);
}

TEST_F(ObjectLists, CountsAndSelection)
{
    TItemsList list;
    Fill(list, "ABCD");
    // Starts from no flags, so the counts below come only from the three set here.
    list.ClearAllFlags();
    list.GetItem(0)->FInserted = true;
    list.GetItem(1)->FDeleted = true;
    list.GetItem(2)->FModified = true;
    EXPECT_EQ(1, list.CountInserted());
    EXPECT_EQ(3, list.CountChanged());
    list.SelectAll();
    // Selecting includes the deleted item: 4 selected, 3 of them not deleted.
    EXPECT_EQ(4, list.CountSelected());
    EXPECT_EQ(3, list.CountSelectedNotDeleted());
    list.DeselectAll();
    EXPECT_EQ(0, list.CountSelected());
    EXPECT_FALSE(list.GetOwnsItems());
}

TEST_F(ObjectLists, OneArgumentListAndInsertion)
{
    TBasicObjectList list(ItemType);
    EXPECT_EQ(nullptr, list.GetParent());
    EXPECT_EQ(0, list.GetParentTypeColumn());
    TBasicDataObject *b = list.AddNew();
    TBasicDataObject *a = list.InsertNew(0);
    // An index of -1 appends, while 0 puts the new item in front, hence the order a, b, c.
    TBasicDataObject *c = list.InsertNew(-1);
    EXPECT_EQ(a, list.GetItem(0));
    EXPECT_EQ(b, list.GetItem(1));
    EXPECT_EQ(c, list.GetItem(2));
    EXPECT_TRUE(list.DeleteItemAt(1));
    EXPECT_EQ(2, list.GetItemCount());
    EXPECT_FALSE(list.DeleteItemAt(5));
    list.ClearItems();
    EXPECT_EQ(0, list.GetItemCount());
    EXPECT_EQ(0, list.GetChildCount());
    EXPECT_NE(nullptr, list.GetQuery());
}

namespace {

// An item that counts the living instances of its class.
class TCountedItem : public TItem
{
public:
    TCountedItem() { ++Living; }
    ~TCountedItem() override { --Living; }
    // Shared by all instances and never reset, so an item left alive would shift later counts.
    static inline int Living = 0;
};

} // namespace

TEST_F(ObjectLists, ClearItemsFreesTheItemsTheListOwnsAndKeepsTheOthers)
{
    // Declared outside the block so that it outlives the other list and still holds its item at
    // the last check.
    TItemsList other;
    auto *foreign = new TCountedItem();
    other.AddItem(foreign);
    {
        TItemsList list;
        for (int i = 0; i < 3; ++i)
            list.AddItem(new TCountedItem());
        // An item taken out of the view stays the list's child, for the step that may bring it back.
        auto *takenOut = static_cast<TItem *>(list.GetItem(2));
        ASSERT_TRUE(list.ExtractItemUndoable(takenOut));
        // An item that another list holds, put into the view as an undo step puts it back.
        TUndoAction back;
        back.Kind = TUndoAction::uaItemTakenOut;
        // The very object is passed, so it is shown by two lists while its parent remains the
        // first.
        back.SavedCopy = foreign;
        back.Target = &list;
        back.ItemIndex = 0;
        list.ApplyUndoAction(&back);
        ASSERT_EQ(3, list.GetItemCount());
        EXPECT_EQ(4, TCountedItem::Living);

        list.ClearItems();
        EXPECT_EQ(0, list.GetItemCount());
        // Of four items, the two both shown and owned are freed; the one taken out and the foreign
        // one remain.
        EXPECT_EQ(2, TCountedItem::Living);
        EXPECT_EQ(1, list.GetChildCount());
        EXPECT_EQ(takenOut, list.GetChild(0));
        EXPECT_EQ(foreign, other.GetItem(0));
        EXPECT_EQ(&other, foreign->GetParent());

        // Cleared again and refilled, the list holds the new items only.
        for (int i = 0; i < 2; ++i)
            list.AddNew();
        list.ClearItems();
        list.ClearItems();
        EXPECT_EQ(1, list.GetChildCount());
    }
    // The list's end frees the item taken out, its last child, and leaves the foreign one.
    EXPECT_EQ(1, TCountedItem::Living);
}

/*
 * Exercises a list of TCommonObject pointers that grows in steps of a hundred and, unless told
 * otherwise, deletes the items it holds. The tests that follow ownership give their TTracked items
 * the address of a local counter and compare it after a removal, a clear or the end of the list.
 * That counter is declared ahead of the list, because items freed by the list's destructor still
 * write to it. TTrackedList adds a typed view on top, whose class check happens on reading.
 */
#include "ShellCommonContainer.h"

#include <gtest/gtest.h>

namespace {

// Counts its own destruction so the tests see what the list frees.
class TTracked : public TCommonObject
{
public:
    explicit TTracked(int *ADestroyed) : FDestroyed(ADestroyed) {}
    ~TTracked() override { ++*FDestroyed; }

private:
    // Borrowed from the test; it must outlive the object, since the destructor writes through it.
    int *FDestroyed;
};

// Shares only the base class with TTracked, so a typed list can be given an item that fails its
// class check.
class TOther : public TCommonObject
{
};

class TTrackedList : public TCommonContainer
{
public:
    // Narrows the return type of the virtual base method. The base call resolves the index; a null
    // for an index out of range passes through as null, while an item of another class raises
    // std::bad_cast.
    TTracked *getPointer(int AIndex) const override
    {
        return TypedItem<TTracked>(TCommonContainer::getPointer(AIndex));
    }
};

TEST(CommonContainer, NewListIsEmpty)
{
    TCommonContainer list;
    EXPECT_EQ(0, list.getCount());
    // This is the last valid index, the count minus one: -1 for an empty list, 100 for 101 items.
    EXPECT_EQ(-1, list.getZeroCount());
    EXPECT_EQ(nullptr, list.getFirst());
    EXPECT_EQ(nullptr, list.getLast());
    EXPECT_EQ(nullptr, list.getPointer(0));
    EXPECT_TRUE(list.Owns());
    EXPECT_EQ(100, list.Capacity());
}

TEST(CommonContainer, CapacityGrowsByHundredAtTheHundredAndFirstItem)
{
    int destroyed = 0;
    TCommonContainer list;
    // A hundred items fill the initial capacity exactly, so growth has to wait for the next Add.
    for (int i = 0; i < 100; ++i)
        list.Add(new TTracked(&destroyed));
    EXPECT_EQ(100, list.Capacity());
    list.Add(new TTracked(&destroyed));
    EXPECT_EQ(200, list.Capacity());
    EXPECT_EQ(101, list.getCount());
    EXPECT_EQ(100, list.getZeroCount());
}

TEST(CommonContainer, RemovingTheMiddleItemKeepsTheOthersInOrder)
{
    int destroyed = 0;
    TCommonContainer list;
    auto *a = new TTracked(&destroyed);
    auto *b = new TTracked(&destroyed);
    auto *c = new TTracked(&destroyed);
    list.Add(a);
    list.Add(b);
    list.Add(c);
    EXPECT_TRUE(list.Delete(b));
    EXPECT_EQ(1, destroyed);
    EXPECT_EQ(2, list.getCount());
    EXPECT_EQ(a, list.getPointer(0));
    EXPECT_EQ(c, list.getPointer(1));
    // After the shift c must not stay readable in its old slot 2 as well.
    EXPECT_EQ(nullptr, list.getPointer(2));
    EXPECT_EQ(1, list.getIndex(c));
}

TEST(CommonContainer, DeleteOfAForeignItemFreesNothing)
{
    int destroyed = 0;
    TCommonContainer list;
    list.Add(new TTracked(&destroyed));
    // Lives on the stack and is never added, so a Delete that freed its argument before searching
    // for it would destroy a local object.
    TTracked stranger(&destroyed);
    EXPECT_FALSE(list.Delete(&stranger));
    EXPECT_EQ(0, destroyed);
    EXPECT_EQ(1, list.getCount());
}

TEST(CommonContainer, RemovePointerLeavesTheItemAlive)
{
    int destroyed = 0;
    TCommonContainer list;
    auto *a = new TTracked(&destroyed);
    list.Add(a);
    EXPECT_TRUE(list.RemovePointer(a));
    EXPECT_EQ(0, destroyed);
    EXPECT_EQ(0, list.getCount());
    // RemovePointer handed the object back, so freeing it is now the test's job.
    delete a;
}

TEST(CommonContainer, DeleteByIndex)
{
    int destroyed = 0;
    TCommonContainer list;
    list.Add(new TTracked(&destroyed));
    list.Add(new TTracked(&destroyed));
    // Two items make 0 and 1 the valid indexes; 2 is the first one past the end.
    EXPECT_FALSE(list.Delete(2));
    EXPECT_FALSE(list.Delete(-1));
    EXPECT_EQ(0, destroyed);
    EXPECT_TRUE(list.Delete(0));
    EXPECT_EQ(1, destroyed);
    EXPECT_EQ(1, list.getCount());
}

TEST(CommonContainer, InsertPutsTheObjectAtTheIndex)
{
    int destroyed = 0;
    // On the heap so that the test chooses when the list dies and can read the counter afterwards.
    auto *list = new TCommonContainer;
    auto *a = new TTracked(&destroyed);
    auto *b = new TTracked(&destroyed);
    auto *c = new TTracked(&destroyed);
    auto *d = new TTracked(&destroyed);
    auto *e = new TTracked(&destroyed);
    list->Add(b);
    list->Insert(a, 0); // first
    list->Insert(d, 2); // at the count: last
    // The list is a, b, d at this point; inserting at 2 moves d to 3 and gives a, b, c, d.
    list->Insert(c, 2); // between
    list->Insert(e, 9); // beyond the end: appended
    const TCommonObject *expected[] = {a, b, c, d, e};
    ASSERT_EQ(5, list->getCount());
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(expected[i], list->getPointer(i)) << i;
        EXPECT_EQ(i, list->getIndex(expected[i]));
    }
    auto *f = new TTracked(&destroyed);
    // A negative index appends too; it does not mean the front.
    list->Insert(f, -1);
    EXPECT_EQ(f, list->getLast());
    // The owning list frees what was inserted along with the rest.
    EXPECT_TRUE(list->Delete(c));
    EXPECT_EQ(1, destroyed);
    delete list;
    // One item went with Delete and five with the list, so c was not freed twice.
    EXPECT_EQ(6, destroyed);
}

TEST(CommonContainer, InsertGrowsAFullListAndOneThatWasCleared)
{
    int destroyed = 0;
    TCommonContainer list;
    for (int i = 0; i < 100; ++i)
        list.Add(new TTracked(&destroyed));
    auto *first = new TTracked(&destroyed);
    list.Insert(first, 0);
    EXPECT_EQ(200, list.Capacity());
    EXPECT_EQ(101, list.getCount());
    EXPECT_EQ(first, list.getFirst());

    // Clear gives up the slots as well, so the next Insert starts from a capacity of 0 and must
    // allocate before it stores.
    list.Clear();
    EXPECT_EQ(101, destroyed);
    auto *only = new TTracked(&destroyed);
    list.Insert(only, 0);
    EXPECT_EQ(1, list.getCount());
    EXPECT_EQ(only, list.getFirst());
}

TEST(CommonContainer, AListThatDoesNotOwnLeavesInsertedItemsAlive)
{
    int destroyed = 0;
    TTracked a(&destroyed), b(&destroyed);
    {
        TCommonContainer list;
        // The items are locals, so ownership has to be off before the list deletes or is
        // destroyed.
        list.SetOwns(false);
        list.Add(&b);
        list.Insert(&a, 0);
        EXPECT_EQ(&a, list.getPointer(0));
        EXPECT_EQ(&b, list.getPointer(1));
        EXPECT_TRUE(list.Delete(&a));
        EXPECT_EQ(&b, list.getFirst());
    }
    EXPECT_EQ(0, destroyed);
}

TEST(CommonContainer, Swap)
{
    int destroyed = 0;
    TCommonContainer list;
    TCommonObject *items[3];
    for (auto &item : items) {
        item = new TTracked(&destroyed);
        list.Add(item);
    }
    // One valid index is not enough: if either is out of range, nothing moves.
    list.Swap(0, 5);
    list.Swap(-1, 1);
    EXPECT_EQ(items[0], list.getPointer(0));
    EXPECT_EQ(items[1], list.getPointer(1));
    EXPECT_EQ(items[2], list.getPointer(2));

    list.Swap(0, 2);
    EXPECT_EQ(items[2], list.getFirst());
    EXPECT_EQ(items[0], list.getLast());

    // The order is now 2, 1, 0. Swapping by pointer looks up positions 2 and 1 and gives 2, 0, 1.
    list.Swap(items[0], items[1]);
    EXPECT_EQ(items[0], list.getPointer(1));
    EXPECT_EQ(items[1], list.getPointer(2));

    TTracked stranger(&destroyed);
    list.Swap(items[0], &stranger);
    EXPECT_EQ(items[0], list.getPointer(1));
}

TEST(CommonContainer, ClearEmptiesAndTheNextAddGrowsToHundred)
{
    int destroyed = 0;
    TCommonContainer list;
    list.Add(new TTracked(&destroyed));
    list.Add(new TTracked(&destroyed));
    list.Clear();
    EXPECT_EQ(2, destroyed);
    EXPECT_EQ(0, list.Capacity());
    EXPECT_EQ(-1, list.getZeroCount());
    list.Add(new TTracked(&destroyed));
    EXPECT_EQ(100, list.Capacity());
    EXPECT_EQ(1, list.getCount());
}

TEST(CommonContainer, ClearPointersKeepsTheItems)
{
    int destroyed = 0;
    TTracked a(&destroyed);
    TCommonContainer list;
    list.Add(&a);
    // The list owns by default, so a local left in it would be deleted by the list's destructor.
    list.ClearPointers();
    EXPECT_EQ(0, destroyed);
    EXPECT_EQ(0, list.getCount());
}

TEST(CommonContainer, DestroyingFreesOnlyWhenOwning)
{
    int destroyed = 0;
    {
        TCommonContainer list;
        list.Add(new TTracked(&destroyed));
        list.Add(new TTracked(&destroyed));
    }
    EXPECT_EQ(2, destroyed);

    destroyed = 0;
    TTracked a(&destroyed);
    {
        TCommonContainer list;
        list.SetOwns(false);
        list.Add(&a);
        EXPECT_TRUE(list.Delete(&a));
        // Added again so that the destructor, and not only Delete, is seen to leave the item
        // alone.
        list.Add(&a);
    }
    EXPECT_EQ(0, destroyed);
}

TEST(CommonContainer, TypedListRefusesItemsOfAnotherClass)
{
    int destroyed = 0;
    TTrackedList list;
    auto *a = new TTracked(&destroyed);
    list.Add(a);
    // Add takes any TCommonObject; the wrong class shows up only when the item is read.
    list.Add(new TOther);
    EXPECT_EQ(a, list.getPointer(0));
    EXPECT_EQ(nullptr, list.getPointer(5));
    EXPECT_THROW(list.getPointer(1), std::bad_cast);
}

} // namespace

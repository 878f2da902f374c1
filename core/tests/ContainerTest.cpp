/*
 * Pins down the rules of the pointer container and its iterator: what counts as a valid position,
 * who deletes the items and how null entries are treated. Items are single letters, so the state
 * of a list reads as a string such as "A_CD", where the underscore is a null entry. Each item adds
 * to a counter outside itself when it is destroyed, which makes deletions countable. Most lists
 * here are set not to own their items, because those live on the stack.
 */
#include "CommonContainer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// An item that counts its own destructions, so ownership shows.
struct Item
{
    Item(char AName, int *ADeaths) : Name(AName), Deaths(ADeaths) {}
    virtual ~Item() { ++*Deaths; }
    char Name;
    // The counter lies outside the item, so it can still be read when the item is gone.
    int *Deaths;
};

class ItemList : public CommonContainer<Item>
{
public:
    std::string Names() const
    {
        std::string s;
        for (Item *i : *this)
            s += i ? i->Name : '_';
        return s;
    }
};

// The order of the members matters: the counter comes first because the items take its address and
// write to it when they die, and the list comes last, so it is destroyed while the items still
// exist.
struct Fixture
{
    int Deaths = 0;
    Item A{'A', &Deaths}, B{'B', &Deaths}, C{'C', &Deaths}, D{'D', &Deaths};
    ItemList List; // non-owning: the items live on the stack
    Fixture()
    {
        // A new list owns its items. Without this call it would delete the stack objects when it
        // is destroyed.
        List.SetOwnsObjects(false);
        List.Add(&A);
        List.Add(&B);
        List.Add(&C);
        List.Add(&D);
    }
};

} // namespace

TEST(CommonContainer, EmptyContainer)
{
    ItemList list;
    EXPECT_EQ(0u, list.Count());
    EXPECT_EQ(-1, list.LastIndex());
    EXPECT_TRUE(list.GetOwnsObjects());
    auto first = list.First();
    auto last = list.Last();
    // First() starts at 0 even on an empty list. Asking for the current item finds nothing there
    // and moves the position to -1.
    EXPECT_EQ(0, first.Index());
    EXPECT_EQ(-1, last.Index());
    EXPECT_EQ(nullptr, first.Current());
    EXPECT_EQ(-1, first.Index());
    EXPECT_EQ(nullptr, last.Current());
    EXPECT_EQ(-1, last.Index());
    EXPECT_FALSE(first.Next());
    EXPECT_FALSE(first.Prev());
    // The position is -1 by now and so is LastIndex(), hence "last" holds, while "first" does not.
    EXPECT_TRUE(first.IsLast());
    EXPECT_FALSE(first.IsFirst());
    EXPECT_EQ(nullptr, list.At(0));
}

TEST(CommonContainer, AddIndexOfAndNulls)
{
    int deaths = 0;
    Item a('A', &deaths), b('B', &deaths);
    ItemList list;
    list.SetOwnsObjects(false);
    EXPECT_EQ(0, list.Add(&a));
    EXPECT_EQ(1, list.Add(nullptr));
    EXPECT_EQ(2, list.Add(&b));
    // The address of the counter stands for an item that was never added. It is no Item, so it may
    // be compared but not followed.
    EXPECT_EQ(-1, list.IndexOf(reinterpret_cast<Item *>(&deaths)));
    EXPECT_EQ(1, list.IndexOf(nullptr));
    EXPECT_EQ(2, list.Find(&b));
    // Null is an ordinary entry that can be searched for and removed: A, null, B becomes A, B.
    EXPECT_TRUE(list.Remove(nullptr));
    EXPECT_EQ("AB", list.Names());
    EXPECT_EQ(0, deaths);
}

TEST(CommonContainer, InsertOutOfRangeAppends)
{
    Fixture f;
    int deaths = 0;
    Item x('X', &deaths), y('Y', &deaths), z('Z', &deaths), w('W', &deaths);
    // Step by step: 4 equals the count and gives ABCDX, 100 gives ABCDXY, the largest index gives
    // ABCDXYZ, and 1 puts W before B.
    f.List.Insert(&x, 4);
    f.List.Insert(&y, 100);
    f.List.Insert(&z, static_cast<std::uint32_t>(-1));
    f.List.Insert(&w, 1);
    EXPECT_EQ("AWBCDXYZ", f.List.Names());
}

TEST(CommonContainer, IndexFormsFailBeyondEnd)
{
    Fixture f;
    // With four items, 4 is the first index that is out of range; the cast gives 4294967295.
    // Unlike Insert, these calls refuse such an index and change nothing.
    for (std::uint32_t index : {4u, 5u, static_cast<std::uint32_t>(-1)}) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(f.List.Delete(index));
        EXPECT_FALSE(f.List.ExtractAt(index));
        EXPECT_FALSE(f.List.NullAt(index));
        EXPECT_EQ("ABCD", f.List.Names());
    }
}

TEST(CommonContainer, OwnershipDecidesDeletion)
{
    int deaths = 0;
    {
        ItemList list;
        Item *a = new Item('A', &deaths);
        Item *b = new Item('B', &deaths);
        Item *c = new Item('C', &deaths);
        Item *d = new Item('D', &deaths);
        Item *e = new Item('E', &deaths);
        list.Add(a);
        list.Add(b);
        list.Add(c);
        list.Add(d);
        list.Add(e);
        EXPECT_TRUE(list.Remove(a));
        EXPECT_EQ(1, deaths);
        EXPECT_TRUE(list.Delete(0)); // b
        EXPECT_EQ(2, deaths);
        // Extract hands the item back without deleting it, so c is still alive and has to be freed
        // later.
        EXPECT_TRUE(list.Extract(c));
        // The entry of d becomes null but keeps its place: the count stays 2 and d lives on, to be
        // added again below.
        EXPECT_TRUE(list.NullAt(0)); // d
        EXPECT_EQ(2, deaths);
        EXPECT_EQ(2u, list.Count());
        list.Add(d);
        list.Clear();
        EXPECT_EQ(4, deaths); // d and e, the null entry skipped
        EXPECT_EQ(0u, list.Count());
        // Putting c back gives it an owner again, so that the list's destruction accounts for the
        // fifth death.
        list.Add(c);
    }
    EXPECT_EQ(5, deaths); // destruction deletes what is left
}

TEST(CommonContainer, NonOwningNeverDeletes)
{
    Fixture f;
    EXPECT_TRUE(f.List.Remove(&f.A));
    EXPECT_TRUE(f.List.Delete(0));
    f.List.Clear();
    EXPECT_EQ(0, f.Deaths);
}

TEST(CommonContainer, MoveTable)
{
    struct Row
    {
        const char *Name;
        std::function<bool(Fixture &)> Op;
        bool Result;
        const char *After;
    };
    // MoveIndex puts the item before the one that stood at the target index: 0 to 2 places A
    // before C, where it ends at index 1. MoveTo names the final index instead: A to 2 gives BCAD,
    // and an index beyond the end means the last place. A move that changes nothing is false for
    // MoveIndex but true for MoveTo, and exchanging an item with itself is true as well.
    const std::vector<Row> rows = {
        {"MoveIndex 0->2", [](Fixture &f) { return f.List.MoveIndex(0, 2); }, true, "BACD"},
        {"MoveIndex 3->1", [](Fixture &f) { return f.List.MoveIndex(3, 1); }, true, "ADBC"},
        {"MoveIndex 1->1", [](Fixture &f) { return f.List.MoveIndex(1, 1); }, false, "ABCD"},
        {"MoveIndex beyond end", [](Fixture &f) { return f.List.MoveIndex(1, 9); }, false, "ABCD"},
        {"MoveTo A 2", [](Fixture &f) { return f.List.MoveTo(&f.A, 2); }, true, "BCAD"},
        {"MoveTo D 0", [](Fixture &f) { return f.List.MoveTo(&f.D, 0); }, true, "DABC"},
        {"MoveTo beyond end", [](Fixture &f) { return f.List.MoveTo(&f.A, 99); }, true, "BCDA"},
        {"MoveTo own index", [](Fixture &f) { return f.List.MoveTo(&f.B, 1); }, true, "ABCD"},
        {"MoveBefore A C", [](Fixture &f) { return f.List.MoveBefore(&f.A, &f.C); }, true, "BACD"},
        {"Move D 0", [](Fixture &f) { return f.List.Move(&f.D, 0); }, true, "DABC"},
        {"Exchange A C", [](Fixture &f) { return f.List.Exchange(&f.A, &f.C); }, true, "CBAD"},
        {"Exchange A A", [](Fixture &f) { return f.List.Exchange(&f.A, &f.A); }, true, "ABCD"},
        {"Exchange absent", [](Fixture &f) { return f.List.Exchange(&f.A, nullptr); }, false, "ABCD"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Name);
        // Each row gets a fresh ABCD, so no row depends on the one before.
        Fixture f;
        EXPECT_EQ(row.Result, row.Op(f));
        EXPECT_EQ(std::string(row.After), f.List.Names());
    }
}

TEST(CommonContainer, MovesAcrossANullEntry)
{
    Fixture f;
    ASSERT_TRUE(f.List.NullAt(1));
    EXPECT_EQ(4u, f.List.Count());
    // A null entry can neither be moved by MoveIndex nor serve as the neighbour to move before,
    // and the refused calls leave the list as it was.
    EXPECT_FALSE(f.List.MoveIndex(1, 3));
    EXPECT_FALSE(f.List.MoveIndex(0, 1));
    EXPECT_FALSE(f.List.Move(&f.A, 1));
    EXPECT_FALSE(f.List.MoveBefore(&f.A, nullptr));
    EXPECT_EQ("A_CD", f.List.Names());
    // A final index needs no neighbour: taking A out leaves _CD, and index 2 of that lies between
    // C and D.
    EXPECT_TRUE(f.List.MoveTo(&f.A, 2));
    EXPECT_EQ("_CAD", f.List.Names());
}

TEST(CommonContainer, AddAllSharesItems)
{
    int deaths = 0;
    Item a('A', &deaths), b('B', &deaths), c('C', &deaths);
    ItemList source, target;
    // After AddAll both lists point to the same items. If both owned them, each item would be
    // deleted twice.
    source.SetOwnsObjects(false);
    target.SetOwnsObjects(false);
    source.Add(&a);
    source.Add(&b);
    target.Add(&c);
    target.AddAll(source);
    EXPECT_EQ("CAB", target.Names());
    EXPECT_EQ("AB", source.Names());
    // Adding a list to itself takes the three entries it had at the start and stops, although it
    // grows meanwhile.
    target.AddAll(target);
    EXPECT_EQ("CABCAB", target.Names());
}

TEST(CommonIterator, WalksAndStops)
{
    Fixture f;
    f.List.Delete(3);
    auto it = f.List.First();
    EXPECT_TRUE(it.IsFirst());
    EXPECT_EQ(&f.A, it.Current());
    EXPECT_TRUE(it.Next());
    EXPECT_TRUE(it.Next());
    EXPECT_EQ(2, it.Index());
    EXPECT_TRUE(it.IsLast());
    // A step past either end is refused and leaves the position where it was.
    EXPECT_FALSE(it.Next());
    EXPECT_EQ(2, it.Index());
    EXPECT_EQ('C', it->Name);
    auto first = f.List.First();
    EXPECT_FALSE(first.Prev());
    // Iterators compare by position, here 0 against 2.
    EXPECT_TRUE(first < it);
    EXPECT_TRUE(it >= first);
    EXPECT_FALSE(first == it);
}

TEST(CommonIterator, AssignmentStoresTheItem)
{
    Fixture f;
    f.List.Delete(3);
    auto i = f.List.First();
    auto j = f.List.First();
    j.Next();
    j.Next();
    // Assignment does not move the iterator. It writes the item under j, which is C, into the
    // place where i stands, so ABC becomes CBC.
    i = j;
    EXPECT_EQ("CBC", f.List.Names());
    EXPECT_EQ(0, i.Index());
    i.SetCurrent(&f.D);
    EXPECT_EQ("DBC", f.List.Names());
}

TEST(CommonIterator, PositionLeftBeyondEndGivesNull)
{
    Fixture f;
    auto it = f.List.Last();
    f.List.Delete(3);
    f.List.Delete(2);
    // The position 3 no longer exists in a list of two. The item reads as null, but the index
    // stays 3, unlike on an empty list, where it drops to -1.
    EXPECT_EQ(nullptr, it.Current());
    EXPECT_EQ(3, it.Index());
}

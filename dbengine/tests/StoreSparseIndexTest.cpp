// The indexes keep their memory to the entries they hold: an id or key far beyond them is
// kept apart instead of growing the vector up to it.

#include "dbengine/Dbstoragecore.h"

#include <gtest/gtest.h>

using namespace Dbstorage;

namespace {

struct TItemStub
{
    int Value = 0;
};

TEST(StoreSparseIndex, AFarIdIsFoundWithoutGrowingTheVector)
{
    TSimpleIndex<TItemStub> index;
    TItemStub near, far, last;
    // Id 3 takes the first step of 1000; the two far ids must then be found while the size stays
    // at 1000.
    index.Set(3, &near);
    index.Set(50000000, &far);
    index.Set(MaxIndexSize, &last);
    EXPECT_EQ(1000u, index.Size());
    EXPECT_EQ(&near, index.Get(3));
    EXPECT_EQ(&far, index.Get(50000000));
    EXPECT_EQ(&last, index.Get(MaxIndexSize));
    EXPECT_EQ(nullptr, index.Get(49999999));

    index.Remove(50000000);
    EXPECT_EQ(nullptr, index.Get(50000000));
    // Setting null has to work as a removal for a far id as well, so a later Get sees nothing.
    index.Set(MaxIndexSize, nullptr);
    EXPECT_EQ(nullptr, index.Get(MaxIndexSize));
    EXPECT_THROW(index.Set(MaxIndexSize + 1, &far), EMaxIndexSizeExceeded);

    // Puts a far entry back first, so that Clear is shown to empty the part kept outside the
    // vector too.
    index.Set(70000, &far);
    index.Clear();
    EXPECT_EQ(0u, index.Size());
    EXPECT_EQ(nullptr, index.Get(70000));
}

TEST(StoreSparseIndex, DenseIdsGrowTheVectorAndTakeInTheFarOnesItReaches)
{
    TSimpleIndex<TItemStub> index;
    std::vector<TItemStub> items(100000);
    // On an empty index this id is far away, so it is kept apart and the size stays 0.
    index.Set(99999, &items[99999]);
    EXPECT_EQ(0u, index.Size());
    for (std::uint32_t id = 1; id < 99999; ++id)
        index.Set(id, &items[id]);
    EXPECT_EQ(100000u, index.Size());
    // Reads the vector directly: Get would also find an entry still kept apart, so only this
    // proves that 99999 was moved in when the vector reached it.
    EXPECT_EQ(&items[99999], index.Entries[99999]);
    for (std::uint32_t id = 1; id < 100000; id += 9973)
        EXPECT_EQ(&items[id], index.Get(id)) << id;
    // A copy left behind in the far part would show up here, after the vector's slot is set to
    // null.
    index.Set(99999, nullptr);
    EXPECT_EQ(nullptr, index.Get(99999));
}

TEST(StoreSparseIndex, AFarKeyGetsABucketOfItsOwn)
{
    TMultiIndex<TItemStub> index(47);
    TItemStub a, b, c;
    index.Add(50000000, &a);
    index.Add(50000000, &b);
    index.Add(5, &c);
    EXPECT_EQ(1000u, index.Size());
    EXPECT_EQ(2u, index.Count(50000000));
    EXPECT_EQ(&a, index.Get(50000000, 0));
    EXPECT_EQ(&b, index.Get(50000000, 1));
    EXPECT_EQ(1, index.PositionOf(50000000, &b));

    index.Remove(50000000, &a);
    // Removing a left b at position 0; inserting at 0 must push b back to 1 and restore the first
    // order.
    index.InsertAt(50000000, 0, &a);
    EXPECT_EQ(&a, index.Get(50000000, 0));
    index.DeleteAt(50000000, 0);
    EXPECT_EQ(&b, index.Get(50000000, 0));
    index.DeleteKey(50000000);
    EXPECT_EQ(0u, index.Count(50000000));
    EXPECT_EQ(&c, index.Get(5, 0));
    EXPECT_THROW(index.Add(MaxIndexSize + 1, &a), EMaxIndexSizeExceeded);
}

TEST(StoreSparseIndex, KeysThatBecomeDenseMoveIntoTheVector)
{
    TMultiIndex<TItemStub> index(1);
    std::vector<TItemStub> items(80000);
    index.Add(79999, &items[79999]);
    EXPECT_EQ(0u, index.Size());
    // Filling keys 1 to 79998 makes the range dense, so the vector grows to 80000 and takes in the
    // bucket of key 79999.
    for (std::uint32_t key = 1; key < 79999; ++key)
        index.Add(key, &items[key]);
    EXPECT_EQ(80000u, index.Size());
    // Looks at the vector's own bucket, since Get and Count would give the same answers for one
    // kept apart.
    ASSERT_TRUE(index.Buckets[79999]);
    EXPECT_EQ(&items[79999], index.Get(79999, 0));
    EXPECT_EQ(1u, index.Count(79999));
    EXPECT_EQ(&items[12345], index.Get(12345, 0));
}

} // namespace

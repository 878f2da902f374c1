/*
 * Checks, with small stub records, how the two id-keyed indexes grow, refuse and remove. A
 * TSimpleIndex holds one pointer per id and a TMultiIndex an ordered bucket of pointers per key;
 * both grow in steps of 1000 and throw EMaxIndexSizeExceeded above MaxIndexSize. Stubs are
 * compared by address, so their contents play no part.
 */
#include "dbengine/Dbstoragecore.h"
#include "TestModel.h"

#include <gtest/gtest.h>

using namespace Dbstorage;

namespace {

struct TItemStub
{
    int Value = 0;
};

TEST(StoreSimpleIndex, SetGrowsInStepsOfThousand)
{
    TSimpleIndex<TItemStub> index;
    TItemStub item;
    // Id 5000 needs at least 5001 slots, so six steps of 1000 from size 0 give 6000; five would
    // end at id 4999.
    index.Set(5000, &item);
    EXPECT_EQ(6000u, index.Size());
    std::size_t used = 0;
    for (std::uint32_t id = 0; id < index.Size(); ++id)
        if (index.Get(id) != nullptr)
            ++used;
    EXPECT_EQ(1u, used);
    EXPECT_EQ(&item, index.Get(5000));

    index.Set(5999, &item);
    EXPECT_EQ(6000u, index.Size());
    index.Set(6000, &item);
    EXPECT_EQ(7000u, index.Size());

    // After an explicit size the steps count from there.
    index.Resize(7);
    // Size 7 holds ids 0 to 6, so id 7 takes one step more: 7 + 1000 = 1007, with no rounding to a
    // full thousand.
    index.Set(7, &item);
    EXPECT_EQ(1007u, index.Size());
}

TEST(StoreSimpleIndex, IdAboveTheLimitIsRefusedAndChangesNothing)
{
    TSimpleIndex<TItemStub> index;
    TItemStub item;
    index.Set(10, &item);
    try {
        index.Set(MaxIndexSize + 1, &item);
        FAIL() << "no exception";
    } catch (const EMaxIndexSizeExceeded &e) {
        EXPECT_EQ(QStringLiteral("Max index size (52428800) exceeded."), e.Message());
    }
    // Still the 1000 slots that id 10 asked for, which shows the refusal came before any growth.
    EXPECT_EQ(1000u, index.Size());
    EXPECT_EQ(&item, index.Get(10));
}

TEST(StoreSimpleIndex, ReadsAndRemovalsOutOfRangeDoNothing)
{
    TSimpleIndex<TItemStub> index;
    TItemStub item;
    EXPECT_EQ(nullptr, index.Get(0));
    EXPECT_EQ(nullptr, index.Get(123456));
    index.Remove(123456);
    EXPECT_EQ(0u, index.Size());

    index.Set(3, &item);
    index.Remove(3);
    EXPECT_EQ(nullptr, index.Get(3));
    EXPECT_EQ(1000u, index.Size());
}

TEST(StoreMultiIndex, BucketsKeepOrderAndCountDuplicates)
{
    TMultiIndex<TItemStub> index(21);
    TItemStub a, b, c;
    index.Add(7, &a);
    index.Add(7, &a);
    EXPECT_EQ(2u, index.Count(7));
    // A single Remove takes out both entries of the same pointer, so the count falls from 2 to 0.
    index.Remove(7, &a);
    EXPECT_EQ(0u, index.Count(7));

    index.Add(7, &a);
    index.Add(7, &b);
    index.Add(7, &c);
    index.Remove(7, &b);
    EXPECT_EQ(&a, index.Get(7, 0));
    // With b gone, c moves down from position 2 to 1, and position 2 now reads as null.
    EXPECT_EQ(&c, index.Get(7, 1));
    EXPECT_EQ(nullptr, index.Get(7, 2));
    EXPECT_EQ(21, index.GetPropertyId());
}

TEST(StoreMultiIndex, UnusedKeysCountZero)
{
    TMultiIndex<TItemStub> index(1);
    TItemStub a;
    index.Add(2500, &a);
    EXPECT_EQ(3000u, index.Size());
    EXPECT_EQ(0u, index.Count(12));     // below the size, no bucket
    EXPECT_EQ(0u, index.Count(999999)); // beyond the size
    EXPECT_EQ(nullptr, index.Get(999999, 0));
    index.Remove(999999, &a);
    // The bucket has one entry, at position 0, so deleting at position 5 must leave it alone.
    index.DeleteAt(2500, 5);
    EXPECT_EQ(1u, index.Count(2500));
    index.DeleteAt(2500, 0);
    EXPECT_EQ(0u, index.Count(2500));
}

TEST(StoreMultiIndex, KeyAboveTheLimitIsRefused)
{
    TMultiIndex<TItemStub> index(1);
    TItemStub a;
    EXPECT_THROW(index.Add(MaxIndexSize + 1, &a), EMaxIndexSizeExceeded);
    EXPECT_EQ(0u, index.Size());
}

TEST(StoreMultiIndex, ItemPutBackAtItsPlace)
{
    TMultiIndex<TItemStub> index(1);
    TItemStub a, b, c;
    index.Add(4, &a);
    index.Add(4, &b);
    index.Add(4, &c);
    const std::int64_t place = index.PositionOf(4, &b);
    EXPECT_EQ(1, place);
    index.Remove(4, &b);
    index.InsertAt(4, place, &b);
    EXPECT_EQ(&a, index.Get(4, 0));
    EXPECT_EQ(&b, index.Get(4, 1));
    EXPECT_EQ(&c, index.Get(4, 2));
}

} // namespace

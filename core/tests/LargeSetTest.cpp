/*
 * Checks sets of column numbers 0 to 4096 in a plain form, TColsRange, and in a form that may also
 * hold no set, TSmartColsRange. An absent set and a set without members both answer Empty with
 * true, so HasRange is checked beside the members. TRetrieveColsRange starts absent and brings
 * column 0 along when an operator first creates its set, but not when a set is assigned to it.
 */
#include "LargeSet.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<std::uint32_t> Members(const TSmartColsRange &ASet)
{
    std::vector<std::uint32_t> v;
    ASet.GetColumns(v);
    return v;
}

using V = std::vector<std::uint32_t>;

} // namespace

// Length is 4097, so 4096 is the last column and 4097 the first number outside; including it
// leaves no trace.
TEST(TLargeSet, BoundsAndMembership)
{
    TColsRange set;
    EXPECT_EQ(4097u, TColsRange::Length());
    EXPECT_TRUE(set.Empty());
    set << 4096u;
    EXPECT_TRUE(set.Contains(4096));
    set << 4097u;
    EXPECT_FALSE(set.Contains(4097));
    set << 0u << 17u;
    EXPECT_TRUE(set.Contains(0));
    set >> 4096u;
    EXPECT_FALSE(set.Contains(4096));
    EXPECT_EQ((std::vector<unsigned>{0, 17}), set.Members());
    EXPECT_FALSE(set.Empty());
}

TEST(TLargeSet, CopyAndCompare)
{
    TColsRange a, b;
    a << 3u << 7u;
    EXPECT_NE(a, b);
    b = a;
    EXPECT_EQ(a, b);
    // Taking 7 out of b must not reach a, which shows that the assignment copied the members.
    b >> 7u;
    EXPECT_TRUE(a.Contains(7));
    TColsRange c(a);
    EXPECT_EQ(a, c);
    // b holds only 3 by now, so adding it to {3, 7} changes nothing.
    c += b;
    EXPECT_EQ(a, c);
    c.Clear();
    EXPECT_TRUE(c.Empty());
}

TEST(TSmartColsRange, NewSetIsNullAndEmpty)
{
    TSmartColsRange set;
    EXPECT_TRUE(set.Empty());
    EXPECT_FALSE(set.Contains(0));
    EXPECT_EQ(V{}, Members(set));
    // Excluding from an absent set still creates one, although there is nothing to take out.
    set >> 5;
    EXPECT_TRUE(set.HasRange());
    EXPECT_TRUE(set.Empty());
}

// Each row runs one operation on a new set. Including 5 gives {0, 5} and excluding 5 gives {0}, as
// column 0 comes with the creation.
TEST(TSmartColsRange, RetrieveSetCases)
{
    struct Row
    {
        const char *Name;
        void (*Op)(TRetrieveColsRange &);
        bool HasRange;
        V After;
    };
    const std::vector<Row> rows = {
        {"include 5", [](TRetrieveColsRange &s) { s << 5; }, true, {0, 5}},
        {"exclude 5", [](TRetrieveColsRange &s) { s >> 5; }, true, {0}},
        {"reset new", [](TRetrieveColsRange &s) { s.Reset(); }, false, {}},
        {"reset after include",
         [](TRetrieveColsRange &s) {
             s << 5;
             // Once a set exists, Reset returns it to column 0 alone; on a new set it creates
             // nothing.
             s.Reset();
         },
         true,
         {0}},
        {"assign {3,7}",
         [](TRetrieveColsRange &s) {
             TSmartColsRange o;
             o << 3 << 7;
             s = o;
         },
         true,
         {3, 7}},
        {"add {2}",
         [](TRetrieveColsRange &s) {
             TSmartColsRange o;
             o << 2;
             s += o;
         },
         true,
         {0, 2}},
        {"add null",
         [](TRetrieveColsRange &s) {
             TSmartColsRange o;
             // Adding an absent set creates nothing, so column 0 does not appear either.
             s += o;
         },
         false,
         {}},
        {"assign plain {9}",
         [](TRetrieveColsRange &s) {
             TColsRange o;
             o << 9u;
             s = o;
         },
         true,
         {9}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Name);
        TRetrieveColsRange set;
        row.Op(set);
        EXPECT_EQ(row.HasRange, set.HasRange());
        EXPECT_EQ(row.After, Members(set));
    }
}

TEST(TSmartColsRange, AssignNullEmptiesAndCopiesAreDeep)
{
    TSmartColsRange a;
    a << 1 << 2;
    TSmartColsRange empty;
    // Assigning an absent set drops the target's own set instead of leaving it present without
    // members.
    a = empty;
    EXPECT_FALSE(a.HasRange());
    EXPECT_TRUE(a.Empty());

    TSmartColsRange b;
    b << 4;
    TSmartColsRange c(b);
    c << 8;
    EXPECT_EQ(V{4}, Members(b));
    EXPECT_EQ((V{4, 8}), Members(c));

    TRetrieveColsRange r(b);
    EXPECT_EQ(V{4}, Members(r)); // an exact copy, no column 0
}

TEST(TSmartColsRange, ColumnsInAscendingOrder)
{
    TSmartColsRange set;
    // 5000 is out of range and is dropped without disturbing the rest of the chain.
    set << 4096 << 0 << 17 << 5000;
    EXPECT_EQ((V{0, 17, 4096}), Members(set));
    EXPECT_TRUE(set.Contains(4096));
    EXPECT_FALSE(set.Contains(5000));
    // Clear goes back to the absent state, unlike an exclusion, which leaves a set present.
    set.Clear();
    EXPECT_FALSE(set.HasRange());
}

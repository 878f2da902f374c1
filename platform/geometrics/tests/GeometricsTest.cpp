/*
 * Checks the geometry functions against results worked out by hand. Table tests run one function
 * over many rows, while the last two tests chain several calls on the same rectangle, so an early
 * error there also upsets the later expectations. The two operators let gtest compare rectangles
 * and let the traces print them.
 */
#include "Geometrics.h"

#include <gtest/gtest.h>
#include <numeric>
#include <ostream>
#include <vector>

using namespace Geometrics;

static std::ostream &operator<<(std::ostream &os, const GEOM_RECT &r)
{
    return os << "{" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "}";
}
// EXPECT_EQ on two rectangles needs this, as a plain struct has no == of its own.
static bool operator==(const GEOM_RECT &a, const GEOM_RECT &b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(Geometrics, FitRectangleIntoAreaKeepsProportions)
{
    struct TRow
    {
        uint32_t W, H;
        GEOM_RECT In;
        bool Center;
        GEOM_RECT Out;
    };
    const TRow rows[] = {
        // A4 portrait page into a wide window: height decides.
        {800, 600, {0, 0, 210, 297}, true, {188, 0, 612, 600}},
        {800, 600, {0, 0, 210, 297}, false, {0, 0, 424, 600}},
        // A landscape page into a tall window: width decides.
        {300, 900, {10, 10, 307, 220}, true, {0, 344, 300, 556}},
        // Smaller than the area: scaled up.
        {1000, 1000, {5, 5, 15, 25}, false, {0, 0, 500, 1000}},
        // Same proportions: fills the area.
        {400, 200, {0, 0, 40, 20}, true, {0, 0, 400, 200}},
        // An empty rectangle is left alone.
        {400, 200, {3, 4, 3, 20}, true, {3, 4, 3, 20}},
    };
    for (const TRow &row : rows) {
        // Adds the row to any failure message in this scope; without it a failure would not tell
        // which row broke.
        SCOPED_TRACE(::testing::Message() << row.In << " into " << row.W << "x" << row.H);
        // The function edits its argument and the rows are const, so each row works on a copy.
        GEOM_RECT r = row.In;
        FitRectangleIntoArea(row.W, row.H, &r, row.Center);
        EXPECT_EQ(r, row.Out);
    }
}

TEST(Geometrics, WidthAndHeight)
{
    struct TRow
    {
        GEOM_RECT R;
        int32_t W, H;
    };
    // The third row has its edges reversed: 4 - 10 = -6 and 2 - 10 = -8, so the sign must be kept.
    const TRow rows[] = {
        {{0, 0, 10, 20}, 10, 20}, {{-5, -7, 5, 3}, 10, 10}, {{10, 10, 4, 2}, -6, -8}, {{7, 7, 7, 7}, 0, 0}};
    for (const TRow &row : rows) {
        SCOPED_TRACE(::testing::Message() << row.R);
        EXPECT_EQ(RectWidth(&row.R), row.W);
        EXPECT_EQ(RectHeight(&row.R), row.H);
    }
}

TEST(Geometrics, NormalizeDoublePrecisionSetAddsUpToTheTotal)
{
    struct TRow
    {
        std::vector<double> In;
        std::vector<double> Out;
    };
    // {0, 0} has no sum to divide by and must give equal shares; {0.5, 0.5} already fits and must
    // stay.
    const TRow rows[] = {
        {{1, 1, 2}, {0.25, 0.25, 0.5}},
        {{0.2, 0.2, 0.2}, {1.0 / 3, 1.0 / 3, 1.0 / 3}},
        {{0, 0}, {0.5, 0.5}},
        {{0.5, 0.5}, {0.5, 0.5}},
        {{3}, {1}},
    };
    for (const TRow &row : rows) {
        SCOPED_TRACE(::testing::Message() << "first " << row.In.front() << " of " << row.In.size());
        std::vector<double> set = row.In;
        NormalizeDoublePrecisionSet(set.data(), uint32_t(set.size()), 1.0);
        for (size_t i = 0; i < set.size(); ++i)
            EXPECT_NEAR(set[i], row.Out[i], 1e-12) << "item " << i;
        // Items may be off by 1e-12, but the sum, added from first to last, must be exactly 1.0.
        EXPECT_EQ(std::accumulate(set.begin(), set.end(), 0.0), 1.0);
    }
}

TEST(Geometrics, NormalizeOfAHardSetIsExact)
{
    // Most of these have no exact binary form and their sizes differ widely, so plain scaling
    // could leave a rounding remainder in the sum.
    std::vector<double> set = {0.1, 0.7, 0.3, 0.9, 0.13, 0.37, 1e-9};
    NormalizeDoublePrecisionSet(set.data(), uint32_t(set.size()), 1.0);
    EXPECT_EQ(std::accumulate(set.begin(), set.end(), 0.0), 1.0);
    NormalizeDoublePrecisionSet(nullptr, 3, 1.0); // nothing to do, no crash
}

TEST(Geometrics, RectangleMoves)
{
    GEOM_RECT r{0, 0, 10, 20};
    MoveRectTo(&r, 5, 6);
    EXPECT_EQ(r, (GEOM_RECT{5, 6, 15, 26}));
    const GEOM_RECT area{0, 0, 100, 100};
    AlignRectangleIntoRectangle(&area, &r, GEOM_ALIGN_RIGHT | GEOM_ALIGN_BOTTOM);
    EXPECT_EQ(r, (GEOM_RECT{90, 80, 100, 100}));
    CenterRectangleIntoRectangle(&area, &r);
    EXPECT_EQ(r, (GEOM_RECT{45, 40, 55, 60}));
    GEOM_RECT big{-20, 90, 30, 130};
    // The height is 40, so pulling the bottom from 130 to 100 puts the top at 60.
    RectEnsureNoOutsides(&big, &area);
    EXPECT_EQ(big, (GEOM_RECT{0, 60, 50, 100}));
}

TEST(Geometrics, RotatedRectangles)
{
    const GEOM_RECT r{0, 0, 20, 10};
    GEOM_ROTRECT rot;
    RectToRotable(&r, &rot);
    RotateRectByMidPoint(&rot, 90);
    GEOM_RECT back;
    RotableToRect(&rot, &back);
    // The midpoint (10,5) stays and the sides swap to 10 by 20: x runs 10 -/+ 5, y runs 5 -/+ 10.
    EXPECT_EQ(back, (GEOM_RECT{5, -5, 15, 15}));
    EXPECT_NEAR(RotRectArea(&rot), 200.0, 1e-9);
    // (0,0) was a corner before the turn, but x now starts at 5, so it falls outside.
    const GEOM_DPOINT inside{10, 0}, outside{0, 0};
    EXPECT_TRUE(PtInRotRect(&rot, &inside));
    EXPECT_FALSE(PtInRotRect(&rot, &outside));
}

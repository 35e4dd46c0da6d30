// The bench: its place, box and seats, and what a level start resets.

#include "floorfixture.h"

#include "floor/bench.h"

#include "anim/animatedtexture.h"

namespace {

using floortest::FloorTest;

using BenchTest = FloorTest;

// Seat anchors and the box come from the bench art at run time, so this test checks how the bench
// shifts them by its position and doesn't depend on the drawing itself.
TEST_F(BenchTest, SeatsAndBox)
{
    TBench bench;
    EXPECT_EQ(bench.GetPosition(), TPoint(20, 400));
    EXPECT_FALSE(bench.IsPresent());
    const std::shared_ptr<TAnimatedTexture> art = TAnimatedTexture::Get("furniture/bench.anm", "", "");
    ASSERT_NE(art, nullptr);
    const TRect frames = art->BoundingBox();
    // A box is kept in the art's own coordinates, so left and right move by 20 and top and bottom
    // by 400. The size of the art stays as it is.
    EXPECT_EQ(bench.BoundingBox(), TRect(frames.left + 20, frames.top + 400, frames.right + 20, frames.bottom + 400));
    for (int i = 0; i < 6; ++i) {
        int x = 0, y = 0;
        // Seats count from 0 and anchor names from 1: seat 0 reads "seat1" and seat 5 reads
        // "seat6".
        ASSERT_TRUE(art->GetAnchorPoint(0, str::getFormatted("seat%d", i + 1), &x, &y)) << i;
        EXPECT_EQ(bench.GetSeatLocation(i), TPoint(20 + x, 400 + y)) << i;
    }
    // A seat beyond the art's anchors is the bench's own place.
    EXPECT_EQ(bench.GetSeatLocation(6), TPoint(20, 400));
    EXPECT_EQ(bench.GetSeatLocation(-1), TPoint(20, 400));

    // The luxury art has its own.
    bench.SetLuxury(true);
    const std::shared_ptr<TAnimatedTexture> luxury = TAnimatedTexture::Get("furniture/luxury_bench.anm", "", "");
    ASSERT_NE(luxury, nullptr);
    int x = 0, y = 0;
    ASSERT_TRUE(luxury->GetAnchorPoint(0, "seat1", &x, &y));
    EXPECT_EQ(bench.GetSeatLocation(0), TPoint(20 + x, 400 + y));
}

TEST_F(BenchTest, ResetKeepsItThere)
{
    TBench bench;
    bench.SetPresent(true);
    bench.SetLuxury(true);
    bench.SetOccupied(true);
    // Presence is tried with both values. A Reset that forced it to one fixed value would pass one
    // half of this test and fail the other.
    bench.Reset();
    EXPECT_TRUE(bench.IsPresent());
    EXPECT_FALSE(bench.IsLuxury());
    EXPECT_FALSE(bench.IsOccupied());
    bench.SetPresent(false);
    bench.Reset();
    EXPECT_FALSE(bench.IsPresent());
}

} // namespace

/*
 * Checks how an 800 by 600 frame is fitted into areas of other shapes, and how points are
 * converted between area and frame coordinates in both directions, including when either size is
 * empty.
 */
#include "gl/letterbox.h"

#include <gtest/gtest.h>

namespace {

TEST(LetterboxTest, FitsTheFrameCentredWithItsAspectRatio)
{
    // The smaller of the two ratios sets the scale: for 1920x1080 they are 2.4 and 1.8, so the
    // width is 800 * 1.8 = 1440 and each side bar is (1920 - 1440) / 2 = 240.
    const struct {
        int areaW, areaH;
        int x, y, w, h;
    } cases[] = {
        {800, 600, 0, 0, 800, 600},     // same size
        {1024, 768, 0, 0, 1024, 768},   // same aspect, larger
        {1920, 1080, 240, 0, 1440, 1080},  // wider: bars left and right
        {1000, 600, 100, 0, 800, 600},
        {800, 1000, 0, 200, 800, 600},   // taller: bars above and below
        {400, 300, 0, 0, 400, 300},      // smaller
        {801, 600, 0, 0, 800, 600},      // one spare column goes to the right
    };
    for (const auto& c : cases) {
        TLetterbox box(c.areaW, c.areaH, 800, 600);
        EXPECT_EQ(box.X(), c.x) << c.areaW << "x" << c.areaH;
        EXPECT_EQ(box.Y(), c.y) << c.areaW << "x" << c.areaH;
        EXPECT_EQ(box.Width(), c.w) << c.areaW << "x" << c.areaH;
        EXPECT_EQ(box.Height(), c.h) << c.areaW << "x" << c.areaH;
    }
}

TEST(LetterboxTest, MapsPointsIntoTheFrameAndBack)
{
    TLetterbox box(1920, 1080, 800, 600);  // scale 1.8, x offset 240
    EXPECT_EQ(box.ToFrame(TPoint(240, 0)), TPoint(0, 0));
    EXPECT_EQ(box.ToFrame(TPoint(960, 540)), TPoint(400, 300));
    // The last covered pixel must stay inside the frame: (1679 - 240) / 1.8 is about 799.4, which
    // gives 799.
    EXPECT_EQ(box.ToFrame(TPoint(1679, 1079)), TPoint(799, 599));
    // On the bars: outside the frame.
    EXPECT_LT(box.ToFrame(TPoint(100, 500)).x, 0);
    EXPECT_GE(box.ToFrame(TPoint(1800, 500)).x, 800);
    EXPECT_EQ(box.ToArea(TPoint(400, 300)), TPoint(960, 540));
    EXPECT_EQ(box.ToArea(TPoint(0, 0)), TPoint(240, 0));
}

TEST(LetterboxTest, EmptySizesMapUnchanged)
{
    // An empty or negative size on either side leaves no usable scale.
    for (TLetterbox box : {TLetterbox(0, 0, 800, 600), TLetterbox(1024, 768, 0, 0), TLetterbox(-5, 10, 800, 600)}) {
        EXPECT_EQ(box.ToFrame(TPoint(17, 23)), TPoint(17, 23));
        EXPECT_EQ(box.ToArea(TPoint(17, 23)), TPoint(17, 23));
    }
}

} // namespace

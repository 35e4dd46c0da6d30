// An animation frame drawn on the GL display (the software renderer under the
// offscreen driver) lands with its registration point on the position.

#include "qmlib/gl/glfixture.h"

#include "anmformat.h"

#include "anim/animation.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

using gltest::Argb;
using gltest::GLTest;

// Frame edges land within 3 of each channel.
::testing::AssertionResult Near(uint32_t got, uint32_t want) { return gltest::Near(got, want, 3); }

TEST_F(GLTest, AnimationFrameReadsBackAtItsRegistrationPoint)
{
    // Sheet 128 by 64: the left 64 by 64 are quadrants, the right half grey.
    ASSERT_TRUE(gltest::WriteRgbaPng(File("walk.png"), 128, 64, [](int x, int y) {
        return x < 64 ? gltest::Quadrants(x, y, 64, 64) : Argb(128, 128, 128);
    }));
    const std::vector<uint8_t> bytes = anm::Build(
        "image walk.png\n"
        "frame grey 64 0 16 16 0 0\n"
        "frame quads 0 0 64 64 16 48\n"
        "script function DoAnim() frames{2} end\n");
    ASSERT_FALSE(bytes.empty());
    {
        std::ofstream out(File("walk.anm"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    TAnimation a;
    ASSERT_TRUE(a.Init(str(File("walk.anm").c_str()), "", ""));
    // The small frame first, so that the surface holds stale grey around the
    // big one if the copy went wrong.
    a.SetCurrentFrame(0);
    Begin();
    a.Draw(100, 100, 1, 1, 0, 0);
    End();
    a.Play("DoAnim");
    EXPECT_EQ(a.GetCurrentFrame(), 1);

    Begin();
    Fill(0, 0, 800, 600, TColor(0, 0, 0, 1));
    a.Draw(400, 300, 1, 1, 0, 0);
    End();
    // The frame's top left is at (400 - 16, 300 - 48).
    EXPECT_TRUE(Near(Pixel(384 + 4, 252 + 4), Argb(255, 0, 0)));      // red
    EXPECT_TRUE(Near(Pixel(384 + 60, 252 + 4), Argb(0, 255, 0)));     // green
    EXPECT_TRUE(Near(Pixel(384 + 4, 252 + 60), Argb(0, 0, 255)));     // blue
    EXPECT_TRUE(Near(Pixel(384 + 60, 252 + 60), Argb(255, 255, 255))); // white
    EXPECT_TRUE(Near(Pixel(400, 300), Argb(0, 0, 255)));              // the registration point
    EXPECT_TRUE(Near(Pixel(382, 250), Argb(0, 0, 0)));                // outside
    EXPECT_TRUE(Near(Pixel(384 + 66, 252 + 66), Argb(0, 0, 0)));
}

} // namespace

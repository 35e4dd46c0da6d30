// An animation frame drawn on the GL display (the software renderer under the
// offscreen driver) lands with its registration point on the position.

#include "anmformat.h"

#include "anim/animatedtexture.h"
#include "anim/animation.h"
#include "base/color.h"
#include "gl/gldisplayhandler.h"
#include "platform/platform.h"
#include "platform/platformdata.h"
#include "base/rect.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

uint32_t Argb(int r, int g, int b) { return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }

::testing::AssertionResult Near(uint32_t got, uint32_t want)
{
    for (int shift = 0; shift < 24; shift += 8) {
        const int a = (got >> shift) & 0xFF, b = (want >> shift) & 0xFF;
        if (a - b > 3 || b - a > 3)
            return ::testing::AssertionFailure() << std::hex << got << " is not " << want;
    }
    return ::testing::AssertionSuccess();
}

bool WritePng(const std::string& path, int w, int h, const std::function<uint32_t(int, int)>& at)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(size_t(w) * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t p = at(x, y);
            row[size_t(x) * 4 + 0] = (p >> 16) & 0xFF;
            row[size_t(x) * 4 + 1] = (p >> 8) & 0xFF;
            row[size_t(x) * 4 + 2] = p & 0xFF;
            row[size_t(x) * 4 + 3] = p >> 24;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

uint32_t Quadrants(int x, int y)
{
    const bool right = x >= 32, bottom = y >= 32;
    if (!right && !bottom)
        return Argb(255, 0, 0);
    if (right && !bottom)
        return Argb(0, 255, 0);
    return right ? Argb(255, 255, 255) : Argb(0, 0, 255);
}

// The GL display on a headless window, made once for the process.
class GLTest : public ::testing::Test {
protected:
    static TPlatform* Platform()
    {
        static TPlatform* platform = [] {
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
            char pattern[] = "/tmp/qmreadbackXXXXXX";
            const char* made = mkdtemp(pattern);
            setenv("XDG_DATA_HOME", made ? made : "/tmp", 1);
            TPlatform* p = new TPlatform(new TPlatformData);
            p->SetDisplayHandler(TGLDisplayHandler::GetInstance());
            p->SetDisplay(800, 600, false);
            return p;
        }();
        return platform;
    }
    void SetUp() override
    {
        mPlatform = Platform();
        mDisplay = TGLDisplayHandler::GetInstance();
        if (!mDisplay->HasContext()) {
            // The test command requires the display (QM_REQUIRE_GL).
            const char* required = std::getenv("QM_REQUIRE_GL");
            if (required && required[0] && std::string(required) != "0")
                FAIL() << "no GL context (QM_REQUIRE_GL is set)";
            GTEST_SKIP() << "no GL context";
        }
        char pattern[] = "/tmp/qmreadbackXXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        mFolder = made;
    }
    void TearDown() override
    {
        if (mPlatform->In2d())
            mPlatform->End2d();
        if (!mFolder.empty())
            std::system(("rm -rf '" + mFolder + "'").c_str());
    }
    void Begin()
    {
        ASSERT_TRUE(mPlatform->BeginDraw(false));
        ASSERT_TRUE(mPlatform->Begin2d());
    }
    void End()
    {
        mPlatform->End2d();
        mPlatform->EndDraw(false);
    }
    void Fill(int l, int t, int r, int b, const TColor& c) { mPlatform->FillRect(l, t, r, b, &c, nullptr); }
    uint32_t Pixel(int x, int y)
    {
        std::vector<uint32_t> out;
        if (!mDisplay->ReadPixels(TRect(x, y, x + 1, y + 1), &out, TGLDisplayHandler::kFrameDrawing))
            return 0xDEADBEEF;
        return out[0];
    }
    std::string File(const std::string& name) const { return mFolder + "/" + name; }

    TPlatform* mPlatform = nullptr;
    TGLDisplayHandler* mDisplay = nullptr;
    std::string mFolder;
};

TEST_F(GLTest, AnimationFrameReadsBackAtItsRegistrationPoint)
{
    // Sheet 128 by 64: the left 64 by 64 are quadrants, the right half grey.
    ASSERT_TRUE(WritePng(File("walk.png"), 128, 64,
                         [](int x, int y) { return x < 64 ? Quadrants(x, y) : Argb(128, 128, 128); }));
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

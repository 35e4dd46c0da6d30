#ifndef QM_TESTS_GL_GLFIXTURE_H
#define QM_TESTS_GL_GLFIXTURE_H

// The GL display on a headless 800 by 600 window (SDL's offscreen driver on
// Mesa), made once for the whole test binary, and read-back helpers.

#include "common/pngwriter.h"
#include "common/scratchfolder.h"

#include "base/color.h"
#include "gl/gldisplayhandler.h"
#include "platform/platform.h"
#include "platform/platformdata.h"
#include "base/rect.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace gltest {

// Whether the GL display must be there: the test command sets QM_REQUIRE_GL,
// so that a display it lacks fails the tests instead of skipping them.
inline bool GLRequired()
{
    const char* v = std::getenv("QM_REQUIRE_GL");
    return v && v[0] && std::strcmp(v, "0") != 0;
}

// Skips the test for a display that cannot do what it needs, or fails it
// where the display is required.
#define QM_GL_UNAVAILABLE(why)                                      \
    do {                                                            \
        if (gltest::GLRequired()) {                                 \
            FAIL() << why << " (QM_REQUIRE_GL is set)";             \
        } else {                                                    \
            GTEST_SKIP() << why;                                    \
        }                                                           \
    } while (0)

// The fixture's platform, the process's current one again even when a test
// of another fixture in the same process has made and deleted its own.
inline TPlatform* Platform()
{
    static TPlatform* platform = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        static TScratchFolder data("qmgldata");
        setenv("XDG_DATA_HOME", data.Path("data").c_str(), 1);
        TPlatformData* d = new TPlatformData;
        TPlatform* p = new TPlatform(d);
        p->SetDisplayHandler(TGLDisplayHandler::GetInstance());
        p->SetDisplay(800, 600, false);
        return p;
    }();
    TGlobal::Cell() = platform;
    return platform;
}

inline TGLDisplayHandler* Display()
{
    Platform();
    return TGLDisplayHandler::GetInstance();
}

// 0xAARRGGBB
inline uint32_t Argb(int r, int g, int b, int a = 255)
{
    return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

inline std::string Hex(uint32_t v)
{
    char text[16];
    snprintf(text, sizeof text, "%08x", v);
    return text;
}

// Channels within tolerance; alpha compared only when asked.
inline ::testing::AssertionResult Near(uint32_t got, uint32_t want, int tolerance = 2, bool alpha = false)
{
    for (int shift = 0; shift < (alpha ? 32 : 24); shift += 8) {
        const int a = (got >> shift) & 0xFF, b = (want >> shift) & 0xFF;
        if (a - b > tolerance || b - a > tolerance)
            return ::testing::AssertionFailure() << Hex(got) << " is not " << Hex(want);
    }
    return ::testing::AssertionSuccess();
}

// A PNG of RGBA pixels given as 0xAARRGGBB.
inline bool WriteRgbaPng(const std::string& path, int width, int height, const std::function<uint32_t(int, int)>& at)
{
    TPngSpec spec;
    spec.width = width;
    spec.height = height;
    spec.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t p = at(x, y);
            spec.rows.push_back((p >> 16) & 0xFF);
            spec.rows.push_back((p >> 8) & 0xFF);
            spec.rows.push_back(p & 0xFF);
            spec.rows.push_back(p >> 24);
        }
    return WritePng(path, spec);
}

// Quadrants: red top left, green top right, blue bottom left, white bottom
// right; opaque.
inline uint32_t Quadrants(int x, int y, int w, int h)
{
    const bool right = x >= w / 2, bottom = y >= h / 2;
    if (!right && !bottom)
        return Argb(255, 0, 0);
    if (right && !bottom)
        return Argb(0, 255, 0);
    if (!right)
        return Argb(0, 0, 255);
    return Argb(255, 255, 255);
}

class GLTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mPlatform = Platform();
        mDisplay = Display();
        if (!mDisplay->HasContext())
            QM_GL_UNAVAILABLE("no GL context");
    }
    void TearDown() override
    {
        if (mPlatform->In2d())
            mPlatform->End2d();
    }

    // A frame started and in 2-D.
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
    void Fill(int l, int t, int r, int b, const TColor& c)
    {
        mPlatform->FillRect(l, t, r, b, &c, nullptr);
    }
    uint32_t Pixel(int x, int y, TGLDisplayHandler::EFrame frame = TGLDisplayHandler::kFrameDrawing)
    {
        std::vector<uint32_t> out;
        if (!mDisplay->ReadPixels(TRect(x, y, x + 1, y + 1), &out, frame))
            return 0xDEADBEEF;
        return out[0];
    }
    std::string File(const std::string& name) const { return mFolder.Path(name); }

    TPlatform* mPlatform = nullptr;
    TGLDisplayHandler* mDisplay = nullptr;
    TScratchFolder mFolder{"qmgl"};
};

} // namespace gltest

#endif

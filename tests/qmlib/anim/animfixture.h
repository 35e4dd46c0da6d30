/*
 * Runs the library without a window or real time, so that tests can step it by the millisecond and
 * look at what it drew. SetUp builds a fresh platform whose display creates MemorySurface objects,
 * and these write their drawing calls into the one log behind Recorded(). Advance moves the value
 * behind Now(), which the platform reads through FakeTimer, and then runs the update tasks, so
 * time passes only when a test asks for it. The log and the time are shared by the whole process
 * and are reset only in SetUp.
 */
#ifndef QM_TESTS_DEVEL_ANIMFIXTURE_H
#define QM_TESTS_DEVEL_ANIMFIXTURE_H

// A platform on a scratch resource folder, a fake clock under the platform
// timer, and a recording null display whose surfaces hold real pixels in memory:
// a "sheet" file is a text "W H" and loads as a picture whose pixel (x, y) is
// 0xFF000000 | y << 12 | x, so copies can be checked pixel by pixel.

#include "anmformat.h"

#include "common/scratchfolder.h"
#include "support/nulldisplay.h"

#include "anim/animatedtexture.h"
#include "base/clock.h"
#include "platform/platform.h"
#include "platform/platformdata.h"
#include "base/point.h"
#include "base/rect.h"
#include "base/tasklist.h"
#include "gl/texture.h"
#include "gl/texturedata.h"
#include "base/vec2.h"
#include "gl/vertexset.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace animtest {

// Each coordinate has 12 bits, so positions stay distinct only below 4096. Pixel (3, 2) is
// 0xFF002003.
inline uint32_t SheetPixel(int x, int y) { return 0xFF000000u | uint32_t(y) << 12 | uint32_t(x); }

// Centre and matrix arrive as pointers that may be null, so their values are copied and a flag
// tells whether they were given. The surface is only there to be compared; the record does not own
// it.
struct SpriteCall {
    TVec2 position;
    float alpha, scale, rotation;
    bool hasCentre;
    TVec2 centre;
    int flags;
    bool hasMatrix;
    float matrix[4];
    const class MemorySurface* surface;
};

// The rectangle is the one asked for, before clipping, or the whole surface if the caller passed
// none.
struct FastCall {
    int x, y;
    TRect source;
    const class MemorySurface* from;
};

struct Log {
    std::vector<SpriteCall> sprites;
    std::vector<FastCall> copies;
    std::vector<std::string> events;
    int clears = 0;
    void Reset() { *this = Log(); }
};

inline Log& Recorded()
{
    // A static inside an inline function is one object for all source files that include this
    // header. It outlives the single test.
    static Log log;
    return log;
}

class MemorySurface : public TTextureData {
public:
    std::vector<uint32_t> pixels;
    int internalW = 0, internalH = 0;

    void Release() override {}
    void Restore() override {}
    bool LoadFile(const char* name, const char* mask) override
    {
        std::string path(name);
        // A name may carry a suffix after "?", which is cut off to find the file and for mName:
        // "a.png?x" opens "a.png". The alpha test further down searches the full name, so the
        // suffix can ask for alpha too.
        const size_t q = path.rfind('?');
        if (q != std::string::npos)
            path.resize(q);
        const str resolved = TPlatform::GetInstance()->TranslateResource(str(path.c_str()));
        FILE* f = resolved.length() ? std::fopen(resolved.c_str(), "rb") : nullptr;
        if (!f)
            return false;
        int w = 0, h = 0;
        const int got = std::fscanf(f, "%d %d", &w, &h);
        std::fclose(f);
        // A file that is not two positive numbers fails to load before any member has changed.
        if (got != 2 || w <= 0 || h <= 0)
            return false;
        mName = str(path.c_str());
        if (mask || std::string(name).find("alpha") != std::string::npos)
            mbAlpha = true;
        if (mask)
            mMaskName = str(mask);
        mWidth = w;
        mHeight = h;
        internalW = w;
        internalH = h;
        pixels.resize(size_t(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                pixels[size_t(y) * w + x] = SheetPixel(x, y);
        return true;
    }
    bool CreateSurface(int width, int height) override
    {
        if (width <= 0 || height <= 0)
            return false;
        mWidth = internalW = width;
        mHeight = internalH = height;
        pixels.assign(size_t(width) * height, 0);
        return true;
    }
    void DrawFast(int x, int y, const TRect* source, std::shared_ptr<TTexture> destination) override
    {
        TRect s = source ? *source : TRect(0, 0, mWidth, mHeight);
        Recorded().copies.push_back({x, y, s, this});
        // Without a destination the copy is only logged. The cast relies on SetUp's display, which
        // creates no other kind of texture data.
        MemorySurface* to = destination ? static_cast<MemorySurface*>(destination->GetData()) : nullptr;
        if (!to)
            return;
        for (int sy = s.top; sy < s.bottom; ++sy)
            for (int sx = s.left; sx < s.right; ++sx) {
                // Clipping goes pixel by pixel on both surfaces. With x = -2 and s.left = 4,
                // source columns 4 and 5 are skipped and column 6 lands in column 0. Pixels are
                // copied as they are, without blending.
                const int dx = x + sx - s.left, dy = y + sy - s.top;
                if (dx < 0 || dy < 0 || dx >= to->mWidth || dy >= to->mHeight || sx < 0 || sy < 0 ||
                    sx >= mWidth || sy >= mHeight)
                    continue;
                to->pixels[size_t(dy) * to->mWidth + dx] = pixels[size_t(sy) * mWidth + sx];
            }
    }
    void Draw(float, float, float, float, const TRect*) override { Recorded().events.push_back("Draw"); }
    void DrawSprite(const TVec2& p, float alpha, float sx, float, float rotation, const TVec2* centre,
                    const TColor&, int flags, float* matrix, const TRect*) override
    {
        // Only the horizontal scale is kept; the vertical one, the colour and the rectangle are
        // not recorded.
        SpriteCall c{p, alpha, sx, rotation, centre != nullptr, centre ? *centre : TVec2(), flags,
                     matrix != nullptr, {0, 0, 0, 0}, this};
        if (matrix)
            for (int i = 0; i < 4; ++i)
                c.matrix[i] = matrix[i];
        Recorded().sprites.push_back(c);
    }
    void Clear() override
    {
        ++Recorded().clears;
        std::fill(pixels.begin(), pixels.end(), 0);
    }
    // The pitch is in bytes, 4 per pixel. The pointer goes straight into pixels, so it is valid
    // only until LoadFile or CreateSurface resizes them.
    bool Lock(unsigned char** out, int* w, int* h, int* pitch) override
    {
        *out = reinterpret_cast<unsigned char*>(pixels.data());
        *w = mWidth;
        *h = mHeight;
        *pitch = mWidth * 4;
        return true;
    }
    void Unlock() override {}
    void InternalSize(TPoint* size) override { *size = TPoint(internalW, internalH); }
    void LoadPalette(str name) override { Recorded().events.push_back(std::string("palette ") + name.c_str()); }

    // There is no range check: x and y must lie inside the surface.
    uint32_t At(int x, int y) const { return pixels[size_t(y) * mWidth + x]; }
};

// The fake time under the platform timer.
inline uint32_t& Now()
{
    static uint32_t now = 1000;
    return now;
}
inline uint32_t FakeTimer() { return Now(); }

class AnimTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mFolder = mScratch.Path();
        mScratch.MakeFolder("assets");
        // Points the user's data folder into the scratch folder, so that tests do not write to the
        // real one.
        setenv("XDG_DATA_HOME", mScratch.MakeFolder("data").c_str(), 1);
        // The time and its source are set before the platform exists, so that nothing reads the
        // real timer or the time left by the last test.
        Now() = 1000;
        TPlatform::SetTimerSource(&FakeTimer);
        mData = new TPlatformData;
        mData->SetResourceFolder(mFolder.c_str());
        mPlatform = new TPlatform(mData);
        mDisplay.record = true;
        mDisplay.keepVertices = true;
        // This makes the casts to MemorySurface in DrawFast and Surface valid.
        mDisplay.newTextureData = [] { return new MemorySurface; };
        mPlatform->SetDisplayHandler(&mDisplay);
        Recorded().Reset();
        mClock.Start();
    }
    void TearDown() override
    {
        // A test may leave 2D mode open. Animations local to the test body are already destroyed
        // here, while mDisplay and mClock are members and outlive the platform.
        if (mPlatform->In2d())
            mPlatform->End2d();
        delete mPlatform;
        TPlatform::SetTimerSource(nullptr);
    }

    // A file under the resource folder's "assets".
    std::string Write(const std::string& name, const std::string& bytes)
    {
        return mScratch.Write("assets/" + name, bytes);
    }
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        return Write(name, std::string(bytes.begin(), bytes.end()));
    }
    // A chunked file from a description; the test fails on a bad description.
    std::string WriteAnm(const std::string& name, const std::string& description)
    {
        std::string error;
        const std::vector<uint8_t> bytes = anm::Build(description, &error);
        // ASSERT needs a function that returns void, so this is an EXPECT: after a bad description
        // an empty file is still written and the test goes on.
        EXPECT_FALSE(bytes.empty()) << error;
        return Write(name, bytes);
    }
    // A sheet of the given size (see MemorySurface::LoadFile).
    void WriteSheet(const std::string& name, int w, int h)
    {
        Write(name, std::to_string(w) + " " + std::to_string(h));
    }

    // Moves the fake time on and runs one pass of the platform's tasks.
    void Advance(uint32_t ms)
    {
        // Time moves first, so a task due exactly at the new time runs in this pass. There is one
        // pass however large ms is, which is how tests make a late wake-up.
        Now() += ms;
        mPlatform->GetTaskList()->DoAll(TTask::kTaskContextUpdate);
    }
    // Moves the time on in steps of step ms.
    void Run(uint32_t ms, uint32_t step = 1)
    {
        // Whole steps only: Run(25, 10) moves the time by 30. The step must not be 0, or the loop
        // would not end.
        for (uint32_t t = 0; t < ms; t += step)
            Advance(step);
    }

    static MemorySurface* Surface(const std::shared_ptr<TTexture>& t)
    {
        return t ? static_cast<MemorySurface*>(t->GetData()) : nullptr;
    }

    TScratchFolder mScratch{"qmanim"};
    std::string mFolder;  // the resource folder
    TPlatformData* mData = nullptr;
    TPlatform* mPlatform = nullptr;
    // Records the drawing calls and keeps the vertices drawn.
    TNullDisplay mDisplay;
    TClock mClock;
};

} // namespace animtest

#endif

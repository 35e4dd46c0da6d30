// The sprite batch of the GL display: quads that share texture and blend go
// out in one draw call, the picture is the one drawn a call per sprite, and
// everything that follows a sprite (fills, vertices, read-backs, render
// targets) finds it drawn and the GL state as one call per sprite leaves it.

#include "qmlib/gl/glfixture.h"

#include "gl/glspritebatch.h"
#include "gl/gltexturedata.h"
#include "gl/texture.h"
#include "base/vec2.h"
#include "gl/vertexset.h"

// Has to come before the GL headers, since glext.h declares its function prototypes only where
// this is defined.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>
#include <functional>

namespace {

using gltest::Argb;
using gltest::GLTest;
using gltest::Near;

// The textures are chosen to show mistakes: mDisc differs along both axes and has a soft
// translucent edge, so a wrong turn, mirror or drawing order changes pixels; mBars is translucent
// all over; mBlue is one opaque colour, easy to probe with Pixel.
class SpriteBatchTest : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // GTEST_SKIP in the base SetUp returns from that function only, so without this check the
        // textures would be made on a display that has no context.
        if (IsSkipped())
            return;
        mDisc = Make(64, [](int x, int y) {
            // 31.5 is the middle of texels 0 to 63, so the disc is symmetric about the point the
            // sprite turns on.
            const float dx = x - 31.5f, dy = y - 31.5f;
            const float r = std::sqrt(dx * dx + dy * dy);
            // Alpha is 230 up to a radius of 27 and falls in a straight line to 0 at 31: at radius
            // 29 it is (31 - 29) / 4 = 0.5 of 230, so 115.
            const int a = static_cast<int>(std::max(0.0f, std::min(1.0f, (31 - r) / 4)) * 230);
            return Argb(std::abs(dy) < 6 ? 255 : 80, x * 4, 255 - y * 2, a);
        });
        mBlue = Make(32, [](int, int) { return Argb(0, 90, 255); });
        // A checkerboard of cells 4 wide and 8 high: (4, 0) gives 1 + 0, the yellow cell, and (4,
        // 8) gives 1 + 1, a blue one.
        mBars = Make(32, [](int x, int y) { return (x / 4 + y / 8) % 2 ? Argb(250, 200, 0, 200) : Argb(0, 90, 255, 128); });
    }
    // Fills a square texture by calling at for each texel. A failed create or lock gives a null
    // pointer, which the tests assert on before they draw.
    std::shared_ptr<TTexture> Make(int side, const std::function<uint32_t(int, int)>& at)
    {
        std::shared_ptr<TTexture> t = TTexture::Create(side, side, true);
        unsigned char* p = nullptr;
        int w = 0, h = 0, pitch = 0;
        if (!t || !t->Lock(&p, &w, &h, &pitch))
            return nullptr;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                *reinterpret_cast<uint32_t*>(p + y * pitch + x * 4) = at(x, y);
        t->Unlock();
        return t;
    }
    // The whole display as 0xAARRGGBB. Reading back also makes the batch draw what is still
    // pending, so a call count taken afterwards includes the last run.
    std::vector<uint32_t> Frame()
    {
        std::vector<uint32_t> out;
        EXPECT_TRUE(mDisplay->ReadPixels(TRect(0, 0, 800, 600), &out));
        return out;
    }
    // A running total, so the tests take the difference between two readings.
    long Calls() const { return mDisplay->Sprites().DrawCalls(); }

    std::shared_ptr<TTexture> mDisc, mBars, mBlue;
};

// A scene of overlapping turned, tinted and scaled sprites of two textures,
// opaque ones among them, with a fill, a clip rectangle and triangles in
// between; after every sprite call, after.
void Scene(TPlatform* platform, TTexture* disc, TTexture* bars, const std::function<void()>& after)
{
    const TColor grey(0.2f, 0.25f, 0.3f, 1), tint(1, 0.6f, 0.3f, 1);
    // The triangles leave blending on; every pass starts without.
    TGLDisplayHandler::GetInstance()->SetBlendMode(TPlatform::kBlendNone);
    platform->FillRect(0, 0, 800, 600, &grey, nullptr);
    // The fixed seed gives both passes the same positions and angles; without it the two frames
    // could not be compared.
    unsigned seed = 7;
    // A linear congruential generator that relies on unsigned wrap-around. The low 8 bits are
    // dropped because they repeat after short periods; the result runs from 0 to n - 1, and n must
    // be positive.
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % n);
    };
    for (int i = 0; i < 300; ++i) {
        const float x = static_cast<float>(next(800)), y = static_cast<float>(next(600));
        const float angle = next(628) / 100.0f;
        // The blended band and triangles fall in the middle of the sprites, so they come out right
        // only if sprites 0 to 149 are drawn before them and the later ones after.
        if (i == 150) {
            const TColor band(0, 0.5f, 0, 0.5f);
            platform->FillRect(0, 280, 800, 320, &band, nullptr);
            TTransformedLitVert v[3];
            const float xs[3] = {100, 700, 400}, ys[3] = {100, 100, 500};
            for (int k = 0; k < 3; ++k) {
                v[k].x = xs[k];
                v[k].y = ys[k];
                v[k].diffuse = TColor32(255, 0, 255, 96);
            }
            TVertexSet set(v, 3);
            platform->DrawVertices(TPlatform::kDrawTriangles, set);
        }
        // Stays in force for sprites 200 to 299 and is popped after the loop, so the batch must
        // place those by the rectangle and the earlier ones without it.
        if (i == 200)
            platform->PushViewport(40, 30, 400, 300);
        // This test comes first, so it wins where both match: 38 is 3 modulo 7 and also 5 modulo
        // 11, and draws bars.
        if (i % 7 == 3) {
            bars->DrawSprite(TVec2(x, y), 0.8f, 1.5f, 0.75f, angle, nullptr, &tint, 0, nullptr);
        } else if (i % 11 == 5) {
            disc->DrawSprite(x, y, -1, 1, angle, TTexture::kMirrorX);  // opaque
        } else {
            disc->DrawSprite(x, y, 0.8f, 1, angle, 0);
        }
        after();
    }
    platform->PopViewport();
}

TEST_F(SpriteBatchTest, ABatchedFrameIsTheFrameOfOneCallPerSprite)
{
    ASSERT_TRUE(mDisc && mBars);
    Begin();
    long before = Calls();
    Scene(mPlatform, mDisc.get(), mBars.get(), [] {});
    // The read-back comes before the count on purpose: it sends out the last run, which the count
    // would otherwise miss.
    const std::vector<uint32_t> batched = Frame();
    const long batchedCalls = Calls() - before;
    End();

    Begin();
    before = Calls();
    // Ending the batch after each sprite forces a draw call apiece, which makes this pass the
    // reference picture.
    Scene(mPlatform, mDisc.get(), mBars.get(), [this] { mDisplay->EndSprites(); });
    const std::vector<uint32_t> single = Frame();
    const long singleCalls = Calls() - before;
    End();

    // One call for each of the 300 loop turns; the fills and the triangles do not add to this
    // counter.
    EXPECT_EQ(singleCalls, 300);
    EXPECT_LT(batchedCalls, singleCalls);
    ASSERT_EQ(batched.size(), single.size());
    // Counts unequal pixels with no tolerance, as both passes must rasterise and blend
    // identically.
    int differ = 0;
    for (size_t i = 0; i < batched.size(); ++i)
        differ += batched[i] != single[i];
    EXPECT_EQ(differ, 0);
}

// Each case draws in a frame of its own and names the number of draw calls it should take.
// Position, angle and clip rectangle may change within a run; a change of texture or blending, or
// a fill, ends it.
TEST_F(SpriteBatchTest, ACallIsMadePerRunOfTextureAndBlend)
{
    ASSERT_TRUE(mDisc && mBars);
    struct Case {
        const char* what;
        std::function<void()> draw;
        long calls;
    };
    TTexture* disc = mDisc.get();
    TTexture* bars = mBars.get();
    const Case cases[] = {
        {"one texture", [&] { for (int i = 0; i < 100; ++i) disc->DrawSprite(50 + i * 7.0f, 300, 0.8f, 1, i * 0.1f, 0); }, 1},
        {"textures taking turns",
         [&] { for (int i = 0; i < 10; ++i) (i % 2 ? bars : disc)->DrawSprite(50 + i * 70.0f, 300, 0.8f, 1, 0, 0); }, 10},
        {"blended and opaque",
         [&] {
             // Alpha 0.8 is blended and -1 is opaque, so three of each make two runs.
             for (int i = 0; i < 6; ++i)
                 disc->DrawSprite(50 + i * 80.0f, 300, i < 3 ? 0.8f : -1.0f, 1, 0, 0);
         },
         2},
        {"a fill between",
         [&] {
             const TColor c(1, 1, 1, 1);
             disc->DrawSprite(100, 100, 1, 1, 0, 0);
             mPlatform->FillRect(0, 0, 10, 10, &c, nullptr);
             disc->DrawSprite(200, 100, 1, 1, 0, 0);
         },
         2},
        {"clip rectangles between",
         [&] {
             // The rectangle only shifts the sprites, (200, 0) for i = 2, so all five can still
             // share a call.
             for (int i = 0; i < 5; ++i) {
                 mPlatform->PushViewport(i * 100, 0, i * 100 + 90, 600);
                 disc->DrawSprite(TVec2(40, 40), 1, 1, 0, nullptr, 0);
                 mPlatform->PopViewport();
             }
         },
         1},
        // Across the edge, on the display, across again: apart, the last
        // joins the first draw; landing on the middle one, it follows it.
        {"across, on, across apart",
         [&] {
             // The disc is 64 wide and centred: at 10 it covers -22 to 42 and crosses the left
             // edge, at 100 it covers 68 to 132. The last one touches nothing drawn since the
             // first two, so drawing it early changes no pixel.
             for (float x : {10.0f, 10.0f, 100.0f, 100.0f, 10.0f})
                 disc->DrawSprite(x, 300, 0.8f, 1, 0, 0);
         },
         2},
        {"across, on, across overlapping",
         [&] {
             // At 60 the disc covers 28 to 92 and overlaps the ones at 10 between 28 and 42, so
             // moving the last one forward would put it under the middle one.
             for (float x : {10.0f, 60.0f, 10.0f})
                 disc->DrawSprite(x, 300, 0.8f, 1, 0, 0);
         },
         3},
    };
    for (const Case& c : cases) {
        Begin();
        const long before = Calls();
        c.draw();
        // Sends out the run still pending; without it the count would come up short.
        mDisplay->EndSprites();
        EXPECT_EQ(Calls() - before, c.calls) << c.what;
        End();
    }
}

// Each step queues a sprite and then does something else that depends on it, checking the pixels
// that would be wrong if the sprite were drawn late.
TEST_F(SpriteBatchTest, WhatFollowsASpriteFindsItDrawn)
{
    ASSERT_TRUE(mBlue);
    const TVec2 origin(0, 0);
    Begin();
    // A read-back.
    mBlue->DrawSprite(TVec2(10, 10), -1, 1, 0, &origin, 0);
    // Shows that the sprite is still waiting, so the next line really tests that a read-back draws
    // it.
    EXPECT_EQ(mDisplay->Sprites().Pending(), 1u);
    EXPECT_TRUE(Near(Pixel(11, 11), Argb(0, 90, 255)));
    // A fill over a sprite covers it.
    mBlue->DrawSprite(TVec2(100, 10), -1, 1, 0, &origin, 0);
    const TColor red(1, 0, 0, 1);
    // Covers only the first 10 of the sprite's 32 columns: red at 105 shows the fill came second,
    // blue at 115 that the sprite was drawn at all.
    mPlatform->FillRect(100, 10, 110, 20, &red, nullptr);
    EXPECT_TRUE(Near(Pixel(105, 15), Argb(255, 0, 0)));
    EXPECT_TRUE(Near(Pixel(115, 15), Argb(0, 90, 255)));
    // A render target begun after a sprite: the sprite is in the frame only.
    std::shared_ptr<TTexture> target = TTexture::CreateRenderTargetTexture(64, 64);
    ASSERT_TRUE(target);
    mBlue->DrawSprite(TVec2(200, 10), -1, 1, 0, &origin, 0);
    ASSERT_TRUE(mPlatform->BeginRenderTarget(target));
    const TColor black(0, 0, 0, 1);
    // Goes into the target, not the frame. A sprite drawn late would land in the target as well,
    // and the probe at (201, 11) would not find it.
    mPlatform->FillRect(0, 0, 800, 600, &black, nullptr);
    mPlatform->EndRenderTarget();
    EXPECT_TRUE(Near(Pixel(201, 11), Argb(0, 90, 255)));
    // A sprite inside the render target is drawn there before it ends.
    ASSERT_TRUE(mPlatform->BeginRenderTarget(target));
    // (The texture takes the frame's bottom rows.)
    mBlue->DrawSprite(TVec2(0, 568), -1, 1, 0, &origin, 0);
    mPlatform->EndRenderTarget();
    target->DrawSprite(TVec2(400, 0), -1, 1, 0, &origin, 0);
    EXPECT_TRUE(Near(Pixel(401, 1), Argb(0, 90, 255)));
    End();
}

// Runs with blending on and off beforehand, because the batch has to put back whichever it found.
TEST_F(SpriteBatchTest, TheStateAfterTheSpritesIsTheStateOfOneCallPerSprite)
{
    ASSERT_TRUE(mDisc);
    for (bool blending : {false, true}) {
        Begin();
        if (blending)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
        GLint depth = 0, after = 0, bound = 0;
        // A matrix pushed and not popped would show as a greater depth after the batch.
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
        mDisc->DrawSprite(100, 100, 0.8f, 1, 0.3f, 0);
        // Opaque after blended, so the batch changes blending midway and ends in the other mode
        // from the one it began with.
        mDisc->DrawSprite(120, 100, -1, 1, 0.3f, 0);
        mDisplay->EndSprites();
        EXPECT_FALSE(mDisplay->Sprites().IsDrawing());
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &after);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(after, depth);
        // The last texture stays bound, although texturing itself is switched off again.
        EXPECT_EQ(static_cast<unsigned>(bound), static_cast<TGLTextureData*>(mDisc->GetData())->TextureName());
        EXPECT_EQ(glIsEnabled(GL_BLEND), blending ? GL_TRUE : GL_FALSE);
        EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        for (GLenum array : {GL_VERTEX_ARRAY, GL_TEXTURE_COORD_ARRAY, GL_COLOR_ARRAY, GL_NORMAL_ARRAY})
            EXPECT_FALSE(glIsEnabled(array)) << array;
        // The blend function stays set even where blending is disabled afterwards.
        GLint source = 0, dest = 0;
        glGetIntegerv(GL_BLEND_SRC_RGB, &source);
        glGetIntegerv(GL_BLEND_DST_RGB, &dest);
        EXPECT_EQ(source, GL_SRC_ALPHA);
        EXPECT_EQ(dest, GL_ONE_MINUS_SRC_ALPHA);
        End();
    }
}

} // namespace

/*
 * Checks the display layer against a real GL context: the tests draw through the platform or the
 * display handler, then read back pixels, GL state or texture contents. The engine's frame is 800
 * by 600 with y down, while GL counts rows from the bottom, so many expected values are flipped by
 * hand. Drawing happens between Begin and End, and a frame is cleared as it begins, so anything
 * that should shape the clear, such as a clip rectangle, has to be set before that. Several tests
 * change the pointer, the window, the active flag or the display mode and put it back before they
 * finish. The ray and triangle test is plain arithmetic and does without the fixture.
 */
#include "qmlib/gl/glfixture.h"

#include "base/event.h"
#include "gl/gltexturedata.h"
#include "gl/letterbox.h"
#include "gl/light.h"
#include "gl/mat4.h"
#include "platform/mainwindow.h"
#include "gl/texture.h"
#include "base/vec3.h"
#include "gl/vertexset.h"

// Must come before the GL headers: it makes glext.h declare functions such as glBindFramebuffer,
// not just their pointer types.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>

namespace {

using gltest::Argb;
using gltest::GLTest;
using gltest::Near;

const TColor kRed(1, 0, 0, 1), kGreen(0, 1, 0, 1), kBlue(0, 0, 1, 1);

// The right and bottom edges are exclusive: the rectangle covers columns 10 to 29 and rows 20 to
// 39, so both corner pixels are checked along with their neighbours outside.
TEST_F(GLTest, FillsLandInScreenCoordinatesWithYDown)
{
    Begin();
    Fill(10, 20, 30, 40, kRed);
    EXPECT_TRUE(Near(Pixel(10, 20), Argb(255, 0, 0)));
    EXPECT_TRUE(Near(Pixel(29, 39), Argb(255, 0, 0)));
    EXPECT_EQ(Pixel(30, 40), 0u);
    EXPECT_EQ(Pixel(9, 20), 0u);
    EXPECT_EQ(Pixel(10, 19), 0u);
    // GL's rows count from the bottom: screen row 20 is GL row 579.
    unsigned char raw[4] = {};
    glReadPixels(10, 600 - 1 - 20, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, raw);
    EXPECT_EQ(raw[0], 255);
    EXPECT_EQ(raw[1], 0);
    End();
}

TEST_F(GLTest, FillsIgnoreTheClipRectangleAndANullColour)
{
    Begin();
    // A clip of 10 by 10 pixels in the middle of the fill; the fill must still reach its own
    // corners at 50 and 149.
    mPlatform->PushViewport(100, 100, 110, 110);
    Fill(50, 50, 150, 150, kGreen);
    mPlatform->FillRect(0, 0, 800, 600, nullptr, nullptr);
    mPlatform->PopViewport();
    EXPECT_TRUE(Near(Pixel(50, 50), Argb(0, 255, 0)));
    EXPECT_TRUE(Near(Pixel(149, 149), Argb(0, 255, 0)));
    EXPECT_EQ(Pixel(0, 0), 0u);
    End();
}

// A clip rectangle is given as left, top, right, bottom, but GL's scissor box is x, y, width,
// height from the bottom. TRect serves for both here, only to compare four numbers at once.
TEST_F(GLTest, ClipRectanglesAreClampedToTheDisplayAndSetTheScissorBox)
{
    GLint box[4];
    int l, t, r, b;
    mDisplay->SetViewPort(-10, -10, 900, 700);
    mDisplay->GetViewport(&l, &t, &r, &b);
    EXPECT_EQ(TRect(l, t, r, b), TRect(0, 0, 800, 600));
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(TRect(box[0], box[1], box[2], box[3]), TRect(0, 0, 800, 600));

    mDisplay->SetViewPort(100, 50, 300, 150);
    glGetIntegerv(GL_SCISSOR_BOX, box);
    // The box starts at GL row 600 - 150 = 450 and is 200 wide and 100 high.
    EXPECT_EQ(TRect(box[0], box[1], box[2], box[3]), TRect(100, 450, 200, 100));

    // Width 0: the viewport says so, the scissor box stays.
    mDisplay->SetViewPort(100, 100, 100, 200);
    mDisplay->GetViewport(&l, &t, &r, &b);
    EXPECT_EQ(r - l, 0);
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(TRect(box[0], box[1], box[2], box[3]), TRect(100, 450, 200, 100));

    // Pushed unclamped, applied clamped when popped back to.
    const int depth = mDisplay->ViewportStackSize();
    mPlatform->PushViewport(-50, -50, 1000, 1000);
    mPlatform->PushViewport(10, 10, 20, 20);
    // Returns to the oversized rectangle, which must be clamped again at this point.
    mPlatform->PopViewport();
    TRect current;
    mPlatform->GetViewport(&current);
    EXPECT_EQ(current, TRect(0, 0, 800, 600));
    mPlatform->PopViewport();
    EXPECT_EQ(mDisplay->ViewportStackSize(), depth);
    mPlatform->GetViewport(&current);
    EXPECT_EQ(current, TRect(0, 0, 800, 600));
}

TEST_F(GLTest, AFrameClearsWithinTheScissorBox)
{
    Begin();
    Fill(0, 0, 800, 600, kRed);
    End();
    // Pushed before BeginDraw, because the clear uses the scissor box in force when the frame
    // begins.
    mPlatform->PushViewport(100, 100, 200, 200);
    ASSERT_TRUE(mPlatform->BeginDraw(false));
    EXPECT_EQ(Pixel(150, 150), 0u);
    // Red from the previous frame is still there, as the clear did not reach outside the clip.
    EXPECT_TRUE(Near(Pixel(50, 50), Argb(255, 0, 0)));
    mPlatform->EndDraw(false);
    mPlatform->PopViewport();
    // With the whole display as clip, everything is (0, 0, 0, 0).
    ASSERT_TRUE(mPlatform->BeginDraw(true));
    EXPECT_EQ(Pixel(50, 50), 0u);
    EXPECT_EQ(Pixel(799, 599), 0u);
    mPlatform->EndDraw(false);
}

// Depth written in one frame is gone in the next, within the clip rectangle
// the frame began with, whenever the test first looks at it.
TEST_F(GLTest, AFrameClearsTheDepthWithinTheScissorBox)
{
    // A square at depth z, tested and written.
    auto square = [this](float z, TColor32 colour) {
        TTransformedLitVert v[6];
        // Two triangles that together cover the whole 800 by 600 frame.
        const float xs[6] = {0, 800, 800, 0, 800, 0}, ys[6] = {0, 0, 600, 0, 600, 600};
        for (int i = 0; i < 6; ++i) {
            v[i].x = xs[i];
            v[i].y = ys[i];
            v[i].z = z;
            v[i].diffuse = colour;
        }
        TVertexSet set(v, 6);
        mPlatform->DrawVertices(TPlatform::kDrawTriangles, set);
    };
    const TColor32 red(255, 0, 0, 255), blue(0, 0, 255, 255);
    struct Case {
        const char* what;
        bool clip;        // the next frame begins inside a clip rectangle
        bool testFirst;   // the depth test is on before the frame begins
    };
    // Runs every combination of clip rectangle and depth test, since the clear must work whether
    // or not the test is already on when the frame begins.
    for (const Case& c : {Case{"whole", false, false}, Case{"clip", true, false}, Case{"test on", false, true},
                          Case{"clip, test on", true, true}}) {
        Begin();
        mDisplay->SetZBufferTest(true);
        mDisplay->SetZBufferWrite(true);
        square(0.5f, red);  // near: depth 0.25
        // Leaves the test on or off for the start of the next frame, which is the state being
        // varied.
        mDisplay->SetZBufferTest(c.testFirst);
        End();
        if (c.clip)
            mPlatform->PushViewport(100, 100, 200, 200);
        ASSERT_TRUE(mPlatform->BeginDraw(false));
        ASSERT_TRUE(mPlatform->Begin2d());
        // Popped after the clear but before drawing, so the far square covers the whole frame
        // while only the clipped part has fresh depth.
        if (c.clip)
            mPlatform->PopViewport();
        mDisplay->SetZBufferTest(true);
        mDisplay->SetZBufferWrite(true);
        square(-0.5f, blue);  // far: depth 0.75
        EXPECT_TRUE(Near(Pixel(150, 150), Argb(0, 0, 255))) << c.what;
        // Outside the clip the old depth stays and hides the far square.
        EXPECT_EQ(Near(Pixel(50, 50), Argb(0, 0, 255)), !c.clip) << c.what;
        mDisplay->SetZBufferTest(false);
        End();
    }
}

// Vertices are given in screen coordinates. The triangle's long edge runs along x + y = 300, so
// (110, 110) lies inside it and (190, 190) outside.
TEST_F(GLTest, VerticesDrawInTheirColoursByPrimitiveType)
{
    Begin();
    TTransformedLitVert tri[3];
    const float corners[3][2] = {{100, 100}, {200, 100}, {100, 200}};
    for (int i = 0; i < 3; ++i) {
        tri[i].x = corners[i][0];
        tri[i].y = corners[i][1];
        tri[i].diffuse = TColor32(255, 0, 0, 255);
    }
    TVertexSet triangles(tri, 3);
    mPlatform->DrawVertices(TPlatform::kDrawTriangles, triangles);
    EXPECT_TRUE(Near(Pixel(110, 110), Argb(255, 0, 0)));
    EXPECT_EQ(Pixel(190, 190), 0u);

    // Unknown types draw points.
    TTransformedLitVert point[1];
    // Half a pixel is added to hit the pixel's centre; on the border between pixels, rounding
    // could pick either side.
    point[0].x = 300.5f;
    point[0].y = 300.5f;
    point[0].diffuse = TColor32(0, 255, 0, 255);
    TVertexSet points(point, 1);
    for (int type : {7, -1}) {
        // Paints over the point from the previous type, which would otherwise let the second one
        // pass without drawing.
        Fill(0, 0, 800, 600, TColor(0, 0, 0, 1));
        mPlatform->DrawVertices(static_cast<TPlatform::EDrawType>(type), points);
        EXPECT_TRUE(Near(Pixel(300, 300), Argb(0, 255, 0))) << type;
        EXPECT_TRUE(Near(Pixel(301, 301), Argb(0, 0, 0))) << type;
    }

    TTransformedLitVert line[2];
    line[0].x = 400;
    line[1].x = 450;
    line[0].y = line[1].y = 400.5f;
    line[0].diffuse = line[1].diffuse = TColor32(0, 0, 255, 255);
    TVertexSet lines(line, 2);
    mPlatform->DrawVertices(TPlatform::kDrawLines, lines);
    EXPECT_TRUE(Near(Pixel(420, 400), Argb(0, 0, 255)));

    // Outside Begin2d the platform refuses.
    End();
    // The refusal is seen through the logged message. The capture starts after End, so it holds
    // only what this call prints.
    testing::internal::CaptureStderr();
    mPlatform->DrawVertices(TPlatform::kDrawTriangles, triangles);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("DrawVertices called when not in Begin2d"),
              std::string::npos);
}

// The background is 0.5 in each channel and the source is (1, 0.5, 0.25) with alpha 0.5. For red,
// alpha blending gives 1 * 0.5 + 0.5 * 0.5 = 0.75, or 191. Additive modes stop at 255. Reverse
// subtract takes the source from the background without scaling by alpha: blue is 0.5 - 0.25 =
// 0.25, or 64, and red stops at 0.
TEST_F(GLTest, BlendModesOverAKnownBackground)
{
    const struct {
        TPlatform::EBlendModes mode;
        uint32_t expected;
    } cases[] = {
        {TPlatform::kBlendAlpha, Argb(191, 128, 96)},
        {TPlatform::kBlendNone, Argb(255, 128, 64)},
        {TPlatform::kBlendAdditive, Argb(255, 255, 191)},
        {TPlatform::kBlendAdditiveAlpha, Argb(255, 191, 159)},
        {TPlatform::kBlendReverseSubtract, Argb(0, 0, 64)},
    };
    for (const auto& c : cases) {
        Begin();
        // The background is written without blending, so that it does not depend on what was there
        // before.
        mDisplay->SetBlendMode(TPlatform::kBlendNone);
        Fill(0, 0, 100, 100, TColor(0.5f, 0.5f, 0.5f, 1));
        mDisplay->SetBlendMode(c.mode);
        Fill(0, 0, 100, 100, TColor(1, 0.5f, 0.25f, 0.5f));
        // A tolerance of 3 leaves room for rounding in the colours and in the blend itself.
        EXPECT_TRUE(Near(Pixel(50, 50), c.expected, 3)) << c.mode;
        mDisplay->SetBlendMode(TPlatform::kBlendAlpha);
        mDisplay->SetBlendMode(TPlatform::kBlendNone);
        End();
    }
}

// The target takes on the current screen picture and then receives the drawing, while the screen
// keeps its own. Only one target can be active at a time.
TEST_F(GLTest, RenderTargetsTakeTheScreenPictureUpsideDownAndNestNot)
{
    std::shared_ptr<TTexture> target = TTexture::CreateRenderTargetTexture(128, 128);
    std::shared_ptr<TTexture> other = TTexture::CreateRenderTargetTexture(64, 64);
    std::shared_ptr<TTexture> plain = TTexture::Create(64, 64, false);
    ASSERT_TRUE(target && other && plain);
    Begin();
    Fill(0, 0, 800, 600, kBlue);
    End();

    testing::internal::CaptureStderr();
    EXPECT_FALSE(mPlatform->BeginRenderTarget(plain));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("wasn't created as a render target"), std::string::npos);

    ASSERT_TRUE(mPlatform->BeginRenderTarget(target));
    EXPECT_FALSE(mDisplay->RenderTargetIsScreen());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(mPlatform->BeginRenderTarget(other));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("while in another BeginRenderTarget context"),
              std::string::npos);
    // The refused second call must leave the first target in place.
    EXPECT_FALSE(mDisplay->RenderTargetIsScreen());
    ASSERT_TRUE(mPlatform->Begin2d());
    Fill(0, 590, 128, 600, kGreen);  // the display's bottom rows
    mPlatform->End2d();
    mPlatform->EndRenderTarget();
    EXPECT_TRUE(mDisplay->RenderTargetIsScreen());
    mPlatform->EndRenderTarget();  // nothing to end

    // The screen did not change.
    ASSERT_TRUE(mPlatform->Begin2d());
    EXPECT_TRUE(Near(Pixel(5, 595), Argb(0, 0, 255)));
    mPlatform->End2d();

    // Texture row r holds the display's row 599 - r.
    auto* data = static_cast<TGLTextureData*>(target->GetData());
    std::vector<uint32_t> texels(128 * 128);
    glBindTexture(GL_TEXTURE_2D, data->TextureName());
    // BGRA read as reversed 8-bit fields gives one 32-bit number per texel with alpha in the top
    // byte and blue in the lowest, on any byte order.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    // Row 0 is display row 599 and row 9 is row 590, both inside the green strip. Row 10 is row
    // 589, where the blue can only have come from the screen, as nothing blue was drawn into the
    // target.
    EXPECT_TRUE(Near(texels[0], Argb(0, 255, 0)));
    EXPECT_TRUE(Near(texels[9 * 128 + 127], Argb(0, 255, 0)));
    EXPECT_TRUE(Near(texels[10 * 128], Argb(0, 0, 255)));
}

// A 16 by 16 cursor with hot spot (8, 8) on a mouse at (400, 300) covers columns 392 to 407 and
// rows 292 to 307. The four pixels read are its opposite corners and their outer neighbours.
TEST_F(GLTest, TheCursorIsDrawnWithItsHotSpotOnTheMouseWhileActive)
{
    std::shared_ptr<TTexture> arrow = TTexture::Create(16, 16, true);
    ASSERT_TRUE(arrow);
    mPlatform->FillRect(0, 0, 16, 16, &kRed, arrow);
    // Pointer moves need the capability table, which a rebuild provides.
    mDisplay->RebuildDisplay();
    mDisplay->UpdateMouse(400, 300);
    // The system may refuse or shift the move, so the position is read back first; the pixel
    // checks hold only for exactly (400, 300).
    const TPoint mouse = mDisplay->GetMouse();
    if (mouse != TPoint(400, 300))
        QM_GL_UNAVAILABLE("the pointer cannot be placed here (" << mouse.x << ", " << mouse.y << ")");
    mPlatform->SetCursor(arrow, TPoint(8, 8));

    ASSERT_TRUE(mPlatform->BeginDraw(false));
    mPlatform->EndDraw(false);
    EXPECT_TRUE(Near(Pixel(392, 292), Argb(255, 0, 0)));
    EXPECT_TRUE(Near(Pixel(407, 307), Argb(255, 0, 0)));
    EXPECT_EQ(Pixel(391, 291), 0u);
    EXPECT_EQ(Pixel(408, 308), 0u);

    mPlatform->GetPlatformData()->mActive = 0;
    ASSERT_TRUE(mPlatform->BeginDraw(false));
    mPlatform->EndDraw(false);
    // Set back before the check, so the platform is active again whatever the result.
    mPlatform->GetPlatformData()->mActive = 1;
    EXPECT_EQ(Pixel(400, 300), 0u);
    // Takes the cursor away, so later frames do not draw it over their own pixels.
    mDisplay->SetCursor(nullptr, TPoint());
}

TEST_F(GLTest, NoCapabilityTableNoPointerMoves)
{
    mDisplay->RebuildDisplay();
    mDisplay->UpdateMouse(100, 100);
    // Read back instead of assumed, as the system may not have put the pointer at (100, 100).
    const TPoint before = mDisplay->GetMouse();
    mDisplay->FreeCapabilityTable();
    // The call still answers with the point it was asked for, but the real position must not
    // change.
    EXPECT_EQ(mDisplay->UpdateMouse(400, 300), TPoint(400, 300));
    EXPECT_EQ(mDisplay->GetMouse(), before);
    mDisplay->RebuildDisplay();
    EXPECT_TRUE(mDisplay->HasCapabilityTable());
}

// Mouse positions go through the letterbox: the frame is scaled into the window, and window points
// must be mapped back to the engine's 800 by 600.
TEST_F(GLTest, FullScreenShowsTheFrameScaledAndMapsTheMouseIntoIt)
{
    TMainWindow* window = mPlatform->GetMainWindow();
    ASSERT_TRUE(window);
    ASSERT_TRUE(mPlatform->SetFullscreen(true));
    EXPECT_TRUE(mPlatform->IsFullscreen());
    int w = 0, h = 0;
    window->GetSize(&w, &h);
    ASSERT_GT(w, 0);
    // Whatever the desktop's size, the engine still draws 800 by 600.
    int dw, dh;
    bool fs;
    mDisplay->GetDisplay(&dw, &dh, &fs);
    EXPECT_EQ(dw, 800);
    EXPECT_EQ(dh, 600);
    EXPECT_TRUE(fs);
    const TLetterbox box(w, h, 800, 600);
    // The centre of the shown area is the centre of the frame at any scale, so this holds for any
    // desktop size.
    EXPECT_EQ(window->WindowToFrame(TPoint(box.X() + box.Width() / 2, box.Y() + box.Height() / 2)),
              TPoint(400, 300));

    // A mouse move from the system arrives in frame coordinates.
    TEvent e;
    for (int i = 0; i < 50; ++i)
        mPlatform->GetEvent(&e);  // what the earlier moves left queued
    mDisplay->RebuildDisplay();
    mDisplay->UpdateMouse(200, 150);
    bool moved = false;
    // The move arrives through the system's event queue and may take a while, so the queue is
    // polled up to 200 times.
    for (int i = 0; i < 200 && !moved; ++i) {
        mPlatform->GetEvent(&e);
        moved = e.type == TEvent::kEventMouseMove;
    }
    EXPECT_TRUE(moved);
    if (moved) {
        // Scaling to the window and back in whole pixels can be off by one.
        EXPECT_NEAR(e.point.x, 200, 1);
        EXPECT_NEAR(e.point.y, 150, 1);
    }

    // Hidden and shown again while full screen.
    mDisplay->SwapDisplayMode();
    EXPECT_TRUE(mPlatform->IsFullscreen());
    mDisplay->SwapDisplayMode();
    EXPECT_TRUE(mPlatform->IsFullscreen());

    // Leaves full screen again; the window must return to its old size of 800 by 600.
    EXPECT_TRUE(mPlatform->SetFullscreen(false));
    EXPECT_FALSE(mPlatform->IsFullscreen());
    window->GetSize(&w, &h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
}

TEST_F(GLTest, AFullScreenSwitchWithoutAWindowReportsFailure)
{
    TPlatformData* data = mPlatform->GetPlatformData();
    TMainWindow* window = data->mMainWindow;
    // The window pointer is taken out only for the call and put back before any check, so the rest
    // of the platform never runs without it.
    data->mMainWindow = nullptr;
    testing::internal::CaptureStderr();
    const bool switched = mPlatform->SetFullscreen(true);
    testing::internal::GetCapturedStderr();
    data->mMainWindow = window;
    EXPECT_FALSE(switched);
    EXPECT_FALSE(mPlatform->IsFullscreen());
    // A failed switch must leave the existing context usable.
    EXPECT_TRUE(mDisplay->HasContext());
}

// At 1000 by 600 the height already fits, so the frame stays 800 wide and is centred with a bar of
// 100 pixels on each side.
TEST_F(GLTest, AWiderWindowShowsTheFrameBetweenBars)
{
    TMainWindow* window = mPlatform->GetMainWindow();
    ASSERT_TRUE(window);
    window->SetSize(1000, 600);
    int w, h;
    window->GetDrawableSize(&w, &h);
    // The system may not grant the size. The display is then set back and the test reports that it
    // cannot run.
    if (w != 1000 || h != 600) {
        mPlatform->SetDisplay(800, 600, false);
        QM_GL_UNAVAILABLE("the window keeps " << w << " by " << h);
    }
    Begin();
    Fill(0, 0, 800, 600, kRed);
    End();
    mDisplay->Present();
    // Framebuffer 0 is the window itself, where the bars are; the engine's own frame does not
    // contain them.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    unsigned char bar[4] = {}, inside[4] = {}, edge[4] = {}, before[4] = {};
    // Column 99 is the last of the left bar and column 100 the first of the frame, so the two
    // reads pin the edge exactly.
    glReadPixels(99, 300, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, before);
    glReadPixels(50, 300, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, bar);
    glReadPixels(500, 300, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, inside);
    // (The headless window keeps its first surface size, 800 wide.)
    glReadPixels(100, 300, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, edge);
    // Undoes the binding above, so later drawing and reading use the engine's frame again.
    mDisplay->BindDrawTarget();
    EXPECT_EQ(bar[0], 0);
    EXPECT_EQ(before[0], 0);
    EXPECT_EQ(inside[0], 255);
    EXPECT_EQ(edge[0], 255);
    EXPECT_EQ(window->WindowToFrame(TPoint(100, 0)), TPoint(0, 0));
    EXPECT_EQ(window->WindowToFrame(TPoint(500, 300)), TPoint(400, 300));
    mPlatform->SetDisplay(800, 600, false);
}

// Whatever was pushed before, a display change must reduce the stack to a single rectangle of the
// new size.
TEST_F(GLTest, EveryDisplayChangeLeavesOneBaseClipRectangle)
{
    // A clip rectangle left pushed, then display changes of each kind.
    mPlatform->PushViewport(10, 10, 20, 20);
    TRect current;
    struct Case {
        int width, height;
    };
    // Covers setting the same size again, going smaller and coming back.
    const Case cases[] = {{800, 600}, {800, 600}, {640, 480}, {800, 600}};
    for (const Case& c : cases) {
        mPlatform->SetDisplay(c.width, c.height, false);
        EXPECT_EQ(mDisplay->ViewportStackSize(), 1) << c.width;
        mPlatform->GetViewport(&current);
        EXPECT_EQ(current, TRect(0, 0, c.width, c.height));
        // Popping back to the base applies the new display's rectangle.
        mPlatform->PushViewport(5, 5, 6, 6);
        mPlatform->PopViewport();
        mPlatform->GetViewport(&current);
        EXPECT_EQ(current, TRect(0, 0, c.width, c.height));
    }
    // Repeated requests for the mode already in use must not pile up rectangles or lose the
    // context.
    for (int i = 0; i < 10; ++i)
        mPlatform->SetFullscreen(false);
    EXPECT_EQ(mDisplay->ViewportStackSize(), 1);
    EXPECT_TRUE(mDisplay->HasContext());
}

// Passing true to EndDraw makes the finished frame the shown one, and drawing goes on in another.
// kFrameShown selects the shown frame when reading.
TEST_F(GLTest, ShownFramesTakeTurns)
{
    Begin();
    Fill(0, 0, 800, 600, kGreen);
    mPlatform->End2d();
    mPlatform->EndDraw(true);
    EXPECT_TRUE(Near(Pixel(10, 10, TGLDisplayHandler::kFrameShown), Argb(0, 255, 0)));
    // The next frame starts cleared; the shown one is kept.
    ASSERT_TRUE(mPlatform->BeginDraw(true));
    EXPECT_EQ(Pixel(10, 10), 0u);
    EXPECT_TRUE(Near(Pixel(10, 10, TGLDisplayHandler::kFrameShown), Argb(0, 255, 0)));
    mPlatform->EndDraw(false);
}

// The triangle lies in the plane z = 0 and the origin one unit in front of it, over a point
// inside: 0.25 + 0.25 is less than 1.
TEST(GLDisplayTest, RayAndTriangle)
{
    TGLDisplayHandler* display = TGLDisplayHandler::GetInstance();
    TVec3 a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    TVec3 origin(0.25f, 0.25f, -1), towards(0, 0, 1), away(0, 0, -1), along(1, 0, 0);
    float distance = 99;
    TVec3 hit;
    EXPECT_TRUE(display->IntersectTriangle(&origin, &towards, &a, &b, &c, &distance, &hit));
    EXPECT_FLOAT_EQ(distance, 1);
    EXPECT_FLOAT_EQ(hit.x, 0.25f);
    EXPECT_FLOAT_EQ(hit.y, 0.25f);
    // Pointing away: the line still crosses, at a negative distance.
    EXPECT_TRUE(display->IntersectTriangle(&origin, &away, &a, &b, &c, &distance, &hit));
    EXPECT_FLOAT_EQ(distance, -1);
    // Parallel to the plane: no hit, outputs untouched.
    distance = 99;
    // The direction lies in the triangle's plane, so there is no crossing point to compute and the
    // 99 set above must survive.
    EXPECT_FALSE(display->IntersectTriangle(&origin, &along, &a, &b, &c, &distance, &hit));
    EXPECT_EQ(distance, 99);
    // The ray crosses the plane at (2, 2), beyond the edge x + y = 1.
    TVec3 outside(2, 2, -1);
    EXPECT_FALSE(display->IntersectTriangle(&outside, &towards, &a, &b, &c, &distance, &hit));
}

} // namespace

namespace {

TEST_F(GLTest, ThreeDStateAndTransformsReachGL)
{
    // Outside 2-D the model-view holds view times world in GL's handedness:
    // a turn of pi about y, then x mirrored, which leaves z mirrored.
    TMat4 identity;
    mDisplay->SetWorldMatrix(&identity);
    mDisplay->SetViewMatrix(&identity);
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    // The turn negates x and z, and mirroring x makes it positive again, which leaves only the
    // tenth element at -1.
    const float expected[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m[i], expected[i], 1e-6) << i;
    TMat4 world;
    world(3, 0) = 5;  // a translation along x
    mDisplay->SetWorldMatrix(&world);
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    // The engine keeps a translation in row 3, which is elements 12 to 14 of GL's matrix. The x
    // mirroring cancels out, so 5 keeps its sign.
    EXPECT_NEAR(m[12], 5, 1e-5);
    TMat4 out;
    // The getter must return the engine's own matrix, not the form converted for GL.
    mDisplay->GetWorldMatrix(&out);
    EXPECT_EQ(out(3, 0), 5);
    mDisplay->SetWorldMatrix(&identity);

    ASSERT_TRUE(mDisplay->Begin3d());
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    mDisplay->SetCullMode(TPlatform::kCullNone);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    mDisplay->SetCullMode(TPlatform::kCullClockwise);
    GLint front = 0;
    glGetIntegerv(GL_FRONT_FACE, &front);
    // GL culls back faces by default, so the winding to keep is chosen through the front face
    // setting.
    EXPECT_EQ(front, GL_CW);
    mDisplay->End3d();
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));

    TLight light;
    light.type = TLight::kPoint;
    light.diffuse = TColor(0.5f, 0.25f, 1, 1);
    light.position = TVec3(1, 2, 3);
    mDisplay->SetLight(2, &light);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT2));
    GLfloat diffuse[4];
    glGetLightfv(GL_LIGHT2, GL_DIFFUSE, diffuse);
    EXPECT_FLOAT_EQ(diffuse[1], 0.25f);
    // A null light switches that slot off.
    mDisplay->SetLight(2, nullptr);
    EXPECT_FALSE(glIsEnabled(GL_LIGHT2));
    mDisplay->SetLight(4, &light);  // only four lights
    glDisable(GL_LIGHTING);

    // Begin2d replaces both matrices with the screen's and End2d restores them.
    glGetFloatv(GL_PROJECTION_MATRIX, m);
    const float before = m[0];
    ASSERT_TRUE(mDisplay->Begin2d());
    glGetFloatv(GL_PROJECTION_MATRIX, m);
    // The screen projection maps 800 pixels onto GL's range of -1 to 1, so one pixel is 2 / 800
    // wide.
    EXPECT_NEAR(m[0], 2.0f / 800, 1e-6);
    mDisplay->End2d();
    glGetFloatv(GL_PROJECTION_MATRIX, m);
    // Compared exactly, since the old matrix should be restored and not computed again.
    EXPECT_EQ(m[0], before);
}

} // namespace

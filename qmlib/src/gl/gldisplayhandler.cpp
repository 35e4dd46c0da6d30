/*
 * Draws frames through OpenGL into off-screen framebuffers and shows them letterboxed in the main
 * window. ApplyDisplay sets up the window, the buffers and the default state; BeginDraw clears the
 * back frame, and EndDraw adds the cursor, presents the frame and exchanges the two frames through
 * mBack. While mRenderTarget is set, drawing goes to a separate buffer, which EndTargetBuffer
 * copies into a texture. Rectangles arrive with a top-left origin, so the code flips y for GL.
 * mReady guards work that needs the buffers, and methods that change GL state generally call
 * mSprites.End() first.
 */
#include "gl/gldisplayhandler.h"

#include "gl/glheaders.h"
#include "gl/gltexturedata.h"

#include "base/color.h"
#include "base/debug.h"
#include "gl/letterbox.h"
#include "gl/light.h"
#include "platform/mainwindow.h"
#include "gl/material.h"
#include "platform/platform.h"
#include "platform/platformdata.h"
#include "base/rect.h"
#include "gl/texture.h"
#include "base/vec3.h"
#include "gl/vertexset.h"

#include <algorithm>
#include <cstring>

namespace {

const float kPi = 3.14159265358979f;

// The engine's left-handed 3-D frame in GL's: a turn of pi about y, then
// x mirrored.
TMat4 Handedness()
{
    // The turn takes (x, y, z) to (-x, y, -z) and the mirror then gives (x, y, -z), so (1, 2, 3)
    // becomes (1, 2, -3): in effect only z changes sign.
    TMat4 m;
    m.RotateY(kPi);
    m.Scale(-1, 1, 1);
    return m;
}

// Indexed directly by the draw type in DrawVertices, so the order matters; types 0 and 1 both draw
// points.
const GLenum kPrimitives[] = {GL_POINTS, GL_POINTS, GL_LINES, GL_LINE_STRIP, GL_TRIANGLES, GL_TRIANGLE_STRIP,
                              GL_TRIANGLE_FAN};

void SetColor4(GLenum face, GLenum which, const TColor& c)
{
    const GLfloat v[4] = {c.r, c.g, c.b, c.a};
    glMaterialfv(face, which, v);
}

void LightColor(GLenum light, GLenum which, const TColor& c)
{
    const GLfloat v[4] = {c.r, c.g, c.b, c.a};
    glLightfv(light, which, v);
}

} // namespace

TGLDisplayHandler* TGLDisplayHandler::GetInstance()
{
    // Lives until the process ends.
    static TGLDisplayHandler* instance = new TGLDisplayHandler;
    return instance;
}

TGLDisplayHandler::TGLDisplayHandler()
    : mDisplayX(0), mDisplayY(0), mDisplayWidth(320), mDisplayHeight(240), mNear(-1), mFar(1),
      mMaterial(nullptr), mRenderTarget(nullptr), mFullscreen(false), mSquareOnly(true), mSwitched(false),
      mReady(false), mFrameWidth(0), mFrameHeight(0), mFrameFbo{0, 0}, mFrameColor{0, 0}, mDepth(0),
      mTargetFbo(0), mTargetColor(0), mScratchFbo(0), mBack(0), mDepthPending(false), mDepthScissor(false),
      mDepthBox{0, 0, 0, 0}, mHasCaps(false)
{
    mViewport.x = 0;
    mViewport.y = 0;
    mViewport.width = 320;
    mViewport.height = 240;
}

TGLDisplayHandler::~TGLDisplayHandler()
{
    if (TMainWindow* window = Window()) {
        if (mSwitched)
            window->SetFullscreen(false);
    }
    if (mReady)
        FreeFrame();
    mCursor.reset();
    mCurrentTexture.reset();
}

// Drops what the handler holds of the GL context. With mReady false and mRenderer empty, the next
// ApplyDisplay builds new buffers and logs the renderer again.
void TGLDisplayHandler::ContextLost()
{
    mSprites.Reset();
    mRenderTarget = nullptr;
    mCursor.reset();
    mCurrentTexture.reset();
    if (mReady)
        FreeFrame();
    mRenderer.clear();
    mSwitched = false;
}

TMainWindow* TGLDisplayHandler::Window() const
{
    TPlatform* platform = TPlatform::GetInstance();
    return platform ? platform->GetMainWindow() : nullptr;
}

// ---- the frame ----

bool TGLDisplayHandler::MakeFrame(int width, int height)
{
    mSprites.End();
    FreeFrame();
    // Clears errors left by earlier calls, so the check at the end judges only the work done here.
    while (glGetError() != GL_NO_ERROR) {
    }
    glGenRenderbuffers(2, mFrameColor);
    glGenRenderbuffers(1, &mDepth);
    glGenRenderbuffers(1, &mTargetColor);
    glGenFramebuffers(2, mFrameFbo);
    glGenFramebuffers(1, &mTargetFbo);
    glGenFramebuffers(1, &mScratchFbo);

    glBindRenderbuffer(GL_RENDERBUFFER, mDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    const unsigned colors[3] = {mFrameColor[0], mFrameColor[1], mTargetColor};
    const unsigned fbos[3] = {mFrameFbo[0], mFrameFbo[1], mTargetFbo};
    bool complete = true;
    for (int i = 0; i < 3; ++i) {
        glBindRenderbuffer(GL_RENDERBUFFER, colors[i]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, fbos[i]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colors[i]);
        // One depth buffer serves both frames and the render target, so depth written in one is
        // seen by the others, and all are made in one size.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, mDepth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            complete = false;
        // glClear is limited by the scissor box, and without this parts of the new buffers could
        // keep undefined contents. ApplyDisplay turns the test on again.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 0);
        glClearDepth(1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    if (!complete || glGetError() != GL_NO_ERROR) {
        WriteDbg("Cannot make the %d by %d frame for drawing", width, height);
        FreeFrame();
        return false;
    }
    mFrameWidth = width;
    mFrameHeight = height;
    mBack = 0;
    mDepthPending = false;
    glBindFramebuffer(GL_FRAMEBUFFER, mFrameFbo[mBack]);
    return true;
}

// Deletes the buffers and returns the handler to the not-ready state. The names are zeroed, so a
// second call skips the deletions.
void TGLDisplayHandler::FreeFrame()
{
    mSprites.End();
    if (mFrameFbo[0] || mTargetFbo || mScratchFbo) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(2, mFrameFbo);
        glDeleteFramebuffers(1, &mTargetFbo);
        glDeleteFramebuffers(1, &mScratchFbo);
        glDeleteRenderbuffers(2, mFrameColor);
        glDeleteRenderbuffers(1, &mDepth);
        glDeleteRenderbuffers(1, &mTargetColor);
    }
    mFrameFbo[0] = mFrameFbo[1] = mFrameColor[0] = mFrameColor[1] = 0;
    mDepth = mTargetFbo = mTargetColor = mScratchFbo = 0;
    mFrameWidth = mFrameHeight = 0;
    mReady = false;
}

// Rebinds the buffer that drawing should go to: the target buffer during a render target,
// otherwise the back frame. Methods that bind other framebuffers for a while, such as
// PresentBuffer, end with it.
void TGLDisplayHandler::BindDrawTarget()
{
    mSprites.End();
    if (mFrameFbo[0])
        glBindFramebuffer(GL_FRAMEBUFFER, mRenderTarget ? mTargetFbo : mFrameFbo[mBack]);
}

// Zero while no frame exists. MakeFrame gives this framebuffer no attachments, so its user must
// attach what it needs.
unsigned TGLDisplayHandler::ScratchFramebuffer()
{
    return mScratchFbo;
}

// Starts the target buffer as a copy of the back frame, so areas not drawn over keep the picture
// so far. Only colour is copied; the depth buffer is shared already.
void TGLDisplayHandler::BeginTargetBuffer()
{
    mSprites.End();
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, mFrameFbo[mBack]);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, mTargetFbo);
    glBlitFramebuffer(0, 0, mFrameWidth, mFrameHeight, 0, 0, mFrameWidth, mFrameHeight, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, mTargetFbo);
    if (scissor)
        glEnable(GL_SCISSOR_TEST);
}

// Copies the lower left part of the target buffer, limited to the smaller of both sizes: a 512 by
// 512 surface and a 640 by 480 frame copy 512 by 480. Leaves the back frame bound and no 2-D
// texture.
void TGLDisplayHandler::EndTargetBuffer(unsigned texture, int surfaceWidth, int surfaceHeight)
{
    mSprites.End();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, mTargetFbo);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The buffer's bottom row becomes the texture's first row.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, std::min(surfaceWidth, mFrameWidth),
                        std::min(surfaceHeight, mFrameHeight));
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, mFrameFbo[mBack]);
}

// Copies a part of a frame out as rows from top to bottom. The rectangle must be non-empty and lie
// within the frame, otherwise the result is false and out is untouched. kFrameShown reads the
// frame that is not being drawn; other values read the current drawing buffer.
bool TGLDisplayHandler::ReadPixels(const TRect& rect, std::vector<uint32_t>* out, EFrame frame)
{
    mSprites.End();
    if (!mReady || !out || rect.left < 0 || rect.top < 0 || rect.right > mFrameWidth ||
        rect.bottom > mFrameHeight || rect.Width() <= 0 || rect.Height() <= 0)
        return false;
    const int w = rect.Width(), h = rect.Height();
    std::vector<uint32_t> rows(static_cast<size_t>(w) * h);
    unsigned fbo = mRenderTarget ? mTargetFbo : mFrameFbo[mBack];
    if (frame == kFrameShown)
        fbo = mFrameFbo[mBack ^ 1];
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    // GL counts rows from the bottom: with a frame 480 high, top 10 and bottom 30 start at row
    // 450. The format yields 32-bit values with alpha in the top byte and blue in the lowest.
    glReadPixels(rect.left, mFrameHeight - rect.bottom, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, rows.data());
    BindDrawTarget();
    out->resize(rows.size());
    for (int y = 0; y < h; ++y)
        std::memcpy(&(*out)[static_cast<size_t>(y) * w], &rows[static_cast<size_t>(h - 1 - y) * w],
                    sizeof(uint32_t) * w);
    return true;
}

// Draws one frame into the window's own framebuffer, scaled to fit between bars, and does not
// swap; EndDraw and UpdateScreenRect do that afterwards.
void TGLDisplayHandler::PresentBuffer(int index)
{
    mSprites.End();
    TMainWindow* window = Window();
    if (!mReady || !window)
        return;
    int dw = 0, dh = 0;
    window->GetDrawableSize(&dw, &dh);
    if (dw <= 0 || dh <= 0)
        return;
    const TLetterbox box(dw, dh, mFrameWidth, mFrameHeight);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, mFrameFbo[index]);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The copy covers the frame's place: only the bars are cleared.
    const TRect bars[4] = {TRect(0, 0, dw, box.Y()), TRect(0, box.Y() + box.Height(), dw, dh),
                           TRect(0, box.Y(), box.X(), box.Y() + box.Height()),
                           TRect(box.X() + box.Width(), box.Y(), dw, box.Y() + box.Height())};
    // The bars are cleared through the scissor box, so the caller's box is saved and put back.
    GLint kept[4];
    glGetIntegerv(GL_SCISSOR_BOX, kept);
    glEnable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    for (const TRect& bar : bars) {
        if (bar.Width() <= 0 || bar.Height() <= 0)
            continue;
        glScissor(bar.left, dh - bar.bottom, bar.Width(), bar.Height());
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glScissor(kept[0], kept[1], kept[2], kept[3]);
    glDisable(GL_SCISSOR_TEST);
    // Turns the top-based position into GL's bottom-based one: dh 601, Y 75 and height 450 give
    // 76.
    const int y0 = dh - box.Y() - box.Height();
    const bool unscaled = box.Width() == mFrameWidth && box.Height() == mFrameHeight;
    glBlitFramebuffer(0, 0, mFrameWidth, mFrameHeight, box.X(), y0, box.X() + box.Width(), y0 + box.Height(),
                      GL_COLOR_BUFFER_BIT, unscaled ? GL_NEAREST : GL_LINEAR);
    if (scissor)
        glEnable(GL_SCISSOR_TEST);
    BindDrawTarget();
}

void TGLDisplayHandler::Present()
{
    PresentBuffer(mBack);
}

// ---- the display ----

void TGLDisplayHandler::SetDisplay(int width, int height, bool fullscreen, bool, bool, bool)
{
    ApplyDisplay(width, height, fullscreen);
}

// Sets size and mode, building buffers only when the size changed or none exist. Returns false
// also when full screen was refused, though the display then works in a window. mFullscreen
// records that full screen was asked for and granted, while mSwitched tells whether the window is
// switched right now; SwapDisplayMode lets them differ.
bool TGLDisplayHandler::ApplyDisplay(int width, int height, bool fullscreen)
{
    mSprites.End();
    if (width <= 0 || height <= 0) {
        WriteDbg("No display of %d by %d", width, height);
        return false;
    }
    TMainWindow* window = Window();
    if (!window) {
        WriteDbg("No window to draw in");
        mDisplayWidth = width;
        mDisplayHeight = height;
        return false;
    }
    bool switched = true;
    if (fullscreen) {
        switched = window->SetFullscreen(true);
        QM_ASSERT_AT(switched, "err == noErr", __FILE__, __LINE__);
        mSwitched = switched;
        HideSystemCursor();
    }
    if (!fullscreen || !switched) {
        // A refused switch leaves the display in a window, and says so.
        if (mSwitched)
            window->SetFullscreen(false);
        mSwitched = false;
        window->SetSize(width, height);
        window->Centre();
    }
    window->Show();
    window->Raise();
    window->SetFrameSize(width, height);
    BuildMouseTracker();
    mFullscreen = fullscreen && switched;

    if (mRenderer.empty()) {
        const GLubyte* renderer = glGetString(GL_RENDERER);
        const GLubyte* version = glGetString(GL_VERSION);
        mRenderer = renderer ? reinterpret_cast<const char*>(renderer) : "?";
        WriteDbg("OpenGL %s on %s", version ? reinterpret_cast<const char*>(version) : "?", mRenderer.c_str());
    }
    // Requested only: frames are paced by the caller, not by the display.
    window->SetSwapInterval(1);

    mNear = -1;
    mFar = 1;
    mDisplayX = mDisplayY = 0;
    mDisplayWidth = width;
    mDisplayHeight = height;
    if (!mReady || mFrameWidth != width || mFrameHeight != height) {
        mRenderTarget = nullptr;
        mReady = MakeFrame(width, height);
    }
    if (!mReady)
        return false;
    BindDrawTarget();
    glViewport(0, 0, width, height);
    // One base clip rectangle: the display's, in place of every earlier one.
    mViewportStack.clear();
    // Clamps against mDisplayWidth and mDisplayHeight, so it must follow their assignment, and it
    // sets mViewport, from which the projection below takes its aspect.
    PushViewport(0, 0, width, height);
    UpdateMouse(width / 2, height / 2);

    TMat4 identity;
    SetWorldMatrix(&identity);
    SetViewMatrix(&identity);
    SetPerspectiveProjection(0.1f, 1000.0f, 0.7853982f, 0);
    SetAmbientColor(TColor(1, 1, 1, 1));
    // Static because SetMaterial keeps the pointer in mMaterial after this call returns.
    static TMaterial material;
    material.diffuse = TColor(1, 1, 1, 1);
    material.ambient = TColor(0.5f, 0.5f, 0.5f, 1);
    material.specular = TColor(1, 1, 1, 1);
    material.emissive = TColor(0, 0, 0, 1);
    material.power = 1;
    SetMaterial(&material);

    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // The clip rectangles work through the scissor test, which MakeFrame switches off.
    glEnable(GL_SCISSOR_TEST);
    return switched;
}

void TGLDisplayHandler::GetDisplay(int* width, int* height, bool* fullscreen)
{
    if (width)
        *width = mDisplayWidth;
    if (height)
        *height = mDisplayHeight;
    if (fullscreen)
        *fullscreen = mFullscreen;
}

// Goes through ApplyDisplay at the current size: existing buffers are kept, but the clip stack,
// matrices and material return to their defaults.
bool TGLDisplayHandler::SetFullscreen(bool on)
{
    return ApplyDisplay(mDisplayWidth, mDisplayHeight, on);
}

bool TGLDisplayHandler::IsFullscreen()
{
    return mFullscreen;
}

// Leaves full screen and, on the next call, tries to return to it, with mFullscreen true
// throughout. Does nothing for a windowed display.
void TGLDisplayHandler::SwapDisplayMode()
{
    if (!mFullscreen)
        return;
    TMainWindow* window = Window();
    if (!window)
        return;
    if (mSwitched) {
        // The window stays minimised; the full-screen flag stays set.
        window->SetFullscreen(false);
        mSwitched = false;
        return;
    }
    mSwitched = window->SetFullscreen(true);
    QM_ASSERT_AT(mSwitched, "err == noErr", __FILE__, __LINE__);
    window->Show();
    window->Raise();
    HideSystemCursor();
}

// Refreshes the cached bounds of at most 32 displays, and only when they differ from the present
// ones. Once the table exists, mHasCaps also lets UpdateMouse move the pointer.
void TGLDisplayHandler::RebuildDisplay()
{
    if (mHasCaps && HaveCapsChanged())
        FreeCapabilityTable();
    if (mHasCaps)
        return;
    const int count = std::min(TMainWindow::DisplayCount(), 32);
    mCaps.assign(count, GLCaps());
    for (int i = 0; i < count; ++i) {
        TRect bounds;
        mCaps[i].index = i;
        if (TMainWindow::DisplayBounds(i, &bounds)) {
            mCaps[i].left = bounds.left;
            mCaps[i].top = bounds.top;
            mCaps[i].right = bounds.right;
            mCaps[i].bottom = bounds.bottom;
        }
    }
    mHasCaps = true;
}

bool TGLDisplayHandler::HaveCapsChanged() const
{
    const int count = std::min(TMainWindow::DisplayCount(), 32);
    if (count != static_cast<int>(mCaps.size()))
        return true;
    for (int i = 0; i < count; ++i) {
        TRect bounds;
        // Unreadable bounds count as a change, so the table is built again.
        if (!TMainWindow::DisplayBounds(i, &bounds))
            return true;
        const GLCaps& c = mCaps[i];
        if (bounds.left != c.left || bounds.top != c.top || bounds.right != c.right || bounds.bottom != c.bottom)
            return true;
    }
    return false;
}

void TGLDisplayHandler::FreeCapabilityTable()
{
    mCaps.clear();
    mHasCaps = false;
}

// ---- frames ----

bool TGLDisplayHandler::BeginDraw(bool copyFront)
{
    // Only the current clip rectangle is cleared. With copyFront and a clip of 100 by 100 in a 640
    // by 480 frame, the other frame is copied over first, so the area outside the clip shows the
    // last presented picture instead of the older one the back frame holds.
    mSprites.End();
    if (!mReady)
        return false;
    BindDrawTarget();
    GLint box[4];
    glGetIntegerv(GL_SCISSOR_BOX, box);
    const bool whole = box[0] <= 0 && box[1] <= 0 && box[2] >= mFrameWidth && box[3] >= mFrameHeight;
    // The clear below covers the copy when the clip is the whole display.
    if (copyFront && !whole) {
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, mFrameFbo[mBack ^ 1]);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, mFrameFbo[mBack]);
        glBlitFramebuffer(0, 0, mFrameWidth, mFrameHeight, 0, 0, mFrameWidth, mFrameHeight, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        glEnable(GL_SCISSOR_TEST);
        BindDrawTarget();
    }
    glClearColor(0, 0, 0, 0);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT);
    // The depth is cleared as well, over the same rectangle, when something
    // first tests against it.
    mDepthPending = true;
    mDepthScissor = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    // The box is stored because the clip may change before the delayed clear runs.
    for (int i = 0; i < 4; ++i)
        mDepthBox[i] = box[i];
    if (glIsEnabled(GL_DEPTH_TEST))
        ClearPendingDepth();
    return true;
}

// Performs the depth clear that BeginDraw put off, at most once per BeginDraw. Code that enables
// GL_DEPTH_TEST has to call this first, or new geometry would be tested against depths from an
// earlier frame.
void TGLDisplayHandler::ClearPendingDepth()
{
    if (!mDepthPending || !mReady)
        return;
    mDepthPending = false;
    GLint kept[4];
    glGetIntegerv(GL_SCISSOR_BOX, kept);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    GLboolean mask = GL_TRUE;
    // glClear obeys the depth mask and the scissor, so both are forced for the clear and restored
    // after it.
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    if (mDepthScissor)
        glEnable(GL_SCISSOR_TEST);
    else
        glDisable(GL_SCISSOR_TEST);
    glScissor(mDepthBox[0], mDepthBox[1], mDepthBox[2], mDepthBox[3]);
    glDepthMask(GL_TRUE);
    glClearDepth(1);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDepthMask(mask);
    glScissor(kept[0], kept[1], kept[2], kept[3]);
    if (scissor)
        glEnable(GL_SCISSOR_TEST);
    else
        glDisable(GL_SCISSOR_TEST);
}

// Without swap the picture stays in the back frame, cursor included, and mBack is unchanged. With
// swap the frame is presented and the other one becomes the back frame, so mBack ^ 1 then names
// the frame last presented.
void TGLDisplayHandler::EndDraw(bool swap)
{
    mSprites.End();
    if (!mReady)
        return;
    DrawCursor();
    if (!swap) {
        glFlush();
        return;
    }
    Present();
    if (TMainWindow* window = Window())
        window->Swap();
    mBack ^= 1;
    BindDrawTarget();
}

// Copies a part of the back frame into the other, last presented frame and presents that one
// again. mBack does not change, so drawing goes on in the same back frame. Differing rectangle
// sizes are scaled.
void TGLDisplayHandler::UpdateScreenRect(const TRect& destination, const TRect& source)
{
    mSprites.End();
    if (!mReady)
        return;
    const int front = mBack ^ 1;
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, mFrameFbo[mBack]);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, mFrameFbo[front]);
    glBlitFramebuffer(source.left, mFrameHeight - source.bottom, source.right, mFrameHeight - source.top,
                      destination.left, mFrameHeight - destination.bottom, destination.right,
                      mFrameHeight - destination.top, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    if (scissor)
        glEnable(GL_SCISSOR_TEST);
    PresentBuffer(front);
    if (TMainWindow* window = Window())
        window->Swap();
    BindDrawTarget();
}

// Draws the cursor image into the bound frame, so it is part of the picture that ReadPixels later
// returns. Nothing is drawn while the platform is inactive or the mouse lies outside the display.
void TGLDisplayHandler::DrawCursor()
{
    if (!mCursor || !mReady)
        return;
    TPlatform* platform = TPlatform::GetInstance();
    if (platform && !platform->GetPlatformData()->mActive)
        return;
    TTextureData* data = mCursor->GetData();
    if (!data)
        return;
    const TPoint mouse = GetMouse();
    if (mouse.x < mDisplayX || mouse.x > mDisplayX + mDisplayWidth || mouse.y < mDisplayY ||
        mouse.y > mDisplayY + mDisplayHeight)
        return;
    Begin2d();
    // The hot spot lands on the mouse point.
    data->Draw(static_cast<float>(mouse.x - mCursorHotSpot.x), static_cast<float>(mouse.y - mCursorHotSpot.y), 1,
               1, nullptr);
    End2d();
}

// ---- 2-D and 3-D states ----

bool TGLDisplayHandler::Begin2d()
{
    // Coordinates are display pixels with y rising from the bottom. The projection and modelview
    // matrices are pushed, so each call needs an End2d. Without buffers nothing happens, yet the
    // result is still true, and End2d then does nothing either.
    mSprites.End();
    if (!mReady)
        return true;
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SINGLE_COLOR);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, mDisplayWidth, 0, mDisplayHeight, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    return true;
}

// Only the matrices and depth writing come back; lighting, depth test and culling stay off until
// something enables them.
void TGLDisplayHandler::End2d()
{
    mSprites.End();
    if (!mReady)
        return;
    glDepthMask(GL_TRUE);
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

// Saves the enable flags for End3d, then turns on lighting, depth test and culling. The depth
// mask, winding and specular setting are outside GL_ENABLE_BIT, so they outlast End3d.
bool TGLDisplayHandler::Begin3d()
{
    mSprites.End();
    if (!mReady)
        return true;
    ClearPendingDepth();
    glPushAttrib(GL_ENABLE_BIT);
    glDepthMask(GL_TRUE);
    glEnable(GL_LIGHTING);
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    return true;
}

void TGLDisplayHandler::End3d()
{
    mSprites.End();
    if (mReady)
        glPopAttrib();
}

// Maps y to mDisplayHeight - y, so that y counts from the top: in a display 240 high, 10 becomes
// 230. It replaces the modelview matrix until PopYFlip. The mirror also reverses the winding of
// triangles.
void TGLDisplayHandler::PushYFlip()
{
    mSprites.End();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glScalef(1, -1, 1);
    glTranslatef(0, static_cast<float>(-mDisplayHeight), 0);
}

void TGLDisplayHandler::PopYFlip()
{
    mSprites.End();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

// ---- drawing ----

void TGLDisplayHandler::SetTexture(std::shared_ptr<TTexture> texture)
{
    mCurrentTexture = texture;
}

// With a target texture its own data does the filling, even when no frame exists; otherwise the
// rectangle is drawn into the current buffer under the blending and texture state the caller left.
// A null colour draws nothing.
void TGLDisplayHandler::FillRect(int left, int top, int right, int bottom, const TColor* color,
                                 std::shared_ptr<TTexture> target)
{
    mSprites.End();
    if (!color)
        return;
    if (target) {
        if (TGLTextureData* data = dynamic_cast<TGLTextureData*>(target->GetData()))
            data->FillRect(left, top, right, bottom, *color);
        return;
    }
    if (!mReady)
        return;
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, mDisplayWidth, 0, mDisplayHeight, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // Clipped by the display only, not by the current clip rectangle.
    PushViewport(mDisplayX, mDisplayY, mDisplayX + mDisplayWidth, mDisplayY + mDisplayHeight);
    glColor4f(color->r, color->g, color->b, color->a);
    glRecti(left, mDisplayHeight - top, right, mDisplayHeight - bottom);
    PopViewport();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

// Draws untextured, clipped by the display alone, under the current projection with y flipped.
// Formats other than 0, 1 and 2 draw nothing, and a type outside 0 to 6 is drawn as points. Alpha
// blending stays on and texturing off afterwards.
void TGLDisplayHandler::DrawVertices(TPlatform::EDrawType type, const TVertexSet& vertices)
{
    mSprites.End();
    if (!mReady)
        return;
    const GLenum primitive = (type >= 0 && type <= 6) ? kPrimitives[type] : GL_POINTS;
    const char* base = static_cast<const char*>(vertices.GetVertices());
    const int format = vertices.GetFormat();
    const int count = vertices.GetCount();

    PushViewport(mDisplayX, mDisplayY, mDisplayX + mDisplayWidth, mDisplayY + mDisplayHeight);
    PushYFlip();
    glDisable(GL_TEXTURE_2D);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    const GLsizei stride = TVertexSet::kStride;
    bool arrays = false;
    if (base && (format == 0 || format == 1 || format == 2)) {
        arrays = true;
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, stride, base);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, stride, base + 24);
        // The bytes between position and texture coordinates differ by format: 0 has a normal at
        // byte 12, while 1 and 2 have a four-byte colour at byte 16.
        if (format == 0) {
            glDisableClientState(GL_COLOR_ARRAY);
            glEnableClientState(GL_NORMAL_ARRAY);
            glNormalPointer(GL_FLOAT, stride, base + 12);
        } else {
            glDisableClientState(GL_NORMAL_ARRAY);
            glEnableClientState(GL_COLOR_ARRAY);
            glColorPointer(4, GL_UNSIGNED_BYTE, stride, base + 16);
        }
    }
    if (arrays && count > 0)
        glDrawArrays(primitive, 0, count);
    PopYFlip();
    PopViewport();
}

// ---- clip rectangles ----

void TGLDisplayHandler::SetViewPort(int left, int top, int right, int bottom)
{
    // Sets the scissor box, not GL's viewport, after clamping the rectangle to the display. On a
    // display 240 high, the corners (0, 20) and (100, 60) give a box of 100 by 40 starting at row
    // 180.
    right = std::min(right, mDisplayWidth);
    bottom = std::min(bottom, mDisplayHeight);
    left = std::max(left, 0);
    top = std::max(top, 0);
    mViewport.x = left;
    mViewport.y = top;
    mViewport.width = right - left;
    mViewport.height = bottom - top;
    if (mReady && mViewport.x >= 0 && mViewport.y >= 0 && mViewport.width > 0 && mViewport.height > 0)
        glScissor(left, mDisplayHeight - bottom, mViewport.width, mViewport.height);
}

void TGLDisplayHandler::GetViewport(int* left, int* top, int* right, int* bottom)
{
    if (left)
        *left = mViewport.x;
    if (top)
        *top = mViewport.y;
    if (right)
        *right = mViewport.x + mViewport.width;
    if (bottom)
        *bottom = mViewport.y + mViewport.height;
}

// Stores the rectangle as given, unclamped, so that PopViewport clamps it again to the display
// size valid at that time. It is not intersected with the entry below; it replaces that one until
// popped.
void TGLDisplayHandler::PushViewport(int left, int top, int right, int bottom)
{
    TGLViewport entry;
    entry.x = left;
    entry.y = top;
    entry.width = right - left;
    entry.height = bottom - top;
    mViewportStack.push_back(entry);
    SetViewPort(left, top, right, bottom);
}

// Removing the last entry leaves the current clip in force; the base entry from ApplyDisplay is
// what balanced callers return to.
void TGLDisplayHandler::PopViewport()
{
    if (mViewportStack.empty())
        return;
    mViewportStack.pop_back();
    if (mViewportStack.empty())
        return;
    const TGLViewport& v = mViewportStack.back();
    SetViewPort(v.x, v.y, v.x + v.width, v.y + v.height);
}

// ---- render targets ----

bool TGLDisplayHandler::BeginRenderTarget(TTexture* target)
{
    // Render targets do not nest. The raw pointer is kept until EndRenderTarget, which
    // dereferences it, so the texture must live that long.
    if (mRenderTarget) {
        QM_ASSERT_AT(false, "!\"Attempt to call BeginRenderTarget while in another BeginRenderTarget context.\"",
                     __FILE__, __LINE__);
        return false;
    }
    if (!target || !mReady)
        return false;
    TGLTextureData* data = dynamic_cast<TGLTextureData*>(target->GetData());
    if (!data || !data->BeginRenderTarget())
        return false;
    mRenderTarget = target;
    return true;
}

void TGLDisplayHandler::EndRenderTarget()
{
    if (!mRenderTarget)
        return;
    if (TGLTextureData* data = dynamic_cast<TGLTextureData*>(mRenderTarget->GetData()))
        data->EndRenderTarget();
    // Cleared first, because BindDrawTarget picks the buffer by it.
    mRenderTarget = nullptr;
    BindDrawTarget();
}

bool TGLDisplayHandler::RenderTargetIsScreen()
{
    return mRenderTarget == nullptr;
}

// ---- GL state ----

void TGLDisplayHandler::SetBlendMode(TPlatform::EBlendModes mode)
{
    // The adding modes set the equation back to GL_FUNC_ADD because the reverse subtract mode
    // changes it. An unknown mode changes nothing.
    mSprites.End();
    if (!mReady)
        return;
    switch (mode) {
    case TPlatform::kBlendAlpha:
        glEnable(GL_BLEND);
        glBlendEquation(GL_FUNC_ADD);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case TPlatform::kBlendNone:
        glDisable(GL_BLEND);
        break;
    case TPlatform::kBlendAdditive:
        glEnable(GL_BLEND);
        glBlendEquation(GL_FUNC_ADD);
        glBlendFunc(GL_ONE, GL_ONE);
        break;
    case TPlatform::kBlendAdditiveAlpha:
        glEnable(GL_BLEND);
        glBlendEquation(GL_FUNC_ADD);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        break;
    case TPlatform::kBlendReverseSubtract:
        glEnable(GL_BLEND);
        // The result is the destination minus the source: 0.3 drawn over 0.8 gives 0.5.
        glBlendFunc(GL_ONE, GL_ONE);
        glBlendEquation(GL_FUNC_REVERSE_SUBTRACT);
        break;
    default:
        break;
    }
}

// Applies to the 2-D texture bound at the moment, since GL stores these filters per texture; modes
// other than nearest and linear are ignored.
void TGLDisplayHandler::SetFilteringMode(TPlatform::EFilteringModes mode)
{
    mSprites.End();
    if (!mReady)
        return;
    GLint filter;
    if (mode == TPlatform::kFilterNearest)
        filter = GL_NEAREST;
    else if (mode == TPlatform::kFilterLinear)
        filter = GL_LINEAR;
    else
        return;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

void TGLDisplayHandler::SetShadeMode(TPlatform::EShadeModes mode)
{
    mSprites.End();
    if (mReady)
        glShadeModel(mode == TPlatform::kShadeFlat ? GL_FLAT : GL_SMOOTH);
}

void TGLDisplayHandler::SetZBufferWrite(bool on)
{
    mSprites.End();
    if (mReady)
        glDepthMask(on ? GL_TRUE : GL_FALSE);
}

void TGLDisplayHandler::SetZBufferTest(bool on)
{
    mSprites.End();
    if (!mReady)
        return;
    if (on) {
        ClearPendingDepth();
        glEnable(GL_DEPTH_TEST);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
}

void TGLDisplayHandler::SetCullMode(TPlatform::ECullModes mode)
{
    mSprites.End();
    if (!mReady)
        return;
    switch (mode) {
    case TPlatform::kCullNone:
        glDisable(GL_CULL_FACE);
        break;
    case TPlatform::kCullClockwise:
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW);
        break;
    case TPlatform::kCullCounterClockwise:
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
        break;
    default:
        break;
    }
}

// Combines the world and view matrices and loads them. mViewWorld is kept without the handedness
// change, which only the copy sent to GL receives. Without buffers the matrices are still stored,
// but GL gets nothing.
void TGLDisplayHandler::LoadModelView()
{
    mSprites.End();
    mViewWorld = mWorld * mView;
    if (!mReady)
        return;
    TMat4 gl = mViewWorld * Handedness();
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(gl.Data());
}

void TGLDisplayHandler::SetWorldMatrix(TMat4* m)
{
    mWorld = m ? *m : TMat4();
    LoadModelView();
}

void TGLDisplayHandler::SetViewMatrix(TMat4* m)
{
    mView = m ? *m : TMat4();
    LoadModelView();
}

// mProjection keeps the caller's matrix for GetProjectionMatrix; only the copy for GL is mirrored
// in x.
void TGLDisplayHandler::SetProjectionMatrix(TMat4* m)
{
    mSprites.End();
    mProjection = m ? *m : TMat4();
    if (!mReady)
        return;
    TMat4 gl = mProjection;
    gl.Scale(-1, 1, 1);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(gl.Data());
    glMatrixMode(GL_MODELVIEW);
}

// An aspect of 0 means the ratio of the current clip rectangle, so a small clip changes it: 200 by
// 100 gives 2. With no height the ratio is 1.
void TGLDisplayHandler::SetPerspectiveProjection(float zNear, float zFar, float fov, float aspect)
{
    if (aspect == 0)
        aspect = mViewport.height > 0 ? static_cast<float>(mViewport.width) / mViewport.height : 1.0f;
    TMat4 m;
    m.Perspective(zNear, zFar, fov, aspect);
    m.Scale(0.88f, 0.88f, 1);
    SetProjectionMatrix(&m);
}

// Takes its extents from the current clip rectangle, so the clip has to be set first; a later
// change of clip does not update the projection.
void TGLDisplayHandler::SetOrthogonalProjection(float zNear, float zFar)
{
    mNear = zNear;
    mFar = zFar;
    TMat4 m;
    m.Orthogonal(static_cast<float>(mViewport.x), static_cast<float>(mViewport.x + mViewport.width),
                 static_cast<float>(mViewport.y), static_cast<float>(mViewport.y + mViewport.height), zNear, zFar);
    SetProjectionMatrix(&m);
}

void TGLDisplayHandler::SetView(const TVec3& eye, const TVec3& at, const TVec3& up)
{
    const TMat4 h = Handedness();
    TMat4 m;
    m.LookAt(h * eye, h * at, h * up);
    m(3, 0) = m(3, 1) = m(3, 2) = 0;
    SetViewMatrix(&m);
}

void TGLDisplayHandler::GetWorldMatrix(TMat4* m)
{
    if (m)
        *m = mWorld;
}

void TGLDisplayHandler::GetViewMatrix(TMat4* m)
{
    if (m)
        *m = mView;
}

void TGLDisplayHandler::GetProjectionMatrix(TMat4* m)
{
    if (m)
        *m = mProjection;
}

// Copies the values into GL, so later edits to the material need another call. mMaterial keeps the
// raw pointer, and null selects black without shininess.
void TGLDisplayHandler::SetMaterial(TMaterial* material)
{
    mSprites.End();
    mMaterial = material;
    if (!mReady)
        return;
    if (!material) {
        const TColor black(0, 0, 0, 1);
        SetColor4(GL_FRONT, GL_DIFFUSE, black);
        SetColor4(GL_FRONT, GL_AMBIENT, black);
        SetColor4(GL_FRONT, GL_SPECULAR, black);
        SetColor4(GL_FRONT, GL_EMISSION, black);
        glMaterialf(GL_FRONT, GL_SHININESS, 0);
        return;
    }
    SetColor4(GL_FRONT, GL_DIFFUSE, material->diffuse);
    SetColor4(GL_FRONT, GL_AMBIENT, material->ambient);
    SetColor4(GL_FRONT, GL_SPECULAR, material->specular);
    SetColor4(GL_FRONT, GL_EMISSION, material->emissive);
    // GL accepts shininess only from 0 to 128.
    glMaterialf(GL_FRONT, GL_SHININESS, std::min(std::max(material->power, 0.0f), 128.0f));
}

// Handles four lights, index 0 to 3; null switches one off. GL transforms positions and directions
// by the modelview matrix current at the call, so the matrices must be set beforehand.
void TGLDisplayHandler::SetLight(int index, TLight* light)
{
    mSprites.End();
    if (index < 0 || index > 3 || !mReady)
        return;
    const GLenum id = GL_LIGHT0 + index;
    if (!light) {
        glDisable(id);
        return;
    }
    const TMat4 h = Handedness();
    const TVec3 position = h * light->position;
    const TVec3 direction = h * light->direction;
    glEnable(GL_LIGHTING);
    glEnable(id);
    LightColor(id, GL_AMBIENT, light->ambient);
    LightColor(id, GL_DIFFUSE, light->diffuse);
    LightColor(id, GL_SPECULAR, light->specular);
    if (light->type == TLight::kPoint) {
        const GLfloat p[4] = {position.x, position.y, position.z, 1};
        glLightfv(id, GL_POSITION, p);
    } else if (light->type == TLight::kSpot) {
        const GLfloat d[3] = {direction.x, direction.y, direction.z};
        const GLfloat p[4] = {position.x, position.y, position.z, 1};
        glLightfv(id, GL_SPOT_DIRECTION, d);
        glLightfv(id, GL_POSITION, p);
    } else if (light->type == TLight::kDirectional) {
        // A fourth component of 0 makes GL treat the vector as a direction towards the light; the
        // 1 used above marks a place.
        const GLfloat p[4] = {direction.x, direction.y, direction.z, 0};
        glLightfv(id, GL_POSITION, p);
    }
}

void TGLDisplayHandler::SetAmbientColor(const TColor& color)
{
    mSprites.End();
    if (!mReady)
        return;
    const GLfloat v[4] = {color.r, color.g, color.b, color.a};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, v);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
}

// ---- the mouse and the cursor ----

TPoint TGLDisplayHandler::UpdateMouse(int x, int y)
{
    // The pointer moves only when RebuildDisplay has filled the display table and a window exists;
    // the point is returned unchanged either way.
    TMainWindow* window = Window();
    if (mHasCaps && window)
        window->WarpMouse(window->FrameToWindow(TPoint(x, y)));
    return TPoint(x, y);
}

TPoint TGLDisplayHandler::GetMouse()
{
    TMainWindow* window = Window();
    if (!window)
        return TPoint();
    return window->WindowToFrame(window->GetMouse());
}

// Takes effect in the next DrawCursor; an empty image means no cursor is drawn.
void TGLDisplayHandler::SetCursor(std::shared_ptr<TTexture> image, TPoint hotSpot)
{
    mCursor = image;
    mCursorHotSpot = hotSpot;
}

// The handler keeps no pointer to the new object, so ownership passes to the caller.
TTextureData* TGLDisplayHandler::NewTextureData()
{
    return new TGLTextureData;
}

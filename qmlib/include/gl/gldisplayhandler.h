#ifndef QM_GLDISPLAYHANDLER_H
#define QM_GLDISPLAYHANDLER_H

#include "displayhandler.h"
#include "glspritebatch.h"
#include "glviewport.h"
#include "mat4.h"
#include "base/point.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TMainWindow;
class TRect;

// The OpenGL display (fixed function, compatibility context) in the
// platform's main window.
//
// Every frame is drawn into an off-screen frame of the display's size
// (800 by 600 in the game) and shown at EndDraw scaled into the window,
// aspect ratio kept, with black bars; the coordinates, the clip rectangles
// and the y flip never see the window's real size, and a read-back gives
// the same picture headless and on screen. Frame-buffer objects stand in
// for the front buffer, the auxiliary buffers and the render targets.
//
// Inside, GL's y points up: every 2-D operation flips y (GL y = display
// height - screen y). Full screen is the desktop's full screen; the
// display's mode is never changed.
class TGLDisplayHandler : public TDisplayHandler {
public:
    // The process's one handler, made on first use.
    static TGLDisplayHandler* GetInstance();
    ~TGLDisplayHandler() override;

    void SetTexture(std::shared_ptr<TTexture> texture) override;
    void SetMaterial(TMaterial* material) override;
    void SetLight(int index, TLight* light) override;
    bool Begin2d() override;
    void End2d() override;
    bool Begin3d() override;
    void End3d() override;
    void SetDisplay(int width, int height, bool fullscreen, bool, bool, bool) override;
    void GetDisplay(int* width, int* height, bool* fullscreen) override;
    bool SetFullscreen(bool on) override;
    bool IsFullscreen() override;
    bool BeginDraw(bool copyFront) override;
    void EndDraw(bool swap) override;
    void UpdateScreenRect(const TRect& destination, const TRect& source) override;
    void FillRect(int left, int top, int right, int bottom, const TColor* color,
                  std::shared_ptr<TTexture> target) override;
    void SetViewPort(int left, int top, int right, int bottom) override;
    void GetViewport(int* left, int* top, int* right, int* bottom) override;
    void PushViewport(int left, int top, int right, int bottom) override;
    void DrawVertices(TPlatform::EDrawType type, const TVertexSet& vertices) override;
    void PopViewport() override;
    bool BeginRenderTarget(TTexture* target) override;
    void EndRenderTarget() override;
    bool RenderTargetIsScreen() override;
    void RebuildDisplay() override;
    void SetShadeMode(TPlatform::EShadeModes mode) override;
    void SetWorldMatrix(TMat4* m) override;
    void SetViewMatrix(TMat4* m) override;
    void SetProjectionMatrix(TMat4* m) override;
    void SetBlendMode(TPlatform::EBlendModes mode) override;
    void SetFilteringMode(TPlatform::EFilteringModes mode) override;
    void SetZBufferWrite(bool on) override;
    void SetZBufferTest(bool on) override;
    void SetView(const TVec3& eye, const TVec3& at, const TVec3& up) override;
    void SetPerspectiveProjection(float zNear, float zFar, float fov, float aspect) override;
    void SetOrthogonalProjection(float zNear, float zFar) override;
    void GetWorldMatrix(TMat4* m) override;
    void GetViewMatrix(TMat4* m) override;
    void GetProjectionMatrix(TMat4* m) override;
    void SetCullMode(TPlatform::ECullModes mode) override;
    void SetAmbientColor(const TColor& color) override;
    TPoint UpdateMouse(int x, int y) override;
    TPoint GetMouse() override;
    void SetCursor(std::shared_ptr<TTexture> image, TPoint hotSpot) override;
    TTextureData* NewTextureData() override;
    void SwapDisplayMode() override;
    void ContextLost() override;

    // Draws the cursor image with its hot spot on the mouse (by EndDraw).
    void DrawCursor();
    bool IsSquareOnly() const { return mSquareOnly; }

    // ---- for the texture surfaces ----
    // True once SetDisplay has given the display a GL context and a frame.
    bool HasContext() const { return mReady; }
    int DisplayWidth() const { return mDisplayWidth; }
    int DisplayHeight() const { return mDisplayHeight; }
    const TGLViewport& CurrentViewport() const { return mViewport; }
    // Pushes the model-view matrix that maps screen coordinates (y down)
    // to GL's (y up) / pops it.
    void PushYFlip();
    void PopYFlip();
    // Binds the frame being drawn, or the render target while one is active.
    void BindDrawTarget();
    // The textured quads waiting to be drawn. Anything else that touches GL
    // calls EndSprites first, which draws them and leaves their state.
    TGLSpriteBatch& Sprites() { return mSprites; }
    void EndSprites() { mSprites.End(); }
    // A frame buffer to attach textures to for copies; left bound for reading.
    unsigned ScratchFramebuffer();
    // Copies the frame into the render-target buffer and draws there / copies
    // that buffer into level 0 of the texture and draws the frame again.
    void BeginTargetBuffer();
    void EndTargetBuffer(unsigned texture, int surfaceWidth, int surfaceHeight);

    // ---- inspection (tests, tools) ----
    enum EFrame { kFrameDrawing, kFrameShown };
    // Reads a rectangle of the drawing or the last shown frame in screen
    // coordinates, rows top first, pixels as 0xAARRGGBB. False without a
    // frame or for a rectangle outside it.
    bool ReadPixels(const TRect& rect, std::vector<uint32_t>* out, EFrame frame = kFrameDrawing);
    // Shows the drawn frame in the window's drawing area, scaled and
    // centred, without swapping buffers.
    void Present();
    int ViewportStackSize() const { return static_cast<int>(mViewportStack.size()); }
    bool HasCapabilityTable() const { return mHasCaps; }
    void FreeCapabilityTable();

private:
    TGLDisplayHandler();
    TGLDisplayHandler(const TGLDisplayHandler&) = delete;
    TGLDisplayHandler& operator=(const TGLDisplayHandler&) = delete;

    TMainWindow* Window() const;
    bool ApplyDisplay(int width, int height, bool fullscreen);
    void PresentBuffer(int index);
    bool MakeFrame(int width, int height);
    void FreeFrame();
    void LoadModelView();
    void ClearPendingDepth();
    bool HaveCapsChanged() const;
    void FillCaps();

    struct GLCaps {
        int index = 0;
        int left = 0, top = 0, right = 0, bottom = 0;
    };

    std::vector<TGLViewport> mViewportStack;
    TGLViewport mViewport;
    int mDisplayX, mDisplayY, mDisplayWidth, mDisplayHeight;
    std::shared_ptr<TTexture> mCurrentTexture;
    std::shared_ptr<TTexture> mCursor;
    TPoint mCursorHotSpot;
    float mNear, mFar;
    TMaterial* mMaterial;
    TTexture* mRenderTarget;
    TMat4 mWorld, mView, mProjection, mViewWorld;
    bool mFullscreen;
    bool mSquareOnly;
    bool mSwitched;  // the window is in the desktop's full screen

    // The frame: two buffers that take turns being drawn and shown, the
    // render-target buffer, a scratch buffer for copies.
    bool mReady;
    int mFrameWidth, mFrameHeight;
    unsigned mFrameFbo[2];
    unsigned mFrameColor[2];
    unsigned mDepth;
    unsigned mTargetFbo;
    unsigned mTargetColor;
    unsigned mScratchFbo;
    int mBack;  // index of the frame being drawn
    // The depth clear of BeginDraw, made when depth is first tested: its
    // scissor test and box.
    bool mDepthPending;
    bool mDepthScissor;
    int mDepthBox[4];

    TGLSpriteBatch mSprites;
    bool mHasCaps;
    std::vector<GLCaps> mCaps;
    std::string mRenderer;
};

#endif

#ifndef QM_DISPLAYHANDLER_H
#define QM_DISPLAYHANDLER_H

#include "platform/platform.h"
#include "base/point.h"

#include <memory>

class TTexture;
class TTextureData;
class TVertexSet;
class TVec3;
class TMat4;
class TRect;
struct TColor;
struct TMaterial;
struct TLight;

// The object that all drawing and display control goes through. The
// display keeps one logical screen, the size given to SetDisplay, origin top
// left, y down. What it calls a viewport is a clip rectangle in those
// coordinates.
//
// The operations the platform object forwards to are pure; the others have
// do-nothing defaults here so that stand-ins (tests) need only the first.
class TDisplayHandler {
public:
    virtual ~TDisplayHandler() {}

    // Ray and triangle test without back-face culling; on a hit writes the
    // distance along the ray and the hit point.
    virtual bool IntersectTriangle(TVec3* origin, TVec3* direction, TVec3* a, TVec3* b, TVec3* c,
                                   float* distance, TVec3* hit);
    virtual void SetTexture(std::shared_ptr<TTexture> texture) = 0;
    virtual void SetMaterial(TMaterial*) {}
    virtual void SetLight(int, TLight*) {}
    virtual bool Begin2d() = 0;
    virtual void End2d() = 0;
    virtual bool Begin3d() { return true; }
    virtual void End3d() {}
    virtual void SetDisplay(int width, int height, bool fullscreen, bool, bool, bool) = 0;
    virtual void GetDisplay(int* width, int* height, bool* fullscreen);
    // False when the switch failed.
    virtual bool SetFullscreen(bool on) = 0;
    virtual bool IsFullscreen() = 0;
    // Starts a frame; true starts from the picture shown last.
    virtual bool BeginDraw(bool copyFront) = 0;
    // Draws the cursor and shows the frame (true) or only flushes (false).
    virtual void EndDraw(bool swap) = 0;
    virtual void UpdateScreenRect(const TRect&, const TRect&) {}
    virtual void FillRect(int left, int top, int right, int bottom, const TColor* color,
                          std::shared_ptr<TTexture> target) = 0;
    virtual void SetViewPort(int, int, int, int) {}
    virtual void GetViewport(int* left, int* top, int* right, int* bottom) = 0;
    virtual void PushViewport(int left, int top, int right, int bottom) = 0;
    virtual void DrawVertices(TPlatform::EDrawType, const TVertexSet&) {}
    virtual void DrawIndexedVertices(TPlatform::EDrawType, const TVertexSet&, unsigned short*, int) {}
    virtual void PopViewport() = 0;
    virtual bool BeginRenderTarget(TTexture* target) = 0;
    virtual void EndRenderTarget() = 0;
    virtual bool RenderTargetIsScreen() { return true; }
    virtual bool DisplayIsValid() { return true; }
    virtual bool GetDisplayReady() { return true; }
    virtual void RebuildDisplay() = 0;
    virtual void OutOfVideoMemory() {}
    virtual void HandleDisplayChange() {}
    virtual void HandleDisplayMinimize() {}
    virtual void Restore() {}
    virtual void SetShadeMode(TPlatform::EShadeModes) {}
    virtual void SetWorldMatrix(TMat4*) {}
    virtual void SetViewMatrix(TMat4*) {}
    virtual void SetProjectionMatrix(TMat4*) {}
    virtual void SetBlendMode(TPlatform::EBlendModes) {}
    virtual void SetFilteringMode(TPlatform::EFilteringModes) = 0;
    virtual void SetZBufferWrite(bool) {}
    virtual void SetZBufferTest(bool) {}
    virtual void SetView(const TVec3&, const TVec3&, const TVec3&) {}
    virtual void SetPerspectiveProjection(float, float, float, float) {}
    virtual void SetOrthogonalProjection(float, float) {}
    virtual void GetWorldMatrix(TMat4*) {}
    virtual void GetViewMatrix(TMat4*) {}
    virtual void GetProjectionMatrix(TMat4*) {}
    virtual void SetCullMode(TPlatform::ECullModes) {}
    virtual void SetAmbientColor(const TColor&) {}
    virtual void MouseLeave() {}
    virtual TPoint UpdateMouse(int x, int y) { return TPoint(x, y); }
    virtual void UpdateBounds() {}
    // The mouse in display coordinates.
    virtual TPoint GetMouse() { return TPoint(); }
    virtual bool OnSetCursor() { return true; }
    virtual void SetCursor(std::shared_ptr<TTexture> image, TPoint hotSpot) = 0;
    virtual bool GetTextureSquareFlag() { return true; }
    // A new, empty surface for a texture; the caller owns it. Null when the
    // display makes none.
    virtual TTextureData* NewTextureData() { return nullptr; }

    // Leaves full screen while the application is hidden, and goes back.
    virtual void SwapDisplayMode() {}
    // The window and its GL context are about to go: drop what lives in it.
    virtual void ContextLost() {}
};

#endif

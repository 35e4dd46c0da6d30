#ifndef QM_DISPLAYHANDLER_H
#define QM_DISPLAYHANDLER_H

#include "platform.h"
#include "point.h"

#include <memory>

class TTexture;
class TVertexSet;
struct TColor;

// The object that all drawing and display control goes through. These are
// the operations the platform object forwards to; the display code adds the
// rest of its interface.
class TDisplayHandler {
public:
    virtual ~TDisplayHandler() {}

    virtual void SetTexture(std::shared_ptr<TTexture> texture) = 0;
    virtual bool Begin2d() = 0;
    virtual void End2d() = 0;
    virtual void SetDisplay(int width, int height, bool fullscreen, bool, bool, bool) = 0;
    virtual bool SetFullscreen(bool on) = 0;
    virtual bool IsFullscreen() = 0;
    virtual bool BeginDraw(bool copyFront) = 0;
    virtual void EndDraw(bool swap) = 0;
    virtual void FillRect(int left, int top, int right, int bottom, const TColor* color,
                          std::shared_ptr<TTexture> target) = 0;
    virtual void GetViewport(int* left, int* top, int* right, int* bottom) = 0;
    virtual void PushViewport(int left, int top, int right, int bottom) = 0;
    virtual void DrawVertices(TPlatform::EDrawType, const TVertexSet&) {}
    virtual void PopViewport() = 0;
    virtual bool BeginRenderTarget(TTexture* target) = 0;
    virtual void EndRenderTarget() = 0;
    virtual void SetFilteringMode(TPlatform::EFilteringModes) = 0;
    virtual void SetCursor(std::shared_ptr<TTexture> image, TPoint hotSpot) = 0;
    virtual void RebuildDisplay() = 0;

    // Leaves full screen while the application is hidden, and goes back.
    virtual void SwapDisplayMode() {}
};

#endif

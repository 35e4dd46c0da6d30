#ifndef LEVELRUN_RUNDISPLAY_H
#define LEVELRUN_RUNDISPLAY_H

#include "base/rect.h"
#include "gl/displayhandler.h"

#include <vector>

// The level runner's null display: every drawing call is accepted and
// nothing is drawn, so long runs draw every tick at no cost. Textures know
// their images' sizes (TRunTextureData), so boxes and anchors are those of
// the real art.
class TRunDisplay : public TDisplayHandler {
public:
    TRunDisplay();
    ~TRunDisplay() override {}

    void SetTexture(std::shared_ptr<TTexture>) override {}
    bool Begin2d() override { return true; }
    void End2d() override {}
    void SetDisplay(int width, int height, bool fullscreen, bool, bool, bool) override;
    bool SetFullscreen(bool) override { return false; }
    bool IsFullscreen() override { return false; }
    bool BeginDraw(bool) override { return true; }
    void EndDraw(bool) override {}
    void FillRect(int, int, int, int, const TColor*, std::shared_ptr<TTexture>) override {}
    void GetViewport(int* left, int* top, int* right, int* bottom) override;
    void PushViewport(int left, int top, int right, int bottom) override;
    void PopViewport() override;
    bool BeginRenderTarget(TTexture*) override { return true; }
    void EndRenderTarget() override {}
    void RebuildDisplay() override {}
    void SetFilteringMode(TPlatform::EFilteringModes) override {}
    void SetCursor(std::shared_ptr<TTexture>, TPoint) override {}
    TTextureData* NewTextureData() override;

private:
    std::vector<TRect> mViewports;
};

#endif

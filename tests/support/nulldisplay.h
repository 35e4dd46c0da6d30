#ifndef QM_TESTS_NULLDISPLAY_H
#define QM_TESTS_NULLDISPLAY_H

// A display handler that draws nothing, for tests that need a display but no
// pixels. It keeps what a caller can read back (full screen, a clip stack),
// counts the frame and 2-D calls, and on request records the rest:
//
//     TNullDisplay display(TRect(0, 0, 800, 600));
//     display.record = true;
//     platform->SetDisplayHandler(&display);
//     ...
//     EXPECT_EQ(display.log.front(), "begin all");
//
// Surfaces for textures come from newTextureData; without it the display
// makes none.

#include "base/rect.h"
#include "gl/displayhandler.h"
#include "gl/vertexset.h"

#include <functional>
#include <string>
#include <vector>

class TNullDisplay : public TDisplayHandler {
public:
    // The clip stack starts with this rectangle.
    explicit TNullDisplay(const TRect& screen = TRect());

    // What Begin2d and BeginDraw answer.
    bool begin2dResult = true;
    bool beginDrawResult = true;
    // Set by SetDisplay and SetFullscreen, answered by IsFullscreen.
    bool fullscreen = false;
    // GetViewport answers the top; PushViewport and PopViewport move it,
    // never below the first entry.
    std::vector<TRect> viewports;
    // Makes the surface of each new texture.
    std::function<TTextureData*()> newTextureData;

    // Calls, always counted.
    int begin2d = 0, end2d = 0, draws = 0, setDisplays = 0, swaps = 0;

    // With record set, one line per call: "begin keep" or "begin all"
    // (BeginDraw), "end", "fill l,t,r,b", "clip l,t,r,b", "unclip",
    // "texture" or "no texture", "vertices TYPE", "filter MODE".
    bool record = false;
    std::vector<std::string> log;
    // With keepVertices set, a copy of the vertices of each DrawVertices call
    // (read in the transformed layout, whatever the set's format).
    bool keepVertices = false;
    std::vector<std::vector<TTransformedLitVert>> vertices;

    void SetTexture(std::shared_ptr<TTexture> texture) override;
    bool Begin2d() override;
    void End2d() override;
    void SetDisplay(int width, int height, bool fullscreen, bool, bool, bool) override;
    bool SetFullscreen(bool on) override;
    bool IsFullscreen() override { return fullscreen; }
    bool BeginDraw(bool copyFront) override;
    void EndDraw(bool swap) override;
    void FillRect(int left, int top, int right, int bottom, const TColor*, std::shared_ptr<TTexture>) override;
    void GetViewport(int* left, int* top, int* right, int* bottom) override;
    void PushViewport(int left, int top, int right, int bottom) override;
    void PopViewport() override;
    void DrawVertices(TPlatform::EDrawType type, const TVertexSet& set) override;
    bool BeginRenderTarget(TTexture*) override { return true; }
    void EndRenderTarget() override {}
    void SetFilteringMode(TPlatform::EFilteringModes mode) override;
    void SetCursor(std::shared_ptr<TTexture>, TPoint) override {}
    void RebuildDisplay() override {}
    TTextureData* NewTextureData() override { return newTextureData ? newTextureData() : nullptr; }
    void SwapDisplayMode() override { ++swaps; }

private:
    void Note(const std::string& line);
};

#endif

#ifndef QM_RUNIMAGE_H
#define QM_RUNIMAGE_H

#include "base/color32.h"
#include "base/rect.h"
#include "base/point.h"

#include <memory>
#include <vector>

class TTexture;

// The rasteriser's screen runs of one drawing (a text, say), kept as a
// picture in a texture so that drawing them again is a few quads instead of
// two triangles per run.
//
// Runs are blended one after the other; where runs overlap, one texel cannot
// stand for both. So every run goes to the lowest layer above the layers of
// the runs it overlaps that came before it: each layer covers a pixel at
// most once, and a pixel sees its runs' layers in drawing order. Layers are
// cut into tiles, the tiles that hold anything are packed into one texture
// (transparent texels change nothing), and drawing shows them layer by
// layer as one-to-one, unfiltered copies. Runs above the last layer are
// drawn as runs, after the layers; so is everything when no texture can be
// had. Runs are clipped to the display.
class TRunImage {
public:
    enum { kTile = 16, kMaxLayers = 8, kGap = 4 };

    TRunImage();
    ~TRunImage();
    TRunImage(const TRunImage&) = delete;
    TRunImage& operator=(const TRunImage&) = delete;

    // Starts gathering runs for a new picture. One picture is gathered at a
    // time, whichever image gathers it.
    void Clear();
    // A run of pixels x1 to x2 (exclusive) on row y, in drawing order.
    void Add(int x1, int x2, int y, TColor32 colour);
    // Makes the picture of the runs added since Clear, for a display of
    // that size (the texture of the last picture is used again when it fits).
    void Build(int displayWidth, int displayHeight);
    // Draws the picture: between Begin2d and End2d.
    void Draw() const;

    // Inspection.
    int LayerCount() const { return mLayers; }
    size_t QuadCount() const { return mSources.size(); }
    size_t LooseRunCount() const { return mLoose.size(); }
    bool InTexture() const { return mInTexture; }
    // The display gave no texture that can be shown this way.
    bool Refused() const { return mRefused; }

private:
    struct TRun {
        int x1, x2, y;
        TColor32 colour;
    };

    static std::vector<TRun>& Gathered();
    bool Pack(int displayWidth, int displayHeight);
    static void DrawRuns(const std::vector<TRun>& runs);

    std::vector<TRun> mLoose;  // drawn as runs, after the layers
    std::vector<TRect> mSources;
    std::vector<TPoint> mPositions;
    std::shared_ptr<TTexture> mPage;
    int mLayers;
    bool mInTexture;
    bool mRefused;
};

#endif

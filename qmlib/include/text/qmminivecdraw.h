#ifndef QM_QMMINIVECDRAW_H
#define QM_QMMINIVECDRAW_H

#include "base/color.h"
#include "base/color32.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TRunImage;
class TTexture;
class TVertexSet;
struct TPreScaledTransformedLitVert;

// The software glyph rasteriser. Fills outline programs (see mvecfont.h)
// with 4 by 4 coverage per pixel and hands the result over as runs of equal
// coverage, one pixel high: to the screen as pixel-aligned quads through
// TPlatform::DrawVertices, or blended into a locked target texture.
//
// Positions given to Draw are quarter pixels from the whole-pixel origin of
// Start; the scale fields convert font units to quarter pixels. The runs of
// every filled glyph are cached by the glyph and its exact placement, so the
// same text drawn again is replayed without filling. The cache is bounded:
// when it holds too many glyphs or runs it is emptied and fills again.
class TQmMiniVecDraw {
public:
    enum { SPAN_LENGTH = 3200, kBuckets = 2039, kLayers = 12, kBatchRuns = 128 };
    // Cache bounds.
    enum { kMaxCacheEntries = 16384, kMaxCachedRuns = 32 * 8192 };

    TQmMiniVecDraw();
    virtual ~TQmMiniVecDraw();
    TQmMiniVecDraw(const TQmMiniVecDraw&) = delete;
    TQmMiniVecDraw& operator=(const TQmMiniVecDraw&) = delete;

    // Runs are drawn as quads that cover exactly their pixels on any
    // driver, so there is nothing to measure; logs the choice.
    void Calibrate();

    // Begins drawing at the origin (whole pixels, truncated) to the screen
    // (null target) or into the target, which stays locked until Stop or a
    // Start with another target. Always true.
    bool Start(float x, float y, std::shared_ptr<TTexture> target);
    // Draws what is batched and unlocks the target.
    void Stop();
    // Defines colour index 0 to 255 with the colour's alpha times alpha.
    void SetColor(int index, const TColor& colour, float alpha);
    // Fills one outline program at (x, y) quarter pixels from the origin with
    // the current transform. The program is identified by its address.
    void Draw(const unsigned char* program, int x, int y);
    // The same for a program made for one call, identified by four values.
    void DrawKeyed(const unsigned char* program, const int key[4], int x, int y);

    // Transform, set by the client between calls.
    float mScaleX;
    float mScaleY;
    float mRotationCos;
    float mRotationSin;
    float mStrokeWidth[2];  // pixels; 0 = no band
    bool mItalic;
    // Overwrite target pixels instead of blending into them.
    bool mCopyPixels;

    // Like Start with a target, over caller-owned 32-bit pixels (blue,
    // green, red, alpha; pitch in bytes).
    bool StartPixels(float x, float y, unsigned char* pixels, int width, int height, int pitch);
    // Screen runs go to the sink instead of the display (x end exclusive).
    typedef std::function<void(int x1, int x2, int y, TColor32 colour)> TRunSink;
    void SetScreenSink(TRunSink sink);
    bool HasScreenSink() const { return static_cast<bool>(mSink); }
    // Screen runs are gathered into the image instead (null: drawn again).
    void SetCapture(TRunImage* image) { mCapture = image; }

    // Forgets every cached glyph.
    void ClearCache();

    // Glyphs filled (cache misses) so far, cache entries and cached runs.
    int GetFillCount() const { return mFillCount; }
    int GetCacheEntryCount() const { return mEntryCount; }
    size_t GetCachedRunCount() const { return mRunStore.size(); }

    // The platform's rasteriser, or null.
    static TQmMiniVecDraw* GetInstance();
    static void SetInstance(TQmMiniVecDraw* rasteriser);

private:
    struct TEdge {
        float x1, y1, x2, y2;
        int nextInRow;
        float x, dx;
        unsigned char fill, layer;
    };
    struct TKey {
        const void* identity;
        int box[4];
        int fx, fy;
        float scaleX, scaleY, stroke0, stroke1;
        bool italic;
        float cos, sin;
        bool operator==(const TKey& o) const;
    };
    struct TEntry {
        TKey key;
        size_t firstRun;
        TEntry* next;
    };
    struct TRunRecord {
        int16_t x1, x2, row;
        uint8_t value, slot;
    };
    struct TRun {
        int x1, x2, y;
        TColor32 colour;
    };

    void DrawGlyph(const unsigned char* program, const TKey& key, unsigned hash, int x, int y);
    void Fill(const unsigned char* program, int x, int y);
    void SetEdge(float x1, float y1, float x2, float y2, int fill, int layer);
    void SetEdgeOutline(float x1, float y1, float x2, float y2, int band);
    void Segment(float x1, float y1, float x2, float y2, int fill, int layer);
    void HLineBatch(int start, int end);
    void HLineBatchFlush();
    void EmitRun(int x1, int x2, int value, int slot);
    void AddRun(int x1, int x2, int y, TColor32 colour);
    void Flush();
    void FlushToPixelBuffer();
    void FlushToScreen();
    void SetActiveColour(int colour);

    // Filling.
    std::vector<TEdge> mEdges;
    std::vector<int> mRowHeads;
    std::vector<int> mActive;
    int mScanCount;
    int mOriginRow;
    int mFirstRow, mLastRow;
    int mActiveColour;
    int mActiveSlot;
    int mFillStyle[2];

    // Coverage of the current pixel row.
    unsigned char mCoverage[4][SPAN_LENGTH + 2];
    bool mSlotUsed[4];
    int mDirtyFirst, mDirtyLast;
    int mPixelRow;
    int mGlyphColumn;
    int mGlyphRow;

    // Colours.
    TColor32 mRamp[4][32];
    int mSlotOfColour[256];

    // Output.
    int mOriginX, mOriginY;
    TRun mBatch[kBatchRuns];
    int mBatchCount;
    TPreScaledTransformedLitVert* mVertices;
    TVertexSet* mVertexSet;
    TRunSink mSink;
    TRunImage* mCapture;
    std::shared_ptr<TTexture> mTarget;
    bool mTargetMode;
    bool mLockedTexture;
    unsigned char* mPixels;
    int mWidth, mHeight, mPitch;

    // Run cache.
    TEntry* mBuckets[kBuckets];
    std::vector<TRunRecord> mRunStore;
    bool mRecording;
    int mEntryCount;
    int mFillCount;
};

#endif

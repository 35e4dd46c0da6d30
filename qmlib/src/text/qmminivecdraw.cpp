/*
 * Rasterises glyph outline programs into antialiased horizontal runs of one colour, on a grid of
 * four by four samples per pixel. Draw and DrawKeyed go through DrawGlyph, which replays cached
 * runs or has Fill decode the program into edges and sweep them row by row. Spans gather in
 * mCoverage, become runs after each pixel row, and collect in mBatch until Flush sends them to the
 * pixel buffer, a capture, a sink or the platform. Start or StartPixels picks the target first,
 * and Stop flushes what is pending, so drawing ends with Stop.
 */
#include "text/qmminivecdraw.h"

#include "base/debug.h"
#include "platform/platform.h"
#include "text/runimage.h"
#include "gl/texture.h"
#include "gl/vertexset.h"

#include <cmath>
#include <cstring>

namespace {

TQmMiniVecDraw* sInstance = nullptr;

// Rounds towards minus infinity, where plain division rounds towards zero: -5 gives -2, and Mod4
// then gives 3. Glyphs left of or above the origin thus keep sample positions from 0 to 3.
int FloorDiv4(int v) { return v >= 0 ? v / 4 : -((-v + 3) / 4); }
int Mod4(int v) { return v - FloorDiv4(v) * 4; }

int16_t S16(const unsigned char* p) { return static_cast<int16_t>(uint16_t(p[0] | p[1] << 8)); }

int RoundAway(float v) { return static_cast<int>(std::lround(v)); }

} // namespace

bool TQmMiniVecDraw::TKey::operator==(const TKey& o) const
{
    return identity == o.identity && box[0] == o.box[0] && box[1] == o.box[1] && box[2] == o.box[2] &&
           box[3] == o.box[3] && fx == o.fx && fy == o.fy && scaleX == o.scaleX && scaleY == o.scaleY &&
           stroke0 == o.stroke0 && stroke1 == o.stroke1 && italic == o.italic && cos == o.cos && sin == o.sin;
}

TQmMiniVecDraw::TQmMiniVecDraw()
    : mScaleX(1), mScaleY(1), mRotationCos(1), mRotationSin(0), mStrokeWidth{0, 0}, mItalic(false),
      mCopyPixels(false), mScanCount(0), mOriginRow(0), mFirstRow(99999), mLastRow(-99999), mActiveColour(0),
      mActiveSlot(2), mFillStyle{0, 0}, mSlotUsed{false, false, false, false}, mDirtyFirst(SPAN_LENGTH - 1),
      mDirtyLast(0), mPixelRow(0), mGlyphColumn(0), mGlyphRow(0), mOriginX(0), mOriginY(0), mBatchCount(0),
      mCapture(nullptr), mTargetMode(false), mLockedTexture(false), mPixels(nullptr), mWidth(0), mHeight(0), mPitch(0),
      mRecording(false), mEntryCount(0), mFillCount(0)
{
    mEdges.reserve(512);
    mRowHeads.assign(4096, -1);
    std::memset(mCoverage, 0, sizeof(mCoverage));
    // Colours map to four coverage slots: 255 and 254 are the two outline bands, 1 is the first
    // fill, and the rest share slot 2.
    for (int i = 0; i < 256; ++i)
        mSlotOfColour[i] = i == 255 ? 0 : i == 254 ? 1 : i == 1 ? 3 : 2;
    for (auto& ramp : mRamp)
        for (auto& c : ramp)
            c = TColor32();
    mVertices = new TPreScaledTransformedLitVert[kBatchRuns * 6];
    // Depth and rhw stay constant, so FlushToScreen rewrites just positions and colours.
    for (int i = 0; i < kBatchRuns * 6; ++i) {
        mVertices[i].z = 0.1f;
        mVertices[i].rhw = 0.5f;
    }
    mVertexSet = new TVertexSet(mVertices, 0);
    for (auto& b : mBuckets)
        b = nullptr;
}

TQmMiniVecDraw::~TQmMiniVecDraw()
{
    if (mPixels && mLockedTexture && mTarget)
        mTarget->Unlock();
    ClearCache();
    delete mVertexSet;
    delete[] mVertices;
    if (sInstance == this)
        sInstance = nullptr;
}

TQmMiniVecDraw* TQmMiniVecDraw::GetInstance() { return sInstance; }
void TQmMiniVecDraw::SetInstance(TQmMiniVecDraw* rasteriser) { sInstance = rasteriser; }

void TQmMiniVecDraw::Calibrate()
{
    // GL lines light driver-dependent pixels at their ends; quads whose
    // corners lie on pixel corners light exactly the pixels they cover, so
    // there is nothing to measure.
}

void TQmMiniVecDraw::SetScreenSink(TRunSink sink) { mSink = std::move(sink); }

void TQmMiniVecDraw::ClearCache()
{
    for (auto& b : mBuckets) {
        while (b) {
            TEntry* next = b->next;
            delete b;
            b = next;
        }
    }
    mRunStore.clear();
    mEntryCount = 0;
}

// Builds the slot's 32 alpha steps, indexed by covered samples minus one: with A = 200, 8 samples
// (j = 7) give 200 * 128 / 256 = 100, and 16 samples give the full 200. Colours that share a slot
// overwrite each other's ramp.
void TQmMiniVecDraw::SetColor(int index, const TColor& colour, float alpha)
{
    if (index < 0 || index > 255)
        return;
    const TColor32 c(colour);
    float a = c.Alpha() * alpha;
    a = a < 0 ? 0 : a > 255 ? 255 : a;
    const int A = static_cast<int>(a);
    TColor32* ramp = mRamp[mSlotOfColour[index]];
    for (int j = 0; j < 32; ++j) {
        const int f = j <= 15 ? (j + 1) * 16 : 255;
        ramp[j] = TColor32(c.Red(), c.Green(), c.Blue(), static_cast<unsigned char>(A * f / 256));
    }
}

// A change of target goes through Stop first, so that pending runs land in the old one. Runs
// already in the batch hold absolute positions, so a new origin leaves them alone. A failed lock
// leaves mPixels null, and FlushToPixelBuffer then drops the runs.
bool TQmMiniVecDraw::Start(float x, float y, std::shared_ptr<TTexture> target)
{
    if (TPlatform* platform = TPlatform::GetInstance())
        platform->SetTexture(nullptr);
    mOriginX = static_cast<int>(x);
    mOriginY = static_cast<int>(y);
    if (target != mTarget || (!target && mTargetMode)) {
        if (mTarget || mTargetMode)
            Stop();
        mTarget = target;
        if (target) {
            mTargetMode = true;
            unsigned char* pixels = nullptr;
            int w = 0, h = 0, pitch = 0;
            if (target->Lock(&pixels, &w, &h, &pitch) && pixels) {
                mPixels = pixels;
                mWidth = w;
                mHeight = h;
                mPitch = pitch;
                mLockedTexture = true;
            }
        }
    }
    return true;
}

// Draws into memory the caller owns, which must stay valid until Stop has flushed. mLockedTexture
// stays false so that Stop does not unlock a texture.
bool TQmMiniVecDraw::StartPixels(float x, float y, unsigned char* pixels, int width, int height, int pitch)
{
    Stop();
    mOriginX = static_cast<int>(x);
    mOriginY = static_cast<int>(y);
    mTargetMode = true;
    mPixels = pixels;
    mWidth = width;
    mHeight = height;
    mPitch = pitch;
    mLockedTexture = false;
    return true;
}

// Flush comes first because it needs mTargetMode and mPixels, and because the texture has to stay
// locked until the last write.
void TQmMiniVecDraw::Stop()
{
    Flush();
    if (mPixels && mLockedTexture && mTarget)
        mTarget->Unlock();
    mPixels = nullptr;
    mLockedTexture = false;
    mTargetMode = false;
    mTarget.reset();
}

// The program's address is its identity in the cache, so memory reused for another outline needs a
// ClearCache first, or the old picture can come back.
void TQmMiniVecDraw::Draw(const unsigned char* program, int x, int y)
{
    if (!program)
        return;
    TKey key{};
    key.identity = program;
    DrawGlyph(program, key, static_cast<unsigned>(reinterpret_cast<uintptr_t>(program) % kBuckets), x, y);
}

// Here box stands in for the address, so a program at a new address can still hit the cache;
// different outlines must come with different boxes.
void TQmMiniVecDraw::DrawKeyed(const unsigned char* program, const int box[4], int x, int y)
{
    if (!program)
        return;
    TKey key{};
    key.identity = nullptr;
    unsigned hash = 17;
    for (int i = 0; i < 4; ++i) {
        key.box[i] = box[i];
        hash = hash * 31u + static_cast<unsigned>(box[i]);
    }
    DrawGlyph(program, key, hash % kBuckets, x, y);
}

// Looks the glyph up by outline, scale, slant, rotation, strokes and position within the pixel. x
// and y are in quarter pixels: x = 10 is column 2 with fx = 2. Runs are stored relative to the
// glyph's own column and row, so one entry serves other whole-pixel positions too.
void TQmMiniVecDraw::DrawGlyph(const unsigned char* program, const TKey& base, unsigned hash, int x, int y)
{
    mGlyphColumn = FloorDiv4(x);
    mRecording = false;
    TKey key = base;
    key.fx = Mod4(x);
    key.fy = Mod4(y);
    key.scaleX = mScaleX;
    key.scaleY = mScaleY;
    key.stroke0 = mStrokeWidth[0];
    key.stroke1 = mStrokeWidth[1];
    key.italic = mItalic;
    key.cos = mRotationCos;
    key.sin = mRotationSin;
    // The placement joins the outline's identity in the bucket, so that one
    // glyph at many scales does not crowd a single bucket.
    uint32_t bits[3];
    std::memcpy(&bits[0], &mScaleX, 4);
    std::memcpy(&bits[1], &mScaleY, 4);
    std::memcpy(&bits[2], &mRotationSin, 4);
    hash = (hash + static_cast<unsigned>(key.fx * 4 + key.fy) * 7u + bits[0] * 31u + bits[1] * 17u + bits[2] * 13u +
            static_cast<unsigned>(mItalic)) %
           kBuckets;

    for (TEntry* e = mBuckets[hash]; e; e = e->next) {
        if (!(e->key == key))
            continue;
        // Replay in the colours of now.
        const int glyphRow = FloorDiv4(y) + mOriginY;
        // A record with value 255 ends each glyph's runs; EmitRun caps real values at 31, so the
        // two cannot clash.
        for (size_t i = e->firstRun; i < mRunStore.size() && mRunStore[i].value != 255; ++i) {
            const TRunRecord& r = mRunStore[i];
            AddRun(mOriginX + mGlyphColumn + r.x1, mOriginX + mGlyphColumn + r.x2, glyphRow + r.row,
                   mRamp[r.slot][r.value]);
        }
        return;
    }

    // A text whose placement changes every frame would grow the cache
    // without end: start it afresh when it is full.
    if (mEntryCount >= kMaxCacheEntries || mRunStore.size() >= kMaxCachedRuns)
        ClearCache();
    TEntry* entry = new TEntry{key, mRunStore.size(), mBuckets[hash]};
    mBuckets[hash] = entry;
    ++mEntryCount;
    mRecording = true;
    Fill(program, x, y);
    mRecording = false;
}

void TQmMiniVecDraw::SetActiveColour(int colour)
{
    mActiveColour = colour;
    mActiveSlot = mSlotOfColour[colour & 0xFF];
}

// Decodes the program into edges filed by starting row, then sweeps the sample rows from top to
// bottom with a list of active edges sorted by x. Only x's quarter-pixel part goes into the edges;
// the whole columns are added in EmitRun.
void TQmMiniVecDraw::Fill(const unsigned char* program, int x, int y)
{
    ++mFillCount;
    mGlyphRow = FloorDiv4(y) + mOriginY;
    // Rotated, the outline's x extent turns into rows too.
    float extent = std::fabs(mScaleY);
    if (mRotationSin != 0 && std::fabs(mScaleX) > extent)
        extent = std::fabs(mScaleX);
    // Sample rows set aside, half above and half below the baseline: an extent of 7 gives 8192,
    // which doubles a table of 4096 once.
    float scan = (1 + extent) * 1024;
    // Written as a negation so that NaN takes the cap too.
    if (!(scan < 1 << 22))
        scan = 1 << 22;
    mScanCount = static_cast<int>(scan);
    if (static_cast<int>(mRowHeads.size()) < mScanCount) {
        size_t n = mRowHeads.size();
        while (static_cast<int>(n) < mScanCount)
            n *= 2;
        mRowHeads.assign(n, -1);
    }
    mEdges.clear();
    mActive.clear();
    SetColor(0, TColor(0, 0, 0, 0), 1);
    mFirstRow = 99999;
    mLastRow = -99999;
    mOriginRow = mScanCount / 2;
    // Layers 0 and 1 belong to the outline bands, so fills start at 2 and lie above them.
    int colourCount = 0, colourBase = 0, layer = 2;
    mFillStyle[0] = mFillStyle[1] = 0;

    float penX = 0, penY = 0;
    const unsigned char* p = program;
    bool done = false;
    while (!done) {
        switch (*p) {
        case 1:
            // Colour numbers restart with each layer: if two colours exist by now, style 1 in the
            // new layer means colour 3.
            colourBase = colourCount;
            // Layers stop at the last one.
            if (layer < kLayers - 1)
                ++layer;
            mFillStyle[0] = mFillStyle[1] = 0;
            p += 1;
            break;
        case 2:
        case 3:
            mFillStyle[*p - 2] = p[1] ? (p[1] + colourBase) & 0xFF : 0;
            p += 2;
            break;
        case 4:
            penX = S16(p + 1) / 128.0f;
            penY = S16(p + 3) / 128.0f;
            p += 5;
            break;
        case 5: {
            const float ex = S16(p + 1) / 128.0f, ey = S16(p + 3) / 128.0f;
            Segment(penX, penY, ex, ey, mFillStyle[0] ? mFillStyle[0] : mFillStyle[1], layer);
            penX = ex;
            penY = ey;
            p += 5;
            break;
        }
        case 6: {
            const float cx = S16(p + 1) / 128.0f, cy = S16(p + 3) / 128.0f;
            const float ex = S16(p + 5) / 128.0f, ey = S16(p + 7) / 128.0f;
            // A quadratic curve as a*t*t + b*t + pen, cut into three lines. The last takes the end
            // point itself, so rounding leaves no gap to the next command.
            const float ax = penX - 2 * cx + ex, ay = penY - 2 * cy + ey;
            const float bx = 2 * (cx - penX), by = 2 * (cy - penY);
            const int fill = mFillStyle[0] ? mFillStyle[0] : mFillStyle[1];
            float lx = penX, ly = penY;
            for (int i = 1; i <= 3; ++i) {
                const float t = i / 3.0f;
                const float nx = i == 3 ? ex : ax * t * t + bx * t + penX;
                const float ny = i == 3 ? ey : ay * t * t + by * t + penY;
                Segment(lx, ly, nx, ny, fill, layer);
                lx = nx;
                ly = ny;
            }
            penX = ex;
            penY = ey;
            p += 9;
            break;
        }
        case 7:
            ++colourCount;
            if (colourCount <= 255)
                SetColor(colourCount, TColor(p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f, 1), 1);
            p += 4;
            break;
        default: // 8 ends the program; so does any byte that is no command
            done = true;
            break;
        }
    }

    SetActiveColour(0);
    const int lastRow = mLastRow < mScanCount ? mLastRow : mScanCount - 1;
    int s = 0;
    for (int r = mFirstRow; r <= lastRow; ++r) {
        const int sy = r - mOriginRow;
        const float fy = static_cast<float>(sy);
        s = sy + y;
        mPixelRow = FloorDiv4(s) + mOriginY;

        size_t keep = 0;
        for (size_t i = 0; i < mActive.size(); ++i) {
            TEdge& e = mEdges[mActive[i]];
            // An edge counts on rows with y1 < fy <= y2, so two edges meeting on a row count once
            // there: 2.3 to 5.0 covers rows 3, 4 and 5, and one going on from 5.0 starts at 6.
            if (e.y2 < fy)
                continue;
            e.x += e.dx;
            mActive[keep++] = mActive[i];
        }
        mActive.resize(keep);
        for (bool swapped = true; swapped;) {
            swapped = false;
            for (size_t i = 1; i < mActive.size(); ++i) {
                if (mEdges[mActive[i]].x < mEdges[mActive[i - 1]].x) {
                    std::swap(mActive[i], mActive[i - 1]);
                    swapped = true;
                }
            }
        }
        for (int k = mRowHeads[r]; k >= 0;) {
            TEdge& e = mEdges[k];
            const int next = e.nextInRow;
            // Cannot divide by zero: SetEdge drops edges whose ends lie in the same row.
            e.dx = (e.x2 - e.x1) / (e.y2 - e.y1);
            // x is taken at the top of the row, at or before the edge's start; the y1 test below
            // keeps the edge out until the next row, when dx has been added.
            e.x = (fy - e.y1) * e.dx + e.x1 + Mod4(x);
            size_t at = 0;
            while (at < mActive.size() && mEdges[mActive[at]].x < e.x)
                ++at;
            mActive.insert(mActive.begin() + at, k);
            k = next;
        }
        // Leaves the table empty for the next glyph, which does not clear it.
        mRowHeads[r] = -1;

        int fills[kLayers] = {0};
        int winding[2] = {0, 0};
        int start = -999, end = -999;
        // Each edge settles the stretch to its left: the pending span from start to end grows
        // while the colour holds, and is written when the colour changes or a gap opens. Edges at
        // 10 and 20 with fill 1 end in one HLineBatch(10, 20).
        for (int k : mActive) {
            const TEdge& e = mEdges[k];
            if (!(e.y1 < fy))
                continue;
            int colour = 0;
            for (int l = kLayers - 1; l >= 0; --l) {
                if (fills[l]) {
                    colour = fills[l];
                    break;
                }
            }
            const int ix = RoundAway(e.x);
            if (colour == 0) {
                if (start != end)
                    HLineBatch(start, end);
                start = ix;
            } else if (colour != mActiveColour) {
                if (start != end)
                    HLineBatch(start, end);
                start = end;
                SetActiveColour(colour);
            }
            // Outlines count windings, so the overlapping pieces of a stroke merge; fills toggle,
            // so meeting the same fill again closes it and another replaces it.
            if (e.layer < 2) {
                winding[e.layer] += e.fill ? 1 : -1;
                fills[e.layer] = winding[e.layer] ? (e.layer == 0 ? 255 : 254) : 0;
            } else {
                fills[e.layer] = fills[e.layer] == e.fill ? 0 : e.fill;
            }
            end = ix;
        }
        if (start != end)
            HLineBatch(start, end);
        if (Mod4(s) == 3)
            HLineBatchFlush();
    }
    // Rows past the table (dropped edges) leave nothing behind.
    for (int r = lastRow + 1; r <= mLastRow && r < static_cast<int>(mRowHeads.size()); ++r)
        mRowHeads[r] = -1;
    // The last pixel row may end before its fourth sample row.
    HLineBatchFlush();
    if (mRecording)
        mRunStore.push_back(TRunRecord{0, 0, 0, 255, 0});
}

// Adds the stroke outlines of a line as well as its edge; the second band needs a width in the
// first.
void TQmMiniVecDraw::Segment(float x1, float y1, float x2, float y2, int fill, int layer)
{
    if (mStrokeWidth[0] != 0)
        SetEdgeOutline(x1, y1, x2, y2, 0);
    if (mStrokeWidth[0] != 0 && mStrokeWidth[1] != 0)
        SetEdgeOutline(x1, y1, x2, y2, 1);
    SetEdge(x1, y1, x2, y2, fill, layer);
}

// Slants, scales and rotates an edge, in that order, and files it under its starting row. Up is
// negative y, so the slant moves a point at y = -0.75 right by 0.25.
void TQmMiniVecDraw::SetEdge(float x1, float y1, float x2, float y2, int fill, int layer)
{
    if (mItalic) {
        x1 -= y1 / 3;
        x2 -= y2 / 3;
    }
    x1 *= mScaleX;
    y1 *= mScaleY;
    x2 *= mScaleX;
    y2 *= mScaleY;
    if (mRotationSin != 0) {
        const float c = mRotationCos, s = mRotationSin;
        const float ax = x1 * c - y1 * s, ay = x1 * s + y1 * c;
        const float bx = x2 * c - y2 * s, by = x2 * s + y2 * c;
        x1 = ax;
        y1 = ay;
        x2 = bx;
        y2 = by;
    }
    bool swapped = false;
    if (y2 < y1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
        // Edges are stored top to bottom, so the flag is what remains of the direction, and
        // outline winding needs it.
        swapped = true;
    }
    // Must come before the conversions to int, which have no defined result for infinities and
    // NaN.
    if (!std::isfinite(y1) || !std::isfinite(y2) || !std::isfinite(x1) || !std::isfinite(x2))
        return;
    const float fy1 = std::floor(y1), fy2 = std::floor(y2);
    if (fy1 == fy2)
        return;
    if (fy1 < -mOriginRow || fy1 >= mScanCount - mOriginRow) {
        AssertFailed("(iy1 >= 0) && (iy1 < mScanCount)", __FILE__, __LINE__);
        return;
    }
    const int iy1 = static_cast<int>(fy1) + mOriginRow;
    const float rowLimit = static_cast<float>(mScanCount);
    const int iy2 = fy2 + mOriginRow >= rowLimit ? mScanCount : static_cast<int>(fy2) + mOriginRow;

    TEdge e;
    e.x1 = x1;
    e.y1 = y1;
    e.x2 = x2;
    e.y2 = y2;
    e.x = 0;
    e.dx = 0;
    e.layer = static_cast<unsigned char>(layer);
    e.fill = static_cast<unsigned char>(layer < 2 ? (swapped ? 1 : 0) : fill);
    // Links go by index, since mEdges may move as it grows.
    e.nextInRow = mRowHeads[iy1];
    mRowHeads[iy1] = static_cast<int>(mEdges.size());
    mEdges.push_back(e);
    if (iy1 < mFirstRow)
        mFirstRow = iy1;
    if (iy2 > mLastRow)
        mLastRow = iy2;
}

// Surrounds the line with a six-sided shape whose pointed ends cover the joins. Widths are in
// pixels, times 4 for samples, and divided by the scale because SetEdge multiplies it back. A line
// from (0, 0) to (1, 0) with w / scale = 0.1 gets the corners (0, -0.1), (-0.1, 0), (0, 0.1), (1,
// 0.1), (1.1, 0) and (1, -0.1).
void TQmMiniVecDraw::SetEdgeOutline(float x1, float y1, float x2, float y2, int band)
{
    const float w = 4 * mStrokeWidth[band];
    float dx = x2 - x1, dy = y2 - y1;
    const float len = std::sqrt(dx * dx + dy * dy);
    if (len == 0 || mScaleX == 0 || mScaleY == 0)
        return;
    dx /= len;
    dy /= len;
    const float a = (w / mScaleX) * dx;
    const float b = (w / mScaleY) * dy;
    const float px[6] = {x1 + b, x1 - a, x1 - b, x2 - b, x2 + a, x2 + b};
    const float py[6] = {y1 - a, y1 - b, y1 + a, y2 + a, y2 + b, y2 - a};
    for (int i = 0; i < 6; ++i) {
        const int j = (i + 1) % 6;
        SetEdge(px[i], py[i], px[j], py[j], 1, band);
    }
}

// Adds a span of samples, both ends included, to the coverage row as differences, so its cost does
// not grow with its length. With a = 6 and b = 13, cells 1 to 4 get +2, +2, -3 and -1, whose
// running sum is 2, 4, 1, 0 samples. The 6400 added is 1600 pixels, taken off again in EmitRun,
// and makes room for negative x.
void TQmMiniVecDraw::HLineBatch(int start, int end)
{
    long a = static_cast<long>(start) + 6400;
    long b = static_cast<long>(end) + 6401;
    const long limit = static_cast<long>(SPAN_LENGTH) * 4;
    if (a < 0) {
        AssertFailed("ix1>=0", __FILE__, __LINE__);
        if (b < 0)
            return;
        a = 0;
    }
    if (b >= limit) {
        AssertFailed("ix2<SPAN_LENGTH", __FILE__, __LINE__);
        if (a >= limit)
            return;
        b = limit - 1;
    }
    if (b < a)
        return;
    const int p1 = static_cast<int>(a / 4), f1 = static_cast<int>(a % 4);
    const int p2 = static_cast<int>(b / 4), f2 = static_cast<int>(b % 4);
    unsigned char* cells = mCoverage[mActiveSlot];
    cells[p1] = static_cast<unsigned char>(cells[p1] + 4 - f1);
    cells[p1 + 1] = static_cast<unsigned char>(cells[p1 + 1] + f1);
    cells[p2] = static_cast<unsigned char>(cells[p2] + f2 - 4);
    cells[p2 + 1] = static_cast<unsigned char>(cells[p2 + 1] - f2);
    if (p1 < mDirtyFirst)
        mDirtyFirst = p1;
    if (p2 > mDirtyLast)
        mDirtyLast = p2;
    mSlotUsed[mActiveSlot] = true;
}

// Sums the differences of each used slot and turns equal neighbours into runs, zeroing the cells
// for the next pixel row. The sum starts at 255, one below zero, so an empty cell reads 255 and 16
// samples read 15, the ramp index.
void TQmMiniVecDraw::HLineBatchFlush()
{
    // HLineBatch also writes one cell past p2.
    const int last = mDirtyLast + 1;
    for (int slot = 0; slot < 4; ++slot) {
        if (!mSlotUsed[slot])
            continue;
        mSlotUsed[slot] = false;
        unsigned char* cells = mCoverage[slot];
        unsigned char sum = 255, value = 255;
        int runStart = mDirtyFirst;
        for (int p = mDirtyFirst; p <= last; ++p) {
            sum = static_cast<unsigned char>(sum + cells[p]);
            cells[p] = 0;
            if (sum != value) {
                if (value != 255)
                    EmitRun(runStart, p, value, slot);
                runStart = p;
                value = sum;
            }
        }
        if (value != 255)
            EmitRun(runStart, last + 1, value, slot);
    }
    mDirtyFirst = SPAN_LENGTH - 1;
    mDirtyLast = 0;
}

// Records the run without the origin, and with its slot instead of a colour, so a replay can use
// another place and ramp. Spans of one slot that share an end can push a cell past 16 samples,
// hence the cap.
void TQmMiniVecDraw::EmitRun(int x1, int x2, int value, int slot)
{
    if (value > 31)
        value = 31;
    if (mRecording)
        mRunStore.push_back(TRunRecord{static_cast<int16_t>(x1 - 1600), static_cast<int16_t>(x2 - 1600),
                                       static_cast<int16_t>(mPixelRow - mGlyphRow), static_cast<uint8_t>(value),
                                       static_cast<uint8_t>(slot)});
    AddRun(mOriginX + mGlyphColumn + x1 - 1600, mOriginX + mGlyphColumn + x2 - 1600, mPixelRow,
           mRamp[slot][value]);
}

// Flushing as soon as the batch is full keeps mBatchCount a valid index for the next run.
void TQmMiniVecDraw::AddRun(int x1, int x2, int y, TColor32 colour)
{
    mBatch[mBatchCount++] = TRun{x1, x2, y, colour};
    if (mBatchCount == kBatchRuns)
        Flush();
}

void TQmMiniVecDraw::Flush()
{
    if (mBatchCount == 0)
        return;
    if (mTargetMode)
        FlushToPixelBuffer();
    else
        FlushToScreen();
    mBatchCount = 0;
}

// Clips each run to the buffer and blends it, or stores it as is with mCopyPixels. Blending 200
// over 100 with A = 51 gives (100 * 204 + 200 * 51) / 255 = 120. Bytes lie blue, green, red,
// alpha, and blending leaves the alpha byte alone.
void TQmMiniVecDraw::FlushToPixelBuffer()
{
    if (!mPixels)
        return;
    for (int i = 0; i < mBatchCount; ++i) {
        const TRun& run = mBatch[i];
        if (run.y < 0 || run.y >= mHeight)
            continue;
        int x1 = run.x1 < 0 ? 0 : run.x1;
        const int x2 = run.x2 > mWidth ? mWidth : run.x2;
        if (x1 >= mWidth)
            continue;
        unsigned char* px = mPixels + static_cast<ptrdiff_t>(run.y) * mPitch + static_cast<ptrdiff_t>(x1) * 4;
        const int A = run.colour.Alpha();
        for (; x1 < x2; ++x1, px += 4) {
            if (mCopyPixels) {
                px[0] = run.colour.Blue();
                px[1] = run.colour.Green();
                px[2] = run.colour.Red();
                px[3] = run.colour.Alpha();
            } else {
                px[0] = static_cast<unsigned char>((px[0] * (255 - A) + run.colour.Blue() * A) / 255);
                px[1] = static_cast<unsigned char>((px[1] * (255 - A) + run.colour.Green() * A) / 255);
                px[2] = static_cast<unsigned char>((px[2] * (255 - A) + run.colour.Red() * A) / 255);
            }
        }
    }
}

// A capture takes the runs before the sink, and the sink before the platform.
void TQmMiniVecDraw::FlushToScreen()
{
    if (mCapture) {
        for (int i = 0; i < mBatchCount; ++i)
            mCapture->Add(mBatch[i].x1, mBatch[i].x2, mBatch[i].y, mBatch[i].colour);
        return;
    }
    if (mSink) {
        for (int i = 0; i < mBatchCount; ++i)
            mSink(mBatch[i].x1, mBatch[i].x2, mBatch[i].y, mBatch[i].colour);
        return;
    }
    TPlatform* platform = TPlatform::GetInstance();
    if (!platform)
        return;
    // Two triangles per run over the pixel corners of the run's cells.
    int n = 0;
    for (int i = 0; i < mBatchCount; ++i) {
        const TRun& run = mBatch[i];
        if (run.x2 <= run.x1)
            continue;
        const float l = static_cast<float>(run.x1), r = static_cast<float>(run.x2);
        const float t = static_cast<float>(run.y), b = t + 1;
        const float xs[6] = {l, r, r, l, r, l};
        const float ys[6] = {t, t, b, t, b, b};
        for (int k = 0; k < 6; ++k, ++n) {
            mVertices[n].x = xs[k];
            mVertices[n].y = ys[k];
            mVertices[n].diffuse = run.colour;
            mVertices[n].specular = TColor32();
        }
    }
    if (n == 0)
        return;
    mVertexSet->SetCount(n);
    platform->DrawVertices(TPlatform::kDrawTriangles, *mVertexSet);
}

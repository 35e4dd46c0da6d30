#ifndef QM_GLSPRITEBATCH_H
#define QM_GLSPRITEBATCH_H

#include <cstddef>
#include <vector>

// The textured quads of the GL display, gathered while they share a
// texture, a blend and a sampling, and drawn when that changes or when
// anything else is about to touch GL.
//
// The driver maps a draw with a corner off the display through its clipper,
// which places every vertex of that draw a little differently. So quads on
// the display and quads that cross its edge never share a draw, and each
// lands as it would drawn alone. Two draws are open at a time, an earlier
// and a later one of the other kind; a quad joins the earlier one when it
// lands on nothing of the later one (cells of the display remember which
// draw covers them), else the earlier draw goes out and the quad opens the
// next. Where quads overlap, their order stays.
//
// While quads are being drawn the GL is in the batch's own state: the y
// flip pushed on the model-view stack, texturing on, the scissor test off,
// the client arrays on the batch's vertices. End leaves that state exactly
// as drawing the quads one by one would have: the same texture bound,
// texturing, arrays and the flip off, the scissor test on, the blend
// switch as it was before. Inside, a small shadow of the state it sets
// skips what is already set.
class TGLSpriteBatch {
public:
    // One corner: position in screen coordinates (y down), texture
    // coordinates, colour.
    struct TVertex {
        float x, y;
        float u, v;
        float r, g, b, a;
    };
    struct TKey {
        unsigned texture = 0;
        bool blend = false;    // source alpha over the frame, else a copy
        bool nearest = false;  // the texture is sampled nearest (set on it when drawn)
        bool operator==(const TKey& o) const
        {
            return texture == o.texture && blend == o.blend && nearest == o.nearest;
        }
        bool operator!=(const TKey& o) const { return !(*this == o); }
    };

    TGLSpriteBatch();
    ~TGLSpriteBatch();
    TGLSpriteBatch(const TGLSpriteBatch&) = delete;
    TGLSpriteBatch& operator=(const TGLSpriteBatch&) = delete;

    // Appends a quad (corners in drawing order) on a display of that size;
    // draws what is gathered first when the key differs.
    void Add(const TKey& key, const TVertex quad[4], int displayWidth, int displayHeight);
    // Draws what is gathered and stays in the batch's state.
    void Flush();
    // Flush, then leaves the batch's state.
    void End();
    // Forgets what is gathered and the state without a GL call (the
    // context went away).
    void Reset();

    bool IsDrawing() const { return mActive; }
    size_t Pending() const { return (mOpen[0].vertices.size() + mOpen[1].vertices.size()) / 4; }
    // Draw calls made so far.
    long DrawCalls() const { return mDrawCalls; }

private:
    enum { kCell = 16 };
    struct TDraw {
        std::vector<TVertex> vertices;
        bool on = true;  // every corner on the display
        unsigned id = 0;
    };

    void Enter();
    void Draw(const std::vector<TVertex>& vertices);
    void Prepare();
    void DrawFirst();
    void Resize(int width, int height);

    // mOpen[0] is drawn before mOpen[1]; mCount of them hold quads.
    TDraw mOpen[2];
    int mCount;
    unsigned mNextId;
    TKey mKey;
    int mWidth, mHeight;
    long mDrawCalls;
    // For each cell of the display, the latest draw that covers it.
    std::vector<unsigned> mCells;
    int mColumns, mRows;

    // The state, valid while mActive.
    bool mActive;
    bool mWasBlending;
    int mBlend;  // -1 unknown, 0 off, 1 on with source alpha
    unsigned mBound;
    bool mBoundKnown;
    const void* mPointers;
};

#endif

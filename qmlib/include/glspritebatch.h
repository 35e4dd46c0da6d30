#ifndef QM_GLSPRITEBATCH_H
#define QM_GLSPRITEBATCH_H

#include <cstddef>
#include <vector>

// The textured quads of the GL display, gathered while they share a
// texture, a blend and a sampling, and drawn with one call when that
// changes or when anything else is about to touch GL.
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
        // Every corner on the display. The driver maps a draw with a corner
        // outside through its clipper, which places every vertex of that
        // draw a little differently: quads inside and quads that cross the
        // edge never share a draw, so each lands as it would alone.
        bool inside = true;
        bool operator==(const TKey& o) const
        {
            return texture == o.texture && blend == o.blend && nearest == o.nearest && inside == o.inside;
        }
        bool operator!=(const TKey& o) const { return !(*this == o); }
    };

    TGLSpriteBatch();
    ~TGLSpriteBatch();
    TGLSpriteBatch(const TGLSpriteBatch&) = delete;
    TGLSpriteBatch& operator=(const TGLSpriteBatch&) = delete;

    // Appends a quad (corners in drawing order); draws what is gathered
    // first when the key differs. displayHeight is the y flip's.
    void Add(const TKey& key, const TVertex quad[4], int displayHeight);
    // Whether the corners lie on a display of that size (TKey::inside).
    static bool Inside(const TVertex* corners, int count, int displayWidth, int displayHeight);
    // Space for count more quads of the key, to be filled by the caller.
    TVertex* Reserve(const TKey& key, int count, int displayHeight);
    // Draws what is gathered and stays in the batch's state.
    void Flush();
    // Flush, then leaves the batch's state.
    void End();
    // Forgets what is gathered and the state without a GL call (the
    // context went away).
    void Reset();

    bool IsDrawing() const { return mActive; }
    size_t Pending() const { return mVertices.size() / 4; }
    // Draw calls made so far.
    long DrawCalls() const { return mDrawCalls; }

private:
    void Enter();

    std::vector<TVertex> mVertices;
    TKey mKey;
    int mHeight;
    long mDrawCalls;

    // The state, valid while mActive.
    bool mActive;
    bool mWasBlending;
    int mBlend;  // -1 unknown, 0 off, 1 on with source alpha
    unsigned mBound;
    bool mBoundKnown;
    const void* mPointers;
};

#endif

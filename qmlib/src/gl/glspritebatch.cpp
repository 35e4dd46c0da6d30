/*
 * Gathers textured quads that share one key and sends them to OpenGL in few draw calls without
 * upsetting their order. Add sorts them into at most two open draws, one for quads wholly inside
 * the display and one for quads that cross its edge, while a grid of cells remembers which draw
 * last touched each region. Flush and DrawFirst issue the gathered quads after Prepare has matched
 * the GL state to the key. That state is taken over before the first draw and handed back by End.
 */
#include "gl/glspritebatch.h"

#include "glheaders.h"

#include <algorithm>

TGLSpriteBatch::TGLSpriteBatch()
    : mCount(0), mNextId(1), mWidth(0), mHeight(0), mDrawCalls(0), mColumns(0), mRows(0), mActive(false),
      mWasBlending(false), mBlend(-1), mBound(0), mBoundKnown(false), mPointers(nullptr)
{
    mOpen[0].vertices.reserve(4 * 256);
    mOpen[1].vertices.reserve(4 * 256);
}

TGLSpriteBatch::~TGLSpriteBatch() = default;

void TGLSpriteBatch::Resize(int width, int height)
{
    // End comes before the size changes: the gathered quads belong to the old display, and the
    // matrix in use was built from the old mHeight.
    End();
    mWidth = width;
    mHeight = height;
    mColumns = width > 0 ? (width + kCell - 1) / kCell : 0;
    mRows = height > 0 ? (height + kCell - 1) / kCell : 0;
    mCells.assign(static_cast<size_t>(mColumns) * mRows, 0);
    mNextId = 1;
}

void TGLSpriteBatch::Add(const TKey& key, const TVertex quad[4], int displayWidth, int displayHeight)
{
    if (displayWidth != mWidth || displayHeight != mHeight)
        Resize(displayWidth, displayHeight);
    else if (key != mKey)
        Flush();
    // The key is replaced only after the Flush above, because Prepare reads mKey for the quads
    // already gathered.
    mKey = key;
    float left = quad[0].x, right = quad[0].x, top = quad[0].y, bottom = quad[0].y;
    for (int i = 1; i < 4; ++i) {
        left = std::min(left, quad[i].x);
        right = std::max(right, quad[i].x);
        top = std::min(top, quad[i].y);
        bottom = std::max(bottom, quad[i].y);
    }
    const float w = static_cast<float>(mWidth), h = static_cast<float>(mHeight);
    // NaN corners fail every test: they cross, and cover no cell.
    const bool on = left >= 0 && right <= w && top >= 0 && bottom <= h;
    const bool visible = mColumns > 0 && right >= 0 && left < w && bottom >= 0 && top < h;
    // These ranges start out empty, so a quad that is not visible marks no cell. Clamping to the
    // last pixel keeps c1 below mColumns and r1 below mRows.
    int c0 = 0, c1 = -1, r0 = 0, r1 = -1;
    if (visible) {
        c0 = static_cast<int>(std::max(left, 0.0f)) / kCell;
        c1 = static_cast<int>(std::min(right, w - 1)) / kCell;
        r0 = static_cast<int>(std::max(top, 0.0f)) / kCell;
        r1 = static_cast<int>(std::min(bottom, h - 1)) / kCell;
    }
    // Two open draws differ in kind, and the later one has the higher id. A quad of the later
    // one's kind can simply go on top.
    int target;
    if (mCount == 0 || (mCount == 1 && mOpen[0].on == on)) {
        target = 0;
    } else if (mCount == 1 || mOpen[1].on == on) {
        target = 1;
    } else {
        // The earlier draw is of this kind: join it unless the quad lands on
        // the later one.
        bool under = false;
        for (int r = r0; r <= r1 && !under; ++r)
            for (int c = c0; c <= c1; ++c)
                if (mCells[static_cast<size_t>(r) * mColumns + c] > mOpen[0].id) {
                    under = true;
                    break;
                }
        if (under)
            DrawFirst();
        target = under ? 1 : 0;
    }
    TDraw& draw = mOpen[target];
    if (target == mCount) {
        if (mNextId == ~0u) {
            // Ids ran out: start afresh with what is gathered drawn.
            Flush();
            // Numbering restarts at 1, so old cell values have to go, or they would rank above the
            // new draws.
            std::fill(mCells.begin(), mCells.end(), 0);
            mNextId = 1;
            Add(key, quad, displayWidth, displayHeight);
            return;
        }
        draw.on = on;
        draw.id = mNextId++;
        ++mCount;
    }
    draw.vertices.insert(draw.vertices.end(), quad, quad + 4);
    // This never lowers a cell's id: a quad joins the earlier draw only if none of its cells holds
    // a later id.
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            mCells[static_cast<size_t>(r) * mColumns + c] = draw.id;
}

void TGLSpriteBatch::Enter()
{
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // Scale and translation together turn y downwards: with a height of 600, a y of 10 lands at
    // 590 on GL's upward axis.
    glScalef(1, -1, 1);
    glTranslatef(0, static_cast<float>(-mHeight), 0);
    glDisable(GL_SCISSOR_TEST);
    mWasBlending = glIsEnabled(GL_BLEND) == GL_TRUE;
    // Only the switch is known; the function is set by the first blended batch.
    mBlend = -1;
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_TEXTURE_2D);
    glDisableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    mBoundKnown = false;
    mPointers = nullptr;
    mActive = true;
}

void TGLSpriteBatch::Prepare()
{
    if (!mActive)
        Enter();
    if (mKey.blend) {
        if (mBlend != 1) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            mBlend = 1;
        }
    } else if (mBlend != 0) {
        // Off; the function stays unknown to a later blended batch.
        glDisable(GL_BLEND);
        mBlend = 0;
    }
    if (!mBoundKnown || mBound != mKey.texture) {
        glBindTexture(GL_TEXTURE_2D, mKey.texture);
        mBound = mKey.texture;
        mBoundKnown = true;
    }
    // Filters are stored in the bound texture, so this has to follow the bind.
    if (mKey.nearest) {
        // The driver skips values that are already set.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
}

void TGLSpriteBatch::DrawFirst()
{
    Prepare();
    Draw(mOpen[0].vertices);
    mOpen[0].vertices.clear();
    // The later draw moves to slot 0 and leaves slot 1 free. Swapping exchanges the vectors'
    // storage without moving it.
    std::swap(mOpen[0], mOpen[1]);
    --mCount;
}

void TGLSpriteBatch::Flush()
{
    if (mCount == 0)
        return;
    Prepare();
    for (int i = 0; i < mCount; ++i) {
        Draw(mOpen[i].vertices);
        mOpen[i].vertices.clear();
    }
    mCount = 0;
}

void TGLSpriteBatch::Draw(const std::vector<TVertex>& vertices)
{
    if (vertices.empty())
        return;
    const TVertex* v = vertices.data();
    // GL reads the arrays at glDrawArrays, so the pointers need setting again only when the
    // storage address changes.
    if (mPointers != v) {
        const GLsizei stride = sizeof(TVertex);
        glVertexPointer(2, GL_FLOAT, stride, &v->x);
        glTexCoordPointer(2, GL_FLOAT, stride, &v->u);
        glColorPointer(4, GL_FLOAT, stride, &v->r);
        mPointers = v;
    }
    glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(vertices.size()));
    ++mDrawCalls;
}

void TGLSpriteBatch::End()
{
    Flush();
    if (!mActive)
        return;
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_TEXTURE_2D);
    if (mWasBlending)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
    glEnable(GL_SCISSOR_TEST);
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    mActive = false;
}

// Forgets the gathered quads without a GL call; unlike End, it neither draws them nor pops the
// matrix.
void TGLSpriteBatch::Reset()
{
    mOpen[0].vertices.clear();
    mOpen[1].vertices.clear();
    mCount = 0;
    mActive = false;
    mBoundKnown = false;
    mPointers = nullptr;
}

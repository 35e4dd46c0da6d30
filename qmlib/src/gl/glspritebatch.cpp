#include "glspritebatch.h"

#include "glheaders.h"

TGLSpriteBatch::TGLSpriteBatch()
    : mHeight(0), mDrawCalls(0), mActive(false), mWasBlending(false), mBlend(-1), mBound(0), mBoundKnown(false),
      mPointers(nullptr)
{
    mVertices.reserve(4 * 256);
}

TGLSpriteBatch::~TGLSpriteBatch() = default;

void TGLSpriteBatch::Add(const TKey& key, const TVertex quad[4], int displayHeight)
{
    TVertex* out = Reserve(key, 1, displayHeight);
    for (int i = 0; i < 4; ++i)
        out[i] = quad[i];
}

TGLSpriteBatch::TVertex* TGLSpriteBatch::Reserve(const TKey& key, int count, int displayHeight)
{
    if (displayHeight != mHeight) {
        End();
        mHeight = displayHeight;
    } else if (!mVertices.empty() && key != mKey) {
        Flush();
    }
    mKey = key;
    const size_t at = mVertices.size();
    mVertices.resize(at + 4 * static_cast<size_t>(count));
    return &mVertices[at];
}

bool TGLSpriteBatch::Inside(const TVertex* corners, int count, int displayWidth, int displayHeight)
{
    const float w = static_cast<float>(displayWidth), h = static_cast<float>(displayHeight);
    for (int i = 0; i < count; ++i) {
        const TVertex& v = corners[i];
        if (!(v.x >= 0 && v.x <= w && v.y >= 0 && v.y <= h))
            return false;
    }
    return true;
}

void TGLSpriteBatch::Enter()
{
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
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

void TGLSpriteBatch::Flush()
{
    if (mVertices.empty())
        return;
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
    if (mKey.nearest) {
        // The driver skips values that are already set.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    const TVertex* v = mVertices.data();
    if (mPointers != v) {
        const GLsizei stride = sizeof(TVertex);
        glVertexPointer(2, GL_FLOAT, stride, &v->x);
        glTexCoordPointer(2, GL_FLOAT, stride, &v->u);
        glColorPointer(4, GL_FLOAT, stride, &v->r);
        mPointers = v;
    }
    glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(mVertices.size()));
    ++mDrawCalls;
    mVertices.clear();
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

void TGLSpriteBatch::Reset()
{
    mVertices.clear();
    mActive = false;
    mBoundKnown = false;
    mPointers = nullptr;
}

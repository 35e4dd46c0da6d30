/*
 * Tracks which areas of the window tree need drawing and draws them. Invalidating a window marks
 * it and passes the area up through its parents, since what lies behind must be redrawn too.
 * DirtyChildren works the other way, marking children that lie over a dirty area. DoDraw then
 * calls Draw on marked windows, parents before children, and clears the marks. Dirty areas are in
 * client coordinates and mRect in the parent's, hence the repeated shifts by mRect.left and
 * mRect.top.
 */
#include "window/window.h"

#include "platform/platform.h"
#include "window/screen.h"
#include "window/windowmanager.h"
#include "window/windowspider.h"

#include <vector>

namespace {

// Edges that merely touch count as overlap, so a right edge of 10 meets a left edge of 10.
bool Overlaps(const TRect& a, const TRect& b)
{
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

void Offset(TRect* r, int dx, int dy)
{
    r->left += dx;
    r->right += dx;
    r->top += dy;
    r->bottom += dy;
}

} // namespace

// Null means the whole window. The rectangle is also an output and may come back larger, so
// callers pass a copy of one they want to keep.
void TWindow::InvalidateRect(TRect* rect)
{
    if (rect && (rect->right == 0 || rect->bottom == 0))
        return;
    InternalInvalidateRect(rect, true, true);
}

// Returns true if the caller's rectangle was changed. A false direct means the call came up from a
// child; a false spread marks this window without going on to the parent, unless the area was
// changed.
bool TWindow::InternalInvalidateRect(TRect* rect, bool direct, bool spread)
{
    const TRect noted = rect ? *rect : mRect;
    const bool widened = OnDirtyRect(rect);
    // The base OnDirtyRect does not write to the rectangle, so this needs an override such as the
    // one in TText.
    const bool changed = widened && rect && *rect != noted;

    mFlags |= kNeedsDrawing;
    TWindowManager* manager = TWindowManager::GetInstance();
    if (manager) {
        manager->AddDirtyWindow(this);
        TScreen* screen = manager->GetScreen();
        if (!rect && screen && mRect == screen->mRect)
            manager->ScreenWasInvalidated();
    }

    // For a window marked as part of a layer, a child's dirty area goes straight to the screen
    // window in screen coordinates instead of climbing through the parents.
    if (!direct && (mFlags & kLayerMark)) {
        TRect area;
        if (rect)
            area = *rect;
        else
            GetClientRect(&area);
        TRect screenRect;
        GetWindowRect(&screenRect);
        Offset(&area, screenRect.left, screenRect.top);
        TScreen* screen = manager ? manager->GetScreen() : nullptr;
        if (screen && area.right != 0 && area.bottom != 0)
            screen->InternalInvalidateRect(&area, true, true);
        return changed;
    }
    if (!spread && !changed)
        return false;
    // An opaque window covers what is behind it, so its parent need not be redrawn.
    if ((mFlags & kOpaque) || !mParent)
        return changed;

    TRect up = mRect;
    if (rect) {
        up = *rect;
        Offset(&up, mRect.left, mRect.top);
    }
    // The parent widened the area, so the part inside this window is handed back. For a window
    // from (10, 10) to (50, 50) under a fully dirty parent, that is (0, 0) to (40, 40).
    if (mParent->InternalInvalidateRect(&up, false, true) && rect) {
        TRect clipped;
        clipped.Intersect(up, mRect);
        Offset(&clipped, -mRect.left, -mRect.top);
        *rect = clipped;
        return true;
    }
    return changed;
}

// Merges the area into one bounding rectangle: (0, 0, 10, 10) and (20, 20, 30, 30) become (0, 0,
// 30, 30). Returns true if the new area differs from the one already noted.
bool TWindow::OnDirtyRect(TRect* rect)
{
    if (!mDirtyRects)
        mDirtyRects = new std::vector<TRect>;
    TRect area;
    if (rect)
        area = *rect;
    else
        GetClientRect(&area);
    if (mDirtyRects->empty()) {
        mDirtyRects->push_back(area);
        return false;
    }
    TRect& first = mDirtyRects->front();
    const bool same = first == area;
    first.Union(first, area);
    return !same;
}

std::vector<TRect>* TWindow::GetDirtyRectangles()
{
    if (!mDirtyRects)
        mDirtyRects = new std::vector<TRect>;
    return mDirtyRects;
}

void TWindow::DirtyChildren()
{
    if (!(mFlags & kNeedsDrawing) || mChildren.empty())
        return;
    // Marks this window and its whole subtree, as the fallback when partial areas cannot be used.
    auto markWhole = [this]() {
        InternalInvalidateRect(nullptr, true, false);
        TDirtyChildren all(nullptr);
        ForEachChild(&all, false);
    };
    if (!mDirtyRects) {
        markWhole();
        return;
    }
    // The list is checked again on each pass, because the calls in the loop can add to it or
    // replace it.
    for (size_t i = 0; mDirtyRects && i < mDirtyRects->size(); ++i) {
        TRect r = (*mDirtyRects)[i];
        Offset(&r, mRect.left, mRect.top);
        const TRect copy = r;
        bool childChanged = false;
        if (Overlaps(r, mRect)) {
            TRect overlap;
            overlap.Intersect(r, mRect);
            Offset(&overlap, -mRect.left, -mRect.top);
            InternalInvalidateRect(&overlap, true, false);
            TDirtyChildren children(&overlap);
            ForEachChild(&children, false);
            childChanged = children.Changed();
            Offset(&overlap, mRect.left, mRect.top);
            r.Union(r, overlap);
        }
        // If the area grew, children visited earlier were tested against one that was too small.
        // The list is dropped and the whole window marked instead.
        if (r != copy || childChanged) {
            delete mDirtyRects;
            mDirtyRects = nullptr;
            markWhole();
            return;
        }
        if (!mDirtyRects || i >= mDirtyRects->size())
            return;
        Offset(&r, -mRect.left, -mRect.top);
        (*mDirtyRects)[i] = r;
    }
}

// With no area, marks the child and everything below it. Otherwise marks the overlapping part and
// reports back whether the area had to grow.
bool TDirtyChildren::Process(TWindow* child)
{
    if (!mArea) {
        child->InternalInvalidateRect(nullptr, true, false);
        TDirtyChildren inner(nullptr);
        child->ForEachChild(&inner, false);
        return true;
    }
    if (!Overlaps(*mArea, child->mRect))
        return true;
    TRect overlap;
    overlap.Intersect(*mArea, child->mRect);
    Offset(&overlap, -child->mRect.left, -child->mRect.top);
    child->InternalInvalidateRect(&overlap, true, false);
    TDirtyChildren inner(&overlap);
    child->ForEachChild(&inner, false);
    // The recursion may have widened the overlap, so it is shifted back and merged into the
    // caller's area.
    Offset(&overlap, child->mRect.left, child->mRect.top);
    TRect merged;
    merged.Union(*mArea, overlap);
    const bool grew = merged != *mArea;
    *mArea = merged;
    if (grew || inner.Changed()) {
        mChanged = true;
        // Stops the walk, since DirtyChildren will now mark the whole window anyway.
        return false;
    }
    return true;
}

bool TWindow::DoDraw(EDrawMode mode)
{
    if (!IsVisible())
        return false;
    // The layer pass draws cacheable windows whose parent already has the layer mark, and marks
    // them in turn. The kDrawTop pass skips marked windows along with their children.
    if (mode == kDrawLayer) {
        if (!(mFlags & kCacheable) || !mParent || !(mParent->mFlags & kLayerMark))
            return false;
        mFlags |= kLayerMark;
    } else if (mode == kDrawTop && (mFlags & kLayerMark)) {
        return false;
    }

    TPlatform* platform = TPlatform::GetInstance();
    bool pushed = false;
    if (platform) {
        TRect clip, viewport;
        GetWindowRect(&clip);
        platform->GetViewport(&viewport);
        // Clipped to the current viewport, so a child cannot draw outside its parent's visible
        // part.
        clip.Intersect(clip, viewport);
        if (clip.right != 0) {
            platform->PushViewport(clip.left, clip.top, clip.right, clip.bottom);
            pushed = true;
        }
    }

    if (mFlags & kNeedsDrawing) {
        // Cleared first, so that a window that invalidates itself while it
        // draws is drawn again next time.
        mFlags &= ~kNeedsDrawing;
        Draw();
    }

    // Runs from oldest to newest, so the newest child is drawn last and ends up on top. Children
    // are visited even if this window itself needed no drawing.
    std::vector<TWindow*> children(mChildren.rbegin(), mChildren.rend());
    for (TWindow* child : children) {
        if (child->IsModal() || !ContainsChild(child))
            continue;
        child->DoDraw(mode);
    }

    if (pushed)
        platform->PopViewport();
    if (mDirtyRects)
        mDirtyRects->clear();
    return true;
}

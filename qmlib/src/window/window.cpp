/*
 * Keeps the window tree and routes events, messages and animation through it. A window stores its
 * rectangle in its parent's coordinates and its children newest first, so the front of the list is
 * the topmost child and hit tests start there. An event goes to a window's own handler, then to
 * the sibling beneath or the parent, until it is handled or meets a modal window. Messages climb
 * the parent chain in a similar way. A parent deletes the children it still holds when it is
 * destroyed, while orphaning a child hands it back undeleted.
 */
#include "window/window.h"

#include "base/debug.h"
#include "base/event.h"
#include "base/message.h"
#include "window/modalwindow.h"
#include "window/windowanim.h"
#include "window/windowmanager.h"
#include "window/windowspider.h"

#include <algorithm>
#include <map>

std::int32_t TWindow::sWindowId = 0;

namespace {

std::map<std::intptr_t, TWindowCreateFunction>& Creators()
{
    // A static inside the function is built on first use, so classes can register during static
    // initialisation in whatever order that runs.
    static std::map<std::intptr_t, TWindowCreateFunction> creators;
    return creators;
}

bool IsMouseEvent(int type)
{
    return type == TEvent::kEventMouseDown || type == TEvent::kEventExtendedMouse ||
           type == TEvent::kEventMouseUp || type == TEvent::kEventMouseMove || type == TEvent::kEventMouseHover;
}

// All four edges count as inside, so two touching siblings both contain a point on the shared edge
// and the first one in the child list wins.
bool Contains(const TRect& r, const TPoint& p)
{
    return r.left <= p.x && p.x <= r.right && r.top <= p.y && p.y <= r.bottom;
}

} // namespace

std::intptr_t RegisterWindowCreator(TWindowCreateFunction create)
{
    // The id is the address of the creator function. It can differ between runs of the program, so
    // it must not be stored. Registering the same function again rewrites the same entry.
    const std::intptr_t id = reinterpret_cast<std::intptr_t>(create);
    Creators()[id] = create;
    return id;
}

TWindowCreateFunction FindWindowCreator(std::intptr_t id)
{
    const auto found = Creators().find(id);
    return found == Creators().end() ? nullptr : found->second;
}

TWindow* TWindowDynamicCreate() { return new TWindow; }

// The first call registers the creator; until then CreateFromId cannot find this class.
std::intptr_t TWindow::ClassId()
{
    static const std::intptr_t id = RegisterWindowCreator(&TWindowDynamicCreate);
    return id;
}

bool TWindow::IsKindOf(std::intptr_t id) const { return id == ClassId(); }

TWindow* TWindow::CreateFromId(std::intptr_t id)
{
    const TWindowCreateFunction create = FindWindowCreator(id);
    if (!create)
        return nullptr;
    TWindow* p = create();
    // The new window must report the id it was created from, which catches a class registered with
    // the wrong creator.
    QM_ASSERT_AT(!p || p->IsKindOf(id), "p->IsKindOf(id)", __FILE__, __LINE__);
    return p;
}

TWindow::TWindow()
    : mRect(), mName(), mFlags(kVisible), mParent(nullptr), mId(sWindowId++), mDirtyRects(nullptr), mAnim(nullptr)
{
}

// Cuts the links to the animation, the parent and the children in turn, then tells the message
// code and the window manager that the window is gone.
TWindow::~TWindow()
{
    if (mAnim) {
        TWindowAnim* anim = mAnim;
        mAnim = nullptr;
        // An adopted task belongs to the modal window and may outlive this one. With a null
        // mWindow its Animate does nothing and returns false.
        anim->mWindow = nullptr;
        if (!anim->mAdopted)
            delete anim;
    }
    if (mParent) {
        // A window deleted while still in its parent's list leaves it first.
        if (mParent->ContainsChild(this))
            mParent->OrphanChild(this);
        else if (mRect.right != 0 && mRect.bottom != 0)
            mParent->InvalidateRect(&mRect);
        mParent = nullptr;
    }
    std::list<TWindow*> children;
    // The list is emptied and mParent cleared before a child is deleted, so the child's destructor
    // does not reach back into this half-destroyed parent.
    children.swap(mChildren);
    for (TWindow* child : children) {
        child->mParent = nullptr;
        delete child;
    }
    delete mDirtyRects;
    mDirtyRects = nullptr;
    TMessage::ForgetWindow(this);
    if (TWindowManager* manager = TWindowManager::GetInstance())
        manager->OnDestroyWindow(this);
}

bool TWindow::ContainsChild(const TWindow* child) const
{
    return std::find(mChildren.begin(), mChildren.end(), child) != mChildren.end();
}

str TWindow::GetIdText() const
{
    return str::getFormatted("%8x", static_cast<unsigned>(mId));
}

void TWindow::SetVisible(bool on)
{
    if (on)
        AddFlagBits(kVisible);
    else
        ClearFlagBits(kVisible);
}

// Links the child on top of its siblings and takes ownership of it, moving it from its old parent
// if needed. A window that is already a child keeps its place, but Init still runs if asked for.
bool TWindow::AdoptChild(TWindow* child, bool init)
{
    if (!child || child == this)
        return false;
    if (!ContainsChild(child)) {
        // A window has one parent: leave the old one first.
        if (child->mParent)
            child->mParent->OrphanChild(child);
        mChildren.push_front(child);
        child->mParent = this;
        if (child->mRect.right > mRect.right)
            mRect.right = child->mRect.right;
        if (child->mRect.bottom > mRect.bottom)
            mRect.bottom = child->mRect.bottom;
    }
    // Init runs after linking, because a child may need its parents: TTextEdit's Init starts an
    // animation that looks for a modal window above it. On failure the child is unlinked but not
    // deleted, so the caller still owns it.
    if (init && !child->Init()) {
        mChildren.remove(child);
        child->mParent = nullptr;
        return false;
    }
    return true;
}

// Unlinks without deleting; whoever calls this becomes responsible for the child.
void TWindow::OrphanChild(TWindow* child)
{
    if (!child)
        return;
    if (ContainsChild(child)) {
        // A copy is passed because InvalidateRect can widen the rectangle it is given.
        TRect area = child->mRect;
        if (area.right != 0 && area.bottom != 0)
            InvalidateRect(&area);
        mChildren.remove(child);
        child->mParent = nullptr;
    } else if (child->mParent == this) {
        child->mParent = nullptr;
    }
}

// Depth 0 tests this window alone and depth 1 adds its direct children. A negative depth never
// counts down to 0, so -1 searches the whole tree. Among equal names, the first in depth-first
// order from the topmost child is returned.
TWindow* TWindow::GetChildWindow(str name, int depth)
{
    if (mName == name)
        return this;
    if (depth == 0)
        return nullptr;
    for (TWindow* child : mChildren)
        if (TWindow* found = child->GetChildWindow(name, depth - 1))
            return found;
    return nullptr;
}

void TWindow::ForEachChild(TWindowSpider* spider, bool oldestFirst)
{
    if (!spider)
        return;
    // A visitor may orphan children while it walks: visit a snapshot and skip
    // those that have left.
    std::vector<TWindow*> children(mChildren.begin(), mChildren.end());
    // New children are put at the front, so oldest first means reversing the list.
    if (oldestFirst)
        std::reverse(children.begin(), children.end());
    for (TWindow* child : children) {
        // Compares the pointer without reading through it, so this check works even for a child
        // that has been deleted.
        if (!ContainsChild(child))
            continue;
        // A visitor that returns false ends the walk at this level; nested walks have to pass the
        // result up themselves.
        if (!spider->Process(child))
            break;
    }
}

// The search starts at the parent, so a modal window does not find itself.
TWindow* TWindow::FindParentModal() const
{
    for (TWindow* w = mParent; w; w = w->mParent)
        if (w->IsModal())
            return w->GetCast<TModalWindow>();
    return nullptr;
}

void TWindow::DestroyAllChildren()
{
    ChildrenDelete spider(this, TWindowManager::GetInstance());
    ForEachChild(&spider, false);
}

void TWindow::GetClientRect(TRect* rect) const
{
    QM_ASSERT(rect);
    if (!rect)
        return;
    *rect = TRect(0, 0, GetWindowWidth(), GetWindowHeight());
}

// Adds up the offsets of the parents to give screen coordinates. A window 30 by 10 at (5, 5) in a
// top window at (10, 20) gives left 15, top 25, right 45, bottom 35.
void TWindow::GetWindowRect(TRect* rect) const
{
    QM_ASSERT(rect);
    if (!rect)
        return;
    int x = mRect.left, y = mRect.top;
    for (const TWindow* w = mParent; w; w = w->mParent) {
        x += w->mRect.left;
        y += w->mRect.top;
    }
    *rect = TRect(x, y, x + GetWindowWidth(), y + GetWindowHeight());
}

void TWindow::ClientToParent(TPoint* point) const
{
    if (!point)
        return;
    point->x += mRect.left;
    point->y += mRect.top;
}

void TWindow::ClientToParent(TRect* rect) const
{
    if (!rect)
        return;
    rect->left += mRect.left;
    rect->right += mRect.left;
    rect->top += mRect.top;
    rect->bottom += mRect.top;
}

void TWindow::ClientToScreen(TPoint* point) const
{
    if (!point)
        return;
    TRect screen;
    GetWindowRect(&screen);
    point->x += screen.left;
    point->y += screen.top;
}

void TWindow::ScreenToClient(TPoint* point) const
{
    if (!point)
        return;
    TRect screen;
    GetWindowRect(&screen);
    point->x -= screen.left;
    point->y -= screen.top;
}

void TWindow::SetWindowPos(int x, int y)
{
    // Invalidated before and after the move, so that both the area left behind and the new one are
    // redrawn.
    InvalidateRect(nullptr);
    const int width = GetWindowWidth(), height = GetWindowHeight();
    mRect = TRect(x, y, x + width, y + height);
    InvalidateRect(nullptr);
}

void TWindow::SetWindowSize(int width, int height)
{
    // A rectangle whose right or bottom is 0 counts as having no area yet, so there is nothing old
    // to redraw.
    if (mParent && mRect.right != 0 && mRect.bottom != 0) {
        TRect old = mRect;
        mParent->InvalidateRect(&old);
    }
    // Areas noted for the old size no longer apply; the call at the end notes the whole new client
    // area.
    if (mDirtyRects)
        mDirtyRects->clear();
    mRect.right = mRect.left + width;
    mRect.bottom = mRect.top + height;
    InvalidateRect(nullptr);
}

// Finds the first visible child at or after the given list position that contains the point, which
// is in this window's client coordinates. Returns this window itself when there is none, so
// callers compare the result with the parent.
TWindow* TWindow::NextChildWindowFromPoint(const TPoint& p, std::list<TWindow*>::const_iterator from)
{
    for (auto it = from; it != mChildren.cend(); ++it) {
        TWindow* child = *it;
        if (child->IsVisible() && Contains(child->mRect, p))
            return child;
    }
    return this;
}

TWindow* TWindow::ChildWindowFromPoint(const TPoint& p, int depth)
{
    if (depth == 0)
        return nullptr;
    TWindow* child = NextChildWindowFromPoint(p, mChildren.cbegin());
    if (child == this)
        return this;
    // Each level works in its own coordinates: the point (25, 30) over a child at (20, 10) becomes
    // (5, 20). The depth counts as in GetChildWindow, with 0 giving null and -1 no limit.
    const TPoint inner(p.x - child->mRect.left, p.y - child->mRect.top);
    return child->ChildWindowFromPoint(inner, depth - 1);
}

// Expects the point in this window's client coordinates. It tries the own handler, settles the
// focus for a mouse press, and passes on what was not handled.
void TWindow::HandleEvent(const TEvent* event, bool focusDone)
{
    if (!event)
        return;
    const int type = event->type;
    const char c = static_cast<char>(event->detail);
    bool handled = false;
    switch (type) {
    case TEvent::kEventMouseDown: handled = OnMouseDown(event->point); break;
    case TEvent::kEventExtendedMouse:
        handled = OnExtendedMouseEvent(event->point, static_cast<TPlatform::ExtendedMouseEvents>(event->detail));
        break;
    case TEvent::kEventMouseUp: handled = OnMouseUp(event->point); break;
    case TEvent::kEventMouseMove: handled = OnMouseMove(event->point); break;
    case TEvent::kEventMouseHover: handled = OnMouseHover(event->point); break;
    case TEvent::kEventKeyDown: handled = OnKeyDown(c, event->modifiers); break;
    case TEvent::kEventKeyUp: handled = OnKeyUp(c); break;
    case TEvent::kEventChar: handled = OnChar(c); break;
    default: break;
    }

    TWindowManager* manager = TWindowManager::GetInstance();
    // A press moves the focus to the nearest window, from here upward, that takes it, even if the
    // press was handled. focusDone travels with the event so that windows further along do not
    // move the focus again.
    if (type == TEvent::kEventMouseDown && !focusDone) {
        for (TWindow* w = this; w; w = w->mParent) {
            if (w->mFlags & kTakesFocus) {
                TWindow* previous = manager ? manager->SetFocusWindow(w) : nullptr;
                w->OnSetFocus(previous);
                break;
            }
        }
        focusDone = true;
    }
    if (handled)
        return;

    // Unhandled events stop at a modal window. A mouse release or a key press is turned into a
    // kPressAnyKey message there, and other events are dropped.
    if (IsModal()) {
        if (manager && type == TEvent::kEventMouseUp)
            manager->PostWindowMessage(new TMessage(TMessage::kPressAnyKey, "mouse:up", nullptr));
        else if (manager && type == TEvent::kEventKeyDown)
            manager->PostWindowMessage(new TMessage(TMessage::kPressAnyKey, str("raw:") + c, nullptr));
        return;
    }
    if (!mParent)
        return;

    // The caller's event is const and its point has to be converted, so a copy is passed on.
    TEvent copy = *event;
    // Only mouse events look for the window beneath by their point; keys
    // go straight up the tree.
    if (!IsMouseEvent(type)) {
        mParent->HandleEvent(&copy, focusDone);
        return;
    }
    copy.point.x += mRect.left;
    copy.point.y += mRect.top;

    TWindow* parent = mParent;
    auto self = std::find(parent->mChildren.cbegin(), parent->mChildren.cend(), this);
    TWindow* sibling = parent;
    // Children after this one in the list are older and lie beneath it, so the search starts at
    // the next one and does not return here.
    if (self != parent->mChildren.cend() && std::next(self) != parent->mChildren.cend())
        sibling = parent->NextChildWindowFromPoint(copy.point, std::next(self));
    if (sibling == parent) {
        parent->HandleEvent(&copy, focusDone);
        return;
    }
    const TPoint inSibling(copy.point.x - sibling->mRect.left, copy.point.y - sibling->mRect.top);
    TWindow* target = sibling->ChildWindowFromPoint(inSibling, -1);
    if (!target)
        target = sibling;
    // Changes the point from the parent's to the target's coordinates by way of the screen. With
    // the parent at 100, the target at 130 and x at 50, the result is 50 + 100 - 130 = 20.
    TRect parentScreen, targetScreen;
    parent->GetWindowRect(&parentScreen);
    target->GetWindowRect(&targetScreen);
    copy.point.x += parentScreen.left - targetScreen.left;
    copy.point.y += parentScreen.top - targetScreen.top;
    target->HandleEvent(&copy, focusDone);
}

// Takes ownership of the message, which is either deleted here or handed to the window manager. A
// handler that returns true must therefore not delete it.
void TWindow::SendWindowMessage(TMessage* message)
{
    if (!message)
        return;
    for (TWindow* w = this; w; w = w->mParent) {
        if (w->OnMessage(message)) {
            delete message;
            return;
        }
        // The climb ends at the first modal window: its own handler comes first, then its default
        // focus window, then the manager's script handling.
        if (w->IsModal()) {
            TModalWindow* modal = w->GetCast<TModalWindow>();
            TWindow* focus = modal ? modal->GetDefaultFocus() : nullptr;
            if (focus && focus->OnMessage(message)) {
                delete message;
                return;
            }
            if (TWindowManager* manager = TWindowManager::GetInstance())
                manager->OnScriptMessage(message, nullptr);
            else
                delete message;
            return;
        }
    }
    delete message;
}

bool TWindow::OnMouseHover(const TPoint& point)
{
    TWindowManager* manager = TWindowManager::GetInstance();
    return manager && manager->OnMouseHover(this, point);
}

// Creates the task on first use. Adoption is tried again on later calls, because a window may be
// given its modal parent only after the task was made; until then the window owns the task.
TWindowAnim* TWindow::GetWindowAnim()
{
    if (!mAnim)
        mAnim = new TWindowAnim(this);
    if (!mAnim->mAdopted) {
        TWindow* modal = nullptr;
        for (TWindow* w = mParent; w && !modal; w = w->mParent)
            if (w->IsModal())
                modal = w;
        TModalWindow* owner = GetCast<TModalWindow>(modal);
        if (owner) {
            owner->AdoptTask(mAnim);
            mAnim->mAdopted = true;
        } else {
            QM_ASSERT_AT(false,
                         "modal && \"GetWindowAnimation or StartWindowAnimation called on a window outside of "
                         "the hierarchy\"",
                         __FILE__, __LINE__);
        }
    }
    return mAnim;
}

void TWindow::StartWindowAnimation(int delay, bool repeat, bool restartFromNow, bool catchUp)
{
    GetWindowAnim()->SetDelay(delay, repeat, restartFromNow, catchUp);
}

// ---- visitors ----

bool ChildrenDelete::Process(TWindow* child)
{
    // Unlinked first, so the parent no longer lists a child that the manager may destroy later.
    // The walk in ForEachChild works on a snapshot and allows for this.
    mParent->OrphanChild(child);
    if (mManager)
        mManager->SafeDestroyWindow(child);
    else
        delete child;
    return true;
}

bool TWindowClearFlags::Process(TWindow* window)
{
    // The low byte is kept whole, and of the high byte only the bits set in the mask survive:
    // flags 0x0F41 with mask 0x0300 become 0x0341.
    window->mFlags = static_cast<std::uint16_t>((window->mFlags & 0xff) | (window->mFlags & mMask & 0xff00));
    if (mRecursive)
        window->ForEachChild(this, false);
    return true;
}

// ---- animation task ----

TWindowAnim::TWindowAnim(TWindow* window) : TAnimTask(nullptr), mWindow(window), mAdopted(false) {}

TWindowAnim::~TWindowAnim()
{
    // If the task is deleted first, the window forgets it and GetWindowAnim can make a new one.
    if (mWindow && mWindow->mAnim == this)
        mWindow->mAnim = nullptr;
}

bool TWindowAnim::Animate()
{
    return mWindow ? mWindow->OnTaskAnimate() : false;
}

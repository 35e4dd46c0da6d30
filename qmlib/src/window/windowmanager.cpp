/*
 * Runs the window side of the program from HandleEvent: windows retired earlier are deleted first,
 * then the event goes to the capturing windows, the focus window or the top of the modal stack.
 * Handlers post messages, which a queue delivers in order, and an idle event also updates and
 * draws the stack. Destruction has two steps: SafeDestroyWindow queues a window and
 * ClearDestroyedWindows deletes it at a later event, so a handler may retire the window it runs
 * in. Handlers can change the lists being walked, so several loops work on a copy and check
 * membership again before each call.
 */
#include "window/windowmanager.h"

#include "base/debug.h"
#include "base/event.h"
#include "window/iwindowscript.h"
#include "base/message.h"
#include "base/messagelistener.h"
#include "script/script.h"
#include "window/modalwindow.h"
#include "platform/platform.h"
#include "platform/platformdata.h"
#include "window/screen.h"
#include "gl/texture.h"
#include "window/windowfactory.h"
#include "window/windowspider.h"
#include "window/xsellwindow.h"

#include <algorithm>
#include <vector>

namespace {

// The right and bottom edges count as inside: with left 0 and right 10, x = 10 still passes.
bool InsideEdges(const TRect& r, const TPoint& p)
{
    return r.left <= p.x && p.x <= r.right && r.top <= p.y && p.y <= r.bottom;
}

} // namespace

TWindowManager::TWindowManager()
    : mScreen(nullptr), mDrawingSuspended(false), mTopModalOnly(false), mFocus(nullptr), mScript(nullptr),
      mScreenInvalidated(false)
{
}

// Owns the listeners, queued messages, retired windows and factories. The factories go last, after
// the windows.
TWindowManager::~TWindowManager()
{
    for (TMessageListener* listener : mListeners)
        delete listener;
    mListeners.clear();
    mCapture.clear();
    mDirty.clear();
    while (!mModalStack.empty())
        PopModal();
    // The root screen's own closed notice and the rest of the queue go too.
    while (!mDestroyed.empty() || !mMessages.empty()) {
        ClearDestroyedWindows();
        std::list<TMessage*> messages;
        // The queue is swapped out first, so a message posted during these deletes lands in
        // mMessages and the outer loop takes it on its next pass.
        messages.swap(mMessages);
        for (TMessage* m : messages)
            delete m;
    }
    mScreen = nullptr;
    mFocus = nullptr;
    mRenderTarget.reset();
    for (auto& entry : mFactories)
        delete entry.second;
    mFactories.clear();
}

// Null while there is no platform, so callers have to test the result.
TWindowManager* TWindowManager::GetInstance()
{
    TPlatform* platform = TPlatform::GetInstance();
    return platform ? platform->GetWindowManager() : nullptr;
}

// ---- window script ----

void TWindowManager::AttachWindowScript(IWindowScript* script)
{
    // The script pointer is stored before anything is registered, because AddWindowType reads it.
    // The current top modal becomes the first parent for windows the script creates. A null script
    // just clears the pointer.
    QM_ASSERT_AT(!mScript, "!mScript", __FILE__, __LINE__);
    mScript = script;
    if (!script)
        return;
    AddWindowType("XSellWindow", TXSellWindow::ClassId());
    if (TWindow* top = GetTopModalWindow())
        script->PushWindow(top);
    script->BindTopModalOnly(this);
    TPlatform* platform = TPlatform::GetInstance();
    if (platform && script->GetTask())
        platform->AdoptTask(script->GetTask());
}

// The parent is pushed for the length of the run, so top-level windows the file creates become its
// children.
bool TWindowManager::RunScript(TWindow* parent, const char* file)
{
    QM_ASSERT_AT(mScript, "mScript", __FILE__, __LINE__);
    if (!mScript)
        return false;
    mScript->PushWindow(parent);
    const bool ran = mScript->RunScript(file);
    mScript->PopWindow();
    return ran;
}

bool TWindowManager::IsFlowRunning() const
{
    TScript* host = mScript ? mScript->GetScriptHost() : nullptr;
    return host && host->CoroutineActive();
}

void TWindowManager::AddWindowType(str name, std::intptr_t classId)
{
    QM_ASSERT_AT(mScript, "mScript", __FILE__, __LINE__);
    if (mScript)
        mScript->AddWindowType(name, classId);
}

// Returns the previous setting, which lets a caller restore it; false without a script.
bool TWindowManager::EnableStringTable(bool on)
{
    QM_ASSERT_AT(mScript, "mScript", __FILE__, __LINE__);
    return mScript ? mScript->EnableStringTable(on) : false;
}

// Takes over the message. A true result from the script means it kept the message; otherwise it is
// deleted here.
void TWindowManager::OnScriptMessage(TMessage* message, TLuaFunction* command)
{
    if (mScript) {
        if (!mScript->OnMessage(message, command))
            delete message;
        return;
    }
    delete message;
}

// ---- factories ----

void TWindowManager::AdoptWindowFactory(str name, TWindowFactory* factory)
{
    // The manager owns the factory. A different one under the same name is deleted, while
    // registering the same pointer again leaves it alive.
    TWindowFactory*& slot = mFactories[name];
    if (slot != factory)
        delete slot;
    slot = factory;
}

TWindowFactory* TWindowManager::GetWindowFactory(str name)
{
    // Uses find, since indexing the map would add an empty entry for an unknown name.
    auto found = mFactories.find(name);
    return found == mFactories.end() ? nullptr : found->second;
}

// ---- modal stack ----

void TWindowManager::SetScreen(TScreen* screen)
{
    if (!screen)
        return;
    // PushModal has already called Init before the viewport size is applied; the call below comes
    // after it.
    mScreen = screen;
    PushModal(screen);
    TRect viewport;
    if (TPlatform* platform = TPlatform::GetInstance())
        platform->GetViewport(&viewport);
    screen->SetWindowSize(viewport.Width(), viewport.Height());
    screen->Init();
}

TWindow* TWindowManager::GetTopModalWindow() const
{
    // The front of the list is the top of the stack and the back is its bottom.
    return mModalStack.empty() ? nullptr : mModalStack.front();
}

void TWindowManager::LeaveAllCaptures()
{
    // OnMouseLeave may release this or another capture, so the loop walks a copy and skips windows
    // no longer in the list.
    std::vector<TWindow*> capturing(mCapture.begin(), mCapture.end());
    for (TWindow* w : capturing)
        if (std::find(mCapture.begin(), mCapture.end(), w) != mCapture.end())
            w->OnMouseLeave();
}

// Puts the window on top, makes it a child of the former top, and moves focus and the script's
// parent stack to it before Init, so windows created by script during Init land under it.
void TWindowManager::PushModal(TModalWindow* window)
{
    if (!window)
        return;
    QM_ASSERT_AT(window->IsModal(), "w->IsModal()", __FILE__, __LINE__);
    if (!mCapture.empty()) {
        LeaveAllCaptures();
        mCapture.clear();
    }
    TWindow* below = GetTopModalWindow();
    mModalStack.push_front(window);
    if (below)
        below->AdoptChild(window, false);
    TWindow* previous = SetFocusWindow(window);
    window->OnSetFocus(previous);
    if (mScript)
        mScript->NewModalWindow(window);
    const bool success = window->Init();
    QM_ASSERT_AT(success, "success && \"w->Init()\"", __FILE__, __LINE__);
    // A window still without width after Init takes its parent's size, in both directions.
    if (window->mRect.right == window->mRect.left && window->GetParent())
        window->SetWindowSize(window->GetParent()->GetWindowWidth(), window->GetParent()->GetWindowHeight());
    window->InvalidateRect(nullptr);
}

// Takes the top window off the stack but leaves the object alive until ClearDestroyedWindows, so
// the calls on it further down, and a handler of its own that led here, still have a valid object.
void TWindowManager::PopModal()
{
    if (mModalStack.empty())
        return;
    TModalWindow* top = mModalStack.front();
    TRect area;
    // Read while the window still has its parent; the area is needed at the end to repaint what it
    // covered.
    top->GetWindowRect(&area);
    if (TWindow* parent = top->GetParent())
        parent->OrphanChild(top);
    SafeDestroyWindow(top);
    mModalStack.pop_front();
    top->DestroyTasks();
    if (top == mScreen)
        mScreen = nullptr;
    if (TWindow* next = GetTopModalWindow()) {
        // The script's parent stack restarts at the window now on top, or is emptied when none is
        // left.
        if (mScript)
            mScript->NewModalWindow(next);
        TWindow* previous = SetFocusWindow(next);
        next->OnSetFocus(previous);
    } else if (mScript) {
        mScript->NewModalWindow(nullptr);
    }
    if (mScreen && area.right != 0 && area.bottom != 0)
        mScreen->InvalidateRect(&area);
}

// ---- focus and capture ----

TWindow* TWindowManager::SetFocusWindow(TWindow* window)
{
    // Just swaps the pointer. Callers call OnSetFocus with the returned window themselves.
    TWindow* previous = mFocus;
    mFocus = window;
    return previous;
}

// Returns the window itself if it already holds a capture, without moving it to the front;
// otherwise the former front window, or null if there was none.
TWindow* TWindowManager::SetCapture(TWindow* window)
{
    if (!window)
        return nullptr;
    if (!mCapture.empty() && mCapture.front() == window)
        return window;
    if (std::find(mCapture.begin(), mCapture.end(), window) != mCapture.end())
        return window;
    TWindow* previous = mCapture.empty() ? nullptr : mCapture.front();
    mCapture.push_front(window);
    return previous;
}

void TWindowManager::ReleaseCapture(TWindow* window)
{
    auto found = std::find(mCapture.begin(), mCapture.end(), window);
    if (found != mCapture.end())
        mCapture.erase(found);
}

// ---- messages ----

void TWindowManager::PostWindowMessage(TMessage* message)
{
    // The queue owns the message from here on.
    if (message)
        mMessages.push_back(message);
}

// A message leaves the queue before it is handled, and the loop runs until the queue is empty, so
// messages posted by a handler are delivered in this same call.
void TWindowManager::DispatchMessages()
{
    while (!mMessages.empty()) {
        TMessage* message = mMessages.front();
        mMessages.pop_front();
        DispatchWindowMessage(message);
    }
}

// Disposes of the message on each path: a quit is handled here, a targeted message goes to its
// window, and the others are offered to the listeners, then to the focus window or the top modal.
// After SendWindowMessage the message must not be touched.
void TWindowManager::DispatchWindowMessage(TMessage* message)
{
    if (!message)
        return;
    if (message->GetType() == TMessage::kQuitNow) {
        // The normal quit path: the event pump hands out the quit record and
        // the game tears down in order.
        WriteDbg("Quit requested by message");
        RequestQuit();
        delete message;
        return;
    }
    if (TWindow* target = message->GetWindow()) {
        target->SendWindowMessage(message);
        return;
    }
    // A listener may remove itself or another one while handling the message, hence the copy and
    // the check below.
    std::vector<TMessageListener*> listeners(mListeners.begin(), mListeners.end());
    for (TMessageListener* listener : listeners) {
        if (std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end())
            continue;
        if (listener->OnMessage(message)) {
            delete message;
            return;
        }
    }
    TWindow* to = mFocus ? mFocus : GetTopModalWindow();
    if (to)
        to->SendWindowMessage(message);
    else
        delete message;
}

void TWindowManager::AdoptMessageListener(TMessageListener* listener)
{
    // Listeners are asked in the order they were adopted. They belong to the manager, which
    // deletes each entry at the end, so adopt one just once.
    if (listener)
        mListeners.push_back(listener);
}

// Hands ownership back to the caller; false means the listener was not in the list.
bool TWindowManager::OrphanMessageListener(TMessageListener* listener)
{
    auto found = std::find(mListeners.begin(), mListeners.end(), listener);
    if (found == mListeners.end())
        return false;
    mListeners.erase(found);
    return true;
}

// ---- deletion ----

void TWindowManager::SafeDestroyWindow(TWindow* window)
{
    if (!window)
        return;
    // Listed once however often it is requested, since a second entry would mean a second delete.
    if (std::find(mDestroyed.begin(), mDestroyed.end(), window) == mDestroyed.end())
        mDestroyed.push_back(window);
    // Walks up from each target, so messages for windows inside the retired one lose their target
    // too. They stay queued and later take the route of untargeted messages.
    for (TMessage* m : mMessages) {
        TWindow* target = m->GetWindow();
        for (TWindow* w = target; w; w = w->GetParent()) {
            if (w == window) {
                m->SetWindow(nullptr);
                break;
            }
        }
    }
    mCapture.remove(window);
}

// Each window leaves the list before its delete, and the list is read afresh each time because a
// destructor may change it.
void TWindowManager::ClearDestroyedWindows()
{
    if (mDestroyed.empty())
        return;
    while (!mDestroyed.empty()) {
        TWindow* window = mDestroyed.front();
        mDestroyed.pop_front();
        delete window;
    }
    mDirty.clear();
    if (TWindow* top = GetTopModalWindow())
        top->InvalidateRect(nullptr);
}

// Drops the manager's own references to a window that is going away: dirty set, focus, capture,
// queues, modal stack, screen and default focus.
void TWindowManager::OnDestroyWindow(TWindow* window)
{
    mDirty.erase(window);
    if (mFocus == window)
        mFocus = nullptr;
    mCapture.remove(window);
    // A window deleted directly, not through SafeDestroyWindow, must not
    // stay behind as a target, a pending deletion or a modal window.
    mDestroyed.remove(window);
    for (TMessage* m : mMessages)
        if (m->GetWindow() == window)
            m->SetWindow(nullptr);
    auto modal = std::find(mModalStack.begin(), mModalStack.end(), window);
    if (modal != mModalStack.end())
        mModalStack.erase(modal);
    if (mScreen == window)
        mScreen = nullptr;
    // Follows the parents from the top modal, which PushModal linked together, and stops at the
    // first window that is not modal.
    for (TWindow* w = GetTopModalWindow(); w; w = w->GetParent()) {
        TModalWindow* m = w->GetCast<TModalWindow>();
        if (!m)
            break;
        if (m->GetDefaultFocus() == window)
            m->SetDefaultFocus(nullptr);
    }
}

// ---- drawing ----

void TWindowManager::AddDirtyWindow(TWindow* window)
{
    if (window)
        mDirty.insert(window);
}

void TWindowManager::DirtyWindows()
{
    // DirtyChildren may change the set, so the loop uses a copy and skips windows removed
    // meanwhile.
    std::vector<TWindow*> dirty(mDirty.begin(), mDirty.end());
    for (TWindow* w : dirty)
        if (mDirty.count(w))
            w->DirtyChildren();
    mDirty.clear();
}

// With screen S, dialog A and dialog B on top, kDrawNormal draws S, A, B, kDrawLayer draws S, A,
// and kDrawTop draws B. When mTopModalOnly is set, the top window is drawn alone in whatever mode.
void TWindowManager::DrawLayer(TWindow::EDrawMode mode)
{
    if (mModalStack.empty())
        return;
    if (mode == TWindow::kDrawTop || mTopModalOnly) {
        mModalStack.front()->DoDraw(mode);
        return;
    }
    std::vector<TModalWindow*> bottomUp(mModalStack.rbegin(), mModalStack.rend());
    if (mode == TWindow::kDrawLayer)
        bottomUp.pop_back();
    for (TModalWindow* w : bottomUp)
        if (std::find(mModalStack.begin(), mModalStack.end(), w) != mModalStack.end())
            w->DoDraw(mode);
}

// Draws one frame if something is dirty. With a render target, the windows below the top go into
// the target and the top one is drawn directly; without it the whole stack is drawn directly.
void TWindowManager::DrawStack()
{
    TPlatform* platform = TPlatform::GetInstance();
    if (mDrawingSuspended || !platform)
        return;
    if (!platform->IsFullscreen() && !platform->GetDisplayReady())
        return;
    if (mScreen) {
        TWindowClearFlags clear(~TWindow::kLayerMark, true);
        clear.Process(mScreen);
    }
    if (mDirty.empty() || mModalStack.empty()) {
        mScreenInvalidated = false;
        return;
    }
    // Draw tasks run after the dirty test, so a frame with nothing to draw skips them. They may
    // also pop windows, which is why the stack is tested again.
    platform->GetTaskList()->DoAll(TTask::kTaskContextDraw);
    if (!mModalStack.empty())
        mModalStack.front()->DoModalProcess(TTask::kTaskContextDraw);
    DirtyWindows();

    // Taken after the tasks have run, so a change they make to the flag still counts for this
    // frame.
    const bool keep = !mScreenInvalidated;
    if (!mRenderTarget) {
        if (platform->BeginDraw(keep)) {
            DrawLayer(TWindow::kDrawNormal);
            platform->EndDraw(true);
        }
    } else {
        if (platform->BeginRenderTarget(mRenderTarget)) {
            DrawLayer(TWindow::kDrawLayer);
            platform->EndRenderTarget();
        }
        if (platform->BeginDraw(keep)) {
            if (mScreen && (mScreen->mFlags & TWindow::kNeedsDrawing))
                mScreen->DoDraw(TWindow::kDrawNormal);
            DrawLayer(TWindow::kDrawTop);
            platform->EndDraw(true);
        }
    }
    mScreenInvalidated = false;
}

// ---- events ----

void TWindowManager::HandleEvent(TEvent* event)
{
    if (!event)
        return;
    const int type = event->type;
    // Handled ahead of the early return below, so the target is let go even with an empty modal
    // stack.
    if (type == TEvent::kEventReleaseRenderTarget)
        mRenderTarget.reset();
    TPlatform* platform = TPlatform::GetInstance();
    if (mScreen && platform && platform->GetPlatformDirty())
        mScreen->InvalidateRect(nullptr);
    // Handlers of the previous event have returned by now, so the windows they retired can be
    // deleted.
    ClearDestroyedWindows();
    if (mModalStack.empty())
        return;

    switch (type) {
    case TEvent::kEventIdle:
        mModalStack.front()->DoModalProcess(TTask::kTaskContextUpdate);
        DispatchMessages();
        DrawStack();
        // Draw tasks and drawing may post messages; this second pass delivers them without waiting
        // for another event.
        DispatchMessages();
        break;
    case TEvent::kEventMouseDown:
    case TEvent::kEventExtendedMouse:
    case TEvent::kEventMouseUp:
    case TEvent::kEventMouseMove:
    case TEvent::kEventMouseHover:
        if (!mCapture.empty()) {
            std::vector<TWindow*> capturing(mCapture.begin(), mCapture.end());
            for (TWindow* w : capturing) {
                if (std::find(mCapture.begin(), mCapture.end(), w) == mCapture.end())
                    continue;
                TRect screen;
                w->GetWindowRect(&screen);
                // A capturing window is told that the mouse left, yet it still gets the event
                // below, in its own coordinates: with its corner at 100,50 a point 130,70 becomes
                // 30,20.
                if (!InsideEdges(screen, event->point))
                    w->OnMouseLeave();
                TEvent copy = *event;
                copy.point.x -= screen.left;
                copy.point.y -= screen.top;
                w->HandleEvent(&copy, false);
            }
        } else if (!mModalStack.empty()) {
            TWindow* top = mModalStack.front();
            TPoint p = event->point;
            top->ScreenToClient(&p);
            TWindow* target = top->ChildWindowFromPoint(p, -1);
            if (!target)
                target = top;
            // Converted again from the event's original point, because p is relative to the top
            // window and not to the target.
            TEvent copy = *event;
            target->ScreenToClient(&copy.point);
            target->HandleEvent(&copy, false);
            DispatchMessages();
        }
        break;
    case TEvent::kEventMouseLeave: {
        std::vector<TWindow*> capturing(mCapture.begin(), mCapture.end());
        for (TWindow* w : capturing)
            if (std::find(mCapture.begin(), mCapture.end(), w) != mCapture.end())
                w->OnMouseLeave();
        DispatchMessages();
        break;
    }
    case TEvent::kEventKeyDown:
    case TEvent::kEventKeyUp:
    case TEvent::kEventChar: {
        // Without a focus window, keys go to the top modal.
        TWindow* to = mFocus ? mFocus : GetTopModalWindow();
        if (to)
            to->HandleEvent(event, false);
        DispatchMessages();
        break;
    }
    case TEvent::kEventRedraw:
        // Marks the top window first, as DrawStack would otherwise return early when nothing is
        // dirty.
        mModalStack.front()->InvalidateRect(nullptr);
        DispatchMessages();
        DrawStack();
        DispatchMessages();
        break;
    case TEvent::kEventActivate:
        break;
    default:
        DispatchMessages();
        // Fetched after the dispatch, because a message handler may have changed the stack.
        if (TWindow* top = GetTopModalWindow())
            top->HandleEvent(event, false);
        break;
    }
}

bool TWindowManager::OnMouseHover(TWindow*, const TPoint&)
{
    return false;
}

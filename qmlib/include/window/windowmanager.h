#ifndef QM_WINDOWMANAGER_H
#define QM_WINDOWMANAGER_H

#include "base/point.h"
#include "base/str.h"
#include "window/window.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>

class IWindowScript;
class TEvent;
class TLuaFunction;
class TMessage;
class TMessageListener;
class TModalWindow;
class TScreen;
class TTexture;
class TWindowFactory;

// The one object through which the window tree meets the rest of the
// system: the modal stack with the root screen at the bottom, focus, mouse
// capture, the message queue and listeners, window factories, deferred
// deletion and the dirty windows. The platform data owns it.
class TWindowManager {
public:
    TWindowManager();
    ~TWindowManager();
    TWindowManager(const TWindowManager&) = delete;
    TWindowManager& operator=(const TWindowManager&) = delete;

    // The platform's manager, or null.
    static TWindowManager* GetInstance();

    // Window script.
    void AttachWindowScript(IWindowScript* script);
    IWindowScript* GetScript() const { return mScript; }
    // Runs the dialog file with the window as the parent of what it builds;
    // true when the file was found and ran (see TScript::RunScript). While the
    // screen flow waits, the file runs inside it: a failure there ends the flow.
    bool RunScript(TWindow* parent, const char* file);
    // True while the screen flow (the window script's coroutine) lives,
    // suspended in a wait; false before it starts, after it ended and after
    // a Lua error ended it.
    bool IsFlowRunning() const;
    void AddWindowType(str name, std::intptr_t classId);
    bool EnableStringTable(bool on);
    // Hands the message (owned from now on) and a command to the script.
    void OnScriptMessage(TMessage* message, TLuaFunction* command);

    // Window factories, owned.
    void AdoptWindowFactory(str name, TWindowFactory* factory);
    TWindowFactory* GetWindowFactory(str name);
    // Names with a factory registered.
    int WindowFactoryCount() const { return static_cast<int>(mFactories.size()); }

    // Modal stack.
    void SetScreen(TScreen* screen);
    TScreen* GetScreen() const { return mScreen; }
    void PushModal(TModalWindow* window);
    void PopModal();
    TWindow* GetTopModalWindow() const;
    // The modal windows, the top first.
    const std::list<TModalWindow*>& GetModalStack() const { return mModalStack; }
    void SetTopModalOnly(bool on) { mTopModalOnly = on; }
    bool GetTopModalOnly() const { return mTopModalOnly; }
    // While suspended the drawing pass does nothing (a movie plays).
    void SuspendDrawing(bool on) { mDrawingSuspended = on; }
    bool IsDrawingSuspended() const { return mDrawingSuspended; }

    // Focus and capture.
    TWindow* GetFocusWindow() const { return mFocus; }
    // Makes the window (may be null) the focus window; the previous one.
    TWindow* SetFocusWindow(TWindow* window);
    TWindow* SetCapture(TWindow* window);
    void ReleaseCapture(TWindow* window);
    const std::list<TWindow*>& GetCaptureList() const { return mCapture; }

    // Messages; posted messages are owned until delivered.
    void PostWindowMessage(TMessage* message);
    void DispatchMessages();
    void DispatchWindowMessage(TMessage* message);
    void AdoptMessageListener(TMessageListener* listener);
    bool OrphanMessageListener(TMessageListener* listener);
    // Messages waiting for delivery.
    const std::list<TMessage*>& GetMessageQueue() const { return mMessages; }

    // Deletion.
    void SafeDestroyWindow(TWindow* window);
    void ClearDestroyedWindows();
    void OnDestroyWindow(TWindow* window);

    // Drawing.
    void AddDirtyWindow(TWindow* window);
    void DirtyWindows();
    bool IsDirty(TWindow* window) const { return mDirty.count(window) != 0; }
    void ScreenWasInvalidated() { mScreenInvalidated = true; }
    bool WasScreenInvalidated() const { return mScreenInvalidated; }
    void DrawStack();
    void DrawLayer(TWindow::EDrawMode mode);
    std::shared_ptr<TTexture> GetRenderTarget() const { return mRenderTarget; }

    // Events from the main loop.
    void HandleEvent(TEvent* event);

    // Hover: no handler is installed, so false.
    bool OnMouseHover(TWindow* window, const TPoint& point);

private:
    void LeaveAllCaptures();

    std::map<str, TWindowFactory*> mFactories;
    std::shared_ptr<TTexture> mRenderTarget;
    TScreen* mScreen;
    std::list<TModalWindow*> mModalStack;
    std::list<TWindow*> mDestroyed;
    bool mDrawingSuspended;
    bool mTopModalOnly;
    std::list<TWindow*> mCapture;
    std::set<TWindow*> mDirty;
    TWindow* mFocus;
    IWindowScript* mScript;
    bool mScreenInvalidated;
    std::list<TMessage*> mMessages;
    std::list<TMessageListener*> mListeners;
};

#endif

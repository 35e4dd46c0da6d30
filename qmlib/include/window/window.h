#ifndef QM_WINDOW_H
#define QM_WINDOW_H

#include "platform/platform.h"
#include "base/point.h"
#include "base/rect.h"
#include "base/str.h"
#include "window/windowtype.h"

#include <cstdint>
#include <list>
#include <vector>

class TEvent;
class TMessage;
class TWindowAnim;
class TWindowSpider;

// The node of the window tree and the base of every window. A window owns
// its children (the most recently adopted first: top-most on screen, first
// to be offered a point, drawn last). Its rectangle is in the parent's client
// coordinates. Handlers return true when they handled the call; an unhandled
// event goes on to the window beneath and then to the parent, and stops at
// the enclosing modal window.
class TWindow {
public:
    enum EFlags {
        kModal = 0x1,            // ends event bubbling and message chains
        kTakesFocus = 0x2,       // a mouse-down inside makes it the focus window
        kCacheable = 0x4,        // may be drawn into the cached layer
        kOpaque = 0x8,           // invalidation inside does not reach the parent
        kRadioGroupStart = 0x10, // first button of a radio group
        kVisible = 0x100,        // drawn and hit-tested
        kLayerMark = 0x400,      // drawn into the cached layer this frame
        kNeedsDrawing = 0x800    // Draw() runs at the next drawing pass
    };
    enum EDrawMode { kDrawNormal = 0, kDrawLayer = 1, kDrawTop = 2 };

    TWindow();
    virtual bool IsKindOf(std::intptr_t id) const;
    virtual ~TWindow();
    TWindow(const TWindow&) = delete;
    TWindow& operator=(const TWindow&) = delete;

    static std::intptr_t ClassId();
    // Creates a window of a class declared for creation by id; null for an
    // id that is not such a class.
    static TWindow* CreateFromId(std::intptr_t id);

    // This window as a T, or null when it is not one.
    template <class T> T* GetCast() { return IsKindOf(T::ClassId()) ? static_cast<T*>(this) : nullptr; }
    template <class T> static T* GetCast(TWindow* window) { return window ? window->GetCast<T>() : nullptr; }

    virtual bool Init() { return true; }
    virtual void PostInit() {}
    virtual void PostChildrenInit() {}
    virtual void Draw() {}
    virtual bool AdoptChild(TWindow* child, bool init);
    virtual void OrphanChild(TWindow* child);
    virtual void SetScroll(float, float) {}
    virtual bool OnMessage(TMessage*) { return false; }
    virtual bool OnTaskAnimate() { return false; }
    virtual bool OnMouseDown(const TPoint&) { return false; }
    virtual bool OnExtendedMouseEvent(const TPoint&, TPlatform::ExtendedMouseEvents) { return false; }
    virtual bool OnMouseUp(const TPoint&) { return false; }
    virtual bool OnMouseMove(const TPoint&) { return false; }
    virtual bool OnMouseLeave() { return false; }
    virtual bool CanAcceptFocus() { return false; }
    virtual bool OnChar(char) { return false; }
    virtual bool OnKeyDown(char, int) { return false; }
    virtual bool OnKeyUp(char) { return false; }
    virtual bool OnMouseHover(const TPoint& point);
    virtual void OnSetFocus(TWindow*) {}
    virtual void OnKillFocus(TWindow*) {}
    virtual bool OnDirtyRect(TRect* rect);

    // Tree.
    TWindow* GetParent() const { return mParent; }
    const std::list<TWindow*>& GetChildren() const { return mChildren; }
    TWindow* GetChildWindow(str name, int depth);
    void ForEachChild(TWindowSpider* spider, bool oldestFirst);
    TWindow* FindParentModal() const;
    // Orphans every child and hands it to the window manager for deletion.
    void DestroyAllChildren();

    // Coordinates.
    void GetClientRect(TRect* rect) const;
    void GetWindowRect(TRect* rect) const;
    void ClientToParent(TPoint* point) const;
    void ClientToParent(TRect* rect) const;
    void ClientToScreen(TPoint* point) const;
    void ScreenToClient(TPoint* point) const;
    int GetWindowWidth() const { return mRect.right - mRect.left; }
    int GetWindowHeight() const { return mRect.bottom - mRect.top; }
    void SetWindowPos(int x, int y);
    void SetWindowSize(int width, int height);

    // Hit testing; points in this window's client coordinates.
    TWindow* NextChildWindowFromPoint(const TPoint& p, std::list<TWindow*>::const_iterator from);
    TWindow* ChildWindowFromPoint(const TPoint& p, int depth);

    // Delivers the event to this window and lets it travel on.
    void HandleEvent(const TEvent* event, bool focusDone);
    // Offers the message to this window and its ancestors; takes ownership.
    void SendWindowMessage(TMessage* message);

    // Animation.
    TWindowAnim* GetWindowAnim();
    void StartWindowAnimation(int delay, bool repeat, bool restartFromNow, bool catchUp);

    // Invalidation and drawing.
    void InvalidateRect(TRect* rect);
    bool InternalInvalidateRect(TRect* rect, bool direct, bool spread);
    std::vector<TRect>* GetDirtyRectangles();
    void DirtyChildren();
    bool DoDraw(EDrawMode mode);

    // Flags and identity.
    bool IsModal() const { return (mFlags & kModal) != 0; }
    bool IsVisible() const { return (mFlags & kVisible) != 0; }
    void SetVisible(bool on);
    int GetFlags() const { return mFlags; }
    void SetFlags(int flags) { mFlags = static_cast<std::uint16_t>(flags); }
    void AddFlagBits(int bits) { mFlags = static_cast<std::uint16_t>(mFlags | bits); }
    void ClearFlagBits(int bits) { mFlags = static_cast<std::uint16_t>(mFlags & ~bits); }
    std::int32_t GetWindowId() const { return mId; }
    // The id as modal windows are named in messages: "%8x".
    str GetIdText() const;
    const str& GetName() const { return mName; }
    void SetName(str name) { mName = name; }

    // Public state that windows and the game read and write directly.
    TRect mRect;
    str mName;
    std::uint16_t mFlags;

protected:
    TWindow* mParent;
    std::list<TWindow*> mChildren;

private:
    friend class TWindowAnim;
    bool ContainsChild(const TWindow* child) const;

    std::int32_t mId;
    std::vector<TRect>* mDirtyRects;
    TWindowAnim* mAnim;

    static std::int32_t sWindowId;
};

QTYPEDECL_DC(TWindow);

#endif

#ifndef QM_WINDOWMESSAGE_H
#define QM_WINDOWMESSAGE_H

// The window system's access to messages and Lua function handles, in one
// place. Until the script host provides them, a minimal message record and
// an opaque function handle stand in.

#include "str.h"

#include <cstdint>

class TWindow;

#if __has_include("message.h")
#include "message.h"
#else
class TMessage {
public:
    enum EMessageTypes {
        kCloseWindow = 1,
        kDefaultAction = 2,
        kButtonPress = 3,
        kPressAnyKey = 4,
        kQuitNow = 5,
        kModalClosed = 6,
        kTextEditChanged = 7,
        kLuaAction = 8
    };
    TMessage(int type, str name, TWindow* window) : mType(type), mName(name), mWindow(window) {}
    virtual ~TMessage() {}
    static std::intptr_t ClassId();
    virtual bool IsKindOf(std::intptr_t id) const { return id == ClassId(); }
    int GetType() const { return mType; }
    str GetName() const { return mName; }
    TWindow* GetWindow() const { return mWindow; }
    void SetWindow(TWindow* window) { mWindow = window; }

private:
    int mType;
    str mName;
    TWindow* mWindow;
};
#endif

#if __has_include("luafunction.h")
#include "luafunction.h"
#else
class TLuaFunction {
public:
    virtual ~TLuaFunction() {}
};
#endif

namespace windowmsg {

enum {
    kCloseWindow = 1,
    kDefaultAction = 2,
    kButtonPress = 3,
    kPressAnyKey = 4,
    kQuitNow = 5,
    kModalClosed = 6,
    kLuaAction = 8
};

inline TMessage* New(int type, str name, TWindow* window) { return new TMessage(type, name, window); }
inline int Type(const TMessage* m) { return m->GetType(); }
inline str Name(const TMessage* m) { return m->GetName(); }
inline TWindow* Target(const TMessage* m) { return m->GetWindow(); }
inline void SetTarget(TMessage* m, TWindow* window) { m->SetWindow(window); }
// Every live message aimed at the window loses its target.
inline void ForgetWindow(const TWindow* window)
{
#if __has_include("message.h")
    TMessage::ForgetWindow(window);
#else
    (void)window;
#endif
}

} // namespace windowmsg

#endif

/*
 * Offers free functions and message constants that forward straight to TMessage, so window code
 * can create, query and retarget messages without naming its members. The functions add no checks:
 * those that read or retarget a message dereference it at once, so it must not be null. New
 * returns a heap object, and nothing here deletes it.
 */
#ifndef QM_WINDOWMESSAGE_H
#define QM_WINDOWMESSAGE_H

// The window system's short-hands for messages.

#include "luafunction.h"
#include "message.h"
#include "str.h"

class TWindow;

namespace windowmsg {

enum {
    kCloseWindow = TMessage::kCloseWindow,
    kDefaultAction = TMessage::kDefaultAction,
    kButtonPress = TMessage::kButtonPress,
    kPressAnyKey = TMessage::kPressAnyKey,
    kQuitNow = TMessage::kQuitNow,
    kModalClosed = TMessage::kModalClosed,
    kLuaAction = TMessage::kLuaAction
};

inline TMessage* New(int type, str name, TWindow* window) { return new TMessage(type, name, window); }
inline int Type(const TMessage* m) { return m->GetType(); }
inline str Name(const TMessage* m) { return m->GetName(); }
inline TWindow* Target(const TMessage* m) { return m->GetWindow(); }
inline void SetTarget(TMessage* m, TWindow* window) { m->SetWindow(window); }
// Every live message aimed at the window loses its target.
inline void ForgetWindow(const TWindow* window) { TMessage::ForgetWindow(window); }

} // namespace windowmsg

#endif

#ifndef QM_LUAMESSAGE_H
#define QM_LUAMESSAGE_H

#include "script/luaobjectwrapper.h"

class TMessage;

// The Lua object of a message posted from Lua, anchored in the registry.
class TLuaMessage : public TLuaObjectWrapper {
public:
    // Pops the value on top into the registry.
    explicit TLuaMessage(lua_State* state) : TLuaObjectWrapper(state) {}
};

// Lua message objects: boxes holding a TMessage*, with the registry's
// "qmMessageMetatable" as metatable ("__gc" deletes the message, "__index" is
// IndexMessage, fields "type" and "name"). A message pushed into Lua belongs to
// its object. A collected (or finalised by hand) object is switched to an
// empty metatable: it reads nil for every field, matches no message parameter
// and is never deleted twice.

// Creates "qmMessageMetatable" in the registry unless it is there.
void InstallMessageMetatable(lua_State* state);
// Pushes a new message object owning the message; null pushes nil.
void PushMessage(lua_State* state, TMessage* message);
// True for nil and for a live message object; the stack is unchanged.
bool MatchMessage(lua_State* state, int index);
// The message of a live message object; null for nil and anything else.
TMessage* ReadMessage(lua_State* state, int index);
// True only for a live message object (nil is not one).
bool IsMessageObject(lua_State* state, int index);

// The "__index" handler: arguments the message object and the key.
int IndexMessage(lua_State* state);
// The "__gc" handler: deletes the message of a live message object once.
int CollectMessage(lua_State* state);

#endif

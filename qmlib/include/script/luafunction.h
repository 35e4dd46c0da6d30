#ifndef QM_LUAFUNCTION_H
#define QM_LUAFUNCTION_H

#include "script/luaobjectwrapper.h"

// A handle of a Lua function (button commands, message callbacks).
class TLuaFunction : public TLuaObjectWrapper {
public:
    // Pops the value on top into the registry.
    explicit TLuaFunction(lua_State* state) : TLuaObjectWrapper(state) {}
};

#endif

#ifndef GAME_CONTROL_SCRIPTGLOBALS_H
#define GAME_CONTROL_SCRIPTGLOBALS_H

// The game's native functions in the window script's Lua state.

#include "script/luabind.h"

struct lua_State;

// The window script's Lua state, or null without a window system.
lua_State* WindowScriptState();

// Binds object's method as the Lua global name.
template <class T, class M>
void BindGlobal(lua_State* L, const char* name, T* object, M method)
{
    lua_pushstring(L, name);
    lua_pushdirectclosure(L, object, method);
    lua_settable(L, LUA_GLOBALSINDEX);
}

#endif

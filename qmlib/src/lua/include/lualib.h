// The standard libraries of our Lua: base (with coroutine), string and table.
#ifndef lualib_h
#define lualib_h

#include "lua.h"

#ifndef LUALIB_API
#define LUALIB_API
#endif

#define LUA_COLIBNAME "coroutine"
LUALIB_API int luaopen_base(lua_State* L);

#define LUA_TABLIBNAME "table"
LUALIB_API int luaopen_table(lua_State* L);

#define LUA_STRLIBNAME "string"
LUALIB_API int luaopen_string(lua_State* L);

// Opens base, string and table, leaving the stack as it was.
LUALIB_API void luaL_openstdlibs(lua_State* L);

#ifndef lua_assert
#define lua_assert(c) ((void)0)
#endif

#define lua_baselibopen luaopen_base
#define lua_tablibopen luaopen_table
#define lua_strlibopen luaopen_string

#endif

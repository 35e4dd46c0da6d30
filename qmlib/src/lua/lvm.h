// Lua virtual machine.
#ifndef lvm_h
#define lvm_h

#include "ldo.h"
#include "lobject.h"
#include "ltm.h"

#define tostring(L, o) ((ttype(o) == LUA_TSTRING) || (luaV_tostring(L, o)))

#define tonumber(o, n) (ttype(o) == LUA_TNUMBER || (((o) = luaV_tonumber(o, n)) != nullptr))

#define equalobj(L, o1, o2) (ttype(o1) == ttype(o2) && luaV_equalval(L, o1, o2))

int luaV_lessthan(lua_State* L, const TObject* l, const TObject* r);
int luaV_equalval(lua_State* L, const TObject* t1, const TObject* t2);
// Converts a string (byte or wide) to a number in n; null when it is not one.
const TObject* luaV_tonumber(const TObject* obj, TObject* n);
// Converts a number in place to a byte string ("%.14g"); 0 when not a number.
int luaV_tostring(lua_State* L, StkId obj);
// Converts a number in place to a wide string; 0 when not a number.
int luaV_towstring(lua_State* L, StkId obj);
// t[key] with metamethods, result into val.
void luaV_gettable(lua_State* L, const TObject* t, TObject* key, StkId val);
// t[key] = val with metamethods.
void luaV_settable(lua_State* L, const TObject* t, TObject* key, const TObject* val);
int luaV_lessequal(lua_State* L, const TObject* l, const TObject* r);
// Runs Lua functions from L->ci until the call level `nexeccalls' returns
// or a C function yields.
void luaV_execute(lua_State* L, int nexeccalls);
void luaV_concat(lua_State* L, int total, int last);

#endif

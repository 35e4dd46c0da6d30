// Small helpers for the tests of the Lua embedding interface.
#ifndef API_HELPERS_H
#define API_HELPERS_H

#include <cstring>
#include <string>

#include "lua.h"

namespace apitest {

struct StringReader {
  const char* s;
  size_t n;
};

inline const char* ReadString(lua_State*, void* ud, size_t* size) {
  StringReader* r = static_cast<StringReader*>(ud);
  if (r->n == 0) return nullptr;
  *size = r->n;
  r->n = 0;
  return r->s;
}

// Loads a chunk (text or binary) with lua_load; returns its status.
inline int Load(lua_State* L, const std::string& code, const char* name = "=test") {
  StringReader r{code.data(), code.size()};
  return lua_load(L, ReadString, &r, name);
}

// Runs code in protected mode; returns "" on success, else the error text.
inline std::string RunCode(lua_State* L, const std::string& code, const char* name = "=test") {
  int top = lua_gettop(L);
  int st = Load(L, code, name);
  if (st == 0) st = lua_pcall(L, 0, 0, 0);
  std::string out;
  if (st != 0) {
    const char* m = lua_tostring(L, -1);
    out = m ? m : "(no message)";
  }
  lua_settop(L, top);
  return out;
}

// The global `name' as a number.
inline double GetNumber(lua_State* L, const char* name) {
  lua_pushstring(L, name);
  lua_gettable(L, LUA_GLOBALSINDEX);
  double d = lua_tonumber(L, -1);
  lua_pop(L, 1);
  return d;
}

inline std::string GetString(lua_State* L, const char* name) {
  lua_pushstring(L, name);
  lua_gettable(L, LUA_GLOBALSINDEX);
  const char* s = lua_tostring(L, -1);
  std::string r = s ? s : "(nil)";
  lua_pop(L, 1);
  return r;
}

// A `next' for tests without the base library.
inline int Next(lua_State* L) {
  lua_settop(L, 2);
  if (lua_next(L, 1)) return 2;
  lua_pushnil(L);
  return 1;
}

// error(msg) for tests without the base library: adds the position.
inline int Fail(lua_State* L) {
  lua_Debug ar;
  if (lua_getstack(L, 1, &ar)) {
    lua_getinfo(L, "Sl", &ar);
    lua_pushfstring(L, "%s:%d: ", ar.short_src, ar.currentline);
    lua_insert(L, 1);
    lua_concat(L, 2);
  }
  return lua_error(L);
}

inline void SetFunction(lua_State* L, const char* name, lua_CFunction f) {
  lua_pushstring(L, name);
  lua_pushcfunction(L, f);
  lua_settable(L, LUA_GLOBALSINDEX);
}

}  // namespace apitest

#endif

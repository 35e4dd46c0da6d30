// Base library: the global functions and the coroutine table.
#include <ctype.h>
#include <limits.h>
#include <wchar.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "lauxlib.h"
#include "lua.h"
#include "lualib.h"

namespace {

// Writes n units of a wide string to stdout as UTF-8, each unit taken as its
// code point (units are opaque: surrogates are not paired), so that byte and
// wide output can share the stream.
void writeWide(const lua_WChar* w, size_t n) {
  char chunk[256];
  size_t used = 0;
  for (size_t i = 0; i < n; i++) {
    // A unit takes up to 3 bytes, so the block is written out once fewer than 3 are free.
    if (used + 3 > sizeof(chunk)) {
      fwrite(chunk, 1, used, stdout);
      used = 0;
    }
    // Splits the unit into groups of 6 bits from the low end: 0xE9 becomes the two bytes C3 A9,
    // and 0x20AC the three bytes E2 82 AC.
    const unsigned c = w[i];
    if (c < 0x80) {
      chunk[used++] = (char)c;
    } else if (c < 0x800) {
      chunk[used++] = (char)(0xC0 | (c >> 6));
      chunk[used++] = (char)(0x80 | (c & 0x3F));
    } else {
      chunk[used++] = (char)(0xE0 | (c >> 12));
      chunk[used++] = (char)(0x80 | ((c >> 6) & 0x3F));
      chunk[used++] = (char)(0x80 | (c & 0x3F));
    }
  }
  fwrite(chunk, 1, used, stdout);
}

// print: wide strings go through the global towstring and are written as
// UTF-8; every other value through the global tostring, as bytes.
int luaB_print(lua_State* L) {
  int n = lua_gettop(L);
  lua_getglobal(L, "tostring");
  lua_getglobal(L, "towstring");
  // Both converters keep fixed slots above the arguments, and each pass pops its one result, so
  // these indices hold through the loop.
  int tostr = n + 1, towstr = n + 2;
  for (int i = 1; i <= n; i++) {
    bool wide = lua_type(L, i) == LUA_TWSTRING;
    lua_pushvalue(L, wide ? towstr : tostr);
    lua_pushvalue(L, i);
    lua_call(L, 1, 1);
    if (i > 1) fputs("\t", stdout);
    // The result's own type picks the writer, not the argument's: a __tostring handler may return
    // a wide string for a table.
    if (lua_type(L, -1) == LUA_TWSTRING) {
      writeWide(lua_towstring(L, -1), lua_strlen(L, -1));
    } else {
      const char* s = lua_tostring(L, -1);
      if (s == NULL) return luaL_error(L, "`tostring' must return a string to `print'");
      fputs(s, stdout);
    }
    lua_pop(L, 1);
  }
  fputs("\n", stdout);
  return 0;
}

int luaB_tonumber(lua_State* L) {
  int base = luaL_optint(L, 2, 10);
  if (base == 10) {
    luaL_checkany(L, 1);
    if (lua_isnumber(L, 1)) {
      lua_pushnumber(L, lua_tonumber(L, 1));
      return 1;
    }
  } else {
    const char* s1;
    char narrow[100];
    if (lua_type(L, 1) == LUA_TWSTRING) {  // short wide strings: their low bytes
      size_t len = lua_strlen(L, 1);
      if (len >= sizeof(narrow)) {
        lua_pushnil(L);
        return 1;
      }
      const lua_WChar* w = lua_towstring(L, 1);
      for (size_t i = 0; i < len; i++) narrow[i] = (char)(w[i] & 0xff);
      narrow[len] = '\0';
      s1 = narrow;
    } else {
      s1 = luaL_checkstring(L, 1);
    }
    char* s2;
    luaL_argcheck(L, 2 <= base && base <= 36, 2, "base out of range");
    unsigned long n = strtoul(s1, &s2, base);
    // With base 16, "ff " gives 255. "fg" stops at the g and gives nil, and a text without digits
    // leaves s2 equal to s1 and gives nil too.
    if (s1 != s2) {  // at least one digit
      while (isspace((unsigned char)*s2)) s2++;
      if (*s2 == '\0') {
        lua_pushnumber(L, (lua_Number)n);
        return 1;
      }
    }
  }
  lua_pushnil(L);
  return 1;
}

int luaB_error(lua_State* L) {
  int level = luaL_optint(L, 2, 1);
  luaL_checkany(L, 1);
  // Level 1 is the function that called error and level 2 its caller. Numbers count as strings
  // here and get a position; wide strings, tables and the like go out unchanged.
  if (!lua_isstring(L, 1) || lua_type(L, 1) == LUA_TWSTRING || level == 0) {
    lua_pushvalue(L, 1);  // the value as it is
  } else {
    luaL_where(L, level);
    lua_pushvalue(L, 1);
    lua_concat(L, 2);
  }
  return lua_error(L);
}

int luaB_getmetatable(lua_State* L) {
  luaL_checkany(L, 1);
  if (!lua_getmetatable(L, 1)) {
    lua_pushnil(L);
    return 1;
  }
  // Either puts the field above the metatable or pushes nothing, so the value to return is on top
  // in both cases.
  luaL_getmetafield(L, 1, "__metatable");
  return 1;  // the __metatable field when present, else the metatable
}

int luaB_setmetatable(lua_State* L) {
  int t = lua_type(L, 2);
  luaL_checktype(L, 1, LUA_TTABLE);
  // A missing second argument has type none, not nil, so removing a metatable takes an explicit
  // nil.
  luaL_argcheck(L, t == LUA_TNIL || t == LUA_TTABLE, 2, "nil or table expected");
  if (luaL_getmetafield(L, 1, "__metatable")) luaL_error(L, "cannot change a protected metatable");
  lua_settop(L, 2);
  lua_setmetatable(L, 1);
  return 1;
}

// Pushes the function named by argument 1: a function or a stack level.
void pushFunctionArg(lua_State* L) {
  if (lua_isfunction(L, 1)) {
    lua_pushvalue(L, 1);
    return;
  }
  lua_Debug ar;
  // Level 1, the default, is the function that called getfenv or setfenv. A level lost to a tail
  // call has no function to give, so lua_getinfo pushes nil for it.
  int level = luaL_optint(L, 1, 1);
  luaL_argcheck(L, level >= 0, 1, "level must be non-negative");
  if (lua_getstack(L, level, &ar) == 0) luaL_argerror(L, 1, "invalid level");
  lua_getinfo(L, "f", &ar);
  if (lua_isnil(L, -1)) luaL_error(L, "no function environment for tail call at level %d", level);
}

// Pushes the environment of the function on top and its __fenv field.
int pushEnvAndGuard(lua_State* L) {
  lua_getfenv(L, -1);
  lua_pushstring(L, "__fenv");
  lua_rawget(L, -2);
  // The environment and the field both stay pushed even when the result is 0, and the callers
  // count on that when they pop.
  return !lua_isnil(L, -1);
}

int luaB_getfenv(lua_State* L) {
  pushFunctionArg(L);
  if (!pushEnvAndGuard(L)) lua_pop(L, 1);  // no __fenv: return the table itself
  return 1;
}

int luaB_setfenv(lua_State* L) {
  luaL_checktype(L, 2, LUA_TTABLE);
  // lua_isnumber is needed because lua_tonumber also gives 0 for a function.
  if (lua_isnumber(L, 1) && lua_tonumber(L, 1) == 0) {  // the running thread's globals
    lua_settop(L, 2);
    lua_replace(L, LUA_GLOBALSINDEX);
    return 0;
  }
  pushFunctionArg(L);
  if (pushEnvAndGuard(L)) luaL_error(L, "`setfenv' cannot change a protected environment");
  lua_pop(L, 2);  // __fenv and the old environment
  lua_pushvalue(L, 2);
  // A result of 0 means the value has no environment to change, as with a C function.
  if (lua_setfenv(L, -2) == 0) luaL_error(L, "`setfenv' cannot change environment of given function");
  return 0;
}

int luaB_rawequal(lua_State* L) {
  luaL_checkany(L, 1);
  luaL_checkany(L, 2);
  lua_pushboolean(L, lua_rawequal(L, 1, 2));
  return 1;
}

int luaB_rawget(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  luaL_checkany(L, 2);
  lua_settop(L, 2);
  lua_rawget(L, 1);
  return 1;
}

int luaB_rawset(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  luaL_checkany(L, 2);
  luaL_checkany(L, 3);
  lua_settop(L, 3);
  lua_rawset(L, 1);
  return 1;
}

int luaB_gcinfo(lua_State* L) {
  lua_pushnumber(L, (lua_Number)lua_getgccount(L));
  lua_pushnumber(L, (lua_Number)lua_getgcthreshold(L));
  return 2;
}

int luaB_collectgarbage(lua_State* L) {
  // Without an argument the threshold is 0, below the memory in use, which makes the collector run
  // a cycle at once.
  lua_setgcthreshold(L, luaL_optint(L, 1, 0));
  return 0;
}

int luaB_type(lua_State* L) {
  luaL_checkany(L, 1);
  lua_pushstring(L, lua_typename(L, lua_type(L, 1)));
  return 1;
}

int luaB_next(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  lua_settop(L, 2);  // a missing key is nil
  if (lua_next(L, 1)) return 2;
  lua_pushnil(L);
  return 1;
}

int luaB_pairs(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  lua_pushstring(L, "next");
  // Looked up at call time, so pairs hands out whatever the global next holds then.
  lua_rawget(L, LUA_GLOBALSINDEX);
  lua_pushvalue(L, 1);
  lua_pushnil(L);
  return 3;
}

int luaB_ipairs(lua_State* L) {
  lua_Number i = lua_tonumber(L, 2);
  luaL_checktype(L, 1, LUA_TTABLE);
  // The function plays two roles. ipairs(t) returns the global ipairs, t and 0; the loop then
  // calls it with (t, 0), (t, 1) and so on. A second argument, even 0, marks a step.
  if (i == 0 && lua_isnone(L, 2)) {  // start of the loop
    lua_pushstring(L, "ipairs");
    lua_rawget(L, LUA_GLOBALSINDEX);
    lua_pushvalue(L, 1);
    lua_pushnumber(L, 0);
    return 3;
  }
  i++;  // a step of the loop
  lua_pushnumber(L, i);
  lua_rawgeti(L, 1, luaL_numtoint(i));
  // Returning no values at the first nil ends the loop: {10, nil, 30} yields just the pair 1, 10.
  return lua_isnil(L, -1) ? 0 : 2;
}

int loadResult(lua_State* L, int status) {
  if (status == 0) return 1;  // the compiled chunk
  lua_pushnil(L);
  lua_insert(L, -2);  // nil, then the message
  return 2;
}

int luaB_loadstring(lua_State* L) {
  size_t l;
  const char* s = luaL_checklstring(L, 1, &l);
  const char* chunkname = luaL_optstring(L, 2, s);
  return loadResult(L, luaL_loadbuffer(L, s, l, chunkname));
}

int luaB_loadfile(lua_State* L) {
  const char* fname = luaL_optstring(L, 1, NULL);
  return loadResult(L, luaL_loadfile(L, fname));
}

int luaB_dofile(lua_State* L) {
  const char* fname = luaL_optstring(L, 1, NULL);
  // The arguments stay below the chunk, so the growth of the stack over n is the number of
  // results.
  int n = lua_gettop(L);
  if (luaL_loadfile(L, fname) != 0) lua_error(L);
  lua_call(L, 0, LUA_MULTRET);
  return lua_gettop(L) - n;
}

int luaB_assert(lua_State* L) {
  luaL_checkany(L, 1);
  // The text goes through "%s", so a percent sign in it is not read as a format.
  if (!lua_toboolean(L, 1)) return luaL_error(L, "%s", luaL_optstring(L, 2, "assertion failed!"));
  lua_settop(L, 1);
  return 1;
}

int luaB_unpack(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  int n = luaL_getn(L, 1);
  // A C function starts with LUA_MINSTACK free slots, so a long list needs more room before the
  // pushes begin.
  luaL_checkstack(L, n, "table too big to unpack");
  for (int i = 1; i <= n; i++) lua_rawgeti(L, 1, i);
  return n;
}

int luaB_pcall(lua_State* L) {
  luaL_checkany(L, 1);
  // The function itself sits at index 1 and is not an argument, hence the minus 1. On failure a
  // single error value replaces the function and its arguments.
  int status = lua_pcall(L, lua_gettop(L) - 1, LUA_MULTRET, 0);
  lua_pushboolean(L, status == 0);
  lua_insert(L, 1);
  return lua_gettop(L);  // status and every result
}

int luaB_xpcall(lua_State* L) {
  luaL_checkany(L, 2);
  lua_settop(L, 2);
  lua_insert(L, 1);  // the handler below the function
  // The final 1 is the handler's stack index; the status takes over that slot afterwards. The
  // function gets no arguments, since lua_settop cut the rest.
  int status = lua_pcall(L, 0, LUA_MULTRET, 1);
  lua_pushboolean(L, status == 0);
  lua_replace(L, 1);
  return lua_gettop(L);
}

// The text of a wide string made of the low byte of each unit.
void pushNarrowed(lua_State* L, int idx) {
  const lua_WChar* w = lua_towstring(L, idx);
  size_t n = lua_strlen(L, idx);
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  // Undoes the widening in luaB_towstring: there the byte 0xE9 becomes 0xFFE9 in a 16-bit unit,
  // and the low byte is 0xE9 again.
  for (size_t i = 0; i < n; i++) luaL_putchar(&b, (char)(w[i] & 0xff));
  luaL_pushresult(&b);
}

int luaB_tostring(lua_State* L) {
  char buff[64];
  luaL_checkany(L, 1);
  // Runs before the type switch, so a handler decides the text for a basic type as well if that
  // has a metatable. Its result is returned as it is.
  if (luaL_callmeta(L, 1, "__tostring")) return 1;
  switch (lua_type(L, 1)) {
    case LUA_TNUMBER:
      lua_pushstring(L, lua_tostring(L, 1));
      return 1;
    case LUA_TSTRING:
      lua_pushvalue(L, 1);
      return 1;
    case LUA_TWSTRING:
      pushNarrowed(L, 1);
      return 1;
    case LUA_TBOOLEAN:
      lua_pushstring(L, lua_toboolean(L, 1) ? "true" : "false");
      return 1;
    case LUA_TNIL:
      lua_pushstring(L, "nil");
      return 1;
    case LUA_TTABLE:
      snprintf(buff, sizeof(buff), "table: %p", lua_topointer(L, 1));
      break;
    case LUA_TFUNCTION:
      snprintf(buff, sizeof(buff), "function: %p", lua_topointer(L, 1));
      break;
    case LUA_TUSERDATA:
    case LUA_TLIGHTUSERDATA:
      snprintf(buff, sizeof(buff), "userdata: %p", lua_touserdata(L, 1));
      break;
    case LUA_TTHREAD:
      snprintf(buff, sizeof(buff), "thread: %p", (void*)lua_tothread(L, 1));
      break;
    default:
      snprintf(buff, sizeof(buff), "%s: %p", lua_typename(L, lua_type(L, 1)), lua_topointer(L, 1));
      break;
  }
  lua_pushstring(L, buff);
  return 1;
}

// towstring: the value as a wide string; byte strings widen each byte with its
// sign, numbers and reference types give their usual text. No __tostring.
int luaB_towstring(lua_State* L) {
  char buff[64];
  const char* text = NULL;
  switch (lua_type(L, 1)) {
    case LUA_TWSTRING:
      lua_settop(L, 1);
      return 1;
    case LUA_TNUMBER:
      lua_settop(L, 1);
      lua_pushvalue(L, 1);
      lua_towstring(L, -1);  // converts the copy in place
      return 1;
    case LUA_TSTRING: {
      size_t n = lua_strlen(L, 1);
      const char* s = lua_tostring(L, 1);
      luaL_Buffer b;
      luaL_wbuffinit(L, &b);
      for (size_t i = 0; i < n; i++) {
        lua_WChar u = (lua_WChar)(short)(signed char)s[i];
        luaL_addlwstring(&b, &u, 1);
      }
      luaL_pushresult(&b);
      // luaL_pushresult gives a byte string for an empty buffer, so a wide string of length 0
      // takes its place.
      if (lua_type(L, -1) != LUA_TWSTRING) {  // the empty string
        lua_WChar none = 0;
        lua_pop(L, 1);
        lua_pushlwstring(L, &none, 0);
      }
      return 1;
    }
    case LUA_TNIL:
      text = "nil";
      break;
    case LUA_TTABLE:
      snprintf(buff, sizeof(buff), "table: %p", lua_topointer(L, 1));
      text = buff;
      break;
    case LUA_TFUNCTION:
      snprintf(buff, sizeof(buff), "function: %p", lua_topointer(L, 1));
      text = buff;
      break;
    case LUA_TUSERDATA:
      snprintf(buff, sizeof(buff), "userdata: %p", lua_touserdata(L, 1));
      text = buff;
      break;
    case LUA_TTHREAD:
      snprintf(buff, sizeof(buff), "thread: %p", (void*)lua_tothread(L, 1));
      text = buff;
      break;
    default:  // booleans, light userdata, no value
      return luaL_argerror(L, 1, "value expected");
  }
  lua_WChar w[64];
  size_t n = strlen(text);
  for (size_t i = 0; i < n; i++) w[i] = (unsigned char)text[i];
  lua_pushlwstring(L, w, (int)n);
  return 1;
}

int luaB_newproxy(lua_State* L) {
  // Fixes the layout for the code below: the argument, or nil, at index 1 and the new userdata at
  // 2.
  lua_settop(L, 1);
  lua_newuserdata(L, 0);
  if (lua_toboolean(L, 1) == 0) return 1;  // no metatable
  if (lua_isboolean(L, 1)) {
    lua_newtable(L);  // a fresh metatable
    lua_pushvalue(L, -1);
    lua_pushboolean(L, 1);
    // The upvalue maps each metatable made here to true. A later newproxy(p) accepts p only if its
    // metatable is found there, so userdata of other kinds are refused.
    lua_rawset(L, lua_upvalueindex(1));  // remember it as valid
  } else {
    int valid = 0;
    if (lua_getmetatable(L, 1)) {  // reuse the metatable of another proxy
      lua_rawget(L, lua_upvalueindex(1));
      valid = lua_toboolean(L, -1);
      lua_pop(L, 1);
    }
    luaL_argcheck(L, valid, 1, "boolean or proxy expected");
    // The lookup used up the first copy of the metatable as its key, so it is fetched again.
    lua_getmetatable(L, 1);
  }
  lua_setmetatable(L, 2);
  return 1;
}

// ---------------------------------------------------------------- require

const char kLoaded[] = "_LOADED";
const char kPathVar[] = "LUA_PATH";
// For the package foo this tries the file foo, then foo.lua.
const char kPathDefault[] = "?;?.lua";

const char* currentPath(lua_State* L) {
  lua_getglobal(L, kPathVar);
  const char* path = lua_tostring(L, -1);
  lua_pop(L, 1);  // the global keeps the string alive
  if (path) return path;
  path = getenv(kPathVar);
  return path ? path : kPathDefault;
}

// Pushes the next template of the path; returns where the rest starts, or NULL.
const char* pushNextTemplate(lua_State* L, const char* path) {
  if (*path == '\0') return NULL;
  // The previous call returned the position of the `;', which is skipped here. The path "?;?.lua"
  // thus gives "?", then "?.lua", then NULL.
  if (*path == ';') path++;
  const char* end = strchr(path, ';');
  if (end == NULL) end = path + strlen(path);
  lua_pushlstring(L, path, (size_t)(end - path));
  return end;
}

// Replaces the template on top with the file name: every `?' becomes the package name.
void expandTemplate(lua_State* L) {
  const char* tpl = lua_tostring(L, -1);
  const char* mark;
  // Counts the pieces to join, starting with the tail. "lib/?.lua" and the package net give
  // "lib/", "net" and ".lua", so n ends at 3. The template stays on the stack below the result,
  // because tpl points into it.
  int n = 1;
  while ((mark = strchr(tpl, '?')) != NULL) {
    luaL_checkstack(L, 3, "too many marks in a path component");
    lua_pushlstring(L, tpl, (size_t)(mark - tpl));
    lua_pushvalue(L, 1);
    tpl = mark + 1;
    n += 2;
  }
  lua_pushstring(L, tpl);
  lua_concat(L, n);
}

int luaB_require(lua_State* L) {
  int status = LUA_ERRFILE;
  luaL_checkstring(L, 1);
  lua_settop(L, 1);
  lua_getglobal(L, kLoaded);  // 2
  if (!lua_istable(L, 2)) return luaL_error(L, "`%s' is not a table", kLoaded);
  const char* path = currentPath(L);
  lua_pushvalue(L, 1);
  lua_rawget(L, 2);  // 3
  if (lua_toboolean(L, -1)) return 1;  // loaded before: its result
  // Only a file that cannot be read moves the search on to the next template; a syntax error ends
  // it at once. lua_settop drops the strings of the failed attempt.
  while (status == LUA_ERRFILE) {
    lua_settop(L, 3);
    if ((path = pushNextTemplate(L, path)) == NULL) break;
    expandTemplate(L);
    status = luaL_loadfile(L, lua_tostring(L, -1));
  }
  switch (status) {
    case 0: {
      lua_getglobal(L, "_REQUIREDNAME");  // the previous name
      // Puts the old name below the chunk, so that the call uses up the chunk and leaves the old
      // name under its result. A nested require can then set its own name and put this one back.
      lua_insert(L, -2);
      lua_pushvalue(L, 1);
      lua_setglobal(L, "_REQUIREDNAME");
      lua_call(L, 0, 1);
      lua_insert(L, -2);
      lua_setglobal(L, "_REQUIREDNAME");  // restore it
      // A chunk that returns nothing is recorded as true; with nil in the table the test above
      // would load it again at the next require.
      if (lua_isnil(L, -1)) {
        lua_pushboolean(L, 1);
        lua_replace(L, -2);
      }
      lua_pushvalue(L, 1);
      lua_pushvalue(L, -2);
      lua_rawset(L, 2);  // _LOADED[name] = result
      return 1;
    }
    case LUA_ERRFILE:
      // The search ended with path at NULL, so the full list is fetched again for the message.
      return luaL_error(L, "could not load package `%s' from path `%s'", lua_tostring(L, 1), currentPath(L));
    default:
      return luaL_error(L, "error loading package `%s' (%s)", lua_tostring(L, 1), lua_tostring(L, -1));
  }
}

// The NULL entry stops luaL_openlib. newproxy is not listed because it needs an upvalue, which
// luaopen_base gives it separately.
const luaL_reg base_funcs[] = {
    {"error", luaB_error},
    {"getmetatable", luaB_getmetatable},
    {"setmetatable", luaB_setmetatable},
    {"getfenv", luaB_getfenv},
    {"setfenv", luaB_setfenv},
    {"next", luaB_next},
    {"ipairs", luaB_ipairs},
    {"pairs", luaB_pairs},
    {"print", luaB_print},
    {"tonumber", luaB_tonumber},
    {"tostring", luaB_tostring},
    {"towstring", luaB_towstring},
    {"type", luaB_type},
    {"assert", luaB_assert},
    {"unpack", luaB_unpack},
    {"rawequal", luaB_rawequal},
    {"rawget", luaB_rawget},
    {"rawset", luaB_rawset},
    {"pcall", luaB_pcall},
    {"xpcall", luaB_xpcall},
    {"collectgarbage", luaB_collectgarbage},
    {"gcinfo", luaB_gcinfo},
    {"loadfile", luaB_loadfile},
    {"dofile", luaB_dofile},
    {"loadstring", luaB_loadstring},
    {"require", luaB_require},
    {NULL, NULL},
};

// ---------------------------------------------------------------- coroutines

// Moves narg values to co and resumes it; returns the number of results moved
// back, or -1 with the error value on top of L.
int resumeThread(lua_State* L, lua_State* co, int narg) {
  if (!lua_checkstack(co, narg)) luaL_error(L, "too many arguments to resume");
  lua_xmove(L, co, narg);
  int status = lua_resume(co, narg);
  if (status == 0) {
    // lua_resume gives 0 both for a yield and for a normal end; either way the values left on co's
    // stack are the ones to pass on.
    int nres = lua_gettop(co);
    if (!lua_checkstack(L, nres)) luaL_error(L, "too many results to resume");
    lua_xmove(co, L, nres);
    return nres;
  }
  lua_xmove(co, L, 1);  // the error value
  return -1;
}

int luaB_coresume(lua_State* L) {
  lua_State* co = lua_tothread(L, 1);
  luaL_argcheck(L, co, 1, "coroutine expected");
  int r = resumeThread(L, co, lua_gettop(L) - 1);
  if (r < 0) {
    lua_pushboolean(L, 0);
    lua_insert(L, -2);
    return 2;  // false and the message
  }
  lua_pushboolean(L, 1);
  // With r = 2 the stack v1 v2 true becomes true v1 v2, and 3 values are returned.
  lua_insert(L, -(r + 1));
  return r + 1;  // true and the values
}

int luaB_auxwrap(lua_State* L) {
  lua_State* co = lua_tothread(L, lua_upvalueindex(1));
  int r = resumeThread(L, co, lua_gettop(L));
  if (r < 0) {
    // Text can be joined to a position, but other error values, such as tables, are raised again
    // unchanged. Unlike luaB_coresume, a failure here goes on as an error in the caller.
    if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER) {  // add the position
      luaL_where(L, 1);
      lua_insert(L, -2);
      lua_concat(L, 2);
    }
    lua_error(L);
  }
  return r;
}

int luaB_cocreate(lua_State* L) {
  lua_State* NL = lua_newthread(L);
  luaL_argcheck(L, lua_isfunction(L, 1) && !lua_iscfunction(L, 1), 1, "Lua function expected");
  lua_pushvalue(L, 1);
  // The move takes the copy off L and leaves the thread on top as the result. The body waits on
  // the thread's own stack until the first resume.
  lua_xmove(L, NL, 1);  // the body becomes the thread's first value
  return 1;
}

int luaB_cowrap(lua_State* L) {
  luaB_cocreate(L);
  // luaB_cocreate left the thread on top; as the closure's upvalue it stays alive as long as the
  // closure does.
  lua_pushcclosure(L, luaB_auxwrap, 1);
  return 1;
}

// The result of lua_yield has to be returned straight from the C function; the arguments become
// the results of the resume.
int luaB_yield(lua_State* L) { return lua_yield(L, lua_gettop(L)); }

int luaB_costatus(lua_State* L) {
  lua_State* co = lua_tothread(L, 1);
  luaL_argcheck(L, co, 1, "coroutine expected");
  if (L == co) {
    lua_pushstring(L, "running");
  } else {
    lua_Debug ar;
    // Dead means no active call and an empty stack. A thread that has not started has no call
    // either, but its body still lies on its stack, so it counts as suspended.
    if (lua_getstack(co, 0, &ar) == 0 && lua_gettop(co) == 0)
      lua_pushstring(L, "dead");
    else
      lua_pushstring(L, "suspended");
  }
  return 1;
}

const luaL_reg co_funcs[] = {
    {"create", luaB_cocreate},
    {"wrap", luaB_cowrap},
    {"resume", luaB_coresume},
    {"yield", luaB_yield},
    {"status", luaB_costatus},
    {NULL, NULL},
};

}  // namespace

LUALIB_API int luaopen_base(lua_State* L) {
  // This name and the global table stay at the bottom until the last lua_rawset uses them, so the
  // steps in between must leave the stack balanced.
  lua_pushstring(L, "_G");
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  luaL_openlib(L, NULL, base_funcs, 0);  // into the global table
  lua_pushstring(L, "_VERSION");
  lua_pushstring(L, LUA_VERSION);
  lua_rawset(L, LUA_GLOBALSINDEX);
  // newproxy keeps a weak set of the metatables it made
  lua_pushstring(L, "newproxy");
  lua_newtable(L);
  lua_pushvalue(L, -1);
  lua_setmetatable(L, -2);
  lua_pushstring(L, "__mode");
  lua_pushstring(L, "k");
  lua_rawset(L, -3);
  lua_pushcclosure(L, luaB_newproxy, 1);
  lua_rawset(L, LUA_GLOBALSINDEX);
  lua_rawset(L, LUA_GLOBALSINDEX);  // _G
  luaL_openlib(L, LUA_COLIBNAME, co_funcs, 0);
  lua_pop(L, 1);
  // Has to exist before the first require, which raises an error when the global is not a table.
  lua_newtable(L);
  lua_setglobal(L, kLoaded);
  // the default metatables as they are now, by type name
  static const char* const kDefaultNames[] = {"_boolean", "_lightuserdata", "_number", "_string", "_table",
                                              "_function", "_userdata", "_thread", "_wstring"};
  // The names are picked by tag - LUA_TBOOLEAN, so their order must match the type tags from
  // boolean to wide string. A tag added in that range needs a name at the same position.
  for (int tag = LUA_TBOOLEAN; tag <= LUA_TWSTRING; tag++) {
    lua_pushstring(L, kDefaultNames[tag - LUA_TBOOLEAN]);
    lua_getdefaultmetatable(L, tag);
    lua_rawset(L, LUA_REGISTRYINDEX);
  }
  return 0;
}

// Table library: sizes, insertion and removal, sorting, concatenation, iteration.
#include <limits.h>
#include <stddef.h>

#include "lauxlib.h"
#include "lua.h"
#include "lualib.h"

namespace {

int checkedSize(lua_State* L, int n) {
  luaL_checktype(L, n, LUA_TTABLE);
  return luaL_getn(L, n);
}

int tab_foreachi(lua_State* L) {
  int n = checkedSize(L, 1);
  luaL_checktype(L, 2, LUA_TFUNCTION);
  for (int i = 1; i <= n; i++) {
    lua_pushvalue(L, 2);
    lua_pushnumber(L, (lua_Number)i);
    lua_rawgeti(L, 1, i);
    lua_call(L, 2, 1);
    if (!lua_isnil(L, -1)) return 1;  // stop with that value
    lua_pop(L, 1);
  }
  return 0;
}

int tab_foreach(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  luaL_checktype(L, 2, LUA_TFUNCTION);
  lua_pushnil(L);
  while (lua_next(L, 1)) {
    lua_pushvalue(L, 2);
    lua_pushvalue(L, -3);  // key
    lua_pushvalue(L, -3);  // value
    lua_call(L, 2, 1);
    if (!lua_isnil(L, -1)) return 1;
    lua_pop(L, 2);  // result and value
  }
  return 0;
}

int tab_getn(lua_State* L) {
  lua_pushnumber(L, (lua_Number)checkedSize(L, 1));
  return 1;
}

int tab_setn(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  luaL_setn(L, 1, luaL_checkint(L, 2));
  return 0;
}

int tab_insert(lua_State* L) {
  int v = lua_gettop(L);
  int n = checkedSize(L, 1);
  if (n == INT_MAX) return luaL_error(L, "table overflow");
  n++;
  int pos;
  if (v == 2) {  // append
    pos = n;
  } else {
    pos = luaL_checkint(L, 2);
    if (pos > n) n = pos;  // grows the array
    v = 3;                 // extra arguments are ignored
  }
  luaL_setn(L, 1, n);
  while (--n >= pos) {  // shift up
    lua_rawgeti(L, 1, n);
    lua_rawseti(L, 1, n + 1);
  }
  lua_pushvalue(L, v);
  lua_rawseti(L, 1, pos);
  return 0;
}

int tab_remove(lua_State* L) {
  int n = checkedSize(L, 1);
  int pos = luaL_optint(L, 2, n);
  if (n <= 0 || pos < 1 || pos > n) return 0;  // nothing there to remove
  luaL_setn(L, 1, n - 1);
  lua_rawgeti(L, 1, pos);  // the result
  for (; pos < n; pos++) {  // shift down
    lua_rawgeti(L, 1, pos + 1);
    lua_rawseti(L, 1, pos);
  }
  lua_pushnil(L);
  lua_rawseti(L, 1, n);
  return 1;
}

int tab_concat(lua_State* L) {
  luaL_Buffer b;
  size_t lsep;
  const char* sep = luaL_optlstring(L, 2, "", &lsep);
  int i = luaL_optint(L, 3, 1);
  int n = luaL_optint(L, 4, 0);
  luaL_checktype(L, 1, LUA_TTABLE);
  if (n == 0) n = luaL_getn(L, 1);
  luaL_buffinit(L, &b);
  for (; i <= n; i++) {
    lua_rawgeti(L, 1, i);
    int t = lua_type(L, -1);
    luaL_argcheck(L, t == LUA_TSTRING || t == LUA_TNUMBER, 1, "table contains non-strings");
    luaL_addvalue(&b);
    if (i != n) luaL_addlstring(&b, sep, lsep);
  }
  luaL_pushresult(&b);
  return 1;
}

// ---------------------------------------------------------------- sort
// Quicksort on t[l..u] with the median of three as pivot; the table is
// argument 1, the order function (or nil) argument 2, and n the array size.

void set2(lua_State* L, int i, int j) {
  lua_rawseti(L, 1, i);
  lua_rawseti(L, 1, j);
}

int sortLess(lua_State* L, int a, int b) {
  if (lua_isnil(L, 2)) return lua_lessthan(L, a, b);
  lua_pushvalue(L, 2);
  lua_pushvalue(L, a - 1);  // the function moved the indices
  lua_pushvalue(L, b - 2);
  lua_call(L, 2, 1);
  int res = lua_toboolean(L, -1);
  lua_pop(L, 1);
  return res;
}

void auxsort(lua_State* L, int l, int u, int n) {
  while (l < u) {
    int i, j;
    // order a[l], a[(l+u)/2] and a[u]
    lua_rawgeti(L, 1, l);
    lua_rawgeti(L, 1, u);
    if (sortLess(L, -1, -2))  // a[u] < a[l]?
      set2(L, l, u);
    else
      lua_pop(L, 2);
    if (u - l == 1) break;
    i = (l + u) / 2;
    lua_rawgeti(L, 1, i);
    lua_rawgeti(L, 1, l);
    if (sortLess(L, -2, -1)) {  // a[i] < a[l]?
      set2(L, i, l);
    } else {
      lua_pop(L, 1);
      lua_rawgeti(L, 1, u);
      if (sortLess(L, -1, -2))  // a[u] < a[i]?
        set2(L, i, u);
      else
        lua_pop(L, 2);
    }
    if (u - l == 2) break;
    lua_rawgeti(L, 1, i);  // the pivot
    lua_pushvalue(L, -1);
    lua_rawgeti(L, 1, u - 1);
    set2(L, i, u - 1);
    // a[l] <= P == a[u-1] <= a[u]: partition a[l+1..u-2]
    i = l;
    j = u - 1;
    for (;;) {
      while (lua_rawgeti(L, 1, ++i), sortLess(L, -1, -2)) {
        if (i > u) luaL_error(L, "invalid order function for sorting");
        lua_pop(L, 1);
      }
      // only an inconsistent order function runs past the array; going on
      // would move elements beyond it and leave holes
      if (i > n) luaL_error(L, "invalid order function for sorting");
      while (lua_rawgeti(L, 1, --j), sortLess(L, -3, -1)) {
        if (j < l) luaL_error(L, "invalid order function for sorting");
        lua_pop(L, 1);
      }
      if (j < i) {
        lua_pop(L, 3);  // pivot, a[i], a[j]
        break;
      }
      set2(L, i, j);
    }
    lua_rawgeti(L, 1, u - 1);
    lua_rawgeti(L, 1, i);
    set2(L, u - 1, i);  // the pivot into place
    // recurse into the smaller half, loop on the larger one
    if (i - l < u - i) {
      j = l;
      i = i - 1;
      l = i + 2;
    } else {
      j = i + 1;
      i = u;
      u = j - 2;
    }
    auxsort(L, j, i, n);
  }
}

int tab_sort(lua_State* L) {
  int n = checkedSize(L, 1);
  luaL_checkstack(L, 40, "");
  if (!lua_isnoneornil(L, 2)) luaL_checktype(L, 2, LUA_TFUNCTION);
  lua_settop(L, 2);
  auxsort(L, 1, n, n);
  return 0;
}

const luaL_reg tab_funcs[] = {
    {"concat", tab_concat},
    {"foreach", tab_foreach},
    {"foreachi", tab_foreachi},
    {"getn", tab_getn},
    {"setn", tab_setn},
    {"sort", tab_sort},
    {"insert", tab_insert},
    {"remove", tab_remove},
    {NULL, NULL},
};

}  // namespace

LUALIB_API int luaopen_table(lua_State* L) {
  luaL_openlib(L, LUA_TABLIBNAME, tab_funcs, 0);
  return 1;
}

// Auxiliary functions for building Lua libraries (Lua 5.0.2 interface).
#ifndef lauxlib_h
#define lauxlib_h

#include <limits.h>
#include <stddef.h>
#include <stdio.h>

#include "lua.h"

#ifndef LUALIB_API
#define LUALIB_API
#endif

typedef struct luaL_reg {
  const char* name;
  lua_CFunction func;
} luaL_reg;

// The walk over l stops at an entry whose name is null, so each array must end with one. The nup
// values on top of the stack become upvalues of every function and are popped.
LUALIB_API void luaL_openlib(lua_State* L, const char* libname, const luaL_reg* l, int nup);
LUALIB_API int luaL_getmetafield(lua_State* L, int obj, const char* e);
LUALIB_API int luaL_callmeta(lua_State* L, int obj, const char* e);
LUALIB_API int luaL_typerror(lua_State* L, int narg, const char* tname);
LUALIB_API int luaL_argerror(lua_State* L, int numarg, const char* extramsg);
LUALIB_API const char* luaL_checklstring(lua_State* L, int numArg, size_t* l);
LUALIB_API const char* luaL_optlstring(lua_State* L, int numArg, const char* def, size_t* l);
LUALIB_API lua_Number luaL_checknumber(lua_State* L, int numArg);
LUALIB_API lua_Number luaL_optnumber(lua_State* L, int nArg, lua_Number def);

LUALIB_API void luaL_checkstack(lua_State* L, int sz, const char* msg);
LUALIB_API void luaL_checktype(lua_State* L, int narg, int t);
LUALIB_API void luaL_checkany(lua_State* L, int narg);

// Leaves the metatable on the stack whether it is new (1) or the name was already registered (0),
// so the caller pops it in both cases.
LUALIB_API int luaL_newmetatable(lua_State* L, const char* tname);
LUALIB_API void luaL_getmetatable(lua_State* L, const char* tname);
LUALIB_API void* luaL_checkudata(lua_State* L, int ud, const char* tname);

LUALIB_API void luaL_where(lua_State* L, int lvl);
LUALIB_API int luaL_error(lua_State* L, const char* fmt, ...);

LUALIB_API int luaL_findstring(const char* st, const char* const lst[]);

LUALIB_API int luaL_ref(lua_State* L, int t);
LUALIB_API void luaL_unref(lua_State* L, int t, int ref);

LUALIB_API int luaL_getn(lua_State* L, int t);
LUALIB_API void luaL_setn(lua_State* L, int t, int n);

LUALIB_API int luaL_loadfile(lua_State* L, const char* filename);
LUALIB_API int luaL_loadbuffer(lua_State* L, const char* buff, size_t sz, const char* name);

// Wide strings: the units of a wide string or number argument, else an argument error.
LUALIB_API const lua_WChar* luaL_checklwstring(lua_State* L, int numArg, int* length);

#define luaL_argcheck(L, cond, numarg, extramsg) \
  if (!(cond)) luaL_argerror(L, numarg, extramsg)
#define luaL_checkstring(L, n) (luaL_checklstring(L, (n), NULL))
#define luaL_optstring(L, n, d) (luaL_optlstring(L, (n), (d), NULL))
#define luaL_checkint(L, n) (luaL_numtoint(luaL_checknumber(L, n)))
#define luaL_checklong(L, n) (luaL_numtolong(luaL_checknumber(L, n)))
#define luaL_optint(L, n, d) (luaL_numtoint(luaL_optnumber(L, n, (lua_Number)(d))))
#define luaL_optlong(L, n, d) (luaL_numtolong(luaL_optnumber(L, n, (lua_Number)(d))))

// Number to integer conversions that saturate out of range (NaN gives 0).
inline int luaL_numtoint(lua_Number d) {
  // NaN is the one value unequal to itself. It must leave here: both range tests below are false
  // for it, and the cast is undefined for NaN.
  if (!(d == d)) return 0;
  if (d >= (lua_Number)INT_MAX) return INT_MAX;
  if (d <= (lua_Number)INT_MIN) return INT_MIN;
  // The cast drops the fraction toward zero: 2.9 gives 2 and -2.9 gives -2.
  return (int)d;
}
inline long luaL_numtolong(lua_Number d) {
  if (!(d == d)) return 0;
  // Where long has 64 bits, LONG_MAX rounds up to 2^63 as a double. With >= the value 2^63 itself
  // saturates; with > it would pass and overflow the cast.
  if (d >= (lua_Number)LONG_MAX) return LONG_MAX;
  if (d <= (lua_Number)LONG_MIN) return LONG_MIN;
  return (long)d;
}

// References.
#define LUA_NOREF (-2)
// luaL_ref gives this for nil, which cannot occupy a table slot; luaL_unref ignores negative
// references.
#define LUA_REFNIL (-1)

// String buffers. A wide buffer holds 16-bit units in its storage and flushes
// them as wide-string pieces.
#define LUAL_BUFFERSIZE 1024

// p points into the struct's own array, so a buffer in use must not be copied. Pieces wait on the
// Lua stack between calls, so the caller pops whatever it pushed before the next buffer call,
// except the value meant for luaL_addvalue.
typedef struct luaL_Buffer {
  char* p;      // current position in buffer
  int lvl;      // number of pieces pushed on the stack
  int wide;     // 1 for a wide buffer
  lua_State* L;
  // In a wide buffer these 1024 bytes hold 512 units.
  char buffer[LUAL_BUFFERSIZE];
} luaL_Buffer;

// luaL_prepbuffer runs only when p has reached the end; it moves the full array to the stack and
// resets p, which makes room for the write. B is evaluated several times, so pass no expression
// with side effects.
#define luaL_putchar(B, c) \
  ((void)((B)->p < ((B)->buffer + LUAL_BUFFERSIZE) || luaL_prepbuffer(B)), (*(B)->p++ = (char)(c)))
#define luaL_addchar luaL_putchar
// Only moves p: n counts bytes already written at the pointer from luaL_prepbuffer, at most
// LUAL_BUFFERSIZE.
#define luaL_addsize(B, n) ((B)->p += (n))

LUALIB_API void luaL_buffinit(lua_State* L, luaL_Buffer* B);
LUALIB_API void luaL_wbuffinit(lua_State* L, luaL_Buffer* B);
LUALIB_API char* luaL_prepbuffer(luaL_Buffer* B);
LUALIB_API void luaL_addlstring(luaL_Buffer* B, const char* s, size_t l);
LUALIB_API void luaL_addstring(luaL_Buffer* B, const char* s);
LUALIB_API void luaL_addlwstring(luaL_Buffer* B, const lua_WChar* s, int count);
LUALIB_API void luaL_addvalue(luaL_Buffer* B);
LUALIB_API void luaL_pushresult(luaL_Buffer* B);

// Load and run, reporting errors through _ALERT (or stderr without it).
LUALIB_API int lua_dofile(lua_State* L, const char* filename);
LUALIB_API int lua_dostring(lua_State* L, const char* str);
LUALIB_API int lua_dobuffer(lua_State* L, const char* buff, size_t sz, const char* n);

// Older names.
#define luaL_check_lstr luaL_checklstring
#define luaL_opt_lstr luaL_optlstring
#define luaL_check_number luaL_checknumber
#define luaL_opt_number luaL_optnumber
#define luaL_arg_check luaL_argcheck
#define luaL_check_string luaL_checkstring
#define luaL_opt_string luaL_optstring
#define luaL_check_int luaL_checkint
#define luaL_check_long luaL_checklong
#define luaL_opt_int luaL_optint
#define luaL_opt_long luaL_optlong

#endif

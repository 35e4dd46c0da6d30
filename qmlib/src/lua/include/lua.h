// Lua 5.0.2 embedding interface, with the engine's extensions.
#ifndef lua_h
#define lua_h

#include <cstdarg>
#include <cstddef>

#define LUA_VERSION "Lua 5.0.2"
#define LUA_COPYRIGHT "Copyright (C) 1994-2004 Tecgraf, PUC-Rio"
#define LUA_AUTHORS "R. Ierusalimschy, L. H. de Figueiredo & W. Celes"

// Option for multiple returns in lua_pcall and lua_call.
#define LUA_MULTRET (-1)

// Pseudo-indices.
#define LUA_REGISTRYINDEX (-10000)
#define LUA_GLOBALSINDEX (-10001)
// Upvalues lie below the globals index: upvalue 1 is -10002, upvalue 2 is -10003.
#define lua_upvalueindex(i) (LUA_GLOBALSINDEX - (i))

// Error codes of lua_load and lua_pcall.
#define LUA_ERRRUN 1
#define LUA_ERRFILE 2
#define LUA_ERRSYNTAX 3
#define LUA_ERRMEM 4
#define LUA_ERRERR 5

struct lua_State;
typedef struct lua_State lua_State;

typedef int (*lua_CFunction)(lua_State* L);

// Functions that read/write blocks when loading/dumping chunks.
typedef const char* (*lua_Chunkreader)(lua_State* L, void* ud, size_t* sz);
typedef int (*lua_Chunkwriter)(lua_State* L, const void* p, size_t sz, void* ud);

// Basic types.
#define LUA_TNONE (-1)
// Nil is 0 and none is -1, which lua_isnoneornil relies on with its <= 0 test.
#define LUA_TNIL 0
#define LUA_TBOOLEAN 1
#define LUA_TLIGHTUSERDATA 2
#define LUA_TNUMBER 3
#define LUA_TSTRING 4
#define LUA_TTABLE 5
#define LUA_TFUNCTION 6
#define LUA_TUSERDATA 7
#define LUA_TTHREAD 8
#define LUA_TWSTRING 9
// Number of type tags with a default-metatable slot (0..9 plus a spare).
#define LUA_NUMTAGS 11

// Minimum Lua stack available to a C function.
#define LUA_MINSTACK 20

typedef double lua_Number;
typedef unsigned short lua_WChar;

#define LUA_API
#define LUALIB_API

// State manipulation.
lua_State* lua_open(void);
void lua_close(lua_State* L);
lua_State* lua_newthread(lua_State* L);
lua_CFunction lua_atpanic(lua_State* L, lua_CFunction panicf);

// Basic stack manipulation.
int lua_gettop(lua_State* L);
void lua_settop(lua_State* L, int idx);
void lua_pushvalue(lua_State* L, int idx);
void lua_remove(lua_State* L, int idx);
void lua_insert(lua_State* L, int idx);
void lua_replace(lua_State* L, int idx);
int lua_checkstack(lua_State* L, int sz);
void lua_xmove(lua_State* from, lua_State* to, int n);

// Access functions (stack -> C).
int lua_isnumber(lua_State* L, int idx);
// Also true for numbers, since they convert to strings; compare lua_type with LUA_TSTRING to tell
// them apart.
int lua_isstring(lua_State* L, int idx);
int lua_iscfunction(lua_State* L, int idx);
int lua_isuserdata(lua_State* L, int idx);
int lua_type(lua_State* L, int idx);
const char* lua_typename(lua_State* L, int tp);

int lua_equal(lua_State* L, int idx1, int idx2);
int lua_rawequal(lua_State* L, int idx1, int idx2);
int lua_lessthan(lua_State* L, int idx1, int idx2);

lua_Number lua_tonumber(lua_State* L, int idx);
int lua_toboolean(lua_State* L, int idx);
// Turns a number in the stack slot into a string, so calling it on a numeric key during lua_next
// confuses the traversal. The pointer belongs to Lua and is good only while the string stays
// reachable.
const char* lua_tostring(lua_State* L, int idx);
const lua_WChar* lua_towstring(lua_State* L, int idx);
size_t lua_strlen(lua_State* L, int idx);
lua_CFunction lua_tocfunction(lua_State* L, int idx);
void* lua_touserdata(lua_State* L, int idx);
lua_State* lua_tothread(lua_State* L, int idx);
const void* lua_topointer(lua_State* L, int idx);

// Push functions (C -> stack).
void lua_pushnil(lua_State* L);
void lua_pushnumber(lua_State* L, lua_Number n);
void lua_pushlstring(lua_State* L, const char* s, size_t l);
void lua_pushstring(lua_State* L, const char* s);
void lua_pushlwstring(lua_State* L, const lua_WChar* s, int count);
void lua_pushwstring(lua_State* L, const lua_WChar* s);
const char* lua_pushvfstring(lua_State* L, const char* fmt, va_list argp);
const char* lua_pushfstring(lua_State* L, const char* fmt, ...);
void lua_pushcclosure(lua_State* L, lua_CFunction fn, int n);
void lua_pushboolean(lua_State* L, int b);
void lua_pushlightuserdata(lua_State* L, void* p);

// Get functions (Lua -> stack).
void lua_gettable(lua_State* L, int idx);
void lua_rawget(lua_State* L, int idx);
void lua_rawgeti(lua_State* L, int idx, int n);
void lua_newtable(lua_State* L);
// Lua owns the block and frees it on collection without running a C++ destructor; an object placed
// in it needs a __gc metamethod for that.
void* lua_newuserdata(lua_State* L, size_t sz);
void lua_newuserdatabox(lua_State* L, void* p);
int lua_getmetatable(lua_State* L, int objindex);
void lua_getfenv(lua_State* L, int idx);
void lua_getdefaultmetatable(lua_State* L, int type);

// Set functions (stack -> Lua).
void lua_settable(lua_State* L, int idx);
void lua_rawset(lua_State* L, int idx);
void lua_rawseti(lua_State* L, int idx, int n);
int lua_setmetatable(lua_State* L, int objindex);
int lua_setfenv(lua_State* L, int idx);
void lua_setdefaultmetatable(lua_State* L, int type);

// "do" functions (run Lua code).
void lua_call(lua_State* L, int nargs, int nresults);
// The function and its arguments are replaced by the results, with 0 returned, or on failure by
// one error value. errfunc is a stack index, 0 for none.
int lua_pcall(lua_State* L, int nargs, int nresults, int errfunc);
int lua_cpcall(lua_State* L, lua_CFunction func, void* ud);
int lua_load(lua_State* L, lua_Chunkreader reader, void* dt, const char* chunkname);
int lua_dump(lua_State* L, lua_Chunkwriter writer, void* data);

// Coroutine functions.
int lua_yield(lua_State* L, int nresults);
int lua_resume(lua_State* L, int narg);
// 1 while the state is suspended in a yield.
int lua_isyielded(lua_State* L);

// Garbage-collection functions (values in Kbytes).
int lua_getgcthreshold(lua_State* L);
int lua_getgccount(lua_State* L);
void lua_setgcthreshold(lua_State* L, int newthreshold);

// Miscellaneous functions.
const char* lua_version(void);
int lua_error(lua_State* L);
// Pops a key and pushes the next key and its value; at the end it returns 0 and pushes nothing.
// Start with nil, and pop just the value between steps so that the key is there for the next call.
int lua_next(lua_State* L, int idx);
void lua_concat(lua_State* L, int n);

// Some useful macros.
#define lua_boxpointer(L, u) (*(void**)(lua_newuserdata(L, sizeof(void*))) = (u))
#define lua_unboxpointer(L, i) (*(void**)(lua_touserdata(L, i)))

// A negative index names the new top: n = 1 gives lua_settop(L, -2), which drops one value, and n
// = 0 gives -1, which drops none.
#define lua_pop(L, n) lua_settop(L, -(n)-1)

#define lua_register(L, n, f) (lua_pushstring(L, n), lua_pushcfunction(L, f), lua_settable(L, LUA_GLOBALSINDEX))

#define lua_pushcfunction(L, f) lua_pushcclosure(L, f, 0)

#define lua_isfunction(L, n) (lua_type(L, n) == LUA_TFUNCTION)
#define lua_istable(L, n) (lua_type(L, n) == LUA_TTABLE)
#define lua_islightuserdata(L, n) (lua_type(L, n) == LUA_TLIGHTUSERDATA)
#define lua_isnil(L, n) (lua_type(L, n) == LUA_TNIL)
#define lua_isboolean(L, n) (lua_type(L, n) == LUA_TBOOLEAN)
#define lua_iswstring(L, n) (lua_type(L, n) == LUA_TWSTRING)
#define lua_isnone(L, n) (lua_type(L, n) == LUA_TNONE)
#define lua_isnoneornil(L, n) (lua_type(L, n) <= 0)

// The "" before s makes a pointer fail to compile, where sizeof would give the pointer's size. For
// "abc" sizeof is 4, so 3 bytes are pushed.
#define lua_pushliteral(L, s) lua_pushlstring(L, "" s, (sizeof(s) / sizeof(char)) - 1)

// Compatibility macros and functions.
int lua_pushupvalues(lua_State* L);

#define lua_getregistry(L) lua_pushvalue(L, LUA_REGISTRYINDEX)
// Expects the value on top. lua_insert moves the name beneath it, because lua_settable takes the
// key from under the value; both are popped.
#define lua_setglobal(L, s) (lua_pushstring(L, s), lua_insert(L, -2), lua_settable(L, LUA_GLOBALSINDEX))
#define lua_getglobal(L, s) (lua_pushstring(L, s), lua_gettable(L, LUA_GLOBALSINDEX))

// Also defined in lauxlib.h. A macro may be defined again only with the same tokens, so change
// both together.
#define LUA_NOREF (-2)
#define LUA_REFNIL (-1)

// A nonzero lock pops the top value into the registry and gives its reference; zero raises an
// error, so the final 0 is never reached. luaL_ref is declared in lauxlib.h, which users of this
// macro must include.
#define lua_ref(L, lock) ((lock) ? luaL_ref(L, LUA_REGISTRYINDEX) : (lua_pushstring(L, "unlocked references are obsolete"), lua_error(L), 0))
#define lua_unref(L, ref) luaL_unref(L, LUA_REGISTRYINDEX, (ref))
#define lua_getref(L, ref) lua_rawgeti(L, LUA_REGISTRYINDEX, ref)

// Formats of numbers when converted to text.
#define LUA_NUMBER_SCAN "%lf"
// 14 digits do not keep every double exactly: 2^53 becomes 9.007199254741e+15.
#define LUA_NUMBER_FMT "%.14g"

// ======================================================================
// Debug API
// ======================================================================

// Event codes.
#define LUA_HOOKCALL 0
#define LUA_HOOKRET 1
#define LUA_HOOKLINE 2
#define LUA_HOOKCOUNT 3
#define LUA_HOOKTAILRET 4

// Event masks.
#define LUA_MASKCALL (1 << LUA_HOOKCALL)
// Each mask is the bit at its event code, so masks combine with |: returns and lines give 2 | 4 =
// 6. LUA_HOOKTAILRET has no mask of its own; it comes with LUA_MASKRET.
#define LUA_MASKRET (1 << LUA_HOOKRET)
#define LUA_MASKLINE (1 << LUA_HOOKLINE)
#define LUA_MASKCOUNT (1 << LUA_HOOKCOUNT)

#define LUA_IDSIZE 60

struct lua_Debug;
typedef struct lua_Debug lua_Debug;

typedef void (*lua_Hook)(lua_State* L, lua_Debug* ar);

// Level 0 is the running function, 1 its caller. A nonzero result means ar now identifies that
// call for lua_getinfo and lua_getlocal; 0 means the stack is not that deep.
int lua_getstack(lua_State* L, int level, lua_Debug* ar);
int lua_getinfo(lua_State* L, const char* what, lua_Debug* ar);
const char* lua_getlocal(lua_State* L, const lua_Debug* ar, int n);
const char* lua_setlocal(lua_State* L, const lua_Debug* ar, int n);
const char* lua_getupvalue(lua_State* L, int funcindex, int n);
const char* lua_setupvalue(lua_State* L, int funcindex, int n);

int lua_sethook(lua_State* L, lua_Hook func, int mask, int count);
lua_Hook lua_gethook(lua_State* L);
int lua_gethookmask(lua_State* L);
int lua_gethookcount(lua_State* L);

// lua_getinfo fills the fields whose letter, shown in parentheses, is in its what text; the rest
// keep their old bytes, so read only what was asked for.
struct lua_Debug {
  int event;
  const char* name;      // (n)
  const char* namewhat;  // (n) "global", "local", "field", "method"
  const char* what;      // (S) "Lua", "C", "main", "tail"
  const char* source;    // (S)
  // -1 when no line is known, as for a C function.
  int currentline;       // (l)
  int nups;              // (u) number of upvalues
  int linedefined;       // (S)
  char short_src[LUA_IDSIZE];  // (S)
  // private part
  int i_ci;  // active function
};

#endif

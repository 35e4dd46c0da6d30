// Stack and call structure of Lua.
#ifndef ldo_h
#define ldo_h

#include <cstddef>

#include "lobject.h"
#include "lstate.h"

struct Zio;
struct Mbuffer;

// The one exception type of the Lua core: thrown by luaD_throw, caught at
// the protected boundaries.
struct lua_exception {
  int status;
};

#define luaD_checkstack(L, n)                                                    \
  if ((reinterpret_cast<char*>(L->stack_last) - reinterpret_cast<char*>(L->top)) <= \
      static_cast<ptrdiff_t>((n) * sizeof(TObject)))                             \
    luaD_growstack(L, n);

#define incr_top(L) \
  {                 \
    luaD_checkstack(L, 1); \
    L->top++;       \
  }

#define savestack(L, p) (reinterpret_cast<char*>(p) - reinterpret_cast<char*>(L->stack))
#define restorestack(L, n) (reinterpret_cast<TObject*>(reinterpret_cast<char*>(L->stack) + (n)))

#define saveci(L, p) (reinterpret_cast<char*>(p) - reinterpret_cast<char*>(L->base_ci))
#define restoreci(L, n) (reinterpret_cast<CallInfo*>(reinterpret_cast<char*>(L->base_ci) + (n)))

// Type of protected functions, to be run by `runprotected'.
typedef void (*Pfunc)(lua_State* L, void* ud);

void luaD_resetprotection(lua_State* L);
// Parses (bin 0) or undumps (bin 1) the chunk in z, pushes its closure.
int luaD_protectedparser(lua_State* L, Zio* z, int bin);
void luaD_callhook(lua_State* L, int event, int line);
// Results of luaD_precall.
#define PCRLUA 0    // a Lua function: its frame is ready for the VM
#define PCRC 1      // a C function that has returned
#define PCRYIELD 2  // a C function that yielded

// Prepares a call of the function at func: runs a C function, or sets up
// the frame of a Lua function.
int luaD_precall(lua_State* L, StkId func, int nresults);
void luaD_call(lua_State* L, StkId func, int nResults);
int luaD_pcall(lua_State* L, Pfunc func, void* u, ptrdiff_t oldtop, ptrdiff_t ef);
void luaD_poscall(lua_State* L, int wanted, StkId firstResult);
void luaD_reallocCI(lua_State* L, int newsize);
void luaD_reallocstack(lua_State* L, int newsize);
void luaD_growstack(lua_State* L, int n);

[[noreturn]] void luaD_throw(lua_State* L, int errcode);
int luaD_rawrunprotected(lua_State* L, Pfunc f, void* ud);

// Puts the error object of `errcode' at oldtop.
void luaD_seterrorobj(lua_State* L, int errcode, StkId oldtop);

#endif

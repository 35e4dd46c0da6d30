// Garbage collector.
#ifndef lgc_h
#define lgc_h

#include "lobject.h"

// Bits of `marked'.
#define MARKBIT 0       // reached in this cycle
#define FINALIZEDBIT 3  // userdata whose finalizer has run (or has none)
#define FIXEDBIT 4      // never collected
#define SEPARATEDBIT 5  // userdata waiting for its finalizer

#define ismarked(x) ((x)->gch.marked & (1 << MARKBIT))
#define setbit_(x, b) ((x) |= static_cast<lu_byte>(1 << (b)))
#define resetbit_(x, b) ((x) &= static_cast<lu_byte>(~(1 << (b))))

#ifdef LUA_GC_STRESS  // collect at every check (for testing the core)
#define luaC_checkGC(L) luaC_collectgarbage(L)
#else
#define luaC_checkGC(L)                                 \
  do {                                                  \
    if (G(L)->nblocks >= G(L)->GCthreshold) luaC_collectgarbage(L); \
  } while (0)
#endif

// Frees unmarked userdata finalizers pending, separates, etc.
size_t luaC_separateudata(lua_State* L);
void luaC_callGCTM(lua_State* L);
// Frees every object (all != 0) or only the unmarked ones.
void luaC_sweep(lua_State* L, int all);
void luaC_collectgarbage(lua_State* L);
// Links a new object into the list of collectable objects.
void luaC_link(lua_State* L, GCObject* o, lu_byte tt);

#endif

// Interface to the memory manager.
#include "lmem.h"

#include <cstdlib>

#include "ldo.h"
#include "lobject.h"
#include "lstate.h"

// Allocates, resizes and frees blocks through luaM_realloc, which also keeps the global byte count
// nblocks current. luaM_growaux builds on it to enlarge arrays by doubling, up to the caller's
// limit, and raises the caller's message when fewer than MINSIZEARRAY places could be gained.
#define MINSIZEARRAY 4

void* luaM_growaux(lua_State* L, void* block, int* size, int size_elem, int limit, const char* errormsg) {
  int newsize;
  if (*size >= limit / 2) {  // cannot double it?
    if (*size >= limit - MINSIZEARRAY)  // try something smaller...
      luaO_pushfstring(L, "%s", errormsg), luaD_throw(L, LUA_ERRRUN);  // ok, ok, no space
    newsize = limit;  // still have at least MINSIZEARRAY free places
  } else {
    newsize = (*size) * 2;
    if (newsize < MINSIZEARRAY) newsize = MINSIZEARRAY;
  }
  // A throw in here leaves the old block and *size still matching, because *size changes only
  // after the call returns.
  void* newblock = luaM_realloc(L, block, static_cast<lu_mem>(*size) * static_cast<lu_mem>(size_elem),
                                static_cast<lu_mem>(newsize) * static_cast<lu_mem>(size_elem));
  *size = newsize;
  return newblock;
}

void* luaM_realloc(lua_State* L, void* block, lu_mem oldsize, lu_mem size) {
  global_State* g = G(L);
  if (size == 0) {
    if (block != nullptr) {
      if (g) g->frealloc(block, 0);
      else std::free(block);
      block = nullptr;
    } else {
      return nullptr;  // avoid `nblocks' computations when oldsize == size == 0
    }
  } else if (size >= MAX_SIZET) {
    luaO_pushfstring(L, "memory allocation error: block too big");
    luaD_throw(L, LUA_ERRMEM);
  } else {
    void* nb = g ? g->frealloc(block, size) : std::realloc(block, size);
    if (nb == nullptr) {
      if (g) luaD_throw(L, LUA_ERRMEM);
      return nullptr;
    }
    block = nb;
  }
  if (g) {
    // oldsize must be the block's real size, or the count from which GCthreshold is set drifts.
    g->nblocks -= oldsize;
    g->nblocks += size;
  }
  return block;
}

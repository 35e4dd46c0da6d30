// Interface to the memory manager.
#ifndef lmem_h
#define lmem_h

#include <cstddef>

#include "llimits.h"
#include "lua.h"

#define MEMERRMSG "not enough memory"

// All memory of a state goes through here: reallocates `block' from
// `oldsize' to `size' bytes (frees it for size 0); raises a memory error
// when the allocation fails.
void* luaM_realloc(lua_State* L, void* block, lu_mem oldsize, lu_mem size);

void* luaM_growaux(lua_State* L, void* block, int* size, int size_elem, int limit, const char* errormsg);

#define luaM_free(L, b, s) luaM_realloc(L, (b), (s), 0)
#define luaM_freelem(L, b) luaM_realloc(L, (b), sizeof(*(b)), 0)
#define luaM_freearray(L, b, n, t) luaM_realloc(L, (b), static_cast<lu_mem>(n) * static_cast<lu_mem>(sizeof(t)), 0)

#define luaM_malloc(L, t) luaM_realloc(L, nullptr, 0, (t))
#define luaM_new(L, t) static_cast<t*>(luaM_malloc(L, sizeof(t)))
#define luaM_newvector(L, n, t) static_cast<t*>(luaM_malloc(L, static_cast<lu_mem>(n) * static_cast<lu_mem>(sizeof(t))))

#define luaM_growvector(L, v, nelems, size, t, limit, e) \
  if ((nelems) + 1 > (size)) ((v) = static_cast<t*>(luaM_growaux(L, v, &(size), sizeof(t), limit, e)))

#define luaM_reallocvector(L, v, oldn, n, t)                                                   \
  ((v) = static_cast<t*>(luaM_realloc(L, v, static_cast<lu_mem>(oldn) * static_cast<lu_mem>(sizeof(t)), \
                                      static_cast<lu_mem>(n) * static_cast<lu_mem>(sizeof(t)))))

#endif

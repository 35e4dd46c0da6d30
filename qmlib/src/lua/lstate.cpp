// Global state.
#include "lstate.h"

#include <cstdlib>

#include "ldebug.h"
#include "ldo.h"
#include "lfunc.h"
#include "lgc.h"
#include "lmem.h"
#include "lstring.h"
#include "ltable.h"
#include "ltm.h"

void luaX_init(lua_State* L);

namespace {

// The main thread and the global state in one block.
struct LG {
  lua_State l;
  global_State g;
};

void* l_alloc(void* block, size_t nsize) {
  if (nsize == 0) {
    std::free(block);
    return nullptr;
  }
  return (block == nullptr) ? std::malloc(nsize) : std::realloc(block, nsize);
}

void stack_init(lua_State* L1, lua_State* L) {
  L1->stack = luaM_newvector(L, BASIC_STACK_SIZE + EXTRA_STACK, TObject);
  L1->stacksize = BASIC_STACK_SIZE + EXTRA_STACK;
  L1->top = L1->stack;
  L1->stack_last = L1->stack + (L1->stacksize - EXTRA_STACK) - 1;
  for (int i = 0; i < L1->stacksize; i++) setnilvalue(L1->stack + i);
  L1->base_ci = luaM_newvector(L, BASIC_CI_SIZE, CallInfo);
  L1->ci = L1->base_ci;
  L1->ci->state = CI_C;
  L1->ci->func = L1->top;
  setnilvalue(L1->top++);  // `function' entry for this `ci'
  L1->base = L1->ci->base = L1->top;
  L1->ci->top = L1->top + LUA_MINSTACK;
  L1->ci->savedpc = nullptr;
  L1->ci->nresults = 0;
  L1->ci->tailcalls = 0;
  L1->size_ci = BASIC_CI_SIZE;
  L1->end_ci = L1->base_ci + L1->size_ci;
}

void freestack(lua_State* L, lua_State* L1) {
  luaM_freearray(L, L1->base_ci, L1->size_ci, CallInfo);
  luaM_freearray(L, L1->stack, L1->stacksize, TObject);
}

// Opens the parts of a state that may raise memory errors.
void f_luaopen(lua_State* L, void*) {
  global_State* g = G(L);
  stack_init(L, L);  // init stack
  // the no-metatable marker, then the default metatables of tags 1..9
  g->nometa = luaH_new(L, 0, 0);
  g->nometa->metatable = g->nometa;
  for (int i = LUA_TBOOLEAN; i <= LUA_TWSTRING; i++) {
    Table* mt = luaH_new(L, 0, 0);
    mt->metatable = g->nometa;
    g->mt[i] = mt;
    sethvalue(&g->mtval[i], mt);
  }
  sethvalue(gt(L), luaH_new(L, 0, 4));  // table of globals
  sethvalue(registry(L), luaH_new(L, 4, 4));  // registry
  luaS_resize(L, MINSTRTABSIZE);  // initial size of string table
  luaT_init(L);
  luaX_init(L);
  luaS_fix(luaS_newliteral(L, MEMERRMSG));
  g->GCthreshold = 4 * g->nblocks;
}

void preinit_state(lua_State* L) {
  L->stack = nullptr;
  L->stacksize = 0;
  L->errorJmp = nullptr;
  L->hook = nullptr;
  L->hookmask = 0;
  L->basehookcount = 0;
  L->allowhook = 1;
  L->hookcount = 0;
  L->openupval = nullptr;
  L->size_ci = 0;
  L->nCcalls = 0;
  L->baseCcalls = 0;
  L->base_ci = L->ci = nullptr;
  L->end_ci = nullptr;
  L->top = L->base = L->stack_last = nullptr;
  L->errfunc = 0;
  L->nyield = 0;
  L->gclist = nullptr;
  setnilvalue(gt(L));
}

void close_state(lua_State* L) {
  global_State* g = G(L);
  luaF_close(L, L->stack);  // close all upvalues for this thread
  luaC_sweep(L, 1);  // collect all elements
  luaS_freeall(L);
  freestack(L, L);
  g->frealloc(reinterpret_cast<LG*>(L), 0);
}

void callallgcTM(lua_State* L, void*) { luaC_callGCTM(L); }

}  // namespace

lua_State* luaE_newthread(lua_State* L) {
  lua_State* L1 = static_cast<lua_State*>(luaM_malloc(L, sizeof(lua_State)));
  luaC_link(L, valtogco(L1), LUA_TTHREAD);
  preinit_state(L1);
  L1->l_G = L->l_G;
  stack_init(L1, L);  // init stack
  setobj2n(gt(L1), gt(L));  // share table of globals
  return L1;
}

void luaE_freethread(lua_State* L, lua_State* L1) {
  luaF_close(L1, L1->stack);  // close all upvalues for this thread
  freestack(L, L1);
  luaM_free(L, L1, sizeof(lua_State));
}

lua_State* lua_open(void) {
  LG* lg = static_cast<LG*>(l_alloc(nullptr, sizeof(LG)));
  if (lg == nullptr) return nullptr;
  lua_State* L = &lg->l;
  global_State* g = &lg->g;
  L->next = nullptr;
  L->tt = LUA_TTHREAD;
  L->marked = 0;
  L->l_G = g;
  preinit_state(L);
  g->frealloc = l_alloc;
  g->mainthread = L;
  g->GCthreshold = 0;  // mark it as unfinished state
  g->strt.size = 0;
  g->strt.nuse = 0;
  g->strt.hash = nullptr;
  setnilvalue(registry(L));
  g->panic = nullptr;
  g->rootgc = nullptr;
  g->rootudata = nullptr;
  g->tmudata = nullptr;
  g->gray = nullptr;
  g->weak = nullptr;
  g->gcrunning = 0;
  g->nestedC = 0;
  setnilvalue(gkey(g->dummynode));
  setnilvalue(gval(g->dummynode));
  g->dummynode->next = nullptr;
  g->nblocks = sizeof(LG);
  for (int i = 0; i < TM_N; i++) g->tmname[i] = nullptr;
  for (int i = 0; i < LUA_NUMTAGS; i++) {
    g->mt[i] = nullptr;
    setnilvalue(&g->mtval[i]);
  }
  g->nometa = nullptr;
  if (luaD_rawrunprotected(L, f_luaopen, nullptr) != 0) {
    // memory allocation error: free partial state
    close_state(L);
    L = nullptr;
  }
  return L;
}

void lua_close(lua_State* L) {
  L = G(L)->mainthread;  // only the main thread can be closed
  luaF_close(L, L->stack);  // close all upvalues for this thread
  luaC_separateudata(L);  // separate userdata to be collected
  L->errfunc = 0;  // no error function during GC metamethods
  do {  // repeat until no more errors
    L->ci = L->base_ci;
    L->base = L->top = L->ci->base;
    L->nCcalls = 0;
  } while (luaD_rawrunprotected(L, callallgcTM, nullptr) != 0);
  close_state(L);
}

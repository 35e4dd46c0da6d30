// Global and per-thread state.
#ifndef lstate_h
#define lstate_h

#include "lobject.h"
#include "ltm.h"
#include "lua.h"

struct lua_longjmp;  // defined in ldo.cpp

// Extra stack space to handle tag-method calls and other extra slots.
#define EXTRA_STACK 5

#define BASIC_CI_SIZE 8
#define BASIC_STACK_SIZE (2 * LUA_MINSTACK)

struct stringtable {
  GCObject** hash;
  lu_hash nuse;  // number of elements
  int size;
};

// Call-info flags.
#define CI_C (1 << 0)       // a C function
#define CI_YIELD (1 << 1)   // C function suspended in a yield

// Information about a call.
struct CallInfo {
  StkId func;  // function index in the stack
  StkId base;  // base for this function
  StkId top;   // top for this function
  const Instruction* savedpc;  // current instruction (Lua functions)
  int nresults;  // expected number of results from this function
  int tailcalls;  // number of tail calls lost under this entry
  int state;  // CI_* flags
};

#define curr_func(L) (clvalue(L->ci->func))
#define ci_func(ci) (clvalue((ci)->func))
#define f_isLua(ci) (!ci_func(ci)->c.isC)
#define isLua(ci) (ttisfunction((ci)->func) && f_isLua(ci))

// Global state, shared by all threads of a state.
struct global_State {
  stringtable strt;  // hash table for strings
  GCObject* rootgc;  // list of (almost) all collectable objects
  GCObject* rootudata;  // (separated) list of all userdata
  GCObject* tmudata;  // list of userdata to be GC'd
  lu_mem GCthreshold;
  lu_mem nblocks;  // number of bytes currently allocated
  lua_CFunction panic;  // to be called in unprotected errors
  TObject _registry;
  lua_State* mainthread;
  Node dummynode[1];  // common node array for all empty tables
  TString* tmname[TM_N];  // array with tag-method names
  Table* mt[LUA_NUMTAGS];  // default metatables per type tag (null: none)
  TObject mtval[LUA_NUMTAGS];  // the same as values (nil: none)
  Table* nometa;  // metatable of tables and userdata that have none
  // The one allocation function: realloc, or free when nsize is 0.
  void* (*frealloc)(void* block, size_t nsize);
  GCObject* gray;  // objects to traverse during the mark phase
  GCObject* weak;  // weak tables found during the mark phase
  lu_byte gcrunning;  // a collection or its finalizers are running
  int nestedC;  // nested C-level calls and resumes over all threads
};

// Per-thread state.
struct lua_State {
  CommonHeader;
  StkId top;  // first free slot in the stack
  StkId base;  // base of current function
  global_State* l_G;
  CallInfo* ci;  // call info for current function
  StkId stack_last;  // last free slot in the stack
  StkId stack;  // stack base
  int stacksize;
  CallInfo* end_ci;  // points after end of ci array
  CallInfo* base_ci;  // array of CallInfo's
  int size_ci;  // size of array `base_ci'
  unsigned short nCcalls;  // number of nested C calls
  unsigned short baseCcalls;  // nested C calls when resuming coroutine
  lu_byte hookmask;
  lu_byte allowhook;
  int basehookcount;
  int hookcount;
  lua_Hook hook;
  TObject _gt;  // table of globals
  GCObject* openupval;  // list of open upvalues in this stack
  GCObject* gclist;
  lua_longjmp* errorJmp;  // current error recover point
  ptrdiff_t errfunc;  // current error handling function (stack index)
  int nyield;  // number of values of the pending yield
};

#define G(L) ((L)->l_G)
#define registry(L) (&G(L)->_registry)
#define gt(L) (&(L)->_gt)

// Union of all collectable objects.
union GCObject {
  GCheader gch;
  union TString ts;
  union Udata u;
  union Closure cl;
  struct Table h;
  struct Proto p;
  struct UpVal uv;
  struct lua_State th;  // thread
};

// Macros to convert a GCObject into a specific value.
#define gcotots(o) (&(o)->ts)
#define gcotou(o) (&(o)->u)
#define gcotocl(o) (&(o)->cl)
#define gcotoh(o) (&(o)->h)
#define gcotop(o) (&(o)->p)
#define gcotouv(o) (&(o)->uv)
#define ngcotouv(o) (&(o)->uv)
#define gcototh(o) (&(o)->th)

// Macro to convert any value into a GCObject.
#define valtogco(v) (reinterpret_cast<GCObject*>(v))

lua_State* luaE_newthread(lua_State* L);
void luaE_freethread(lua_State* L, lua_State* L1);

#endif

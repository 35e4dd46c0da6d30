// Stack and call structure of Lua: calls, errors, coroutines.
#include "ldo.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "ldebug.h"
#include "lfunc.h"
#include "lgc.h"
#include "lmem.h"
#include "lobject.h"
#include "lopcodes.h"
#include "lparser.h"
#include "lstate.h"
#include "lstring.h"
#include "ltable.h"
#include "ltm.h"
#include "lundump.h"
#include "lvm.h"
#include "lzio.h"

// Chain of protected boundaries of a thread.
struct lua_longjmp {
  lua_longjmp* previous;
  int status;
};

// Largest number of stack slots of one thread.
#define LUA_MAXSTACKSLOTS 1000000

void luaD_seterrorobj(lua_State* L, int errcode, StkId oldtop) {
  switch (errcode) {
    case LUA_ERRMEM:
      setsvalue2s(oldtop, luaS_newliteral(L, MEMERRMSG));
      break;
    case LUA_ERRERR:
      setsvalue2s(oldtop, luaS_newliteral(L, "error in error handling"));
      break;
    case LUA_ERRSYNTAX:
    case LUA_ERRRUN:
      setobjs2s(oldtop, L->top - 1);  // error message on current top
      break;
  }
  L->top = oldtop + 1;
}

void luaD_throw(lua_State* L, int errcode) {
  if (L->errorJmp) throw lua_exception{errcode};
  if (G(L)->panic) G(L)->panic(L);
  std::exit(EXIT_FAILURE);
}

int luaD_rawrunprotected(lua_State* L, Pfunc f, void* ud) {
  lua_longjmp lj;
  lj.status = 0;
  lj.previous = L->errorJmp;  // chain new error handler
  L->errorJmp = &lj;
  int nestedC = G(L)->nestedC;
  try {
    f(L, ud);
  } catch (const lua_exception& e) {
    lj.status = e.status;
    G(L)->nestedC = nestedC;
  } catch (const std::bad_alloc&) {
    lj.status = LUA_ERRMEM;
    G(L)->nestedC = nestedC;
  }
  L->errorJmp = lj.previous;  // restore old error handler
  return lj.status;
}

static void restore_stack_limit(lua_State* L) {
  L->stack_last = L->stack + L->stacksize - 1 - EXTRA_STACK;
  if (L->size_ci > LUA_MAXCALLS) {  // there was an overflow?
    int inuse = static_cast<int>(L->ci - L->base_ci);
    if (inuse + 1 < LUA_MAXCALLS)  // can `undo' overflow?
      luaD_reallocCI(L, LUA_MAXCALLS);
  }
}

// ---- Stack reallocation ----

static void correctstack(lua_State* L, TObject* oldstack) {
  L->top = (L->top - oldstack) + L->stack;
  for (GCObject* up = L->openupval; up != nullptr; up = up->gch.next)
    gcotouv(up)->v = (gcotouv(up)->v - oldstack) + L->stack;
  for (CallInfo* ci = L->base_ci; ci <= L->ci; ci++) {
    ci->top = (ci->top - oldstack) + L->stack;
    ci->base = (ci->base - oldstack) + L->stack;
    ci->func = (ci->func - oldstack) + L->stack;
  }
  L->base = L->ci->base;
}

void luaD_reallocstack(lua_State* L, int newsize) {
  TObject* oldstack = L->stack;
  int realsize = newsize + 1 + EXTRA_STACK;
  luaM_reallocvector(L, L->stack, L->stacksize, realsize, TObject);
  for (int i = L->stacksize; i < realsize; i++) setnilvalue(L->stack + i);
  L->stacksize = realsize;
  L->stack_last = L->stack + newsize;
  correctstack(L, oldstack);
}

void luaD_reallocCI(lua_State* L, int newsize) {
  CallInfo* oldci = L->base_ci;
  luaM_reallocvector(L, L->base_ci, L->size_ci, newsize, CallInfo);
  L->size_ci = newsize;
  L->ci = (L->ci - oldci) + L->base_ci;
  L->end_ci = L->base_ci + L->size_ci;
}

void luaD_growstack(lua_State* L, int n) {
  if (L->stacksize > LUA_MAXSTACKSLOTS) {  // overflow while handling overflow?
    if (L->stacksize > LUA_MAXSTACKSLOTS + 2 * LUA_MINSTACK + EXTRA_STACK + 2 * MAXSTACK) luaD_throw(L, LUA_ERRERR);
    luaD_reallocstack(L, L->stacksize + n);  // room for the error handling
    return;
  }
  if (n <= L->stacksize)  // double size is enough?
    luaD_reallocstack(L, 2 * L->stacksize);
  else
    luaD_reallocstack(L, L->stacksize + n + EXTRA_STACK);
  if (L->stacksize > LUA_MAXSTACKSLOTS) {
    luaD_reallocstack(L, L->stacksize + 2 * LUA_MINSTACK);
    luaG_runerror(L, "stack overflow");
  }
}

static void luaD_growCI(lua_State* L) {
  if (L->size_ci > LUA_MAXCALLS)  // overflow while handling overflow?
    luaD_throw(L, LUA_ERRERR);
  luaD_reallocCI(L, 2 * L->size_ci);
  if (L->size_ci > LUA_MAXCALLS) luaG_runerror(L, "stack overflow");
}

static inline CallInfo* inc_ci(lua_State* L) {
  if (L->ci + 1 >= L->end_ci) luaD_growCI(L);
  return ++L->ci;
}

void luaD_callhook(lua_State*, int, int) {}

// ---- Calls ----

// Packs the extra arguments of a vararg function into the table `arg'
// (with field n) that follows the fixed parameters.
static void adjust_varargs(lua_State* L, int nfixargs, StkId base) {
  int actual = static_cast<int>(L->top - base);  // actual number of arguments
  if (actual < nfixargs) {
    luaD_checkstack(L, nfixargs - actual);
    for (; actual < nfixargs; ++actual) setnilvalue(L->top++);
  }
  int nextra = actual - nfixargs;  // number of extra arguments
  Table* htab = luaH_new(L, nextra, 1);  // create `arg' table
  for (int i = 0; i < nextra; i++)  // move extra args to table
    setobj2n(luaH_setnum(L, htab, i + 1), L->top - nextra + i);
  // store counter in field `n'
  TObject nname;
  setsvalue(&nname, luaS_newliteral(L, "n"));
  setnvalue(luaH_set(L, htab, &nname), static_cast<lua_Number>(nextra));
  L->top -= nextra;
  sethvalue(L->top, htab);
  incr_top(L);
}

static StkId tryfuncTM(lua_State* L, StkId func) {
  const TObject* tm = luaT_gettmbyobj(L, func, TM_CALL);
  ptrdiff_t funcr = savestack(L, func);
  if (!ttisfunction(tm)) luaG_typeerror(L, func, "call");
  // open a hole inside the stack at `func'
  luaD_checkstack(L, 1);
  func = restorestack(L, funcr);
  for (StkId p = L->top; p > func; p--) setobjs2s(p, p - 1);
  L->top++;
  setobj2s(func, tm);  // tag method is the new function to be called
  return func;
}

[[gnu::noinline]] static int precallC(lua_State* L, StkId func, int nresults);

int luaD_precall(lua_State* L, StkId func, int nresults) {
  if (!ttisfunction(func))  // `func' is not a function?
    func = tryfuncTM(L, func);  // check the `function' tag method
  Closure* cl = clvalue(func);
  if (!cl->c.isC) {  // Lua function? prepare its call
    Proto* p = cl->l.p;
    int needed = p->maxstacksize + p->numparams + 1;
    if (L->stack_last - L->top <= needed) {
      ptrdiff_t funcr = savestack(L, func);
      luaD_growstack(L, needed);
      func = restorestack(L, funcr);
    }
    StkId base = func + 1;
    if (p->is_vararg) {
      ptrdiff_t funcr = savestack(L, func);
      adjust_varargs(L, p->numparams, base);  // may move the stack
      func = restorestack(L, funcr);
      base = func + 1;
    } else if (L->top > base + p->numparams) {
      L->top = base + p->numparams;  // drop the extra arguments
    }
    CallInfo* ci = inc_ci(L);  // now `enter' new function
    StkId top = base + p->maxstacksize;
    ci->func = func;
    L->base = ci->base = base;
    ci->top = top;
    ci->savedpc = p->code;  // starting point
    ci->tailcalls = 0;
    ci->nresults = nresults;
    ci->state = 0;
    for (StkId st = L->top; st < top; st++) setnilvalue(st);
    L->top = top;
    return PCRLUA;
  }
  return precallC(L, func, nresults);
}

// The C part of luaD_precall: calls the function and adjusts its results.
static int precallC(lua_State* L, StkId func, int nresults) {  // C function: call it
  ptrdiff_t funcr = savestack(L, func);
  luaD_checkstack(L, LUA_MINSTACK);  // ensure minimum stack size
  CallInfo* ci = inc_ci(L);  // now `enter' new function
  ci->func = restorestack(L, funcr);
  L->base = ci->base = ci->func + 1;
  ci->top = L->top + LUA_MINSTACK;
  ci->savedpc = nullptr;
  ci->tailcalls = 0;
  ci->nresults = nresults;
  ci->state = CI_C;
  int n = (*clvalue(ci->func)->c.f)(L);  // do the actual call
  if (n < 0) return PCRYIELD;  // yielding
  luaD_poscall(L, nresults, L->top - n);
  return PCRC;
}

void luaD_poscall(lua_State* L, int wanted, StkId firstResult) {
  StkId res = L->ci->func;  // res == final position of 1st result
  L->ci--;
  L->base = L->ci->base;  // restore base
  // move results to correct place
  while (wanted != 0 && firstResult < L->top) {
    setobjs2s(res++, firstResult++);
    wanted--;
  }
  while (wanted-- > 0) setnilvalue(res++);
  L->top = res;
}

// Calls a function (C or Lua). The function to be called is at *func; the
// arguments are on the stack, right after the function. When returns, all
// the results are on the stack, starting at the original function position.
void luaD_call(lua_State* L, StkId func, int nResults) {
  if (++L->nCcalls >= LUA_MAXCCALLS) {
    if (L->nCcalls == LUA_MAXCCALLS)
      luaG_runerror(L, "C stack overflow");
    else if (L->nCcalls >= (LUA_MAXCCALLS + (LUA_MAXCCALLS >> 3)))
      luaD_throw(L, LUA_ERRERR);  // error while handling stack error
  }
  if (++G(L)->nestedC >= LUA_MAXNESTEDC) {
    if (G(L)->nestedC == LUA_MAXNESTEDC)
      luaG_runerror(L, "C stack overflow");
    else if (G(L)->nestedC >= LUA_MAXNESTEDC + (LUA_MAXNESTEDC >> 3))
      luaD_throw(L, LUA_ERRERR);
  }
  int r = luaD_precall(L, func, nResults);
  if (r == PCRLUA) luaV_execute(L, 1);  // call it
  else if (r == PCRYIELD) luaG_runerror(L, "attempt to yield across metamethod/C-call boundary");
  G(L)->nestedC--;
  L->nCcalls--;
  luaC_checkGC(L);
}

// ---- Coroutines ----

static void resume(lua_State* L, void* ud) {
  int nargs = *static_cast<int*>(ud);
  CallInfo* ci = L->ci;
  if (ci == L->base_ci) {  // no activation record? start the coroutine
    StkId firstArg = L->top - nargs;
    if (luaD_precall(L, firstArg - 1, LUA_MULTRET) == PCRLUA) luaV_execute(L, 1);
  } else {  // resuming from the yield of a C function
    ci->state &= ~CI_YIELD;
    int wanted = ci->nresults;
    StkId firstResult = L->top - nargs;
    L->nyield = 0;
    luaD_poscall(L, wanted, firstResult);  // the resume arguments are its results
    if (L->ci != L->base_ci && isLua(L->ci)) {
      if (wanted != LUA_MULTRET) L->top = L->ci->top;
      luaV_execute(L, static_cast<int>(L->ci - L->base_ci));
    }
  }
}

static int resume_error(lua_State* L, int nargs, const char* msg) {
  L->top -= nargs;
  setsvalue2s(L->top, luaS_new(L, msg));
  incr_top(L);
  return LUA_ERRRUN;
}

int lua_resume(lua_State* L, int nargs) {
  if (nargs < 0 || nargs > L->top - L->base) nargs = static_cast<int>(L->top - L->base);
  ptrdiff_t bottom;
  if (L->ci == L->base_ci) {
    if (nargs >= L->top - L->base) return resume_error(L, nargs, "cannot resume dead coroutine");
    bottom = savestack(L, L->top - nargs - 1);
  } else if (!(L->ci->state & CI_YIELD)) {  // not inside a yield?
    return resume_error(L, nargs, "cannot resume non-suspended coroutine");
  } else {
    bottom = savestack(L, (L->base_ci + 1)->func);
  }
  if (G(L)->nestedC >= LUA_MAXNESTEDC) return resume_error(L, nargs, "C stack overflow");
  lu_byte old_allowhooks = L->allowhook;
  ptrdiff_t old_errfunc = L->errfunc;
  unsigned short oldnCcalls = L->nCcalls;
  unsigned short oldbase = L->baseCcalls;
  L->errfunc = 0;
  L->baseCcalls = ++L->nCcalls;
  G(L)->nestedC++;
  int status = luaD_rawrunprotected(L, resume, &nargs);
  G(L)->nestedC--;
  if (status != 0) {  // error? the coroutine is dead; back to its base level
    StkId b = restorestack(L, bottom);
    L->ci = L->base_ci;
    L->base = L->ci->base;
    luaF_close(L, b);  // close eventual pending closures
    luaD_seterrorobj(L, status, b);
    L->allowhook = old_allowhooks;
    restore_stack_limit(L);
  }
  L->nCcalls = oldnCcalls;
  L->baseCcalls = oldbase;
  L->errfunc = old_errfunc;
  return status;
}

int lua_yield(lua_State* L, int nresults) {
  CallInfo* ci = L->ci;
  if (L->nCcalls > L->baseCcalls || ci == L->base_ci || !(ci->state & CI_C))
    luaG_runerror(L, "attempt to yield across metamethod/C-call boundary");
  if (nresults < 0) nresults = 0;
  if (nresults > L->top - L->base) nresults = static_cast<int>(L->top - L->base);
  L->base = ci->base = L->top - nresults;  // the yielded values are the visible stack
  L->nyield = nresults;
  ci->state |= CI_YIELD;
  return -1;
}

int lua_isyielded(lua_State* L) { return (L->ci != L->base_ci && (L->ci->state & CI_YIELD)) ? 1 : 0; }

// ---- Protected calls ----

int luaD_pcall(lua_State* L, Pfunc func, void* u, ptrdiff_t old_top, ptrdiff_t ef) {
  unsigned short oldnCcalls = L->nCcalls;
  ptrdiff_t old_ci = saveci(L, L->ci);
  lu_byte old_allowhooks = L->allowhook;
  ptrdiff_t old_errfunc = L->errfunc;
  L->errfunc = ef;
  int status = luaD_rawrunprotected(L, func, u);
  if (status != 0) {  // an error occurred?
    StkId oldtop = restorestack(L, old_top);
    luaF_close(L, oldtop);  // close eventual pending closures
    luaD_seterrorobj(L, status, oldtop);
    L->nCcalls = oldnCcalls;
    L->ci = restoreci(L, old_ci);
    L->base = L->ci->base;
    L->allowhook = old_allowhooks;
    restore_stack_limit(L);
  }
  L->errfunc = old_errfunc;
  return status;
}

// ---- Parser ----

namespace {

struct SParser {  // data to `f_parser'
  ZIO* z;
  Mbuffer buff;  // buffer to be used by the scanner
  int bin;
};

void f_parser(lua_State* L, void* ud) {
  SParser* p = static_cast<SParser*>(ud);
  Proto* tf = p->bin ? luaU_undump(L, p->z, &p->buff) : luaY_parser(L, p->z, &p->buff);
  Closure* cl = luaF_newLclosure(L, 0, gt(L));
  cl->l.p = tf;
  setclvalue(L->top, cl);
  incr_top(L);
}

}  // namespace

int luaD_protectedparser(lua_State* L, ZIO* z, int bin) {
  SParser p;
  p.z = z;
  p.bin = bin;
  luaZ_initbuffer(L, &p.buff);
  lu_mem old_blocks = G(L)->nblocks;
  int status = luaD_pcall(L, f_parser, &p, savestack(L, L->top), L->errfunc);
  luaZ_freebuffer(L, &p.buff);
  // the compiled code does not count towards the next collection
  lu_mem used = G(L)->nblocks > old_blocks ? G(L)->nblocks - old_blocks : 0;
  G(L)->GCthreshold += used;
  return status;
}

// Garbage collector: stop-the-world mark and sweep.
#include "lgc.h"

#include <cstring>

#include "ldebug.h"
#include "ldo.h"
#include "lfunc.h"
#include "lmem.h"
#include "lobject.h"
#include "lstate.h"
#include "lstring.h"
#include "ltable.h"
#include "ltm.h"

namespace {

// Reclaims unreachable objects in one uninterrupted cycle and runs the finalizers of dead
// userdata. luaC_collectgarbage drives it: marking from the roots, separating unreached userdata
// that need a finalizer, marking those, clearing weak tables, sweeping, and last calling
// finalizers. Objects with many references wait on the gray list, threaded through their gclist
// fields, until propagatemarks pops and traverses them; weak tables then move to a second list
// through the same field. The order matters, because separating and clearing read the mark bits
// that the sweep resets.
#define KEYWEAKBIT 1
// Both weak bits share `marked' with the bits of lgc.h, taking the places 1 and 2 between MARKBIT
// and FINALIZEDBIT.
#define VALUEWEAKBIT 2

#define gmark(o) ((o)->gch.marked)
#define isgcmarked(o) (gmark(o) & (1 << MARKBIT))
#define setmark(o) setbit_(gmark(o), MARKBIT)

void reallymarkobject(global_State* g, GCObject* o);

inline void markvalue(global_State* g, const TObject* o) {
  if (iscollectable(o) && !isgcmarked(gcvalue(o))) reallymarkobject(g, gcvalue(o));
}

inline void markobj(global_State* g, GCObject* o) {
  if (o != nullptr && !isgcmarked(o)) reallymarkobject(g, o);
}

// Sets the mark before following any reference, so cycles end. Strings have nothing to follow,
// userdata and upvalues are followed at once, and the four larger kinds are only queued as gray,
// which keeps the recursion shallow.
void reallymarkobject(global_State* g, GCObject* o) {
  setmark(o);
  switch (o->gch.tt) {
    case LUA_TSTRING:
    case LUA_TWSTRING:
      break;
    case LUA_TUSERDATA: {
      Table* mt = gcotou(o)->uv.metatable;
      if (mt) markobj(g, valtogco(mt));
      break;
    }
    case LUA_TUPVAL: {
      UpVal* uv = gcotouv(o);
      markvalue(g, uv->v);  // open ones too: their thread may be dying
      break;
    }
    case LUA_TFUNCTION:
      // Lua closures are queued through the C view too, so gclist must sit at the same place in
      // both kinds of closure.
      gcotocl(o)->c.gclist = g->gray;
      g->gray = o;
      break;
    case LUA_TTABLE:
      gcotoh(o)->gclist = g->gray;
      g->gray = o;
      break;
    case LUA_TTHREAD:
      gcototh(o)->gclist = g->gray;
      g->gray = o;
      break;
    case LUA_TPROTO:
      gcotop(o)->gclist = g->gray;
      g->gray = o;
      break;
    default:
      break;
  }
}

void traversetable(global_State* g, Table* h) {
  int weakkey = 0, weakvalue = 0;
  if (h->metatable) markobj(g, valtogco(h->metatable));
  const TObject* mode = gfasttm(g, h->metatable, TM_MODE);
  if (mode && (ttisstring(mode))) {  // is there a weak mode?
    weakkey = (std::strchr(svalue(mode), 'k') != nullptr);
    weakvalue = (std::strchr(svalue(mode), 'v') != nullptr);
  }
  // The mode may have changed since the last cycle, so the old weak bits are dropped before new
  // ones are set.
  h->marked &= static_cast<lu_byte>(~((1 << KEYWEAKBIT) | (1 << VALUEWEAKBIT)));
  if (weakkey || weakvalue) {  // is really weak?
    h->marked |= static_cast<lu_byte>((weakkey << KEYWEAKBIT) | (weakvalue << VALUEWEAKBIT));
    h->gclist = g->weak;  // must be cleared after GC, ...
    g->weak = valtogco(h);  // ... so put in the appropriate list
  }
  // strings are values, never weak references
  for (int i = h->sizearray - 1; i >= 0; i--) {
    const TObject* o = &h->array[i];
    if (!weakvalue || ttisstring(o) || ttiswstring(o)) markvalue(g, o);
  }
  for (int i = sizenode(h) - 1; i >= 0; i--) {
    Node* n = gnode(h, i);
    // The key of an entry with a nil value is not marked and may refer to a freed object. That is
    // why cleartables tests the value before it looks at the key.
    if (!ttisnil(gval(n))) {
      if (!weakkey || ttisstring(gkey(n)) || ttiswstring(gkey(n))) markvalue(g, gkey(n));
      // With weak keys alone, values are marked even if their key was not reached. A value that
      // refers to its own key therefore keeps the entry alive.
      if (!weakvalue || ttisstring(gval(n)) || ttiswstring(gval(n))) markvalue(g, gval(n));
    }
  }
}

void traverseproto(global_State* g, Proto* f) {
  if (f->source) markobj(g, valtogco(f->source));
  for (int i = 0; i < f->sizek; i++) markvalue(g, &f->k[i]);
  for (int i = 0; i < f->sizeupvalues; i++)
    if (f->upvalues[i]) markobj(g, valtogco(f->upvalues[i]));
  for (int i = 0; i < f->sizep; i++)
    if (f->p[i]) markobj(g, valtogco(f->p[i]));
  for (int i = 0; i < f->sizelocvars; i++)
    if (f->locvars[i].varname) markobj(g, valtogco(f->locvars[i].varname));
}

void traverseclosure(global_State* g, Closure* cl) {
  if (cl->c.isC) {
    for (int i = 0; i < cl->c.nupvalues; i++) markvalue(g, &cl->c.upvalue[i]);
  } else {
    if (cl->l.p) markobj(g, valtogco(cl->l.p));
    markvalue(g, &cl->l.g);
    for (int i = 0; i < cl->l.nupvalues; i++) {
      UpVal* u = cl->l.upvals[i];
      if (u == nullptr) continue;
      // A closed upvalue points v at its own value field; an open one points to a stack slot.
      if (u->v != &u->value)  // open: not in any list, its mark bit is not used
        markvalue(g, u->v);
      else
        markobj(g, valtogco(u));
    }
  }
}

void traversestack(global_State* g, lua_State* L1) {
  markvalue(g, gt(L1));
  // A thread without a stack has only its globals to mark.
  if (L1->stack == nullptr) return;
  StkId lim = L1->top;
  // Finds the highest slot that an active frame may use. With L1->top at slot 10 and the largest
  // ci->top at 25, slots 0 to 9 are marked and 10 to 24 set to nil, so no stale pointer to a swept
  // object stays there.
  for (CallInfo* ci = L1->base_ci; ci <= L1->ci; ci++) {
    if (lim < ci->top) lim = ci->top;
  }
  StkId last = L1->stack + L1->stacksize;
  if (lim > last) lim = last;
  StkId o = L1->stack;
  for (; o < L1->top; o++) markvalue(g, o);
  for (; o < lim; o++) setnilvalue(o);  // clear the dead part of the frames
}

void propagatemarks(global_State* g) {
  while (g->gray) {
    GCObject* o = g->gray;
    switch (o->gch.tt) {
      case LUA_TTABLE:
        // The next gray object is taken before the traversal, which may queue more objects and,
        // for a weak table, reuses gclist for the weak list.
        g->gray = gcotoh(o)->gclist;
        traversetable(g, gcotoh(o));
        break;
      case LUA_TFUNCTION:
        g->gray = gcotocl(o)->c.gclist;
        traverseclosure(g, gcotocl(o));
        break;
      case LUA_TTHREAD:
        g->gray = gcototh(o)->gclist;
        traversestack(g, gcototh(o));
        break;
      case LUA_TPROTO:
        g->gray = gcotop(o)->gclist;
        traverseproto(g, gcotop(o));
        break;
      default:
        g->gray = nullptr;
        break;
    }
  }
}

// An entry referring to an object that is about to go.
bool iscleared(const TObject* o) {
  if (!iscollectable(o)) return false;
  if (ttisstring(o) || ttiswstring(o)) return false;  // strings are values
  GCObject* gc = gcvalue(o);
  if (!isgcmarked(gc)) return true;
  // Separated userdata were marked again to survive the sweep, so the mark alone would wrongly
  // count them as live here.
  if (ttisuserdata(o) && (gc->gch.marked & (1 << SEPARATEDBIT))) return true;  // being finalized
  return false;
}

void cleartables(GCObject* l) {
  while (l) {
    Table* h = gcotoh(l);
    if (h->marked & (1 << VALUEWEAKBIT)) {
      for (int i = h->sizearray - 1; i >= 0; i--) {
        TObject* o = &h->array[i];
        if (iscleared(o)) setnilvalue(o);
      }
    }
    // Weak keys and weak values both concern the node part, so this loop runs for every table in
    // the list. Only the value is set to nil; the key stays in its node, so the collision chain
    // through it remains intact.
    for (int i = sizenode(h) - 1; i >= 0; i--) {
      Node* n = gnode(h, i);
      if (!ttisnil(gval(n)) &&
          (((h->marked & (1 << KEYWEAKBIT)) && iscleared(gkey(n))) ||
           ((h->marked & (1 << VALUEWEAKBIT)) && iscleared(gval(n)))))
        setnilvalue(gval(n));  // remove entry from table
    }
    l = h->gclist;
  }
}

// A boxed userdata holds one pointer, whatever its len says. The result has to equal the size that
// was allocated, since luaM_free is given it.
size_t udatasize(const Udata* u) { return sizeudata(udataisbox(u) ? sizeof(void*) : u->uv.len); }

// The object must already be unlinked from its list. No finalizer is called from here.
void freeobj(lua_State* L, GCObject* o) {
  switch (o->gch.tt) {
    case LUA_TPROTO:
      luaF_freeproto(L, gcotop(o));
      break;
    case LUA_TFUNCTION:
      luaF_freeclosure(L, gcotocl(o));
      break;
    case LUA_TUPVAL:
      luaM_freelem(L, gcotouv(o));
      break;
    case LUA_TTABLE:
      luaH_free(L, gcotoh(o));
      break;
    case LUA_TTHREAD:
      luaE_freethread(L, gcototh(o));
      break;
    case LUA_TSTRING:
      // checkSizes relies on this count to decide when the string table may shrink.
      G(L)->strt.nuse--;
      luaM_free(L, o, sizestring(gcotots(o)->tsv.len));
      break;
    case LUA_TWSTRING:
      G(L)->strt.nuse--;
      luaM_free(L, o, sizewstring(gcotots(o)->tsv.len));
      break;
    case LUA_TUSERDATA:
      luaM_free(L, o, udatasize(gcotou(o)));
      break;
    default:
      break;
  }
}

// p addresses the link that leads to curr, so an object is cut out without keeping its
// predecessor. Survivors lose their mark here, ready for the next cycle.
void sweeplist(lua_State* L, GCObject** p, int all) {
  GCObject* curr;
  GCObject* deadthreads = nullptr;  // freed after the walk: they close upvalues into the list
  while ((curr = *p) != nullptr) {
    if (!all && isgcmarked(curr)) {
      resetbit_(curr->gch.marked, MARKBIT);
      p = &curr->gch.next;
    } else {
      *p = curr->gch.next;
      if (curr->gch.tt == LUA_TTHREAD) {
        curr->gch.next = deadthreads;
        deadthreads = curr;
      } else {
        freeobj(L, curr);
      }
    }
  }
  while (deadthreads != nullptr) {
    GCObject* t = deadthreads;
    deadthreads = t->gch.next;
    freeobj(L, t);
  }
}

void sweepstrings(lua_State* L, int all) {
  stringtable* st = &G(L)->strt;
  for (int i = 0; i < st->size; i++) {
    GCObject** p = &st->hash[i];
    GCObject* curr;
    while ((curr = *p) != nullptr) {
      // Strings live only in the hash chains, so they have their own sweep. Fixed ones, such as
      // the reserved words, survive unmarked, except when everything is freed.
      bool keep = !all && (isgcmarked(curr) || (curr->gch.marked & (1 << FIXEDBIT)));
      if (keep) {
        resetbit_(curr->gch.marked, MARKBIT);
        p = &curr->gch.next;
      } else {
        *p = curr->gch.next;
        freeobj(L, curr);
      }
    }
  }
}

// Halves the string table at most once per cycle, when under a quarter is in use: 200 strings in
// 1024 slots shrink it to 512, provided 1024 exceeds twice MINSTRTABSIZE.
void checkSizes(lua_State* L) {
  global_State* g = G(L);
  // check size of string hash
  if (g->strt.nuse < static_cast<lu_hash>(g->strt.size / 4) && g->strt.size > MINSTRTABSIZE * 2)
    luaS_resize(L, g->strt.size / 2);  // table is too big
}

void markroot(lua_State* L) {
  global_State* g = G(L);
  g->gray = nullptr;
  g->weak = nullptr;
  markobj(g, valtogco(g->mainthread));
  // the main thread may be outside any list: traverse it explicitly
  traversestack(g, g->mainthread);
  // The running coroutine may have no other reference to it, yet must survive the collection it
  // started.
  if (L != g->mainthread) markobj(g, valtogco(L));
  markvalue(g, registry(L));
  for (int i = 0; i < LUA_NUMTAGS; i++)
    if (g->mt[i]) markobj(g, valtogco(g->mt[i]));
  if (g->nometa) markobj(g, valtogco(g->nometa));
  for (int i = 0; i < TM_N; i++)
    if (g->tmname[i]) markobj(g, valtogco(g->tmname[i]));
  propagatemarks(g);
}

void do1gcTM(lua_State* L, Udata* udata) {
  const TObject* tm = fasttm(L, udata->uv.metatable, TM_GC);
  if (tm != nullptr) {
    // Kept as an offset, because growing the stack, here or in the finalizer, may move it and
    // leave a plain pointer dangling.
    ptrdiff_t oldtop = savestack(L, L->top);
    luaD_checkstack(L, 2);
    setobj2s(L->top, tm);
    setuvalue(L->top + 1, udata);
    L->top += 2;
    struct Call {
      static void f(lua_State* L, void* ud) { luaD_call(L, static_cast<StkId>(ud), 0); }
    };
    // Taken after the stack check, so it points into the stack as it is when the call starts.
    StkId func = L->top - 2;
    ptrdiff_t olderr = L->errfunc;
    // With no handler set, an error in the finalizer does not run the error function of the code
    // that was interrupted.
    L->errfunc = 0;
    luaD_pcall(L, Call::f, func, oldtop, 0);  // errors in finalizers are dropped
    L->errfunc = olderr;
    L->top = restorestack(L, oldtop);
  }
}

}  // namespace

// Moves the unreached userdata that have a finalizer to the tmudata list.
size_t luaC_separateudata(lua_State* L) {
  // Needs finished marks, because an unmarked userdata counts as dead here.
  global_State* g = G(L);
  size_t deadmem = 0;
  GCObject** p = &g->rootudata;
  GCObject* curr;
  GCObject* collected = nullptr;  // to collect udata with gc event
  GCObject** lastcollected = &collected;
  while ((curr = *p) != nullptr) {
    Udata* u = gcotou(curr);
    // Three kinds stay in the list: reached ones, those already finalized, and those without a
    // finalizer. The sweep then frees the unmarked among them.
    if (isgcmarked(curr) || (u->uv.marked & (1 << FINALIZEDBIT)) ||
        fasttm(L, u->uv.metatable, TM_GC) == nullptr) {
      if (!isgcmarked(curr)) setbit_(u->uv.marked, FINALIZEDBIT);  // no finalizer to run
      p = &curr->gch.next;
    } else {  // must call its gc method
      // Adds up the size of the userdata to finalize for the caller; luaC_collectgarbage ignores
      // the result.
      deadmem += udatasize(u);
      *p = curr->gch.next;
      curr->gch.next = nullptr;  // link `curr' at the end of `collected' list
      *lastcollected = curr;
      // Appending at the tail keeps the separated userdata in the order they had in rootudata.
      lastcollected = &curr->gch.next;
      setbit_(u->uv.marked, SEPARATEDBIT);
    }
  }
  // insert collected udata with gc event into `tmudata' list
  *lastcollected = g->tmudata;
  g->tmudata = collected;
  return deadmem;
}

void luaC_callGCTM(lua_State* L) {
  global_State* g = G(L);
  lu_byte oldrunning = g->gcrunning;
  // The flag makes a nested luaC_collectgarbage only move the threshold and return.
  g->gcrunning = 1;  // no collection while finalizers run
  while (g->tmudata != nullptr) {
    // The head is read afresh each time round, and the userdata is unlinked before its finalizer
    // runs, so the list is consistent during the call.
    GCObject* o = g->tmudata;
    Udata* udata = gcotou(o);
    g->tmudata = udata->uv.next;  // remove udata from `tmudata'
    udata->uv.next = g->rootudata;  // return it to `root' list
    g->rootudata = o;
    resetbit_(udata->uv.marked, SEPARATEDBIT);
    // Back in the root list with this bit set, the userdata lives on for now. The next cycle that
    // does not reach it frees it without a second finalizer call.
    setbit_(udata->uv.marked, FINALIZEDBIT);
    resetbit_(udata->uv.marked, MARKBIT);
    do1gcTM(L, udata);
  }
  g->gcrunning = oldrunning;
}

void luaC_sweep(lua_State* L, int all) {
  if (all) all = 1;
  sweeplist(L, &G(L)->rootudata, all);
  sweepstrings(L, all);
  sweeplist(L, &G(L)->rootgc, all);
  while (all && G(L)->rootgc != nullptr) sweeplist(L, &G(L)->rootgc, all);  // upvalues of freed threads
  // a sweep of everything also frees the userdata waiting for finalizers
  if (all) sweeplist(L, &G(L)->tmudata, 1);
}

void luaC_collectgarbage(lua_State* L) {
  global_State* g = G(L);
  if (g->gcrunning) {
    // Raising the threshold keeps luaC_checkGC from calling back at each check while a collection
    // or finalizer runs.
    g->GCthreshold = 2 * g->nblocks;
    return;
  }
  g->gcrunning = 1;
  markroot(L);
  luaC_separateudata(L);
  // Finalizers may use whatever their userdata refers to, so those objects need marks too, and a
  // second propagation follows before weak tables are cleared.
  for (GCObject* o = g->tmudata; o; o = o->gch.next) markobj(g, o);  // keep them until finalized
  propagatemarks(g);
  cleartables(g->weak);
  g->weak = nullptr;
  luaC_sweep(L, 0);
  // the main thread is not in any list
  resetbit_(g->mainthread->marked, MARKBIT);
  // The sweep passes over this list, so its marks are reset by hand. A mark left over would make
  // the next cycle skip what these userdata refer to.
  for (GCObject* o = g->tmudata; o; o = o->gch.next) resetbit_(o->gch.marked, MARKBIT);
  checkSizes(L);
  // The next collection waits until memory doubles: with nblocks at 50000 it starts at 100000.
  g->GCthreshold = 2 * g->nblocks;  // new threshold
  // Must precede luaC_callGCTM, which saves the flag and restores it at the end; otherwise
  // collection would stay switched off.
  g->gcrunning = 0;
  luaC_callGCTM(L);
}

// Puts the object at the head of rootgc, unmarked. It has to be reachable from a root before the
// next collection, or that one frees it.
void luaC_link(lua_State* L, GCObject* o, lu_byte tt) {
  o->gch.next = G(L)->rootgc;
  G(L)->rootgc = o;
  o->gch.marked = 0;
  o->gch.tt = tt;
}

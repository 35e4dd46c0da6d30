// Lua API.
#include <cstring>

#include "lua.h"

#include "ldebug.h"
#include "ldo.h"
#include "lfunc.h"
#include "lgc.h"
#include "lmem.h"
#include "lobject.h"
#include "lstate.h"
#include "lstring.h"
#include "ltable.h"
#include "ltm.h"
#include "lundump.h"
#include "lvm.h"
#include "lzio.h"

namespace {

TObject* negindex(lua_State* L, int idx) {
  // Indices above LUA_REGISTRYINDEX count back from the top: -1 is the last pushed value. The
  // result is not checked against the stack base here; index2adr does that.
  if (idx > LUA_REGISTRYINDEX) return L->top + idx;
  switch (idx) {  // pseudo-indices
    case LUA_REGISTRYINDEX:
      return registry(L);
    case LUA_GLOBALSINDEX:
      return gt(L);
    default: {
      TObject* func = L->ci->func;
      if (!ttisfunction(func) || !clvalue(func)->c.isC) return nullptr;
      // Upvalue indices continue downwards from LUA_GLOBALSINDEX: LUA_GLOBALSINDEX - 1 becomes 1
      // and selects upvalue[0]. They have meaning only while a C function is running, hence the
      // test above.
      idx = LUA_GLOBALSINDEX - idx;
      return (idx <= clvalue(func)->c.nupvalues) ? &clvalue(func)->c.upvalue[idx - 1] : nullptr;
    }
  }
}

// The value at an acceptable index, or null when there is none.
TObject* index2adr(lua_State* L, int idx) {
  // Positive indices count from the base of the current call, so 1 is L->base. A slot at or above
  // the top holds no live value and counts as absent.
  if (idx > 0) {
    TObject* o = L->base + (idx - 1);
    return (o >= L->top) ? nullptr : o;
  }
  if (idx == 0) return nullptr;
  TObject* o = negindex(L, idx);
  // Only stack-relative results can be compared with the base; the registry, globals and upvalues
  // live outside the stack.
  if (o != nullptr && idx > LUA_REGISTRYINDEX && o < L->base) return nullptr;
  return o;
}

const TObject nilvalue_ = {LUA_TNIL, {nullptr}};

// For reading: never null.
const TObject* index2val(lua_State* L, int idx) {
  const TObject* o = index2adr(L, idx);
  return o ? o : &nilvalue_;
}

// Makes room for one more push: pushes never overflow the stack.
inline void api_checkpush(lua_State* L) {
  // A push may go past the room reserved for this call, so ci->top is raised with it. Growing can
  // move the stack, which makes any StkId taken earlier stale; heap pointers such as Table* stay
  // good.
  if (L->top >= L->ci->top) {
    if (L->stack_last - L->top <= 1) luaD_growstack(L, LUA_MINSTACK);
    L->ci->top = L->top + 1;
  } else if (L->top >= L->stack_last) {
    luaD_growstack(L, LUA_MINSTACK);
  }
}

inline void api_incr_top(lua_State* L) { L->top++; }

// A writable slot for an index that must be valid.
TObject* index2slot(lua_State* L, int idx) {
  TObject* o = index2adr(L, idx);
  // Writers cannot fall back on the shared nil as readers do, so a missing slot raises a Lua error
  // and does not return.
  if (o == nullptr) luaG_runerror(L, "invalid index %d in the embedding interface", idx);
  return o;
}

Table* totable(lua_State* L, int idx) {
  // A missing index reads as nil and so raises the same error as any other non-table. Callers can
  // use the result without a check.
  const TObject* o = index2val(L, idx);
  if (!ttistable(o)) luaG_runerror(L, "table expected in the embedding interface");
  return hvalue(o);
}

}  // namespace

const char lua_ident[] = "$Lua: " LUA_VERSION " " LUA_COPYRIGHT " $\n";

lua_CFunction lua_atpanic(lua_State* L, lua_CFunction panicf) {
  // The previous handler is handed back so that the caller can restore it.
  lua_CFunction old = G(L)->panic;
  G(L)->panic = panicf;
  return old;
}

lua_State* lua_newthread(lua_State* L) {
  // Collect before creating the thread: until it is pushed nothing refers to it, and a collection
  // in between could free it. The other functions here that create objects keep the same order.
  luaC_checkGC(L);
  lua_State* L1 = luaE_newthread(L);
  api_checkpush(L);
  setthvalue(L->top, L1);
  api_incr_top(L);
  return L1;
}

// ---- basic stack manipulation ----

int lua_gettop(lua_State* L) { return static_cast<int>(L->top - L->base); }

void lua_settop(lua_State* L, int idx) {
  if (idx >= 0) {
    // This can move the stack, so the lines below start again from L->base and hold no earlier
    // pointer.
    if (L->base + idx > L->stack_last) luaD_growstack(L, idx + 1);
    if (L->base + idx > L->ci->top) L->ci->top = L->base + idx;
    while (L->top < L->base + idx) setnilvalue(L->top++);
    L->top = L->base + idx;
  } else {
    // Popping more than there is empties the stack and goes no lower. With 3 values and idx -5,
    // idx becomes -4 and the top drops by 3, to the base.
    if (-(idx + 1) > L->top - L->base) idx = -static_cast<int>(L->top - L->base) - 1;
    L->top += idx + 1;  // `subtract' index (index is negative)
  }
}

void lua_remove(lua_State* L, int idx) {
  StkId p = index2adr(L, idx);
  // Pseudo-indices resolve to places outside the live stack, where shifting makes no sense, so
  // they are ignored like missing indices.
  if (p == nullptr || p < L->base || p >= L->top) return;
  while (++p < L->top) setobjs2s(p - 1, p);
  L->top--;
}

void lua_insert(lua_State* L, int idx) {
  StkId p = index2adr(L, idx);
  if (p == nullptr || p < L->base || p >= L->top) return;
  // The slot at the top serves as scratch space. With a, b, c and idx 1, the values shift up to a,
  // a, b, c, and the c at the top is then copied to the front, giving c, a, b. The count does not
  // change.
  for (StkId q = L->top; q > p; q--) setobjs2s(q, q - 1);
  setobjs2s(p, L->top);
}

void lua_replace(lua_State* L, int idx) {
  if (L->top <= L->base) return;
  // The index is resolved before the pop, so a negative idx still counts the value being moved.
  TObject* o = index2slot(L, idx);
  setobj(o, L->top - 1);  // write barrier
  L->top--;
}

void lua_pushvalue(lua_State* L, int idx) {
  // Make room first: growing after index2val could leave its pointer aimed at the old stack.
  api_checkpush(L);
  setobj2s(L->top, index2val(L, idx));
  api_incr_top(L);
}

int lua_checkstack(lua_State* L, int size) {
  // Exceeding the C stack limit is reported by returning 0, not by raising an error, so callers
  // have to test the result.
  if (size < 0 || (L->top - L->base + size) > LUA_MAXCSTACK) return 0;  // stack overflow
  luaD_checkstack(L, size);
  if (L->ci->top < L->top + size) L->ci->top = L->top + size;
  return 1;
}

void lua_xmove(lua_State* from, lua_State* to, int n) {
  if (from == to || n <= 0) return;
  if (n > from->top - from->base) n = static_cast<int>(from->top - from->base);
  for (int i = 0; i < n; i++) {
    api_checkpush(to);
    // The source top stays put during the loop, which keeps the order: for n = 2 the values at top
    // - 2 and top - 1 are copied in turn, and both are popped afterwards.
    setobj2s(to->top, from->top - n + i);
    to->top++;
  }
  from->top -= n;
}

// ---- access functions (stack -> C) ----

int lua_type(lua_State* L, int idx) {
  const TObject* o = index2adr(L, idx);
  return (o == nullptr) ? LUA_TNONE : ttype(o);
}

const char* lua_typename(lua_State*, int t) {
  if (t < LUA_TNONE || t > LUA_TWSTRING) return "?";
  return (t == LUA_TNONE) ? "no value" : luaT_typenames[t];
}

int lua_iscfunction(lua_State* L, int idx) {
  const TObject* o = index2adr(L, idx);
  return (o == nullptr) ? 0 : iscfunction(o);
}

int lua_isnumber(lua_State* L, int idx) {
  TObject n;
  // Strings that can be converted to a number count as numbers too. The conversion goes into the
  // local n and leaves the stack value alone.
  const TObject* o = index2adr(L, idx);
  return (o != nullptr && tonumber(o, &n));
}

int lua_isstring(lua_State* L, int idx) {
  int t = lua_type(L, idx);
  return (t == LUA_TSTRING || t == LUA_TNUMBER || t == LUA_TWSTRING);
}

int lua_isuserdata(lua_State* L, int idx) {
  const TObject* o = index2adr(L, idx);
  return (o != nullptr && (ttisuserdata(o) || ttislightuserdata(o)));
}

int lua_rawequal(lua_State* L, int index1, int index2) {
  const TObject* o1 = index2adr(L, index1);
  const TObject* o2 = index2adr(L, index2);
  return (o1 == nullptr || o2 == nullptr) ? 0 : luaO_rawequalObj(o1, o2);
}

int lua_equal(lua_State* L, int index1, int index2) {
  const TObject* o1 = index2adr(L, index1);
  const TObject* o2 = index2adr(L, index2);
  // May run a metamethod, unlike lua_rawequal, so it can call Lua code and raise errors.
  return (o1 == nullptr || o2 == nullptr) ? 0 : equalobj(L, o1, o2);
}

int lua_lessthan(lua_State* L, int index1, int index2) {
  const TObject* o1 = index2adr(L, index1);
  const TObject* o2 = index2adr(L, index2);
  return (o1 == nullptr || o2 == nullptr) ? 0 : luaV_lessthan(L, o1, o2);
}

lua_Number lua_tonumber(lua_State* L, int idx) {
  TObject n;
  const TObject* o = index2adr(L, idx);
  // tonumber is a macro that points o at n when it has to convert a string, so nvalue(o) is right
  // in both cases.
  if (o != nullptr && tonumber(o, &n)) return nvalue(o);
  return 0;
}

int lua_toboolean(lua_State* L, int idx) {
  const TObject* o = index2adr(L, idx);
  return (o != nullptr) && !l_isfalse(o);
}

const char* lua_tostring(lua_State* L, int idx) {
  StkId o = index2adr(L, idx);
  if (o == nullptr) return nullptr;
  if (ttisstring(o)) return svalue(o);
  // A number on the stack turns into a string here. Do not call this on a key during lua_next,
  // since the changed key would no longer be found in the table. The returned text belongs to the
  // string object and lasts only while that is reachable.
  if (luaV_tostring(L, o)) return svalue(o);  // convert in place
  return nullptr;
}

const lua_WChar* lua_towstring(lua_State* L, int idx) {
  StkId o = index2adr(L, idx);
  if (o == nullptr) return nullptr;
  if (ttiswstring(o)) return wsvalue(o);
  if (luaV_towstring(L, o)) return wsvalue(o);  // convert in place
  return nullptr;
}

size_t lua_strlen(lua_State* L, int idx) {
  StkId o = index2adr(L, idx);
  if (o == nullptr) return 0;
  if (ttisstring(o) || ttiswstring(o)) return tsvalue(o)->tsv.len;
  // Asking for the length of a number also converts it in place, with the same effect on table
  // keys as lua_tostring.
  if (luaV_tostring(L, o)) return tsvalue(o)->tsv.len;
  return 0;
}

lua_CFunction lua_tocfunction(lua_State* L, int idx) {
  const TObject* o = index2adr(L, idx);
  return (o == nullptr || !iscfunction(o)) ? nullptr : clvalue(o)->c.f;
}

void* lua_touserdata(lua_State* L, int idx) {
  const TObject* o = index2adr(L, idx);
  if (o == nullptr) return nullptr;
  switch (ttype(o)) {
    case LUA_TUSERDATA: {
      Udata* u = uvalue(o);
      // A box stores a pointer as its payload, so the caller gets the pointer given to
      // lua_newuserdatabox, not the address of the box.
      if (udataisbox(u)) return *static_cast<void**>(udatapayload(u));
      return udatapayload(u);
    }
    case LUA_TLIGHTUSERDATA:
      return pvalue(o);
    default:
      return nullptr;
  }
}

lua_State* lua_tothread(lua_State* L, int idx) {
  const TObject* o = index2adr(L, idx);
  return (o == nullptr || !ttisthread(o)) ? nullptr : thvalue(o);
}

const void* lua_topointer(lua_State* L, int idx) {
  const TObject* o = index2adr(L, idx);
  if (o == nullptr) return nullptr;
  switch (ttype(o)) {
    case LUA_TTABLE:
      return hvalue(o);
    case LUA_TFUNCTION:
      return clvalue(o);
    case LUA_TTHREAD:
      return thvalue(o);
    case LUA_TUSERDATA:
    case LUA_TLIGHTUSERDATA:
      // Both kinds of userdata go through lua_touserdata, so a box is identified by the pointer it
      // holds.
      return lua_touserdata(L, idx);
    default:
      return nullptr;
  }
}

// ---- push functions (C -> stack) ----

void lua_pushnil(lua_State* L) {
  api_checkpush(L);
  setnilvalue(L->top);
  api_incr_top(L);
}

void lua_pushnumber(lua_State* L, lua_Number n) {
  api_checkpush(L);
  setnvalue(L->top, n);
  api_incr_top(L);
}

void lua_pushlstring(lua_State* L, const char* s, size_t len) {
  luaC_checkGC(L);
  api_checkpush(L);
  // A null s gives an empty string whatever len says, whereas lua_pushstring turns null into nil.
  setsvalue2s(L->top, luaS_newlstr(L, s ? s : "", s ? len : 0));
  api_incr_top(L);
}

void lua_pushstring(lua_State* L, const char* s) {
  if (s == nullptr)
    lua_pushnil(L);
  else
    lua_pushlstring(L, s, std::strlen(s));
}

void lua_pushlwstring(lua_State* L, const lua_WChar* s, int count) {
  // A null pointer must not be paired with a positive count, or characters would be read past the
  // single element of empty.
  if (count < 0 || s == nullptr) count = 0;
  luaC_checkGC(L);
  api_checkpush(L);
  static const lua_WChar empty = 0;
  setsvalue2s(L->top, luaS_newlwstr(L, s ? s : &empty, static_cast<size_t>(count)));
  api_incr_top(L);
}

void lua_pushwstring(lua_State* L, const lua_WChar* s) {
  if (s == nullptr) {
    lua_pushnil(L);
    return;
  }
  int n = 0;
  while (s[n]) n++;
  lua_pushlwstring(L, s, n);
}

const char* lua_pushvfstring(lua_State* L, const char* fmt, va_list argp) {
  luaC_checkGC(L);
  api_checkpush(L);
  // luaO_pushvfstring pushes the finished string itself, so the top is not raised here. The
  // returned pointer refers to that string and is good while it stays reachable.
  return luaO_pushvfstring(L, fmt, argp);
}

const char* lua_pushfstring(lua_State* L, const char* fmt, ...) {
  luaC_checkGC(L);
  api_checkpush(L);
  va_list argp;
  va_start(argp, fmt);
  const char* ret = luaO_pushvfstring(L, fmt, argp);
  va_end(argp);
  return ret;
}

void lua_pushcclosure(lua_State* L, lua_CFunction fn, int n) {
  luaC_checkGC(L);
  if (n < 0) n = 0;
  // A closure cannot take more upvalues than there are values on the stack, so n is cut down to
  // that count.
  if (n > L->top - L->base) n = static_cast<int>(L->top - L->base);
  Closure* cl = luaF_newCclosure(L, n);
  cl->c.f = fn;
  // The popped values are still in their slots and are copied from there. For n = 2, top[1] goes
  // to upvalue[1], then top[0] to upvalue[0], so the first value pushed becomes upvalue 1. Nothing
  // may be pushed until the copy is done.
  L->top -= n;
  while (n--) setobj2n(&cl->c.upvalue[n], L->top + n);
  api_checkpush(L);
  setclvalue(L->top, cl);
  api_incr_top(L);
}

void lua_pushboolean(lua_State* L, int b) {
  api_checkpush(L);
  setbvalue(L->top, (b != 0));  // ensure that true is 1
  api_incr_top(L);
}

void lua_pushlightuserdata(lua_State* L, void* p) {
  api_checkpush(L);
  setpvalue(L->top, p);
  api_incr_top(L);
}

// ---- get functions (Lua -> stack) ----

void lua_gettable(lua_State* L, int idx) {
  const TObject* t = index2val(L, idx);
  // The result overwrites the key in its slot, so the stack height stays the same. This may run a
  // metamethod; lua_rawget does not.
  luaV_gettable(L, t, L->top - 1, L->top - 1);
}

void lua_rawget(lua_State* L, int idx) {
  Table* h = totable(L, idx);
  setobj2s(L->top - 1, luaH_get(h, L->top - 1));
}

void lua_rawgeti(lua_State* L, int idx, int n) {
  Table* h = totable(L, idx);
  api_checkpush(L);
  setobj2s(L->top, luaH_getnum(h, n));
  api_incr_top(L);
}

void lua_newtable(lua_State* L) {
  luaC_checkGC(L);
  api_checkpush(L);
  sethvalue(L->top, luaH_new(L, 0, 0));
  api_incr_top(L);
}

int lua_getmetatable(lua_State* L, int objindex) {
  const TObject* obj = index2adr(L, objindex);
  Table* mt = nullptr;
  if (obj != nullptr) {
    switch (ttype(obj)) {
      case LUA_TTABLE:
        mt = hvalue(obj)->metatable;
        break;
      case LUA_TUSERDATA:
        mt = uvalue(obj)->uv.metatable;
        break;
      default:
        // Types without a metatable of their own share one per type, as set by
        // lua_setdefaultmetatable. Nil is left out.
        if (ttype(obj) > LUA_TNIL && ttype(obj) < LUA_NUMTAGS) mt = G(L)->mt[ttype(obj)];
        break;
    }
  }
  // Nothing is pushed in this case, so the caller must pop only after a result of 1.
  if (mt == nullptr) return 0;
  api_checkpush(L);
  sethvalue(L->top, mt);
  api_incr_top(L);
  return 1;
}

void lua_getfenv(lua_State* L, int idx) {
  const TObject* o = index2val(L, idx);
  api_checkpush(L);
  setobj2s(L->top, isLfunction(o) ? &clvalue(o)->l.g : gt(L));
  api_incr_top(L);
}

void lua_getdefaultmetatable(lua_State* L, int type) {
  api_checkpush(L);
  if (type >= 0 && type < LUA_NUMTAGS && G(L)->mt[type] != nullptr)
    sethvalue(L->top, G(L)->mt[type]);
  else
    setnilvalue(L->top);
  api_incr_top(L);
}

// ---- set functions (stack -> Lua) ----

void lua_settable(lua_State* L, int idx) {
  // The index is resolved while key and value are still on the stack, so a negative idx has to
  // count both.
  const TObject* t = index2val(L, idx);
  luaV_settable(L, t, L->top - 2, L->top - 1);
  L->top -= 2;  // pop index and value
}

void lua_rawset(lua_State* L, int idx) {
  Table* h = totable(L, idx);
  // luaH_set finds or creates the slot for the key and the value is then copied in, without
  // running metamethods.
  setobj2t(luaH_set(L, h, L->top - 2), L->top - 1);  // write barrier
  L->top -= 2;
}

void lua_rawseti(lua_State* L, int idx, int n) {
  Table* h = totable(L, idx);
  setobj2t(luaH_setnum(L, h, n), L->top - 1);  // write barrier
  L->top--;
}

int lua_setmetatable(lua_State* L, int objindex) {
  TObject* obj = index2adr(L, objindex);
  // The new metatable is the top value. Anything but a table or nil is refused, and so is a target
  // that is neither a table nor a full userdata.
  TObject* mt = L->top - 1;
  Table* h = G(L)->nometa;  // nil installs the no-metatable marker
  int res = 1;
  if (ttistable(mt))
    h = hvalue(mt);
  else if (!ttisnil(mt))
    res = 0;
  if (res && obj != nullptr) {
    switch (ttype(obj)) {
      case LUA_TTABLE:
        hvalue(obj)->metatable = h;  // write barrier
        break;
      case LUA_TUSERDATA:
        uvalue(obj)->uv.metatable = h;  // write barrier
        break;
      default:
        res = 0;  // cannot set
        break;
    }
  } else {
    res = 0;
  }
  // The value is popped on failure too, so the stack height after the call does not depend on the
  // result.
  L->top--;
  return res;
}

int lua_setfenv(lua_State* L, int idx) {
  int res = 0;
  StkId o = index2adr(L, idx);
  // The popped table is still in the slot at the new top, and it is read from there before
  // anything can overwrite it.
  L->top--;
  if (o != nullptr && isLfunction(o) && ttistable(L->top)) {
    res = 1;
    clvalue(o)->l.g = *(L->top);
  }
  return res;
}

void lua_setdefaultmetatable(lua_State* L, int type) {
  if (L->top <= L->base) return;
  TObject* v = L->top - 1;
  if (ttistable(v) && type >= 0 && type < LUA_NUMTAGS) {
    // The metatable is recorded both as a plain pointer, which lua_getmetatable reads, and as a
    // tagged value. The two have to name the same table.
    G(L)->mt[type] = hvalue(v);
    sethvalue(&G(L)->mtval[type], hvalue(v));
  }
  L->top--;
}

// ---- `load' and `call' functions (run Lua code) ----

void lua_call(lua_State* L, int nargs, int nresults) {
  // The function sits below its arguments: with nargs = 2 it is the third value from the top, so
  // three values are needed.
  if (nargs < 0 || nargs + 1 > L->top - L->base) luaG_runerror(L, "lua_call: no function below %d arguments", nargs);
  StkId func = L->top - (nargs + 1);
  luaD_call(L, func, nresults);
}

namespace {

// Carries the arguments of lua_pcall through the single void pointer that luaD_pcall passes on.
struct CallS {  // data to `f_call'
  StkId func;
  int nresults;
};

void f_call(lua_State* L, void* ud) {
  CallS* c = static_cast<CallS*>(ud);
  luaD_call(L, c->func, c->nresults);
}

struct CCallS {  // data to `f_Ccall'
  lua_CFunction func;
  void* ud;
};

void f_Ccall(lua_State* L, void* ud) {
  CCallS* c = static_cast<CCallS*>(ud);
  // The closure is created inside the protected call, so running out of memory here is reported as
  // a status by lua_cpcall instead of reaching the panic handler.
  Closure* cl = luaF_newCclosure(L, 0);
  cl->c.f = c->func;
  setclvalue(L->top, cl);  // push function
  incr_top(L);
  setpvalue(L->top, c->ud);  // push only argument
  incr_top(L);
  luaD_call(L, L->top - 2, 0);
}

}  // namespace

int lua_pcall(lua_State* L, int nargs, int nresults, int errfunc) {
  if (nargs < 0 || nargs + 1 > L->top - L->base) {
    // Protected calls report misuse through the status and a message on the stack, where lua_call
    // raises an error.
    lua_pushfstring(L, "lua_pcall: no function below %d arguments", nargs);
    return LUA_ERRRUN;
  }
  ptrdiff_t func = 0;
  if (errfunc != 0) {
    StkId o = index2adr(L, errfunc);
    // The handler is kept as an offset from the stack start, because the call may move the stack.
    // 0 means no handler, which is also the outcome for an errfunc that names no value.
    if (o != nullptr) func = savestack(L, o);
  }
  CallS c;
  c.func = L->top - (nargs + 1);  // function to be called
  c.nresults = nresults;
  // The saved offset of the function tells luaD_pcall where to cut the stack back after an error,
  // removing function and arguments.
  return luaD_pcall(L, f_call, &c, savestack(L, c.func), func);
}

int lua_cpcall(lua_State* L, lua_CFunction func, void* ud) {
  CCallS c;
  c.func = func;
  c.ud = ud;
  // On an error the stack is cut back to its present top and the message is put there; on success
  // nothing is left, as f_Ccall asks for no results.
  return luaD_pcall(L, f_Ccall, &c, savestack(L, L->top), 0);
}

int lua_load(lua_State* L, lua_Chunkreader reader, void* data, const char* chunkname) {
  ZIO z;
  if (!chunkname) chunkname = "?";
  luaZ_init(L, &z, reader, data, chunkname);
  // Looks at the first character without consuming it: the first byte of LUA_SIGNATURE marks a
  // precompiled chunk, anything else is parsed as source text.
  int c = luaZ_lookahead(&z);
  int status = luaD_protectedparser(L, &z, (c == LUA_SIGNATURE[0]));
  // By now the loaded function or the error message is on the stack, so a collection cannot free
  // it.
  luaC_checkGC(L);
  return status;
}

int lua_dump(lua_State* L, lua_Chunkwriter writer, void* data) {
  if (L->top <= L->base) return 0;
  TObject* o = L->top - 1;
  // Functions with upvalues are refused, since only the prototype is written and the upvalues'
  // values would be lost. The result is 1 for success, the reverse of luaU_dump's 0.
  if (isLfunction(o) && clvalue(o)->l.nupvalues == 0) return luaU_dump(L, clvalue(o)->l.p, writer, data) == 0 ? 1 : 0;
  return 0;
}

// ---- Garbage-collection functions ----

// GC values are expressed in Kbytes: #bytes/2^10
#define GCscalel(x) ((x) >> 10)
// Rounds down: 1500 bytes are reported as 1 Kbyte.
#define GCscale(x) (static_cast<int>(GCscalel(x)))
// Widens before shifting so that the product is computed in lu_mem, not int: 3 becomes 3072.
#define GCunscale(x) (static_cast<lu_mem>(x) << 10)

int lua_getgcthreshold(lua_State* L) { return GCscale(G(L)->GCthreshold); }

int lua_getgccount(lua_State* L) { return GCscale(G(L)->nblocks); }

void lua_setgcthreshold(lua_State* L, int newthreshold) {
  if (newthreshold < 0) newthreshold = 0;
  // Tested in Kbytes, before scaling up, because the shift in GCunscale would overflow for such a
  // value.
  if (static_cast<lu_mem>(newthreshold) > GCscalel(MAX_LUMEM))
    G(L)->GCthreshold = MAX_LUMEM;
  else
    G(L)->GCthreshold = GCunscale(newthreshold);
  // A threshold at or below the memory in use starts a collection right here, so passing 0 forces
  // one.
  luaC_checkGC(L);
}

// ---- miscellaneous functions ----

const char* lua_version(void) { return LUA_VERSION; }

// luaG_errormsg raises the value on top of the stack as the error and does not return, so there is
// no result to give.
int lua_error(lua_State* L) { luaG_errormsg(L); }

int lua_next(lua_State* L, int idx) {
  Table* h = totable(L, idx);
  // Replaces the key with the following one and writes its value into the slot just above. A nil
  // key starts the traversal.
  int more = luaH_next(L, h, L->top - 1);
  if (more) {
    api_checkpush(L);
    // The value is already in place, so raising the top is all it takes to push it.
    api_incr_top(L);
  } else {  // no more elements
    L->top -= 1;  // remove key
  }
  return more;
}

void lua_concat(lua_State* L, int n) {
  if (n > L->top - L->base) n = static_cast<int>(L->top - L->base);
  if (n >= 2) {
    luaC_checkGC(L);
    // Takes its last operand as an offset from the base and leaves the result in the slot of the
    // first operand. For n = 3 the top then drops by 2, leaving just the result.
    luaV_concat(L, n, static_cast<int>(L->top - L->base) - 1);
    L->top -= (n - 1);
  } else if (n == 0) {  // push empty string
    api_checkpush(L);
    setsvalue2s(L->top, luaS_newlstr(L, nullptr, 0));
    api_incr_top(L);
  }
  // else n == 1; nothing to do
}

void* lua_newuserdata(lua_State* L, size_t size) {
  luaC_checkGC(L);
  Udata* u = luaS_newudata(L, size);
  api_checkpush(L);
  setuvalue(L->top, u);
  api_incr_top(L);
  // The block belongs to the collector, so the pointer is good only while the userdata stays
  // reachable.
  return udatapayload(u);
}

void lua_newuserdatabox(lua_State* L, void* p) {
  luaC_checkGC(L);
  Udata* u = luaS_newudatabox(L, p);
  api_checkpush(L);
  setuvalue(L->top, u);
  api_incr_top(L);
}

int lua_pushupvalues(lua_State* L) {
  TObject* f = L->ci->func;
  if (!ttisfunction(f) || !clvalue(f)->c.isC) return 0;
  // The closure is a heap object, so this pointer survives the stack growth below, while f may
  // not.
  Closure* func = clvalue(f);
  int n = func->c.nupvalues;
  // Reserves room for all upvalues at once, which is why the loop pushes without checking.
  luaD_checkstack(L, n + LUA_MINSTACK);
  if (L->ci->top < L->top + n) L->ci->top = L->top + n;
  for (int i = 0; i < n; i++) {
    setobj2s(L->top, &func->c.upvalue[i]);
    L->top++;
  }
  return n;
}

// Finds upvalue n, counted from 1, and points val at its live storage, so that a write through it
// changes the function. Null means no such upvalue; an empty name means it exists but has no name,
// as with C functions.
static const char* aux_upvalue(lua_State* L, int funcindex, int n, TObject** val) {
  const TObject* fi = index2adr(L, funcindex);
  if (fi == nullptr || !ttisfunction(fi)) return nullptr;
  Closure* f = clvalue(fi);
  if (f->c.isC) {
    if (n > f->c.nupvalues || n < 1) return nullptr;
    *val = &f->c.upvalue[n - 1];
    return "";
  }
  Proto* p = f->l.p;
  if (n > f->l.nupvalues || n < 1) return nullptr;
  *val = f->l.upvals[n - 1]->v;
  // Names are optional debug data and may be missing from a precompiled chunk, so each level is
  // tested first.
  if (p->upvalues && n - 1 < p->sizeupvalues && p->upvalues[n - 1]) return getstr(p->upvalues[n - 1]);
  return "";
}

const char* lua_getupvalue(lua_State* L, int funcindex, int n) {
  TObject* val = nullptr;
  const char* name = aux_upvalue(L, funcindex, n, &val);
  if (name) {
    api_checkpush(L);
    setobj2s(L->top, val);
    api_incr_top(L);
  }
  return name;
}

const char* lua_setupvalue(lua_State* L, int funcindex, int n) {
  TObject* val = nullptr;
  const char* name = aux_upvalue(L, funcindex, n, &val);
  if (name) {
    // Popped only on success: if the upvalue does not exist, the value stays on the stack and the
    // caller has to remove it.
    L->top--;
    setobj(val, L->top);
  }
  return name;
}

// Lua virtual machine.
#include "lvm.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "ldebug.h"
#include "ldo.h"
#include "lfunc.h"
#include "lgc.h"
#include "lobject.h"
#include "lopcodes.h"
#include "lstate.h"
#include "lstring.h"
#include "ltable.h"
#include "ltm.h"

// Limit for table tag-method chains (to avoid loops).
#define MAXTAGLOOP 100

const TObject* luaV_tonumber(const TObject* obj, TObject* n) {
  lua_Number num;
  if (ttisnumber(obj)) return obj;
  if (ttisstring(obj) && luaO_str2d(svalue(obj), &num)) {
    setnvalue(n, num);
    return n;
  }
  if (ttiswstring(obj) && luaO_wstr2d(wsvalue(obj), tsvalue(obj)->tsv.len, &num)) {
    setnvalue(n, num);
    return n;
  }
  return nullptr;
}

// Writes n as LUA_NUMBER_FMT ("%.14g") would; integers below 1e14 (the
// usual case) are written directly. Returns the length.
static int number2str(char* s, size_t size, lua_Number n) {
  if (n > -1e14 && n < 1e14 && n != 0) {
    long long v = static_cast<long long>(n);
    if (static_cast<lua_Number>(v) == n) {
      char tmp[24];
      int len = 0;
      unsigned long long u = v < 0 ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
      do {
        tmp[len++] = static_cast<char>('0' + u % 10);
        u /= 10;
      } while (u != 0);
      int pos = 0;
      if (v < 0) s[pos++] = '-';
      while (len > 0) s[pos++] = tmp[--len];
      s[pos] = '\0';
      return pos;
    }
  }
  return std::snprintf(s, size, LUA_NUMBER_FMT, n);
}

int luaV_tostring(lua_State* L, StkId obj) {
  if (!ttisnumber(obj)) return 0;
  char s[32];  // 16 digits, sign, point and \0  (+ some extra...)
  int n = number2str(s, sizeof(s), nvalue(obj));
  setsvalue2s(obj, luaS_newlstr(L, s, static_cast<size_t>(n)));
  return 1;
}

int luaV_towstring(lua_State* L, StkId obj) {
  if (!ttisnumber(obj)) return 0;
  char s[32];
  int n = number2str(s, sizeof(s), nvalue(obj));
  lua_WChar w[32];
  for (int i = 0; i < n; i++) w[i] = static_cast<unsigned char>(s[i]);
  setsvalue2s(obj, luaS_newlwstr(L, w, static_cast<size_t>(n)));
  return 1;
}

// Calls f(p1, p2) and stores its one result in res (a stack position).
static void callTMres(lua_State* L, StkId res, const TObject* f, const TObject* p1, const TObject* p2) {
  ptrdiff_t result = savestack(L, res);
  setobj2s(L->top, f);  // push function
  setobj2s(L->top + 1, p1);  // 1st argument
  setobj2s(L->top + 2, p2);  // 2nd argument
  L->top += 3;
  luaD_checkstack(L, 0);
  luaD_call(L, L->top - 3, 1);
  res = restorestack(L, result);
  L->top--;
  setobjs2s(res, L->top);
}

static void callTM(lua_State* L, const TObject* f, const TObject* p1, const TObject* p2, const TObject* p3) {
  setobj2s(L->top, f);  // push function
  setobj2s(L->top + 1, p1);  // 1st argument
  setobj2s(L->top + 2, p2);  // 2nd argument
  setobj2s(L->top + 3, p3);  // 3th argument
  L->top += 4;
  luaD_checkstack(L, 0);
  luaD_call(L, L->top - 4, 0);
}

void luaV_gettable(lua_State* L, const TObject* t, TObject* key, StkId val) {
  TObject mtobj;
  for (int loop = 0; loop < MAXTAGLOOP; loop++) {
    const TObject* tm;
    if (ttistable(t)) {  // `t' is a table?
      Table* h = hvalue(t);
      const TObject* res = ttisstring(key) ? luaH_getstr(h, tsvalue(key)) : luaH_get(h, key);  // do a primitive get
      if (!ttisnil(res) || (tm = fasttm(L, h->metatable, TM_INDEX)) == nullptr) {  // result is no nil?
        setobj2s(val, res);
        return;
      }
      // else will try the tag method
    } else if (ttisuserdata(t)) {
      Table* mt = uvalue(t)->uv.metatable;
      if (mt == nullptr) luaG_typeerror(L, t, "index");
      tm = fasttm(L, mt, TM_INDEX);
      if (tm == nullptr) {  // no __index: index the metatable itself
        sethvalue(&mtobj, mt);
        tm = &mtobj;
      }
    } else if (ttisnil(tm = luaT_gettmbyobj(L, t, TM_INDEX))) {
      luaG_typeerror(L, t, "index");
    }
    if (ttisfunction(tm)) {
      callTMres(L, val, tm, t, key);
      return;
    }
    t = tm;  // else repeat with `tm'
  }
  luaG_runerror(L, "loop in gettable");
}

void luaV_settable(lua_State* L, const TObject* t, TObject* key, const TObject* val) {
  for (int loop = 0; loop < MAXTAGLOOP; loop++) {
    const TObject* tm;
    if (ttistable(t)) {  // `t' is a table?
      Table* h = hvalue(t);
      const TObject* oldval = ttisstring(key) ? luaH_getstr(h, tsvalue(key)) : luaH_get(h, key);
      if (!ttisnil(oldval) || (tm = fasttm(L, h->metatable, TM_NEWINDEX)) == nullptr) {
        TObject* slot = (oldval != luaO_nilobject) ? const_cast<TObject*>(oldval) : luaH_setnew(L, h, key);
        setobj2t(slot, val);  // write barrier
        h->flags = 0;  // the cache of absent metamethods may be wrong now
        return;
      }
      // else will try the tag method
    } else if (ttisuserdata(t)) {
      tm = fasttm(L, uvalue(t)->uv.metatable, TM_NEWINDEX);
      if (tm == nullptr) luaG_typeerror(L, t, "index");
    } else if (ttisnil(tm = luaT_gettmbyobj(L, t, TM_NEWINDEX))) {
      luaG_typeerror(L, t, "index");
    }
    if (ttisfunction(tm)) {
      callTM(L, tm, t, key, val);
      return;
    }
    t = tm;  // else repeat with `tm'
  }
  luaG_runerror(L, "loop in settable");
}

static int call_binTM(lua_State* L, const TObject* p1, const TObject* p2, StkId res, TMS event) {
  const TObject* tm = luaT_gettmbyobj(L, p1, event);  // try first operand
  if (ttisnil(tm)) tm = luaT_gettmbyobj(L, p2, event);  // try second operand
  if (!ttisfunction(tm)) return 0;
  callTMres(L, res, tm, p1, p2);
  return 1;
}

static const TObject* get_compTM(lua_State* L, Table* mt1, Table* mt2, TMS event) {
  const TObject* tm1 = fasttm(L, mt1, event);
  if (tm1 == nullptr) return nullptr;  // no metamethod
  if (mt1 == mt2) return tm1;  // same metatables => same metamethods
  const TObject* tm2 = fasttm(L, mt2, event);
  if (tm2 == nullptr) return nullptr;  // no metamethod
  if (luaO_rawequalObj(tm1, tm2)) return tm1;  // same metamethods?
  return nullptr;
}

static int call_orderTM(lua_State* L, const TObject* p1, const TObject* p2, TMS event) {
  const TObject* tm1 = luaT_gettmbyobj(L, p1, event);
  if (ttisnil(tm1)) return -1;  // no metamethod?
  const TObject* tm2 = luaT_gettmbyobj(L, p2, event);
  if (!luaO_rawequalObj(tm1, tm2)) return -1;  // different metamethods?
  callTMres(L, L->top, tm1, p1, p2);
  return !l_isfalse(L->top);
}

static int luaV_strcmp(const TString* ls, const TString* rs) {
  const char* l = getstr(ls);
  size_t ll = ls->tsv.len;
  const char* r = getstr(rs);
  size_t lr = rs->tsv.len;
  for (;;) {
    int temp = std::strcoll(l, r);
    if (temp != 0) return temp;
    // strings are equal up to a `\0'
    size_t len = std::strlen(l);  // index of first `\0' in both strings
    if (len == lr)  // r is finished?
      return (len == ll) ? 0 : 1;
    else if (len == ll)  // l is finished?
      return -1;  // l is smaller than r (because r is not finished)
    // both strings longer than `len'; go on comparing (after the `\0')
    len++;
    l += len;
    ll -= len;
    r += len;
    lr -= len;
  }
}

int luaV_lessthan(lua_State* L, const TObject* l, const TObject* r) {
  if (ttype(l) != ttype(r)) return luaG_ordererror(L, l, r);
  if (ttisnumber(l)) return nvalue(l) < nvalue(r);
  if (ttisstring(l)) return luaV_strcmp(tsvalue(l), tsvalue(r)) < 0;
  int res = call_orderTM(L, l, r, TM_LT);
  if (res != -1) return res;
  return luaG_ordererror(L, l, r);
}

int luaV_lessequal(lua_State* L, const TObject* l, const TObject* r) {
  if (ttype(l) != ttype(r)) return luaG_ordererror(L, l, r);
  if (ttisnumber(l)) return nvalue(l) <= nvalue(r);
  if (ttisstring(l)) return luaV_strcmp(tsvalue(l), tsvalue(r)) <= 0;
  int res = call_orderTM(L, l, r, TM_LE);  // first try `le'
  if (res != -1) return res;
  res = call_orderTM(L, r, l, TM_LT);  // else try `lt'
  if (res != -1) return !res;
  return luaG_ordererror(L, l, r);
}

int luaV_equalval(lua_State* L, const TObject* t1, const TObject* t2) {
  const TObject* tm;
  switch (ttype(t1)) {
    case LUA_TNIL:
      return 1;
    case LUA_TNUMBER:
      return nvalue(t1) == nvalue(t2);
    case LUA_TBOOLEAN:
      return bvalue(t1) == bvalue(t2);  // true must be 1 !!
    case LUA_TLIGHTUSERDATA:
      return pvalue(t1) == pvalue(t2);
    case LUA_TUSERDATA: {
      if (uvalue(t1) == uvalue(t2)) return 1;
      tm = get_compTM(L, uvalue(t1)->uv.metatable, uvalue(t2)->uv.metatable, TM_EQ);
      break;  // will try TM
    }
    case LUA_TTABLE: {
      if (hvalue(t1) == hvalue(t2)) return 1;
      tm = get_compTM(L, hvalue(t1)->metatable, hvalue(t2)->metatable, TM_EQ);
      break;  // will try TM
    }
    default:
      return gcvalue(t1) == gcvalue(t2);
  }
  if (tm == nullptr) return 0;  // no TM?
  callTMres(L, L->top, tm, t1, t2);  // call TM
  return !l_isfalse(L->top);
}

// Converts o to the string kind of the run (byte or wide); 0 when it does
// not fit.
static inline int tokind(lua_State* L, StkId o, bool wide) {
  if (wide) return ttiswstring(o) || luaV_towstring(L, o);
  return ttisstring(o) || luaV_tostring(L, o);
}

void luaV_concat(lua_State* L, int total, int last) {
  // the kind of the whole run: the last string of either kind decides
  bool wide = false;
  for (StkId o = L->base + last; o > L->base + last - total; o--) {
    if (ttisstring(o)) break;
    if (ttiswstring(o)) {
      wide = true;
      break;
    }
  }
  do {
    StkId top = L->base + last + 1;
    int n = 2;  // number of elements handled in this pass (at least 2)
    if (!tokind(L, top - 2, wide) || !tokind(L, top - 1, wide)) {
      if (!call_binTM(L, top - 2, top - 1, top - 2, TM_CONCAT)) luaG_concaterror(L, top - 2, top - 1);
    } else if (tsvalue(top - 1)->tsv.len > 0) {  // if len=0, do nothing
      // at least two string values; get as many as possible
      lu_mem tl = static_cast<lu_mem>(tsvalue(top - 1)->tsv.len) + static_cast<lu_mem>(tsvalue(top - 2)->tsv.len);
      for (n = 2; n < total && tokind(L, top - n - 1, wide); n++) {
        lu_mem l = tsvalue(top - n - 1)->tsv.len;
        if (l >= MAX_SIZET / 4 - tl) luaG_runerror(L, "string size overflow");
        tl += l;
      }
      if (tl >= MAX_SIZET / 4) luaG_runerror(L, "string size overflow");
      if (wide) {
        std::basic_string<lua_WChar> buffer;
        buffer.reserve(tl);
        for (int i = n; i > 0; i--) {
          const TString* ts = tsvalue(top - i);
          buffer.append(getwstr(ts), ts->tsv.len);
        }
        setsvalue2s(top - n, luaS_newlwstr(L, buffer.data(), buffer.size()));
      } else {
        // short results are often strings that exist already: build them
        // aside; long ones are built in place
        char small[256];
        TString* res = (tl <= sizeof(small)) ? nullptr : luaS_newbuffer(L, tl);
        char* dst = (res != nullptr) ? reinterpret_cast<char*>(res + 1) : small;
        for (int i = n; i > 0; i--) {  // concat all strings
          const TString* ts = tsvalue(top - i);
          std::memcpy(dst, getstr(ts), ts->tsv.len);
          dst += ts->tsv.len;
        }
        setsvalue2s(top - n, (res != nullptr) ? luaS_intern(L, res) : luaS_newlstr(L, small, tl));
      }
    }
    total -= n - 1;  // got `n' strings to create 1 new
    last -= n - 1;
  } while (total > 1);  // repeat until only 1 result left
}

// Unsigned 32-bit value of a number for the bitwise operators.
static inline lua_Number touint32(lua_Number n) {
  if (!(n > 0)) return 0;  // negative numbers and NaN
  if (n >= 4294967295.0) return 4294967295.0;
  return static_cast<lua_Number>(static_cast<uint32_t>(n));
}

static inline uint32_t bitop(OpCode op, uint32_t a, uint32_t b) {
  switch (op) {
    case OP_BAND:
      return a & b;
    case OP_BOR:
      return a | b;
    case OP_SHL:
      return a << (b & 31);
    default:
      return a >> (b & 31);
  }
}

static void Arith(lua_State* L, StkId ra, const TObject* rb, const TObject* rc, TMS op) {
  TObject tempb, tempc;
  const TObject *b, *c;
  if ((b = luaV_tonumber(rb, &tempb)) != nullptr && (c = luaV_tonumber(rc, &tempc)) != nullptr) {
    switch (op) {
      case TM_ADD:
        setnvalue(ra, nvalue(b) + nvalue(c));
        break;
      case TM_SUB:
        setnvalue(ra, nvalue(b) - nvalue(c));
        break;
      case TM_MUL:
        setnvalue(ra, nvalue(b) * nvalue(c));
        break;
      case TM_DIV:
        setnvalue(ra, nvalue(b) / nvalue(c));
        break;
      case TM_POW: {
        const TObject* f = luaH_getstr(hvalue(gt(L)), G(L)->tmname[TM_POW]);
        if (!ttisfunction(f)) luaG_runerror(L, "`__pow' (`^' operator) is not a function");
        TObject nb = *b, nc = *c;  // the operands may live in the temporaries
        callTMres(L, ra, f, &nb, &nc);
        break;
      }
      default:
        break;
    }
  } else if (!call_binTM(L, rb, rc, ra, op)) {
    luaG_aritherror(L, rb, rc);
  }
}

// Some macros for common tasks in `luaV_execute'.
#define RA(i) (base + GETARG_A(i))
#define XRA(i) (L->base + GETARG_A(i))
#define RB(i) (base + GETARG_B(i))
#define RKB(i) ((GETARG_B(i) < MAXSTACK) ? RB(i) : k + GETARG_B(i) - MAXSTACK)
#define RC(i) (base + GETARG_C(i))
#define RKC(i) ((GETARG_C(i) < MAXSTACK) ? RC(i) : k + GETARG_C(i) - MAXSTACK)
#define KBx(i) (k + GETARG_Bx(i))

#define dojump(pc, i) ((pc) += (i))

// After anything that may run Lua code or reallocate the stack.
#define RELOAD() (ci = L->ci, base = L->base)

// The current pc is stored in the frame only before something that may
// raise an error, inspect the frame or run other code; Protect wraps such
// a slow path and reloads the frame after it.
#define savepc() (ci->savedpc = pc)
#define Protect(x) \
  {                \
    savepc();      \
    x;             \
    RELOAD();      \
  }

// Array-part slot of a number key, or null.
static inline TObject* arrayslot(Table* h, lua_Number n) {
  if (!(n >= 1 && n <= h->sizearray)) return nullptr;  // also refuses NaN before any conversion
  int ik = static_cast<int>(n);
  if (static_cast<lua_Number>(ik) == n) return &h->array[ik - 1];
  return nullptr;
}

// Dispatch: a table of label addresses where the compiler has them (GNU C
// extension), else a plain switch.
#if defined(__GNUC__) && !defined(LUA_NO_JUMPTABLE)
#define LUA_JUMPTABLE 1
#endif

#define vmfetch()  \
  {                \
    i = *pc++;     \
    ra = RA(i);    \
  }

#ifdef LUA_JUMPTABLE
#define vmdispatch(o) goto* disptab[o];
#define vmcase(l) L_##l:
#define vmbreak                      \
  {                                  \
    vmfetch();                       \
    goto* disptab[GET_OPCODE(i)];    \
  }
#define vmdefault L_invalid:
#else
#define vmdispatch(o) switch (o)
#define vmcase(l) case l:
#define vmbreak break
#define vmdefault default:
#endif

void luaV_execute(lua_State* L, int nexeccalls) {
#ifdef LUA_JUMPTABLE
  static_assert(NUM_OPCODES == 39, "dispatch table follows the opcode numbering");
  static const void* const disptab[64] = {
      &&L_OP_MOVE,     &&L_OP_LOADK,    &&L_OP_LOADBOOL, &&L_OP_LOADNIL,  &&L_OP_GETUPVAL, &&L_OP_GETGLOBAL,
      &&L_OP_GETTABLE, &&L_OP_SETGLOBAL, &&L_OP_SETUPVAL, &&L_OP_SETTABLE, &&L_OP_NEWTABLE, &&L_OP_SELF,
      &&L_OP_ADD,      &&L_OP_SUB,      &&L_OP_MUL,      &&L_OP_DIV,      &&L_OP_BAND,     &&L_OP_BOR,
      &&L_OP_SHL,      &&L_OP_SHR,      &&L_OP_POW,      &&L_OP_UNM,      &&L_OP_NOT,      &&L_OP_CONCAT,
      &&L_OP_JMP,      &&L_OP_EQ,       &&L_OP_LT,       &&L_OP_LE,       &&L_OP_TEST,     &&L_OP_CALL,
      &&L_OP_TAILCALL, &&L_OP_RETURN,   &&L_OP_FORLOOP,  &&L_OP_TFORLOOP, &&L_OP_TFORPREP, &&L_OP_SETLIST,
      &&L_OP_SETLISTO, &&L_OP_CLOSE,    &&L_OP_CLOSURE,  &&L_invalid,     &&L_invalid,     &&L_invalid,
      &&L_invalid,     &&L_invalid,     &&L_invalid,     &&L_invalid,     &&L_invalid,     &&L_invalid,
      &&L_invalid,     &&L_invalid,     &&L_invalid,     &&L_invalid,     &&L_invalid,     &&L_invalid,
      &&L_invalid,     &&L_invalid,     &&L_invalid,     &&L_invalid,     &&L_invalid,     &&L_invalid,
      &&L_invalid,     &&L_invalid,     &&L_invalid,     &&L_invalid};
#endif
  CallInfo* ci;
  LClosure* cl;
  TObject* k;
  StkId base;
  const Instruction* pc;
  Instruction i;
  StkId ra;
reentry:  // entry point
  ci = L->ci;
  cl = &clvalue(ci->func)->l;
  base = ci->base;
  L->base = base;
  k = cl->p->k;
  pc = ci->savedpc;
  // main loop of interpreter
  for (;;) {
    vmfetch();
    vmdispatch(GET_OPCODE(i)) {
      vmcase(OP_MOVE) {
        setobjs2s(ra, RB(i));
        vmbreak;
      }
      vmcase(OP_LOADK) {
        setobj2s(ra, KBx(i));
        vmbreak;
      }
      vmcase(OP_LOADBOOL) {
        setbvalue(ra, GETARG_B(i));
        if (GETARG_C(i)) pc++;  // skip next instruction (if C)
        vmbreak;
      }
      vmcase(OP_LOADNIL) {
        TObject* rb = RB(i);
        do {
          setnilvalue(rb--);
        } while (rb >= ra);
        vmbreak;
      }
      vmcase(OP_GETUPVAL) {
        int b = GETARG_B(i);
        setobj2s(ra, cl->upvals[b]->v);
        vmbreak;
      }
      vmcase(OP_GETGLOBAL) {
        TObject* rb = KBx(i);
        if (ttistable(&cl->g)) {
          Table* h = hvalue(&cl->g);
          const TObject* v = luaH_getstr(h, tsvalue(rb));
          if (!ttisnil(v) || fasttm(L, h->metatable, TM_INDEX) == nullptr) {
            setobj2s(ra, v);
            vmbreak;
          }
        }
        Protect(luaV_gettable(L, &cl->g, rb, ra));
        vmbreak;
      }
      vmcase(OP_GETTABLE) {
        StkId rb = RB(i);
        TObject* rc = RKC(i);
        if (ttistable(rb)) {
          Table* h = hvalue(rb);
          const TObject* v;
          if (ttisnumber(rc)) {  // array part first
            v = arrayslot(h, nvalue(rc));
            if (v == nullptr) v = luaH_get(h, rc);
          } else {
            v = (ttisstring(rc)) ? luaH_getstr(h, tsvalue(rc)) : luaH_get(h, rc);
          }
          if (!ttisnil(v) || fasttm(L, h->metatable, TM_INDEX) == nullptr) {
            setobj2s(ra, v);
            vmbreak;
          }
        }
        Protect(luaV_gettable(L, rb, rc, ra));
        vmbreak;
      }
      vmcase(OP_SETGLOBAL) {
        TObject* rb = KBx(i);
        if (ttistable(&cl->g)) {  // existing global: plain store
          Table* h = hvalue(&cl->g);
          const TObject* p = luaH_getstr(h, tsvalue(rb));
          if (!ttisnil(p)) {
            setobj2t(const_cast<TObject*>(p), ra);
            h->flags = 0;
            vmbreak;
          }
        }
        Protect(luaV_settable(L, &cl->g, rb, ra));
        vmbreak;
      }
      vmcase(OP_SETUPVAL) {
        UpVal* uv = cl->upvals[GETARG_B(i)];
        setobj(uv->v, ra);
        vmbreak;
      }
      vmcase(OP_SETTABLE) {
        TObject* rb = RKB(i);
        TObject* rc = RKC(i);
        if (ttistable(ra)) {  // existing key: plain store
          Table* h = hvalue(ra);
          TObject* v = nullptr;
          if (ttisnumber(rb)) {
            v = arrayslot(h, nvalue(rb));
          } else if (ttisstring(rb)) {
            const TObject* p = luaH_getstr(h, tsvalue(rb));
            if (p != luaO_nilobject) {
              v = const_cast<TObject*>(p);
            } else if (fasttm(L, h->metatable, TM_NEWINDEX) == nullptr) {  // new key
              savepc();
              v = luaH_setnew(L, h, rb);
              setobj2t(v, rc);
              vmbreak;
            }
          }
          if (v != nullptr && (!ttisnil(v) || fasttm(L, h->metatable, TM_NEWINDEX) == nullptr)) {
            setobj2t(v, rc);
            h->flags = 0;
            vmbreak;
          }
        }
        Protect(luaV_settable(L, ra, rb, rc));
        vmbreak;
      }
      vmcase(OP_NEWTABLE) {
        int b = GETARG_B(i);
        b = fb2int(b);
        savepc();
        sethvalue(ra, luaH_new(L, b, GETARG_C(i)));
        Protect(luaC_checkGC(L));
        vmbreak;
      }
      vmcase(OP_SELF) {
        StkId rb = RB(i);
        TObject* rc = RKC(i);
        setobjs2s(ra + 1, rb);
        if (ttistable(rb)) {
          Table* h = hvalue(rb);
          const TObject* v = ttisstring(rc) ? luaH_getstr(h, tsvalue(rc)) : luaH_get(h, rc);
          if (!ttisnil(v) || fasttm(L, h->metatable, TM_INDEX) == nullptr) {
            setobj2s(ra, v);
            vmbreak;
          }
        }
        Protect(luaV_gettable(L, ra + 1, rc, ra));
        vmbreak;
      }
      vmcase(OP_ADD) {
        TObject* rb = RKB(i);
        TObject* rc = RKC(i);
        if (ttisnumber(rb) && ttisnumber(rc)) {
          setnvalue(ra, nvalue(rb) + nvalue(rc));
        } else {
          Protect(Arith(L, ra, rb, rc, TM_ADD));
        }
        vmbreak;
      }
      vmcase(OP_SUB) {
        TObject* rb = RKB(i);
        TObject* rc = RKC(i);
        if (ttisnumber(rb) && ttisnumber(rc)) {
          setnvalue(ra, nvalue(rb) - nvalue(rc));
        } else {
          Protect(Arith(L, ra, rb, rc, TM_SUB));
        }
        vmbreak;
      }
      vmcase(OP_MUL) {
        TObject* rb = RKB(i);
        TObject* rc = RKC(i);
        if (ttisnumber(rb) && ttisnumber(rc)) {
          setnvalue(ra, nvalue(rb) * nvalue(rc));
        } else {
          Protect(Arith(L, ra, rb, rc, TM_MUL));
        }
        vmbreak;
      }
      vmcase(OP_DIV) {
        TObject* rb = RKB(i);
        TObject* rc = RKC(i);
        if (ttisnumber(rb) && ttisnumber(rc)) {
          setnvalue(ra, nvalue(rb) / nvalue(rc));
        } else {
          Protect(Arith(L, ra, rb, rc, TM_DIV));
        }
        vmbreak;
      }
      vmcase(OP_BAND)
      vmcase(OP_BOR)
      vmcase(OP_SHL)
      vmcase(OP_SHR) {
        TObject* rb = RKB(i);
        TObject* rc = RKC(i);
        if (!ttisnumber(rb) || !ttisnumber(rc)) {
          savepc();
          luaG_typeerror(L, ttisnumber(rb) ? rc : rb, "perform arithmetic on");
        }
        uint32_t a = static_cast<uint32_t>(touint32(nvalue(rb)));
        uint32_t b = static_cast<uint32_t>(touint32(nvalue(rc)));
        setnvalue(ra, static_cast<lua_Number>(bitop(GET_OPCODE(i), a, b)));
        vmbreak;
      }
      vmcase(OP_POW) {
        TObject* rb = RKB(i);
        TObject* rc = RKC(i);
        if (ttisnumber(rb) && ttisnumber(rc)) {  // ^ is exclusive or on numbers
          uint32_t a = static_cast<uint32_t>(touint32(nvalue(rb)));
          uint32_t b = static_cast<uint32_t>(touint32(nvalue(rc)));
          setnvalue(ra, static_cast<lua_Number>(a ^ b));
        } else {
          Protect(Arith(L, ra, rb, rc, TM_POW));
        }
        vmbreak;
      }
      vmcase(OP_UNM) {
        const TObject* rb = RB(i);
        TObject temp;
        if (tonumber(rb, &temp)) {
          setnvalue(ra, -nvalue(rb));
        } else {
          setnilvalue(&temp);
          savepc();
          if (!call_binTM(L, RB(i), &temp, ra, TM_UNM)) luaG_aritherror(L, RB(i), &temp);
          RELOAD();
        }
        vmbreak;
      }
      vmcase(OP_NOT) {
        int res = l_isfalse(RB(i));  // next assignment may change this value
        setbvalue(ra, res);
        vmbreak;
      }
      vmcase(OP_CONCAT) {
        int b = GETARG_B(i);
        int c = GETARG_C(i);
        Protect(luaV_concat(L, c - b + 1, c));  // may change `base' (and `ra')
        setobjs2s(RA(i), base + b);
        Protect(luaC_checkGC(L));
        vmbreak;
      }
      vmcase(OP_JMP) {
        dojump(pc, GETARG_sBx(i));
        vmbreak;
      }
      vmcase(OP_EQ) {
        TObject* rb = RKB(i);
        TObject* rc = RKC(i);
        int res;
        if (ttype(rb) != ttype(rc)) {
          res = 0;
        } else if (ttisnumber(rb)) {
          res = nvalue(rb) == nvalue(rc);
        } else {
          Protect(res = luaV_equalval(L, rb, rc));
        }
        if (res != GETARG_A(i))
          pc++;
        else
          dojump(pc, GETARG_sBx(*pc) + 1);
        vmbreak;
      }
      vmcase(OP_LT) {
        TObject* rb = RKB(i);
        TObject* rc = RKC(i);
        int res;
        if (ttisnumber(rb) && ttisnumber(rc))
          res = nvalue(rb) < nvalue(rc);
        else
          Protect(res = luaV_lessthan(L, rb, rc));
        if (res != GETARG_A(i))
          pc++;
        else
          dojump(pc, GETARG_sBx(*pc) + 1);
        vmbreak;
      }
      vmcase(OP_LE) {
        TObject* rb = RKB(i);
        TObject* rc = RKC(i);
        int res;
        if (ttisnumber(rb) && ttisnumber(rc))
          res = nvalue(rb) <= nvalue(rc);
        else
          Protect(res = luaV_lessequal(L, rb, rc));
        if (res != GETARG_A(i))
          pc++;
        else
          dojump(pc, GETARG_sBx(*pc) + 1);
        vmbreak;
      }
      vmcase(OP_TEST) {
        TObject* rb = RB(i);
        if (l_isfalse(rb) == GETARG_C(i)) {
          pc++;
        } else {
          setobjs2s(ra, rb);
          dojump(pc, GETARG_sBx(*pc) + 1);
        }
        vmbreak;
      }
      vmcase(OP_CALL) {
        int b = GETARG_B(i);
        int nresults = GETARG_C(i) - 1;
        if (b != 0) L->top = ra + b;  // else previous instruction set top
        savepc();
        if (ttisfunction(ra) && !clvalue(ra)->c.isC) {  // Lua function: set up its frame here
          LClosure* ncl = &clvalue(ra)->l;
          Proto* p = ncl->p;
          if (!p->is_vararg && L->stack_last - L->top > p->maxstacksize + p->numparams + 1 &&
              L->ci + 1 < L->end_ci) {
            StkId nbase = ra + 1;
            StkId ntop = nbase + p->maxstacksize;
            if (L->top > nbase + p->numparams) L->top = nbase + p->numparams;  // drop extra arguments
            ci = ++L->ci;
            ci->func = ra;
            L->base = ci->base = nbase;
            ci->top = ntop;
            ci->savedpc = p->code;
            ci->tailcalls = 0;
            ci->nresults = nresults;
            ci->state = 0;
            for (StkId st = L->top; st < ntop; st++) setnilvalue(st);
            L->top = ntop;
            nexeccalls++;
            cl = ncl;
            base = nbase;
            k = p->k;
            pc = p->code;
            vmbreak;
          }
        }
        int r = luaD_precall(L, ra, nresults);
        if (r == PCRLUA) {
          nexeccalls++;
          goto reentry;  // restart luaV_execute over new Lua function
        }
        if (r != PCRC) return;  // yield
        // it was a C function (`precall' called it); adjust results
        RELOAD();
        if (nresults >= 0) L->top = ci->top;
        vmbreak;
      }
      vmcase(OP_TAILCALL) {
        int b = GETARG_B(i);
        if (b != 0) L->top = ra + b;  // else previous instruction set top
        savepc();
        int r = luaD_precall(L, ra, LUA_MULTRET);
        if (r == PCRLUA) {
          // tail call: put new frame in place of previous one
          CallInfo* nci = L->ci;
          CallInfo* oci = nci - 1;  // previous frame
          StkId func = oci->func;
          StkId pfunc = nci->func;  // called function index
          if (L->openupval) luaF_close(L, oci->base);
          oci->base = func + (nci->base - pfunc);  // correct base
          int aux;
          for (aux = 0; pfunc + aux < L->top; aux++)  // move frame down
            setobjs2s(func + aux, pfunc + aux);
          oci->top = L->top = func + aux;  // correct top
          oci->savedpc = nci->savedpc;
          oci->tailcalls++;  // one more call lost
          oci->state = 0;
          L->ci--;  // remove new frame
          L->base = oci->base;
          goto reentry;
        }
        if (r != PCRC) return;  // yield
        // it was a C function (`precall' called it): results are at ra
        RELOAD();
        vmbreak;
      }
      vmcase(OP_RETURN) {
        int b = GETARG_B(i);
        if (b != 0) L->top = ra + b - 1;
        if (L->openupval != nullptr && gcotouv(L->openupval)->v >= base) luaF_close(L, base);
        int wanted = ci->nresults;
        {  // as luaD_poscall: move the results down to the function's slot
          StkId res = ci->func;
          StkId top = L->top;
          L->ci = --ci;
          L->base = ci->base;
          int w = wanted;
          for (; w != 0 && ra < top; w--) setobjs2s(res++, ra++);
          for (; w > 0; w--) setnilvalue(res++);
          L->top = res;
        }
        if (--nexeccalls == 0) return;  // was previous function running `here'?
        // else continue the caller (a Lua function)
        if (wanted != LUA_MULTRET) L->top = L->ci->top;
        goto reentry;
      }
      vmcase(OP_FORLOOP) {
        if (!(ttisnumber(ra) && ttisnumber(ra + 1) && ttisnumber(ra + 2))) {
          savepc();
          if (!ttisnumber(ra)) luaG_runerror(L, "`for' initial value must be a number");
          const TObject* plimit = ra + 1;
          const TObject* pstep = ra + 2;
          if (!tonumber(plimit, ra + 1)) luaG_runerror(L, "`for' limit must be a number");
          if (!tonumber(pstep, ra + 2)) luaG_runerror(L, "`for' step must be a number");
          if (plimit != ra + 1) setobj(ra + 1, plimit);
          if (pstep != ra + 2) setobj(ra + 2, pstep);
        }
        lua_Number step = nvalue(ra + 2);
        lua_Number idx = nvalue(ra) + step;  // increment index
        lua_Number limit = nvalue(ra + 1);
        if (step > 0 ? idx <= limit : idx >= limit) {
          dojump(pc, GETARG_sBx(i));  // jump back
          chgnvalue(ra, idx);  // update index
        }
        vmbreak;
      }
      vmcase(OP_TFORLOOP) {
        int nvar = GETARG_C(i) + 1;
        StkId cb = ra + nvar + 2;  // call base
        setobjs2s(cb, ra);
        setobjs2s(cb + 1, ra + 1);
        setobjs2s(cb + 2, ra + 2);
        L->top = cb + 3;  // func. + 2 args (state and index)
        Protect(luaD_call(L, cb, nvar));
        L->top = ci->top;
        ra = XRA(i) + 2;  // final position of first result
        cb = ra + nvar;
        do {  // move results to proper positions
          nvar--;
          setobjs2s(ra + nvar, cb + nvar);
        } while (nvar > 0);
        if (ttisnil(ra))  // break loop?
          pc++;  // skip jump (break loop)
        else
          dojump(pc, GETARG_sBx(*pc) + 1);  // jump back
        vmbreak;
      }
      vmcase(OP_TFORPREP) {  // for compatibility only
        if (ttistable(ra)) {
          savepc();
          setobjs2s(ra + 1, ra);
          setobj2s(ra, luaH_getstr(hvalue(gt(L)), luaS_newliteral(L, "next")));
        }
        dojump(pc, GETARG_sBx(i));
        vmbreak;
      }
      vmcase(OP_SETLIST)
      vmcase(OP_SETLISTO) {
        int bc = GETARG_Bx(i);
        int n;
        if (GET_OPCODE(i) == OP_SETLIST) {
          n = (bc & (LFIELDS_PER_FLUSH - 1)) + 1;
        } else {
          n = static_cast<int>(L->top - ra) - 1;
          L->top = ci->top;
        }
        if (!ttistable(ra)) vmbreak;
        savepc();
        Table* h = hvalue(ra);
        bc &= ~(LFIELDS_PER_FLUSH - 1);  // bc = bc - bc%FPF
        for (; n > 0; n--) setobj2t(luaH_setnum(L, h, bc + n), ra + n);  // write barrier
        vmbreak;
      }
      vmcase(OP_CLOSE) {
        luaF_close(L, ra);
        vmbreak;
      }
      vmcase(OP_CLOSURE) {
        Proto* p = cl->p->p[GETARG_Bx(i)];
        int nup = p->nups;
        savepc();
        Closure* ncl = luaF_newLclosure(L, nup, &cl->g);
        ncl->l.p = p;
        for (int j = 0; j < nup; j++, pc++) {
          if (GET_OPCODE(*pc) == OP_GETUPVAL)
            ncl->l.upvals[j] = cl->upvals[GETARG_B(*pc)];
          else
            ncl->l.upvals[j] = luaF_findupval(L, base + GETARG_B(*pc));
        }
        setclvalue(ra, ncl);
        Protect(luaC_checkGC(L));
        vmbreak;
      }
      vmdefault {
        savepc();
        luaG_runerror(L, "invalid instruction");
      }
    }
  }
}

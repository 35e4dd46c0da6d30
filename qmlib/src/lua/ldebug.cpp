// Debug interface: stack levels, function info, and error messages that
// name the offending variable.
#include "ldebug.h"

#include <cstdarg>
#include <cstring>

#include "ldo.h"
#include "lfunc.h"
#include "lobject.h"
#include "lopcodes.h"
#include "lstate.h"
#include "lstring.h"
#include "ltable.h"
#include "ltm.h"
#include "lvm.h"

#define ISK_(x) ((x) >= MAXSTACK)

namespace {

int currentpc(CallInfo* ci) {
  if (!isLua(ci)) return -1;  // function is not a Lua function?
  return pcRel(ci->savedpc, ci_func(ci)->l.p);
}

int currentline(CallInfo* ci) {
  int pc = currentpc(ci);
  if (pc < 0) return -1;  // only active Lua functions have current-line information
  const Proto* p = ci_func(ci)->l.p;
  if (pc >= p->sizelineinfo) return p->sizelineinfo > 0 ? p->lineinfo[p->sizelineinfo - 1] : -1;
  return getline_(p, pc);
}

// Finds the last instruction before lastpc that changed register reg.
int findsetreg(const Proto* p, int lastpc, int reg) {
  int last = -1;  // position of last instruction that changed `reg'
  if (lastpc > p->sizecode) lastpc = p->sizecode;
  for (int pc = 0; pc < lastpc; pc++) {
    Instruction i = p->code[pc];
    OpCode op = GET_OPCODE(i);
    int a = GETARG_A(i);
    switch (op) {
      case OP_LOADNIL: {
        int b = GETARG_B(i);
        if (a <= reg && reg <= b) last = pc;
        break;
      }
      case OP_TFORLOOP: {
        if (reg >= a + 2) last = pc;  // affect all regs above its base
        break;
      }
      case OP_CALL:
      case OP_TAILCALL: {
        if (reg >= a) last = pc;  // affect all registers above base
        break;
      }
      case OP_JMP: {
        int dest = pc + 1 + GETARG_sBx(i);
        // a forward jump that skips over lastpc cannot be followed here
        if (pc < dest && dest <= lastpc && dest > pc + 1) {
          // jumped-over code may or may not run: keep scanning linearly
        }
        break;
      }
      case OP_SETGLOBAL:
      case OP_SETUPVAL:
      case OP_SETTABLE:
      case OP_EQ:
      case OP_LT:
      case OP_LE:
      case OP_SETLIST:
      case OP_SETLISTO:
      case OP_CLOSE:
      case OP_TFORPREP:
        break;
      case OP_SELF:
        if (reg == a || reg == a + 1) last = pc;
        break;
      case OP_CLOSURE: {
        if (reg == a) last = pc;
        break;
      }
      default:
        if (testOpMode(op, OpModesetA) && reg == a) last = pc;
        break;
    }
  }
  return last;
}

const char* kname(const Proto* p, int c) {
  if (ISK_(c) && (c - MAXSTACK) < p->sizek && ttisstring(&p->k[c - MAXSTACK])) return svalue(&p->k[c - MAXSTACK]);
  return "?";
}

const char* getobjname(CallInfo* ci, int stackpos, const char** name, int depth = 0) {
  if (!isLua(ci)) return nullptr;  // a Lua function?
  const Proto* p = ci_func(ci)->l.p;
  int pc = currentpc(ci);
  *name = luaF_getlocalname(p, stackpos + 1, pc);
  if (*name) return "local";  // is a local?
  int setpc = findsetreg(p, pc, stackpos);
  if (setpc < 0 || depth > 10) return nullptr;
  Instruction i = p->code[setpc];
  switch (GET_OPCODE(i)) {
    case OP_GETGLOBAL: {
      int g = GETARG_Bx(i);  // global index
      if (g < p->sizek && ttisstring(&p->k[g])) {
        *name = svalue(&p->k[g]);
        return "global";
      }
      return nullptr;
    }
    case OP_MOVE: {
      int a = GETARG_A(i);
      int b = GETARG_B(i);  // move from `b' to `a'
      if (b < a) return getobjname(ci, b, name, depth + 1);  // get name for `b'
      break;
    }
    case OP_GETTABLE: {
      int k = GETARG_C(i);  // key index
      *name = kname(p, k);
      return "field";
    }
    case OP_GETUPVAL: {
      int u = GETARG_B(i);
      *name = (p->upvalues && u < p->sizeupvalues && p->upvalues[u]) ? getstr(p->upvalues[u]) : "?";
      return "upvalue";
    }
    case OP_SELF: {
      int k = GETARG_C(i);  // key index
      *name = kname(p, k);
      return "method";
    }
    default:
      break;
  }
  return nullptr;  // no useful name found
}

const char* getfuncname(CallInfo* ci, const char** name) {
  if (ci->tailcalls > 0) return nullptr;
  ci--;  // calling function
  if (!isLua(ci)) return nullptr;  // calling function is not Lua
  int pc = currentpc(ci);
  const Proto* p = ci_func(ci)->l.p;
  if (pc < 0 || pc >= p->sizecode) return nullptr;
  Instruction i = p->code[pc];
  if (GET_OPCODE(i) == OP_CALL || GET_OPCODE(i) == OP_TAILCALL)
    return getobjname(ci, GETARG_A(i), name);
  return nullptr;  // no useful name can be found
}

void funcinfo(lua_Debug* ar, StkId func) {
  Closure* cl = clvalue(func);
  if (cl->c.isC) {
    ar->source = "=[C]";
    ar->linedefined = -1;
    ar->what = "C";
  } else {
    ar->source = cl->l.p->source ? getstr(cl->l.p->source) : "=?";
    ar->linedefined = cl->l.p->lineDefined;
    ar->what = (ar->linedefined == 0) ? "main" : "Lua";
  }
  luaO_chunkid(ar->short_src, ar->source, LUA_IDSIZE);
}

void info_tailcall(lua_Debug* ar) {
  ar->name = ar->namewhat = "";
  ar->what = "tail";
  ar->linedefined = ar->currentline = -1;
  ar->source = "=(tail call)";
  luaO_chunkid(ar->short_src, ar->source, LUA_IDSIZE);
  ar->nups = 0;
}

int getinfo(lua_State* L, const char* what, lua_Debug* ar, StkId f, CallInfo* ci) {
  int status = 1;
  for (; *what; what++) {
    switch (*what) {
      case 'S':
        funcinfo(ar, f);
        break;
      case 'l':
        ar->currentline = (ci) ? currentline(ci) : -1;
        break;
      case 'u':
        ar->nups = clvalue(f)->c.nupvalues;
        break;
      case 'n':
        ar->namewhat = (ci) ? getfuncname(ci, &ar->name) : nullptr;
        if (ar->namewhat == nullptr) {
          // try to find a global name
          ar->namewhat = "";  // not found
          ar->name = nullptr;
        }
        break;
      case 'f':
        setobj2s(L->top, f);
        incr_top(L);  // push function
        break;
      default:
        status = 0;  // invalid option
    }
  }
  return status;
}

void addinfo(lua_State* L, const char* msg) {
  CallInfo* ci = L->ci;
  if (isLua(ci)) {  // is Lua code?
    char buff[LUA_IDSIZE];  // add file:line information
    int line = currentline(ci);
    const Proto* p = ci_func(ci)->l.p;
    luaO_chunkid(buff, p->source ? getstr(p->source) : "=?", LUA_IDSIZE);
    luaO_pushfstring(L, "%s:%d: %s", buff, line, msg);
  }
}

bool isinstack(CallInfo* ci, const TObject* o) {
  for (StkId p = ci->base; p < ci->top; p++)
    if (o == p) return true;
  return false;
}

}  // namespace

int lua_getstack(lua_State* L, int level, lua_Debug* ar) {
  int status;
  CallInfo* ci;
  for (ci = L->ci; level > 0 && ci > L->base_ci; ci--) {
    level--;
    if (!(ci->state & CI_C))  // Lua function?
      level -= ci->tailcalls;  // skip lost tail calls
  }
  if (level > 0 || ci == L->base_ci) {
    status = 0;  // there is no such level
  } else if (level < 0) {  // level is of a lost tail call
    status = 1;
    ar->i_ci = 0;
  } else {
    status = 1;
    ar->i_ci = static_cast<int>(ci - L->base_ci);
  }
  return status;
}

int lua_getinfo(lua_State* L, const char* what, lua_Debug* ar) {
  int status = 1;
  if (*what == '>') {
    StkId f = L->top - 1;
    if (!ttisfunction(f)) luaG_runerror(L, "value for `lua_getinfo' is not a function");
    status = getinfo(L, what + 1, ar, f, nullptr);
    L->top--;  // pop function
  } else if (ar->i_ci != 0) {  // no tail call?
    CallInfo* ci = L->base_ci + ar->i_ci;
    status = getinfo(L, what, ar, ci->func, ci);
  } else {
    info_tailcall(ar);
  }
  if (std::strchr(what, 'f')) {
    if (ar->i_ci == 0 && *what != '>') {
      setnilvalue(L->top);
      incr_top(L);
    }
  }
  return status;
}

const char* lua_getlocal(lua_State* L, const lua_Debug* ar, int n) {
  CallInfo* ci = L->base_ci + ar->i_ci;
  if (ar->i_ci == 0 || !isLua(ci)) return nullptr;
  const char* name = luaF_getlocalname(ci_func(ci)->l.p, n, currentpc(ci));
  if (name) {
    luaD_checkstack(L, 1);
    setobjs2s(L->top, ci->base + (n - 1));
    L->top++;
  }
  return name;
}

const char* lua_setlocal(lua_State* L, const lua_Debug* ar, int n) {
  CallInfo* ci = L->base_ci + ar->i_ci;
  if (ar->i_ci == 0 || !isLua(ci)) return nullptr;
  const char* name = luaF_getlocalname(ci_func(ci)->l.p, n, currentpc(ci));
  L->top--;  // pop new value
  if (name) setobjs2s(ci->base + (n - 1), L->top);
  return name;
}

int lua_sethook(lua_State* L, lua_Hook func, int mask, int count) {
  if (func == nullptr || mask == 0) {  // turn off hooks?
    mask = 0;
    func = nullptr;
  }
  L->hook = func;
  L->basehookcount = count;
  resethookcount(L);
  L->hookmask = static_cast<lu_byte>(mask);
  return 1;
}

lua_Hook lua_gethook(lua_State* L) { return L->hook; }
int lua_gethookmask(lua_State* L) { return L->hookmask; }
int lua_gethookcount(lua_State* L) { return L->basehookcount; }

int luaG_checkcode(const Proto*) { return 1; }

void luaG_typeerror(lua_State* L, const TObject* o, const char* op) {
  const char* name = nullptr;
  const char* t = luaT_typenames[ttype(o)];
  const char* kind = (isLua(L->ci) && isinstack(L->ci, o))
                         ? getobjname(L->ci, static_cast<int>(o - L->base), &name)
                         : nullptr;
  if (kind)
    luaG_runerror(L, "attempt to %s %s `%s' (a %s value)", op, kind, name, t);
  else
    luaG_runerror(L, "attempt to %s a %s value", op, t);
}

void luaG_concaterror(lua_State* L, StkId p1, StkId p2) {
  // a value that is no string of either kind is the culprit; in a mix of
  // byte and wide strings the rule of 5.0 names the second unless the
  // first is a byte string or a number
  auto strlike = [](const TObject* o) { return ttisstring(o) || ttiswstring(o) || ttisnumber(o); };
  if (!strlike(p1)) luaG_typeerror(L, p1, "concatenate");
  if (!strlike(p2) || ttisstring(p1) || ttisnumber(p1)) p1 = p2;
  luaG_typeerror(L, p1, "concatenate");
}

void luaG_aritherror(lua_State* L, const TObject* p1, const TObject* p2) {
  TObject temp;
  if (luaV_tonumber(p1, &temp) == nullptr) p2 = p1;  // first operand is wrong
  luaG_typeerror(L, p2, "perform arithmetic on");
}

int luaG_ordererror(lua_State* L, const TObject* p1, const TObject* p2) {
  const char* t1 = luaT_typenames[ttype(p1)];
  const char* t2 = luaT_typenames[ttype(p2)];
  if (std::strcmp(t1, t2) == 0)
    luaG_runerror(L, "attempt to compare two %s values", t1);
  else
    luaG_runerror(L, "attempt to compare %s with %s", t1, t2);
}

void luaG_errormsg(lua_State* L) {
  if (L->errfunc != 0) {  // is there an error handling function?
    StkId errfunc = restorestack(L, L->errfunc);
    if (!ttisfunction(errfunc)) luaD_throw(L, LUA_ERRERR);
    setobjs2s(L->top, L->top - 1);  // move argument
    setobjs2s(L->top - 1, errfunc);  // push function
    incr_top(L);
    luaD_call(L, L->top - 2, 1);  // call it
  }
  luaD_throw(L, LUA_ERRRUN);
}

void luaG_runerror(lua_State* L, const char* fmt, ...) {
  va_list argp;
  va_start(argp, fmt);
  const char* msg = luaO_pushvfstring(L, fmt, argp);
  va_end(argp);
  if (isLua(L->ci)) {
    addinfo(L, msg);
    // keep only the message with its position
    setobjs2s(L->top - 2, L->top - 1);
    L->top--;
  }
  luaG_errormsg(L);
}

// Loading precompiled Lua chunks. Every count, length and index in the chunk
// is checked, so a truncated or damaged chunk gives a load error.
#include "lundump.h"

#include <cstring>

#include "ldo.h"
#include "lfunc.h"
#include "lmem.h"
#include "lopcodes.h"
#include "lstate.h"
#include "lstring.h"

namespace {

// Turns a precompiled chunk held in memory into a tree of function prototypes, refusing input that
// does not fit the format. luaU_undump gathers the stream into one buffer, then LoadHeader settles
// byte order and format before LoadFunction reads the main function and, through LoadConstants,
// its nested ones. The load functions share one LoadState, whose p and n move together, so n is
// what remains from p. After a function's parts are read, checkcode tests its instructions against
// its own limits. Errors leave by throwing, with the message on the Lua stack.
struct LoadState {
  lua_State* L;
  const unsigned char* p;  // next byte
  size_t n;  // bytes left
  const char* name;
  bool swap;  // chunk byte order differs from the host's
  int level;  // nesting of functions
};

[[noreturn]] void error(LoadState* S, const char* msg) {
  luaO_pushfstring(S->L, "%s in %s", msg, S->name);
  luaD_throw(S->L, LUA_ERRSYNTAX);
}

[[noreturn]] void badformat(LoadState* S) { error(S, "bad binary format"); }

// Checks without consuming: callers still have to advance p and reduce n themselves.
void need(LoadState* S, size_t size) {
  if (size > S->n) error(S, "unexpected end of file");
}

// With swapping on, the whole block is reversed, so each call may cover just one value. Big-endian
// bytes 00 00 00 05 become 05 00 00 00 on a little-endian host, which is 5 again. Arrays are
// therefore read element by element.
void LoadBlock(LoadState* S, void* b, size_t size, bool swapped) {
  need(S, size);
  if (swapped && S->swap) {
    unsigned char* out = static_cast<unsigned char*>(b);
    for (size_t i = 0; i < size; i++) out[i] = S->p[size - 1 - i];
  } else {
    std::memcpy(b, S->p, size);
  }
  S->p += size;
  S->n -= size;
}

int LoadByte(LoadState* S) {
  need(S, 1);
  S->n--;
  return *S->p++;
}

int LoadInt(LoadState* S) {
  int32_t x;
  LoadBlock(S, &x, sizeof(x), true);
  return static_cast<int>(x);
}

// A count of items of at least `itemsize' bytes each that must fit in the rest of the chunk.
int LoadCount(LoadState* S, size_t itemsize) {
  int x = LoadInt(S);
  if (x < 0) badformat(S);
  // Dividing the remainder avoids an overflow that multiplying the count could cause. With 10
  // bytes left and 4-byte items, 10 / 4 = 2, so a count of 3 fails before anything is allocated
  // for it.
  if (static_cast<size_t>(x) > S->n / itemsize) error(S, "unexpected end of file");
  return x;
}

// Sizes take 32 bits in the chunk whatever the host's size_t is; LoadHeader insists on that width.
size_t LoadSize(LoadState* S) {
  uint32_t x;
  LoadBlock(S, &x, sizeof(x), true);
  return x;
}

lua_Number LoadNumber(LoadState* S) {
  lua_Number x;
  LoadBlock(S, &x, sizeof(x), true);
  return x;
}

// The stored size counts the trailing '\0', so "abc" has size 4 and an empty string has size 1.
// Size 0 means no string at all and gives null, which callers must handle.
TString* LoadString(LoadState* S) {
  size_t size = LoadSize(S);
  if (size == 0) return nullptr;
  need(S, size);
  TString* ts = luaS_newlstr(S->L, reinterpret_cast<const char*>(S->p), size - 1);  // drop the trailing '\0'
  S->p += size;
  S->n -= size;
  return ts;
}

TString* LoadWString(LoadState* S) {
  size_t units = LoadSize(S);
  if (units == 0) return nullptr;
  // Once this passes, the reads below cannot run out of input, so they cannot throw while w is
  // still outside the try block.
  if (units > S->n / sizeof(lua_WChar)) error(S, "unexpected end of file");
  lua_WChar* w = luaM_newvector(S->L, units, lua_WChar);
  for (size_t i = 0; i < units; i++) LoadBlock(S, &w[i], sizeof(lua_WChar), true);
  TString* ts;
  try {
    ts = luaS_newlwstr(S->L, w, units - 1);  // drop the terminating unit
  } catch (...) {
    // w is a plain temporary array that nothing else owns, so it has to be freed before the
    // exception goes on.
    luaM_freearray(S->L, w, units, lua_WChar);
    throw;
  }
  luaM_freearray(S->L, w, units, lua_WChar);
  return ts;
}

Proto* LoadFunction(LoadState* S, TString* p);

void LoadCode(LoadState* S, Proto* f) {
  int size = LoadCount(S, sizeof(Instruction));
  Instruction* code = luaM_newvector(S->L, size, Instruction);
  // The array is cleared and attached to f together with its size before reading starts, so an
  // error halfway leaves f with a consistent, initialized array. The other array loaders follow
  // the same order.
  for (int i = 0; i < size; i++) code[i] = 0;
  f->code = code;
  f->sizecode = size;
  for (int i = 0; i < size; i++) LoadBlock(S, &f->code[i], sizeof(Instruction), true);
}

void LoadLines(LoadState* S, Proto* f) {
  int size = LoadCount(S, 4);
  int* lines = luaM_newvector(S->L, size, int);
  for (int i = 0; i < size; i++) lines[i] = 0;
  f->lineinfo = lines;
  f->sizelineinfo = size;
  for (int i = 0; i < size; i++) f->lineinfo[i] = LoadInt(S);
}

void LoadLocals(LoadState* S, Proto* f) {
  int n = LoadCount(S, 12);  // name size, startpc, endpc
  LocVar* lv = luaM_newvector(S->L, n, LocVar);
  for (int i = 0; i < n; i++) {
    lv[i].varname = nullptr;
    lv[i].startpc = lv[i].endpc = 0;
  }
  f->locvars = lv;
  f->sizelocvars = n;
  for (int i = 0; i < n; i++) {
    f->locvars[i].varname = LoadString(S);
    if (f->locvars[i].varname == nullptr) badformat(S);
    f->locvars[i].startpc = LoadInt(S);
    f->locvars[i].endpc = LoadInt(S);
  }
}

void LoadUpvalues(LoadState* S, Proto* f) {
  int n = LoadCount(S, 4);
  // Upvalue names are optional debug data: either none or one for each upvalue. This relies on
  // LoadFunction having read nups already.
  if (n != 0 && n != f->nups) badformat(S);
  TString** up = luaM_newvector(S->L, n, TString*);
  for (int i = 0; i < n; i++) up[i] = nullptr;
  f->upvalues = up;
  f->sizeupvalues = n;
  for (int i = 0; i < n; i++) {
    f->upvalues[i] = LoadString(S);
    if (f->upvalues[i] == nullptr) badformat(S);
  }
}

void LoadConstants(LoadState* S, Proto* f) {
  // One byte is the least a constant can take: a nil is just its type byte.
  int n = LoadCount(S, 1);
  TObject* k = luaM_newvector(S->L, n, TObject);
  for (int i = 0; i < n; i++) setnilvalue(&k[i]);
  f->k = k;
  f->sizek = n;
  for (int i = 0; i < n; i++) {
    TObject* o = &f->k[i];
    int t = LoadByte(S);
    switch (t) {
      case DUMP_TNUMBER:
        setnvalue(o, LoadNumber(S));
        break;
      case DUMP_TSTRING: {
        TString* ts = LoadString(S);
        if (ts == nullptr) badformat(S);
        setsvalue(o, ts);
        break;
      }
      case DUMP_TWSTRING: {
        TString* ts = LoadWString(S);
        if (ts == nullptr) badformat(S);
        setsvalue(o, ts);
        break;
      }
      case DUMP_TNIL:
        setnilvalue(o);
        break;
      default:
        luaO_pushfstring(S->L, "bad constant type (%d) in %s", t, S->name);
        luaD_throw(S->L, LUA_ERRSYNTAX);
    }
  }
  n = LoadCount(S, 1);
  Proto** p = luaM_newvector(S->L, n, Proto*);
  for (int i = 0; i < n; i++) p[i] = nullptr;
  f->p = p;
  f->sizep = n;
  // Passing f->source lets a nested function that stores no source name of its own take over this
  // one's.
  for (int i = 0; i < n; i++) f->p[i] = LoadFunction(S, f->source);
}

// Checks that the code cannot make the virtual machine leave its registers,
// constants, upvalues, nested functions or code.
bool checkcode(const Proto* f) {
  const int size = f->sizecode;
  const int stack = f->maxstacksize;
  if (stack > MAXSTACK) return false;
  // A vararg function needs one register more than its fixed parameters, for the table of extra
  // arguments.
  if (f->numparams + f->is_vararg > stack) return false;
  if (f->sizelineinfo != 0 && f->sizelineinfo != size) return false;
  // A final OP_RETURN keeps execution from running off the end. The size test must come first,
  // since size - 1 is no valid index for empty code.
  if (size == 0 || GET_OPCODE(f->code[size - 1]) != OP_RETURN) return false;
  auto reg = [&](int r) { return r >= 0 && r < stack; };
  // Operands below MAXSTACK name registers; from there up they name constants, so MAXSTACK + 2 is
  // constant 2.
  auto rk = [&](int x) { return x < MAXSTACK ? reg(x) : x - MAXSTACK < f->sizek; };
  auto target = [&](int pc, int sbx) {
    // Jumps count from the following instruction: at pc 4 an offset of -5 leads to 0, the lowest
    // target allowed.
    int t = pc + 1 + sbx;
    return t >= 0 && t < size;
  };
  // Tests and comparisons take their jump offset from the next instruction without looking at its
  // opcode.
  auto nextisjump = [&](int pc) { return pc + 1 < size && GET_OPCODE(f->code[pc + 1]) == OP_JMP; };
  for (int pc = 0; pc < size; pc++) {
    Instruction i = f->code[pc];
    int op = static_cast<int>(GET_OPCODE(i));
    if (op >= NUM_OPCODES) return false;
    int a = GETARG_A(i), b = GETARG_B(i), c = GETARG_C(i), bx = GETARG_Bx(i), sbx = GETARG_sBx(i);
    if (testOpMode(op, OpModesetA) && !reg(a)) return false;
    if (getOpMode(op) == iABC) {
      if (testOpMode(op, OpModeBreg) && !reg(b)) return false;
      if (testOpMode(op, OpModeBrk) && !rk(b)) return false;
      if (testOpMode(op, OpModeCrk) && !rk(c)) return false;
    }
    if (testOpMode(op, OpModeK) && bx >= f->sizek) return false;
    switch (static_cast<OpCode>(op)) {
      case OP_LOADBOOL:
        // A nonzero C skips one instruction, so execution goes on at pc + 2.
        if (c && pc + 2 >= size) return false;
        break;
      case OP_LOADNIL:
        if (a > b) return false;
        break;
      case OP_GETUPVAL:
        if (b >= f->nups) return false;
        break;
      case OP_SETUPVAL:
        if (!reg(a) || b >= f->nups) return false;
        break;
      case OP_GETGLOBAL:
      case OP_SETGLOBAL:
        // The virtual machine uses this constant as a string key without testing its type.
        if (!reg(a) || !ttisstring(&f->k[bx])) return false;
        break;
      case OP_SETTABLE:
        if (!reg(a)) return false;
        break;
      case OP_NEWTABLE:
        if ((b >> 3) > 24 || c > 24) return false;  // keep the size hints reasonable
        break;
      case OP_SELF:
        if (!reg(a + 1)) return false;
        break;
      case OP_CONCAT:
        // luaV_concat always joins two values in its first pass, so the range b..c needs at least
        // two registers.
        if (b >= c || !reg(c)) return false;
        break;
      case OP_JMP:
        if (!target(pc, sbx)) return false;
        break;
      case OP_EQ:
      case OP_LT:
      case OP_LE:
      case OP_TEST:
        if (!nextisjump(pc)) return false;
        break;
      case OP_CALL:
      case OP_TAILCALL:
        if (!reg(a)) return false;
        // b counts the function and its arguments: a = 2, b = 3 uses registers 2 to 4. Zero means
        // that the values reach up to the current top. Likewise c - 1 is the number of results,
        // the last one landing in a + c - 2.
        if (b > 0 && !reg(a + b - 1)) return false;
        if (c > 1 && !reg(a + c - 2)) return false;
        // When the called function is a C function, execution continues here with the results at
        // a, and the OP_RETURN passes them on.
        if (op == OP_TAILCALL && (pc + 1 >= size || GET_OPCODE(f->code[pc + 1]) != OP_RETURN)) return false;
        break;
      case OP_RETURN:
        // The b - 1 values end just below a + b - 1, so that sum may equal the stack size.
        if (b > 0 && a + b - 1 > stack) return false;
        if (b == 0 && !reg(a)) return false;
        break;
      case OP_FORLOOP:
        if (!reg(a + 2) || !target(pc, sbx)) return false;
        break;
      case OP_TFORLOOP:
        if (!reg(a + c + 3) || !nextisjump(pc)) return false;
        break;
      case OP_TFORPREP:
        if (!reg(a + 1) || !target(pc, sbx)) return false;
        break;
      case OP_SETLIST:
        // The instruction stores (bx % LFIELDS_PER_FLUSH) + 1 elements, taken from the registers
        // right after a.
        if (!reg(a + (bx % LFIELDS_PER_FLUSH) + 1)) return false;
        break;
      case OP_SETLISTO:
        if (!reg(a)) return false;
        break;
      case OP_CLOSE:
        if (a > stack) return false;
        break;
      case OP_CLOSURE: {
        if (!reg(a) || bx >= f->sizep || f->p[bx] == nullptr) return false;
        int nup = f->p[bx]->nups;
        // OP_CLOSURE is followed by one pseudo-instruction per upvalue, which the virtual machine
        // reads as data: OP_MOVE captures a register, OP_GETUPVAL shares an upvalue of this
        // function. With nup = 2 at pc 5, entries 6 and 7 must exist. As pc is not advanced here,
        // the outer loop checks them as ordinary instructions too.
        if (pc + nup >= size) return false;
        for (int j = 1; j <= nup; j++) {
          Instruction u = f->code[pc + j];
          if (GET_OPCODE(u) == OP_MOVE) {
            if (!reg(GETARG_B(u))) return false;
          } else if (GET_OPCODE(u) == OP_GETUPVAL) {
            if (GETARG_B(u) >= f->nups) return false;
          } else {
            return false;
          }
        }
        break;
      }
      default:
        break;
    }
  }
  return true;
}

Proto* LoadFunction(LoadState* S, TString* p) {
  // Bounds the recursion through LoadConstants. The level is lowered only on success, as an error
  // abandons the whole load.
  if (++S->level > LUA_MAXPARSERLEVEL) badformat(S);
  Proto* f = luaF_newproto(S->L);
  f->source = p;
  TString* source = LoadString(S);
  if (source) f->source = source;
  // Only reached without a name when neither the function nor its parent has one.
  if (f->source == nullptr) f->source = luaS_newliteral(S->L, "=?");
  f->lineDefined = LoadInt(S);
  f->nups = static_cast<lu_byte>(LoadByte(S));
  f->numparams = static_cast<lu_byte>(LoadByte(S));
  f->is_vararg = static_cast<lu_byte>(LoadByte(S));
  f->maxstacksize = static_cast<lu_byte>(LoadByte(S));
  if (f->nups > MAXUPVALUES || f->is_vararg > 1) badformat(S);
  LoadLines(S, f);
  LoadLocals(S, f);
  LoadUpvalues(S, f);
  // Has to precede checkcode, which looks at constant types and at the upvalue counts of nested
  // functions.
  LoadConstants(S, f);
  LoadCode(S, f);
  if (!checkcode(f)) error(S, "bad code");
  S->level--;
  return f;
}

void LoadSignature(LoadState* S) {
  const char* s = LUA_SIGNATURE;
  while (*s != 0) {
    if (S->n == 0) error(S, "unexpected end of file");
    // LoadByte gives 0 to 255, so the expected character is made unsigned as well before
    // comparing.
    if (LoadByte(S) != static_cast<unsigned char>(*s++)) error(S, "bad signature");
  }
}

void TestSize(LoadState* S, int s, const char* what) {
  int r = LoadByte(S);
  if (r != s) {
    luaO_pushfstring(S->L, "virtual machine mismatch in %s: size of %s is %d but read %d", S->name, what, s, r);
    luaD_throw(S->L, LUA_ERRSYNTAX);
  }
}

// Expands to two arguments, major and minor version: 0x50 gives 5 and 0.
#define V(v) (v) / 16, (v) % 16

void LoadHeader(LoadState* S) {
  LoadSignature(S);
  int version = LoadByte(S);
  if (version > LUAC_VERSION) {
    luaO_pushfstring(S->L, "%s too new: read version %d.%d; expected at most %d.%d", S->name, V(version),
                     V(LUAC_VERSION));
    luaD_throw(S->L, LUA_ERRSYNTAX);
  }
  if (version < LUAC_VERSION0) {
    luaO_pushfstring(S->L, "%s too old: read version %d.%d; expected at least %d.%d", S->name, V(version),
                     V(LUAC_VERSION0));
    luaD_throw(S->L, LUA_ERRSYNTAX);
  }
  int endian = LoadByte(S);
  if (endian != 0 && endian != 1) badformat(S);
  // Must be set before the first multi-byte value is read; everything up to the test number is
  // single bytes.
  S->swap = (luaU_endianness() != endian);  // need to swap bytes?
  TestSize(S, 4, "int");
  TestSize(S, 4, "size_t");
  TestSize(S, sizeof(Instruction), "Instruction");
  TestSize(S, SIZE_OP, "OP");
  TestSize(S, SIZE_A, "A");
  TestSize(S, SIZE_B, "B");
  TestSize(S, SIZE_C, "C");
  TestSize(S, sizeof(lua_Number), "number");
  // Reading a known value shows whether number layout and byte order agree with the host. The
  // range test comes before the casts because converting an out-of-range number to an integer is
  // undefined.
  lua_Number x = LoadNumber(S);
  // Compared as whole numbers, as 5.0 does; a value out of range (or NaN) is no test number.
  if (!(x > -2147483648.0 && x < 2147483648.0) || static_cast<long>(x) != static_cast<long>(TEST_NUMBER))
    error(S, "unknown number format");
}

}  // namespace

Proto* luaU_undump(lua_State* L, ZIO* Z, Mbuffer* buff) {
  LoadState S;
  const char* s = zname(Z) ? zname(Z) : "?";
  // A leading '@' or '=' is only a marker and is dropped for messages. A name starting with the
  // signature's first byte is the chunk's own binary text, so a fixed name replaces it.
  if (*s == '@' || *s == '=')
    S.name = s + 1;
  else if (*s == LUA_SIGNATURE[0])
    S.name = "binary string";
  else
    S.name = s;
  S.L = L;
  S.swap = false;
  S.level = 0;
  // read the whole chunk first, so that every count can be checked against what is left
  size_t len = 0;
  while (luaZ_lookahead(Z) != EOZ) {
    size_t m = Z->n;
    // True only when the sum wraps around size_t.
    if (len + m < len) luaD_throw(L, LUA_ERRMEM);
    if (len + m > luaZ_sizebuffer(buff)) {
      // Doubling keeps the number of reallocations low, but a large block can need more: with 1000
      // bytes of buffer, 900 used and 1500 arriving, 2000 is too small and 2400 is taken.
      size_t newsize = luaZ_sizebuffer(buff) * 2;
      if (newsize < len + m) newsize = len + m;
      luaZ_resizebuffer(L, buff, newsize);
    }
    std::memcpy(luaZ_buffer(buff) + len, Z->p, m);
    len += m;
    Z->p += m;
    // Marks the block as used up, so that the next lookahead fetches another one.
    Z->n = 0;
  }
  // Taken only after the loop, since resizing may move the buffer.
  S.p = reinterpret_cast<const unsigned char*>(luaZ_buffer(buff));
  S.n = len;
  LoadHeader(&S);
  Proto* f = LoadFunction(&S, nullptr);
  return f;
}

// Saving precompiled Lua chunks, and the bytecode lister.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "lopcodes.h"
#include "lstate.h"
#include "lundump.h"

namespace {

// Writes a function prototype as a binary chunk through a caller's writer callback, and renders
// the same prototype as readable text. Saving starts in luaU_dump, which fills a DumpState, emits
// the header and lets DumpFunction recurse through the nested prototypes; the other Dump helpers
// end in DumpBlock, which alone calls the writer. The order of these calls is the chunk format, so
// a loader has to read fields in the same order. The lister shares no state with the dumper: it
// appends to a std::string that luaU_listing returns and luaU_print sends to stdout.
struct DumpState {
  lua_State* L;
  lua_Chunkwriter write;
  void* data;
};

// As in 5.0, the writer's result is not looked at: the whole chunk is always written.
void DumpBlock(const void* b, size_t size, DumpState* D) {
  if (size > 0) (*D->write)(D->L, b, size, D->data);
}

void DumpByte(int y, DumpState* D) {
  // Keeps only the low 8 bits, so a value passed here must fit in one byte.
  char x = static_cast<char>(y);
  DumpBlock(&x, sizeof(x), D);
}

void DumpInt(int x, DumpState* D) {
  // Fixed at 4 bytes to agree with the int size in the header; the byte order is the machine's
  // own, which the header records.
  int32_t v = static_cast<int32_t>(x);
  DumpBlock(&v, sizeof(v), D);
}

// size_t values are stored in 4 bytes.
void DumpSize(size_t x, DumpState* D) {
  uint32_t v = static_cast<uint32_t>(x);
  DumpBlock(&v, sizeof(v), D);
}

void DumpNumber(lua_Number x, DumpState* D) { DumpBlock(&x, sizeof(x), D); }

// Writes the length with its terminator, then the text: "abc" gives 4 and 4 bytes. A null string
// gives just 0 and an empty one gives 1 and a terminator, so the two stay distinct.
void DumpString(const TString* s, DumpState* D) {
  if (s == nullptr) {
    DumpSize(0, D);
  } else if (s->tsv.tt == LUA_TWSTRING) {
    size_t size = s->tsv.len + 1;  // include trailing 0 unit
    // The stored size counts units, not bytes: L"ab" stores 3, then 3 * sizeof(lua_WChar) bytes
    // follow.
    DumpSize(size, D);
    DumpBlock(getwstr(s), size * sizeof(lua_WChar), D);
  } else {
    size_t size = s->tsv.len + 1;  // include trailing '\0'
    DumpSize(size, D);
    DumpBlock(getstr(s), size, D);
  }
}

// Declared early because DumpConstants and DumpFunction call each other.
void DumpFunction(const Proto* f, const TString* p, DumpState* D);

void DumpCode(const Proto* f, DumpState* D) {
  DumpInt(f->sizecode, D);
  DumpBlock(f->code, static_cast<size_t>(f->sizecode) * sizeof(Instruction), D);
}

void DumpLocals(const Proto* f, DumpState* D) {
  DumpInt(f->sizelocvars, D);
  for (int i = 0; i < f->sizelocvars; i++) {
    DumpString(f->locvars[i].varname, D);
    DumpInt(f->locvars[i].startpc, D);
    DumpInt(f->locvars[i].endpc, D);
  }
}

void DumpLines(const Proto* f, DumpState* D) {
  DumpInt(f->sizelineinfo, D);
  for (int i = 0; i < f->sizelineinfo; i++) DumpInt(f->lineinfo[i], D);
}

void DumpUpvalues(const Proto* f, DumpState* D) {
  DumpInt(f->sizeupvalues, D);
  for (int i = 0; i < f->sizeupvalues; i++) DumpString(f->upvalues[i], D);
}

// The nested prototypes are written here as well, so they land between the constants and the code
// of their parent.
void DumpConstants(const Proto* f, DumpState* D) {
  DumpInt(f->sizek, D);
  for (int i = 0; i < f->sizek; i++) {
    const TObject* o = &f->k[i];
    // The type byte goes first, since the payload differs by type; nil has none.
    switch (ttype(o)) {
      case LUA_TNUMBER:
        DumpByte(DUMP_TNUMBER, D);
        DumpNumber(nvalue(o), D);
        break;
      case LUA_TSTRING:
        DumpByte(DUMP_TSTRING, D);
        DumpString(tsvalue(o), D);
        break;
      case LUA_TWSTRING:
        DumpByte(DUMP_TWSTRING, D);
        DumpString(tsvalue(o), D);
        break;
      default:  // nil (nothing else is a constant)
        DumpByte(DUMP_TNIL, D);
        break;
    }
  }
  DumpInt(f->sizep, D);
  for (int i = 0; i < f->sizep; i++) DumpFunction(f->p[i], f->source, D);
}

// p is the source of the enclosing function. A function with the same source pointer stores a null
// string, so a file name is written once rather than for each nested function.
void DumpFunction(const Proto* f, const TString* p, DumpState* D) {
  DumpString((f->source == p) ? nullptr : f->source, D);
  DumpInt(f->lineDefined, D);
  DumpByte(f->nups, D);
  DumpByte(f->numparams, D);
  DumpByte(f->is_vararg, D);
  DumpByte(f->maxstacksize, D);
  DumpLines(f, D);
  DumpLocals(f, D);
  DumpUpvalues(f, D);
  DumpConstants(f, D);
  DumpCode(f, D);
}

// Records sizes, opcode field widths and a sample number, against which a reader can check that
// its own layout matches the raw blocks that follow.
void DumpHeader(DumpState* D) {
  DumpBlock(LUA_SIGNATURE, sizeof(LUA_SIGNATURE) - 1, D);
  DumpByte(LUAC_VERSION, D);
  DumpByte(luaU_endianness(), D);
  DumpByte(4, D);  // int
  DumpByte(4, D);  // size_t (always written in 4 bytes)
  DumpByte(sizeof(Instruction), D);
  DumpByte(SIZE_OP, D);
  DumpByte(SIZE_A, D);
  DumpByte(SIZE_B, D);
  DumpByte(SIZE_C, D);
  DumpByte(sizeof(lua_Number), D);
  DumpNumber(TEST_NUMBER, D);
}

// Lister.

void appendf(std::string& out, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void appendf(std::string& out, const char* fmt, ...) {
  // One call adds at most 255 characters, as vsnprintf cuts the rest. String constants avoid the
  // limit by being appended character by character.
  char buf[256];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(buf, sizeof(buf), fmt, ap);
  va_end(ap);
  out += buf;
}

void appendconstant(std::string& out, const Proto* f, int i) {
  // An index outside the constant table prints "?" instead of reading past the array.
  if (i < 0 || i >= f->sizek) {
    out += "?";
    return;
  }
  const TObject* o = &f->k[i];
  switch (ttype(o)) {
    case LUA_TNUMBER:
      appendf(out, "%.14g", nvalue(o));
      break;
    case LUA_TSTRING: {
      const TString* ts = tsvalue(o);
      out += '"';
      for (size_t j = 0; j < ts->tsv.len; j++) {
        unsigned char c = static_cast<unsigned char>(getstr(ts)[j]);
        switch (c) {
          case '"': out += "\\\""; break;
          case '\\': out += "\\\\"; break;
          case '\n': out += "\\n"; break;
          case '\r': out += "\\r"; break;
          case '\t': out += "\\t"; break;
          default:
            // Three digits keep the escape apart from a digit that follows: byte 7 and then '1'
            // prints as \0071.
            if (c < 32 || c >= 127)
              appendf(out, "\\%03d", c);
            else
              out += static_cast<char>(c);
        }
      }
      out += '"';
      break;
    }
    case LUA_TWSTRING: {
      const TString* ts = tsvalue(o);
      out += "L\"";
      for (size_t j = 0; j < ts->tsv.len; j++) {
        unsigned u = getwstr(ts)[j];
        // Quotes and backslashes take the hex form too, so a quote prints as \x0022.
        if (u >= 32 && u < 127 && u != '"' && u != '\\')
          out += static_cast<char>(u);
        else
          appendf(out, "\\x%04X", u);
      }
      out += '"';
      break;
    }
    case LUA_TNIL:
      out += "nil";
      break;
    default:
      out += "?";
      break;
  }
}

// Operands below MAXSTACK are registers, the others are constants: MAXSTACK + 3 shows constant 3.
void appendrk(std::string& out, const Proto* f, int x) {
  if (x >= MAXSTACK) {
    appendconstant(out, f, x - MAXSTACK);
  } else {
    appendf(out, "R%d", x);
  }
}

const char* sourcename(const Proto* f) {
  if (f->source == nullptr) return "=?";
  return getstr(f->source);
}

void listfunction(std::string& out, const Proto* f, bool nested) {
  appendf(out, "%s <%s:%d> (%d instructions)\n", f->lineDefined == 0 ? "main" : "function", sourcename(f),
          f->lineDefined, f->sizecode);
  appendf(out, "%d%s params, %d stack, %d upvalues, %d locals, %d constants, %d functions\n", f->numparams,
          f->is_vararg ? "+" : "", f->maxstacksize, f->nups, f->sizelocvars, f->sizek, f->sizep);
  for (int pc = 0; pc < f->sizecode; pc++) {
    Instruction i = f->code[pc];
    OpCode o = GET_OPCODE(i);
    // The operand fields are decoded in every layout up front; the opcode's mode then picks those
    // that apply.
    int a = GETARG_A(i), b = GETARG_B(i), c = GETARG_C(i);
    int bx = GETARG_Bx(i), sbx = GETARG_sBx(i);
    int line = (pc < f->sizelineinfo) ? f->lineinfo[pc] : 0;
    appendf(out, "%d\t[%d]\t", pc + 1, line);
    // Must come before luaP_opnames and getOpMode, which are looked up by opcode.
    if (o >= NUM_OPCODES) {
      appendf(out, "OP%d\t0x%08X\n", static_cast<int>(o), static_cast<unsigned>(i));
      continue;
    }
    appendf(out, "%-9s\t", luaP_opnames[o]);
    switch (getOpMode(o)) {
      case iABC:
        appendf(out, "%d %d %d", a, b, c);
        break;
      case iABx:
        appendf(out, "%d %d", a, bx);
        break;
      case iAsBx:
        appendf(out, "%d %d", a, sbx);
        break;
    }
    switch (o) {
      case OP_LOADK:
      case OP_GETGLOBAL:
      case OP_SETGLOBAL:
        out += "\t; ";
        appendconstant(out, f, bx);
        break;
      case OP_GETUPVAL:
      case OP_SETUPVAL:
        if (b < f->sizeupvalues && f->upvalues[b]) appendf(out, "\t; %s", getstr(f->upvalues[b]));
        break;
      case OP_GETTABLE:
      case OP_SELF:
        if (c >= MAXSTACK) {
          out += "\t; ";
          appendconstant(out, f, c - MAXSTACK);
        }
        break;
      case OP_SETTABLE:
      case OP_ADD:
      case OP_SUB:
      case OP_MUL:
      case OP_DIV:
      case OP_BAND:
      case OP_BOR:
      case OP_SHL:
      case OP_SHR:
      case OP_POW:
      case OP_EQ:
      case OP_LT:
      case OP_LE:
        if (b >= MAXSTACK || c >= MAXSTACK) {
          out += "\t; ";
          appendrk(out, f, b);
          out += " ";
          appendrk(out, f, c);
        }
        break;
      case OP_JMP:
      case OP_FORLOOP:
      case OP_TFORPREP:
        // Jumps count from the next instruction and the listing counts from 1, hence the 2. At pc
        // 4, shown as 5, an sbx of 3 leads to the line shown as 9.
        appendf(out, "\t; to %d", sbx + pc + 2);
        break;
      case OP_CLOSURE:
        appendf(out, "\t; function %d", bx);
        break;
      default:
        break;
    }
    out += "\n";
  }
  // Nested functions follow the parent's complete listing, in the index order that the OP_CLOSURE
  // notes use.
  if (nested)
    for (int i = 0; i < f->sizep; i++)
      if (f->p[i]) listfunction(out, f->p[i], nested);
}

}  // namespace

int luaU_endianness() {
  // The lowest-addressed byte of 1 is 1 on a little-endian machine and 0 on a big-endian one.
  int x = 1;
  return *reinterpret_cast<char*>(&x);
}

int luaU_dump(lua_State* L, const Proto* Main, lua_Chunkwriter w, void* data) {
  DumpState D;
  D.L = L;
  D.write = w;
  D.data = data;
  DumpHeader(&D);
  // The null parent source makes the main function write its own source name.
  DumpFunction(Main, nullptr, &D);
  return 0;
}

std::string luaU_listing(const Proto* f, bool nested) {
  std::string out;
  listfunction(out, f, nested);
  return out;
}

void luaU_print(const Proto* f) { std::fputs(luaU_listing(f).c_str(), stdout); }

// Precompiled chunks: dump and undump round trips, byte order, and damaged chunks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "compiler_helpers.h"

using namespace compiler_test;

namespace {

// Compiles small programs, dumps them to bytes and loads the bytes again, either unchanged or
// altered at known offsets. Intact chunks must come back with the same listing, and Swapper
// rewrites one in the other byte order to check that the loader converts it. The remaining tests
// cut, flip or patch bytes and expect a null prototype with an error message, except where a
// flipped byte leaves a loadable chunk. This program supplies nested functions, varargs, upvalues,
// an embedded zero and a wide string, so that the round trips pass through many parts of the
// format.
const char* kProgram =
    "local t = {1, 2.5, 'three', 'fo\\0ur', x = {y = -1e300}}\n"
    "local function f(a, b, ...)\n"
    "  local s = 0\n"
    "  for i = 1, arg.n do s = s + arg[i] end\n"
    "  return function() return a, b, s, t end\n"
    "end\n"
    "w = L\"wide\\x263A\"\n"
    "if t.x == nil then print('nil') end\n"
    "return f(1, 2, 3)\n";

std::string program() { return std::string(kProgram); }

// Converts a little-endian chunk to big endian by walking its structure.
class Swapper {
 public:
  explicit Swapper(std::string s) : s_(std::move(s)) {}
  // Visits the fields in exactly the order in which they are stored, because lengths and counts
  // are the only guide to where the next field starts. The position check at the end shows that no
  // part was missed or read twice.
  std::string run() {
    pos_ = 4 + 1;  // signature, version
    s_[pos_++] = 0;  // byte order: big endian
    pos_ += 8;  // sizes
    swap(8);  // test number
    function();
    EXPECT_EQ(pos_, s_.size());
    return s_;
  }

 private:
  void swap(size_t n) {
    for (size_t i = 0; i < n / 2; i++) std::swap(s_[pos_ + i], s_[pos_ + n - 1 - i]);
    pos_ += n;
  }
  // The value is copied out before the swap, since swap reverses the bytes in place. This needs a
  // host with the chunk's original little-endian order.
  int readInt() {
    int32_t v;
    std::memcpy(&v, &s_[pos_], 4);
    swap(4);
    return v;
  }
  // The length counts units: bytes for a plain string, which need no swap, and 16-bit units for a
  // wide one, each swapped on its own.
  void string(bool wide = false) {
    int n = readInt();
    if (wide) {
      for (int i = 0; i < n; i++) swap(2);
    } else {
      pos_ += n;
    }
  }
  void function() {
    string();  // source
    readInt();  // line defined
    pos_ += 4;  // nups, numparams, is_vararg, maxstacksize
    int n = readInt();  // lines
    for (int i = 0; i < n; i++) swap(4);
    n = readInt();  // locals
    for (int i = 0; i < n; i++) {
      string();
      swap(4);
      swap(4);
    }
    n = readInt();  // upvalues
    for (int i = 0; i < n; i++) string();
    n = readInt();  // constants
    for (int i = 0; i < n; i++) {
      // The tag byte decides what follows: 3 is an 8-byte number, 4 a string and 9 a wide string.
      // Other tags are taken to have no data, as with nil.
      int t = s_[pos_++];
      if (t == 3) swap(8);
      if (t == 4) string();
      if (t == 9) string(true);
    }
    n = readInt();  // functions
    for (int i = 0; i < n; i++) function();
    n = readInt();  // code
    for (int i = 0; i < n; i++) swap(4);
  }
  std::string s_;
  size_t pos_ = 0;
};

}  // namespace

TEST(CompilerDump, Header) {
  State s;
  Proto* f = s.load("return");
  ASSERT_TRUE(f);
  std::string d = s.dump(f);
  const unsigned char expected[] = {27, 'L', 'u', 'a', 0x50, 1, 4, 4, 4, 6, 8, 9, 9, 8};
  ASSERT_GT(d.size(), sizeof(expected) + 8);
  EXPECT_EQ(0, std::memcmp(d.data(), expected, sizeof(expected)));
  double x;
  // The test number starts at offset 14, which is not aligned for a double, so it is copied out
  // rather than read through a cast pointer.
  std::memcpy(&x, d.data() + sizeof(expected), 8);
  EXPECT_EQ(x, 3.14159265358979323846E7);
}

TEST(CompilerDump, RoundTrip) {
  State s;
  std::string err;
  Proto* f = s.load(program(), &err, "@prog.lua");
  ASSERT_TRUE(f) << err;
  std::string d = s.dump(f);
  Proto* g = s.load(d, &err, "=binary");
  ASSERT_TRUE(g) << err;
  EXPECT_EQ(luaU_listing(f), luaU_listing(g));
  EXPECT_EQ(d, s.dump(g));  // dumping the loaded chunk gives the same bytes
  // The source name stored in the chunk wins over the "=binary" name given to load.
  EXPECT_STREQ(getstr(g->source), "@prog.lua");
  ASSERT_EQ(g->sizep, 1);
  EXPECT_EQ(g->p[0]->source, g->source);  // nested sources are shared
  EXPECT_STREQ(getstr(g->p[0]->locvars[0].varname), "a");
  EXPECT_STREQ(getstr(g->p[0]->p[0]->upvalues[3]), "t");
  // the wide constant survives with its units
  bool wide = false;
  for (int i = 0; i < g->sizek; i++) {
    if (ttiswstring(&g->k[i])) {
      const TString* ts = tsvalue(&g->k[i]);
      ASSERT_EQ(ts->tsv.len, 5u);
      EXPECT_EQ(getwstr(ts)[4], 0x263A);
      wide = true;
    }
  }
  // Without this flag the loop would also pass if the wide constant had been lost.
  EXPECT_TRUE(wide);
}

TEST(CompilerDump, WriterResultIsIgnored) {
  // a 5.0 writer may return anything; the whole chunk is still written
  State s;
  Proto* f = s.load("x = 1");
  ASSERT_TRUE(f);
  std::string out;
  luaU_dump(s.L, f, [](lua_State*, const void* p, size_t n, void* ud) {
    static_cast<std::string*>(ud)->append(static_cast<const char*>(p), n);
    return 1;
  }, &out);
  EXPECT_EQ(out, s.dump(f));
  EXPECT_TRUE(s.load(out));
}

TEST(CompilerDump, LoadsOtherByteOrder) {
  State s;
  std::string err;
  Proto* f = s.load(program(), &err);
  ASSERT_TRUE(f) << err;
  std::string big = Swapper(s.dump(f)).run();
  Proto* g = s.load(big, &err);
  ASSERT_TRUE(g) << err;
  EXPECT_EQ(luaU_listing(f), luaU_listing(g));
}

TEST(CompilerDump, TruncatedChunksFail) {
  State s;
  Proto* f = s.load("local a = {1, 'x'} function g(b) return a, b end return g(2)");
  ASSERT_TRUE(f);
  std::string d = s.dump(f);
  // Starts at 1 because an empty input has no signature byte, so it would be compiled as an empty
  // text program and succeed.
  for (size_t n = 1; n < d.size(); n++) {
    std::string err;
    EXPECT_EQ(s.load(d.substr(0, n), &err), nullptr) << n;
    EXPECT_NE(err.find("unexpected end of file"), std::string::npos) << n << ": " << err;
  }
}

TEST(CompilerDump, DamagedChunksFailCleanly) {
  State s;
  Proto* f = s.load("local a = {1, 'x', n = nil} function g(b, ...) for i = 1, b do a[i] = arg end return a, b end "
                    "while a do if g(1) then break end end return g(2)");
  ASSERT_TRUE(f);
  std::string d = s.dump(f);
  int loaded = 0, failed = 0;
  for (size_t pos = 0; pos < d.size(); pos++) {
    for (int mask : {0x01, 0x80, 0xFF, 0x3F}) {
      std::string bad = d;
      bad[pos] = static_cast<char>(bad[pos] ^ mask);
      std::string err;
      if (s.load(bad, &err, "=damaged")) {
        loaded++;
      } else {
        failed++;
        EXPECT_FALSE(err.empty());
      }
      // A successful load leaves its closure on the stack; clearing it keeps thousands of variants
      // from piling up.
      lua_settop(s.L, 0);
    }
  }
  EXPECT_GT(failed, 0);
  EXPECT_GT(loaded, 0);  // changing a constant or a line number is harmless
}

TEST(CompilerDump, ForeignChunks) {
  State s;
  Proto* f = s.load("x = 1");
  ASSERT_TRUE(f);
  std::string d = s.dump(f);
  // Each case changes one header byte. Offset 4 is the version with one hex digit per part, so
  // 0x51 reads as 5.1; 7 and 9 are sizes. The test number fills offsets 14 to 21 with its low byte
  // first, so 20 and 21 are its two highest bytes and changing them alters its magnitude greatly.
  struct Case {
    size_t pos;
    char value;
    const char* message;
  } cases[] = {
      {1, 'X', "bad signature in test"},
      {4, 0x51, "test too new: read version 5.1; expected at most 5.0"},
      {4, 0x40, "test too old: read version 4.0; expected at least 5.0"},
      {5, 7, "bad binary format in test"},
      {7, 8, "virtual machine mismatch in test: size of size_t is 4 but read 8"},
      {9, 7, "virtual machine mismatch in test: size of OP is 6 but read 7"},
      {20, 0x7f, "unknown number format in test"},
      {21, 0x7f, "unknown number format in test"},  // far outside any integer range
  };
  for (const Case& c : cases) {
    std::string bad = d;
    bad[c.pos] = c.value;
    std::string err;
    EXPECT_EQ(s.load(bad, &err), nullptr);
    EXPECT_EQ(err, c.message);
  }
}

TEST(CompilerDump, BadCodeIsRejected) {
  State s;
  Proto* f = s.load("local a, b = 1, 2 return a + b");
  ASSERT_TRUE(f);
  std::string d = s.dump(f);
  // the code is the last part of the chunk; patch its instructions
  size_t codepos = d.size() - static_cast<size_t>(f->sizecode) * 4;
  auto patched = [&](int pc, Instruction i) {
    std::string bad = d;
    std::memcpy(&bad[codepos + static_cast<size_t>(pc) * 4], &i, 4);
    return bad;
  };
  // Each of these replaces instruction 0 in a fresh copy of the chunk, so the rest of the code
  // stays valid and the rejection can come only from the patched word.
  Instruction cases[] = {
      CREATE_ABC(OP_MOVE, 200, 0, 0),  // register beyond the stack
      CREATE_ABx(OP_LOADK, 0, 99),  // constant out of range
      CREATE_ABC(OP_GETUPVAL, 0, 0, 0),  // no upvalues
      CREATE_ABx(OP_JMP, 0, MAXARG_sBx + 50),  // jump out of the code
      CREATE_ABx(OP_CLOSURE, 0, 0),  // no nested function
      CREATE_ABC(OP_ADD, 0, MAXSTACK + 40, 0),  // constant operand out of range
      static_cast<Instruction>(60),  // no such opcode
  };
  for (Instruction i : cases) {
    std::string err;
    EXPECT_EQ(s.load(patched(0, i), &err), nullptr) << std::hex << i;
    EXPECT_EQ(err, "bad code in test");
  }
  std::string err;
  EXPECT_EQ(s.load(patched(f->sizecode - 1, CREATE_ABC(OP_MOVE, 0, 0, 0)), &err), nullptr);  // no final RETURN
  EXPECT_EQ(err, "bad code in test");

  // a closure stored beyond the stack
  Proto* g = s.load("local function f() end");
  ASSERT_TRUE(g);
  ASSERT_EQ(GET_OPCODE(g->code[0]), OP_CLOSURE);
  std::string dg = s.dump(g);
  // Function index 0 exists in this chunk, so register 200 is the only thing wrong with the
  // instruction.
  Instruction bad = CREATE_ABx(OP_CLOSURE, 200, 0);
  std::memcpy(&dg[dg.size() - static_cast<size_t>(g->sizecode) * 4], &bad, 4);
  EXPECT_EQ(s.load(dg, &err), nullptr);
  EXPECT_EQ(err, "bad code in test");
}

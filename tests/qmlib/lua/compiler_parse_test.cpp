// Code shapes and syntax errors of the parser and code generator.
#include <gtest/gtest.h>

#include <string>

#include "compiler_helpers.h"

using namespace compiler_test;

namespace {

// Instructions of f as "OP a b c" (or "OP a bx"), joined by "; ".
std::string shape(const Proto* f) {
  std::string out;
  for (int pc = 0; pc < f->sizecode; pc++) {
    Instruction i = f->code[pc];
    OpCode o = GET_OPCODE(i);
    char buf[64];
    // The opcode's mode decides how its operand bits are split, so reading B and C from a jump,
    // for example, would give meaningless numbers.
    switch (getOpMode(o)) {
      case iABC:
        std::snprintf(buf, sizeof(buf), "%s %d %d %d", luaP_opnames[o], GETARG_A(i), GETARG_B(i), GETARG_C(i));
        break;
      case iABx:
        std::snprintf(buf, sizeof(buf), "%s %d %d", luaP_opnames[o], GETARG_A(i), GETARG_Bx(i));
        break;
      case iAsBx:
        std::snprintf(buf, sizeof(buf), "%s %d %d", luaP_opnames[o], GETARG_A(i), GETARG_sBx(i));
        break;
    }
    out += (out.empty() ? "" : "; ") + std::string(buf);
  }
  return out;
}

// The separator goes only between copies: repeat("1", 3, ",") gives "1,1,1", and n = 0 gives an
// empty string.
std::string repeat(const std::string& s, int n, const std::string& sep = "") {
  std::string out;
  for (int i = 0; i < n; i++) out += (i ? sep : "") + s;
  return out;
}

// "v1,v2,...,vn"
std::string names(int n) {
  std::string out;
  for (int i = 1; i <= n; i++) out += (i > 1 ? "," : "") + ("v" + std::to_string(i));
  return out;
}

}  // namespace

TEST(CompilerParse, CodeShapes) {
  // An operand of 250 or more in B or C names a constant, counted from 250: in "local x = 1 >= y"
  // the 250 is constant 0, the number 1, and the test is turned into y <= 1. Jumps count from the
  // following instruction. In the while case the JMP at 0 with offset 3 goes to the condition at
  // 4, and the JMP at 6 with offset -6 goes back to the body at 1. The final RETURN 0 1 0 is
  // emitted even after an explicit return.
  struct Case {
    const char* src;
    const char* code;
  } cases[] = {
      {"local a, b = 1", "LOADK 0 0; LOADNIL 1 1 0; RETURN 0 1 0"},
      {"local a; local b", "LOADNIL 0 1 0; RETURN 0 1 0"},
      {"a = b and c", "GETGLOBAL 0 1; TEST 0 0 0; JMP 0 1; GETGLOBAL 0 2; SETGLOBAL 0 0; RETURN 0 1 0"},
      {"a = b or c", "GETGLOBAL 0 1; TEST 0 0 1; JMP 0 1; GETGLOBAL 0 2; SETGLOBAL 0 0; RETURN 0 1 0"},
      {"local x = a < b",
       "GETGLOBAL 0 0; GETGLOBAL 1 1; LT 1 0 1; JMP 0 1; LOADBOOL 0 0 1; LOADBOOL 0 1 0; RETURN 0 1 0"},
      {"local x = not a", "GETGLOBAL 0 0; NOT 0 0 0; RETURN 0 1 0"},
      {"local x = 1 >= y", "GETGLOBAL 0 1; LE 1 0 250; JMP 0 1; LOADBOOL 0 0 1; LOADBOOL 0 1 0; RETURN 0 1 0"},
      {"if a ~= nil then b() end", "GETGLOBAL 0 0; EQ 1 0 251; JMP 0 2; GETGLOBAL 0 2; CALL 0 1 1; RETURN 0 1 0"},
      {"while a do a = a - 1 end",
       "JMP 0 3; GETGLOBAL 0 0; SUB 0 0 251; SETGLOBAL 0 0; GETGLOBAL 0 0; TEST 0 0 1; JMP 0 -6; RETURN 0 1 0"},
      {"repeat local x = 1 until x",  // the condition does not see the body's locals
       "LOADK 0 0; GETGLOBAL 0 1; TEST 0 0 0; JMP 0 -4; RETURN 0 1 0"},
      {"for i = 1, 2 do end", "LOADK 0 0; LOADK 1 1; LOADK 2 0; SUB 0 0 2; JMP 0 0; FORLOOP 0 -1; RETURN 0 1 0"},
      {"for k, v in t do end", "GETGLOBAL 0 0; LOADNIL 1 3 0; TFORPREP 0 0; TFORLOOP 0 0 1; JMP 0 -2; RETURN 0 1 0"},
      {"o:m(1, 'x')", "GETGLOBAL 0 0; SELF 0 0 251; LOADK 2 2; LOADK 3 3; CALL 0 4 1; RETURN 0 1 0"},
      {"return f(x)", "GETGLOBAL 0 0; GETGLOBAL 1 1; TAILCALL 0 2 0; RETURN 0 0 0; RETURN 0 1 0"},
      {"return a, f()", "GETGLOBAL 0 0; GETGLOBAL 1 1; CALL 1 1 0; RETURN 0 0 0; RETURN 0 1 0"},
      {"f 'x' {1}", "GETGLOBAL 0 0; LOADK 1 1; CALL 0 2 2; NEWTABLE 1 1 0; LOADK 2 2; SETLIST 1 0; CALL 0 2 1; "
                    "RETURN 0 1 0"},
      {"local t = {x = 1, [2] = 3, 4, f()}",
       "NEWTABLE 0 2 2; SETTABLE 0 250 251; SETTABLE 0 252 253; LOADK 1 4; GETGLOBAL 2 5; CALL 2 1 0; "
       "SETLISTO 0 1; RETURN 0 1 0"},
      {"a, b = b, a", "GETGLOBAL 0 1; GETGLOBAL 1 0; SETGLOBAL 1 1; SETGLOBAL 0 0; RETURN 0 1 0"},
      {"local a = {} a[1], a = 1, 2",  // the table register is kept safe from the local's new value
       "NEWTABLE 0 0 0; MOVE 1 0 0; LOADK 2 0; LOADK 0 1; SETTABLE 1 250 2; RETURN 0 1 0"},
      {"x = -1 - -y", "GETGLOBAL 0 3; UNM 0 0 0; SUB 0 252 0; SETGLOBAL 0 0; RETURN 0 1 0"},
      {"x = a .. b .. c", "GETGLOBAL 0 1; GETGLOBAL 1 2; GETGLOBAL 2 3; CONCAT 0 0 2; SETGLOBAL 0 0; RETURN 0 1 0"},
      {"x = 1 ^ 2 ^ 3", "POW 0 252 253; POW 0 251 0; SETGLOBAL 0 0; RETURN 0 1 0"},
      {"x = a & b | c << d >> e",
       "GETGLOBAL 0 1; GETGLOBAL 1 2; BAND 0 0 1; GETGLOBAL 1 3; BOR 0 0 1; GETGLOBAL 1 4; SHL 0 0 1; "
       "GETGLOBAL 1 5; SHR 0 0 1; SETGLOBAL 0 0; RETURN 0 1 0"},
      {"x = a + b & c", "GETGLOBAL 0 1; GETGLOBAL 1 2; GETGLOBAL 2 3; BAND 1 1 2; ADD 0 0 1; SETGLOBAL 0 0; "
                        "RETURN 0 1 0"},
      {"x = -a & b", "GETGLOBAL 0 1; UNM 0 0 0; GETGLOBAL 1 2; BAND 0 0 1; SETGLOBAL 0 0; RETURN 0 1 0"},
      {"x = a & b ^ c", "GETGLOBAL 0 1; GETGLOBAL 1 2; GETGLOBAL 2 3; POW 1 1 2; BAND 0 0 1; SETGLOBAL 0 0; "
                        "RETURN 0 1 0"},
      {"local a function f() return a end",
       "LOADNIL 0 0 0; CLOSURE 1 0; MOVE 0 0 0; SETGLOBAL 1 0; RETURN 0 1 0"},
      {"while a do local x; f = function() return x end; break end",
       "JMP 0 7; LOADNIL 0 0 0; CLOSURE 1 0; MOVE 0 0 0; SETGLOBAL 1 1; CLOSE 0 0 0; JMP 0 4; "
       "CLOSE 0 0 0; GETGLOBAL 0 0; TEST 0 0 1; JMP 0 -10; RETURN 0 1 0"},
  };
  State s;
  for (const Case& c : cases) {
    std::string err;
    Proto* f = s.load(c.src, &err);
    // Stops the test on a compile error, because shape would dereference the null prototype.
    ASSERT_TRUE(f) << c.src << ": " << err;
    EXPECT_EQ(shape(f), c.code) << c.src << "\n" << luaU_listing(f);
  }
}

TEST(CompilerParse, ListFlushesEvery32Items) {
  State s;
  Proto* f = s.load("t = {" + repeat("1", 65, ",") + "}");
  ASSERT_TRUE(f);
  std::vector<std::string> flushes;
  int loads = 0;
  for (int pc = 0; pc < f->sizecode; pc++) {
    Instruction i = f->code[pc];
    if (GET_OPCODE(i) == OP_LOADK) loads++;
    // Records how many items were loaded before each flush, together with its operand. The operand
    // is the index of the last item minus one: 31 after 32 items, 63 after 64, and 64 for the
    // single item left over.
    if (GET_OPCODE(i) == OP_SETLIST) flushes.push_back(std::to_string(loads) + ":" + std::to_string(GETARG_Bx(i)));
  }
  EXPECT_EQ(flushes, (std::vector<std::string>{"32:31", "64:63", "65:64"}));
  // The table and 32 waiting items need 33 registers, so this bound holds only if the registers
  // are reused after each flush.
  EXPECT_LE(f->maxstacksize, 34);
}

TEST(CompilerParse, DebugInfo) {
  State s;
  Proto* f = s.load("local a = 1\nlocal b = 2\n\nprint(a,\n b)\nfunction g(x, ...)\n local y = x\nend");
  ASSERT_TRUE(f);
  ASSERT_EQ(f->sizelineinfo, f->sizecode);
  EXPECT_EQ(std::vector<int>(f->lineinfo, f->lineinfo + f->sizecode), (std::vector<int>{1, 2, 4, 4, 5, 4, 8, 6, 8}));
  ASSERT_EQ(f->sizelocvars, 2);
  EXPECT_STREQ(getstr(f->locvars[0].varname), "a");
  // A local becomes active only after its initializer, so a starts at instruction 1, right after
  // the LOADK at 0.
  EXPECT_EQ(f->locvars[0].startpc, 1);
  EXPECT_STREQ(getstr(f->locvars[1].varname), "b");
  EXPECT_EQ(f->locvars[1].startpc, 2);
  EXPECT_EQ(f->locvars[1].endpc, f->sizecode - 1);
  ASSERT_EQ(f->sizep, 1);
  const Proto* g = f->p[0];
  EXPECT_EQ(g->lineDefined, 6);
  EXPECT_EQ(g->numparams, 1);
  EXPECT_EQ(g->is_vararg, 1);
  // The three are x, the hidden arg that holds the extra arguments, and y. arg takes a place among
  // the locals but is not counted in numparams.
  ASSERT_EQ(g->sizelocvars, 3);
  EXPECT_STREQ(getstr(g->locvars[1].varname), "arg");
  EXPECT_STREQ(getstr(g->locvars[2].varname), "y");

  Proto* h = s.load("local u, v\nfunction k() return v, u end");
  ASSERT_TRUE(h);
  // Upvalues are numbered by first use inside the function, not by declaration: the body says v, u
  // although the locals are u, v.
  ASSERT_EQ(h->p[0]->sizeupvalues, 2);
  EXPECT_STREQ(getstr(h->p[0]->upvalues[0]), "v");
  EXPECT_STREQ(getstr(h->p[0]->upvalues[1]), "u");
}

TEST(CompilerParse, LoopCounts) {
  State s;
  // continue 2 in the inner loop jumps to the outer loop's FORLOOP
  Proto* f = s.load("for i = 1, 3 do for j = 1, 3 do if j == 2 then continue 2 end end end");
  ASSERT_TRUE(f) << s.error("for i = 1, 3 do for j = 1, 3 do if j == 2 then continue 2 end end end");
  int outerloop = -1, cont = -1;
  // Scans from the end because the outer loop's FORLOOP comes after the inner one; the first match
  // is the one wanted.
  for (int pc = f->sizecode - 1; pc >= 0; pc--)
    if (GET_OPCODE(f->code[pc]) == OP_FORLOOP && outerloop < 0) outerloop = pc;
  for (int pc = 0; pc < f->sizecode; pc++)
    if (GET_OPCODE(f->code[pc]) == OP_EQ) cont = pc + 2;  // the JMP after the test's JMP
  ASSERT_GE(cont, 0);
  EXPECT_EQ(GET_OPCODE(f->code[cont]), OP_JMP);
  // A jump offset is relative to the instruction after the jump, hence the extra 1.
  EXPECT_EQ(cont + 1 + GETARG_sBx(f->code[cont]), outerloop) << luaU_listing(f);

  // break 2 leaves both loops and closes the captured local of the inner body
  Proto* g = s.load("while a do repeat local x = 1; f = function() return x end; break 2 until b end");
  ASSERT_TRUE(g);
  // The function stored in f captures x, so leaving the body must close register 0 before the
  // jump; otherwise the closure would go on sharing a register that later code reuses.
  EXPECT_NE(luaU_listing(g).find("CLOSE    \t0 0 0"), std::string::npos) << luaU_listing(g);

  // continue in repeat goes to the until test; in while to the condition
  Proto* r = s.load("repeat if a then continue end b() until c");
  ASSERT_TRUE(r);
  // The continue is the JMP at 3, and its offset 2 leads to 6, where c is loaded for the until
  // test. The JMP at 8 with offset -9 returns to the start at 0.
  EXPECT_EQ(shape(r), "GETGLOBAL 0 0; TEST 0 0 0; JMP 0 1; JMP 0 2; GETGLOBAL 0 1; CALL 0 1 1; GETGLOBAL 0 2; "
                      "TEST 0 0 0; JMP 0 -9; RETURN 0 1 0");
}

TEST(CompilerParse, SyntaxErrors) {
  // The fields are std::string because some sources are built at run time, and a plain pointer to
  // such a temporary would dangle. Several cases sit just past a limit: 201 locals against 200, 33
  // captured variables against 32, and loop count 101. names is used for the captured variables
  // because repeated uses of one name would share a single upvalue.
  struct Case {
    std::string src;
    std::string message;
  } cases[] = {
      {"x = = 1", "test:1: unexpected symbol near `='"},
      {"for i do end", "test:1: `=' or `in' expected near `do'"},
      {"if x then", "test:1: `end' expected near `<eof>'"},
      {"if x then\n\n", "test:3: `end' expected (to close `if' at line 1) near `<eof>'"},
      {"f\n(g)()", "test:2: ambiguous syntax (function call x new statement) near `('"},
      {"local function 1() end", "test:1: `*name' expected near `1'"},
      {"return 1 2", "test:1: <eof> expected near `2'"},
      {"x = 'a' 'b'", "test:1: unexpected symbol near `'b''"},
      {"a.b:c = 1", "test:1: function arguments expected near `='"},
      {"a, b() = 1", "test:1: syntax error near `='"},
      {"function f(a, 1) end", "test:1: <name> or `...' expected near `1'"},
      {"t = {1 2}", "test:1: `}' expected near `2'"},
      {"break", "test:1: no loop to break near `<eof>'"},
      {"continue", "test:1: no loop to continue near `<eof>'"},
      {"while 1 do break 2 end", "test:1: no loop to break near `end'"},
      {"while 1 do continue 2 end", "test:1: no loop to continue near `end'"},
      {"while 1 do break 0 end", "test:1: loop block number out of range near `0'"},
      {"while 1 do break 101 end", "test:1: loop block number out of range near `101'"},
      {"while 1 do break 1.5 end", "test:1: loop block number must be integer near `1.5'"},
      {"while 1 do break x end", "test:1: `end' expected near `x'"},
      {"local continue = 1", "test:1: `*name' expected near `continue'"},
      {"local " + repeat("a", 201, ","), "test:1: too many local variables (limit=200) near `<eof>'"},
      {"local " + names(33) + " function f() return " + names(33) + " end",
       "test:1: too many upvalues (limit=32) near `end'"},
      {"f(" + repeat("1", 300, ",") + ")", "test:1: function or expression too complex near `1'"},
      {"x = " + repeat("(", 300) + "1" + repeat(")", 300), "test:1: too many syntax levels near `('"},
      {repeat("a", 300, ",") + " = 1", "test:1: too many syntax levels near `,'"},
      {"x = \001", "test:1: invalid control char near `char(1)'"},
  };
  State s;
  // error gives an empty string when the source compiles, so an accepted program also fails the
  // comparison. Only the first 80 characters are printed, since the generated sources run to
  // hundreds.
  for (const Case& c : cases) EXPECT_EQ(s.error(c.src), c.message) << c.src.substr(0, 80);
}

TEST(CompilerParse, ReadsInPieces) {
  // the same code whether the reader hands out the whole text or single bytes
  State s;
  std::string src = "local t = {[[long\nstring]], 'x', 0x10}\nfor i, v in ipairs(t) do print(i, v) end";
  Proto* a = s.load(src);
  std::string err;
  // The last argument selects the one-byte reader, so names, numbers and the long string are each
  // split across many refills.
  Proto* b = s.load(src, &err, "=test", true);
  ASSERT_TRUE(a && b) << err;
  EXPECT_EQ(luaU_listing(a), luaU_listing(b));
}

TEST(CompilerParse, Listing) {
  State s;
  Proto* f = s.load("local a = 1\nprint(a, 'x\\n', -2.5)\nlocal function g(x) return x & 0xF end");
  ASSERT_TRUE(f);
  // Instructions are numbered from 1, followed by the source line, the padded opcode, its operands
  // and the constants they name. The value -2.5 is loaded as a ready constant, with no UNM at run
  // time. In g, operand 250 is constant 0, the 15 written as 0xF. The nested function is listed
  // after the main one.
  EXPECT_EQ(luaU_listing(f),
            "main <=test:0> (8 instructions)\n"
            "0 params, 5 stack, 0 upvalues, 2 locals, 5 constants, 1 functions\n"
            "1\t[1]\tLOADK    \t0 0\t; 1\n"
            "2\t[2]\tGETGLOBAL\t1 1\t; \"print\"\n"
            "3\t[2]\tMOVE     \t2 0 0\n"
            "4\t[2]\tLOADK    \t3 2\t; \"x\\n\"\n"
            "5\t[2]\tLOADK    \t4 4\t; -2.5\n"
            "6\t[2]\tCALL     \t1 4 1\n"
            "7\t[3]\tCLOSURE  \t1 0\t; function 0\n"
            "8\t[3]\tRETURN   \t0 1 0\n"
            "function <=test:3> (3 instructions)\n"
            "1 params, 2 stack, 0 upvalues, 1 locals, 1 constants, 0 functions\n"
            "1\t[3]\tBAND     \t1 0 250\t; R0 15\n"
            "2\t[3]\tRETURN   \t1 2 0\n"
            "3\t[3]\tRETURN   \t0 1 0\n");
}

// Compiled code run by the virtual machine: statements and operators whose
// code the compiler shapes (stock 5.0 semantics and the dialect's additions).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lauxlib.h"
#include "lua.h"
#include "lualib.h"

namespace {

// Owns one Lua state for its whole life, so globals set by one run are still there in the next.
// Each run leaves the stack empty, whether it succeeds or fails.
class Runner {
 public:
  Runner() : L(lua_open()) {
    luaopen_base(L);
    luaopen_string(L);
    luaopen_table(L);
    // Clears whatever the library openers left on the stack, so that later code can count from an
    // empty one.
    lua_settop(L, 0);
  }
  ~Runner() { lua_close(L); }
  // A copy would share the state and the two destructors would close it twice.
  Runner(const Runner&) = delete;
  Runner& operator=(const Runner&) = delete;

  // Runs src; returns the global `out' as text, or "error: <message>".
  std::string run(const std::string& src) {
    // The call happens only if loading succeeded. Either failure leaves its message on top of the
    // stack, so one branch serves syntax and run-time errors. The size is passed along, so src may
    // hold zero bytes, as dumped and UTF-16 chunks do.
    if (luaL_loadbuffer(L, src.data(), src.size(), "=run") != 0 || lua_pcall(L, 0, 0, 0) != 0) {
      // The text is copied before the stack is cleared, because Lua may collect the string once
      // nothing refers to it.
      std::string msg = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
      lua_settop(L, 0);
      return "error: " + msg;
    }
    lua_getglobal(L, "out");
    // lua_tostring also converts a number, so a numeric out comes back as text; nil, tables and
    // booleans give "(no text)".
    std::string out = lua_tostring(L, -1) ? lua_tostring(L, -1) : "(no text)";
    lua_settop(L, 0);
    return out;
  }

  lua_State* L;
};

// A Lua helper appending its arguments to the global `out'.
const char* kPut =
    "out = '' function put(...) for i = 1, arg.n do out = out .. (out == '' and '' or ' ') .. tostring(arg[i]) end "
    "end\n";

}  // namespace

// Several cases hinge on scope or order. In the repeat loop with the global x, the condition must
// see the global: comparing the body's local would loop for ever. In "i, t[i] = i + 1, 'x'" the
// index is taken while i is still 1, so t[1] gets the value and t[2] stays nil. The 20000-deep
// r(n) finishes because a tail call reuses its stack frame.
TEST(CompilerRun, Statements) {
  struct Case {
    const char* src;
    const char* out;
  } cases[] = {
      {"local a, b, c = nil, false, 0 put(a and 1, a or 2, b or c, c and 'c', not a, not c)", "nil 2 0 c true false"},
      {"local x = 1 > 2 or 'big' put(x, 1 == 1, 'a' < 'b', 3 >= 4)", "big true true false"},
      {"for i = 10, 1, -4 do put(i) end for i = 1, 0 do put('never') end", "10 6 2"},
      {"local t = {} for k, v in pairs({a = 1}) do put(k, v) end", "a 1"},
      {"local n = 0 while n < 3 do n = n + 1 put(n) end", "1 2 3"},
      {"local n = 0 repeat local n = 5 until true put(n)", "0"},
      {"x = 'global' repeat local x = 'local' until x == 'global' put(x)", "global"},
      {"local t = {1, 2, 3, n = 'x', [10] = 'y'} put(table.getn(t), t.n, t[10])", "3 x y"},
      {"local function f() return 1, 2, 3 end local t = {f(), f()} put(table.getn(t), (f()))", "4 1"},
      {"local a, b = 1, 2 a, b = b, a put(a, b)", "2 1"},
      {"local t = {} local i = 1 i, t[i] = i + 1, 'x' put(i, t[1], t[2])", "2 x nil"},
      {"local o = {v = 1} function o:add(d) self.v = self.v + d return self end put(o:add(2):add(3).v)", "6"},
      {"local function v(...) return arg.n, arg[2] end put(v(), v(1, 'b'))", "0 2 b"},
      {"local function mk() local c = 0 return function() c = c + 1 return c end end local f, g = mk(), mk() f() "
       "put(f(), g())",
       "2 1"},
      {"local t = {} for i = 1, 3 do local j = i t[i] = function() return j end end put(t[1](), t[3]())", "1 3"},
      {"local function r(n) if n == 0 then return 'done' end return r(n - 1) end put(r(20000))", "done"},
      {"local t = {" "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,32,33,34,35"
       "} put(table.getn(t), t[33], t[35])",
       "35 33 35"},
      {"local s = 'a' .. 1 .. 'b' .. 2.5 put(s, 10 .. '')", "a1b2.5 10"},
      {"put(-2 - -2, 2 * 3 + 1, (1 + 2) * 3, 7 / 2)", "0 7 9 3.5"},
      // a `not' turns the values that and/or would pass through into booleans
      {"local a local t = {} put(not (not a or g), not not (a or false), not not (t or 1), not (not t and 1), "
       "not not (2 and t or a))",
       "false false true true true"},
      // a jump pending at a constant operand of `or' must not carry its tested value along
      {"local x put(((1 or 3) and not not 2 or {}), ((x or 3) and not not 2), (1 and not not 2 or 5))",
       "true true true"},
  };
  // The cases share one state, so a global such as x outlives its case. Only out starts fresh,
  // because kPut resets it before each source.
  Runner r;
  for (const Case& c : cases) EXPECT_EQ(r.run(std::string(kPut) + c.src), c.out) << c.src;
}

// The bit operators work on unsigned 32-bit values. Out-of-range operands are clamped: -1 and -3
// count as 0, and 4294967296 becomes 4294967295. The shift count wraps at 32, so 1 << 32 gives 1.
// The literal 0xFFFFFFFF reads as -1, which is why 5 & 0xFFFFFFFF gives 0.
TEST(CompilerRun, DialectStatementsAndOperators) {
  struct Case {
    const char* src;
    const char* out;
  } cases[] = {
      {"for i = 1, 3 do for j = 1, 3 do put(i .. j) if j == 2 then continue 2 end end end", "11 12 21 22 31 32"},
      {"for i = 1, 3 do for j = 1, 3 do if j == 2 then break 2 end put(i .. j) end end put('after')", "11 after"},
      {"local n = 0 while n < 6 do n = n + 1 if n < 4 then continue end put(n) end", "4 5 6"},
      {"local n = 0 repeat n = n + 1 if n == 2 then continue end put(n) until n >= 3", "1 3"},
      {"for k, v in ipairs({'a', 'b', 'c'}) do if k == 2 then continue end put(v) end", "a c"},
      {"local fs = {} for i = 1, 3 do local j = i fs[i] = function() return j end if i == 2 then continue end end "
       "put(fs[1](), fs[2](), fs[3]())",
       "1 2 3"},
      {"local n = 0 while true do while true do n = n + 1 if n > 2 then break 2 end end end put(n)", "3"},
      {"put(6 & 3, 6 | 3, 6 ^ 3, 1 << 31, 1 << 32, 2147483648 >> 31)", "2 7 5 2147483648 1 1"},
      {"put(-1 & 255, 4294967296 | 0, 2.9 | 0, 1 + 2 & 7, -3 & 1)", "0 4294967295 2 3 0"},
      {"put(0xff, 0xFFFFFFFF, 0x80000000, 5 & 0xFFFFFFFF)", "255 -1 -2147483648 0"},
      {"put('\\x41\\x62', type(L\"w\"), L\"w\" == L\"w\", L\"w\" == 'w')", "Ab wstring true false"},
  };
  Runner r;
  for (const Case& c : cases) EXPECT_EQ(r.run(std::string(kPut) + c.src), c.out) << c.src;
}

// Compiles a chunk, dumps it to bytes and runs those bytes. The loop skips i = 3, and each square
// goes to the next free index, so the list is 1,4,16,25 without a gap. The wide string checks that
// such constants survive the dump too.
TEST(CompilerRun, PrecompiledChunkRuns) {
  Runner r;
  const char* src = "local t = {} for i = 1, 5 do if i == 3 then continue end t[table.getn(t) + 1] = i * i end "
                    "local w = L\"!\" out = table.concat(t, ',') .. (w == L\"!\" and '!' or '?')";
  ASSERT_EQ(luaL_loadbuffer(r.L, src, std::strlen(src), "=src"), 0);
  std::string bytes;
  // Dumps the function on top of the stack. The writer may be called many times with small pieces,
  // so it appends; 1 is the success result of lua_dump here.
  ASSERT_EQ(lua_dump(r.L, [](lua_State*, const void* p, size_t n, void* ud) {
              static_cast<std::string*>(ud)->append(static_cast<const char*>(p), n);
              return 0;
            }, &bytes), 1);
  // Drops the compiled function, so that what runs next comes from the bytes alone.
  lua_settop(r.L, 0);
  EXPECT_EQ(r.run(bytes), "1,4,16,25!");
}

TEST(CompilerRun, Utf16SourceRunsLikeBytes) {
  const std::string text = "local t = {} for i = 1, 3 do t[i] = i * 2 end out = table.concat(t, '-') .. [[!]]";
  // FF FE is the little-endian UTF-16 byte order mark. Each character then becomes its own byte
  // followed by a zero high byte, which is correct only while the text stays ASCII.
  std::string wide = "\xff\xfe";
  for (char c : text) {
    wide += c;
    wide += '\0';
  }
  // Reusing the state hides no failure: if the wide source did not load or run, run would return
  // an error text instead of the old out.
  Runner r;
  EXPECT_EQ(r.run(text), "2-4-6!");
  EXPECT_EQ(r.run(wide), "2-4-6!");
}

// Calls, protected calls, message handlers and error messages.
#include <gtest/gtest.h>

#include <string>

#include "api_helpers.h"
#include "lua.h"

using apitest::Load;
using apitest::RunCode;

namespace {

// Owns one Lua state per test. The destructor closes it even when a failed ASSERT returns from the
// test early.
struct State {
  lua_State* L = lua_open();
  ~State() { lua_close(L); }
};

// Called with the error message at index 1. The prefix is pushed on top, moved below the message
// and joined with it, so "boom" becomes "handled: boom".
int Handler(lua_State* L) {
  lua_pushstring(L, "handled: ");
  lua_insert(L, 1);
  lua_concat(L, 2);
  return 1;
}

// Raises a plain string. lua_error adds no source position, unlike the error function used by the
// Lua chunks here.
int Thrower(lua_State* L) {
  lua_pushstring(L, "from C");
  return lua_error(L);
}

TEST(LuaApiCalls, CallReturnsResults) {
  State s;
  lua_State* L = s.L;
  ASSERT_EQ(Load(L, "return function(a, b, ...) return a + b, a * b, arg.n end"), 0);
  // Running the chunk leaves the function it returns on the stack, ready for the two arguments.
  lua_call(L, 0, 1);
  lua_pushnumber(L, 3);
  lua_pushnumber(L, 4);
  lua_call(L, 2, 3);
  ASSERT_EQ(lua_gettop(L), 3);
  EXPECT_EQ(lua_tonumber(L, 1), 7);
  EXPECT_EQ(lua_tonumber(L, 2), 12);
  EXPECT_EQ(lua_tonumber(L, 3), 0);  // the 5.0 `arg' table of a vararg function
}

TEST(LuaApiCalls, PcallWithMessageHandlerAtIndexOne) {
  State s;
  lua_State* L = s.L;
  apitest::SetFunction(L, "error", apitest::Fail);
  // The handler stays at index 1 below the called function. lua_pcall removes the function and its
  // arguments but not the handler, so one push serves both calls and the stack holds two values
  // after a failure: handler and message.
  lua_pushcfunction(L, Handler);
  ASSERT_EQ(Load(L, "local x = 1\nerror('boom')", "=chunk"), 0);
  ASSERT_EQ(lua_pcall(L, 0, 0, 1), LUA_ERRRUN);
  ASSERT_EQ(lua_gettop(L), 2);
  EXPECT_STREQ(lua_tostring(L, -1), "handled: chunk:2: boom");
  lua_pop(L, 1);
  lua_pushcfunction(L, Thrower);
  ASSERT_EQ(lua_pcall(L, 0, 0, 1), LUA_ERRRUN);
  EXPECT_STREQ(lua_tostring(L, -1), "handled: from C");
  lua_settop(L, 0);
  // a failing handler gives the error-in-error status
  lua_pushnumber(L, 1);  // not a function
  // The value at index 1 is now a number, so calling it as the handler fails in turn and a fixed
  // message replaces "from C".
  lua_pushcfunction(L, Thrower);
  EXPECT_EQ(lua_pcall(L, 0, 0, 1), LUA_ERRERR);
  EXPECT_STREQ(lua_tostring(L, -1), "error in error handling");
}

TEST(LuaApiCalls, SyntaxErrorsAndCpcall) {
  State s;
  lua_State* L = s.L;
  EXPECT_EQ(Load(L, "x = = 1", "=src"), LUA_ERRSYNTAX);
  EXPECT_NE(std::string(lua_tostring(L, -1)).find("src:1:"), std::string::npos);
  lua_pop(L, 1);
  // Static because a function of a local struct cannot reach the automatic variables of the test
  // around it.
  static int seen = 0;
  struct F {
    static int f(lua_State* L) {
      seen = *static_cast<int*>(lua_touserdata(L, 1));
      return 0;
    }
  };
  int v = 9;
  // lua_cpcall hands the pointer to the function as a light userdata, its only argument, and
  // leaves no results on the stack.
  EXPECT_EQ(lua_cpcall(L, F::f, &v), 0);
  EXPECT_EQ(seen, 9);
  EXPECT_EQ(lua_gettop(L), 0);
}

// Checks that messages name the variable and its kind (global, local, upvalue, field or method)
// where that is known, and give only the type otherwise. The backquote and quote around names are
// part of the expected text.
TEST(LuaApiCalls, ErrorMessagesNameTheCulprit) {
  struct Case {
    const char* code;
    const char* message;
  };
  // Bitwise operators report bad operands as arithmetic. The last row shows that a numeric string
  // is not converted for "^": the operator looks for a __pow function instead. Line numbers count
  // from 1, so two leading newlines give "t:3:".
  const Case cases[] = {
      {"f()", "t:1: attempt to call global `f' (a nil value)"},
      {"local t = {} t.x.y = 1", "t:1: attempt to index field `x' (a nil value)"},
      {"local a = {} local b = a < {}", "t:1: attempt to compare two table values"},
      {"local a = 1 < 'x'", "t:1: attempt to compare number with string"},
      {"local x; local y = x + 1", "t:1: attempt to perform arithmetic on local `x' (a nil value)"},
      {"local y = {} .. 'a'", "t:1: attempt to concatenate a table value"},
      {"local s = 'a'; local y = s & 1", "t:1: attempt to perform arithmetic on local `s' (a string value)"},
      {"local u; local function f() return u.x end f()", "t:1: attempt to index upvalue `u' (a nil value)"},
      {"local t = {} t:m()", "t:1: attempt to call method `m' (a nil value)"},
      {"\n\nlocal t = nil; t[1] = 2", "t:3: attempt to index local `t' (a nil value)"},
      {"local t = {} t[nil] = 1", "t:1: table index is nil"},
      {"for i = 1, 'x' do end", "t:1: `for' limit must be a number"},
      {"local x = 2 ^ {}", "t:1: attempt to perform arithmetic on a table value"},
      {"local x = '2' ^ 1", "t:1: `__pow' (`^' operator) is not a function"},
  };
  // All cases share one state, so every error must leave it usable; the stack check at the end
  // shows that nothing was left behind.
  State s;
  for (const Case& c : cases) {
    EXPECT_EQ(RunCode(s.L, c.code, "=t"), c.message) << c.code;
  }
  EXPECT_EQ(lua_gettop(s.L), 0);
}

TEST(LuaApiCalls, ArithmeticAndBitwise) {
  State s;
  lua_State* L = s.L;
  // In this Lua "^" is exclusive or, so 6 ^ 3 is 5. Bitwise operands are cut to unsigned 32 bits:
  // -1 becomes 0, 4294967296 becomes 4294967295 and 2.9 becomes 2. The shift count wraps at 32, so
  // 1 << 32 is 1, and 1 << 31 stays positive.
  ASSERT_EQ(RunCode(L,
                "a = 6 & 3; b = 6 | 3; c = 6 ^ 3; d = 1 << 31; e = 1 << 32; f = 2147483648 >> 31\n"
                "g = -1 & 255; h = 4294967296 | 0; i = 2.9 | 0; j = '3' + 1; k = 10 / 4 - 2 * 3; l = -'2'"),
            "");
  const std::pair<const char*, double> expect[] = {{"a", 2}, {"b", 7},          {"c", 5}, {"d", 2147483648.0},
                                                   {"e", 1}, {"f", 1},          {"g", 0}, {"h", 4294967295.0},
                                                   {"i", 2}, {"j", 4},          {"k", -3.5}, {"l", -2}};
  for (const auto& e : expect) EXPECT_EQ(apitest::GetNumber(L, e.first), e.second) << e.first;
}

TEST(LuaApiCalls, ClosuresShareUpvalues) {
  State s;
  lua_State* L = s.L;
  // Both closures from counter share one n, so two calls of inc make get return 2. Each loop pass
  // has its own j, which gives 10 + 20 + 30 = 60. The 100000 tail calls must not use up the stack.
  // In va(1, 2, 3) the extra arguments are 2 and 3, so the sum is 1 + 2 + 3 = 6.
  ASSERT_EQ(RunCode(L,
                "local function counter() local n = 0; return function() n = n + 1; return n end, "
                "function() return n end end\n"
                "local inc, get = counter()\n"
                "inc(); inc(); r1 = get()\n"
                "local fs = {}\n"
                "for i = 1, 3 do local j = i * 10; fs[i] = function() return j end end\n"
                "r2 = fs[1]() + fs[2]() + fs[3]()\n"
                "local function tail(n) if n == 0 then return 'done' end return tail(n - 1) end\n"
                "r3 = tail(100000)\n"
                "local function va(a, ...) return a, arg.n, arg[2] end\n"
                "local x, y, z = va(1, 2, 3)\n r4 = x + y + z"),
            "");
  EXPECT_EQ(apitest::GetNumber(L, "r1"), 2);
  EXPECT_EQ(apitest::GetNumber(L, "r2"), 60);
  EXPECT_EQ(apitest::GetString(L, "r3"), "done");
  EXPECT_EQ(apitest::GetNumber(L, "r4"), 6);
}

TEST(LuaApiCalls, MetamethodsAndDebugInfo) {
  State s;
  lua_State* L = s.L;
  ASSERT_EQ(RunCode(L,
                "local mt = {__add = function(a, b) return 'added' end, __index = function(t, k) return k .. '!' end,\n"
                " __call = function(self, x) return x * 2 end, __eq = function() return true end,\n"
                " __lt = function() return true end, __concat = function() return 'cat' end}\n"
                "local a = {} local b = {}\n"
                "setmt(a, mt) setmt(b, mt)\n"
                "r1 = a + 1; r2 = a.key; r3 = a(21); r4 = (a == b) and 'eq' or 'ne'; r5 = (a < b) and 'lt' or 'ge'\n"
                "r6 = a .. 'x'"),
            "test:5: attempt to call global `setmt' (a nil value)");
  struct F {
    static int setmt(lua_State* L) {
      // Takes the metatable from the top of the stack, so the script has to pass it as the last
      // argument.
      lua_setmetatable(L, 1);
      return 0;
    }
  };
  apitest::SetFunction(L, "setmt", F::setmt);
  ASSERT_EQ(RunCode(L,
                "local mt = {__add = function(a, b) return 'added' end, __index = function(t, k) return k .. '!' end,\n"
                " __call = function(self, x) return x * 2 end, __eq = function() return true end,\n"
                " __lt = function() return true end, __concat = function() return 'cat' end}\n"
                "local a = {} local b = {}\n"
                "setmt(a, mt) setmt(b, mt)\n"
                "r1 = a + 1; r2 = a.key; r3 = a(21); r4 = (a == b) and 'eq' or 'ne'; r5 = (a < b) and 'lt' or 'ge'\n"
                "r6 = a .. 'x'"),
            "");
  EXPECT_EQ(apitest::GetString(L, "r1"), "added");
  EXPECT_EQ(apitest::GetString(L, "r2"), "key!");
  EXPECT_EQ(apitest::GetNumber(L, "r3"), 42);
  EXPECT_EQ(apitest::GetString(L, "r4"), "eq");
  EXPECT_EQ(apitest::GetString(L, "r5"), "lt");
  EXPECT_EQ(apitest::GetString(L, "r6"), "cat");

  // lua_getstack/lua_getinfo from a C function called by Lua
  struct G {
    // Level 0 is this C function itself and tells under which name it was called; level 1 is the
    // Lua code that called it and gives file and line.
    static int where(lua_State* L) {
      lua_Debug ar;
      if (!lua_getstack(L, 0, &ar)) return 0;
      lua_getinfo(L, "n", &ar);
      // Copied into a string now, because the second lua_getstack reuses the same record.
      std::string self = std::string(ar.namewhat) + ":" + (ar.name ? ar.name : "?");
      if (!lua_getstack(L, 1, &ar)) return 0;
      lua_getinfo(L, "Sl", &ar);
      lua_pushfstring(L, "%s %s:%d", self.c_str(), ar.short_src, ar.currentline);
      return 1;
    }
  };
  apitest::SetFunction(L, "where", G::where);
  ASSERT_EQ(RunCode(L, "\nlocal t = {w = where}\nr7 = where()\nr8 = t.w()", "@file.lua"), "");
  EXPECT_EQ(apitest::GetString(L, "r7"), "global:where file.lua:3");
  EXPECT_EQ(apitest::GetString(L, "r8"), "field:w file.lua:4");
}

TEST(LuaApiCalls, MetamethodAddedAfterItWasMissing) {
  State s;
  lua_State* L = s.L;
  struct F {
    static int setmt(lua_State* L) {
      // Drops extra arguments, so that the metatable is on top when lua_setmetatable takes it.
      lua_settop(L, 2);
      lua_setmetatable(L, 1);
      return 0;
    }
  };
  apitest::SetFunction(L, "setmt", F::setmt);
  // the first lookup caches "no __index"; a later store must clear that,
  // also when the field existed with a nil value
  EXPECT_EQ(RunCode(L, "local mt = {__index = false} local t = {} setmt(t, mt)\n"
                       "mt.__index = nil; r1 = t.x\n"
                       "mt.__index = function() return 'found' end; r2 = t.x"),
            "");
  // GetString gives "(nil)" for a global that is nil; r1 was read while the metatable had no
  // __index.
  EXPECT_EQ(apitest::GetString(L, "r1"), "(nil)");
  EXPECT_EQ(apitest::GetString(L, "r2"), "found");
}

TEST(LuaApiCalls, LocalsUpvaluesAndFunctionInfo) {
  State s;
  lua_State* L = s.L;
  struct F {
    static int inspect(lua_State* L) {
      lua_Debug ar;
      if (!lua_getstack(L, 1, &ar)) return 0;
      std::string out;
      // Locals are numbered from 1 and lua_getlocal returns null past the last one. Each hit
      // pushes a value, which the loop pops again to keep the stack level.
      for (int n = 1;; n++) {
        const char* name = lua_getlocal(L, &ar, n);
        if (name == nullptr) break;
        out += std::string(name) + "=" + (lua_tostring(L, -1) ? lua_tostring(L, -1) : "?") + " ";
        lua_pop(L, 1);
      }
      lua_pushstring(L, "changed");
      // Pops the new value and writes it to the caller's first local. The change is visible as
      // soon as the call returns, so r2 reads "changed" although r1 still lists a=x.
      lua_setlocal(L, &ar, 1);
      lua_pushstring(L, out.c_str());
      return 1;
    }
  };
  apitest::SetFunction(L, "inspect", F::inspect);
  ASSERT_EQ(RunCode(L, "local a, b = 'x', 2\nr1 = inspect()\nr2 = a\n"
                       "local up = 'u'\nfunction g() return up end"),
            "");
  EXPECT_EQ(apitest::GetString(L, "r1"), "a=x b=2 ");
  EXPECT_EQ(apitest::GetString(L, "r2"), "changed");
  lua_pushstring(L, "g");
  lua_gettable(L, LUA_GLOBALSINDEX);
  EXPECT_STREQ(lua_getupvalue(L, -1, 1), "up");
  EXPECT_STREQ(lua_tostring(L, -1), "u");
  lua_pop(L, 1);
  lua_pushstring(L, "v");
  // The new value is on top and is popped, so the function sits at -2 here and is back at -1
  // afterwards. The later call of g returns "v", which shows that the write reached the closure.
  EXPECT_STREQ(lua_setupvalue(L, -2, 1), "up");
  EXPECT_EQ(lua_getupvalue(L, -1, 2), nullptr);
  lua_Debug ar;
  // The ">" option pops the function it describes, so a copy is pushed and the original stays for
  // the call below.
  lua_pushvalue(L, -1);
  ASSERT_TRUE(lua_getinfo(L, ">Su", &ar));
  EXPECT_STREQ(ar.what, "Lua");
  EXPECT_EQ(ar.linedefined, 5);
  EXPECT_EQ(ar.nups, 1);
  EXPECT_STREQ(ar.short_src, "test");
  ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0);
  EXPECT_STREQ(lua_tostring(L, -1), "v");
  lua_pushcfunction(L, F::inspect);
  ASSERT_TRUE(lua_getinfo(L, ">S", &ar));
  EXPECT_STREQ(ar.what, "C");
  EXPECT_STREQ(ar.short_src, "[C]");
}

TEST(LuaApiCalls, DumpAndLoadBinary) {
  State s;
  lua_State* L = s.L;
  ASSERT_EQ(Load(L, "local a = b ; return a * 3 .. 'x'"), 0);
  std::string bin;
  // Writer for lua_dump, which may deliver the code in several pieces; each is appended to the
  // string passed as user data. Returning 0 lets the dump go on.
  struct W {
    static int w(lua_State*, const void* p, size_t sz, void* ud) {
      static_cast<std::string*>(ud)->append(static_cast<const char*>(p), sz);
      return 0;
    }
  };
  ASSERT_EQ(lua_dump(L, W::w, &bin), 1);
  // Drops the original function, so the result below can only come from the reloaded one.
  lua_settop(L, 0);
  ASSERT_FALSE(bin.empty());
  // The escape character opens every precompiled chunk; the loader tells binary code from source
  // text by it.
  EXPECT_EQ(bin[0], '\033');
  ASSERT_EQ(Load(L, bin), 0);
  // The global is looked up when the code runs, so it can be set after loading. The result is 5 *
  // 3 joined with 'x'.
  lua_pushstring(L, "b");
  lua_pushnumber(L, 5);
  lua_settable(L, LUA_GLOBALSINDEX);
  ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0);
  EXPECT_STREQ(lua_tostring(L, -1), "15x");
}

TEST(LuaApiCalls, DeepRecursionIsAnError) {
  State s;
  // The addition after the call keeps it from being a tail call, so every level holds a stack
  // frame until the limit is hit.
  std::string e = RunCode(s.L, "local function r() return 1 + r() end r()");
  EXPECT_NE(e.find("stack overflow"), std::string::npos) << e;
  // the state is still usable
  EXPECT_EQ(RunCode(s.L, "x = 1"), "");
}

}  // namespace

// Coroutines: resume and yield from C functions, protected calls while a
// state is suspended.
#include <gtest/gtest.h>

#include <string>

#include "api_helpers.h"
#include "lua.h"

using apitest::Load;

namespace {

// Closes the state at the end of the test, and with it the threads created from it.
struct State {
  lua_State* L = lua_open();
  ~State() { lua_close(L); }
};

// Yields its arguments.
int YieldArgs(lua_State* L) { return lua_yield(L, lua_gettop(L)); }

TEST(LuaApiCoroutine, CFunctionBodyYieldsAndResumes) {
  State s;
  lua_State* co = lua_newthread(s.L);
  lua_pushcfunction(co, YieldArgs);
  lua_pushnumber(co, 1);
  lua_pushnumber(co, 2);
  // lua_resume returns 0 both for a yield and for a normal end, so lua_isyielded is needed to tell
  // them apart.
  ASSERT_EQ(lua_resume(co, 2), 0);
  EXPECT_EQ(lua_isyielded(co), 1);
  ASSERT_EQ(lua_gettop(co), 2);
  EXPECT_EQ(lua_tonumber(co, 2), 2);
  // The yielded values are cleared first, so that the stack holds only what the next resume passes
  // in.
  lua_settop(co, 0);
  lua_pushstring(co, "back");
  ASSERT_EQ(lua_resume(co, 1), 0);  // the C function returns the resume values
  EXPECT_EQ(lua_isyielded(co), 0);
  ASSERT_EQ(lua_gettop(co), 1);
  EXPECT_STREQ(lua_tostring(co, 1), "back");
  lua_settop(co, 0);
  EXPECT_EQ(lua_resume(co, 0), LUA_ERRRUN);
  EXPECT_STREQ(lua_tostring(co, -1), "cannot resume dead coroutine");
}

TEST(LuaApiCoroutine, LuaBodyYieldsThroughCFunction) {
  State s;
  lua_State* L = s.L;
  apitest::SetFunction(L, "yield", YieldArgs);
  lua_State* co = lua_newthread(L);
  ASSERT_EQ(Load(co, "return function(a, b)\nlocal c = yield(a + b)\nlocal d, e = yield(c * 2)\nreturn d .. e end"), 0);
  // Runs the outer chunk as an ordinary call, leaving its inner function on the thread's stack as
  // the coroutine body.
  lua_call(co, 0, 1);
  lua_pushnumber(co, 3);
  lua_pushnumber(co, 4);
  ASSERT_EQ(lua_resume(co, 2), 0);
  ASSERT_EQ(lua_gettop(co), 1);
  EXPECT_EQ(lua_tonumber(co, 1), 7);
  lua_settop(co, 0);
  // Resume arguments become the results of the pending yield: c is 10, so the next yield gives 20.
  // The last resume fills d and e, and the body returns "xy".
  lua_pushnumber(co, 10);
  ASSERT_EQ(lua_resume(co, 1), 0);
  EXPECT_EQ(lua_tonumber(co, -1), 20);
  lua_settop(co, 0);
  lua_pushstring(co, "x");
  lua_pushstring(co, "y");
  ASSERT_EQ(lua_resume(co, 2), 0);
  EXPECT_EQ(lua_isyielded(co), 0);
  EXPECT_STREQ(lua_tostring(co, -1), "xy");
}

TEST(LuaApiCoroutine, PcallWhileSuspendedThenResume) {
  State s;
  lua_State* L = s.L;  // the main state itself runs the coroutine
  apitest::SetFunction(L, "yield", YieldArgs);
  ASSERT_EQ(apitest::RunCode(L, "n = 0"), "");
  ASSERT_EQ(Load(L, "for i = 1, 3 do n = n + 1; yield(i) end\nreturn 'finished'"), 0);
  ASSERT_EQ(lua_resume(L, 0), 0);
  ASSERT_EQ(lua_isyielded(L), 1);
  EXPECT_EQ(lua_tonumber(L, -1), 1);
  lua_settop(L, 0);
  // a protected call on the suspended state leaves it suspended
  ASSERT_EQ(Load(L, "n = n + 100; return n"), 0);
  // n was 1 after the first loop pass, so adding 100 gives 101. The two remaining passes bring it
  // to 103 at the end.
  ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0);
  EXPECT_EQ(lua_tonumber(L, -1), 101);
  lua_settop(L, 0);
  ASSERT_EQ(Load(L, "error('oops')"), 0);
  EXPECT_EQ(lua_pcall(L, 0, 0, 0), LUA_ERRRUN);
  lua_settop(L, 0);
  EXPECT_EQ(lua_isyielded(L), 1);
  // yielding from inside such a call is refused
  ASSERT_EQ(Load(L, "yield(1)"), 0);
  EXPECT_EQ(lua_pcall(L, 0, 0, 0), LUA_ERRRUN);
  // The protected call is a C boundary between the yield and the resume. Refusing the yield leaves
  // the outer coroutine suspended, and the next resume goes on with i = 2.
  EXPECT_NE(std::string(lua_tostring(L, -1)).find("yield across"), std::string::npos);
  lua_settop(L, 0);
  ASSERT_EQ(lua_resume(L, 0), 0);
  EXPECT_EQ(lua_tonumber(L, -1), 2);
  lua_settop(L, 0);
  ASSERT_EQ(lua_resume(L, 0), 0);
  lua_settop(L, 0);
  ASSERT_EQ(lua_resume(L, 0), 0);
  EXPECT_EQ(lua_isyielded(L), 0);
  EXPECT_STREQ(lua_tostring(L, -1), "finished");
  EXPECT_EQ(apitest::GetNumber(L, "n"), 103);
}

TEST(LuaApiCoroutine, ErrorsKillTheCoroutine) {
  State s;
  lua_State* L = s.L;
  lua_State* co = lua_newthread(L);
  ASSERT_EQ(Load(co, "local x = nil\nreturn x.y", "=co"), 0);
  EXPECT_EQ(lua_resume(co, 0), LUA_ERRRUN);
  EXPECT_STREQ(lua_tostring(co, -1), "co:2: attempt to index local `x' (a nil value)");
  EXPECT_EQ(lua_isyielded(co), 0);
  lua_settop(co, 0);
  EXPECT_EQ(lua_resume(co, 0), LUA_ERRRUN);
  EXPECT_STREQ(lua_tostring(co, -1), "cannot resume dead coroutine");
  // a running state cannot be resumed
  struct F {
    static int resumeSelf(lua_State* L) {
      lua_pushcfunction(L, YieldArgs);
      // This thread is already running, so the resume fails and leaves its message on the stack.
      // The status is pushed above it and both are returned.
      int st = lua_resume(L, 0);
      lua_pushnumber(L, st);
      return 2;
    }
  };
  lua_State* co2 = lua_newthread(L);
  lua_pushcfunction(co2, F::resumeSelf);
  // The outer resume succeeds: the inner failure was reported as a status and never raised as an
  // error.
  ASSERT_EQ(lua_resume(co2, 0), 0);
  EXPECT_STREQ(lua_tostring(co2, -2), "cannot resume non-suspended coroutine");
  EXPECT_EQ(lua_tonumber(co2, -1), LUA_ERRRUN);
}

TEST(LuaApiCoroutine, MainStateResumeErrorKeepsTheStackBelow) {
  State s;
  lua_State* L = s.L;
  apitest::SetFunction(L, "yield", YieldArgs);
  lua_pushstring(L, "below");
  ASSERT_EQ(Load(L, "yield(1)\nlocal t = nil\nreturn t.x", "=main"), 0);
  ASSERT_EQ(lua_resume(L, 0), 0);
  ASSERT_EQ(lua_isyielded(L), 1);
  // Clears only the values of the suspended call. The string pushed before the coroutine started
  // lies below its frame and must survive both this and the error.
  lua_settop(L, 0);
  EXPECT_EQ(lua_resume(L, 0), LUA_ERRRUN);
  EXPECT_EQ(lua_isyielded(L), 0);
  ASSERT_EQ(lua_gettop(L), 2);
  EXPECT_STREQ(lua_tostring(L, 1), "below");
  EXPECT_STREQ(lua_tostring(L, 2), "main:3: attempt to index local `t' (a nil value)");
  // the state works normally afterwards
  EXPECT_EQ(apitest::RunCode(L, "x = 1"), "");
}

TEST(LuaApiCoroutine, DeadThreadClosesItsUpvalues) {
  State s;
  lua_State* L = s.L;
  apitest::SetFunction(L, "yield", YieldArgs);
  for (int round = 0; round < 3; round++) {
    lua_State* co = lua_newthread(L);
    // v still lives on the thread's stack when the thread is suspended, and keep refers to it
    // there. The final "v = nil" is never reached, because the thread is not resumed again.
    ASSERT_EQ(Load(co, "local v = {n = 41}\nkeep = function() v.n = v.n + 1; return v.n end\nyield()\nv = nil"), 0);
    ASSERT_EQ(lua_resume(co, 0), 0);
    ASSERT_EQ(lua_isyielded(co), 1);
    lua_pop(L, 1);  // drop the only reference to the suspended thread
    // A threshold of 0 forces a collection, which frees the thread and its stack. keep must by
    // then own the value of v, so that it still counts from 41 to 42.
    lua_setgcthreshold(L, 0);
    lua_setgcthreshold(L, 0);
    ASSERT_EQ(Load(L, "return keep()"), 0);
    ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0);
    EXPECT_EQ(lua_tonumber(L, -1), 42);
    lua_pop(L, 1);
  }
}

// Each level resumes a new coroutine running this same function.
int NestResume(lua_State* L) {
  lua_State* co = lua_newthread(L);
  lua_pushcfunction(co, NestResume);
  int st = lua_resume(co, 0);
  if (st != 0) {
    // The message lies on the inner thread's stack. It has to be moved to this one before it can
    // be raised again, and so it climbs through all levels.
    lua_xmove(co, L, 1);
    return lua_error(L);
  }
  return 0;
}

TEST(LuaApiCoroutine, EndlessNestedResumesFailCleanly) {
  State s;
  lua_State* L = s.L;
  lua_pushcfunction(L, NestResume);
  // The nesting has no end of its own, so the limit on nested C calls has to stop it. Its message
  // arrives unchanged, since no level adds anything to it.
  ASSERT_EQ(lua_pcall(L, 0, 0, 0), LUA_ERRRUN);
  EXPECT_STREQ(lua_tostring(L, -1), "C stack overflow");
  lua_pop(L, 1);
  EXPECT_EQ(apitest::RunCode(L, "x = 1"), "");
}

}  // namespace

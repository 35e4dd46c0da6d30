// Garbage collection: finalizers, weak tables, stress.
#include <gtest/gtest.h>

#include <string>

#include "api_helpers.h"
#include "lua.h"

using apitest::RunCode;

namespace {

// Shared by both finalizers and reset at the start of the test that counts with it.
int g_finalized = 0;

int CountGc(lua_State* L) {
  if (lua_touserdata(L, 1) != nullptr) g_finalized++;
  return 0;
}

int FailingGc(lua_State* L) {
  // Counted before the error is raised, so the test can tell that the finalizer ran although its
  // error is dropped.
  g_finalized++;
  lua_pushstring(L, "finalizer error");
  return lua_error(L);
}

// Leaves the new userdata on top of the stack; the metatable is popped when it is attached. The
// stack slot is the only reference, so popping it makes the object collectable.
void NewUserdataWithGc(lua_State* L, lua_CFunction gc) {
  lua_newuserdata(L, 8);
  lua_newtable(L);
  lua_pushstring(L, "__gc");
  lua_pushcfunction(L, gc);
  lua_settable(L, -3);
  lua_setmetatable(L, -2);
}

// Setting the threshold to 0 is how this API asks for a full collection at once.
void FullGc(lua_State* L) { lua_setgcthreshold(L, 0); }

TEST(LuaApiGc, UserdataFinalizersRun) {
  g_finalized = 0;
  lua_State* L = lua_open();
  NewUserdataWithGc(L, CountGc);
  NewUserdataWithGc(L, CountGc);
  FullGc(L);
  EXPECT_EQ(g_finalized, 0);  // still on the stack
  lua_pop(L, 1);
  FullGc(L);
  EXPECT_EQ(g_finalized, 1);
  FullGc(L);
  EXPECT_EQ(g_finalized, 1);  // finalized once only
  // an error inside a finalizer is dropped
  NewUserdataWithGc(L, FailingGc);
  lua_pop(L, 1);
  FullGc(L);
  EXPECT_EQ(g_finalized, 2);
  EXPECT_EQ(lua_gettop(L), 1);
  lua_close(L);  // runs the remaining finalizer
  EXPECT_EQ(g_finalized, 3);
}

TEST(LuaApiGc, WeakTables) {
  lua_State* L = lua_open();
  struct F {
    static int setmt(lua_State* L) {
      lua_setmetatable(L, 1);
      // Cuts the stack back to the table and returns it, so the script can use the call as an
      // expression.
      lua_settop(L, 1);
      return 1;
    }
    static int collect(lua_State* L) {
      lua_setgcthreshold(L, 0);
      return 0;
    }
  };
  apitest::SetFunction(L, "setmetatable", F::setmt);
  apitest::SetFunction(L, "collect", F::collect);
  apitest::SetFunction(L, "next", apitest::Next);
  // fill runs as a function of its own, so its temporary tables are out of use when collect is
  // called. Its ten entries in each table then go, since their keys or values have no other
  // reference. Strings do not count as weak references, and wk has weak keys only, so the table
  // stored under wk.s stays as well.
  ASSERT_EQ(RunCode(L,
                "local wk = setmetatable({}, {__mode = 'k'})\n"
                "local wv = setmetatable({}, {__mode = 'v'})\n"
                "local keep = {}\n"
                "local function fill() for i = 1, 10 do wk[{}] = i; wv[i] = {} end end\n"
                "fill()\n"
                "wk[keep] = 'kept'; wv[20] = keep; wv.s = 'string stays'; wk.s = {}\n"
                "collect()\n"
                "nk = 0 for k, v in next, wk do nk = nk + 1 end\n"
                "nv = 0 for k, v in next, wv do nv = nv + 1 end\n"
                "kept = wk[keep]"),
            "");
  EXPECT_EQ(apitest::GetNumber(L, "nk"), 2);  // keep and the string key
  EXPECT_EQ(apitest::GetNumber(L, "nv"), 2);  // keep and the string
  EXPECT_EQ(apitest::GetString(L, "kept"), "kept");
  lua_close(L);
}

TEST(LuaApiGc, StressKeepsLiveData) {
  lua_State* L = lua_open();
  lua_setgcthreshold(L, 0);
  // tostr is not defined, so every row holds 'v' followed by its index, and len counts the rows
  // that still match a newly built string. The growing string leaves garbage on each pass. The
  // closures add up to 500 * 501 / 2 = 125250.
  ASSERT_EQ(RunCode(L,
                "local t = {}\n"
                "for i = 1, 3000 do t[i] = {i, tostr and 1 or 'v' .. i} end\n"
                "local s = ''\n"
                "for i = 1, 200 do s = s .. 'x' end\n"
                "local function mk(n) return function() return n end end\n"
                "local fs = {} for i = 1, 500 do fs[i] = mk(i) end\n"
                "sum = 0 for i = 1, 500 do sum = sum + fs[i]() end\n"
                "len = 0 for i = 1, 3000 do if t[i][2] == 'v' .. i then len = len + 1 end end\n"
                "slen = s"),
            "");
  EXPECT_EQ(apitest::GetNumber(L, "sum"), 125250);
  EXPECT_EQ(apitest::GetNumber(L, "len"), 3000);
  EXPECT_EQ(apitest::GetString(L, "slen").size(), 200u);
  EXPECT_GT(lua_getgccount(L), 0);
  lua_close(L);
}

}  // namespace

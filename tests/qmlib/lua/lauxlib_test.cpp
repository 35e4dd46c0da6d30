// Auxiliary library: references, sizes, buffers, loading and metatables by name.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "lauxlib.h"
#include "lua.h"
#include "lualib.h"

namespace {

// Gives each test a fresh state with the standard libraries open, so registry entries, globals and
// metatables do not carry over.
class AuxLib : public ::testing::Test {
 protected:
  void SetUp() override {
    L = lua_open();
    ASSERT_NE(L, nullptr);
    luaL_openstdlibs(L);
  }
  void TearDown() override { lua_close(L); }

  // Runs code and returns its single result as text, with "error: " in front on failure. The "="
  // in the chunk name makes messages start with "test:1:". A result and an error message both take
  // one slot, so a single pop restores the stack.
  std::string run(const char* code) {
    int status = luaL_loadbuffer(L, code, strlen(code), "=test");
    if (status == 0) status = lua_pcall(L, 0, 1, 0);
    // Numbers pass lua_isstring and are converted, so "return x" with x = 10 gives "10".
    std::string out = lua_isstring(L, -1) ? lua_tostring(L, -1) : "<not a string>";
    lua_pop(L, 1);
    return (status == 0 ? "" : "error: ") + out;
  }

  lua_State* L = nullptr;
};

// luaL_ref pops the value on top and returns the integer key it was stored under. A nil uses no
// slot and gives the fixed LUA_REFNIL.
TEST_F(AuxLib, RefsReuseFreedSlotsAndNilGivesRefNil) {
  lua_newtable(L);
  int t = lua_gettop(L);
  lua_pushstring(L, "a");
  int ra = luaL_ref(L, t);
  lua_pushstring(L, "b");
  int rb = luaL_ref(L, t);
  EXPECT_GT(ra, 0);
  EXPECT_NE(ra, rb);
  lua_pushnil(L);
  EXPECT_EQ(luaL_ref(L, t), LUA_REFNIL);
  lua_rawgeti(L, t, rb);
  EXPECT_STREQ(lua_tostring(L, -1), "b");
  lua_pop(L, 1);
  luaL_unref(L, t, ra);
  luaL_unref(L, t, LUA_NOREF);  // ignored
  lua_pushstring(L, "c");
  EXPECT_EQ(luaL_ref(L, t), ra);  // the freed slot comes back
  lua_rawgeti(L, t, ra);
  EXPECT_STREQ(lua_tostring(L, -1), "c");
  lua_settop(L, 0);
}

// The size goes 3, 7, 2, 5: first the three elements are counted, then the size set aside by
// luaL_setn wins, then the field "n" overrides that, and the last luaL_setn writes through to the
// field.
TEST_F(AuxLib, GetnPrefersFieldNThenExplicitSizeThenCount) {
  lua_newtable(L);
  for (int i = 1; i <= 3; i++) {
    lua_pushnumber(L, i);
    lua_rawseti(L, 1, i);
  }
  EXPECT_EQ(luaL_getn(L, 1), 3);
  luaL_setn(L, 1, 7);  // no field "n": kept aside
  // The table is the only value on the stack, so -1 names the same table as 1.
  EXPECT_EQ(luaL_getn(L, -1), 7);
  lua_pushstring(L, "n");
  lua_pushnumber(L, 2);
  lua_rawset(L, 1);
  EXPECT_EQ(luaL_getn(L, 1), 2);
  luaL_setn(L, 1, 5);  // updates the field
  lua_pushstring(L, "n");
  lua_rawget(L, 1);
  EXPECT_EQ(lua_tonumber(L, -1), 5);
  lua_settop(L, 0);
}

// Mixes single characters with values taken from the stack. Every hundredth of the 3000 steps adds
// 1500 x's and a "v", so the result has 3000 + 30 * 1501 + 3 = 48033 characters.
TEST_F(AuxLib, BufferJoinsManyPiecesAndLongValues) {
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  std::string expect;
  for (int i = 0; i < 3000; i++) {
    luaL_putchar(&b, 'a' + i % 26);
    expect += char('a' + i % 26);
    if (i % 100 == 0) {
      std::string big(1500, 'x');
      lua_pushlstring(L, big.data(), big.size());
      // Takes its value from the top of the stack. The buffer may keep finished pieces there as
      // well, so nothing may be pushed between the value and this call.
      luaL_addvalue(&b);
      expect += big;
      lua_pushstring(L, "v");
      luaL_addvalue(&b);
      expect += "v";
    }
  }
  luaL_addstring(&b, "end");
  expect += "end";
  luaL_pushresult(&b);
  // However many pieces the buffer had parked on the stack, just the joined string may remain.
  ASSERT_EQ(lua_gettop(L), 1);
  EXPECT_EQ(std::string(lua_tostring(L, 1), lua_strlen(L, 1)), expect);
  lua_settop(L, 0);
  luaL_buffinit(L, &b);
  luaL_pushresult(&b);
  EXPECT_STREQ(lua_tostring(L, -1), "");
  lua_settop(L, 0);
}

// The units run from 0x100 to 0x6DB, so none of them fits in a byte and a narrowing anywhere would
// change the result.
TEST_F(AuxLib, WideBufferGivesWideString) {
  luaL_Buffer b;
  luaL_wbuffinit(L, &b);
  std::basic_string<lua_WChar> expect;
  for (int i = 0; i < 1500; i++) {
    lua_WChar u = (lua_WChar)(0x100 + i);
    luaL_addlwstring(&b, &u, 1);
    expect += u;
  }
  luaL_pushresult(&b);
  ASSERT_EQ(lua_type(L, -1), LUA_TWSTRING);
  // The length of a wide string counts units, not bytes.
  ASSERT_EQ(lua_strlen(L, -1), expect.size());
  EXPECT_EQ(std::basic_string<lua_WChar>(lua_towstring(L, -1), expect.size()), expect);
  lua_settop(L, 0);
  luaL_wbuffinit(L, &b);
  luaL_pushresult(&b);
  EXPECT_EQ(lua_type(L, -1), LUA_TSTRING);  // nothing added: the empty byte string
  lua_settop(L, 0);
}

// The first line would be a syntax error if it were not skipped; the second returns 2.
TEST_F(AuxLib, LoadFileSkipsHashLineAndReportsMissingFile) {
  char path[] = "/tmp/qmluaXXXXXX";
  // mkstemp creates the file and writes the chosen name into path, which is why path is a writable
  // array.
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  FILE* f = fdopen(fd, "w");
  fputs("#!/bin/qmlua\nreturn 1 + 1\n", f);
  // Closes the descriptor too, since fdopen took it over, and flushes the text before it is
  // loaded.
  fclose(f);
  ASSERT_EQ(luaL_loadfile(L, path), 0);
  ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0);
  EXPECT_EQ(lua_tonumber(L, -1), 2);
  lua_settop(L, 0);
  // Deleting the file turns the same path into the missing-file case, which must leave just the
  // message on the stack.
  remove(path);
  EXPECT_EQ(luaL_loadfile(L, path), LUA_ERRFILE);
  EXPECT_EQ(std::string(lua_tostring(L, -1)), std::string("cannot read ") + path);
  EXPECT_EQ(lua_gettop(L), 1);
  lua_settop(L, 0);
}

// A global, because a plain C function registered with Lua has no access to the fixture.
int gAlerts = 0;
int countAlert(lua_State* L) {
  gAlerts++;
  EXPECT_TRUE(lua_isstring(L, 1));
  return 0;
}

// One run-time error and one syntax error give two alerts; the successful chunk gives none. The
// chunk that does not compile never runs, so x is still 10 at the end.
TEST_F(AuxLib, DoStringReportsErrorsThroughAlert) {
  lua_register(L, "_ALERT", countAlert);
  gAlerts = 0;
  EXPECT_EQ(lua_dostring(L, "x = 10"), 0);
  EXPECT_EQ(gAlerts, 0);
  EXPECT_NE(lua_dostring(L, "error('boom')"), 0);
  EXPECT_NE(lua_dostring(L, "x = = 1"), 0);
  EXPECT_EQ(gAlerts, 2);
  EXPECT_EQ(lua_gettop(L), 0);
  EXPECT_EQ(run("return x"), "10");
}

// luaL_newmetatable pushes the table both times and tells by 1 or 0 whether it was created.
// luaL_checkudata answers a mismatch with null here rather than raising an error.
TEST_F(AuxLib, MetatablesByNameAndCheckudata) {
  EXPECT_EQ(luaL_newmetatable(L, "Thing"), 1);
  EXPECT_EQ(luaL_newmetatable(L, "Thing"), 0);  // already there, pushed again
  EXPECT_TRUE(lua_rawequal(L, -1, -2));
  lua_settop(L, 0);
  void* p = lua_newuserdata(L, 8);
  luaL_getmetatable(L, "Thing");
  lua_setmetatable(L, -2);
  EXPECT_EQ(luaL_checkudata(L, 1, "Thing"), p);
  EXPECT_EQ(luaL_checkudata(L, 1, "Other"), nullptr);
  lua_newuserdata(L, 8);
  EXPECT_EQ(luaL_checkudata(L, 2, "Thing"), nullptr);
  lua_settop(L, 0);
}

// The order of the checks decides which message appears: a failing check raises a Lua error and
// does not return.
int argUser(lua_State* L) {
  luaL_checkint(L, 1);
  luaL_checkstring(L, 2);
  luaL_checkany(L, 3);
  luaL_checkstack(L, 10, "fine");
  return 0;
}

// Called as a method, so argument 1 is the object itself and index 2 is the first argument the
// caller wrote.
int methodUser(lua_State* L) {
  luaL_checkany(L, 1);
  luaL_checkint(L, 2);
  return 0;
}

// The reported name comes from the call site, so muser called as t:g() appears as `g'. A method
// call does not count self: index 2 is reported as #1, and a failure at index 1 becomes the "bad
// self" message. In the last case the number 2 passes the string check because Lua converts
// numbers.
TEST_F(AuxLib, ArgumentErrorsNameFunctionAndArgument) {
  lua_register(L, "user", argUser);
  lua_register(L, "muser", methodUser);
  EXPECT_EQ(run("user('x')"), "error: test:1: bad argument #1 to `user' (number expected, got string)");
  EXPECT_EQ(run("user(1)"), "error: test:1: bad argument #2 to `user' (string expected, got no value)");
  EXPECT_EQ(run("user(1, 's')"), "error: test:1: bad argument #3 to `user' (value expected)");
  EXPECT_EQ(run("local t = {g = muser}; t:g()"), "error: test:1: bad argument #1 to `g' (number expected, got no value)");
  EXPECT_EQ(run("local t = {f = string.rep}; t:f(1)"), "error: test:1: calling `f' on bad self (string expected, got table)");
  EXPECT_EQ(run("user(1, 2, 3) return 'ok'"), "ok");
}

// Doubles its argument and adds the first upvalue: with 1 bound, 20 gives 2 * 20 + 1 = 41.
int libTwice(lua_State* L) {
  lua_pushnumber(L, 2 * luaL_checknumber(L, 1) + lua_tonumber(L, lua_upvalueindex(1)));
  return 1;
}

TEST_F(AuxLib, OpenlibMetafieldsAndFindstring) {
  // The NULL pair ends the list; luaL_openlib has no other way to know its length.
  const luaL_reg funcs[] = {{"twice", libTwice}, {NULL, NULL}};
  lua_pushnumber(L, 1);  // one upvalue for every function
  luaL_openlib(L, "mylib", funcs, 1);
  EXPECT_EQ(lua_gettop(L), 1);  // the library table stays
  EXPECT_TRUE(lua_istable(L, 1));
  lua_settop(L, 0);
  EXPECT_EQ(run("return mylib.twice(20)"), "41");

  EXPECT_EQ(run("t = setmetatable({}, {__tostring = function() return 'meta text' end}) return 1"), "1");
  lua_getglobal(L, "t");
  // On failure nothing is pushed, so the stack still holds only the table.
  EXPECT_EQ(luaL_getmetafield(L, 1, "__missing"), 0);
  EXPECT_EQ(lua_gettop(L), 1);
  EXPECT_EQ(luaL_callmeta(L, 1, "__tostring"), 1);
  EXPECT_STREQ(lua_tostring(L, -1), "meta text");
  lua_settop(L, 0);
  lua_pushnil(L);
  EXPECT_EQ(luaL_getmetafield(L, 1, "__index"), 0);  // nil has no metatable
  EXPECT_EQ(lua_gettop(L), 1);
  lua_settop(L, 0);

  // The list ends at NULL, and the result is a zero-based index, or -1 when the name is absent.
  const char* const names[] = {"alpha", "beta", NULL};
  EXPECT_EQ(luaL_findstring("beta", names), 1);
  EXPECT_EQ(luaL_findstring("gamma", names), -1);
}

}  // namespace

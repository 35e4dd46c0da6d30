// The stack discipline of the embedding interface.
#include <gtest/gtest.h>

#include <string>

#include "api_helpers.h"
#include "lua.h"

namespace {

// Drives a bare interpreter through the Lua C API and checks the stack height and slot contents
// between calls. Each test owns one State, which opens the interpreter when it is built and closes
// it when the test body ends, also after a failed ASSERT returns early. The checks inside a test
// build on each other: absolute indices such as 3 or 5 count on exactly the pushes and pops before
// them, so a call added in the middle shifts the later ones.
struct State {
  lua_State* L = lua_open();
  ~State() { lua_close(L); }
};

TEST(LuaApiStack, PushQueryAndRearrange) {
  State s;
  lua_State* L = s.L;
  EXPECT_EQ(lua_gettop(L), 0);
  lua_pushnumber(L, 1);
  lua_pushstring(L, "two");
  lua_pushboolean(L, 1);
  lua_pushnil(L);
  ASSERT_EQ(lua_gettop(L), 4);
  EXPECT_EQ(lua_type(L, 1), LUA_TNUMBER);
  EXPECT_EQ(lua_type(L, -3), LUA_TSTRING);
  EXPECT_EQ(lua_type(L, 3), LUA_TBOOLEAN);
  EXPECT_EQ(lua_type(L, 4), LUA_TNIL);
  // Index 5 lies above the top, which reads as LUA_TNONE and so stays distinct from the real nil
  // in slot 4.
  EXPECT_EQ(lua_type(L, 5), LUA_TNONE);
  EXPECT_STREQ(lua_typename(L, LUA_TNONE), "no value");
  EXPECT_STREQ(lua_typename(L, LUA_TWSTRING), "wstring");

  lua_insert(L, 1);  // nil 1 "two" true
  EXPECT_TRUE(lua_isnil(L, 1));
  lua_remove(L, 1);  // 1 "two" true
  EXPECT_EQ(lua_tonumber(L, 1), 1);
  lua_pushvalue(L, 2);
  lua_replace(L, 1);  // "two" "two" true
  EXPECT_STREQ(lua_tostring(L, 1), "two");
  lua_settop(L, 5);
  EXPECT_EQ(lua_gettop(L), 5);
  EXPECT_TRUE(lua_isnil(L, 5));
  lua_pop(L, 4);
  EXPECT_EQ(lua_gettop(L), 1);
  lua_settop(L, 0);
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST(LuaApiStack, ConversionsInPlace) {
  State s;
  lua_State* L = s.L;
  lua_pushnumber(L, 12.5);
  EXPECT_TRUE(lua_isstring(L, 1));
  // lua_isstring accepts a number and leaves it alone, but lua_tostring rewrites the slot as a
  // string. Done to a key during a lua_next traversal, that would confuse the traversal.
  EXPECT_STREQ(lua_tostring(L, 1), "12.5");
  EXPECT_EQ(lua_type(L, 1), LUA_TSTRING);  // converted in place
  lua_pushstring(L, " 0x10 ");
  EXPECT_TRUE(lua_isnumber(L, 2));
  EXPECT_EQ(lua_tonumber(L, 2), 16);
  lua_pushstring(L, "abc");
  EXPECT_FALSE(lua_isnumber(L, 3));
  EXPECT_EQ(lua_tonumber(L, 3), 0);
  lua_pushlstring(L, "a\0b", 3);
  EXPECT_EQ(lua_strlen(L, 4), 3u);
  lua_pushnumber(L, 1e15);
  EXPECT_STREQ(lua_tostring(L, 5), "1e+15");
  EXPECT_STREQ(lua_pushfstring(L, "%s=%d %f %c%%", "x", 42, 0.5, 'z'), "x=42 0.5 z%");
}

// Pushes 0 to 99 with no lua_checkstack call, though Lua promises a C function only LUA_MINSTACK
// free slots. The return value tells Lua how many values from the top are results.
int PushHundred(lua_State* L) {
  for (int i = 0; i < 100; i++) lua_pushnumber(L, i);
  return 100;
}

TEST(LuaApiStack, PushesNeverOverflow) {
  State s;
  lua_State* L = s.L;
  lua_pushcfunction(L, PushHundred);
  ASSERT_EQ(lua_pcall(L, 0, LUA_MULTRET, 0), 0);
  ASSERT_EQ(lua_gettop(L), 100);
  EXPECT_EQ(lua_tonumber(L, 100), 99);
  // and at the outer level too
  for (int i = 0; i < 1000; i++) lua_pushnumber(L, i);
  EXPECT_EQ(lua_gettop(L), 1100);
  EXPECT_EQ(lua_tonumber(L, -1), 999);
  EXPECT_TRUE(lua_checkstack(L, 50));
  EXPECT_FALSE(lua_checkstack(L, 100000));
}

TEST(LuaApiStack, XmoveBetweenThreads) {
  State s;
  lua_State* L = s.L;
  // The new thread is also pushed on L, and that slot keeps it from being collected while L1 is
  // used.
  lua_State* L1 = lua_newthread(L);
  EXPECT_EQ(lua_type(L, -1), LUA_TTHREAD);
  EXPECT_EQ(lua_tothread(L, -1), L1);
  lua_pushstring(L, "a");
  lua_pushstring(L, "b");
  lua_xmove(L, L1, 2);
  EXPECT_EQ(lua_gettop(L), 1);
  ASSERT_EQ(lua_gettop(L1), 2);
  EXPECT_STREQ(lua_tostring(L1, 1), "a");
  EXPECT_STREQ(lua_tostring(L1, 2), "b");
}

TEST(LuaApiStack, TablesRawAndNext) {
  State s;
  lua_State* L = s.L;
  lua_newtable(L);
  for (int i = 1; i <= 10; i++) {
    lua_pushnumber(L, i * i);
    lua_rawseti(L, 1, i);
  }
  lua_pushstring(L, "k");
  lua_pushstring(L, "v");
  lua_rawset(L, 1);
  lua_rawgeti(L, 1, 7);
  EXPECT_EQ(lua_tonumber(L, -1), 49);
  lua_pop(L, 1);
  lua_pushstring(L, "k");
  lua_rawget(L, 1);
  EXPECT_STREQ(lua_tostring(L, -1), "v");
  lua_pop(L, 1);
  int count = 0;
  double sum = 0;
  // A nil key starts the traversal. lua_next pops the old key and pushes the next key with its
  // value, so the loop pops only the value. At the end it pushes nothing, which brings the height
  // back to 1.
  lua_pushnil(L);
  while (lua_next(L, 1)) {
    count++;
    if (lua_type(L, -1) == LUA_TNUMBER) sum += lua_tonumber(L, -1);
    lua_pop(L, 1);
  }
  EXPECT_EQ(count, 11);
  EXPECT_EQ(sum, 385);
  EXPECT_EQ(lua_gettop(L), 1);
}

TEST(LuaApiStack, ConcatAndEquality) {
  State s;
  lua_State* L = s.L;
  lua_pushstring(L, "x");
  lua_pushnumber(L, 1);
  lua_pushstring(L, "y");
  lua_concat(L, 3);
  EXPECT_STREQ(lua_tostring(L, -1), "x1y");
  lua_concat(L, 0);
  EXPECT_EQ(lua_strlen(L, -1), 0u);
  lua_pushstring(L, "x1y");
  EXPECT_TRUE(lua_rawequal(L, 1, 3));  // interned strings
  EXPECT_TRUE(lua_equal(L, 1, 3));
  EXPECT_FALSE(lua_equal(L, 1, 2));
  EXPECT_TRUE(lua_lessthan(L, 2, 1));  // "" < "x1y"
}

TEST(LuaApiStack, BoxedUserdataAndDefaultMetatables) {
  State s;
  lua_State* L = s.L;
  int target = 5;
  lua_newuserdatabox(L, &target);
  EXPECT_EQ(lua_type(L, -1), LUA_TUSERDATA);
  // The box hands back the pointer stored in it, not the address of its own block as a plain
  // userdata does.
  EXPECT_EQ(lua_touserdata(L, -1), &target);
  EXPECT_EQ(lua_topointer(L, -1), &target);
  void* p = lua_newuserdata(L, 3);
  EXPECT_NE(p, nullptr);
  EXPECT_EQ(lua_touserdata(L, -1), p);
  lua_settop(L, 0);
  // every type but nil starts with an empty default metatable
  lua_getdefaultmetatable(L, LUA_TNIL);
  EXPECT_TRUE(lua_isnil(L, -1));
  for (int t = LUA_TBOOLEAN; t <= LUA_TWSTRING; t++) {
    lua_getdefaultmetatable(L, t);
    EXPECT_TRUE(lua_istable(L, -1)) << t;
  }
  lua_settop(L, 0);
  lua_newtable(L);  // 1: the new string metatable
  lua_pushvalue(L, 1);
  lua_setdefaultmetatable(L, LUA_TSTRING);
  lua_getdefaultmetatable(L, LUA_TSTRING);
  EXPECT_TRUE(lua_rawequal(L, 1, -1));
  lua_pushstring(L, "s");
  ASSERT_EQ(lua_getmetatable(L, -1), 1);  // strings use the slot at the moment of use
  EXPECT_TRUE(lua_rawequal(L, 1, -1));
  lua_settop(L, 0);
  lua_getdefaultmetatable(L, LUA_TNUMBER);
  lua_pushnumber(L, 1);
  lua_setdefaultmetatable(L, LUA_TNUMBER);  // not a table: dropped
  // This lands in slot 2 only because the setter popped the rejected number too; the comparison
  // then shows that the former table is still installed.
  lua_getdefaultmetatable(L, LUA_TNUMBER);
  EXPECT_TRUE(lua_rawequal(L, 1, 2));
  lua_settop(L, 0);
  // new tables take the table slot's metatable when they are made
  lua_getdefaultmetatable(L, LUA_TTABLE);
  lua_newtable(L);
  ASSERT_EQ(lua_getmetatable(L, 2), 1);
  EXPECT_TRUE(lua_rawequal(L, 1, 3));
  lua_pushnil(L);
  lua_setmetatable(L, 2);  // nil installs the no-metatable marker: an empty table
  ASSERT_EQ(lua_getmetatable(L, 2), 1);
  EXPECT_FALSE(lua_rawequal(L, 1, -1));
  lua_pushnil(L);
  EXPECT_EQ(lua_next(L, -2), 0);
  lua_pushnil(L);
  EXPECT_EQ(lua_getmetatable(L, -1), 0);
}

TEST(LuaApiStack, DefaultMetatableLookupRules) {
  State s;
  lua_State* L = s.L;
  struct F {
    // Fixing the height at 2 turns a missing metatable into nil and drops extra arguments, so
    // lua_setmetatable pops the right value. The object itself is returned, which lets scripts
    // write t = setmetatable({}, mt).
    static int setmt(lua_State* L) {
      lua_settop(L, 2);
      lua_setmetatable(L, 1);
      lua_settop(L, 1);
      return 1;
    }
    static int strmeta(lua_State* L) {
      lua_settop(L, 1);
      lua_setdefaultmetatable(L, LUA_TSTRING);
      return 0;
    }
  };
  apitest::SetFunction(L, "setmetatable", F::setmt);
  apitest::SetFunction(L, "strmeta", F::strmeta);
  // The string metatable has no __index, so 'x':up() finds up in the metatable itself. Numbers
  // start with an empty one, so (5).y is nil; assigning n.field then writes into that shared table
  // and (6).field reads it back. In t + 1 the left operand supplies __add, giving 7.
  EXPECT_EQ(apitest::RunCode(L, "strmeta({up = function(s) return s .. '!' end})\n"
                                "r1 = ('x'):up(); r2 = (5).y == nil and 'nil' or 'set'\n"
                                "local t = setmetatable({}, {__add = function() return 7 end})\n"
                                "r3 = t + 1\n"
                                "local n = 5; n.field = 'in number meta'; r4 = (6).field"),
            "");
  EXPECT_EQ(apitest::GetString(L, "r1"), "x!");
  EXPECT_EQ(apitest::GetString(L, "r2"), "nil");
  EXPECT_EQ(apitest::GetNumber(L, "r3"), 7);
  EXPECT_EQ(apitest::GetString(L, "r4"), "in number meta");
  // With the operands turned round, the number on the left has no __add and the one of t is not
  // used, so the sum fails and the message names t.
  EXPECT_EQ(apitest::RunCode(L, "local t = setmetatable({}, {__add = function() return 7 end}) local x = 1 + t", "=t"),
            "t:1: attempt to perform arithmetic on local `t' (a table value)");
  EXPECT_EQ(apitest::RunCode(L, "local x = true < false", "=t"), "t:1: attempt to call a table value");
  EXPECT_EQ(apitest::RunCode(L, "local x = nil; local y = x.z", "=t"), "t:1: attempt to index local `x' (a nil value)");
  // userdata: no __index reads the metatable itself; no __newindex is an error
  lua_newuserdata(L, 4);
  lua_newtable(L);
  lua_pushstring(L, "answer");
  lua_pushnumber(L, 42);
  lua_rawset(L, -3);
  lua_setmetatable(L, -2);
  lua_pushstring(L, "u");
  lua_insert(L, -2);
  lua_settable(L, LUA_GLOBALSINDEX);
  EXPECT_EQ(apitest::RunCode(L, "r5 = u.answer"), "");
  EXPECT_EQ(apitest::GetNumber(L, "r5"), 42);
  EXPECT_EQ(apitest::RunCode(L, "u.x = 1", "=t"), "t:1: attempt to index global `u' (a userdata value)");
}

TEST(LuaApiStack, WideStrings) {
  State s;
  lua_State* L = s.L;
  const lua_WChar a[] = {'a', 0x263A, 0};
  lua_pushwstring(L, a);
  lua_pushlwstring(L, a, 2);
  lua_pushlstring(L, "a", 1);
  EXPECT_EQ(lua_type(L, 1), LUA_TWSTRING);
  EXPECT_TRUE(lua_isstring(L, 1));
  // A wide string counts as a string but has no byte form, so a true lua_isstring does not rule
  // out a null pointer from lua_tostring.
  EXPECT_EQ(lua_tostring(L, 1), nullptr);
  EXPECT_EQ(lua_strlen(L, 1), 2u);
  EXPECT_TRUE(lua_rawequal(L, 1, 2));
  EXPECT_EQ(lua_towstring(L, 1)[1], 0x263A);
  lua_pushlwstring(L, a, 1);
  EXPECT_FALSE(lua_rawequal(L, 3, 4));  // wide "a" is not byte "a"
  lua_pushnumber(L, 42);
  const lua_WChar* w = lua_towstring(L, 5);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w[0], '4');
  EXPECT_EQ(w[1], '2');
  EXPECT_EQ(w[2], 0);
  EXPECT_EQ(lua_type(L, 5), LUA_TWSTRING);
  // There is no closing 0, so this array needs the push function that takes a length.
  const lua_WChar twelve[] = {'1', '2'};
  lua_pushlwstring(L, twelve, 2);
  EXPECT_EQ(lua_tonumber(L, -1), 12);
  lua_pushwstring(L, nullptr);
  EXPECT_TRUE(lua_isnil(L, -1));
}

}  // namespace

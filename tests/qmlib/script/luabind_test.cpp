/*
 * Checks the templates that turn C++ functions and methods into Lua closures. Tests store closures
 * as Lua globals and call them from chunks; the bound functions write what they received into
 * sGot, and results are read back as text with Global. The later tests cover lifetimes: bindings
 * are counted per object, the object's destructor cuts them, and calling a cut one raises a Lua
 * error.
 */
#include "qmlib/script/scriptfixture.h"

#include "script/luabind.h"
#include "script/luamessage.h"
#include "script/luatable.h"
#include "base/message.h"
#include "script/script.h"

#include "lauxlib.h"
#include "lua.h"
#include "lualib.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using scripttest::Global;

namespace {

// Shared by the bound functions; Call clears it first, so an empty string afterwards shows that
// the function was not entered.
std::string sGot;

std::string Number(double v)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%.10g", v);
    return buffer;
}

void TakeInt(int v) { sGot = std::to_string(v); }
void TakeLong(long v) { sGot = std::to_string(v); }
void TakeUnsigned(unsigned int v) { sGot = std::to_string(v); }
void TakeFloat(float v) { sGot = Number(v); }
void TakeDouble(double v) { sGot = Number(v); }
void TakeBool(bool v) { sGot = v ? "true" : "false"; }
void TakeChars(const char* v) { sGot = std::string("'") + v + "'"; }
void TakeStr(str v) { sGot = std::string("'") + v.c_str() + "'"; }
void TakeConstStr(const str& v) { sGot = std::string("'") + v.c_str() + "'"; }
// Needs no null check, since the binding refuses nil for a table. For a message nil is accepted
// and arrives as null.
void TakeTable(TLuaTable* t) { sGot = "table " + Number(t->GetNumber(1, -1)); }
void TakeMessage(TMessage* m) { sGot = m ? "message " + std::string(m->GetName().c_str()) : "null"; }
void TakeIntAndStr(int a, str b) { sGot = std::to_string(a) + ",'" + b.c_str() + "'"; }

TMessage* MakeMessage(int type, str name) { return new TMessage(type, name, nullptr); }

bool ReturnBool() { return true; }
int ReturnInt() { return -7; }
// 2 to the power 40 needs more than 32 bits, yet a double holds it exactly.
long ReturnLong() { return 1L << 40; }
// Above the largest signed int, so a detour through int would come out negative.
unsigned int ReturnUnsigned() { return 4000000000u; }
float ReturnFloat() { return 0.25f; }
double ReturnDouble() { return 2.5; }
str ReturnStr() { return str("text"); }
const char* ReturnChars() { return "chars"; }
const char* ReturnNullChars() { return nullptr; }
TMessage* ReturnNullMessage() { return nullptr; }
void ReturnNothing() { sGot = "called"; }

template <class F>
void Bind(lua_State* L, const char* name, F function)
{
    // lua_settable expects the key below the value and pops both, so the name goes first.
    lua_pushstring(L, name);
    lua_pushdirectclosure(L, function, 0);
    lua_settable(L, LUA_GLOBALSINDEX);
}

class LuaBindTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The state belongs to mScript, so the test does not close it.
        L = mScript.GetState();
        Bind(L, "TakeInt", &TakeInt);
        Bind(L, "TakeLong", &TakeLong);
        Bind(L, "TakeUnsigned", &TakeUnsigned);
        Bind(L, "TakeFloat", &TakeFloat);
        Bind(L, "TakeDouble", &TakeDouble);
        Bind(L, "TakeBool", &TakeBool);
        Bind(L, "TakeChars", &TakeChars);
        Bind(L, "TakeStr", &TakeStr);
        Bind(L, "TakeConstStr", &TakeConstStr);
        Bind(L, "TakeTable", &TakeTable);
        Bind(L, "TakeMessage", &TakeMessage);
        Bind(L, "TakeIntAndStr", &TakeIntAndStr);
        Bind(L, "MakeMessage", &MakeMessage);
        // A userdata that is not a message object.
        lua_pushstring(L, "otherUserdata");
        lua_newuserdata(L, 8);
        // An empty metatable of its own makes this a proper userdata that still lacks the mark of
        // a message, so accepting it by its Lua type alone would be noticed.
        lua_newtable(L);
        lua_setmetatable(L, -2);
        lua_settable(L, LUA_GLOBALSINDEX);
    }

    // Calls the global from a Lua function (so errors name it); "bad" when the
    // call raised the binding's argument error for the position.
    std::string Call(const std::string& call, int badPosition = 1)
    {
        sGot.clear();
        // The pcall turns a binding error into the globals ok and err, so the chunk itself must
        // still run without error.
        const std::string chunk = "ok, err = pcall(function() " + call + " end)";
        EXPECT_EQ(0, lua_dostring(L, chunk.c_str())) << chunk;
        if (Global(L, "ok") == "true")
            return sGot;
        const std::string err = Global(L, "err");
        // The text before the first parenthesis is the function's name: TakeInt('5') must be
        // reported as TakeInt.
        const std::string name = call.substr(0, call.find('('));
        const std::string expected =
            "bad argument #" + std::to_string(badPosition) + " to `" + name + "' (bad argument)";
        EXPECT_NE(std::string::npos, err.find(expected)) << err;
        EXPECT_EQ("", sGot) << "called despite the mismatch";
        return "bad";
    }

    TScript mScript;
    lua_State* L = nullptr;
};

} // namespace

TEST_F(LuaBindTest, ParameterTypesAgainstLuaValues)
{
    struct Row {
        const char* call;
        const char* expected;
    };
    // Integers drop the fraction towards zero, are held to the range of their type, and take NaN
    // as 0. Numbers and strings are not converted into each other, although Lua itself would do
    // so. A missing str is empty while an explicit nil is refused, and surplus arguments are
    // ignored.
    const Row rows[] = {
        {"TakeInt(3.9)", "3"},
        {"TakeInt(-3.9)", "-3"},
        {"TakeInt(1e300)", "2147483647"},
        {"TakeInt(-1e300)", "-2147483648"},
        {"TakeInt(0/0)", "0"},
        {"TakeInt('5')", "bad"},
        {"TakeInt(nil)", "bad"},
        {"TakeInt()", "bad"},
        {"TakeInt(true)", "bad"},
        {"TakeLong(-2.5)", "-2"},
        {"TakeLong(1e300)", "9223372036854775807"},
        {"TakeLong(0/0)", "0"},
        {"TakeUnsigned(7.8)", "7"},
        {"TakeUnsigned(-5)", "0"},
        {"TakeUnsigned(5e9)", "4294967295"},
        {"TakeUnsigned(0/0)", "0"},
        {"TakeUnsigned('1')", "bad"},
        {"TakeFloat(0.5)", "0.5"},
        {"TakeFloat(1e300)", "inf"},
        {"TakeFloat('1')", "bad"},
        {"TakeDouble(0.1)", "0.1"},
        {"TakeDouble({})", "bad"},
        {"TakeBool(true)", "true"},
        {"TakeBool(false)", "false"},
        {"TakeBool(nil)", "bad"},
        {"TakeBool(0)", "bad"},
        {"TakeChars('abc')", "'abc'"},
        {"TakeChars(5)", "bad"},
        {"TakeChars(nil)", "bad"},
        {"TakeStr('abc')", "'abc'"},
        {"TakeStr()", "''"},
        {"TakeStr(5)", "bad"},
        {"TakeStr(nil)", "bad"},
        {"TakeConstStr('q')", "'q'"},
        {"TakeTable({ 7 })", "table 7"},
        {"TakeTable('x')", "bad"},
        {"TakeTable(nil)", "bad"},
        {"TakeMessage(nil)", "null"},
        {"TakeMessage(MakeMessage(3, 'm'))", "message m"},
        {"TakeMessage(otherUserdata)", "bad"},
        {"TakeMessage({})", "bad"},
        {"TakeMessage('m')", "bad"},
        {"TakeIntAndStr(1)", "1,''"},
        {"TakeIntAndStr(1, 'b', 'extra')", "1,'b'"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.expected, Call(row.call)) << row.call;
    EXPECT_EQ("bad", Call("TakeIntAndStr(1, 2)", 2));
    // Both arguments are wrong here; the first one is the one reported.
    EXPECT_EQ("bad", Call("TakeIntAndStr('1', 2)", 1));
}

TEST_F(LuaBindTest, ResultTypes)
{
    Bind(L, "ReturnBool", &ReturnBool);
    Bind(L, "ReturnInt", &ReturnInt);
    Bind(L, "ReturnLong", &ReturnLong);
    Bind(L, "ReturnUnsigned", &ReturnUnsigned);
    Bind(L, "ReturnFloat", &ReturnFloat);
    Bind(L, "ReturnDouble", &ReturnDouble);
    Bind(L, "ReturnStr", &ReturnStr);
    Bind(L, "ReturnChars", &ReturnChars);
    Bind(L, "ReturnNullChars", &ReturnNullChars);
    Bind(L, "ReturnNullMessage", &ReturnNullMessage);
    Bind(L, "ReturnNothing", &ReturnNothing);
    // table.concat takes only strings and numbers, so the boolean and the nil results go through
    // tostring. Null pointers of both kinds must arrive as nil.
    ASSERT_EQ(0, lua_dostring(L,
                              "r = table.concat({ tostring(ReturnBool()), ReturnInt(), ReturnLong(), ReturnUnsigned(),"
                              " ReturnFloat(), ReturnDouble(), ReturnStr(), ReturnChars(),"
                              " tostring(ReturnNullChars()), tostring(ReturnNullMessage()),"
                              " table.getn({ ReturnNothing() }) }, ' ')\n"
                              "m = MakeMessage(3, 'press'); mt, mn = type(m), m.name"));
    EXPECT_EQ("true -7 1099511627776 4000000000 0.25 2.5 text chars nil nil 0", Global(L, "r"));
    EXPECT_EQ("called", sGot);
    EXPECT_EQ("userdata", Global(L, "mt"));
    EXPECT_EQ("press", Global(L, "mn"));
}

namespace {

class TCounter {
public:
    // A closure can outlive the object in a Lua state. Cutting it here makes a later call raise an
    // error and not touch freed memory.
    virtual ~TCounter() { lua_cutdirectclosures(this); }
    int Add(int n) { return total += n; }
    float Half() const { return total / 2.0f; }
    // Pushes its argument count and its extra upvalue.
    int Raw(lua_State* L)
    {
        // The count is taken before anything is pushed, so it covers the arguments alone.
        lua_pushnumber(L, lua_gettop(L));
        // The extra value sits at index 2, after the upvalue that the binding keeps for itself.
        lua_pushvalue(L, lua_upvalueindex(2));
        return 2;
    }
    int total = 0;
};

// Has a size of its own, so as the first base it moves the TCounter part of TGameLike away from
// the start of the object.
class TOther {
public:
    virtual ~TOther() = default;
    int pad = 0;
};

// The counter part lies at another address than the whole object.
class TGameLike : public TOther, public TCounter {
public:
    // Bindings made on the whole object are recorded under its address. The cut in ~TCounter uses
    // the address of the counter part, so it would miss them.
    ~TGameLike() override { lua_cutdirectclosures(this); }
};

// The object's type and the method's are separate parameters, so a method of a base class can be
// bound to a derived object.
template <class O, class M>
void BindMethod(lua_State* L, const char* name, O* object, M method)
{
    lua_pushstring(L, name);
    lua_pushdirectclosure(L, object, method, 0);
    lua_settable(L, LUA_GLOBALSINDEX);
}

} // namespace

TEST_F(LuaBindTest, MethodsOfOneObject)
{
    TCounter counter;
    BindMethod(L, "Add", &counter, &TCounter::Add);
    BindMethod(L, "Half", &counter, &TCounter::Half);
    lua_pushstring(L, "Raw");
    // Pushed above the name, since lua_pushdirectclosure takes its extra upvalue from the top.
    // That leaves the name and the closure for lua_settable.
    lua_pushstring(L, "extra");
    lua_pushdirectclosure(L, &counter, &TCounter::Raw, 1);
    lua_settable(L, LUA_GLOBALSINDEX);

    // The total goes from 5 to 7, half of which is 3.5; Raw sees three arguments.
    ASSERT_EQ(0, lua_dostring(L, "a = Add(5); a = Add(2); h = Half(); n, e = Raw(1, 2, 3)"));
    EXPECT_EQ("7", Global(L, "a"));
    EXPECT_EQ("3.5", Global(L, "h"));
    EXPECT_EQ("3", Global(L, "n"));
    EXPECT_EQ("extra", Global(L, "e"));
    EXPECT_EQ(7, counter.total);
    EXPECT_EQ("bad", Call("Add('x')"));
    // One record for each of Add, Half and Raw; the refused call above changed nothing.
    EXPECT_EQ(3, lua_countdirectclosures(&counter));
}

TEST_F(LuaBindTest, BindingsAreCutWhenTheirObjectIsDestroyed)
{
    auto* doomed = new TCounter;
    TCounter survivor;
    BindMethod(L, "DoomedAdd", doomed, &TCounter::Add);
    lua_pushstring(L, "DoomedRaw");
    lua_pushdirectclosure(L, doomed, &TCounter::Raw, 0);
    lua_settable(L, LUA_GLOBALSINDEX);
    BindMethod(L, "SurvivorAdd", &survivor, &TCounter::Add);

    auto* game = new TGameLike;
    // The method expects the counter part, so the call has to shift the pointer from the whole
    // object; the total of 1 shows that it did.
    BindMethod(L, "GameAdd", game, &TCounter::Add);
    ASSERT_EQ(0, lua_dostring(L, "GameAdd(1)"));
    EXPECT_EQ(1, game->total);

    delete doomed;
    delete game;
    EXPECT_EQ(0, lua_countdirectclosures(doomed));
    // The globals still hold the closures, so they can be called. The typed ones and the one
    // taking the raw state must all fail in the same way.
    for (const char* call : {"DoomedAdd(1)", "DoomedRaw()", "GameAdd(1)"}) {
        const std::string chunk = std::string("ok, err = pcall(function() ") + call + " end)";
        ASSERT_EQ(0, lua_dostring(L, chunk.c_str()));
        EXPECT_EQ("false", Global(L, "ok")) << call;
        EXPECT_NE(std::string::npos, Global(L, "err").find("native function called after its object was destroyed"))
            << Global(L, "err");
    }
    // Cutting one object's bindings leaves those of another of the same class working.
    ASSERT_EQ(0, lua_dostring(L, "s = SurvivorAdd(4)"));
    EXPECT_EQ("4", Global(L, "s"));
}

TEST_F(LuaBindTest, RecordsGoWithTheirClosures)
{
    TCounter counter;
    BindMethod(L, "Add", &counter, &TCounter::Add);
    BindMethod(L, "Add", &counter, &TCounter::Add);  // replaces the first
    // Overwriting the global only makes the first closure garbage. Its record goes when the
    // closure is collected, so the count is 1 only after this.
    ASSERT_EQ(0, lua_dostring(L, "collectgarbage()"));
    EXPECT_EQ(1, lua_countdirectclosures(&counter));

    // A state of its own, closed while the object lives on.
    lua_State* other = lua_open();
    BindMethod(other, "Add", &counter, &TCounter::Add);
    EXPECT_EQ(2, lua_countdirectclosures(&counter));
    // Closing a state frees its closures, and their records with them, while the binding in the
    // fixture's state stays.
    lua_close(other);
    EXPECT_EQ(1, lua_countdirectclosures(&counter));
}

TEST(LuaBindBareState, TableArgumentsWithoutScriptAreReleasedAfterTheCall)
{
    lua_State* L = lua_open();
    luaL_openstdlibs(L);
    Bind(L, "TakeTable", &TakeTable);
    // The weak key does not keep the table alive, and the local is cleared, so after the
    // collection an entry would remain only if the binding still held a reference.
    ASSERT_EQ(0, lua_dostring(L,
                              "weak = setmetatable({}, { __mode = 'k' }); local t = { 3 }; weak[t] = true;"
                              " TakeTable(t); t = nil; collectgarbage(); alive = next(weak) ~= nil"));
    EXPECT_EQ("table 3", sGot);
    EXPECT_EQ("false", Global(L, "alive"));
    lua_close(L);
}

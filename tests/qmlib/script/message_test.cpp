/*
 * Exercises the path of a message between C++ and Lua: pushed into a state, read back by scripts
 * and by C++, wrapped again for native use, and deleted when Lua collects it. The fixture gives
 * each of its tests a new script host with the message metatable installed. A shared counter of
 * destructor runs shows when a message really dies, so tests force a collection before they check
 * it. Targets are made-up window addresses, which is enough to test how messages forget a
 * destroyed window.
 */
#include "qmlib/script/scriptfixture.h"

#include "script/luabind.h"
#include "script/luamessage.h"
#include "script/luamessagewrapper.h"
#include "base/message.h"
#include "script/script.h"

#include "lauxlib.h"
#include "lua.h"

#include <gtest/gtest.h>

#include <string>

using scripttest::Global;

namespace {

// SetUp sets this back to zero, so the numbers in a test count from its own start.
int sDeleted = 0;

class TCountedMessage : public TMessage {
public:
    TCountedMessage(int type, str name, TWindow* window = nullptr) : TMessage(type, name, window) {}
    ~TCountedMessage() override { ++sDeleted; }
};

// Distinct ints give distinct window pointers. The pointers are just compared, and there is no
// window object behind them to call.
TWindow* FakeWindow(int& cell)
{
    return reinterpret_cast<TWindow*>(&cell);
}

// The host comes from the member initializer, so it exists before SetUp asks it for its state.
class MessageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sDeleted = 0;
        L = mScript->GetState();
        InstallMessageMetatable(L);
    }
    // Deleting null does nothing, so a test may delete the host itself if it sets mScript to null
    // afterwards.
    void TearDown() override { delete mScript; }

    void Run(const char* text) { ASSERT_EQ(0, lua_dostring(L, text)) << text; }
    // Hands the message over to Lua: the tests do not delete it afterwards, and its destructor
    // runs when the Lua object is collected or the state closes. The name is pushed first because
    // lua_settable expects the key below the value.
    void SetGlobalMessage(const char* name, TMessage* message)
    {
        lua_pushstring(L, name);
        PushMessage(L, message);
        lua_settable(L, LUA_GLOBALSINDEX);
    }
    void PushGlobal(const char* name)
    {
        lua_pushstring(L, name);
        lua_gettable(L, LUA_GLOBALSINDEX);
    }

    TScript* mScript = new TScript;
    lua_State* L = nullptr;
};

} // namespace

TEST(Message, ClassIdentityAndFields)
{
    TMessage plain(TMessage::kButtonPress, "ok", nullptr);
    EXPECT_TRUE(plain.IsKindOf(TMessage::ClassId()));
    EXPECT_FALSE(plain.IsKindOf(TLuaMessageWrapper::ClassId()));
    EXPECT_NE(TMessage::ClassId(), TLuaMessageWrapper::ClassId());
    EXPECT_EQ(3, plain.GetType());
    EXPECT_EQ(str("ok"), plain.GetName());
    EXPECT_EQ(nullptr, plain.GetWindow());
    DeleteMessage(nullptr);  // nothing to do
}

TEST(Message, DestroyedTargetIsForgotten)
{
    int a = 0, b = 0;
    TMessage toA(TMessage::kCloseWindow, "a", FakeWindow(a));
    // Copied while the target is still set, so the copy has to be told about the lost window
    // separately from its source.
    TMessage copy(toA);
    TMessage toB(TMessage::kCloseWindow, "b", FakeWindow(b));
    TMessage::ForgetWindow(FakeWindow(a));
    EXPECT_EQ(nullptr, toA.GetWindow());
    EXPECT_TRUE(toA.TargetGone());
    EXPECT_EQ(nullptr, copy.GetWindow());
    EXPECT_EQ(FakeWindow(b), toB.GetWindow());
    EXPECT_FALSE(toB.TargetGone());
}

TEST_F(MessageTest, LuaReadsTypeAndName)
{
    SetGlobalMessage("m", new TCountedMessage(3, "press"));
    // m.window is nil because the message has no target, and m[1] tests a key that is not a
    // string.
    Run("t, n, w, i = m.type, m.name, m.window, m[1]; ty = type(m)");
    EXPECT_EQ("3", Global(L, "t"));
    EXPECT_EQ("press", Global(L, "n"));
    EXPECT_EQ("nil", Global(L, "w"));
    EXPECT_EQ("nil", Global(L, "i"));
    EXPECT_EQ("userdata", Global(L, "ty"));
}

TEST_F(MessageTest, MatchingAndReading)
{
    auto* message = new TCountedMessage(1, "x");
    SetGlobalMessage("m", message);
    PushGlobal("m");
    EXPECT_TRUE(MatchMessage(L, -1));
    EXPECT_TRUE(IsMessageObject(L, -1));
    EXPECT_EQ(message, ReadMessage(L, -1));
    lua_pushnil(L);
    // Nil passes as a message argument and reads as a null pointer, yet it does not count as a
    // message object.
    EXPECT_TRUE(MatchMessage(L, -1));
    EXPECT_FALSE(IsMessageObject(L, -1));
    EXPECT_EQ(nullptr, ReadMessage(L, -1));
    lua_newuserdatabox(L, message);  // a box without the message metatable
    EXPECT_FALSE(MatchMessage(L, -1));
    EXPECT_EQ(nullptr, ReadMessage(L, -1));
    lua_pushstring(L, "x");
    EXPECT_FALSE(MatchMessage(L, -1));
    // The message, nil, the box and the string are all still there, so none of the checks popped
    // or pushed a value.
    EXPECT_EQ(4, lua_gettop(L));
    lua_settop(L, 0);
}

TEST_F(MessageTest, CollectedMessageObjectsDeleteTheirMessageOnce)
{
    SetGlobalMessage("m", new TCountedMessage(1, "gone"));
    SetGlobalMessage("kept", new TCountedMessage(1, "kept"));
    Run("m = nil; collectgarbage()");
    // The message named "kept" is still reachable through its global, so just one of the two was
    // deleted.
    EXPECT_EQ(1, sDeleted);

    // "__gc" called by hand, twice, then the collector and the state's close.
    SetGlobalMessage("twice", new TCountedMessage(2, "twice"));
    // The first call deletes the message and raises the count from 1 to 2. The second finds
    // nothing to delete, and reading a field afterwards gives nil.
    Run("local gc = getmetatable(twice).__gc; gc(twice); gc(twice); afterType = twice.type");
    EXPECT_EQ(2, sDeleted);
    EXPECT_EQ("nil", Global(L, "afterType"));
    PushGlobal("twice");
    EXPECT_FALSE(MatchMessage(L, -1));  // no longer a message object
    lua_pop(L, 1);
    Run("twice = nil; collectgarbage()");
    EXPECT_EQ(2, sDeleted);

    // Deleted here rather than in TearDown, so that the deletion caused by closing the state can
    // be counted.
    delete mScript;
    mScript = nullptr;
    EXPECT_EQ(3, sDeleted);  // "kept" went with the state
}

TEST_F(MessageTest, IndexHandlerIgnoresOtherValues)
{
    SetGlobalMessage("m", new TCountedMessage(1, "x"));
    lua_pushstring(L, "other");
    lua_newuserdata(L, 16);
    lua_settable(L, LUA_GLOBALSINDEX);
    // Each table collects what the handler returned, so a length of 0 means that it gave no value
    // for a foreign userdata, a table or a string.
    Run("local index = getmetatable(m).__index\n"
        "a = table.getn({ index(other, 'type') }); b = table.getn({ index({}, 'type') });"
        " c = table.getn({ index('s', 'name') }); d = index(m, 'name'); e = index(m, 5)");
    EXPECT_EQ("0", Global(L, "a"));
    EXPECT_EQ("0", Global(L, "b"));
    EXPECT_EQ("0", Global(L, "c"));
    EXPECT_EQ("x", Global(L, "d"));
    EXPECT_EQ("nil", Global(L, "e"));
}

TEST_F(MessageTest, WrapperPinsTheLuaObjectForItsLifetime)
{
    int window = 0;
    SetGlobalMessage("posted", new TCountedMessage(5, "quit", FakeWindow(window)));
    PushGlobal("posted");
    // The constructor takes the value off the stack, hence the empty stack on the next line.
    auto* wrapper = new TLuaMessageWrapper(L);
    EXPECT_EQ(0, lua_gettop(L));
    EXPECT_TRUE(wrapper->HoldsMessage());
    EXPECT_EQ(5, wrapper->GetType());
    EXPECT_EQ(str("quit"), wrapper->GetName());
    EXPECT_EQ(FakeWindow(window), wrapper->GetWindow());
    EXPECT_TRUE(wrapper->IsKindOf(TLuaMessageWrapper::ClassId()));
    EXPECT_TRUE(wrapper->IsKindOf(TMessage::ClassId()));

    // The very object comes back.
    wrapper->PushLuaObject();
    PushGlobal("posted");
    EXPECT_TRUE(lua_rawequal(L, -1, -2));
    lua_settop(L, 0);

    // The global was the script's last reference, so only the wrapper can be keeping the object
    // alive now.
    Run("posted = nil; collectgarbage()");
    EXPECT_EQ(0, sDeleted);
    TMessage::ForgetWindow(FakeWindow(window));
    EXPECT_EQ(nullptr, wrapper->GetWindow());
    // Deleting the wrapper just releases its hold. The message itself goes with the next
    // collection.
    delete wrapper;
    Run("collectgarbage()");
    EXPECT_EQ(1, sDeleted);
}

// The number is still popped, and the getters fall back to type 0, an empty name and no window.
TEST_F(MessageTest, WrapperOfAnythingElseHoldsNoMessage)
{
    lua_pushnumber(L, 5);
    TLuaMessageWrapper wrapper(L);
    EXPECT_EQ(0, lua_gettop(L));
    EXPECT_FALSE(wrapper.HoldsMessage());
    EXPECT_EQ(0, wrapper.GetType());
    EXPECT_EQ(str(""), wrapper.GetName());
    EXPECT_EQ(nullptr, wrapper.GetWindow());
}

TEST_F(MessageTest, WrapperCopiesAForgottenTarget)
{
    int window = 0;
    SetGlobalMessage("late", new TCountedMessage(1, "late", FakeWindow(window)));
    // The target is lost before the wrapper exists, so the wrapper has to take over the "gone"
    // state as well as the null window.
    TMessage::ForgetWindow(FakeWindow(window));
    PushGlobal("late");
    TLuaMessageWrapper wrapper(L);
    EXPECT_EQ(nullptr, wrapper.GetWindow());
    EXPECT_TRUE(wrapper.TargetGone());
}

TEST_F(MessageTest, PushingInstallsTheMetatableWhenMissing)
{
    // SetUp installed the metatable in the fixture's state, not in this second one, so PushMessage
    // has to provide it here.
    TScript fresh;
    lua_State* F = fresh.GetState();
    lua_pushstring(F, "m");
    PushMessage(F, new TCountedMessage(4, "raw:a"));
    lua_settable(F, LUA_GLOBALSINDEX);
    // The chunk drops and collects the message itself, so the count is 1 while this state is still
    // open.
    ASSERT_EQ(0, lua_dostring(F, "n = m.name; m = nil; collectgarbage()"));
    EXPECT_EQ("raw:a", Global(F, "n"));
    EXPECT_EQ(1, sDeleted);
}

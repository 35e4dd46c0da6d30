/*
 * Hands TMessage pointers to Lua as userdata sharing one metatable per state. PushMessage wraps a
 * message, IndexMessage answers field reads, and CollectMessage deletes the message when Lua
 * collects the userdata. The metatable doubles as the type check: ReadMessage returns a pointer
 * only after IsMessageObject has found that table on the value. TLuaMessageWrapper copies the
 * message behind a Lua value into its own base part.
 */
#include "script/luamessage.h"

#include "script/luamessagewrapper.h"
#include "base/message.h"

#include "lua.h"

#include <cstring>

namespace {

const char kMetatable[] = "qmMessageMetatable";
const char kDeadMetatable[] = "qmDeadMessageMetatable";

// Pushes the registry's table under the name, creating it when missing.
void PushRegistryTable(lua_State* L, const char* name, bool* created)
{
    lua_pushstring(L, name);
    lua_rawget(L, LUA_REGISTRYINDEX);
    *created = false;
    if (lua_istable(L, -1))
        return;
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushstring(L, name);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
    *created = true;
}

void PushMetatable(lua_State* L)
{
    bool created;
    PushRegistryTable(L, kMetatable, &created);
    if (created) {
        lua_pushstring(L, "__gc");
        lua_pushcfunction(L, CollectMessage);
        lua_rawset(L, -3);
        lua_pushstring(L, "__index");
        lua_pushcfunction(L, IndexMessage);
        lua_rawset(L, -3);
    }
}

} // namespace

void InstallMessageMetatable(lua_State* state)
{
    PushMetatable(state);
    lua_pop(state, 1);
}

void PushMessage(lua_State* state, TMessage* message)
{
    if (!message) {
        lua_pushnil(state);
        return;
    }
    lua_newuserdatabox(state, message);
    // With this metatable attached Lua owns the message, since collecting the userdata deletes it;
    // the caller must not delete it as well.
    PushMetatable(state);
    lua_setmetatable(state, -2);
}

bool IsMessageObject(lua_State* state, int index)
{
    if (lua_type(state, index) != LUA_TUSERDATA)
        return false;
    if (!lua_getmetatable(state, index))
        return false;
    lua_pushstring(state, kMetatable);
    lua_rawget(state, LUA_REGISTRYINDEX);
    // Compares table identity without metamethods. The lua_istable test covers a state where the
    // metatable was not installed yet and the registry gives nil.
    const bool match = lua_istable(state, -1) && lua_rawequal(state, -1, -2);
    lua_pop(state, 2);
    return match;
}

bool MatchMessage(lua_State* state, int index)
{
    // Nil is accepted as a message argument; ReadMessage turns it into a null pointer.
    return lua_isnil(state, index) || IsMessageObject(state, index);
}

TMessage* ReadMessage(lua_State* state, int index)
{
    if (!IsMessageObject(state, index))
        return nullptr;
    return static_cast<TMessage*>(lua_touserdata(state, index));
}

int IndexMessage(lua_State* state)
{
    TMessage* message = ReadMessage(state, 1);
    if (!message)
        return 0;
    // The type is tested first because lua_tostring would also accept a number and convert it in
    // place.
    const char* key = lua_type(state, 2) == LUA_TSTRING ? lua_tostring(state, 2) : nullptr;
    if (key && std::strcmp(key, "type") == 0)
        lua_pushnumber(state, message->GetType());
    else if (key && std::strcmp(key, "name") == 0)
        lua_pushstring(state, message->GetName().c_str());
    else
        lua_pushnil(state);
    return 1;
}

int CollectMessage(lua_State* state)
{
    TMessage* message = ReadMessage(state, 1);
    if (!message)
        return 0;
    // The object no longer holds a message: an empty metatable reads nil for
    // every field and has no "__gc".
    bool created;
    PushRegistryTable(state, kDeadMetatable, &created);
    // Swapped before the delete: from here ReadMessage rejects the userdata, so neither a late
    // field read nor a second collection reaches the deleted message.
    lua_setmetatable(state, 1);
    DeleteMessage(message);
    return 0;
}

// ---- TLuaMessageWrapper ----

TLuaMessageWrapper::TLuaMessageWrapper(lua_State* state)
    : TMessage(0, str(), nullptr), mLuaMessage(state), mHoldsMessage(false)
{
    mLuaMessage.Push();
    // For a value that is no message the base part keeps type 0 and mHoldsMessage stays false.
    if (TMessage* message = ReadMessage(state, -1)) {
        TMessage::operator=(*message);
        mHoldsMessage = true;
    }
    lua_pop(state, 1);
}

TLuaMessageWrapper::~TLuaMessageWrapper() = default;

std::intptr_t TLuaMessageWrapper::ClassId()
{
    // The address of this static function serves as the class's id, which is distinct without a
    // central list of numbers.
    return reinterpret_cast<std::intptr_t>(&TLuaMessageWrapper::ClassId);
}

bool TLuaMessageWrapper::IsKindOf(std::intptr_t id) const
{
    return id == ClassId() || TMessage::IsKindOf(id);
}

/*
 * Lets native code hold Lua values by storing each one in the registry under the address of its
 * handle. Constructing a handle takes the value off the stack, Push fetches it back and the
 * destructor clears the slot. Live handles also form a linked list, which DetachState walks so
 * that handles outliving their state no longer touch it. TLuaTable adds keyed reads and a deferred
 * delete that goes through the script stored in the "_SCRIPT" global.
 */
#include "script/luaobjectwrapper.h"

#include "script/luafunction.h"
#include "script/luatable.h"
#include "script/luathread.h"
#include "script/script.h"

#include "base/debug.h"
#include "lua.h"

namespace {

const char kMainStateKey[] = "qmMainState";

// Every live handle, so that a closing state can detach its handles.
TLuaObjectWrapper* sFirst = nullptr;

lua_State* MainStateOf(lua_State* L)
{
    lua_pushstring(L, kMainStateKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_State* main = lua_islightuserdata(L, -1) ? static_cast<lua_State*>(lua_touserdata(L, -1)) : nullptr;
    lua_pop(L, 1);
    return main ? main : L;
}

} // namespace

TLuaObjectWrapper::TLuaObjectWrapper(lua_State* state)
    : mState(state), mRegistryState(nullptr), mPrev(nullptr), mNext(nullptr)
{
    if (!mState)
        return;
    // The slot is cleared later through the main state, because a coroutine's own state may be
    // collected before the handle is destroyed.
    mRegistryState = MainStateOf(mState);
    lua_pushlightuserdata(mState, this);
    // Moves the key below the value, the order lua_rawset needs; it then pops both, so the
    // constructor consumes the stack top.
    lua_insert(mState, -2);
    lua_rawset(mState, LUA_REGISTRYINDEX);
    mNext = sFirst;
    if (sFirst)
        sFirst->mPrev = this;
    sFirst = this;
}

TLuaObjectWrapper::~TLuaObjectWrapper()
{
    if (!mRegistryState)
        return;
    lua_pushlightuserdata(mRegistryState, this);
    lua_pushnil(mRegistryState);
    lua_rawset(mRegistryState, LUA_REGISTRYINDEX);
    if (mPrev)
        mPrev->mNext = mNext;
    else
        sFirst = mNext;
    if (mNext)
        mNext->mPrev = mPrev;
}

void TLuaObjectWrapper::Push() const
{
    if (!mState)
        return;
    lua_pushlightuserdata(mState, const_cast<TLuaObjectWrapper*>(this));
    lua_rawget(mState, LUA_REGISTRYINDEX);
}

void TLuaObjectWrapper::SetMainState(lua_State* state)
{
    lua_pushstring(state, kMainStateKey);
    lua_pushlightuserdata(state, state);
    lua_rawset(state, LUA_REGISTRYINDEX);
}

void TLuaObjectWrapper::DetachState(lua_State* mainState)
{
    TLuaObjectWrapper* h = sFirst;
    while (h) {
        // Read before the unlinking below clears mNext.
        TLuaObjectWrapper* next = h->mNext;
        if (h->mRegistryState == mainState || h->mState == mainState) {
            if (h->mPrev)
                h->mPrev->mNext = h->mNext;
            else
                sFirst = h->mNext;
            if (h->mNext)
                h->mNext->mPrev = h->mPrev;
            h->mPrev = h->mNext = nullptr;
            // With both states null, Push pushes nothing and the destructor returns early instead
            // of unlinking the handle a second time.
            h->mState = nullptr;
            h->mRegistryState = nullptr;
        }
        h = next;
    }
}

// ---- TLuaTable ----

TLuaTable::TLuaTable(lua_State* state) : TLuaObjectWrapper(state)
{
    if (!mState)
        return;
    Push();
    QM_ASSERT_AT(lua_istable(mState, -1), "lua_istable(state,-1)", __FILE__, __LINE__);
    lua_pop(mState, 1);
}

void TLuaTable::PushValue(double key) const
{
    if (!mState)
        return;
    Push();
    if (lua_isnil(mState, -1))
        return;  // nil has no fields: the nil itself is the value
    lua_pushnumber(mState, key);
    lua_gettable(mState, -2);
    // Drops the table from under the result, so exactly one value is added to the stack.
    lua_remove(mState, -2);
}

double TLuaTable::GetNumber(double key, double def) const
{
    if (!mState)
        return def;
    const int top = lua_gettop(mState);
    PushValue(key);
    // Only nil gives the default; a value that cannot be read as a number gives 0.
    const double value = lua_isnil(mState, -1) ? def : lua_tonumber(mState, -1);
    lua_settop(mState, top);
    return value;
}

bool TLuaTable::DeferDelete(TLuaTable* table)
{
    if (!table || !table->mState)
        return false;
    lua_State* L = table->mState;
    lua_pushstring(L, "_SCRIPT");
    lua_rawget(L, LUA_GLOBALSINDEX);
    TScript* script = lua_islightuserdata(L, -1) ? static_cast<TScript*>(lua_touserdata(L, -1)) : nullptr;
    lua_pop(L, 1);
    if (!script)
        return false;
    // On true the script has taken ownership and deletes the table later; on false nothing was
    // queued and the table is untouched.
    script->DeferDeleteTable(table);
    return true;
}

// ---- TLuaThread ----

TLuaThread::~TLuaThread()
{
    delete mObject;
}

/*
 * Reads typed style values from a Lua table through the script host of the current window manager.
 * Each getter looks the host up afresh, pushes the table in a scoped frame and asks the host for
 * the key. With no manager, script, host or usable table, the caller's default comes back.
 */
#include "window/windowstyle.h"

#include "window/iwindowscript.h"
#include "script/luatable.h"
#include "script/script.h"
#include "window/windowmanager.h"

#include "lua.h"

namespace {

// The window script's host, whose style lookups the style uses.
TScript* StyleHost()
{
    TWindowManager* manager = TWindowManager::GetInstance();
    IWindowScript* script = manager ? manager->GetScript() : nullptr;
    return script ? script->GetScriptHost() : nullptr;
}

// Pushes the table for the lookup and restores the stack afterwards.
class TStyleFrame {
public:
    TStyleFrame(TScript* host, TLuaTable* table) : mState(nullptr), mTop(0)
    {
        // The table must live in the host's own Lua state; otherwise mState stays null, Ready() is
        // false and the destructor leaves the stack alone.
        if (!host || !table || !table->GetState() || table->GetState() != host->GetState())
            return;
        mState = host->GetState();
        mTop = lua_gettop(mState);
        table->Push();
    }
    ~TStyleFrame()
    {
        if (mState)
            lua_settop(mState, mTop);
    }
    bool Ready() const { return mState != nullptr; }

private:
    lua_State* mState;
    int mTop;
};

} // namespace

TWindowStyle::TWindowStyle(TLuaTable* table) : mTable(table) {}

TWindowStyle::~TWindowStyle() {}

double TWindowStyle::GetNumber(str key, double def)
{
    TScript* host = StyleHost();
    TStyleFrame frame(host, mTable);
    // The result is computed before frame's destructor resets the stack.
    return frame.Ready() ? host->GetNumber(key.c_str(), def) : def;
}

str TWindowStyle::GetString(str key, str def)
{
    TScript* host = StyleHost();
    TStyleFrame frame(host, mTable);
    return frame.Ready() ? host->GetString(key.c_str(), def.c_str()) : def;
}

bool TWindowStyle::GetBool(str key, bool def)
{
    TScript* host = StyleHost();
    TStyleFrame frame(host, mTable);
    return frame.Ready() ? host->GetBool(key.c_str(), def) : def;
}

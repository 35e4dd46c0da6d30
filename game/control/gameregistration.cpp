/*
 * Adds the game's window types to the window manager and publishes its script functions as Lua
 * globals, all driven by one constant table. Small helpers build the rows and leave the members a
 * kind doesn't use null; RegisterGame walks the rows in order and picks the member to call by
 * kind. Without a Lua state the window types are still added, while each function row only writes
 * a debug message.
 */
#include "control/gameregistration.h"

#include "control/coinjar.h"
#include "control/game.h"
#include "control/main.h"
#include "control/screenfade.h"

#include "base/debug.h"
#include "script/luabind.h"
#include "script/script.h"
#include "window/iwindowscript.h"
#include "window/windowfactory.h"
#include "window/windowmanager.h"

#include "lua.h"

namespace {

// The target is a template argument, so each instance is a plain function taking only the Lua
// state and its address fits the row's pushFunction.
template <auto Function>
void PushFunction(lua_State* L)
{
    lua_pushdirectclosure(L, Function);
}

TGameRegistration Type(const char* name, std::intptr_t (*classId)())
{
    return {TGameRegistration::kWindowType, name, classId, nullptr, nullptr};
}

TGameRegistration Function(const char* name, void (*push)(lua_State*))
{
    return {TGameRegistration::kScriptFunction, name, nullptr, nullptr, push};
}

} // namespace

// Each class of the game that scripts create by name, and each factory, gets
// its row above the functions.
const TGameRegistration gGameRegistrations[] = {
    Type("GameWindow", &TGame::ClassId),
    Type("CoinJar", &TCoinJar::ClassId),
    Type("ScreenFade", &TScreenFade::ClassId),
    Function("InstallScreenSaver", &PushFunction<&InstallScreenSaver>),
    Function("SetVersion", &PushFunction<&SetVersion>),
    Function("AllowQuitCofirm", &PushFunction<&AllowQuitCofirm>),
    Function("InQuitCofirm", &PushFunction<&InQuitCofirm>),
    Function("QuitConfirmPause", &PushFunction<&QuitConfirmPause>),
};

const int gNumGameRegistrations = sizeof(gGameRegistrations) / sizeof(gGameRegistrations[0]);

void RegisterGame(TWindowManager* manager)
{
    if (!manager) {
        WriteDbg("No window manager to register the game with");
        return;
    }
    IWindowScript* script = manager->GetScript();
    TScript* host = script ? script->GetScriptHost() : nullptr;
    lua_State* L = host ? host->GetState() : nullptr;
    for (int i = 0; i < gNumGameRegistrations; ++i) {
        const TGameRegistration& row = gGameRegistrations[i];
        switch (row.kind) {
        case TGameRegistration::kWindowType:
            manager->AddWindowType(row.name, row.classId());
            break;
        case TGameRegistration::kWindowFactory:
            manager->AdoptWindowFactory(row.name, row.makeFactory());
            break;
        case TGameRegistration::kScriptFunction:
            if (!L) {
                WriteDbg("No window script for %s", row.name);
                break;
            }
            // lua_settable expects the key below the value, so the name goes first. It pops both,
            // which leaves the stack as it was as long as pushFunction pushes exactly one value.
            lua_pushstring(L, row.name);
            row.pushFunction(L);
            lua_settable(L, LUA_GLOBALSINDEX);
            break;
        }
    }
}

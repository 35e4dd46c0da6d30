/*
 * Reaches the Lua state through window manager, window script and script host, giving null when
 * one of them is absent.
 */
#include "control/scriptglobals.h"

#include "script/script.h"
#include "window/iwindowscript.h"
#include "window/windowmanager.h"

lua_State* WindowScriptState()
{
    TWindowManager* manager = TWindowManager::GetInstance();
    IWindowScript* script = manager ? manager->GetScript() : nullptr;
    TScript* host = script ? script->GetScriptHost() : nullptr;
    return host ? host->GetState() : nullptr;
}

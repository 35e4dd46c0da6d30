/*
 * Runs Lua for the host and reads settings back out of it. RunScript and DoLuaString load a chunk
 * and pass it to RunFunction, which calls it through AlertCall; a function returned by the chunk
 * is started as the state's coroutine. While that coroutine is suspended, Animate resumes it, and
 * the task pauses once it ends or fails. Tables queued for deletion are freed between runs, not
 * under a running native call. The lookup methods leave values on the Lua stack, and the Pop
 * methods turn them into native types.
 */
#include "script/script.h"

#include "base/debug.h"
#include "script/luabind.h"
#include "script/luafunction.h"
#include "script/luatable.h"
#include "script/luathread.h"
#include "platform/platform.h"
#include "script/scriptresource.h"

#include "lauxlib.h"
#include "lua.h"
#include "lualib.h"

#include <cstdio>
#include <string>

namespace {

// Packs a function and its arguments into a function without arguments. Six arguments are passed
// on, nil standing in for missing ones, and the results of f are dropped.
const char kGetClosure[] =
    "function GetClosure( f, ... ) return function() f( arg[1], arg[2], arg[3], arg[4], arg[5], arg[6] ); end; end";

// Parent chains deeper than this are taken as loops.
const int kMaxStyleDepth = 64;

// The string form of a value: empty for values that have none.
std::string TextOf(lua_State* L, int index)
{
    if (lua_type(L, index) == LUA_TNONE)
        return std::string();
    lua_pushvalue(L, index);  // lua_tostring converts numbers in place
    const char* s = lua_tostring(L, -1);
    // The explicit length keeps zero bytes inside the string.
    std::string text = s ? std::string(s, lua_strlen(L, -1)) : std::string();
    lua_pop(L, 1);
    return text;
}

} // namespace

str TranslateScriptResource(str name)
{
    if (TPlatform* platform = TPlatform::GetInstance())
        return platform->TranslateResource(name);
    if (name.length() == 0)
        return str();
    if (FILE* f = std::fopen(name.c_str(), "rb")) {
        std::fclose(f);
        return name;
    }
    return str();
}

str TScript::mLuaPath("assets/?;?;../?;../../?");

TScript::TScript(lua_State* state) : TAnimTask(nullptr), mState(state), mThread(nullptr)
{
    // Nothing is suspended yet, so the task has nothing to resume.
    Pause();
    // A state passed in is adopted: the destructor closes it just like one opened here.
    if (!mState)
        mState = lua_open();
    LuaInit();
}

TScript::~TScript()
{
    // Methods bound to the host (by subclasses) are not called from now on.
    lua_cutdirectclosures(this);
    // The tables' destructors clear their registry slots, so they must run while the state is
    // open. DetachState then disconnects the handles owned elsewhere, and only after that may the
    // state be closed.
    DeleteDeferredTables();
    delete mThread;
    mThread = nullptr;
    if (mState) {
        TLuaObjectWrapper::DetachState(mState);
        lua_close(mState);
        mState = nullptr;
    }
}

void TScript::LuaInit()
{
    lua_State* L = mState;
    luaL_openstdlibs(L);
    // Recorded before a script can create coroutines, so that handles made on them find the main
    // state.
    TLuaObjectWrapper::SetMainState(L);

    lua_pushstring(L, "_ALERT");
    lua_pushcfunction(L, &TScript::LuaError);
    lua_settable(L, LUA_GLOBALSINDEX);

    lua_pushstring(L, "DebugOut");
    lua_pushdirectclosure(L, &TScript::LuaDebugOut, 0);
    lua_settable(L, LUA_GLOBALSINDEX);

    lua_pushstring(L, "DumpTable");
    lua_pushcfunction(L, &TScript::DumpTable);
    lua_settable(L, LUA_GLOBALSINDEX);

    lua_pushstring(L, "_SCRIPT");
    // TLuaTable::DeferDelete finds the owning script through this pointer.
    lua_pushlightuserdata(L, this);
    lua_settable(L, LUA_GLOBALSINDEX);
}

// ---- the globals ----

int TScript::LuaError(lua_State* L)
{
    WriteDbg("Lua error: %s", TextOf(L, -1).c_str());
    QM_ASSERT_AT(false, "0", "qmlib/src/core/script", 38);
    return 0;
}

void TScript::LuaDebugOut(str text)
{
    WriteDbg("Lua: %s", text.c_str());
}

int TScript::DumpTable(lua_State* L)
{
    const int t = lua_gettop(L);
    if (t == 0 || !lua_istable(L, t))
        return 0;
    lua_pushnil(L);
    while (lua_next(L, t)) {
        WriteDbg("%s[%s] - %s[%s]", TextOf(L, -2).c_str(), lua_typename(L, lua_type(L, -2)),
                 TextOf(L, -1).c_str(), lua_typename(L, lua_type(L, -1)));
        // Pops the value but keeps the key, which lua_next needs to go on. TextOf converted only a
        // copy, so a numeric key is still a number here.
        lua_pop(L, 1);
    }
    return 0;
}

// ---- running Lua ----

bool TScript::LuaRunning() const
{
    lua_Debug ar;
    // A suspended coroutine still has active frames, so the stack test alone would count it as
    // running.
    return lua_getstack(mState, 0, &ar) != 0 && !lua_isyielded(mState);
}

void TScript::DeleteDeferredTables()
{
    // Swap first: a handle's destructor never queues, but stay safe.
    std::vector<TLuaTable*> tables;
    tables.swap(mDeferredTables);
    for (TLuaTable* t : tables)
        delete t;
}

int TScript::AlertCall(int nargs, int nresults)
{
    lua_State* L = mState;
    lua_pushstring(L, "_ALERT");
    lua_gettable(L, LUA_GLOBALSINDEX);
    // The handler goes to the bottom because index 1 stays put whatever lies above it. For f, a, b
    // the stack becomes handler, f, a, b; the call with nargs 2 and nresults 1 leaves handler,
    // result, and the removal leaves the result alone.
    lua_insert(L, 1);
    const int status = lua_pcall(L, nargs, nresults, 1);
    lua_remove(L, 1);
    return status;
}

// Expects the function below its nargs arguments on top of the stack and returns 0 or Lua's error
// status. If a coroutine is already suspended on this state, the call is first packed into a
// function without arguments that InjectFunction may take over. A 0 can therefore also mean that
// work is still pending.
int TScript::RunFunction(int nargs, int nresults)
{
    lua_State* L = mState;
    // Tables handed to a native call that is still running stay alive.
    if (!LuaRunning())
        DeleteDeferredTables();

    if (lua_isyielded(L) && nresults <= 1) {
        lua_pushstring(L, "GetClosure");
        lua_gettable(L, LUA_GLOBALSINDEX);
        // The helper is defined on first need and then found as a global.
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            lua_dostring(L, kGetClosure);
            lua_pushstring(L, "GetClosure");
            lua_gettable(L, LUA_GLOBALSINDEX);
        }
        // Puts GetClosure below the function and its arguments: with nargs 2, f, a, b, GetClosure
        // becomes GetClosure, f, a, b. The function now counts as an argument, hence nargs + 1.
        lua_insert(L, -(nargs + 2));
        const int status = AlertCall(nargs + 1, 1);
        if (status != 0)
            return status;
        TLuaFunction closure(L);
        closure.Push();
        // The InjectFunction of this class pops the pushed copy and declines, so the closure is
        // pushed again below and called directly.
        if (InjectFunction())
            return 0;
        closure.Push();
        nargs = 0;
    }

    int status = AlertCall(nargs, nresults);
    if (status != 0) {
        if (nresults > 1)
            WriteDbg("TScript::RunFunction failure. Too many return results? (%d, FAILURE CODE %d)", nresults, status);
        return status;
    }
    if (lua_isyielded(L))
        return 0;

    if (nresults == 1 && lua_isfunction(L, -1)) {
        // Inside a native call the state cannot start a coroutine; the
        // resume says so.
        const bool running = LuaRunning();
        if (!running && IsPaused())
            SetDelay(0, false, true, false);
        status = lua_resume(L, 0);
        if (status != 0) {
            WriteDbg("lua_resume error: %s", TextOf(L, -1).c_str());
            // Pauses only when the call came from outside Lua; a nested call must leave the
            // schedule of the outer run alone.
            if (!running)
                Pause();
            return status;
        }
    }
    return 0;
}

// True means the chunk ran without error; a coroutine it started may still be suspended. The early
// exits and the normal one leave the caller's stack height as it was.
bool TScript::RunScript(str file)
{
    lua_State* L = mState;
    const int top = lua_gettop(L);
    if (file.length() == 0) {
        WriteDbg("RunScript: no script named");
        return false;
    }
    const str path = TranslateScriptResource(file);
    if (path.length() == 0) {
        WriteDbg("Script not found: %s", file.c_str());
        return false;
    }

    // LUA_PATH holds the search templates for require. It is set again for each run, so a change
    // made by an earlier script does not carry over.
    const str setPath = str("LUA_PATH='") + mLuaPath + "' ;";
    lua_dostring(L, setPath.c_str());
    lua_settop(L, top);

    if (luaL_loadfile(L, path.c_str()) != 0) {
        lua_pushstring(L, "_ALERT");
        lua_gettable(L, LUA_GLOBALSINDEX);
        if (lua_isfunction(L, -1)) {
            // Moves the handler below the error message, which thereby becomes its argument.
            lua_insert(L, -2);
            lua_pcall(L, 1, 0, 0);
        } else {
            // The value on top is whatever "_ALERT" held, so the message lies one below it.
            WriteDbg("Lua error: %s", TextOf(L, -2).c_str());
        }
        lua_settop(L, top);
        return false;
    }

    const int status = RunFunction(0, 1);
    lua_settop(L, top);
    if (status != 0) {
        WriteDbg("Failed to run script %s: %d", path.c_str(), status);
        return false;
    }
    return true;
}

void TScript::DoLuaString(str text, int length)
{
    lua_State* L = mState;
    if (length == -1)
        length = text.length();
    // Never read past the text's storage.
    const int stored = text.capacity() > 0 ? text.capacity() - 1 : 0;
    // Negative lengths other than -1 load an empty chunk. The upper limit leaves out the last byte
    // of storage: with a capacity of 16, a length of 40 is cut to 15.
    if (length < 0)
        length = 0;
    if (length > stored)
        length = stored;

    const char* stage = "parsing";
    int status = luaL_loadbuffer(L, text.c_str(), static_cast<size_t>(length), text.c_str());
    if (status == 0) {
        stage = "running";
        status = RunFunction(0, 1);
        if (status == 0)
            return;
    }

    const int top = lua_gettop(L);
    const std::string message = std::string("Lua Error: ") + TextOf(L, -1) + "\n\twhen " + stage;
    WriteDbg("DoLuaString %s %s", message.c_str(), text.c_str());
    lua_pushstring(L, "LuaErrorMessage");
    lua_gettable(L, LUA_GLOBALSINDEX);
    // "LuaErrorMessage" is an optional hook for scripts. An error raised inside it is caught by
    // lua_pcall and dropped with the stack reset below.
    if (!lua_isnil(L, -1)) {
        lua_pushstring(L, message.c_str());
        lua_pcall(L, 1, 0, 0);
    }
    lua_settop(L, top);
}

// Continues the suspended coroutine with the top nargs values, a count limited to what the stack
// holds. The values are removed even when there is nothing to resume.
int TScript::Resume(int nargs)
{
    lua_State* L = mState;
    if (nargs < 0)
        nargs = 0;
    if (nargs > lua_gettop(L))
        nargs = lua_gettop(L);
    if (!lua_isyielded(L)) {
        // At its base level the state would start whatever lies on top.
        lua_pop(L, nargs);
        WriteDbg("lua_resume ERROR: %s", "cannot resume non-suspended coroutine");
        return LUA_ERRRUN;
    }
    // The coroutine is suspended here, so no native call it made is still using the queued tables.
    DeleteDeferredTables();
    const int status = lua_resume(L, nargs);
    if (status != 0) {
        WriteDbg("lua_resume ERROR: %s", TextOf(L, -1).c_str());
        lua_pop(L, 1);
    }
    return status;
}

bool TScript::Animate()
{
    if (!lua_isyielded(mState)) {
        // A firing from inside the running coroutine changes nothing.
        if (!LuaRunning())
            Pause();
        return true;
    }
    const int status = Resume(0);
    // Finished or failed, there is nothing left to wake up for. A coroutine that yielded again
    // keeps the task active.
    if (status != 0 || !lua_isyielded(mState))
        Pause();
    return true;
}

bool TScript::InjectFunction()
{
    lua_pop(mState, 1);
    return false;
}

bool TScript::CoroutineActive(int) const
{
    return lua_isyielded(mState) != 0;
}

// Takes ownership of the table, which must be queued only once because each entry is deleted.
void TScript::DeferDeleteTable(TLuaTable* table)
{
    if (table)
        mDeferredTables.push_back(table);
}

void TScript::SetGlobalString(str name, str value)
{
    lua_pushstring(mState, name.c_str());
    lua_pushstring(mState, value.c_str());
    lua_settable(mState, LUA_GLOBALSINDEX);
}

// ---- style lookups ----

bool TScript::GetTag(const char* name, bool useDefault)
{
    return GetTagDepth(name, useDefault, 0);
}

// Looks in the table on top of the stack, or in the globals when there is none. On a miss,
// useDefault continues with "gCurrentDefaultStyle" instead of the table's own parent; from there
// on the "parent" links are followed. True leaves just the found value added on top, false leaves
// the stack unchanged.
bool TScript::GetTagDepth(const char* name, bool useDefault, int depth)
{
    lua_State* L = mState;
    if (!name)
        return false;
    const bool onTable = lua_istable(L, -1);
    lua_pushstring(L, name);
    lua_gettable(L, onTable ? -2 : LUA_GLOBALSINDEX);
    if (!lua_isnil(L, -1))
        return true;
    lua_pop(L, 1);

    if (useDefault) {
        lua_pushstring(L, "gCurrentDefaultStyle");
        lua_gettable(L, LUA_GLOBALSINDEX);
    } else if (onTable) {
        lua_pushstring(L, "parent");
        lua_gettable(L, -2);
    } else {
        lua_pushnil(L);
    }
    // The depth limit ends a chain that loops, such as a style naming itself as parent; the search
    // then reports a miss.
    if (lua_istable(L, -1) && depth < kMaxStyleDepth && GetTagDepth(name, false, depth + 1)) {
        // The value lies above the table it was found through. Removing that table at every level
        // leaves the value alone on the way back.
        lua_remove(L, -2);
        return true;
    }
    lua_pop(L, 1);
    return false;
}

bool TScript::GetIndex(int i)
{
    lua_State* L = mState;
    if (!lua_istable(L, -1))
        return false;
    // A raw read, so metatables are ignored. The element stays on top of its table on true; on
    // false the stack is as before.
    lua_rawgeti(L, -1, i);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    return true;
}

double TScript::GetNumber(const char* name, double def)
{
    if (!GetTag(name, true))
        return def;
    // The default stands for a missing value only; one that is present but not numeric reads as 0.
    const double value = lua_tonumber(mState, -1);
    lua_pop(mState, 1);
    return value;
}

str TScript::GetString(const char* name, const char* def)
{
    if (!GetTag(name, true))
        return str(def);
    // A value without a string form, such as a table, gives an empty string and not the default.
    return PopString();
}

bool TScript::GetBool(const char* name, bool def)
{
    lua_State* L = mState;
    if (!GetTag(name, true))
        return def;
    bool value = false;
    switch (lua_type(L, -1)) {
    case LUA_TBOOLEAN:
        value = lua_toboolean(L, -1) != 0;
        break;
    case LUA_TNUMBER:
        value = lua_tonumber(L, -1) != 0;
        break;
    // Strings are reported, not converted, so "true" and "false" both read as false.
    case LUA_TSTRING:
        WriteDbg("PopBool used on lua string %s", TextOf(L, -1).c_str());
        QM_ASSERT_AT(false, "false&&\"PopBool used on a string! Check your log for what string.\"",
                     "qmlib/include/script", 405);
        break;
    default:
        WriteDbg("PopBool used on a type that isn't a number, a boolean, or nil. (type: %d)", lua_type(L, -1));
        QM_ASSERT_AT(false, "false&&\"PopBool used on an invalid type.\"", "qmlib/include/script", 410);
        break;
    }
    lua_pop(L, 1);
    return value;
}

TColor TScript::GetColor(const char* name, const TColor& def)
{
    if (!GetTag(name, true))
        return def;
    // Checked here because PopColor would answer a default-constructed color, not the caller's
    // def.
    if (!lua_istable(mState, -1)) {
        lua_pop(mState, 1);
        return def;
    }
    return PopColor();
}

str TScript::PopString()
{
    if (lua_gettop(mState) == 0)
        return str();
    const std::string text = TextOf(mState, -1);
    lua_pop(mState, 1);
    return str(text.c_str());
}

TColor TScript::PopColor()
{
    lua_State* L = mState;
    TColor color;
    if (lua_gettop(L) == 0)
        return color;
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return color;
    }
    float* parts[4] = {&color.r, &color.g, &color.b, &color.a};
    for (int i = 0; i < 4; ++i) {
        // Each part read pushes the table one slot deeper: it is at -1 for the first and at -4 for
        // the fourth. The final pop of 5 removes the four parts and the table.
        lua_rawgeti(L, -1 - i, i + 1);
        *parts[i] = qmbind::NumberToFloat(lua_tonumber(L, -1));
    }
    lua_pop(L, 5);
    return color;
}

TFontDesc TScript::PopFont()
{
    lua_State* L = mState;
    TFontDesc font;
    font.size = 0;
    if (lua_gettop(L) == 0)
        return font;
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return font;
    }
    // The table lists name, size and color in that order. Each entry is popped before the next is
    // read, so the table is back at -1 every time.
    lua_rawgeti(L, -1, 1);
    font.name = PopString();
    lua_rawgeti(L, -1, 2);
    font.size = qmbind::NumberToInt(lua_tonumber(L, -1));
    lua_pop(L, 1);
    lua_rawgeti(L, -1, 3);
    font.color = PopColor();
    lua_pop(L, 1);
    return font;
}

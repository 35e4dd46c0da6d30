#ifndef QM_SCRIPT_H
#define QM_SCRIPT_H

#include "base/animtask.h"
#include "base/color.h"
#include "base/str.h"

#include <vector>

struct lua_State;
class TLuaTable;
class TLuaThread;

// A font read from a style table: name, size in pixels, colour.
struct TFontDesc {
    str name;
    int size = 16;
    TColor color;
};

// The engine's Lua host: one Lua state owned by an animation task.
//
// Lua runs either as a protected call, or as the host's coroutine: a chunk run
// through RunFunction with one result that returns a function has that
// function started on the state at once; the task then resumes it once per
// firing until it ends. While the coroutine is suspended, Lua that native code
// runs is first offered to InjectFunction as a closure (a subclass may hand it
// to the waiting coroutine); the base class runs it on top of the suspended
// coroutine.
//
// Every protected call uses the global "_ALERT" as its message handler; it
// logs the error when it happens and leaves nil as the error value.
class TScript : public TAnimTask {
public:
    // Takes the state (owned from now on), or opens a new one; the task starts
    // paused.
    explicit TScript(lua_State* state = nullptr);
    ~TScript() override;

    TScript(const TScript&) = delete;
    TScript& operator=(const TScript&) = delete;

    // Opens base, string and table and installs "_ALERT", "DebugOut",
    // "DumpTable" and "_SCRIPT".
    void LuaInit();

    // Runs a Lua file; true when it loaded and ran (and, when it returned a
    // function, that function started without error). A missing file, and
    // one that fails, is logged with its name. The stack is left as it was.
    bool RunScript(str file);
    // Runs Lua text or a precompiled chunk; a length of -1 means the whole
    // text. On success the chunk's result (or what a started coroutine
    // yielded) stays on the stack.
    void DoLuaString(str text, int length = -1);
    // Protected call of the function below nargs arguments; the Lua status
    // (0 success). Injects while the coroutine is suspended; starts a
    // returned function as the coroutine (one result); a failed first resume
    // gives its status with the message on top.
    int RunFunction(int nargs, int nresults);
    // Continues the suspended coroutine with the top nargs values as the
    // results of its yield; the Lua status. A state that is not suspended is
    // not resumed (error status).
    int Resume(int nargs);
    // One firing: resumes the coroutine; pauses the task when there is none
    // or it ended or failed.
    bool Animate() override;
    // Offered the closure on top of the stack while the coroutine is
    // suspended; pops it and declines (false) here.
    virtual bool InjectFunction();
    // True while the state is suspended in a yield.
    bool CoroutineActive(int unused = 0) const;

    // Queues a table handle for deletion at the next Resume or RunFunction
    // that is not nested inside a native call, or at destruction.
    void DeferDeleteTable(TLuaTable* table);
    void SetGlobalString(str name, str value);

    // Style lookups on the table on top of the stack (the default style
    // "gCurrentDefaultStyle" and "parent" chains; see GetTag).
    bool GetTag(const char* name, bool useDefault);
    bool GetIndex(int i);
    double GetNumber(const char* name, double def);
    str GetString(const char* name, const char* def);
    bool GetBool(const char* name, bool def);
    TColor GetColor(const char* name, const TColor& def);
    str PopString();
    TColor PopColor();
    TFontDesc PopFont();

    lua_State* GetState() const { return mState; }

    // The module search path set before a file runs.
    static str mLuaPath;

    // The globals' C functions.
    static int LuaError(lua_State* L);
    static void LuaDebugOut(str text);
    static int DumpTable(lua_State* L);

protected:
    lua_State* mState;
    TLuaThread* mThread;
    std::vector<TLuaTable*> mDeferredTables;

private:
    bool GetTagDepth(const char* name, bool useDefault, int depth);
    void DeleteDeferredTables();
    // True while Lua is running on the state (inside a native call).
    bool LuaRunning() const;
    // pcall with "_ALERT" inserted at stack index 1 as the message handler.
    int AlertCall(int nargs, int nresults);
};

#endif

/*
 * Runs a script host through files, strings and pushed functions, and checks results, log text and
 * stack height after each. A chunk that returns a function starts the host's one coroutine, which
 * runs to its first yield and is then resumed by task list passes or by direct Resume calls. While
 * it waits, further calls either run on top of it or are injected into it by a subclass. Other
 * tests cover style lookups, the globals offered to scripts, and how long native handles to Lua
 * values stay valid. Native functions called from Lua reach their host through static pointers,
 * which a test must set before the script runs.
 */
#include "qmlib/script/scriptfixture.h"

#include "script/luabind.h"
#include "script/luafunction.h"
#include "script/luatable.h"
#include "script/script.h"
#include "base/tasklist.h"

#include "lauxlib.h"
#include "lua.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using scripttest::Global;
using scripttest::LogCapture;

namespace {

const auto U = TTask::kTaskContextUpdate;
// Follows an error logged by the host's handler. It is compared as a whole, so the path and number
// must match the logged text exactly.
const char kAssertLine[] = "ASSERT(0) FAILED!! qmlib/src/core/script, 38";

// A log capture begun with mLog.Start is ended either by Stop, which gives separate lines, or by
// gtest's GetCapturedStderr, which gives the raw text with its line breaks.
class ScriptTest : public ::testing::Test {
protected:
    void Run(lua_State* L, const char* text) { ASSERT_EQ(0, lua_dostring(L, text)) << text; }

    scripttest::FakeTimer mTimer;
    scripttest::ScratchFiles mFiles;
    LogCapture mLog;
};

// A host whose subclass may take injected closures into its coroutine the way
// the window script does: nil as the message, the closure as the command.
class TInjectingScript : public TScript {
public:
    // The closure to run is on top of the stack when this is called, and both branches use it up.
    // True means that the coroutine took it and the resume succeeded.
    bool InjectFunction() override
    {
        ++offers;
        lua_State* L = GetState();
        if (!accept) {
            // A declined closure must be popped, or it would stay behind as an extra value.
            lua_pop(L, 1);
            return false;
        }
        lua_pushnil(L);
        // Moves nil below the closure, so that the flow's yield returns nil as msg and the closure
        // as cmd.
        lua_insert(L, -2);
        return Resume(2) == 0;
    }
    bool accept = true;
    // Counts declined offers too, which lets a test tell a refused offer from one that was not
    // made.
    int offers = 0;
};

// The flow waits in a yield with "waiting" set; a command it is resumed with
// runs after "waiting" was cleared.
const char kWaitingFlow[] =
    "waiting = false\n"
    "return function()\n"
    "  while true do\n"
    "    waiting = true\n"
    "    local msg, cmd = coroutine.yield()\n"
    "    waiting = false\n"
    "    if cmd then cmd() end\n"
    "  end\n"
    "end\n";

// Records whether the flow was waiting at the time of the call and how many arguments arrived. The
// sixth and seventh are kept separately because an injected or wrapped call passes on six. Two
// results show whether the caller gets them.
const char kProbe[] =
    "function Probe(...)\n"
    "  seenWaiting = waiting; count = arg.n; a1 = arg[1]; a6 = arg[6]; a7 = arg[7]\n"
    "  return 'probe', 'second'\n"
    "end\n";

// Leaves the function below its arguments 1 to 7, the order that RunFunction(7, n) works on.
void PushProbeWithSevenArguments(lua_State* L)
{
    lua_pushstring(L, "Probe");
    lua_gettable(L, LUA_GLOBALSINDEX);
    for (int i = 1; i <= 7; ++i)
        lua_pushnumber(L, i);
}

} // namespace

// RunScript itself makes the first pass of the loop, so the count is 1 before the list has run.
// Two list passes bring it to 3, and a third leaves the loop and ends the function.
TEST_F(ScriptTest, FileReturningFunctionRunsToFirstYieldThenOncePerPassAndPausesAtItsEnd)
{
    const std::string file = mFiles.Write("flow.lua",
                                          "passes = 0\n"
                                          "return function()\n"
                                          "  for i = 1, 3 do passes = passes + 1; coroutine.yield() end\n"
                                          "  finished = true\n"
                                          "end\n");
    TTaskList list;
    auto* script = new TScript;
    // The list takes the host over, so the test keeps a plain pointer and does not delete it.
    list.AdoptTask(script);
    lua_State* L = script->GetState();
    EXPECT_TRUE(script->IsPaused());  // a new host waits

    ASSERT_TRUE(script->RunScript(file.c_str()));
    EXPECT_EQ(0, lua_gettop(L));
    EXPECT_EQ("1", Global(L, "passes"));
    EXPECT_TRUE(script->CoroutineActive());
    EXPECT_FALSE(script->IsPaused());

    list.DoAll(U);
    EXPECT_EQ("2", Global(L, "passes"));
    list.DoAll(U);
    EXPECT_EQ("3", Global(L, "passes"));
    EXPECT_EQ("nil", Global(L, "finished"));
    // The loop has used up its three rounds, so this resume runs past it to the end, which also
    // pauses the host.
    list.DoAll(U);
    EXPECT_EQ("true", Global(L, "finished"));
    EXPECT_FALSE(script->CoroutineActive());
    EXPECT_TRUE(script->IsPaused());

    mLog.Start();
    list.DoAll(U);  // nothing left to run, nothing to report
    EXPECT_TRUE(mLog.Stop().empty());
    EXPECT_EQ("3", Global(L, "passes"));
}

// A number, no result and a table are tried in turn. None of them is a function, so the host stays
// paused and the results are dropped from the stack.
TEST_F(ScriptTest, ChunkWithoutFunctionResultRunsOnceAndStartsNothing)
{
    TScript script;
    lua_State* L = script.GetState();
    for (const char* body : {"runs = (runs or 0) + 1; return 5", "runs = (runs or 0) + 1", "runs = runs + 1; return {}"}) {
        const std::string file = mFiles.Write("plain.lua", body);
        EXPECT_TRUE(script.RunScript(file.c_str())) << body;
        EXPECT_EQ(0, lua_gettop(L));
        EXPECT_FALSE(script.CoroutineActive());
        EXPECT_TRUE(script.IsPaused());
    }
    // All three chunks share one state, so the global counts up from nil through 1 and 2 to 3.
    EXPECT_EQ("3", Global(L, "runs"));
}

TEST_F(ScriptTest, RunScriptWithoutFileFailsWithALogLineNamingItAndKeepsTheStack)
{
    TScript script;
    lua_State* L = script.GetState();
    // A value already on the stack shows that a failed run neither pops what it did not push nor
    // leaves anything behind.
    lua_pushstring(L, "sentinel");
    mLog.Start();
    EXPECT_FALSE(script.RunScript(""));
    EXPECT_FALSE(script.RunScript(mFiles.Path("missing.lua").c_str()));
    const std::vector<std::string> lines = mLog.Stop();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "RunScript: no script named");
    EXPECT_EQ(lines[1], "Script not found: " + mFiles.Path("missing.lua"));
    ASSERT_EQ(1, lua_gettop(L));
    EXPECT_STREQ("sentinel", lua_tostring(L, 1));
}

// The chunk reads LUA_PATH while it runs, so the path must be set before the file is executed.
TEST_F(ScriptTest, RunScriptSetsTheModulePath)
{
    TScript script;
    const std::string file = mFiles.Write("path.lua", "seen = LUA_PATH");
    ASSERT_TRUE(script.RunScript(file.c_str()));
    EXPECT_EQ("assets/?;?;../?;../../?", Global(script.GetState(), "seen"));
}

TEST_F(ScriptTest, ErrorLogLines)
{
    TScript script;
    lua_State* L = script.GetState();

    // A syntax error goes to _ALERT.
    const std::string bad = mFiles.Write("bad.lua", "x = = 1\n");
    mLog.Start();
    EXPECT_FALSE(script.RunScript(bad.c_str()));
    std::vector<std::string> lines = mLog.Stop();
    ASSERT_EQ(2u, lines.size());
    // Position 0 makes this a prefix check. The rest of the line is the Lua parser's own wording.
    EXPECT_EQ(0u, lines[0].find("Lua error: " + bad + ":1:")) << lines[0];
    EXPECT_EQ(kAssertLine, lines[1]);
    EXPECT_EQ(0, lua_gettop(L));

    // A run-time error is logged by the handler when it happens.
    const std::string boom = mFiles.Write("boom.lua", "error('boom')\n");
    mLog.Start();
    EXPECT_FALSE(script.RunScript(boom.c_str()));
    lines = mLog.Stop();
    ASSERT_EQ(3u, lines.size());
    EXPECT_EQ("Lua error: " + boom + ":1: boom", lines[0]);
    EXPECT_EQ(kAssertLine, lines[1]);
    // The 1 at the end is the status of the failed call, LUA_ERRRUN. The syntax error above has no
    // such line.
    EXPECT_EQ("Failed to run script " + boom + ": 1", lines[2]);
    EXPECT_EQ(0, lua_gettop(L));
}

TEST_F(ScriptTest, DoLuaStringReportsRunAndParseFailures)
{
    TScript script;
    lua_State* L = script.GetState();
    // The host calls this global with the error text if a script defines it, so the test can read
    // the message from Lua.
    Run(L, "function LuaErrorMessage(text) lastError = text end");

    mLog.Start();
    script.DoLuaString("error('bad')");
    std::string log = testing::internal::GetCapturedStderr();
    // The handler has already logged "bad" and leaves nil as the error value, so the second
    // message has no text between "Lua Error: " and the line break.
    EXPECT_EQ("Lua error: [string \"error('bad')\"]:1: bad\n" + std::string(kAssertLine) +
                  "\nDoLuaString Lua Error: \n\twhen running error('bad')\n",
              log);
    EXPECT_EQ("Lua Error: \n\twhen running", Global(L, "lastError"));
    ASSERT_EQ(1, lua_gettop(L));  // the nil error value stays
    EXPECT_TRUE(lua_isnil(L, 1));
    lua_settop(L, 0);

    mLog.Start();
    script.DoLuaString("x = = 1");
    log = testing::internal::GetCapturedStderr();
    const std::string expected = Global(L, "lastError");
    EXPECT_EQ(0u, expected.find("Lua Error: [string \"x = = 1\"]:1:")) << expected;
    // The ending is 14 characters long, counting the line break and the tab as one each. The
    // parser's message before it is not compared.
    EXPECT_EQ("\n\twhen parsing", expected.substr(expected.size() - 14));
    EXPECT_EQ("DoLuaString " + expected + " x = = 1\n", log);
    lua_settop(L, 0);

    // Success leaves the chunk's result; a length cuts the text.
    script.DoLuaString("return 40 + 2 -- and more", 13);
    // The first 13 characters are exactly "return 40 + 2", so the comment after them is not part
    // of the chunk.
    ASSERT_EQ(1, lua_gettop(L));
    EXPECT_EQ(42, lua_tonumber(L, 1));
    lua_settop(L, 0);
}

TEST_F(ScriptTest, FailedFirstResumeFailsRunScript)
{
    TTaskList list;
    auto* script = new TScript;
    list.AdoptTask(script);
    const std::string file = mFiles.Write("dead.lua", "return function() error('flow broke') end\n");
    mLog.Start();
    EXPECT_FALSE(script->RunScript(file.c_str()));
    const std::vector<std::string> lines = mLog.Stop();
    ASSERT_EQ(2u, lines.size());
    // A failed start is logged with "error" in small letters, while a failed Resume writes
    // "ERROR". The spelling tells which of the two went wrong.
    EXPECT_EQ("lua_resume error: " + file + ":1: flow broke", lines[0]);
    EXPECT_EQ("Failed to run script " + file + ": 1", lines[1]);
    EXPECT_TRUE(script->IsPaused());
    EXPECT_FALSE(script->CoroutineActive());
    EXPECT_EQ(0, lua_gettop(script->GetState()));

    // The state stays usable.
    const std::string good = mFiles.Write("good.lua", "return function() coroutine.yield() ok = true end\n");
    // A coroutine that died in its first run must not block the next one: this flow starts,
    // yields, and finishes in the following pass.
    EXPECT_TRUE(script->RunScript(good.c_str()));
    list.DoAll(U);
    EXPECT_EQ("true", Global(script->GetState(), "ok"));
}

// RunScript has already returned true when the error happens, so the pass logs one line, pauses
// the host and clears the stack.
TEST_F(ScriptTest, ErrorInsideTheRunningCoroutineIsLoggedByResume)
{
    TTaskList list;
    auto* script = new TScript;
    list.AdoptTask(script);
    const std::string file = mFiles.Write("later.lua", "return function() coroutine.yield() error('later') end\n");
    ASSERT_TRUE(script->RunScript(file.c_str()));
    mLog.Start();
    list.DoAll(U);
    const std::vector<std::string> lines = mLog.Stop();
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ("lua_resume ERROR: " + file + ":1: later", lines[0]);
    EXPECT_TRUE(script->IsPaused());
    EXPECT_EQ(0, lua_gettop(script->GetState()));
}

// With no coroutine waiting, Resume must refuse instead of calling the function that happens to
// lie below the argument.
TEST_F(ScriptTest, ResumeOfAStateThatIsNotSuspendedStartsNothing)
{
    TScript script;
    lua_State* L = script.GetState();
    Run(L, "function Stray() strayRan = true end");
    lua_pushstring(L, "Stray");
    lua_gettable(L, LUA_GLOBALSINDEX);
    lua_pushnumber(L, 1);
    mLog.Start();
    EXPECT_NE(0, script.Resume(1));
    const std::vector<std::string> lines = mLog.Stop();
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ("lua_resume ERROR: cannot resume non-suspended coroutine", lines[0]);
    EXPECT_EQ("nil", Global(L, "strayRan"));
    EXPECT_EQ(1, lua_gettop(L));  // the argument was taken, the function stays
}

// With one result wanted and a coroutine waiting, the call is packed into a closure that carries
// six arguments at most. The seventh is lost, and the flow is still waiting afterwards.
TEST_F(ScriptTest, BaseHostRunsCodeOnTopOfTheSuspendedCoroutineWithSixArguments)
{
    TScript script;
    lua_State* L = script.GetState();
    Run(L, kProbe);
    // The chunk returns the flow function, so this starts the coroutine and runs it to its first
    // yield.
    script.DoLuaString(kWaitingFlow);
    lua_settop(L, 0);
    ASSERT_TRUE(script.CoroutineActive());
    // The helper appears as a global once a call has been packed into a closure, as the check
    // after RunFunction shows.
    EXPECT_EQ("nil", Global(L, "GetClosure"));

    PushProbeWithSevenArguments(L);
    EXPECT_EQ(0, script.RunFunction(7, 1));
    EXPECT_EQ("true", Global(L, "seenWaiting"));  // ran while the flow waits
    EXPECT_EQ("6", Global(L, "count"));
    EXPECT_EQ("1", Global(L, "a1"));
    EXPECT_EQ("6", Global(L, "a6"));
    EXPECT_EQ("nil", Global(L, "a7"));
    EXPECT_EQ("function", Global(L, "GetClosure"));
    ASSERT_EQ(1, lua_gettop(L));
    EXPECT_TRUE(lua_isnil(L, 1));  // the closure drops the function's results
    EXPECT_TRUE(script.CoroutineActive());
}

// The flow clears "waiting" before it runs a command, so Probe sees false here. In a call on top
// of the coroutine it sees true.
TEST_F(ScriptTest, InjectedClosureRunsInsideTheWaitingCoroutine)
{
    TInjectingScript script;
    lua_State* L = script.GetState();
    Run(L, kProbe);
    script.DoLuaString(kWaitingFlow);
    lua_settop(L, 0);

    PushProbeWithSevenArguments(L);
    EXPECT_EQ(0, script.RunFunction(7, 1));
    EXPECT_EQ(1, script.offers);
    EXPECT_EQ("false", Global(L, "seenWaiting"));  // the flow ran it after its yield
    EXPECT_EQ("6", Global(L, "count"));
    EXPECT_TRUE(script.CoroutineActive());  // and waits again
    EXPECT_EQ("true", Global(L, "waiting"));
}

// The offer is made and refused, and the call still goes through with the same six arguments,
// outside the flow.
TEST_F(ScriptTest, SubclassThatDeclinesGetsTheCodeRunOnTop)
{
    TInjectingScript script;
    script.accept = false;
    lua_State* L = script.GetState();
    Run(L, kProbe);
    script.DoLuaString(kWaitingFlow);
    lua_settop(L, 0);

    PushProbeWithSevenArguments(L);
    EXPECT_EQ(0, script.RunFunction(7, 1));
    EXPECT_EQ(1, script.offers);
    EXPECT_EQ("true", Global(L, "seenWaiting"));
    EXPECT_EQ("6", Global(L, "count"));
    EXPECT_TRUE(script.CoroutineActive());
}

// Both conditions for an injection are broken in turn: first no coroutine is waiting, then two
// results are wanted. Either way the function is called directly and gets all seven arguments.
TEST_F(ScriptTest, NoInjectionForSeveralResultsOrWithoutCoroutine)
{
    TInjectingScript script;
    lua_State* L = script.GetState();
    Run(L, kProbe);

    PushProbeWithSevenArguments(L);  // nothing suspended: a plain call
    EXPECT_EQ(0, script.RunFunction(7, 1));
    EXPECT_EQ("7", Global(L, "count"));
    lua_settop(L, 0);

    script.DoLuaString(kWaitingFlow);
    lua_settop(L, 0);
    PushProbeWithSevenArguments(L);  // two results: on top, all arguments
    EXPECT_EQ(0, script.RunFunction(7, 2));
    // Covers both calls above, since the counter has not been touched since the host was made.
    EXPECT_EQ(0, script.offers);
    EXPECT_EQ("true", Global(L, "seenWaiting"));
    EXPECT_EQ("7", Global(L, "count"));
    ASSERT_EQ(2, lua_gettop(L));
    EXPECT_STREQ("probe", lua_tostring(L, 1));
    EXPECT_STREQ("second", lua_tostring(L, 2));
    lua_settop(L, 0);

    Run(L, "function Fails() error('x') end");
    lua_pushstring(L, "Fails");
    lua_gettable(L, LUA_GLOBALSINDEX);
    mLog.Start();
    // The error itself takes the first two log lines, and RunFunction adds the third.
    EXPECT_EQ(LUA_ERRRUN, script.RunFunction(0, 2));
    const std::vector<std::string> lines = mLog.Stop();
    ASSERT_EQ(3u, lines.size());
    // The 2 is the number of results asked for and the 1 is the status returned.
    EXPECT_EQ("TScript::RunFunction failure. Too many return results? (2, FAILURE CODE 1)", lines[2]);
    EXPECT_TRUE(lua_isnil(L, -1));
}

TEST_F(ScriptTest, StyleLookupsFallBackToTheDefaultStyle)
{
    TScript script;
    lua_State* L = script.GetState();
    // Each key has one source: "width" is just in the parent of desc, "size" in the default style,
    // and "font" and "color" in the default style's parent. A value found therefore tells which
    // table was searched.
    Run(L,
        "gCurrentDefaultStyle = { size = 12, parent = { font = 'base', color = { 0.5, 0.25, 1, 1 } } }\n"
        "desc = { name = 'ok', parent = { width = 99 }, flag = true, count = 3, zero = 0, label = 'x', tbl = {} }\n");
    lua_pushstring(L, "desc");
    lua_gettable(L, LUA_GLOBALSINDEX);

    EXPECT_EQ(str("ok"), script.GetString("name", "d"));
    EXPECT_EQ(7, script.GetNumber("width", 7));  // own parent chain not consulted
    EXPECT_EQ(12, script.GetNumber("size", 0));  // default style
    EXPECT_EQ(str("base"), script.GetString("font", ""));  // default style's parent
    const TColor color = script.GetColor("color", TColor(9, 9, 9, 9));
    EXPECT_EQ(TColor(0.5f, 0.25f, 1, 1), color);
    // The value is found but is a string and not a color table, so the caller's default is used.
    EXPECT_EQ(TColor(9, 9, 9, 9), script.GetColor("label", TColor(9, 9, 9, 9)));
    EXPECT_EQ(str("dflt"), script.GetString("missing", "dflt"));
    EXPECT_EQ(str(""), script.GetString("tbl", "d"));  // no string form
    EXPECT_EQ(0, script.GetNumber("label", 5));  // does not convert
    EXPECT_TRUE(script.GetBool("flag", false));
    EXPECT_TRUE(script.GetBool("count", false));
    // A number counts as true unless it is zero. The default of true is not used, because the key
    // exists.
    EXPECT_FALSE(script.GetBool("zero", true));
    EXPECT_TRUE(script.GetBool("missing", true));
    // Just desc is left, so the getters removed whatever they looked up.
    ASSERT_EQ(1, lua_gettop(L));

    // Without the default style the table's own parents count.
    ASSERT_TRUE(script.GetTag("width", false));
    EXPECT_EQ(99, lua_tonumber(L, -1));
    EXPECT_EQ(2, lua_gettop(L));
    lua_pop(L, 1);
    EXPECT_FALSE(script.GetTag("size", false));
    EXPECT_EQ(1, lua_gettop(L));

    // A string or a table where a bool is expected gives false, not the default, and each adds a
    // message and an assertion line to the log.
    mLog.Start();
    EXPECT_FALSE(script.GetBool("label", true));
    EXPECT_FALSE(script.GetBool("tbl", true));
    const std::vector<std::string> lines = mLog.Stop();
    ASSERT_EQ(4u, lines.size());
    EXPECT_EQ("PopBool used on lua string x", lines[0]);
    EXPECT_EQ("ASSERT(false&&\"PopBool used on a string! Check your log for what string.\") FAILED!! "
              "qmlib/include/script, 405",
              lines[1]);
    // Type 5 is Lua's number for a table.
    EXPECT_EQ("PopBool used on a type that isn't a number, a boolean, or nil. (type: 5)", lines[2]);
    EXPECT_EQ("ASSERT(false&&\"PopBool used on an invalid type.\") FAILED!! qmlib/include/script, 410", lines[3]);
    EXPECT_EQ(1, lua_gettop(L));

    // A parent chain that loops ends as not found.
    Run(L, "loop = {}; loop.parent = loop; gCurrentDefaultStyle = loop");
    EXPECT_FALSE(script.GetTag("nothing", true));
    EXPECT_EQ(1, lua_gettop(L));
}

// The Pop functions take their table off the stack, while GetIndex leaves it there and adds the
// element if there is one.
TEST_F(ScriptTest, PopFontColorAndIndex)
{
    TScript script;
    lua_State* L = script.GetState();

    lua_newtable(L);
    // Missing entries give an empty name, size 0 and the default color. This differs from a newly
    // made TFontDesc, whose size is 16.
    TFontDesc font = script.PopFont();
    EXPECT_EQ(str(""), font.name);
    EXPECT_EQ(0, font.size);
    EXPECT_EQ(TColor(), font.color);
    EXPECT_EQ(0, lua_gettop(L));

    Run(L, "f = { 'font.mvec', 16.9, { 0, 1, 0.5, 1 } }; c = { 1, nil, 0.5 }; huge = { 'x', 1e300 }");
    lua_pushstring(L, "f");
    lua_gettable(L, LUA_GLOBALSINDEX);
    font = script.PopFont();
    EXPECT_EQ(str("font.mvec"), font.name);
    // The fraction is cut off, not rounded: 16.9 becomes 16.
    EXPECT_EQ(16, font.size);
    EXPECT_EQ(TColor(0, 1, 0.5f, 1), font.color);
    EXPECT_EQ(0, lua_gettop(L));

    lua_pushstring(L, "huge");
    lua_gettable(L, LUA_GLOBALSINDEX);
    // 1e300 does not fit an int, so the size is held at the largest 32-bit value.
    EXPECT_EQ(2147483647, script.PopFont().size);

    lua_pushstring(L, "c");
    lua_gettable(L, LUA_GLOBALSINDEX);
    EXPECT_TRUE(script.GetIndex(3));
    EXPECT_EQ(0.5, lua_tonumber(L, -1));
    lua_pop(L, 1);
    // The second element is nil, so nothing is pushed and the table stays alone on the stack.
    EXPECT_FALSE(script.GetIndex(2));
    EXPECT_EQ(1, lua_gettop(L));
    // The missing second and fourth parts read as 0, which makes the alpha 0 as well.
    EXPECT_EQ(TColor(1, 0, 0.5f, 0), script.PopColor());
    EXPECT_EQ(0, lua_gettop(L));

    TFontDesc fresh;
    EXPECT_EQ(16, fresh.size);
    EXPECT_EQ(str(""), fresh.name);
}

TEST_F(ScriptTest, GlobalsOfTheHost)
{
    TScript script;
    lua_State* L = script.GetState();
    mLog.Start();
    // DumpTable writes nothing for a number or for no argument, so the four calls give two log
    // lines.
    Run(L, "DebugOut('hello'); DumpTable({ answer = 42 }); DumpTable(5); DumpTable()");
    std::vector<std::string> lines = mLog.Stop();
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ("Lua: hello", lines[0]);
    EXPECT_EQ("answer[string] - 42[number]", lines[1]);

    EXPECT_EQ("nil", Global(L, "io"));
    EXPECT_EQ("nil", Global(L, "os"));
    EXPECT_EQ("nil", Global(L, "math"));
    EXPECT_EQ("nil", Global(L, "debug"));
    EXPECT_EQ("function", Global(L, "_ALERT"));
    lua_pushstring(L, "_SCRIPT");
    lua_gettable(L, LUA_GLOBALSINDEX);
    // The global holds the host's own address, which lets native code that has just the state find
    // its host.
    EXPECT_EQ(&script, lua_touserdata(L, -1));
    lua_pop(L, 1);

    script.SetGlobalString("greeting", "hi there");
    EXPECT_EQ("hi there", Global(L, "greeting"));
    EXPECT_EQ(0, lua_gettop(L));
}

namespace {

TLuaTable* sKept = nullptr;
TScript* sHost = nullptr;
double sNestedRead = 0;

// Keeps the pointer but does not own the handle. The host releases it the next time it runs a
// script from outside a call.
void Keep(TLuaTable* table)
{
    sKept = table;
}

// Runs Lua from inside a native call, then reads its table argument.
void RunNested(TLuaTable* table)
{
    sHost->DoLuaString("nested = true");
    // Read after the nested run on purpose. The fallback of -1 would show that the element could
    // no longer be read.
    sNestedRead = table->GetNumber(1, -1);
}

} // namespace

TEST_F(ScriptTest, TableArgumentsLiveUntilTheHostRunsAgain)
{
    TScript script;
    lua_State* L = script.GetState();
    sHost = &script;
    lua_pushstring(L, "Keep");
    // The binding turns the script's table argument into a TLuaTable pointer before the native
    // function is called.
    lua_pushdirectclosure(L, &Keep, 0);
    lua_settable(L, LUA_GLOBALSINDEX);
    lua_pushstring(L, "RunNested");
    lua_pushdirectclosure(L, &RunNested, 0);
    lua_settable(L, LUA_GLOBALSINDEX);

    // The table is a weak key and its local ends with the chunk, so afterwards only the native
    // handle can keep it alive. Run goes straight to lua_dostring and not through the host, so it
    // does not release the handle.
    Run(L, "weak = setmetatable({}, { __mode = 'k' }); local t = { 7 }; weak[t] = true; Keep(t)");
    Run(L, "collectgarbage(); alive = next(weak) ~= nil");
    EXPECT_EQ("true", Global(L, "alive"));
    ASSERT_NE(nullptr, sKept);
    EXPECT_EQ(7, sKept->GetNumber(1, 0));
    EXPECT_EQ(0, sKept->GetNumber(2, 0));
    EXPECT_EQ(5, sKept->GetNumber(3, 5));

    // DoLuaString releases old handles before the chunk starts, so the collection inside the chunk
    // already finds the table unused. From here on sKept must not be read.
    script.DoLuaString("collectgarbage(); alive = next(weak) ~= nil");
    lua_settop(L, 0);
    EXPECT_EQ("false", Global(L, "alive"));  // the handle went before the chunk ran

    // Lua run from inside the call leaves the call's tables alone.
    script.DoLuaString("RunNested({ 11 })");
    lua_settop(L, 0);
    EXPECT_EQ("true", Global(L, "nested"));
    EXPECT_EQ(11, sNestedRead);
    // The host is local to this test, so the static pointers are cleared before it is destroyed.
    sHost = nullptr;
    sKept = nullptr;
}

TEST_F(ScriptTest, HandlesMayOutliveTheirHost)
{
    auto* script = new TScript;
    lua_State* L = script->GetState();
    lua_newtable(L);
    auto* table = new TLuaTable(L);
    lua_pushstring(L, "f");
    // The handle takes any value off the stack without checking that it is a function. Push then
    // gives the same string back.
    auto* function = new TLuaFunction(L);
    EXPECT_EQ(0, lua_gettop(L));
    function->Push();
    EXPECT_STREQ("f", lua_tostring(L, -1));
    lua_pop(L, 1);
    // Closing the state must reach the handles that are still held and set their state to null.
    // Otherwise the calls and deletes below would use a closed state.
    delete script;
    EXPECT_EQ(nullptr, table->GetState());
    table->PushValue(1);  // nothing to push to
    EXPECT_EQ(3, table->GetNumber(1, 3));
    delete table;
    delete function;
}

namespace {

// A native wait in the manner of the window script's message wait.
class TWaiter {
public:
    int Wait(lua_State* L)
    {
        ++waits;
        lua_pushstring(L, "yielded");
        // lua_yield has to be the return expression of a native function. The one value goes to
        // whoever resumed the coroutine, and the values of the next resume become the results of
        // Wait in the script.
        return lua_yield(L, 1);
    }
    int waits = 0;
};

} // namespace

TEST_F(ScriptTest, RawNativeMethodSuspendsTheCoroutineAndResumeDeliversValues)
{
    TTaskList list;
    auto* script = new TScript;
    list.AdoptTask(script);
    lua_State* L = script->GetState();
    TWaiter waiter;
    lua_pushstring(L, "Wait");
    // The closure calls this very object, as its counter shows later, so the object must live as
    // long as the script may call Wait.
    lua_pushdirectclosure(L, &waiter, &TWaiter::Wait, 0);
    lua_settable(L, LUA_GLOBALSINDEX);

    script->DoLuaString("return function() got = Wait(); again = Wait() end");
    ASSERT_EQ(1, lua_gettop(L));
    EXPECT_STREQ("yielded", lua_tostring(L, 1));  // what the coroutine yielded
    lua_settop(L, 0);
    EXPECT_EQ(1, waiter.waits);

    lua_pushstring(L, "message");
    // The one value on the stack becomes the result of the first Wait. The flow stores it in "got"
    // and goes on into the second Wait, so the count is already 2 when Resume returns.
    EXPECT_EQ(0, script->Resume(1));
    EXPECT_EQ("message", Global(L, "got"));
    EXPECT_EQ(2, waiter.waits);
    lua_settop(L, 0);

    list.DoAll(U);  // a pass resumes with no values
    EXPECT_EQ("nil", Global(L, "again"));
    EXPECT_EQ(2, waiter.waits);
    EXPECT_FALSE(script->CoroutineActive());
    EXPECT_TRUE(script->IsPaused());
}

namespace {

// StartAnother has no parameters, so it finds its host here.
TScript* sRunner = nullptr;

// Runs a chunk that returns a function while the host's coroutine runs.
void StartAnother()
{
    // Called while the flow is running, so the returned function would need a second coroutine on
    // the same state, and its start is refused.
    sRunner->DoLuaString("return function() end");
}

} // namespace

TEST_F(ScriptTest, NoSecondCoroutineWhileTheFirstRuns)
{
    TTaskList list;
    auto* script = new TScript;
    list.AdoptTask(script);
    lua_State* L = script->GetState();
    sRunner = script;
    lua_pushstring(L, "StartAnother");
    lua_pushdirectclosure(L, &StartAnother, 0);
    lua_settable(L, LUA_GLOBALSINDEX);

    // The start runs to the first yield. The first pass makes the refused attempt and stops at the
    // second yield, and the next pass sets "done".
    script->DoLuaString("return function() coroutine.yield(); StartAnother(); coroutine.yield(); done = true end");
    lua_settop(L, 0);
    mLog.Start();
    list.DoAll(U);
    const std::string log = testing::internal::GetCapturedStderr();
    // Just this part of the log is looked for, so other lines around it do not matter.
    EXPECT_NE(std::string::npos, log.find("lua_resume error: cannot resume non-suspended coroutine")) << log;
    EXPECT_TRUE(script->CoroutineActive());  // the first flow goes on
    EXPECT_FALSE(script->IsPaused());
    list.DoAll(U);
    EXPECT_EQ("true", Global(L, "done"));
    sRunner = nullptr;
}

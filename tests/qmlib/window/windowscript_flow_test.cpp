// The screen flow's coroutine: the native wait, the queues, modal windows
// from Lua, posting, injection, and the prelude's waiting loops.

#include "qmlib/window/windowscriptfixture.h"

#include "window/button.h"
#include "window/flashhost.h"
#include "window/modalwindow.h"
#include "window/movieplayer.h"

using namespace wstest;

namespace {

bool Has(const std::vector<std::string>& lines, const std::string& part)
{
    for (const std::string& l : lines)
        if (l.find(part) != std::string::npos)
            return true;
    return false;
}

struct PlayerLog {
    bool playing = false;
    int stops = 0;
};
PlayerLog gPlayer;
class FakePlayer : public TMoviePlayer {
public:
    bool Open(const char*) override { return true; }
    void Play(bool) override { gPlayer.playing = true; }
    bool IsPlaying() override { return gPlayer.playing; }
    void Stop() override
    {
        gPlayer.playing = false;
        ++gPlayer.stops;
    }
};
TMoviePlayer* MakeFakePlayer() { return new FakePlayer; }

} // namespace

class WindowScriptFlowTest : public ScriptTest {
protected:
    void Post(int type, const char* name) { mManager->PostWindowMessage(new TMessage(type, name, nullptr)); }
};

TEST_F(WindowScriptFlowTest, MessagesWakeTheWaitAndQueueWhileLuaRuns)
{
    StartFlow("got = {} while true do local m = WaitForMessage() table.insert(got, m.name) "
              "if m.name == 'last' then return end end");
    ASSERT_TRUE(mScript->CoroutineActive());
    EXPECT_EQ(mScript->GetWaitState(), 3);
    EXPECT_TRUE(mScript->IsPaused());  // no time-out: a nil delay waits for a message

    Turn(5000);
    EXPECT_TRUE(mScript->CoroutineActive());
    EXPECT_EQ(G("got[1]"), "nil");
    Post(3, "first");
    Tick();
    ASSERT_EQ(Run("n1 = got[1]"), "");
    EXPECT_EQ(G("n1"), "first");

    // Two messages arriving while Lua runs are queued and come out newest first.
    ASSERT_EQ(Run("ok = true"), "");
    lua_State* state = L;
    (void)state;
    EXPECT_TRUE(mScript->CoroutineActive());
    ASSERT_EQ(Run("gMessageQueue = {}"), "");
    // Lua is running inside this native call: the script queues.
    TWindowScript* script = mScript;
    struct Poster {
        static int Call(lua_State* L)
        {
            TWindowScript* s = static_cast<TWindowScript*>(lua_touserdata(L, lua_upvalueindex(1)));
            s->OnMessage(new TMessage(3, "older", nullptr), nullptr);
            s->OnMessage(new TMessage(3, "newer", nullptr), nullptr);
            return 0;
        }
    };
    lua_pushstring(L, "PostTwo");
    lua_pushlightuserdata(L, script);
    lua_pushcclosure(L, &Poster::Call, 1);
    lua_settable(L, LUA_GLOBALSINDEX);
    scripttest::LogCapture log;
    log.Start();
    ASSERT_EQ(Run("PostTwo(); queued = table.getn(gMessageQueue)"), "");
    EXPECT_TRUE(Has(log.Stop(), "TWindowScript::OnMessage: Queueing message"));
    EXPECT_EQ(G("queued"), "2");
    Post(3, "wake");
    Tick();
    ASSERT_EQ(Run("n2, n3, n4 = got[2], got[3], got[4]"), "");
    EXPECT_EQ(G("n2"), "wake");
    EXPECT_EQ(G("n3"), "newer");
    EXPECT_EQ(G("n4"), "older");
    Post(3, "last");
    Tick();
    EXPECT_FALSE(mScript->CoroutineActive());
}

TEST_F(WindowScriptFlowTest, AWaitOutsideTheFlowChangesNothing)
{
    StartFlow("HandleGetMessage(100) woke = true");
    ASSERT_FALSE(mScript->IsPaused());
    EXPECT_NE(Run("HandleGetMessage()").find("yield"), std::string::npos);
    EXPECT_FALSE(mScript->IsPaused());  // the flow's time-out still stands
    Turn(150);
    EXPECT_EQ(G("woke"), "true");
}

TEST_F(WindowScriptFlowTest, TimeOutsAndPause)
{
    StartFlow("a = HandleGetMessage(50); timedOut = (a == nil); "
              "Pause(500, true); paused = GetTimer(); Pause(500); done = true");
    EXPECT_FALSE(mScript->IsPaused());
    Turn(20);
    EXPECT_EQ(G("timedOut"), "nil");
    Turn(40);
    EXPECT_EQ(G("timedOut"), "true");
    // Pause keeps other messages and ends early on a key.
    Post(3, "kept");
    Turn(10);
    Post(4, "raw:x");
    Turn(10);
    EXPECT_EQ(G("paused"), "1080");
    ASSERT_EQ(Run("q = table.getn(gMessageQueue); qn = gMessageQueue[1].name"), "");
    EXPECT_EQ(G("q"), "1");
    EXPECT_EQ(G("qn"), "kept");
    for (int i = 0; i < 60 && G("done") != "true"; ++i)
        Turn(10);
    EXPECT_EQ(G("done"), "true");
}

TEST_F(WindowScriptFlowTest, ButtonCommandsRunInsideTheWaitOrQueue)
{
    ASSERT_EQ(Run("MakeDialog{ Button{ name='b', w=50, h=20, command=function() pressed = (pressed or 0) + 1;"
                  " return 'r' end } }"),
              "");
    TButton* button = TWindow::GetCast<TButton>(Find("b"));
    ASSERT_NE(button, nullptr);
    // Pressed while no flow waits: its message and command are queued; the
    // message comes out first, without running a command.
    button->DoCommand();
    EXPECT_EQ(G("pressed"), "nil");
    StartFlow("local m = WaitForMessage() first = m.type; local m2 = WaitForMessage() second = m2.type "
              "WaitForMessage(10) third = true");
    EXPECT_EQ(G("first"), "8");
    EXPECT_EQ(G("pressed"), "nil");
    // Pressed while the flow waits: runs inside WaitForMessage, which returns the kLuaAction message.
    button->DoCommand();
    EXPECT_EQ(G("pressed"), "1");
    EXPECT_EQ(G("second"), "8");
    EXPECT_EQ(G("gYieldResult"), "r");
    // The queued command runs at a wait that brings no command of its own.
    Turn(20);
    EXPECT_EQ(G("pressed"), "2");
    EXPECT_EQ(G("third"), "true");
}

TEST_F(WindowScriptFlowTest, PostedObjectsComeBackAndCloseMessagesClose)
{
    StartFlow("local m = CreateNamedMessage(1000, 'slider') PostMessage(m) PostMessage('nothing')"
              " local back = WaitForMessage() same = (back == m) extra = back.name"
              " id = PushModal('dialog.lua') MakeDialog{ Window{ name='w', w=10, h=10 } } CloseWindow('value')"
              " WaitForCloseMessage(id) result = gReturnValue");
    // One tick delivers the posted object and the close message; the closed
    // message comes when the dialog is deleted at the next event.
    Tick();
    EXPECT_EQ(G("same"), "true");
    EXPECT_EQ(G("extra"), "slider");
    EXPECT_EQ(G("id").size(), 8u);
    EXPECT_EQ(mManager->GetTopModalWindow(), mScreen);
    EXPECT_EQ(G("result"), "nil");
    Tick();
    EXPECT_EQ(G("result"), "value");
    EXPECT_FALSE(mScript->CoroutineActive());
}

TEST_F(WindowScriptFlowTest, DoModalAndRememberedCloses)
{
    scratch.Write("dlg.lua", "MakeDialog{ Window{ name='inside', w=20, h=20 } } CloseWindow(42)");
    const std::string rel = scratch.Path("dlg.lua");
    ASSERT_EQ(Run("function ReadFile(name) return dofile(name) end"), "");
    StartFlow("v = DoModal('" + rel + "') left = gReturnValue");
    for (int i = 0; i < 4; ++i)
        Tick();
    EXPECT_EQ(G("v"), "42");
    EXPECT_EQ(G("left"), "nil");

    // A close of B arriving while waiting for A is remembered.
    StartFlow("a = PushModal('a') b = PushModal('b') DoPopModal() WaitForCloseMessage(b) gotB = true "
              "DoPopModal() WaitForCloseMessage(a) gotA = true");
    for (int i = 0; i < 4; ++i)
        Tick();
    EXPECT_EQ(G("gotB"), "true");
    EXPECT_EQ(G("gotA"), "true");

    ASSERT_EQ(Run("r = DisplayDialog({ '' })"), "");
    EXPECT_EQ(mManager->GetTopModalWindow(), mScreen);
}

TEST_F(WindowScriptFlowTest, InjectionIntoTheWaitingFlow)
{
    StartFlow("while true do WaitForMessage() end");
    ASSERT_EQ(mScript->GetWaitState(), 3);
    // A native caller's function runs inside the wait; its result comes back.
    const int top = lua_gettop(L);
    luaL_loadbuffer(L, "injected = 6 * 7", 16, "inject");
    ASSERT_EQ(mScript->RunFunction(0, 1), 0);
    lua_settop(L, top);
    EXPECT_EQ(G("injected"), "42");
    EXPECT_TRUE(mScript->CoroutineActive());
}

TEST_F(WindowScriptFlowTest, InjectionIntoAPlainYield)
{
    // While the flow waits in a plain yield the function still runs.
    StartFlow("Yield() yielded = true");
    const int top = lua_gettop(L);
    luaL_loadbuffer(L, "ran = true; return 1", 20, "inject");
    ASSERT_EQ(mScript->RunFunction(0, 1), 0);
    lua_settop(L, top);
    EXPECT_EQ(G("ran"), "true");
    EXPECT_EQ(G("yielded"), "nil");
}

TEST_F(WindowScriptFlowTest, RefusedMessagesAndLuaErrors)
{
    // Suspended outside a message wait: a message is refused (the manager deletes it).
    StartFlow("coroutine.yield()");
    TMessage* m = new TMessage(3, "refused", nullptr);
    EXPECT_FALSE(mScript->OnMessage(m, nullptr));
    delete m;
    mScript->Resume(0);
    ASSERT_FALSE(mScript->CoroutineActive());

    scripttest::LogCapture log;
    log.Start();
    StartFlow("WaitForMessage() local x = nil; x.field = 1");
    Post(3, "boom");
    Tick();
    const std::vector<std::string> lines = log.Stop();
    EXPECT_TRUE(Has(lines, "Lua error: ")) << lines.size();
    EXPECT_TRUE(Has(lines, ":1:"));  // the position
    EXPECT_EQ(mScript->GetWaitState(), 0);
    EXPECT_FALSE(mScript->CoroutineActive());
    // Later messages queue up in Lua.
    Post(3, "later");
    Tick();
    ASSERT_EQ(Run("q = table.getn(gMessageQueue)"), "");
    EXPECT_EQ(G("q"), "1");
}

TEST_F(WindowScriptFlowTest, TheManagerSaysWhetherAFileRanAndWhetherTheFlowLives)
{
    const std::string good = scratch.Write("good.lua", "ranGood = (ranGood or 0) + 1");
    const std::string bad = scratch.Write("bad.lua", "local x = nil\nx.field = 1");
    scripttest::LogCapture log;
    log.Start();
    const bool missing = mManager->RunScript(mScreen, "scripts/nosuchfile.lua");
    const std::vector<std::string> lines = log.Stop();
    EXPECT_FALSE(missing);
    EXPECT_TRUE(Has(lines, "Script not found: scripts/nosuchfile.lua"));

    // Without a flow a file runs as a call of its own.
    EXPECT_FALSE(mManager->IsFlowRunning());
    EXPECT_TRUE(mManager->RunScript(mScreen, good.c_str()));
    EXPECT_FALSE(mManager->RunScript(mScreen, bad.c_str()));
    EXPECT_FALSE(mManager->IsFlowRunning());

    // In the waiting flow: a good file leaves it waiting, a failing one ends it.
    StartFlow("while true do WaitForMessage() end");
    EXPECT_TRUE(mManager->IsFlowRunning());
    EXPECT_TRUE(mManager->RunScript(mScreen, good.c_str()));
    EXPECT_EQ(G("ranGood"), "2");
    EXPECT_TRUE(mManager->IsFlowRunning());
    mManager->RunScript(mScreen, bad.c_str());
    EXPECT_FALSE(mManager->IsFlowRunning());

    // A flow that returned is not running either.
    StartFlow("WaitForMessage()");
    EXPECT_TRUE(mManager->IsFlowRunning());
    Post(3, "go");
    Tick();
    EXPECT_FALSE(mManager->IsFlowRunning());
}

TEST_F(WindowScriptFlowTest, ClearModalChildrenOrphansThem)
{
    ASSERT_EQ(Run("id = PushModal('screen2') MakeDialog{ Window{ name='kid', w=30, h=30 } }"), "");
    TWindow* top = mManager->GetTopModalWindow();
    bool deleted = false;
    windowtest::LogWindow* extra = new windowtest::LogWindow("extra");
    extra->deleted = &deleted;
    top->AdoptChild(extra, false);
    ASSERT_EQ(Run("ClearModalChildren()"), "");
    EXPECT_TRUE(top->GetChildren().empty());
    EXPECT_FALSE(deleted);  // still usable by whoever is on the stack
    EXPECT_EQ(top->mRect, TRect(0, 0, 0, 0));
    Tick();
    EXPECT_TRUE(deleted);
}

TEST_F(WindowScriptFlowTest, MoviesAndTheSplash)
{
    EXPECT_EQ(Run("a = StartMovie('') b = StartMovie('intro.mov') c = IsMoviePlaying()"), "");
    EXPECT_EQ(G("a"), "false");
    EXPECT_EQ(G("b"), "false");
    EXPECT_EQ(G("c"), "false");
    EXPECT_EQ(mScript->GetMovie(), nullptr);

    // Neither a movie nor an image: the splash pops at once (after its two pauses).
    StartFlow("DisplaySplash('intro.mov', 'missing.png', 3000) done = true");
    EXPECT_NE(mManager->GetTopModalWindow(), mScreen);
    for (int i = 0; i < 20 && G("done") != "true"; ++i)
        Turn(10);
    EXPECT_EQ(G("done"), "true");
    Tick();
    EXPECT_EQ(mManager->GetTopModalWindow(), mScreen);

    // An image shows until its time is up.
    Images()["splash.png"] = {800, 600, false};
    StartFlow("DisplaySplash('', 'splash.png', 1000) shown = true");
    for (int i = 0; i < 5; ++i)
        Turn(50);
    EXPECT_NE(Find("splashimage"), nullptr);
    EXPECT_EQ(G("shown"), "nil");
    for (int i = 0; i < 20; ++i)
        Turn(100);
    EXPECT_EQ(G("shown"), "true");

    // A player that plays: drawing is suspended until the movie stops.
    scratch.Write("intro.mov", "movie");
    TFlashHost::SetPlayerMaker(&MakeFakePlayer);
    ASSERT_EQ(Run("b = StartMovie('" + scratch.Path("intro.mov") + "') c = IsMoviePlaying()"), "");
    EXPECT_EQ(G("b"), "true");
    EXPECT_EQ(G("c"), "true");
    EXPECT_TRUE(mManager->IsDrawingSuspended());
    ASSERT_EQ(Run("StopMovie()"), "");
    EXPECT_FALSE(mManager->IsDrawingSuspended());
    EXPECT_EQ(gPlayer.stops, 1);
    TFlashHost::SetPlayerMaker(nullptr);
}

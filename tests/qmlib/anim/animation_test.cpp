/*
 * Plays small scripted animations on a fake clock and checks the frame, alpha, children and drawn
 * sprites at exact milliseconds. A test writes its files, hands the animation mClock and calls
 * Init, then Play, which runs the script at once up to its first wait; after that the script moves
 * on only when Run or Advance passes the platform's update tasks, or when Pause(false) resumes it.
 * Scripts and C++ meet in two numberings: frames{1} shows what GetCurrentFrame reports as 0, while
 * SetCurrentFrame counts from 0 on both sides. Draw results are read from the log that Recorded()
 * returns.
 */
#include "qmlib/anim/animfixture.h"

#include "anim/animation.h"
#include "anim/animationdata.h"
#include "script/script.h"

#include "lua.h"

#include <chrono>
#include <cmath>

using namespace animtest;

namespace {

class AnimationTest : public AnimTest {
protected:
    // An animation file of n frames 8 by 8 in a row, with the script (none:
    // the default script).
    void Anim(const std::string& name, int n, const std::string& script = "")
    {
        // The sheet written below is 512 by 8 pixels, room for 64 cells of 8 by 8, so n must not
        // exceed 64.
        std::string d = "image sheet.png\n";
        d += "grid f " + std::to_string(n) + " 64 8 8 4 4\n";
        // A one-line script that ends in ".lua" is taken as the path of a script file, such as
        // "scripts/walk.lua"; other non-empty text goes inline between the END marks. An empty
        // script adds no script line at all.
        if (script.find('\n') == std::string::npos && script.size() > 4 &&
            script.compare(script.size() - 4, 4, ".lua") == 0)
            d += "script " + script + "\n";
        else if (!script.empty())
            d += "script <<END\n" + script + "\nEND\n";
        WriteAnm(name, d);
        WriteSheet("sheet.png", 512, 8);
    }
    // The global of the animation's current host, as a number.
    double Global(TAnimation& a, const char* name)
    {
        // Needs an attached host: after done() GetScript() is null. A global that was never set
        // reads as 0, because lua_tonumber turns nil into 0, and tests use this to show that a
        // line has not run yet. The pop leaves the stack of the animation's own state as it was.
        lua_State* L = a.GetScript()->GetState();
        lua_pushstring(L, name);
        lua_gettable(L, LUA_GLOBALSINDEX);
        const double v = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return v;
    }
    // A failed ASSERT here leaves only this helper, so the test is marked as failed but its body
    // goes on. TearDown ends the 2D mode that this opens.
    void Begin() { ASSERT_TRUE(mPlatform->Begin2d()); }
};

TEST_F(AnimationTest, DefaultScriptShowsEveryFrameAtItsTime)
{
    Anim("three.anm", 3);
    TAnimation a;
    a.SetClock(&mClock);
    ASSERT_TRUE(a.Init("three.anm", "", ""));
    // Starting from frame 2 makes the 0 after Play meaningful: the script has already shown its
    // first frame before any time passes.
    a.SetCurrentFrame(2);
    a.Play("DoAnim", false);
    EXPECT_EQ(a.GetCurrentFrame(), 0);
    EXPECT_TRUE(a.IsPlaying());
    // The default script holds a frame for 60 ms, so the changes come at 60 and 120 ms. The last
    // frame gets its full time as well, and the play ends at 180 ms with that frame still set.
    Run(59);
    EXPECT_EQ(a.GetCurrentFrame(), 0);
    Run(1);
    EXPECT_EQ(a.GetCurrentFrame(), 1);
    Run(60);
    EXPECT_EQ(a.GetCurrentFrame(), 2);
    EXPECT_TRUE(a.IsPlaying());
    Run(60);
    EXPECT_FALSE(a.IsPlaying());
    EXPECT_EQ(a.GetCurrentFrame(), 2);
    // Stop keeps texture and frame.
    a.Stop();
    Begin();
    a.Draw(50, 60, 1, 1, 0, 0);
    ASSERT_EQ(Recorded().sprites.size(), 1u);
    EXPECT_EQ(Recorded().sprites[0].position.x, 50);
}

TEST_F(AnimationTest, PausedClockFreezesAndLateWakeUpsDoNotCatchUp)
{
    Anim("four.anm", 4, "function DoAnim() delay(100) frames{1,2,3,4} end");
    TAnimation a;
    a.SetClock(&mClock);
    ASSERT_TRUE(a.Init("four.anm", "", ""));
    a.Play("DoAnim");
    Run(100, 10);
    EXPECT_EQ(a.GetCurrentFrame(), 1);
    // The platform's time and tasks run on for 500 ms, but mClock stands still, so the wait that
    // began at 100 ms does not come due.
    mClock.Pause();
    Run(500, 10);
    EXPECT_EQ(a.GetCurrentFrame(), 1);
    mClock.Start();
    // One late pass: one frame, the next wait counts from now.
    Advance(250);
    EXPECT_EQ(a.GetCurrentFrame(), 2);
    // The late pass came 250 ms into a wait of 100 ms, yet showed one frame and not two. The next
    // wait runs from that pass, so 90 ms are too short and 100 ms are enough.
    Run(90, 10);
    EXPECT_EQ(a.GetCurrentFrame(), 2);
    Run(10, 10);
    EXPECT_EQ(a.GetCurrentFrame(), 3);
}

TEST_F(AnimationTest, LibraryWaitsDelaysAndFades)
{
    Anim("lib.anm", 4,
         "function Fade() fadeout(4) frames{1,2,3,4} end\n"
         "function Slow() delay(100) frames{1,2} end\n"
         "function Fast() frames{1,2} end\n"
         "function Ends() SetCurrentFrame(3) end\n"
         "function Hold() frames{2} WaitLuaNextFrame() frames{3} end\n"
         "function Paused() pause(30) SetCurrentFrame(1) showFrame() SetCurrentFrame(2) end\n"
         "function Rnd() r1 = random(5, 5) r2 = random(0, 3) end\n");
    TAnimation a;
    a.SetClock(&mClock);
    ASSERT_TRUE(a.Init("lib.anm", "", ""));

    a.Play("Fade");
    std::vector<float> alphas;
    // Alpha is read before the time moves, so alphas[0] belongs to the first frame, which
    // fadeout(4) has already lowered by a quarter: 1 - 0.25 = 0.75. The fourth frame reaches 0,
    // and the library's alphadelta is then back at 0.
    for (int i = 0; i < 4; ++i) {
        alphas.push_back(a.GetAlpha());
        Run(16);
    }
    EXPECT_FLOAT_EQ(alphas[0], 0.75f);
    EXPECT_FLOAT_EQ(alphas[1], 0.5f);
    EXPECT_FLOAT_EQ(alphas[2], 0.25f);
    EXPECT_NEAR(alphas[3], 0.0f, 1e-6);
    EXPECT_NEAR(Global(a, "alphadelta"), 0.0, 1e-9);

    // delay holds for the play; a new play starts again at 16 ms.
    a.Play("Slow");
    Run(99);
    EXPECT_EQ(a.GetCurrentFrame(), 0);
    Run(1);
    EXPECT_EQ(a.GetCurrentFrame(), 1);
    EXPECT_FLOAT_EQ(a.GetAlpha(), 1.0f);  // a new play resets the alpha
    a.Play("Fast");
    Run(16);
    EXPECT_EQ(a.GetCurrentFrame(), 1);

    // Ends never waits, so it is finished by the time Play returns. Its argument 3 is the last of
    // four frames, counted from 0.
    a.Play("Ends");
    EXPECT_FALSE(a.IsPlaying());
    EXPECT_EQ(a.GetCurrentFrame(), 3);

    // No argument: waits until resumed.
    a.Play("Hold");
    Run(500, 50);
    EXPECT_EQ(a.GetCurrentFrame(), 1);
    EXPECT_TRUE(a.IsPlaying());
    // Hold's first wait ran out during the 500 ms and the script then stopped in the open-ended
    // one. Pause(false) resumes it within the call, so frame 2 is there without another pass.
    a.Pause(false);
    EXPECT_EQ(a.GetCurrentFrame(), 2);

    // Play itself leaves the frame alone: the 2 still seen at 29 ms comes from Hold. At 30 ms the
    // script sets frame 1, and showFrame() holds it for the usual 16 ms before frame 2.
    a.Play("Paused");
    Run(29);
    EXPECT_EQ(a.GetCurrentFrame(), 2);
    Run(1);
    EXPECT_EQ(a.GetCurrentFrame(), 1);
    Run(16);
    EXPECT_EQ(a.GetCurrentFrame(), 2);

    // The upper bound is excluded, so random(0, 3) yields 0, 1 or 2. Equal bounds are allowed and
    // return that value.
    a.Play("Rnd");
    EXPECT_EQ(Global(a, "r1"), 5);
    const double r2 = Global(a, "r2");
    EXPECT_TRUE(r2 == 0 || r2 == 1 || r2 == 2) << r2;
    EXPECT_EQ(a.Random(0, 3) < 3, true);
    EXPECT_EQ(a.Random(7, 7), 7);
}

TEST_F(AnimationTest, GameFramesHoldUntilTheScriptSetsAnother)
{
    Anim("g.anm", 4, "function DoAnim() delay(50) frames{1,2} end");
    TAnimation a;
    a.SetClock(&mClock);
    ASSERT_TRUE(a.Init("g.anm", "", ""));
    a.Play("DoAnim");
    // With four frames the valid numbers are 0 to 3. The game's choice does not disturb the
    // script's wait, which still ends at 50 ms and then replaces it.
    a.SetCurrentFrame(3);
    a.SetCurrentFrame(4);   // ignored
    a.SetCurrentFrame(-2);  // ignored
    Run(49);
    EXPECT_EQ(a.GetCurrentFrame(), 3);
    Run(1);
    EXPECT_EQ(a.GetCurrentFrame(), 1);
    // Unlike -2, -1 is accepted and means no frame: Draw then records no sprite at all.
    a.SetCurrentFrame(-1);
    Begin();
    a.Draw(0, 0, 1, 1, 0, 0);
    EXPECT_TRUE(Recorded().sprites.empty());
}

TEST_F(AnimationTest, ChildrenDrawAtOffsetsAndGoAfterDone)
{
    Anim("child.anm", 2,
         "function DoAnim() delay(40) frames{1,2} end\n"
         "function Quit() delay(40) frames{1,2} done() end");
    Anim("parent.anm", 2,
         "function DoAnim() c = spawn{\"child.anm\", x = 10, y = -5} d = spawn{\"child.anm\", anim = \"Quit\"}"
         " delay(1000) frames{1} end");
    TAnimation a;
    a.SetClock(&mClock);
    ASSERT_TRUE(a.Init("parent.anm", "", ""));
    a.Play("DoAnim");
    // spawn returns an id to the script, and ChildIsPlaying takes that id. An id that belongs to
    // no child reads as not playing.
    const long c = static_cast<long>(Global(a, "c"));
    const long d = static_cast<long>(Global(a, "d"));
    EXPECT_TRUE(a.ChildIsPlaying(c));
    EXPECT_TRUE(a.ChildIsPlaying(d));
    EXPECT_FALSE(a.ChildIsPlaying(c + d + 100));
    ASSERT_EQ(a.GetData()->mChildren.size(), 2u);

    Begin();
    // The parent is drawn first, then the children in the order of spawning. The parent's alpha is
    // 0.8 * 0.5 = 0.4 and its child's 0.4 * 0.5 = 0.2; the first child lands at 100 + 10, 200 - 5,
    // and the second, spawned without x, at the parent's x.
    a.SetAlpha(0.5f);
    a.Draw(100, 200, 0.8f, 1, 0, 0);
    ASSERT_EQ(Recorded().sprites.size(), 3u);
    EXPECT_FLOAT_EQ(Recorded().sprites[0].alpha, 0.4f);
    EXPECT_EQ(Recorded().sprites[1].position.x, 110);
    EXPECT_EQ(Recorded().sprites[1].position.y, 195);
    // The parent's own alpha applies twice to its children.
    EXPECT_FLOAT_EQ(Recorded().sprites[1].alpha, 0.2f);
    EXPECT_EQ(Recorded().sprites[2].position.x, 100);

    // Both children show two frames of 40 ms, so both end at 80 ms, while the parent is still
    // inside its wait of 1000 ms. Updating does not shorten the list; only the draw below removes
    // the child that is done.
    Run(80);
    EXPECT_FALSE(a.ChildIsPlaying(c));
    EXPECT_FALSE(a.ChildIsPlaying(d));
    EXPECT_TRUE(a.IsPlaying());  // the parent waits
    // The finished child stays; the one that called done() goes at the next draw.
    EXPECT_EQ(a.GetData()->mChildren.size(), 2u);
    a.Draw(100, 200, 1, 1, 0, 0);
    EXPECT_EQ(a.GetData()->mChildren.size(), 1u);
    EXPECT_FALSE(a.ChildIsPlaying(d));

    // Children keep the clock they were given.
    TClock other;
    // The new clock reaches the animation's own script host but is not passed down to children
    // that already exist.
    a.SetClock(&other);
    EXPECT_EQ(a.GetData()->mChildren.front()->animation.GetClock(), &mClock);
    EXPECT_EQ(a.GetScript()->GetClock(), &other);
    // Stop drops the remaining child at once, without waiting for a draw.
    a.Stop();
    EXPECT_TRUE(a.GetData()->mChildren.empty());
}

TEST_F(AnimationTest, DoneFromInsideTheCoroutineKeepsTheRunningHost)
{
    Anim("done.anm", 3,
         "function Once() frames{1} done() SetCurrentFrame(2) end\n"
         "function Twice() done() done() pause(10) done() end\n"
         "function Later() frames{1,2} done() frames{3} end\n");
    TAnimation a;
    a.SetClock(&mClock);
    ASSERT_TRUE(a.Init("done.anm", "", ""));
    // done() is called from the script that runs on the very host it drops, so the host has to
    // last until the coroutine returns. Here it does so at 16 ms, after SetCurrentFrame(2).
    a.Play("Once");
    Run(16);
    // done() dropped the texture and the host; the rest of the function ran.
    EXPECT_FALSE(a.GetAnimatedTexture());
    EXPECT_EQ(a.GetScript(), nullptr);
    EXPECT_TRUE(a.IsDone());
    // Play without texture and host does nothing.
    a.Play("Once");
    EXPECT_EQ(a.GetScript(), nullptr);

    // Init brings back the texture and the host after done(), so the same object can play again.
    // Twice then repeats done() both directly and on the far side of a wait.
    ASSERT_TRUE(a.Init("done.anm", "", ""));
    a.Play("Twice");
    Run(50);
    EXPECT_EQ(a.GetScript(), nullptr);

    ASSERT_TRUE(a.Init("done.anm", "", ""));
    // Frames 1 and 2 take 16 ms each, so done() is called at 32 ms. The frames{3} after it asks
    // for another wait on an animation that is already done, and the further 100 ms give any
    // wake-up left over a chance to run.
    a.Play("Later");
    Run(16);
    Run(16);
    EXPECT_TRUE(a.IsDone());
    Run(100);
    // A new play after all that runs normally.
    ASSERT_TRUE(a.Init("done.anm", "", ""));
    a.Play("Later");
    EXPECT_TRUE(a.IsPlaying());
}

TEST_F(AnimationTest, BadScriptsAndArgumentsEndThePlaySafely)
{
    Anim("bad.anm", 2,
         "function Err() frames{1} error(\"boom\") end\n"
         "function BadArg() SetCurrentFrame(\"x\") end\n"
         "function NoFn() end\n");
    TAnimation a;
    a.SetClock(&mClock);
    ASSERT_TRUE(a.Init("bad.anm", "", ""));
    // Err fails only when a task pass resumes it after 16 ms, whereas BadArg fails inside Play.
    // Both errors end the play and stay within the library, and so does the name of a function
    // that is not defined.
    a.Play("Err");
    Run(20);
    EXPECT_FALSE(a.IsPlaying());
    a.Play("BadArg");
    EXPECT_FALSE(a.IsPlaying());
    a.Play("Missing");
    EXPECT_FALSE(a.IsPlaying());
    Anim("syntax.anm", 2, "function DoAnim( frames{1} end");
    // Init succeeds although the script does not parse. The caller learns of it only from
    // IsPlaying() after Play.
    ASSERT_TRUE(a.Init("syntax.anm", "", ""));
    a.Play("DoAnim");
    EXPECT_FALSE(a.IsPlaying());
}

TEST_F(AnimationTest, RunPlaysAnotherFileInsideTheCoroutine)
{
    Anim("inner.anm", 3, "function Go() delay(30) frames{2,3} end");
    Anim("outer.anm", 2, "function DoAnim() run{\"inner.anm\", anim = \"Go\"} after = 1 end");
    TAnimation a;
    a.SetClock(&mClock);
    ASSERT_TRUE(a.Init("outer.anm", "", ""));
    // run swaps in the inner file within the same play, so the frame count turns from 2 to 3
    // before Play returns. The outer function waits while Go shows frames 1 and 2 for 30 ms each,
    // hence "after" is still unset at 30 ms and becomes 1 at 60 ms.
    a.Play("DoAnim");
    EXPECT_EQ(a.GetNumFrames(), 3);
    EXPECT_EQ(a.GetCurrentFrame(), 1);
    Run(30);
    EXPECT_EQ(a.GetCurrentFrame(), 2);
    EXPECT_EQ(Global(a, "after"), 0);
    Run(30);
    EXPECT_EQ(Global(a, "after"), 1);
    EXPECT_FALSE(a.IsPlaying());
}

TEST_F(AnimationTest, LuaScriptFilesAndKeepScript)
{
    Write("scripts/walk.lua", "function DoAnim() SetCurrentFrame(1) pause(20) SetCurrentFrame(2) end\n");
    Anim("f.anm", 3, "scripts/walk.lua");
    TAnimation a;
    a.SetClock(&mClock);
    ASSERT_TRUE(a.Init("f.anm", "", ""));
    a.Play("DoAnim");
    EXPECT_EQ(a.GetCurrentFrame(), 1);
    // The folder is taken from the script's path, not from f.anm, which lies directly under the
    // assets.
    EXPECT_STREQ(a.GetData()->mFolder.c_str(), "scripts/");
    Run(20);
    EXPECT_EQ(a.GetCurrentFrame(), 2);
    Anim("g.anm", 3, "missing/none.lua");
    // A missing script file does not fail Init either; Play just leaves nothing running.
    ASSERT_TRUE(a.Init("g.anm", "", ""));
    a.Play("DoAnim");
    EXPECT_FALSE(a.IsPlaying());

    // keepScript while waiting: the functions are defined again, the waiting
    // coroutine goes on.
    Anim("k.anm", 3, "function DoAnim() delay(50) frames{1,2,3} end\nfunction Other() frames{3} end");
    ASSERT_TRUE(a.Init("k.anm", "", ""));
    a.Play("DoAnim");
    TScript* host = a.GetScript();
    // Other is not started: it would show frame 2, but the frame stays 0. The host is the same
    // object, and DoAnim's wait still ends 50 ms after its own start.
    a.Play("Other", true);
    EXPECT_EQ(a.GetScript(), host);
    EXPECT_EQ(a.GetCurrentFrame(), 0);
    Run(50);
    EXPECT_EQ(a.GetCurrentFrame(), 1);
}

TEST_F(AnimationTest, WaitsWhereLuaCannotYieldReturnAtOnce)
{
    // The chunk's top level shows a frame and "waits": nothing yields there.
    Anim("top.anm", 3, "frames{3}\nfunction DoAnim() delay(40) frames{1,2} end");
    TAnimation a;
    a.SetClock(&mClock);
    ASSERT_TRUE(a.Init("top.anm", "", ""));
    a.Play("DoAnim");
    // The top level set frame 2 and its wait returned at once, then DoAnim started and set frame
    // 0, all inside Play.
    EXPECT_EQ(a.GetCurrentFrame(), 0);
    EXPECT_TRUE(a.IsPlaying());
    // Run again on top of the waiting coroutine, the top level's wait returns
    // at once too and the waiting coroutine goes on undisturbed.
    a.Play("DoAnim", true);
    // Frame 2 comes from the top level run again; had DoAnim been restarted, it would have set 0.
    // The old coroutine's wait still ends 40 ms after the first Play, since no time has passed
    // between the two.
    EXPECT_EQ(a.GetCurrentFrame(), 2);
    Run(40);
    EXPECT_EQ(a.GetCurrentFrame(), 1);
    EXPECT_TRUE(a.IsPlaying());
    Run(40);
    EXPECT_FALSE(a.IsPlaying());
    // Inside a protected call from Lua.
    Anim("pc.anm", 3, "function DoAnim() if pcall(pause, 10) then ok = 1 end SetCurrentFrame(2) end");
    ASSERT_TRUE(a.Init("pc.anm", "", ""));
    // This Lua cannot yield across pcall, so pause(10) returns at once without an error. The
    // function therefore sets ok and frame 2 before Play returns.
    a.Play("DoAnim");
    EXPECT_EQ(a.GetCurrentFrame(), 2);
    EXPECT_EQ(Global(a, "ok"), 1);
}

TEST_F(AnimationTest, LibraryErrorsNameTheLibraryChunkAndLine)
{
    Anim("e.anm", 2, "function DoAnim() ok, message = pcall(fadeout, nil) end");
    TAnimation a;
    a.SetClock(&mClock);
    ASSERT_TRUE(a.Init("e.anm", "", ""));
    a.Play("DoAnim");
    lua_State* L = a.GetScript()->GetState();
    lua_pushstring(L, "message");
    lua_gettable(L, LUA_GLOBALSINDEX);
    // lua_tostring gives null for a value that is neither string nor number, and a std::string
    // must not be built from null. The text is copied before the pop, because Lua may free the
    // string once it is off the stack.
    const std::string message = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    // The expected text holds a line number within the library's Lua source and the name of a
    // local there, so adding lines above that place means changing this string.
    EXPECT_EQ(message, "[string \"ganimationscript\"]:21: attempt to perform arithmetic on local `n' (a nil value)");
}

TEST_F(AnimationTest, ChildFromALuaFileLoadsItsOwnTexture)
{
    Anim("kid.anm", 3);
    Write("fx/kid.lua", "function Go() Load(\"kid.anm\") frames{3} done() end\nfunction Idle() pause(10) end\n");
    Anim("mom.anm", 1, "function DoAnim() k = spawn{\"fx/kid.lua\", anim = \"Go\", x = 1} end");
    TAnimation a;
    a.SetClock(&mClock);
    ASSERT_TRUE(a.Init("mom.anm", "", ""));
    // The parent's function ends without waiting, but the child has already run up to its own
    // first wait: it loaded kid.anm and shows the third frame.
    a.Play("DoAnim");
    ASSERT_EQ(a.GetData()->mChildren.size(), 1u);
    // This reference points into the parent's list, so it is valid only until the Draw below
    // removes the child.
    TAnimation& kid = a.GetData()->mChildren.front()->animation;
    EXPECT_EQ(kid.GetCurrentFrame(), 2);
    EXPECT_STREQ(kid.GetData()->mFolder.c_str(), "fx/");
    EXPECT_TRUE(kid.IsPlaying());
    Run(16);
    EXPECT_TRUE(kid.IsDone());
    ASSERT_TRUE(mPlatform->Begin2d());
    a.Draw(0, 0, 1, 1, 0, 0);
    EXPECT_TRUE(a.GetData()->mChildren.empty());

    // Without a texture, Play starts a function of the attached host.
    TAnimation bare;
    bare.SetClock(&mClock);
    // PlayScript attaches a host and defines the functions, but nothing plays until Play names
    // one. This differs from Play after done(), where there is no host and the call has no effect.
    ASSERT_TRUE(bare.PlayScript("fx/kid.lua", ""));
    EXPECT_FALSE(bare.IsPlaying());
    bare.Play("Idle");
    EXPECT_TRUE(bare.IsPlaying());
    Run(10);
    EXPECT_FALSE(bare.IsPlaying());
}

TEST_F(AnimationTest, HaltAndPause)
{
    Anim("h.anm", 3, "function DoAnim() delay(20) frames{1,2,3} end\nfunction H() frames{1} halt() frames{2} end");
    TAnimation a;
    a.SetClock(&mClock);
    ASSERT_TRUE(a.Init("h.anm", "", ""));
    a.Play("DoAnim");
    // Pausing cancels the wait's deadline, so 100 ms bring no frame. Pause(false) then moves on at
    // once instead of serving the rest of the wait, and the next 20 ms count from there.
    a.Pause(true);
    Run(100);
    EXPECT_EQ(a.GetCurrentFrame(), 0);
    a.Pause(false);
    EXPECT_EQ(a.GetCurrentFrame(), 1);
    Run(20);
    EXPECT_EQ(a.GetCurrentFrame(), 2);
    a.Play("H");
    Run(100);
    // halt() inside the wait that follows it: the frame period's wake-up
    // was scheduled after the halt.
    EXPECT_EQ(a.GetCurrentFrame(), 1);
}

// The cost of many animations, each with its own host.
TEST_F(AnimationTest, TwoHundredPlayingAnimations)
{
    // The endless loop is harmless because frames yields at each frame. Its 16 ms match the
    // Advance(16) below, so each animation resumes once per pass.
    Anim("busy.anm", 8, "function DoAnim() delay(16) while true do frames{1,2,3,4,5,6,7,8} end end");
    // The animations are held by pointer so that they keep their addresses while the vector grows.
    std::vector<std::unique_ptr<TAnimation>> all;
    // Times are taken from the real clock, since the fake one stands still while code runs. They
    // are only printed, with no limit to fail on; the test itself checks that the animations still
    // play.
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 200; ++i) {
        all.emplace_back(new TAnimation);
        all.back()->SetClock(&mClock);
        ASSERT_TRUE(all.back()->Init("busy.anm", "", ""));
        all.back()->Play("DoAnim");
    }
    const auto started = std::chrono::steady_clock::now();
    Begin();
    const int frames = 60;
    for (int f = 0; f < frames; ++f) {
        // The 200 draws of a pass are also logged as SpriteCall entries, 12000 over 60 passes, and
        // this is part of the time per frame.
        Advance(16);
        for (auto& a : all)
            a->Draw(10, 10, 1, 1, 0, 0);
    }
    const auto end = std::chrono::steady_clock::now();
    for (auto& a : all)
        EXPECT_TRUE(a->IsPlaying());
    // lua_getgccount reports kilobytes for one state, so the sum is the total only as long as the
    // hosts do not share a state.
    int kb = 0;
    for (auto& a : all)
        kb += lua_getgccount(a->GetScript()->GetState());
    const double playMs = std::chrono::duration<double, std::milli>(started - start).count();
    const double frameMs = std::chrono::duration<double, std::milli>(end - started).count() / frames;
    std::printf("200 animations: %.2f ms to start, %.3f ms per frame (update and draw), Lua heap %d KB\n", playMs,
                frameMs, kb);
}

} // namespace

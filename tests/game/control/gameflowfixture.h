#ifndef GAME_TESTS_GAMEFLOWFIXTURE_H
#define GAME_TESTS_GAMEFLOWFIXTURE_H

// The game's screens on the headless GL platform: the real window manager,
// window script and string table, the game's settings and registrations, a
// waiting screen flow, and a resource folder of the bundled assets whose
// "scripts" folder holds stand-in menu, comic, map and upgrade screens in
// front of them. The platform timer moves only when a test turns the main
// loop (16 ms a turn).

#include "qmlib/gl/glfixture.h"
#include "support/manualaudiobackend.h"

#include "control/coinjar.h"
#include "control/game.h"
#include "control/gameregistration.h"
#include "control/gamedata.h"
#include "control/screenfade.h"
#include "control/settings.h"

#include "base/event.h"
#include "base/message.h"
#include "base/tasklist.h"
#include "sound/sound.h"
#include "sound/soundmanager.h"
#include "store/stringtable.h"
#include "window/button.h"
#include "window/modalwindow.h"
#include "window/screen.h"
#include "window/windowmanager.h"
#include "window/windowscript.h"

#include "lauxlib.h"
#include "lua.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace gameflowtest {

inline uint32_t& Now()
{
    static uint32_t now = 1000;
    return now;
}

inline uint32_t FakeTimer()
{
    return Now();
}

inline std::string RepoRoot()
{
    const std::string here = __FILE__;
    return here.substr(0, here.rfind("/tests/"));
}

// Fresh settings on a plain preferences file.
inline TSettings* MakeSettings()
{
    char folder[512];
    TPlatform::GetInstance()->GetDataDirectory(folder, false);
    std::remove((std::string(folder) + "/prefs.dat").c_str());
    return TSettings::CreateSettings("");
}

class GameTest : public gltest::GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        char cwd[PATH_MAX];
        mOldCwd = getcwd(cwd, sizeof cwd) ? cwd : "/";
        mRoot = mFolder.Path("res");
        // The bundled assets, each entry linked, the scripts one by one so
        // that a test can take one away; the stand-ins come first.
        const std::string assets = RepoRoot() + "/assets";
        const std::string fixture = RepoRoot() + "/tests/fixtures/gameflow/scripts";
        const std::string make = "mkdir -p '" + mRoot + "/scripts' '" + mRoot + "/assets/scripts' && cd '" + mRoot +
                                 "' && for e in '" + assets + "'/*; do [ \"$(basename \"$e\")\" = scripts ] || ln -s \"$e\" " +
                                 "assets/; done && ln -s '" + assets + "'/scripts/*.lua assets/scripts/ && cp '" +
                                 fixture + "'/*.lua scripts/";
        ASSERT_EQ(std::system(make.c_str()), 0);
        ASSERT_EQ(chdir(mRoot.c_str()), 0);
        std::srand(1);
        Now() = 1000;
        TPlatform::SetTimerSource(&FakeTimer);

        mData = mPlatform->GetPlatformData();
        ASSERT_EQ(mData->mWindowManager, nullptr);
        ASSERT_EQ(mData->mSoundManager, nullptr);
        mSound = new TSoundManager(new TManualAudioBackend(44100));
        ASSERT_TRUE(mSound->Init());
        mData->mSoundManager = mSound;
        mManager = new TWindowManager;
        mData->mWindowManager = mManager;
        mScreen = new TScreen;
        mManager->SetScreen(mScreen);
        ASSERT_TRUE(mPlatform->GetStringTable()->LoadStringTable("assets/strings.xml"));
        mScript = new TWindowScript(nullptr);
        mManager->AttachWindowScript(mScript);
        mManager->EnableStringTable(true);
        L = mScript->GetState();

        mSettings = MakeSettings();
        ASSERT_NE(mSettings, nullptr);
        RegisterGame(mManager);
        ASSERT_TRUE(mScript->RunScript("scripts/flow.lua"));
        ASSERT_TRUE(mScript->CoroutineActive());
    }
    void TearDown() override
    {
        if (mManager) {
            delete mManager;
            mData->mWindowManager = nullptr;
        }
        if (mScript) {
            mPlatform->OrphanTask(mScript);
            delete mScript;
        }
        TSettings::DeleteSettings();
        if (mSound) {
            mData->mSoundManager = nullptr;
            delete mSound;
        }
        TPlatform::SetTimerSource(nullptr);
        if (mPlatform)
            mPlatform->GetStringTable()->LoadStringTable("no such table");
        if (!mOldCwd.empty() && chdir(mOldCwd.c_str()) != 0)
            ADD_FAILURE() << "cannot go back to " << mOldCwd;
        GLTest::TearDown();
    }

    // Opens the game screen as the flow would: a modal named after the
    // script, the script run in it.
    TGame* OpenGame()
    {
        TModalWindow* modal = new TModalWindow;
        mManager->PushModal(modal);
        modal->SetName("scripts/game.lua");
        mManager->RunScript(modal, "scripts/game.lua");
        mGameModal = modal;
        return Game();
    }
    TGame* Game() { return TWindow::GetCast<TGame>(mScreen->GetChildWindow("gamewindow", -1)); }
    TGameData* Data() { return Game() ? Game()->GetGameData() : nullptr; }
    int State() { return Data() ? Data()->mGameState : -1; }
    float Fade() { return Game() && Game()->GetScreenFade() ? Game()->GetScreenFade()->GetFade() : -1; }
    str TopName()
    {
        TWindow* top = mManager->GetTopModalWindow();
        return top ? top->GetName() : str("(none)");
    }
    int ModalsNamed(const char* name)
    {
        int n = 0;
        for (TModalWindow* m : mManager->GetModalStack())
            n += m->GetName() == str(name);
        return n;
    }
    void Send(int type, int x, int y, int detail = 0)
    {
        TEvent e(type, detail, TPoint(x, y), 0);
        mManager->HandleEvent(&e);
    }
    // One main-loop turn: time moves on, the platform's tasks run (the
    // script among them), then a tick.
    void Turn(uint32_t ms = 16)
    {
        Now() += ms;
        mPlatform->GetTaskList()->DoAll(TTask::kTaskContextUpdate);
        Send(TEvent::kEventIdle, 0, 0);
    }
    // Turns until the condition holds; the number of turns, or -1 after max.
    int TurnsUntil(const std::function<bool()>& done, int max = 2000)
    {
        for (int i = 1; i <= max; ++i) {
            Turn();
            if (done())
                return i;
        }
        return -1;
    }
    // The turns a timer of 16 ms steps needs to pass the threshold.
    static int StepsPast(float threshold)
    {
        float t = 0;
        int n = 0;
        while (!(t > threshold)) {
            t += 16 / 1000.0f;
            ++n;
        }
        return n;
    }
    // Play instances of a sound effect started so far (the manual backend
    // never ends them).
    static int Plays(const char* file)
    {
        std::shared_ptr<TSound> sound = TSound::Get(file, true, TSound::kSoundTypeEffects);
        return sound ? sound->InstanceCount() : -1;
    }
    // Takes a bundled script away, or writes one of the test's own.
    void RemoveScript(const char* name) { ASSERT_EQ(std::remove((mRoot + "/assets/scripts/" + name).c_str()), 0); }
    void WriteScript(const char* name, const char* text)
    {
        FILE* f = std::fopen((mRoot + "/scripts/" + name).c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(text, f);
        std::fclose(f);
    }
    TWindow* Find(const char* name) { return mScreen->GetChildWindow(name, -1); }
    // Clicks the named button of the top modal window.
    bool Click(const char* name)
    {
        TWindow* top = mManager->GetTopModalWindow();
        TWindow* w = top ? top->GetChildWindow(name, -1) : nullptr;
        if (!w || !w->IsVisible())
            return false;
        TRect r;
        w->GetWindowRect(&r);
        const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        Send(TEvent::kEventMouseMove, x, y);
        Send(TEvent::kEventMouseDown, x, y);
        Send(TEvent::kEventMouseUp, x, y);
        return true;
    }
    // Runs Lua text; the error text, empty on success.
    std::string Lua(const std::string& text)
    {
        const int top = lua_gettop(L);
        std::string error;
        if (luaL_loadbuffer(L, text.c_str(), text.size(), "test") != 0 || lua_pcall(L, 0, 0, 0) != 0)
            error = lua_isstring(L, -1) ? lua_tostring(L, -1) : "error";
        lua_settop(L, top);
        return error;
    }
    double LuaNumber(const char* name)
    {
        lua_pushstring(L, name);
        lua_gettable(L, LUA_GLOBALSINDEX);
        const double v = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : -1;
        lua_pop(L, 1);
        return v;
    }
    // Closes the introduction with "letsplay" once it has slid in; the turns
    // this took.
    int PlayIntro()
    {
        const int turns = TurnsUntil([this] {
            TWindow* b = Find("letsplay");
            return b && b->IsVisible();
        });
        if (turns < 0 || !Click("letsplay"))
            return -1;
        return turns;
    }
    // From the introduction to play: "letsplay", then the brightening.
    void StartPlaying()
    {
        ASSERT_GE(PlayIntro(), 0);
        ASSERT_GT(TurnsUntil([this] { return State() == TGame::kPlaying; }), 0);
    }

    std::string mOldCwd;
    std::string mRoot;
    TPlatformData* mData = nullptr;
    TWindowManager* mManager = nullptr;
    TScreen* mScreen = nullptr;
    TWindowScript* mScript = nullptr;
    TModalWindow* mGameModal = nullptr;
    TSettings* mSettings = nullptr;
    TSoundManager* mSound = nullptr;
    lua_State* L = nullptr;
};

} // namespace gameflowtest

#endif

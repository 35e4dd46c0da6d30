// The game started headless on the engine's entry: the splash and the
// placeholder menu, close requests and their confirmation, deactivation,
// full screen, the registered names, broken scripts, and a signal.

#include "gamefixture.h"

#include "control/gameregistration.h"
#include "control/settings.h"

#include "window/windowfactory.h"

#include <csignal>
#include <sys/wait.h>

using namespace gametest;
using settingstest::HasLine;
using settingstest::Lines;

namespace {

// A start logs none of these.
void ExpectCleanLog(const TGameRun& run)
{
    // Each marker is checked on its own, so a failure prints the one that turned up.
    for (const char* bad : {"#####", "Lua error", "String table", "Script not found", "ASSERT"})
        EXPECT_FALSE(run.Logged(bad)) << bad;
}

// Holds for any way of ending the game: exactly one summary line was written, and nothing was
// logged after it. The ASSERT guards lines.back() against an empty log, and it leaves only this
// helper, not the test that called it.
void ExpectOneSummaryAtTheEnd(const TResourceFolder& folder)
{
    const std::string log = folder.PlayLog();
    EXPECT_EQ(SummaryLines(log), 1) << log;
    const std::vector<std::string> lines = Lines(log);
    ASSERT_FALSE(lines.empty());
    // A search from the right that may start no later than position 0 can match only there, so
    // this is a prefix test. A summary in the middle of the line gives npos and fails.
    EXPECT_EQ(lines.back().rfind("SessionData, ", 0), 0u) << lines.back();
}

// The n-th comma-separated field of the summary (0: "SessionData").
std::string SummaryField(const TResourceFolder& folder, int n)
{
    // Reads the last line of the play log, so the result means something only once the summary is
    // written. It cuts one leading field per turn: for "SessionData, a, b" and n = 2 the line
    // becomes "a, b", then "b". The final find meets no comma there, and substr keeps the whole
    // rest.
    const std::vector<std::string> lines = Lines(folder.PlayLog());
    // A missing line or field gives an empty text. It equals none of the expected values, and atof
    // turns it into 0, so the callers' checks fail instead of reading out of range.
    if (lines.empty())
        return "";
    std::string line = lines.back();
    for (int i = 0; i < n; ++i) {
        const size_t comma = line.find(", ");
        if (comma == std::string::npos)
            return "";
        line = line.substr(comma + 2);
    }
    return line.substr(0, line.find(','));
}

} // namespace

TEST(GameStart, ShowsTheSplashForTwoSecondsThenTheMenuWhoseQuitButtonEndsTheGame)
{
    TResourceFolder folder({{"strings.xml", TResourceFolder::StringsWithPlayLog()}});
    TGameRun run(folder);
    // The steps fill these by reference, so they are declared outside the lambdas and compared
    // only after run.Run() has returned.
    std::vector<uint32_t> splash, menu;
    uint32_t splashAt = 0, menuAt = 0;
    std::string splashName, menuName, splashVersion, menuVersion, storedFullscreen;
    // Both flags start at the value the checks below reject, so a step that did not run cannot
    // pass for a good result.
    bool fullscreen = false, allowedInSplash = true;
    run.Step("the splash", [&] {
        if (!TGameRun::Find("splashtitle"))
            return false;
        splashAt = TPlatform::Timer();
        return true;
    });
    // The title window can be found before a frame with it is on the screen. The pause lets one be
    // drawn before the pixels are read.
    run.Wait("the splash drawn", 300);
    run.Step("read the splash", [&] {
        splash = TGameRun::Frame();
        splashName = TGameRun::Top()->GetName().c_str();
        splashVersion = TGameRun::TextOf("version");
        allowedInSplash = gAllowQuitConfirm;
        return true;
    });
    run.Step("the menu", [&] {
        if (!TGameRun::Find("menutitle"))
            return false;
        menuAt = TPlatform::Timer();
        return true;
    }, 20000);
    run.Wait("the menu drawn", 300);
    run.Step("read the menu", [&] {
        menu = TGameRun::Frame();
        menuName = TGameRun::Top()->GetName().c_str();
        menuVersion = TGameRun::TextOf("version");
        fullscreen = TGameRun::Platform()->IsFullscreen();
        storedFullscreen = TSettings::GetInstance()->GetPrefs()->GetStr("fullscreen", "", -1).c_str();
        return true;
    });
    run.Step("press quit", [] { return TGameRun::Click("quit"); });
    run.Run();

    EXPECT_EQ(run.Failure(), "");
    EXPECT_TRUE(run.Returned());
    // The settings are gone once the engine has returned. Anything wanted from them, such as the
    // stored full screen value, has to be read inside a step.
    EXPECT_EQ(TSettings::GetInstance(), nullptr);
    EXPECT_EQ(splashName, "splashscreen");
    EXPECT_EQ(splashVersion, QM_APP_VERSION);
    EXPECT_FALSE(allowedInSplash);
    // The splash began before splashAt and lasts 2 s.
    EXPECT_GE(menuAt - splashAt, 1500u);
    EXPECT_EQ(menuName, "scripts/mainmenu.lua");
    EXPECT_EQ(menuVersion, QM_APP_VERSION);
    // Both screens are drawn, and differ.
    ASSERT_EQ(splash.size(), 800u * 600u);
    // With both sizes fixed, the comparison of the frames further down can differ only in the
    // pixels, not because one of them is empty.
    ASSERT_EQ(menu.size(), 800u * 600u);
    EXPECT_GT(TGameRun::Colours(splash), 20u);
    EXPECT_GT(TGameRun::Colours(menu), 20u);
    EXPECT_NE(splash, menu);
    // Full screen by default, and the switch to it was stored.
    EXPECT_TRUE(fullscreen);
    EXPECT_EQ(storedFullscreen, "1");
    ExpectCleanLog(run);
    ExpectOneSummaryAtTheEnd(folder);
    // The menu is still on top at the end: its time is not booked but unaccounted.
    EXPECT_EQ(SummaryField(folder, 3), "0.000000");
    // The two seconds of the splash alone nearly reach this bound, and the time in the menu comes
    // on top.
    EXPECT_GT(std::atof(SummaryField(folder, 16).c_str()), 2.0);
    EXPECT_EQ(SummaryField(folder, 17), "1");
    EXPECT_EQ(SummaryField(folder, 19), "750");
}

// The request goes out as soon as the splash title exists, while gAllowQuitConfirm is still false.
// No step answers a question here, so the run can only return if none is asked.
TEST(GameStart, ACloseRequestBeforeTheScriptsAllowTheQuestionEndsTheGameNormally)
{
    TResourceFolder folder({{"strings.xml", TResourceFolder::StringsWithPlayLog()}});
    TGameRun run(folder);
    run.Step("the splash", [] { return TGameRun::Find("splashtitle") != nullptr; });
    run.Step("close", [] {
        TGameRun::Raw(TRawEvent::kWindowClose);
        return true;
    });
    run.Run();
    EXPECT_EQ(run.Failure(), "");
    EXPECT_TRUE(run.Returned());
    ExpectCleanLog(run);
    ExpectOneSummaryAtTheEnd(folder);
}

TEST(GameStart, AClickEndsTheSplashAndClosingTheWindowAsksFirst)
{
    TResourceFolder folder({{"strings.xml", TResourceFolder::StringsWithPlayLog()}});
    TGameRun run(folder);
    uint32_t splashAt = 0, menuAt = 0;
    size_t modals = 0, modalsAfterSecond = 0;
    std::string topAfterSecond;
    run.Step("the splash", [&] {
        if (!TGameRun::Find("splashtitle"))
            return false;
        splashAt = TPlatform::Timer();
        TGameRun::ClickAt(400, 300);
        return true;
    });
    run.Step("the menu", [&] {
        // The flag matters as much as the title: a close request sent before the scripts allow the
        // question would end the game at once, as in the test above.
        if (!TGameRun::Find("menutitle") || !gAllowQuitConfirm)
            return false;
        menuAt = TPlatform::Timer();
        TGameRun::Raw(TRawEvent::kWindowClose);
        return true;
    });
    run.Step("the question", [&] {
        // Waits for the flag as well as the dialog's name, so the second request arrives while the
        // question is marked as open.
        if (!(TGameRun::Top()->GetName() == str("scripts/closeconfirm.lua")) || !gInQuitCofirm)
            return false;
        modals = TGameRun::Modals();
        TGameRun::Raw(TRawEvent::kWindowClose);
        return true;
    });
    // Gives a wrongly opened second question time to appear before the modals are counted again.
    run.Wait("a second close request", 200);
    run.Step("answer no", [&] {
        modalsAfterSecond = TGameRun::Modals();
        topAfterSecond = TGameRun::Top()->GetName().c_str();
        return TGameRun::Click("no");
    });
    // "No" has to undo everything: the dialog and its text are gone, the flag is cleared, and the
    // screen flow still runs. Without a running flow the next close request could not ask again.
    run.Step("back in the menu", [] {
        return TGameRun::Top()->GetName() == str("scripts/mainmenu.lua") && !gInQuitCofirm &&
               !TGameRun::Find("quitconfirmtext") && TGameRun::Manager()->IsFlowRunning();
    });
    run.Step("close again", [] {
        TGameRun::Raw(TRawEvent::kWindowClose);
        return true;
    });
    run.Step("the question again", [] { return TGameRun::Top()->GetName() == str("scripts/closeconfirm.lua"); });
    run.Step("answer yes", [] { return TGameRun::Click("yes"); });
    run.Run();

    EXPECT_EQ(run.Failure(), "");
    EXPECT_TRUE(run.Returned());
    // The same 1.5 s mark that the uninterrupted splash has to exceed in the first test. Staying
    // below it shows that the click cut the splash short.
    EXPECT_LT(menuAt - splashAt, 1500u);
    EXPECT_EQ(modals, 2u);
    EXPECT_EQ(modalsAfterSecond, 2u);
    EXPECT_EQ(topAfterSecond, "scripts/closeconfirm.lua");
    ExpectCleanLog(run);
    ExpectOneSummaryAtTheEnd(folder);
}

TEST(GameStart, DeactivationPostsOnePauseAndFullScreenSwitchesAreStored)
{
    TResourceFolder folder({{"strings.xml", TResourceFolder::StringsWithPlayLog()}});
    TGameRun run(folder);
    int pauses = 0;
    std::vector<int> counts;
    std::vector<std::string> stored;
    bool flowAlive = false;
    // Looks the value up afresh on each call and copies it into a std::string, so the text does
    // not depend on the preferences afterwards.
    auto storedFullscreen = [] {
        return std::string(TSettings::GetInstance()->GetPrefs()->GetStr("fullscreen", "", -1).c_str());
    };
    run.Step("the menu", [&] {
        if (!TGameRun::Find("menutitle"))
            return false;
        // The listener is given the address of pauses, so the counter has to live until run.Run()
        // is through.
        TGameRun::Manager()->AdoptMessageListener(new TMessageCounter(TMessage::kPauseGame, &pauses));
        TGameRun::Raw(TRawEvent::kDeactivate);
        return true;
    }, 20000);
    run.Wait("deactivated", 100);
    run.Step("activate", [&] {
        // First of three readings, each taken before the next event is sent: 1 after the
        // deactivation, still 1 after the activation, 2 after the second deactivation. An
        // activation that posted a pause would show up as 1, 2, 3.
        counts.push_back(pauses);
        TGameRun::Raw(TRawEvent::kActivate);
        return true;
    });
    run.Wait("activated", 100);
    run.Step("deactivate again", [&] {
        counts.push_back(pauses);
        TGameRun::Raw(TRawEvent::kDeactivate);
        return true;
    });
    run.Wait("deactivated again", 100);
    run.Step("leave full screen", [&] {
        counts.push_back(pauses);
        flowAlive = TGameRun::Manager()->IsFlowRunning();
        // Read before the switch below, so it is the value from the start of the game.
        stored.push_back(storedFullscreen());
        return TGameRun::Platform()->SetFullscreen(false);
    });
    // A step of its own, repeated until it holds, so the preference may be written some time after
    // SetFullscreen has returned.
    run.Step("stored in a window", [&] { return storedFullscreen() == "0"; });
    run.Step("back to full screen", [] { return TGameRun::Platform()->SetFullscreen(true); });
    run.Step("stored full screen", [&] { return storedFullscreen() == "1"; });
    // RequestQuit ends the game from the menu without the question; no step here answers one.
    run.Step("interrupt", [] {
        RequestQuit();
        return true;
    });
    run.Run();

    EXPECT_EQ(run.Failure(), "");
    EXPECT_TRUE(run.Returned());
    EXPECT_EQ(counts, (std::vector<int>{1, 1, 2}));
    EXPECT_TRUE(flowAlive);
    EXPECT_EQ(stored, std::vector<std::string>{"1"});
    ExpectCleanLog(run);
    ExpectOneSummaryAtTheEnd(folder);
}

TEST(GameStart, ScriptsFindEveryRegisteredNameAndTheSettingsFunctions)
{
    TResourceFolder folder;
    TGameRun run(folder);
    std::vector<std::string> missing;
    run.Step("the splash", [&] {
        if (!TGameRun::Find("splashtitle"))
            return false;
        lua_State* L = TGameRun::Manager()->GetScript()->GetScriptHost()->GetState();
        // lua_gettable replaces the pushed name with the global's value, so one pop leaves the
        // stack as it was. That matters because this is the state the running screen flow uses.
        auto isFunction = [L](const char* name) {
            lua_pushstring(L, name);
            lua_gettable(L, LUA_GLOBALSINDEX);
            const bool yes = lua_isfunction(L, -1);
            lua_pop(L, 1);
            return yes;
        };
        for (int i = 0; i < gNumGameRegistrations; ++i) {
            const TGameRegistration& row = gGameRegistrations[i];
            // Window factories are looked up in the window manager; a row of any other kind has to
            // be a global Lua function.
            const bool found = row.kind == TGameRegistration::kWindowFactory
                                   ? TGameRun::Manager()->GetWindowFactory(row.name) != nullptr
                                   : isFunction(row.name);
            // Names are collected instead of failing at the first, so one run lists all that are
            // missing.
            if (!found)
                missing.push_back(row.name);
        }
        // These functions are not taken from the registration table, so the list is kept by hand;
        // a new one is checked only if it is added here.
        for (const char* name : {"ToggleFullScreen", "ToggleSoundMute", "SetCurrentGameMode", "GetCurrentGameMode",
                                 "GetNumUsers", "CreateNewUser", "SetCurrentUser", "ChangeCurrentUserName",
                                 "DeleteUser", "IsNameInUse", "GetCurrentLevel", "SetCurrentRestaurant",
                                 "SetCurrentLevel", "GetNumUnlockedLevels", "UnlockLevel", "SetWindowNameMetric",
                                 "ShowBonusUnlockedDialog", "ActivateHelpClock", "ActivatePauseClock"})
            if (!isFunction(name))
                missing.push_back(name);
        RequestQuit();
        return true;
    });
    run.Run();
    EXPECT_EQ(run.Failure(), "");
    // An empty table would pass the loop above without checking anything.
    EXPECT_GE(gNumGameRegistrations, 5);
    EXPECT_EQ(missing, std::vector<std::string>());
}

// One run of the game per case: every test process starts the engine once.
struct TUnregisteredCase {
    // Names the case in the test listing and in failure messages.
    const char* what;
    // The whole text that replaces scripts/mainloop.lua for this run.
    const char* mainloop;
    const char* name;
    const char* place;
};
const TUnregisteredCase kUnregisteredCases[] = {
    {"a window type at the start", "return function()\nAllowQuitCofirm( true )\nNoSuchWindow { name = 'game' }\nend\n",
     "NoSuchWindow", "mainloop.lua:3:"},
    {"a function in the flow", "return function()\nAllowQuitCofirm( true )\nWaitForMessage( 10 )\nPauseGame( true )\nend\n",
     "PauseGame", "mainloop.lua:4:"},
};

// GoogleTest finds this overload through the type's namespace and prints the case by its text
// instead of its raw bytes.
void PrintTo(const TUnregisteredCase& c, std::ostream* out)
{
    *out << c.what;
}

class GameStartUnregistered : public ::testing::TestWithParam<TUnregisteredCase> {};

TEST_P(GameStartUnregistered, IsALuaErrorWithItsPlaceAndTheGameStillQuitsNormally)
{
    const TUnregisteredCase& c = GetParam();
    TResourceFolder folder(
        {{"strings.xml", TResourceFolder::StringsWithPlayLog()}, {"scripts/mainloop.lua", std::string(c.mainloop)}});
    TGameRun run(folder);
    run.Wait("the error", 300);
    run.Step("close", [] {
        TGameRun::Raw(TRawEvent::kWindowClose);
        return true;
    });
    run.Run();
    EXPECT_EQ(run.Failure(), "") << c.what;
    EXPECT_TRUE(run.Returned()) << c.what;
    bool named = false;
    // The word, the name and the place have to stand in one log line; spread over several lines
    // they do not count.
    for (const std::string& line : run.Log())
        named |= line.find("error") != std::string::npos && line.find(c.name) != std::string::npos &&
                 line.find(c.place) != std::string::npos;
    EXPECT_TRUE(named) << c.what;
    // The script had already allowed the question, but the error ended the flow that would have
    // asked it, so the request has to quit directly.
    EXPECT_TRUE(run.Logged("Close request while no screen flow runs")) << c.what;
    ExpectOneSummaryAtTheEnd(folder);
}

INSTANTIATE_TEST_SUITE_P(Names, GameStartUnregistered, ::testing::ValuesIn(kUnregisteredCases));

struct TQuestionCase {
    const char* what;
    // A text replaces the script in the resource folder; nullopt stands for the script being
    // absent.
    std::optional<std::string> closeconfirm;
    const char* logged;
};
// Two cases never get the question script running. The failing one gets halfway: it pushes the
// dialog and sets the flag, then indexes a nil value, so the flow ends with the question marked as
// open. That is why it expects another log text.
const TQuestionCase kQuestionCases[] = {
    {"missing", std::nullopt, "did not run"},
    {"failing", std::string("PushModal( 'scripts/closeconfirm.lua' )\nInQuitCofirm( true )\nlocal x = nil\nx.y = 1\n"),
     "the screen flow ended"},
    {"not Lua", std::string("this is not Lua"), "did not run"},
};

void PrintTo(const TQuestionCase& c, std::ostream* out)
{
    *out << c.what;
}

class GameStartBrokenQuestion : public ::testing::TestWithParam<TQuestionCase> {};

TEST_P(GameStartBrokenQuestion, ACloseRequestEndsTheGameNormally)
{
    const TQuestionCase& c = GetParam();
    TResourceFolder folder({{"strings.xml", TResourceFolder::StringsWithPlayLog()}, {"scripts/closeconfirm.lua", c.closeconfirm}});
    TGameRun run(folder);
    run.Step("the splash", [] {
        if (!TGameRun::Find("splashtitle"))
            return false;
        TGameRun::ClickAt(400, 300);
        return true;
    });
    run.Step("the menu", [] {
        // Only with the question allowed does the request reach the broken script; earlier it
        // would quit without trying it.
        if (!TGameRun::Find("menutitle") || !gAllowQuitConfirm)
            return false;
        TGameRun::Raw(TRawEvent::kWindowClose);
        return true;
    });
    run.Run();
    EXPECT_EQ(run.Failure(), "") << c.what;
    EXPECT_TRUE(run.Returned()) << c.what;
    EXPECT_TRUE(run.Logged(c.logged)) << c.what;
    ExpectOneSummaryAtTheEnd(folder);
}

INSTANTIATE_TEST_SUITE_P(Scripts, GameStartBrokenQuestion, ::testing::ValuesIn(kQuestionCases));

TEST(GameStart, WithoutTheScreenFlowTheRootScreenStaysAndACloseRequestQuits)
{
    TResourceFolder folder({{"strings.xml", TResourceFolder::StringsWithPlayLog()}, {"scripts/mainloop.lua", std::nullopt}});
    TGameRun run(folder);
    std::string name;
    // A start value that cannot be mistaken for the expected 0 if the step does not run.
    size_t children = 99;
    run.Wait("the start", 300);
    run.Step("close", [&] {
        name = TGameRun::Top()->GetName().c_str();
        children = TGameRun::Top()->GetChildren().size();
        TGameRun::Raw(TRawEvent::kWindowClose);
        return true;
    });
    run.Run();
    EXPECT_EQ(run.Failure(), "");
    EXPECT_TRUE(run.Returned());
    EXPECT_EQ(name, "splashscreen");
    // The root screen is there under its usual name, but with no script to fill it, it stays
    // empty.
    EXPECT_EQ(children, 0u);
    EXPECT_TRUE(run.Logged("Script not found: scripts/mainloop.lua"));
    ExpectOneSummaryAtTheEnd(folder);
}

TEST(GameProgram, EndsNormallyOnTheTerminateSignal)
{
    TResourceFolder folder({{"strings.xml", TResourceFolder::StringsWithPlayLog()}});
    // The child opens its error file in this folder before the game starts, so the folder has to
    // exist by then.
    fs::create_directories(folder.DataHome());
    const std::string errors = (folder.DataHome() / "stderr.txt").string();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The redirected stream and the variables below survive execl, so the game itself starts
        // with them. They are set in the child only and leave the test process as it was.
        std::freopen(errors.c_str(), "w", stderr);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("XDG_DATA_HOME", folder.DataHome().c_str(), 1);
        setenv("FERNHOLLOW_RESOURCES", folder.Resources().c_str(), 1);
        execl(QM_GAME_PROGRAM, QM_GAME_PROGRAM, static_cast<char*>(nullptr));
        // Reached only if execl failed. _exit skips the exit handlers and buffers inherited from
        // the test process, and the parent sees 127 instead of the expected 0.
        _exit(127);
    }
    // Up once the play log is open and the menu has had time to come.
    const fs::path log = folder.UserData() / "metrics.txt";
    // Waits up to 600 times 50 ms, that is 30 s, and goes on as soon as the log exists.
    for (int i = 0; i < 600 && !fs::exists(log); ++i)
        usleep(50 * 1000);
    // An EXPECT, not an ASSERT: the test has to go on and end the child even if the log never
    // came.
    EXPECT_TRUE(fs::exists(log));
    // Longer than the 2 s of the splash, so the signal should meet the menu.
    usleep(2500 * 1000);
    kill(child, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A process killed by the signal itself would not count as exited. This holds only if the game
    // catches SIGTERM and leaves through its normal end, which the summary below also needs.
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << settingstest::ReadText(errors);
    ExpectOneSummaryAtTheEnd(folder);
    EXPECT_EQ(SummaryField(folder, 2), QM_APP_VERSION);
}

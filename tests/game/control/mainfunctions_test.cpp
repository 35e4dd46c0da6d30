// The start function's script functions, called from Lua.

#include "settingsfixture.h"

#include "control/gameregistration.h"
#include "control/main.h"

#include "window/modalwindow.h"
#include "window/screen.h"
#include "window/text.h"

using namespace settingstest;

TEST_F(SettingsTest, TheQuitQuestionsFunctionsSetTheFlagsAndPauseTheGameClock)
{
    // The settings come before RegisterGame, and the pointer is kept so the test can read the game
    // clock the script calls act on.
    TSettings* settings = Make();
    RegisterGame(mPlatform->GetWindowManager());
    // Both flags are globals that outlive a test, so they get a known state first. The allow flag
    // is put back to false at the end for the same reason.
    gAllowQuitConfirm = false;
    gInQuitCofirm = false;
    ASSERT_EQ(RunLua("AllowQuitCofirm( true ) InQuitCofirm( true )"), "");
    EXPECT_TRUE(gAllowQuitConfirm);
    EXPECT_TRUE(gInQuitCofirm);
    ASSERT_EQ(RunLua("InQuitCofirm( false ) saver = InstallScreenSaver()"), "");
    EXPECT_FALSE(gInQuitCofirm);
    EXPECT_EQ(Global("saver"), "false");

    // The game clock runs during a level: the first pause stops it, the second finds it stopped.
    settings->GetGameClock()->Start();
    Now() += 100;
    ASSERT_EQ(RunLua("a = QuitConfirmPause( true ) b = QuitConfirmPause( true )"), "");
    EXPECT_EQ(Global("a"), "true");
    EXPECT_EQ(Global("b"), "false");
    Now() += 500;
    EXPECT_EQ(settings->GetGameClock()->GetTime(), 100);
    // Resuming differs from pausing: it answers true even when the clock already runs, as d shows.
    // The 500 ms spent paused are left out, so 100 ms before and 50 ms after give 150.
    ASSERT_EQ(RunLua("c = QuitConfirmPause( false ) d = QuitConfirmPause( false )"), "");
    EXPECT_EQ(Global("c"), "true");
    EXPECT_EQ(Global("d"), "true");
    Now() += 50;
    EXPECT_EQ(settings->GetGameClock()->GetTime(), 150);
    gAllowQuitConfirm = false;
}

TEST_F(SettingsTest, SetVersionFillsOnlyATextNamedVersionUnderTheTopModalWindow)
{
    Make();
    RegisterGame(mPlatform->GetWindowManager());
    // Without any modal window nothing happens.
    ASSERT_EQ(RunLua("SetVersion()"), "");

    TWindowManager* manager = mPlatform->GetWindowManager();
    TScreen* screen = new TScreen;
    manager->SetScreen(screen);
    // The name alone is not enough. This window is called version but is no TText, and the call
    // must still return without a script error.
    TWindow* notText = new TWindow;
    notText->SetName("version");
    screen->AdoptChild(notText, true);
    ASSERT_EQ(RunLua("SetVersion()"), "");

    TModalWindow* dialog = new TModalWindow;
    manager->PushModal(dialog);
    // The text sits one level below the dialog, so the search has to go through nested children.
    TWindow* group = new TWindow;
    dialog->AdoptChild(group, true);
    // It starts empty, so a version string found later must come from the call.
    TText* text = new TText(false);
    ASSERT_TRUE(text->Create("", 100, 20, 0, "font.mvec", 16, TColor(1, 1, 1, 1)));
    text->SetName("version");
    group->AdoptChild(text, true);
    ASSERT_EQ(RunLua("SetVersion()"), "");
    EXPECT_EQ(text->GetText(), str(QM_APP_VERSION));
}

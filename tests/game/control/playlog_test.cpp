// The play log on a timer that moves only when the test moves it.

#include "settingsfixture.h"

#include "window/screen.h"

#include <regex>

using namespace settingstest;

namespace {

class PlayLogTest : public SettingsTest {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        // The switch and the mode are written before any test calls Make, so the settings find
        // them when they start.
        WriteStrings({{"metrics", "1"}, {"highscoremode", "2"}});
        mScreen = new TScreen;
        mPlatform->GetWindowManager()->SetScreen(mScreen);
    }
    // The main loop's turn for one event at the given time.
    void EventAt(uint32_t now)
    {
        // The clock moves first because the booking in CurrentScreenMetric uses the time at which
        // it is called.
        Now() = now;
        TSettings::GetInstance()->CurrentScreenMetric();
    }
    void Rename(const char* name) { TSettings::GetInstance()->SetWindowNameMetric(name); }

    TScreen* mScreen = nullptr;
};

} // namespace

TEST_F(PlayLogTest, ScreensAreBookedWhenTheTopWindowsNameChanges)
{
    // The run is timed from here, so the clock is set before Make. The summary's total is 10350 -
    // 5000 = 5.35 s.
    Now() = 5000;
    TSettings* settings = Make();
    ASSERT_TRUE(settings->IsPlayLogOpen());
    Rename("scripts/mainmenu.lua");
    EventAt(5100);  // the first change books nothing yet
    EXPECT_EQ(settings->GetScreenTime(""), 0.0f);
    EXPECT_EQ(settings->GetScreenTime("scripts/mainmenu.lua"), 0.0f);

    // A rename takes effect at the next event: the time until then is the old screen's.
    Now() = 6100;
    Rename("scripts/pause.lua");
    EXPECT_EQ(settings->GetScreenTime("scripts/mainmenu.lua"), 0.0f);
    EventAt(6350);
    // The menu counts from the event at 5100 to the one at 6350, which is 1.25 s. The 250 ms
    // between the rename and the event still belong to it.
    EXPECT_FLOAT_EQ(settings->GetScreenTime("scripts/mainmenu.lua"), 1.25f);
    EventAt(6850);  // no change, nothing booked
    EXPECT_EQ(settings->GetScreenTime("scripts/pause.lua"), 0.0f);

    // The pause screen runs from 6350 to 7850, so it gets 1.5 s. The event at 6850 carried no new
    // name and did not restart its time.
    Now() = 7850;
    Rename("scripts/help2.lua");
    EventAt(7850);
    Now() = 8350;
    Rename("scripts/help3.lua");
    EventAt(8350);
    Now() = 9350;
    Rename("scripts/mainmenu.lua");
    EventAt(9350);
    EXPECT_FLOAT_EQ(settings->GetScreenTime("scripts/pause.lua"), 1.5f);
    EXPECT_FLOAT_EQ(settings->GetScreenTime("scripts/help2.lua"), 0.5f);
    EXPECT_FLOAT_EQ(settings->GetScreenTime("scripts/help3.lua"), 1.0f);
    EXPECT_EQ(settings->GetScreenTime("scripts/never.lua"), 0.0f);

    // These play times are set by hand and overlap the screen times. That is why the unaccounted
    // column ends at 0.35: 0.1 s before the first event plus 1.0 s of unbooked menu, less the 0.75
    // s of play set here.
    settings->mCareerPlayTime = 0.5f;
    settings->mEndlessPlayTime = 0.25f;
    settings->RecordLevelOverMetric("LevelCompleteStory", "1, 2, 3");
    settings->CreateNewUser("Ann");
    settings->ToggleSoundMute();
    // The music level shows up as the last field of the summary. The other volume is left alone
    // and reads 750.
    settings->GetPrefs()->SetInt("musiclevel", 300, 0, true);

    // The quit charges nothing: the menu's last second goes unbooked.
    Now() = 10350;
    TSettings::DeleteSettings();

    const std::vector<std::string> lines = Lines(ReadText(PlayLog()));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "LevelCompleteStory, 1, 2, 3");
    // The stamp comes from the real clock, so only its shape is checked. The group catches
    // everything after it for an exact comparison.
    const std::regex summary("SessionData, \\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d, (.*)");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[1], m, summary)) << lines[1];
    // Menu 1.25, career 0.5, endless 0.25, pause 1.5, help 0.5 + 1.0; the run
    // 5.35 s less the 5.0 s accounted for; full screen (default), mute, volumes.
    EXPECT_EQ(m[1].str(), std::string(QM_APP_VERSION) +
                              ", 1.250000, 0.500000, 0.250000, 1.500000, 1.500000, 0.000000, 0.000000, 0.000000, "
                              "0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 0.350000, 1, 1, 750, 300");
}

TEST_F(PlayLogTest, EverySummedScreenHasItsColumn)
{
    Now() = 1000;
    Make();
    // Each entry stays on top for a different length of time, so a screen added to the wrong
    // column changes the sums.
    const char* const screens[] = {
        "scripts/mainmenu.lua", "scripts/pause.lua", "scripts/help1.lua", "scripts/help4.lua",
        "scripts/comic_1_1.lua", "scripts/comic_1_2.lua", "scripts/comic_6_1.lua",
        "scripts/chooserestaurant.lua", "scripts/options.lua", "scripts/upgrade.lua",
        "scripts/careerupgrade.lua", "scripts/levelintro.lua", "scripts/levelover.lua", "scripts/hiscore.lua",
        "scripts/zelscorner1.lua", "scripts/notcounted.lua", "last",
    };
    // Screen k is on top for (k + 1) x 100 ms.
    uint32_t now = 1000;
    int k = 0;
    for (const char* name : screens) {
        Rename(name);
        EventAt(now);
        // k is raised before it is used: the first screen gets 100 ms, the second 200 ms, and so
        // on.
        now += static_cast<uint32_t>(++k) * 100;
    }
    // The run ends 1.7 s after the last event, which makes 15.3 s in all. The booked columns add
    // up to 12.0 s, and the remaining 3.3 s are the unaccounted field.
    Now() = now;
    TSettings::DeleteSettings();
    const std::vector<std::string> lines = Lines(ReadText(PlayLog()));
    // No level was recorded, so the summary is the only line.
    ASSERT_EQ(lines.size(), 1u);
    // Cutting at the version drops the stamp, which differs from run to run.
    const std::string fields = lines[0].substr(lines[0].find(QM_APP_VERSION));
    // menu .1; no play time; pause .2; help .3+.4; comics .5+.6+.7; map .8;
    // options .9; upgrades 1.0+1.1; intro 1.2; over 1.3; hiscore 1.4; corner
    // 1.5; unaccounted: not counted 1.6, the last screen 1.7.
    EXPECT_EQ(fields, std::string(QM_APP_VERSION) +
                          ", 0.100000, 0.000000, 0.000000, 0.200000, 0.700000, 1.800000, 0.800000, 0.900000, "
                          "2.100000, 1.200000, 1.300000, 1.400000, 1.500000, 3.300000, 1, 0, 750, 750");
}

TEST_F(PlayLogTest, WithoutTheSwitchNoFileIsWrittenButScreensAreTimed)
{
    // This replaces the strings from SetUp and has to happen before Make.
    WriteStrings({{"metrics", "0"}, {"highscoremode", "2"}});
    Now() = 1000;
    TSettings* settings = Make();
    EXPECT_FALSE(settings->IsPlayLogOpen());
    Rename("scripts/options.lua");
    EventAt(1000);
    Rename("scripts/mainmenu.lua");
    EventAt(3000);
    EXPECT_FLOAT_EQ(settings->GetScreenTime("scripts/options.lua"), 2.0f);
    // With the log closed this call must do nothing, and the missing file below confirms it.
    settings->RecordLevelOverMetric("LevelCompleteEndless", "x");
    TSettings::DeleteSettings();
    EXPECT_FALSE(std::filesystem::exists(PlayLog()));

    // Only the value 1 opens the log. Other numbers do not, nor does 10, which merely begins with
    // a 1, nor a word.
    for (const char* off : {"2", "10", "-1", "yes"}) {
        WriteStrings({{"metrics", off}, {"highscoremode", "2"}});
        EXPECT_FALSE(Restart()->IsPlayLogOpen()) << off;
    }
}

TEST_F(PlayLogTest, EachRunEmptiesTheFileOfTheRunBefore)
{
    Make()->RecordLevelOverMetric("LevelCompleteStory", "first run");
    TSettings::DeleteSettings();
    ASSERT_EQ(Lines(ReadText(PlayLog())).size(), 2u);
    TSettings* settings = Make();
    // Lines are on disk as soon as they are written.
    settings->RecordLevelOverMetric("LevelCompleteEndless", "second run");
    // The file is read while the settings still exist, so the line cannot have waited for the
    // shutdown. The exact match also shows that both lines of the first run are gone.
    EXPECT_EQ(ReadText(PlayLog()), "LevelCompleteEndless, second run\n");
    TSettings::DeleteSettings();
    const std::vector<std::string> lines = Lines(ReadText(PlayLog()));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].rfind("SessionData, ", 0), 0u);
}

TEST_F(PlayLogTest, TheStampAndTheScriptsClocks)
{
    std::tm when = {};
    when.tm_mday = 5;
    // std::tm counts months from 0 and years from 1900, so 0 must print as 01 and 126 as 2026.
    when.tm_mon = 0;
    when.tm_year = 2026 - 1900;
    when.tm_hour = 14;
    when.tm_min = 3;
    when.tm_sec = 7;
    EXPECT_EQ(TSettings::TimeStamp(when), str("05.01.2026 14:03:07, "));
    // Without an argument the stamp takes the current time, so only the pattern can be compared.
    EXPECT_TRUE(std::regex_match(TSettings::TimeStamp().c_str(),
                                 std::regex("\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d, ")));

    Now() = 1000;
    TSettings* settings = Make();
    ASSERT_EQ(RunLua("ActivateHelpClock( true ) ActivatePauseClock( true )"), "");
    Now() = 1300;
    EXPECT_EQ(settings->GetHelpClockTime(), 300);
    ASSERT_EQ(RunLua("ActivateHelpClock( false )"), "");
    Now() = 1400;
    EXPECT_EQ(settings->GetHelpClockTime(), 300);
    // Starting the clock again continues the old count instead of clearing it: 300 ms from before
    // plus 50 ms since 1400 give 350.
    ASSERT_EQ(RunLua("ActivateHelpClock( true )"), "");
    Now() = 1450;
    EXPECT_EQ(settings->GetHelpClockTime(), 350);

    // The script renames the top modal window.
    ASSERT_EQ(RunLua("SetWindowNameMetric( 'scripts/levelintro.lua' )"), "");
    // No dialog has been pushed in this test, so the screen itself is the top window and takes the
    // name.
    EXPECT_EQ(mScreen->GetName(), str("scripts/levelintro.lua"));
}

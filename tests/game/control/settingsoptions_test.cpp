// What is being played and the profile's display and sound options.

#include "settingsfixture.h"

#include "qmlib/platform/platformfixture.h"

using namespace settingstest;

TEST_F(SettingsTest, ModeAndLevelPickTheScoreTable)
{
    TSettings* settings = Make();
    EXPECT_EQ(settings->GetCurrentGameModeInt(), 0);
    EXPECT_EQ(settings->GetCurrentScoreTable(), str("mapleturn2_career"));

    struct Step {
        const char* call;  // "mode" or "level"
        int value;
        int mode;
        const char* table;
    };
    // The steps build on each other. In mode 1 the levels 0, 1 and 2 choose easy, medium and hard,
    // and other levels fall back to easy. The first step leaves level 5 behind, which mode 1 then
    // meets and answers with easy. A mode outside 0 and 1 is ignored, so hard stays from the step
    // before.
    const Step steps[] = {
        {"level", 5, 0, "mapleturn2_career"},  // a career level keeps the career table
        {"mode", 1, 1, "mapleturn2_easy"},     // endless with level 5 left over
        {"level", 0, 1, "mapleturn2_easy"},
        {"level", 1, 1, "mapleturn2_medium"},
        {"level", 2, 1, "mapleturn2_hard"},
        {"mode", 2, 1, "mapleturn2_hard"},     // out of range: nothing changes
        {"mode", -1, 1, "mapleturn2_hard"},
        {"level", 5, 1, "mapleturn2_easy"},
        {"level", -1, 1, "mapleturn2_easy"},
        {"level", 1, 1, "mapleturn2_medium"},
        {"mode", 0, 0, "mapleturn2_career"},
    };
    for (const Step& s : steps) {
        if (std::string(s.call) == "mode")
            settings->SetCurrentGameMode(s.value);
        else
            settings->SetCurrentLevel(s.value);
        EXPECT_EQ(settings->GetCurrentGameModeInt(), s.mode) << s.call << " " << s.value;
        EXPECT_EQ(settings->GetCurrentScoreTable(), str(s.table)) << s.call << " " << s.value;
    }
    // Going back to mode 0 changed the table but kept the level set one step earlier.
    EXPECT_EQ(settings->GetCurrentLevel(), 1);
}

TEST_F(SettingsTest, RestaurantsStayWithinTheSixThereAre)
{
    TSettings* settings = Make();
    struct Case {
        int asked, kept;
        const char* name;
    };
    // A number out of range goes to the nearest end: 6 and 1000 become 5, and -1 becomes 0.
    const Case cases[] = {{0, 0, "cafe"},     {1, 1, "italian"},  {2, 2, "mexican"}, {3, 3, "japanese"},
                          {4, 4, "skylight"}, {5, 5, "blimp"},    {6, 5, "blimp"},   {-1, 0, "cafe"},
                          {1000, 5, "blimp"}};
    for (const Case& c : cases) {
        // Captured anew for each case, so the number of lines belongs to this call alone.
        testing::internal::CaptureStderr();
        settings->SetCurrentRestaurant(c.asked);
        const std::vector<std::string> log = Lines(testing::internal::GetCapturedStderr());
        EXPECT_EQ(settings->GetCurrentRestaurant(), c.kept) << c.asked;
        EXPECT_EQ(settings->GetCurrentRestaurantName(), str(c.name)) << c.asked;
        EXPECT_EQ(settings->GetCurrentRestaurantFolder(), str("restaurants/") + c.name + "/") << c.asked;
        // The ID counts from 1 while the index counts from 0.
        EXPECT_EQ(settings->GetCurrentRestaurantID(), c.kept + 1) << c.asked;
        EXPECT_EQ(log.size(), c.asked == c.kept ? 0u : 1u) << c.asked;
    }
}

TEST_F(SettingsTest, TheHighScoreModeComesFromTheStringTable)
{
    struct Case {
        const char* what;
        // Keeps a row that is not there apart from a row with empty text.
        bool present;
        const char* text;
        unsigned int mode;
    };
    // Text without a number gives 0 and a number above 2 gives 2. -1 also ends at 2 and not at 0,
    // so this is not a plain cut to the range of a signed number.
    const Case cases[] = {
        {"missing", false, "", 0}, {"empty", true, "", 0}, {"0", true, "0", 0},   {"1", true, "1", 1},
        {"2", true, "2", 2},       {"7", true, "7", 2},    {"-1", true, "-1", 2}, {"words", true, "local", 0},
    };
    for (const Case& c : cases) {
        std::map<std::string, std::string> rows = {{"metrics", "0"}};
        if (c.present)
            rows["highscoremode"] = c.text;
        WriteStrings(rows);
        // The settings object is made again after the table is written, so the mode is read from
        // the new row.
        EXPECT_EQ(Restart()->mHighScoreMode, c.mode) << c.what;
    }
}

TEST_F(SettingsTest, VolumesAndMuteReachTheSoundManager)
{
    TSettings* settings = Make();
    // Without a profile the global section holds the options.
    settings->SetSoundForCurrentUser();
    // Nothing is stored yet, so these are the defaults: 750 of 1000 is 0.75.
    EXPECT_FLOAT_EQ(mSound->GetVolume(1000), 0.75f);
    EXPECT_FLOAT_EQ(mSound->GetVolume(0), 0.75f);
    EXPECT_FLOAT_EQ(mSound->GetVolume(1001), 0.75f);
    settings->ToggleSoundMute();
    EXPECT_EQ(Stored("soundoff", -1), "1");
    EXPECT_FLOAT_EQ(mSound->GetVolume(1000), 0.0f);
    settings->ToggleSoundMute();
    EXPECT_EQ(Stored("soundoff", -1), "0");
    EXPECT_FLOAT_EQ(mSound->GetVolume(1001), 0.75f);

    settings->CreateNewUser("Ann");
    struct Case {
        int sound, music;
        float effects, musicVolume;
    };
    const Case cases[] = {{0, 1000, 0.0f, 1.0f}, {1000, 0, 1.0f, 0.0f}, {750, 750, 0.75f, 0.75f},
                          {4000, -20, 1.0f, 0.0f}};  // damaged values stay in range
    for (const Case& c : cases) {
        settings->GetPrefs()->SetInt("soundlevel", c.sound, 0, false);
        settings->GetPrefs()->SetInt("musiclevel", c.music, 0, false);
        // Writing the keys does not reach the sound manager by itself; this call passes them on.
        settings->SetSoundForCurrentUser();
        EXPECT_FLOAT_EQ(mSound->GetVolume(1000), c.effects) << c.sound;
        EXPECT_FLOAT_EQ(mSound->GetVolume(0), c.effects) << c.sound;
        EXPECT_FLOAT_EQ(mSound->GetVolume(1001), c.musicVolume) << c.music;
    }
    // Mute changes only the master volume, and is kept in the profile.
    settings->GetPrefs()->SetInt("soundlevel", 750, 0, false);
    settings->GetPrefs()->SetInt("musiclevel", 750, 0, false);
    settings->SetSoundForCurrentUser();
    settings->ToggleSoundMute();
    EXPECT_EQ(Stored("soundoff", 0), "1");
    // The earlier toggles without a profile left 0 here. It stays 0, so the mute went to Ann's
    // section only.
    EXPECT_EQ(Stored("soundoff", -1), "0");
    EXPECT_FLOAT_EQ(mSound->GetVolume(1001), 0.0f);
    settings->ToggleSoundMute();
    // Both volumes come back as they were, because muting left the stored levels alone.
    EXPECT_FLOAT_EQ(mSound->GetVolume(1001), 0.75f);
    EXPECT_FLOAT_EQ(mSound->GetVolume(1000), 0.75f);
}

namespace {

// A display that turns down each switch, for the path on which ToggleFullScreen must store
// nothing.
class RefusingDisplay : public FakeDisplay {
public:
    bool SetFullscreen(bool) override { return false; }
};

} // namespace

TEST_F(SettingsTest, FullScreenIsStoredWhenTheDisplaySwitches)
{
    FakeDisplay display;
    mPlatform->SetDisplayHandler(&display);
    TSettings* settings = Make();
    EXPECT_FALSE(settings->IsFullScreen());
    EXPECT_TRUE(settings->ToggleFullScreen());
    EXPECT_TRUE(display.fullscreen);
    EXPECT_EQ(Stored("fullscreen", -1), "1");
    // The result tells whether the switch worked, not which state it led to: going back to a
    // window also returns true.
    EXPECT_TRUE(settings->ToggleFullScreen());
    EXPECT_EQ(Stored("fullscreen", -1), "0");

    // A switch made elsewhere is stored when the main loop reports it.
    display.fullscreen = true;
    // Stores what the display reports and does not ask it to switch.
    settings->UpdateFullScreen();
    EXPECT_EQ(Stored("fullscreen", -1), "1");

    RefusingDisplay refusing;
    mPlatform->SetDisplayHandler(&refusing);
    EXPECT_FALSE(settings->ToggleFullScreen());
    // Still the value from the update above, so a refused switch leaves the store as it was.
    EXPECT_EQ(Stored("fullscreen", -1), "1");
    // Both displays are locals of this test, while the platform lives on until TearDown, so it
    // must not keep a pointer to either.
    mPlatform->SetDisplayHandler(nullptr);
}

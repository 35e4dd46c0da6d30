// The settings object: its life and script functions, profiles and their
// migration, progress, and saves that are cut short.

#include "settingsfixture.h"

#include "script/luabind.h"

#include <csignal>
#include <sys/wait.h>

using namespace settingstest;

namespace {

// Each name is looked up as a Lua global by the first test, which also fixes the count at 19, so a
// function added here needs that number changed too.
const char* const kSettingsFunctions[] = {
    "ToggleFullScreen", "ToggleSoundMute",      "SetCurrentGameMode",    "GetCurrentGameMode",  "GetNumUsers",
    "CreateNewUser",    "SetCurrentUser",       "ChangeCurrentUserName", "DeleteUser",          "IsNameInUse",
    "GetCurrentLevel",  "SetCurrentRestaurant", "SetCurrentLevel",       "GetNumUnlockedLevels", "UnlockLevel",
    "SetWindowNameMetric", "ShowBonusUnlockedDialog", "ActivateHelpClock", "ActivatePauseClock",
};

// Walks the indexes from 0 up to GetNumUsers, so comparing the result checks the number of
// profiles and their order as well as the names.
std::vector<std::string> Names(TSettings* settings)
{
    std::vector<std::string> names;
    for (int i = 0; i < settings->GetNumUsers(); ++i)
        names.push_back(settings->GetUserName(i).c_str());
    return names;
}

} // namespace

// ---- life and script functions ----

TEST_F(SettingsTest, OneInstanceBindsItsNineteenFunctionsAndCutsThemWhenDeleted)
{
    // The instance pointer is shared by the whole process. This holds because TearDown deletes the
    // settings object after each test.
    EXPECT_EQ(TSettings::GetInstance(), nullptr);
    TSettings* settings = Make();
    EXPECT_EQ(TSettings::GetInstance(), settings);
    ASSERT_EQ(sizeof(kSettingsFunctions) / sizeof(kSettingsFunctions[0]), 19u);
    for (const char* name : kSettingsFunctions)
        EXPECT_EQ(Global(name), "function") << name;

    // Lua reaches the object: arguments in, results out.
    ASSERT_EQ(RunLua("CreateNewUser( 'Ann' ) n = GetNumUsers() used = IsNameInUse( 'Ann' ) "
                     "SetCurrentGameMode( 1 ) SetCurrentLevel( 2 ) mode = GetCurrentGameMode() "
                     "level = GetCurrentLevel() bonus = ShowBonusUnlockedDialog()"),
              "");
    EXPECT_EQ(Global("n"), "1");
    EXPECT_EQ(Global("used"), "true");
    EXPECT_EQ(Global("mode"), "1");
    EXPECT_EQ(Global("level"), "2");
    EXPECT_EQ(Global("bonus"), "false");
    // The mode and level were set from Lua and the table is read from C++, which shows that both
    // sides work on one object. Mode 1 with level 2 gives the hard table.
    EXPECT_EQ(settings->GetCurrentScoreTable(), str("mapleturn2_hard"));

    // A new instance replaces the old one.
    TSettings* second = Make();
    EXPECT_EQ(TSettings::GetInstance(), second);
    // Ann was created through the first object, so the second one can only know her from the store
    // on disk.
    EXPECT_EQ(second->GetNumUsers(), 1);

    TSettings::DeleteSettings();
    EXPECT_EQ(TSettings::GetInstance(), nullptr);
    // The object is already deleted here. The pointer may only be passed on as an address to look
    // for and must not be read through.
    EXPECT_EQ(lua_countdirectclosures(second), 0);
    // A script calling in after the end gets a Lua error, not a dead object.
    EXPECT_NE(RunLua("GetNumUsers()"), "");
}

// ---- profiles ----

TEST_F(SettingsTest, WithoutProfilesEveryProfileKeyLivesInTheGlobalSection)
{
    TSettings* settings = Make();
    EXPECT_EQ(settings->GetCurrentUser(), -1);
    EXPECT_EQ(settings->GetNumUsers(), 0);
    EXPECT_EQ(settings->GetCurrentUserName(), str());
    settings->UnlockLevel(0, 3);
    settings->SetLastCareerLevel(3);
    // The key holds a count, not an index: level 3 of restaurant 0 is the fourth level, so 4 is
    // stored.
    EXPECT_EQ(Stored("levelsunlocked", -1), "4");
    EXPECT_EQ(settings->GetNumUnlockedLevels(), 4);
    EXPECT_EQ(settings->GetNumUsers(), 0);
    EXPECT_EQ(Stored("curuser", -1), "-1");
}

// Each case starts from an empty store, fills only the global section and then creates two
// profiles. Ann has no profile to copy from and takes the global values, or 750, 750 and 0 where
// none are stored. Bob is created while Ann is current and copies hers.
TEST_F(SettingsTest, ANewProfileTakesTheCurrentVolumesAndBecomesCurrent)
{
    struct Case {
        const char* what;
        std::map<std::string, std::string> global;
        std::string sound, music, off;
    };
    const Case cases[] = {
        {"nothing stored", {}, "750", "750", "0"},
        {"global volumes", {{"soundlevel", "300"}, {"musiclevel", "0"}, {"soundoff", "1"}}, "300", "0", "1"},
    };
    for (const Case& c : cases) {
        // The object of the previous case goes before its file is removed, so that no settings
        // object is left holding values from the old store.
        TSettings::DeleteSettings();
        std::filesystem::remove(PrefsFile());
        {
            // The inner block ends the life of this store before Make opens the same file.
            TPrefs prefs(str(kKey), true);
            for (const auto& kv : c.global)
                prefs.SetStr(kv.first.c_str(), kv.second.c_str(), -1, true);
        }
        TSettings* settings = Make();
        settings->CreateNewUser("Ann");
        EXPECT_EQ(settings->GetCurrentUser(), 0) << c.what;
        EXPECT_EQ(Stored("name", 0), "Ann") << c.what;
        // The stamp matters at the next start, where a profile without a version counts as old and
        // is removed.
        EXPECT_EQ(Stored("version", 0), QM_APP_VERSION) << c.what;
        EXPECT_EQ(Stored("soundlevel", 0), c.sound) << c.what;
        EXPECT_EQ(Stored("musiclevel", 0), c.music) << c.what;
        EXPECT_EQ(Stored("soundoff", 0), c.off) << c.what;
        // The next profile copies the current profile's values.
        settings->GetPrefs()->SetInt("soundlevel", 120, 0, true);
        // Ann's level was just set to 120, which differs from both the global 300 and the default
        // 750, so Bob's value shows which section was copied.
        settings->CreateNewUser("Bob");
        EXPECT_EQ(settings->GetCurrentUser(), 1) << c.what;
        EXPECT_EQ(Stored("soundlevel", 1), "120") << c.what;
        EXPECT_EQ(settings->GetCurrentUserName(), str("Bob")) << c.what;
    }
}

TEST_F(SettingsTest, DeletingAndChoosingProfiles)
{
    struct Case {
        const char* what;
        int profiles, current;
        int remove;
        // An index into the list as it is after the removal, not before it.
        int currentAfter;
        std::vector<std::string> namesAfter;
    };
    // In these cases the profile before the removed one becomes current, even if another was
    // current: with 2 current, removing 1 gives 0. Removing index 0 has nothing before it and goes
    // round to the last one left, so three profiles end with index 1, which is p2. With no profile
    // left the index is -1, and an index out of range changes nothing.
    const Case cases[] = {
        {"the last of three", 3, 2, 2, 1, {"p0", "p1"}},
        {"the middle one", 3, 2, 1, 0, {"p0", "p2"}},
        {"the first of three", 3, 0, 0, 1, {"p1", "p2"}},
        {"the only one", 1, 0, 0, -1, {}},
        {"an index past the end", 3, 1, 3, 1, {"p0", "p1", "p2"}},
        {"a negative index", 3, 1, -1, 1, {"p0", "p1", "p2"}},
    };
    for (const Case& c : cases) {
        TSettings::DeleteSettings();
        std::filesystem::remove(PrefsFile());
        std::vector<std::map<std::string, std::string>> users;
        // The version of this build keeps the start-up migration from removing the seeded profiles
        // before the test deletes one.
        for (int i = 0; i < c.profiles; ++i)
            users.push_back({{"name", "p" + std::to_string(i)}, {"version", QM_APP_VERSION}});
        Seed(users, c.current);
        TSettings* settings = Make();
        // Taken after Make, so that anything written at start-up is already in it and only
        // DeleteUser can make a difference.
        const std::string before = ReadText(PrefsFile());
        settings->DeleteUser(c.remove);
        EXPECT_EQ(settings->GetCurrentUser(), c.currentAfter) << c.what;
        EXPECT_EQ(Names(settings), c.namesAfter) << c.what;
        // An unchanged number of profiles marks the cases with an index out of range. There the
        // file must stay the same byte for byte.
        if (c.namesAfter.size() == static_cast<size_t>(c.profiles)) {
            EXPECT_EQ(ReadText(PrefsFile()), before) << c.what << ": nothing written";
        }
        // The new object has only the file to go by, so this shows that the choice of the current
        // profile was saved.
        Restart();
        EXPECT_EQ(TSettings::GetInstance()->GetCurrentUser(), c.currentAfter) << c.what;
    }
}

TEST_F(SettingsTest, SetCurrentUserIgnoresMissingProfilesAndAppliesTheVolumes)
{
    Seed({{{"name", "Ann"}, {"version", QM_APP_VERSION}, {"soundlevel", "200"}, {"musiclevel", "1000"}},
          {{"name", "ann"}, {"version", QM_APP_VERSION}, {"soundlevel", "0"}, {"soundoff", "1"}}},
         -1);
    TSettings* settings = Make();
    EXPECT_EQ(settings->GetCurrentUser(), -1);
    // With two profiles the valid indexes are 0 and 1. Index 2 is the first one past the end,
    // where a check that is off by one would show.
    settings->SetCurrentUser(2);
    settings->SetCurrentUser(7);
    EXPECT_EQ(settings->GetCurrentUser(), -1);

    settings->SetCurrentUser(0);
    EXPECT_EQ(settings->GetCurrentUser(), 0);
    // Stored levels run from 0 to 1000 and become a fraction, so 200 gives 0.2. Types 1000 and 0
    // follow soundlevel, while 1001 follows musiclevel.
    EXPECT_FLOAT_EQ(mSound->GetVolume(1000), 0.2f);
    EXPECT_FLOAT_EQ(mSound->GetVolume(0), 0.2f);
    EXPECT_FLOAT_EQ(mSound->GetVolume(1001), 1.0f);
    settings->SetCurrentUser(1);
    // A soundlevel of 0 would give this result without mute as well. The check after it is the one
    // that shows mute at work.
    EXPECT_FLOAT_EQ(mSound->GetVolume(1000), 0.0f);
    EXPECT_FLOAT_EQ(mSound->GetVolume(1001), 0.0f);  // muted: the master volume is 0

    // Names match byte for byte.
    EXPECT_TRUE(settings->IsNameInUse("Ann"));
    EXPECT_TRUE(settings->IsNameInUse("ann"));
    EXPECT_FALSE(settings->IsNameInUse("ANN"));
    EXPECT_FALSE(settings->IsNameInUse("An"));
    // The rename goes to the current profile, index 1, so "ann" becomes "Cleo" and Ann at index 0
    // stays.
    settings->ChangeCurrentUserName("Cleo");
    EXPECT_EQ(Names(settings), (std::vector<std::string>{"Ann", "Cleo"}));

    // Unlike a missing index such as 2 or 7, -1 is accepted. It means no profile, and the restart
    // shows that it is saved.
    settings->SetCurrentUser(-1);
    EXPECT_EQ(Restart()->GetCurrentUser(), -1);
}

// The current profile is stored as an index, and removing profiles in front of it moves that
// index. Each case seeds p0 to p4 with a different current index, lets the start remove p0 and p1,
// and checks who is current by name.
TEST_F(SettingsTest, StartUpRemovesProfilesOfOldVersionsAndKeepsTheCurrentOne)
{
    const std::string build = QM_APP_VERSION;
    // Versions of profiles p0..p4: only those sorting below 1.0.0.158 byte by byte go.
    const std::vector<std::string> versions = {"", "1.0.0.157", "1.0.0.158", "1.0.0.2", build};
    struct Case {
        const char* what;
        // An index into p0 to p4, as stored before the start removes anything.
        int current;
        std::string currentName;  // after the start; "" for none
    };
    // With p3 current, index 3 has to become 1 once p0 and p1 are gone. Index 9 has no profile and
    // falls back to the last one, p4. When p0 or p1 was current, no kept profile stands before it,
    // so none is current afterwards.
    const Case cases[] = {
        {"a kept profile after removed ones", 3, "p3"},
        {"the last one", 4, "p4"},
        {"a removed profile: the one before it", 1, ""},
        {"a removed profile after a kept one", 0, ""},
        {"none", -1, ""},
        {"past the last profile: the last", 9, "p4"},
    };
    for (const Case& c : cases) {
        TSettings::DeleteSettings();
        std::filesystem::remove(PrefsFile());
        std::vector<std::map<std::string, std::string>> users;
        for (size_t i = 0; i < versions.size(); ++i) {
            users.push_back({{"name", "p" + std::to_string(i)}});
            // For the empty entry the key is left out altogether, as in a profile that never had a
            // version.
            if (!versions[i].empty())
                users.back()["version"] = versions[i];
        }
        Seed(users, c.current);
        TSettings* settings = Make();
        EXPECT_EQ(Names(settings), (std::vector<std::string>{"p2", "p3", "p4"})) << c.what;
        EXPECT_EQ(settings->GetCurrentUserName(), str(c.currentName.c_str())) << c.what;
        // An empty name could also belong to a profile without a name, so the index is checked as
        // well.
        if (c.currentName.empty()) {
            EXPECT_EQ(settings->GetCurrentUser(), -1) << c.what;
        }
        // Writes go to the current profile (or the global section), never to new empty ones.
        settings->UnlockLevel(0, 2);
        // Only indexes 0 to 2 are left. A write under an old index such as 4 would show here as a
        // higher count.
        EXPECT_EQ(settings->GetNumUsers(), 3) << c.what;
        EXPECT_EQ(settings->GetNumUnlockedLevels(), 3) << c.what;
        // What the migration did is on disk.
        EXPECT_EQ(Names(Restart()), (std::vector<std::string>{"p2", "p3", "p4"})) << c.what;
    }
}

// Creates the profiles through the settings object instead of Seed, so the version under test is
// the one CreateNewUser writes itself.
TEST_F(SettingsTest, ProfilesOfThisBuildSurviveTheNextStart)
{
    TSettings* settings = Make();
    settings->CreateNewUser("Ann");
    settings->CreateNewUser("Bob");
    // Restart deletes the object that the pointer named, so the pointer has to be replaced before
    // it is used again.
    settings = Restart();
    EXPECT_EQ(Names(settings), (std::vector<std::string>{"Ann", "Bob"}));
    EXPECT_EQ(settings->GetCurrentUserName(), str("Bob"));
}

// ---- progress ----

TEST_F(SettingsTest, LevelNumbering)
{
    struct Case {
        int r, l, n;
    };
    // The number is restaurant * 10 + level, after each part is cut to its range. Restaurant 5
    // with level 12 becomes 5 and 9, so 59; restaurant 7 with level 3 becomes 5 and 3, so 53;
    // restaurant 2 with level 15 gives 29.
    const Case forward[] = {{0, 0, 0}, {1, 9, 19}, {4, 9, 49}, {5, 4, 54}, {5, 12, 59}, {7, 3, 53}, {2, 15, 29}};
    for (const Case& c : forward)
        EXPECT_EQ(TSettings::RestaurantAndLevelToLevel(c.r, c.l), c.n) << c.r << "," << c.l;
    // The way back divides by ten: 54 gives restaurant 5, level 4. Numbers above 59 read as 59 and
    // negative ones as 0, so the results stay usable as indexes.
    const Case back[] = {{0, 0, 0}, {1, 9, 19}, {5, 4, 54}, {5, 9, 59}, {5, 9, 60}, {5, 9, 1000}, {0, 0, -3}};
    for (const Case& c : back) {
        // No valid result is -7, so an output that is left unwritten fails the checks.
        int r = -7, l = -7;
        TSettings::LevelToRestaurantAndLevel(c.n, &r, &l);
        EXPECT_EQ(r, c.r) << c.n;
        EXPECT_EQ(l, c.l) << c.n;
    }
}

// One long run on a single profile. The expected counts build on the wins before them, so moving
// or adding a step changes the numbers further down.
TEST_F(SettingsTest, WinsLeaveTheKeysThatOpenLevelsAndRecordBests)
{
    TSettings* settings = Make();
    settings->CreateNewUser("Ann");

    // A first win stores the best and opens the next level.
    EXPECT_TRUE(settings->RecordLevelScore(0, 0, 900, true));
    EXPECT_EQ(Stored("levelscore0", 0), "900");
    EXPECT_EQ(Stored("levelexpert0", 0), "1");
    // Winning level 0 opens level 1, and the key counts open levels, so it holds 2.
    EXPECT_EQ(Stored("levelsunlocked", 0), "2");
    EXPECT_TRUE(settings->GotExpert(0, 0));

    // The same score again is no best; a higher one without expert clears the flag.
    EXPECT_FALSE(settings->RecordLevelScore(0, 0, 900, false));
    // The win that tied the best was not an expert one, yet the flag stays. It changes only
    // together with a new best.
    EXPECT_TRUE(settings->GotExpert(0, 0));
    EXPECT_TRUE(settings->RecordLevelScore(0, 0, 901, false));
    EXPECT_EQ(settings->GetLevelScore(0, 0), 901);
    EXPECT_FALSE(settings->GotExpert(0, 0));

    // A win with 0 points (a level whose goal is 0) still opens the next level.
    EXPECT_FALSE(settings->RecordLevelScore(0, 1, 0, false));
    // 0 points are no new best, so no score is stored, while the unlocked count still goes from 2
    // to 3. Scoring and unlocking do not depend on each other.
    EXPECT_EQ(Stored("levelscore1", 0), "");
    EXPECT_EQ(Stored("levelsunlocked", 0), "3");

    // Restaurant 1, level 9 opens the third restaurant and the first bonus level.
    EXPECT_TRUE(settings->RecordLevelScore(1, 9, 50, false));
    // Restaurant 1, level 9 is number 19. The win opens number 20, which makes 21 open levels.
    EXPECT_EQ(Stored("levelsunlocked", 0), "21");
    EXPECT_EQ(Stored("bonuslevelsunlocked", 0), "1");
    // 21 open levels fill restaurants 0 and 1 with ten each and leave one for restaurant 2, which
    // is what the next checks read.
    EXPECT_EQ(settings->GetNumUnlockedRestaurants(), 3);
    EXPECT_EQ(settings->GetNumUnlockedLevelsInRestaurant(1), 10);
    EXPECT_EQ(settings->GetNumUnlockedLevelsInRestaurant(2), 1);
    EXPECT_EQ(settings->GetNumUnlockedLevelsInRestaurant(3), 0);

    // Unlocking never lowers a count.
    settings->UnlockLevel(0, 4);
    // Level 4 alone would mean a count of 5, so the higher stored count has to win.
    EXPECT_EQ(Stored("levelsunlocked", 0), "21");

    // The last career level beats the game, also with 0 points; bonus level 0 is open.
    EXPECT_FALSE(settings->HasBeatGame());
    // The return value tells of a new best, not of the win, so it is false here while the game
    // still counts as beaten.
    EXPECT_FALSE(settings->RecordLevelScore(4, 9, 0, false));
    EXPECT_EQ(Stored("beatgame", 0), "1");
    EXPECT_TRUE(settings->HasBeatGame());
    // Number 49 has no career level after it, so the win leaves this count alone.
    EXPECT_EQ(Stored("levelsunlocked", 0), "21");
    EXPECT_EQ(Stored("bonuslevelsunlocked", 0), "1");

    // The last bonus level beats the bonus game; the count it leaves reads capped.
    EXPECT_TRUE(settings->RecordLevelScore(5, 4, 10, false));
    // The spelling of this key is part of the stored format. With another spelling the flag would
    // not be found in profiles already saved.
    EXPECT_EQ(Stored("beatbounsgame", 0), "1");
    EXPECT_TRUE(settings->HasBeatBonusGame());
    // Bonus level 4 leaves 5 + 1 = 6 in the store, although there are five bonus levels. The
    // getter cuts it to 5, so callers should use that and not the raw key.
    EXPECT_EQ(Stored("bonuslevelsunlocked", 0), "6");
    EXPECT_EQ(settings->GetNumUnlockedBonusLevels(), 5);
    EXPECT_FALSE(settings->HasBeatGameOnExpert());

    // The other progress keys.
    EXPECT_EQ(settings->GetLastCareerLevel(), 0);
    // The setter stores the number as given and the getter cuts it to 0 to 59, so 72 is kept on
    // disk but reads as 59.
    settings->SetLastCareerLevel(72);
    EXPECT_EQ(Stored("lastlevel", 0), "72");
    EXPECT_EQ(settings->GetLastCareerLevel(), 59);
    settings->SetLastCareerLevel(-4);
    EXPECT_EQ(settings->GetLastCareerLevel(), 0);
    EXPECT_FALSE(settings->HasPlayedEndlessTutorial());
    settings->PlayedEndlessTutorial();
    EXPECT_EQ(Stored("endlesstutorial", 0), "1");
    // -1 stands for no stored upgrade, which keeps it apart from an upgrade numbered 0.
    EXPECT_EQ(settings->GetDecorUpgrade(3, 4), -1);
    settings->SetDecorUpgrade(3, 4, 2);
    EXPECT_EQ(Stored("decor_34", 0), "2");
    EXPECT_EQ(settings->GetDecorUpgrade(3, 4), 2);
    // All of it was saved.
    EXPECT_EQ(Restart()->GetDecorUpgrade(3, 4), 2);
    // The restart in the line before deleted the object behind the local pointer, so the new one
    // is fetched here.
    EXPECT_EQ(TSettings::GetInstance()->GetLevelScore(0, 0), 901);
}

TEST_F(SettingsTest, CountsReadFromTheStoredKeys)
{
    Seed({{{"name", "Ann"}, {"version", QM_APP_VERSION}}}, 0);
    TSettings* settings = Make();
    // Pairs of open levels and the restaurants they reach. Ten levels make one restaurant and a
    // started ten counts in full: 10 gives 1 and 11 gives 2. The result stays within 1 to 5, so 0
    // still gives 1 and 90 gives 5.
    const std::pair<int, int> restaurants[] = {{0, 1}, {1, 1}, {10, 1}, {11, 2}, {50, 5}, {90, 5}};
    for (const auto& c : restaurants) {
        settings->GetPrefs()->SetInt("levelsunlocked", c.first, 0, false);
        EXPECT_EQ(settings->GetNumUnlockedRestaurants(), c.second) << c.first;
    }
    int all = 0;
    // Scores are also stored for numbers 50 to 54, the bonus levels. They stay out of the expected
    // sum, so counting them in the career score would fail.
    for (int n = 0; n < 55; ++n) {
        settings->GetPrefs()->SetInt(str::getFormatted("levelscore%d", n).c_str(), n * 10, 0, false);
        if (n < 50)
            all += n * 10;
    }
    // -1 leaves no level out. With 7 the score of level 7, which is 70, is left out of the sum.
    EXPECT_EQ(settings->GetCareerScore(-1), all);
    EXPECT_EQ(settings->GetCareerScore(7), all - 70);

    for (int r = 0; r <= 4; ++r)
        for (int l = 0; l <= 9; ++l)
            settings->GetPrefs()->SetInt(str::getFormatted("levelexpert%d", r * 10 + l).c_str(), 1, 0, false);
    // All fifty career levels have the expert flag by now, but the game is not marked as beaten,
    // and both are needed.
    EXPECT_FALSE(settings->HasBeatGameOnExpert());
    settings->BeatGame();
    EXPECT_TRUE(settings->HasBeatGameOnExpert());
}

// ---- saves cut short ----

namespace {

// SIGKILL can't be caught, so the process ends on the spot and no destructor or exit handler can
// finish the save.
void KillBeforeRename(const char*)
{
    std::raise(SIGKILL);
}

} // namespace

// The save is cut in a child process, since the kill would otherwise end the test run. The parent
// then opens the same files as the next start of the game would.
TEST_F(SettingsTest, ASaveKilledBeforeItsRenameLeavesTheStateBeforeItWhole)
{
    Make();
    // The object goes before the fork, so that child and parent each make their own and the child
    // inherits none.
    TSettings::DeleteSettings();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The game: a profile and some progress, then killed inside the save
        // of its next change.
        TSettings* settings = Make();
        settings->CreateNewUser("Ann");
        settings->UnlockLevel(0, 3);
        settings->SetDecorUpgrade(0, 1, 2);
        // Set only after the first three changes, so their saves go through and the next one is
        // the save that gets cut.
        TPrefs::SetBeforeRenameHook(KillBeforeRename);
        settings->UnlockLevel(0, 8);
        // Reached only if the hook did not kill the process. The parent then sees a normal exit
        // and fails, and _exit keeps the child from running the rest of the test program.
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    // Tells the kill made by the hook from a crash with some other signal.
    EXPECT_EQ(WTERMSIG(status), SIGKILL);

    TSettings* settings = Make();
    EXPECT_EQ(Names(settings), std::vector<std::string>{"Ann"});
    EXPECT_EQ(settings->GetCurrentUser(), 0);
    // Level 3 gives a count of 4. The change that was cut would have made it 9.
    EXPECT_EQ(settings->GetNumUnlockedLevels(), 4);
    EXPECT_EQ(settings->GetDecorUpgrade(0, 1), 2);
}

TEST_F(SettingsTest, ASaveIntoAnUnwritableFolderFailsAndTheFileKeepsTheStateBeforeIt)
{
    TSettings* settings = Make();
    settings->CreateNewUser("Ann");
    settings->UnlockLevel(0, 3);
    // No writing into the folder; a folder in the temporary file's place stops
    // even a user who may write anywhere.
    std::filesystem::create_directory(DataFolder() / "prefs.dat.tmp");
    std::filesystem::permissions(DataFolder(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Capturing has to begin before the first save that fails, or its message would be missed.
    testing::internal::CaptureStderr();
    settings->UnlockLevel(0, 8);
    // The running game goes on with what it has.
    EXPECT_EQ(settings->GetNumUnlockedLevels(), 9);
    settings->CreateNewUser("Bob");
    EXPECT_EQ(settings->GetCurrentUserName(), str("Bob"));
    const std::vector<std::string> log = Lines(testing::internal::GetCapturedStderr());
    EXPECT_TRUE(HasLine(log, "Prefs: cannot write"));

    // Removing an entry needs write access to its folder, so the rights come back first.
    std::filesystem::permissions(DataFolder(), std::filesystem::perms::owner_all);
    std::filesystem::remove(DataFolder() / "prefs.dat.tmp");
    // The folder can be written again, yet the restart still finds the old state: deleting the
    // settings object does not save what failed to save earlier.
    settings = Restart();
    EXPECT_EQ(Names(settings), std::vector<std::string>{"Ann"});
    EXPECT_EQ(settings->GetNumUnlockedLevels(), 4);
}

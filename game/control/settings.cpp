// The settings object's life, its script functions, the profiles and the
// progress kept in them.
#include "control/settings.h"
#include "control/scriptglobals.h"

#include "base/debug.h"
#include "hiscore/qmhiscores.h"
#include "platform/application.h"
#include "platform/platform.h"
#include "script/luabind.h"
#include "script/script.h"
#include "store/prefs.h"
#include "window/iwindowscript.h"
#include "window/windowmanager.h"

#include "lua.h"

#include <algorithm>

const char TSettings::kGameName[] = "mapleturn2";
const char TSettings::kOldestProfileVersion[] = "1.0.0.158";

namespace {

TSettings* gSettings = nullptr;

// Global keys.
const char kCurrentUser[] = "curuser";
// Profile keys.
const char kName[] = "name";
const char kVersion[] = "version";
const char kSoundLevel[] = "soundlevel";
const char kMusicLevel[] = "musiclevel";
const char kSoundOff[] = "soundoff";
const char kBeatGame[] = "beatgame";
// Profiles store the flag under exactly this spelling; with another key it would read as unset in
// existing ones.
const char kBeatBonusGame[] = "beatbounsgame";
// This counter and the bonus one hold how many levels are open, not the last number: level n is
// open once the count is at least n + 1.
const char kLevelsUnlocked[] = "levelsunlocked";
const char kBonusLevelsUnlocked[] = "bonuslevelsunlocked";
const char kLastLevel[] = "lastlevel";
const char kEndlessTutorial[] = "endlesstutorial";

const int kDefaultVolume = 750;
const int kCareerLevels = 50;
const int kBonusLevels = 5;
const int kLastLevelNumber = 59;

str LevelKey(const char* format, int number)
{
    return str::getFormatted(format, number);
}

const char* ProgramVersion()
{
    TPlatform* platform = TPlatform::GetInstance();
    return platform ? platform->GetVersion() : TApplication::Version();
}

} // namespace

// ---- life ----

TSettings* TSettings::CreateSettings(str keyText)
{
    // The old object goes first, so its destructor has cut its Lua bindings and closed its log
    // before the new one binds and opens its own.
    DeleteSettings();
    // The pointer is set only after the constructor returns, so GetInstance gives null to code
    // that runs during construction.
    gSettings = new TSettings(keyText);
    return gSettings;
}

TSettings* TSettings::GetInstance()
{
    return gSettings;
}

void TSettings::DeleteSettings()
{
    TSettings* settings = gSettings;
    // Cleared before the delete, so GetInstance already gives null while the destructor runs. A
    // second call deletes null, which does nothing.
    gSettings = nullptr;
    delete settings;
}

TSettings::TSettings(str keyText)
    : mGameMode(kCareerMode), mHighScoreMode(0), mRestaurant(0), mLevel(0), mCareerPlayTime(0),
      mEndlessPlayTime(0), mPrefs(nullptr), mHiscores(nullptr), mKeyText(keyText), mPlayLog(nullptr)
{
    BindScriptFunctions();
    // The order matters from here: ModifyUsersForVersion reads and writes the preferences, and
    // SetCurrentUser passes the player's name to the score object, so both must exist first.
    mPrefs = new TPrefs(keyText, true);
    mHiscores = new TQmHiscores(kGameName, keyText.c_str(), ProgramVersion(), true);
    ModifyUsersForVersion();
    mGameMode = kCareerMode;
    SelectScoreTable();
    // Selecting the stored user again is not idle: it gives the score object the profile's name
    // and applies the profile's sound settings. Without a profile it only stores -1.
    SetCurrentUser(GetCurrentUser());
    ReadHighScoreMode();
    mRunClock.Reset();
    mRunClock.Start();
    OpenPlayLog();
}

TSettings::~TSettings()
{
    // Lua calls of the bound functions raise an error from now on.
    lua_cutdirectclosures(this);
    // Comes before the deletes, so the closing metrics are written while the log is open and the
    // preferences and scores still exist.
    if (mPlayLog) {
        RecordAggregateMetrics();
        std::fclose(mPlayLog);
        mPlayLog = nullptr;
    }
    delete mHiscores;
    delete mPrefs;
}

// The bindings hold this object's address, which is why the destructor has to cut them. Without a
// script state the object still works from C++, only Lua cannot reach it.
void TSettings::BindScriptFunctions()
{
    lua_State* L = WindowScriptState();
    if (!L) {
        WriteDbg("Settings: no window script to bind the settings' functions to");
        return;
    }
    BindGlobal(L, "ToggleFullScreen", this, &TSettings::ToggleFullScreen);
    BindGlobal(L, "ToggleSoundMute", this, &TSettings::ToggleSoundMute);
    BindGlobal(L, "SetCurrentGameMode", this, &TSettings::SetCurrentGameMode);
    BindGlobal(L, "GetCurrentGameMode", this, &TSettings::GetCurrentGameModeInt);
    BindGlobal(L, "GetNumUsers", this, &TSettings::GetNumUsers);
    BindGlobal(L, "CreateNewUser", this, &TSettings::CreateNewUser);
    BindGlobal(L, "SetCurrentUser", this, &TSettings::SetCurrentUser);
    BindGlobal(L, "ChangeCurrentUserName", this, &TSettings::ChangeCurrentUserName);
    BindGlobal(L, "DeleteUser", this, &TSettings::DeleteUser);
    BindGlobal(L, "IsNameInUse", this, &TSettings::IsNameInUse);
    BindGlobal(L, "GetCurrentLevel", this, &TSettings::GetCurrentLevel);
    BindGlobal(L, "SetCurrentRestaurant", this, &TSettings::SetCurrentRestaurant);
    BindGlobal(L, "SetCurrentLevel", this, &TSettings::SetCurrentLevel);
    BindGlobal(L, "GetNumUnlockedLevels", this, &TSettings::GetNumUnlockedLevels);
    BindGlobal(L, "UnlockLevel", this, &TSettings::UnlockLevel);
    BindGlobal(L, "SetWindowNameMetric", this, &TSettings::SetWindowNameMetric);
    BindGlobal(L, "ShowBonusUnlockedDialog", this, &TSettings::ShowBonusUnlockedDialog);
    BindGlobal(L, "ActivateHelpClock", this, &TSettings::ActivateHelpClock);
    BindGlobal(L, "ActivatePauseClock", this, &TSettings::ActivatePauseClock);
}

// ---- profiles ----

int TSettings::GetCurrentUser()
{
    // The last argument picks the profile, and -1 there means the global keys. The first -1 is the
    // answer when no user has been stored.
    return mPrefs->GetInt(kCurrentUser, -1, -1);
}

int TSettings::GetNumUsers()
{
    return mPrefs->GetNumUsers();
}

// Gives -1, the index of the global keys, when no valid profile is current, so GetProfileInt and
// SetProfileInt then work on the global keys.
int TSettings::ProfileSlot()
{
    const int user = GetCurrentUser();
    // A current profile that does not exist would make every write append
    // empty profiles up to it.
    if (user < 0 || user >= GetNumUsers())
        return -1;
    return user;
}

int TSettings::GetProfileInt(const char* key, int def)
{
    return mPrefs->GetInt(key, def, ProfileSlot());
}

void TSettings::SetProfileInt(const char* key, int value, bool save)
{
    mPrefs->SetInt(key, value, ProfileSlot(), save);
}

str TSettings::GetUserName(int user)
{
    // A negative index would read the global keys, so it is answered here with an empty name.
    if (user < 0)
        return str();
    return mPrefs->GetStr(kName, "", user);
}

str TSettings::GetCurrentUserName()
{
    return mPrefs->GetStr(kName, "", mPrefs->GetInt(kCurrentUser, 0, -1));
}

void TSettings::ChangeCurrentUserName(str name)
{
    const int user = mPrefs->GetInt(kCurrentUser, 0, -1);
    // Writing to an index past the end would create a profile, as CreateNewUser relies on, so a
    // missing one is refused.
    if (user >= GetNumUsers()) {
        WriteDbg("Settings: no profile %d to rename", user);
        return;
    }
    mPrefs->SetStr(kName, name, user, true);
}

// An index past the last profile is ignored and the selection stays; a negative one is stored as
// -1, meaning no profile.
void TSettings::SetCurrentUser(int user)
{
    if (user >= GetNumUsers())
        return;
    if (user < 0)
        user = -1;
    mPrefs->SetInt(kCurrentUser, user, -1, true);
    if (user < 0)
        return;
    mHiscores->SetProperty(TQmHiscores::kPlayerKey, GetUserName(user).c_str());
    SetSoundForCurrentUser();
}

void TSettings::CreateNewUser(str name)
{
    // Taken before the new profile exists: its sound settings are copied from the profile current
    // now, or from the global keys when there is none.
    const int from = ProfileSlot();
    // Read once, before the first write. With 3 profiles the index is 3, one past the last, and
    // writing the name there appends the profile; asking again afterwards would give 4.
    const int user = GetNumUsers();
    mPrefs->SetStr(kName, name, user, false);
    mPrefs->SetStr(kVersion, ProgramVersion(), user, false);
    mPrefs->SetInt(kSoundLevel, mPrefs->GetInt(kSoundLevel, kDefaultVolume, from), user, true);
    mPrefs->SetInt(kMusicLevel, mPrefs->GetInt(kMusicLevel, kDefaultVolume, from), user, true);
    mPrefs->SetInt(kSoundOff, mPrefs->GetInt(kSoundOff, 0, from), user, true);
    SetCurrentUser(user);
}

void TSettings::DeleteUser(int user)
{
    if (user < 0 || user >= GetNumUsers()) {
        WriteDbg("Settings: no profile %d to delete", user);
        return;
    }
    mPrefs->DeleteUser(user);
    // The profile before the deleted one becomes current, so deleting 2 selects 1. Deleting 0
    // selects the last one left, and when none is left 0 - 1 gives -1, no profile.
    SetCurrentUser(user > 0 ? user - 1 : GetNumUsers() - 1);
}

bool TSettings::IsNameInUse(str name)
{
    const int n = GetNumUsers();
    for (int user = 0; user < n; ++user)
        if (mPrefs->GetStr(kName, "", user) == name)
            return true;
    return false;
}

void TSettings::ModifyUsersForVersion()
{
    // Kept unchanged beside current, so the end of the method can tell whether the index has to be
    // written back.
    const int stored = GetCurrentUser();
    int current = stored;
    const int n = GetNumUsers();
    if (current >= n) {
        WriteDbg("Settings: current profile %d of %d does not exist; taking the last", current, n);
        current = n - 1;
    }
    if (current < -1)
        current = -1;
    // Counts down, so a deletion moves only profiles that have been looked at already and the
    // indices still to come stay valid.
    for (int user = n - 1; user >= 0; --user) {
        // A profile without a stored version reads as "0" and is removed as too old.
        const str version = mPrefs->GetStr(kVersion, "0", user);
        if (!(version < str(kOldestProfileVersion)))
            continue;
        WriteDbg("Settings: removing profile %d (\"%s\") of version %s", user, GetUserName(user).c_str(),
                 version.c_str());
        // With profile 2 current, deleting 3 changes nothing, while deleting 1 makes the same
        // profile number 1.
        mPrefs->DeleteUser(user);
        // The current profile stays the same one; when it goes, the one before it.
        if (user <= current)
            --current;
    }
    // Writing the index saves by itself. When it has not changed, as after deleting only later
    // profiles, the deletions still need a save of their own.
    if (current != stored)
        mPrefs->SetInt(kCurrentUser, current, -1, true);
    else if (GetNumUsers() != n)
        mPrefs->SavePrefs();
}

// ---- progress ----

int TSettings::RestaurantAndLevelToLevel(int restaurant, int level)
{
    // Ten numbers to a restaurant: restaurant 3, level 7 is 37. Restaurants above 5 count as 5 and
    // levels above 9 as 9, so 6 and 12 give 59.
    return (restaurant <= 5 ? restaurant * 10 : 50) + (level < 10 ? level : 9);
}

void TSettings::LevelToRestaurantAndLevel(int number, int* restaurant, int* level)
{
    int r, l;
    // Numbers outside 0 to 59 go to the nearer end: -4 gives restaurant 0, level 0, and 75 gives
    // restaurant 5, level 9. Either result pointer may be null.
    if (number < 0) {
        r = 0;
        l = 0;
    } else if (number <= kLastLevelNumber) {
        r = number / 10;
        l = number % 10;
    } else {
        r = 5;
        l = 9;
    }
    if (restaurant)
        *restaurant = r;
    if (level)
        *level = l;
}

void TSettings::UnlockLevel(int restaurant, int level)
{
    const int n = RestaurantAndLevelToLevel(restaurant, level);
    // Bonus numbers start at 50, so n - 49 turns one into a count: restaurant 5, level 0 is 50 and
    // stores 1. The count is raised here, never lowered.
    if (restaurant > 4) {
        if (GetProfileInt(kBonusLevelsUnlocked, 0) < n - 49)
            SetProfileInt(kBonusLevelsUnlocked, n - 49, true);
        return;
    }
    // Unlocking an earlier level again changes nothing. Restaurant 2, level 0 is number 20 and
    // raises the count to 21, and the bonus check runs only together with such a rise.
    if (GetProfileInt(kLevelsUnlocked, 0) < n + 1) {
        SetProfileInt(kLevelsUnlocked, n + 1, true);
        // The first bonus level opens with the third restaurant.
        if (restaurant > 1 && GetProfileInt(kBonusLevelsUnlocked, 0) == 0)
            SetProfileInt(kBonusLevelsUnlocked, 1, true);
    }
}

bool TSettings::RecordLevelScore(int restaurant, int level, int score, bool expert)
{
    const int n = RestaurantAndLevelToLevel(restaurant, level);
    // A level never scored reads as 0, so a first best needs more than 0 points. The expert flag
    // is written only along with a new best.
    const bool best = GetProfileInt(LevelKey("levelscore%d", n).c_str(), 0) < score;
    if (best) {
        // Not saved yet; the write of the expert flag right after it saves.
        SetProfileInt(LevelKey("levelscore%d", n).c_str(), score, false);
        SetProfileInt(LevelKey("levelexpert%d", n).c_str(), expert ? 1 : 0, true);
    }
    // Every win counts for the flags and the next level, a best or not (a
    // level whose goal is 0 is won with 0 points).
    if (restaurant == 4 && level == 9 && !HasBeatGame())
        BeatGame();
    if (restaurant == 5 && level == 4 && !HasBeatBonusGame())
        SetProfileInt(kBeatBonusGame, 1, true);
    // Winning number 49, the last career level, leads to 50, which is restaurant 5, level 0 and so
    // goes to the bonus count. After 59 there is no next number, and the last one is unlocked
    // again.
    const int next = n + 1;
    if (next > kLastLevelNumber)
        UnlockLevel(5, 9);
    else
        UnlockLevel(next / 10, next % 10);
    return best;
}

int TSettings::GetLevelScore(int restaurant, int level)
{
    return GetProfileInt(LevelKey("levelscore%d", RestaurantAndLevelToLevel(restaurant, level)).c_str(), 0);
}

bool TSettings::GotExpert(int restaurant, int level)
{
    return GetProfileInt(LevelKey("levelexpert%d", RestaurantAndLevelToLevel(restaurant, level)).c_str(), 0) > 0;
}

int TSettings::GetCareerScore(int skip)
{
    // Adds up numbers 0 to 49, so bonus levels do not count. A skip outside that range, such as
    // -1, leaves nothing out.
    int total = 0;
    for (int n = 0; n < kCareerLevels; ++n)
        if (n != skip)
            total += GetProfileInt(LevelKey("levelscore%d", n).c_str(), 0);
    return total;
}

int TSettings::GetNumUnlockedLevels()
{
    return std::min(GetProfileInt(kLevelsUnlocked, 0), kCareerLevels);
}

int TSettings::GetNumUnlockedLevelsInRestaurant(int restaurant)
{
    // With 23 levels open, restaurant 2 has 3, restaurant 1 has 13 limited to 10, and restaurant 3
    // has -7 raised to 0.
    return std::clamp(GetNumUnlockedLevels() - restaurant * 10, 0, 10);
}

int TSettings::GetNumUnlockedBonusLevels()
{
    // Winning the fifth bonus level unlocks restaurant 5, level 5, number 55, and stores a count
    // of 6, so the answer is limited to five.
    return std::min(GetProfileInt(kBonusLevelsUnlocked, 0), kBonusLevels);
}

int TSettings::GetNumUnlockedRestaurants()
{
    // Rounds up to started restaurants: 10 open levels give 1 and 11 give 2. With none open, -1 /
    // 10 is 0 in integer division, so the first restaurant still counts.
    return std::min((GetNumUnlockedLevels() - 1) / 10 + 1, kNumRestaurants);
}

void TSettings::BeatGame()
{
    SetProfileInt(kBeatGame, 1, true);
}

bool TSettings::HasBeatGame()
{
    return GetProfileInt(kBeatGame, 0) == 1;
}

bool TSettings::HasBeatBonusGame()
{
    return GetProfileInt(kBeatBonusGame, 0) == 1;
}

bool TSettings::HasBeatGameOnExpert()
{
    if (!HasBeatGame())
        return false;
    // Covers the fifty career levels; the bonus restaurant is not asked.
    for (int r = 0; r <= 4; ++r)
        for (int l = 0; l <= 9; ++l)
            if (!GotExpert(r, l))
                return false;
    return true;
}

int TSettings::GetLastCareerLevel()
{
    // Limited on reading because SetLastCareerLevel stores its number unchecked.
    return std::clamp(GetProfileInt(kLastLevel, 0), 0, kLastLevelNumber);
}

void TSettings::SetLastCareerLevel(int number)
{
    SetProfileInt(kLastLevel, number, true);
}

bool TSettings::HasPlayedEndlessTutorial()
{
    return GetProfileInt(kEndlessTutorial, 0) > 0;
}

void TSettings::PlayedEndlessTutorial()
{
    SetProfileInt(kEndlessTutorial, 1, true);
}

int TSettings::GetDecorUpgrade(int restaurant, int slot)
{
    // The slot takes the place of the level in the number, so restaurant 2, slot 3 is kept under
    // decor_23, and slots above 9 would share the key of slot 9. The answer -1 means nothing was
    // stored, which keeps 0 usable as a value.
    return GetProfileInt(LevelKey("decor_%d", RestaurantAndLevelToLevel(restaurant, slot)).c_str(), -1);
}

void TSettings::SetDecorUpgrade(int restaurant, int slot, int value)
{
    SetProfileInt(LevelKey("decor_%d", RestaurantAndLevelToLevel(restaurant, slot)).c_str(), value, true);
}

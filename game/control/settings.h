#ifndef GAME_SETTINGS_H
#define GAME_SETTINGS_H

// The game's one settings object: the preferences store with every player
// profile (name, options, progress, best scores, decor), the high-score
// client, what is being played (mode, restaurant, level), the game clock,
// the play log, and the reader of the game's configuration files.
//
// The start-up creates it first and deletes it last; everything else reaches
// it through GetInstance. Its constructor binds 19 functions into the window
// script's Lua state; the destructor cuts them again, writes the play log's
// summary line and closes the log.
//
// Profiles are the "user" sections of the store, counted from 0; the global
// "curuser" holds the current one, -1 for none. With no current profile the
// per-profile keys live in the global section. Every change is saved at once.
//
// The key text (Base64) enciphers "prefs.dat", "hiscore.dat" and the
// configuration twins; it is the caller's. With an empty one "prefs.dat" is
// plain XML, the score file is off and no twin is read.

#include "base/clock.h"
#include "base/str.h"

#include <cstdio>
#include <ctime>
#include <map>

class TPrefs;
class TQmHiscores;

class TSettings {
public:
    enum eGameMode { kCareerMode = 0, kEndlessMode = 1 };

    // The game name of the score tables.
    static const char kGameName[];
    // Profiles made by a program version below this (compared byte-wise) are
    // removed at start.
    static const char kOldestProfileVersion[];
    // The high-score tables by index: career, endless easy, medium, hard.
    static const char* const GAMEMODE_SCORE_NAMES[4];
    // The restaurants by index 0..5; 5 is the bonus restaurant.
    static constexpr int kNumRestaurants = 6;
    static const char* const RESTAURANT_NAMES[kNumRestaurants];

    // Deletes an existing instance and makes a new one under the key text.
    static TSettings* CreateSettings(str keyText);
    // The instance, or null.
    static TSettings* GetInstance();
    static void DeleteSettings();

    // ---- profiles ----
    int GetCurrentUser();
    int GetNumUsers();
    str GetUserName(int user);
    str GetCurrentUserName();
    void ChangeCurrentUserName(str name);
    // Makes the profile current (-1: none); an index at or past the number of
    // profiles is ignored.
    void SetCurrentUser(int user);
    // Appends a profile with the current volumes and makes it current.
    void CreateNewUser(str name);
    // Removes the profile when it exists, then makes the one before it (or
    // the last) current; a missing index changes nothing.
    void DeleteUser(int user);
    bool IsNameInUse(str name);
    // Removes the profiles of program versions below kOldestProfileVersion,
    // keeping the current profile where it was.
    void ModifyUsersForVersion();

    // ---- progress ----
    // Overall level numbers: restaurant x 10 + level; bonus levels 50..54.
    static int RestaurantAndLevelToLevel(int restaurant, int level);
    static void LevelToRestaurantAndLevel(int number, int* restaurant, int* level);
    void UnlockLevel(int restaurant, int level);
    // A won level: the next level opens and the beat flags are set on every
    // win; the score and its expert flag are stored, and true returned, only
    // for a new best.
    bool RecordLevelScore(int restaurant, int level, int score, bool expert);
    int GetLevelScore(int restaurant, int level);
    bool GotExpert(int restaurant, int level);
    // The career bests of level numbers 0..49 but skip (-1: none skipped).
    int GetCareerScore(int skip);
    int GetNumUnlockedLevels();
    int GetNumUnlockedLevelsInRestaurant(int restaurant);
    int GetNumUnlockedBonusLevels();
    int GetNumUnlockedRestaurants();
    void BeatGame();
    bool HasBeatGame();
    bool HasBeatBonusGame();
    bool HasBeatGameOnExpert();
    int GetLastCareerLevel();
    void SetLastCareerLevel(int number);
    bool HasPlayedEndlessTutorial();
    void PlayedEndlessTutorial();
    // Decor slot s of restaurant r: -1 none, else the chosen button.
    int GetDecorUpgrade(int restaurant, int slot);
    void SetDecorUpgrade(int restaurant, int slot, int value);
    bool ShowBonusUnlockedDialog() { return false; }

    // ---- configuration files ----
    // The text of a configuration file, or of its enciphered twin (the path
    // with its last three characters replaced by "bin") when the file itself
    // does not exist; "" (and a log line) when neither gives text.
    str ReadEncryptedFile(str path);

    // ---- mode, restaurant, options ----
    int GetCurrentGameModeInt() const { return mGameMode; }
    // 0 career, 1 endless; other values are ignored.
    void SetCurrentGameMode(int mode);
    int GetCurrentLevel() const { return mLevel; }
    void SetCurrentLevel(int level);
    // Kept within 0..5.
    void SetCurrentRestaurant(int restaurant);
    int GetCurrentRestaurant() const { return mRestaurant; }
    str GetCurrentRestaurantName();
    str GetCurrentRestaurantFolder();
    int GetCurrentRestaurantID();
    // The score table the high-score client was last pointed at.
    str GetCurrentScoreTable() const { return mScoreTable; }
    bool IsFullScreen();
    bool ToggleFullScreen();
    void UpdateFullScreen();
    // Opens the 800 by 600 display as the options say and sets the volumes.
    void InitGameToSettings();
    void SetSoundForCurrentUser();
    void ToggleSoundMute();

    // ---- play log ----
    // "dd.mm.yyyy hh:mm:ss, " in local time.
    static str TimeStamp();
    static str TimeStamp(const std::tm& when);
    void RecordLevelOverMetric(str name, str fields);
    void SetWindowNameMetric(str name);
    // Books the time since the last change to the screen left, once the top
    // modal window's name changed; the main loop calls it for every event.
    void CurrentScreenMetric();
    // Seconds booked under the screen name.
    float GetScreenTime(str name);
    void ActivateHelpClock(bool on);
    int GetHelpClockTime();
    void ActivatePauseClock(bool on);
    // The summary line, when the log is open.
    void RecordAggregateMetrics();
    // Whether "metrics.txt" is open.
    bool IsPlayLogOpen() const { return mPlayLog != nullptr; }

    TPrefs* GetPrefs() const { return mPrefs; }
    TQmHiscores* GetHiscores() const { return mHiscores; }
    TClock* GetGameClock() { return &mGameClock; }

    // What the game reads directly.
    TClock mGameClock;
    int mGameMode;
    unsigned int mHighScoreMode;
    int mRestaurant;
    int mLevel;
    float mCareerPlayTime;   // seconds of finished career levels
    float mEndlessPlayTime;  // seconds of finished endless levels

private:
    explicit TSettings(str keyText);
    ~TSettings();
    TSettings(const TSettings&) = delete;
    TSettings& operator=(const TSettings&) = delete;

    void BindScriptFunctions();
    // The section per-profile keys live in: the current profile, or -1
    // (global) when there is none.
    int ProfileSlot();
    int GetProfileInt(const char* key, int def);
    void SetProfileInt(const char* key, int value, bool save);
    void SelectScoreTable();
    void ReadHighScoreMode();
    void OpenPlayLog();
    str DecipherTwin(const str& path, const str& text);

    TPrefs* mPrefs;
    TQmHiscores* mHiscores;
    str mKeyText;
    str mScoreTable;
    TClock mHelpClock;
    TClock mPauseClock;
    TClock mRunClock;
    std::FILE* mPlayLog;
    str mLastScreenName;
    str mStartTimeStamp;
    std::map<str, unsigned long> mScreenTimes;
    TClock mScreenClock;
};

#endif

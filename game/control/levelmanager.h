#ifndef GAME_LEVELMANAGER_H
#define GAME_LEVELMANAGER_H

#include "control/levellayout.h"

#include "base/str.h"

#include <list>
#include <memory>
#include <vector>

class TBar;
class TCustomerSettings;
class TParty;
class TPhoneStation;
class TSound;
class TTable;

// The level being played and its customer schedule. This first form has no
// level file read: its goals, lives, texts, schedule and layout flags are
// fields a test sets, and otherwise answer as for an empty level (career:
// nothing scheduled, so closed at once). A schedule a test sets releases its
// groups into the line as the levels will, from the customer configuration
// the manager reads. Moving the settings to the next level is done as the
// levels will do it; reading the level files and the table layouts come
// with the level definitions.
class TLevelManager {
public:
    enum eLevelMode { eCareer = 0, eEndless = 1 };

    // One group of the schedule: the delay after the previous arrival, the
    // customer type and one colour letter per customer ("r", "b", "g", "y",
    // "p"; any other letter is red).
    struct TScheduledGroup {
        float delay;
        str type;
        str colours;
    };

    explicit TLevelManager(eLevelMode mode);
    ~TLevelManager();
    TLevelManager(const TLevelManager&) = delete;
    TLevelManager& operator=(const TLevelManager&) = delete;

    eLevelMode GetMode() const { return mMode; }

    // Replaces the table list by the layout's tables; with no layout read,
    // the tables stay.
    void MergeLayouts(std::list<TTable*>* tables, TBar** bar, str folder);
    // Level start: the schedule from its first group.
    void StartLevel();
    // Advances the schedule; true when a group joined the line.
    bool UpdateQueue(float dt, std::list<TParty*>* line, TPhoneStation* phone);
    // The endless goal step; on a career manager in the endless tutorial the
    // goal becomes 2500.
    void GoalReached();
    bool IsClosed() const;
    bool TableUpgradeAvailable() const { return mTableUpgradeAvailable; }
    void TableUpgrade(std::list<TTable*>* tables, TBar** bar, str folder);
    // Replay: the multipliers start again.
    void RestartLevel();
    // The settings move to the next level (and restaurant).
    void AdvanceLevel();

    int GetCurrentGoal() const { return mGoal; }
    int GetCurrentExpert() const { return mExpert; }
    int GetLeavePenalty() const { return mLeavePenalty; }
    int GetLives() const { return mLives; }
    float GetLevelDuration() const { return mLevelDuration; }
    str GetLevelIntroText() const { return mIntroText; }
    str GetDoodle() const { return mDoodle; }
    TLevelLayout* GetLayout() { return &mLayout; }
    void SetWaitingLineMultiplier(float multiplier) { mWaitingLineMultiplier = multiplier; }
    float GetWaitingLineMultiplier() const { return mWaitingLineMultiplier; }

    // The level's values, as a test sets them.
    void SetGoals(int goal, int expert);
    void SetClosed(bool closed) { mClosed = closed; mClosedSet = true; }
    void SetLives(int lives) { mLives = lives; }
    void SetLeavePenalty(int penalty) { mLeavePenalty = penalty; }
    void SetLevelDuration(float seconds) { mLevelDuration = seconds; }
    void SetTexts(str intro, str doodle);
    void SetTableUpgradeAvailable(bool on) { mTableUpgradeAvailable = on; }
    // The level's groups; the career level closes once the last has come.
    void SetSchedule(const std::vector<TScheduledGroup>& groups, int snackChance);
    TCustomerSettings* GetCustomerSettings() const { return mCustomers.get(); }

    int GetGoalsReached() const { return mGoalsReached; }
    int GetStarts() const { return mStarts; }
    int GetRestarts() const { return mRestarts; }
    int GetTableUpgrades() const { return mTableUpgrades; }

private:
    eLevelMode mMode;
    int mGoal;
    int mExpert;
    int mLeavePenalty;
    int mLives;
    float mLevelDuration;
    float mWaitingLineMultiplier;
    str mIntroText;
    str mDoodle;
    bool mClosed;
    bool mClosedSet;
    bool mTableUpgradeAvailable;
    int mGoalsReached;
    int mStarts;
    int mRestarts;
    int mTableUpgrades;
    TLevelLayout mLayout;
    std::unique_ptr<TCustomerSettings> mCustomers;
    std::vector<TScheduledGroup> mSchedule;
    bool mScheduleSet;
    int mSnackChance;
    // The next entry to come, the time since the last arrival, the next id.
    size_t mNextGroup;
    float mSinceArrival;
    int mNextID;
    std::shared_ptr<TSound> mArrivalSound;
};

#endif

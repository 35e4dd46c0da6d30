#include "control/levelmanager.h"

#include "control/settings.h"

TLevelManager::TLevelManager(eLevelMode mode)
    : mMode(mode),
      mGoal(0),
      mExpert(0),
      mLeavePenalty(-500),
      mLives(3),
      mLevelDuration(0),
      mWaitingLineMultiplier(1.0f),
      mClosed(false),
      mClosedSet(false),
      mTableUpgradeAvailable(false),
      mGoalsReached(0),
      mStarts(0),
      mRestarts(0),
      mTableUpgrades(0)
{
}

void TLevelManager::MergeLayouts(std::list<TTable*>*, TBar**, str) {}

void TLevelManager::GoalReached()
{
    ++mGoalsReached;
    TSettings* settings = TSettings::GetInstance();
    if (mMode == eCareer && settings && settings->GetCurrentGameModeInt() == TSettings::kEndlessMode)
        mGoal = 2500;
}

bool TLevelManager::IsClosed() const
{
    if (mMode == eEndless)
        return false;
    return mClosedSet ? mClosed : true;
}

void TLevelManager::TableUpgrade(std::list<TTable*>*, TBar**, str)
{
    if (mMode == eEndless)
        ++mTableUpgrades;
}

void TLevelManager::RestartLevel()
{
    mWaitingLineMultiplier = 1.0f;
    ++mRestarts;
}

void TLevelManager::AdvanceLevel()
{
    TSettings* settings = TSettings::GetInstance();
    if (!settings)
        return;
    const int restaurant = settings->GetCurrentRestaurant();
    const int level = settings->GetCurrentLevel() + 1;
    settings->SetCurrentLevel(level);
    if ((restaurant <= 4 && level % 10 == 0) || (restaurant > 4 && level % 5 == 0)) {
        settings->SetCurrentRestaurant(restaurant + 1);
        settings->SetCurrentLevel(0);
    }
}

void TLevelManager::SetGoals(int goal, int expert)
{
    mGoal = goal;
    mExpert = expert;
}

void TLevelManager::SetTexts(str intro, str doodle)
{
    mIntroText = intro;
    mDoodle = doodle;
}

/*
 * Keeps the running score above a floor: StartLevel saves the score as that floor, Penalize stops
 * at it and ResetLevel returns to it.
 */
#include "control/scoremanager.h"

TScoreManager::TScoreManager() : mScore(0), mLevelStartScore(0), mChecks(0), mPenalties(0), mCoinJar(nullptr) {}

void TScoreManager::ScoreAction(eScoreAction action, float x, float y)
{
    mRecords.push_back({action, 0, x, y});
    if (action == eCheckCollected)
        ++mChecks;
}

void TScoreManager::Penalize(int amount, float x, float y)
{
    mRecords.push_back({-1, amount, x, y});
    mScore += amount;
    // With a level start of 200 and a score of 350, a penalty of -500 gives -150, which is raised
    // to 200.
    if (mScore < mLevelStartScore)
        mScore = mLevelStartScore;
    ++mPenalties;
}

void TScoreManager::Tip(int amount, float x, float y)
{
    if (amount <= 0)
        return;
    mRecords.push_back({kTipRecord, amount, x, y});
    mScore += amount;
}

void TScoreManager::StartLevel()
{
    mLevelStartScore = mScore;
    mChecks = 0;
    mPenalties = 0;
    mRecords.clear();
}

void TScoreManager::ResetLevel()
{
    mScore = mLevelStartScore;
    mChecks = 0;
    mPenalties = 0;
    mRecords.clear();
}

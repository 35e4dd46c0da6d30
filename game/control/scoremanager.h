#ifndef GAME_SCOREMANAGER_H
#define GAME_SCOREMANAGER_H

#include <vector>

class TCoinJar;

// The score of the running game. This first form keeps the score, the level
// start score and the counters, and records the actions scored; a tip is
// added at once. Points per action, chains, bubbles and coin flips come with
// the scoring.
class TScoreManager {
public:
    enum eScoreAction {
        eHighChairBrought = 0,
        eOrderTaken = 1,
        eFoodServed = 2,
        eDessertServed = 3,
        eTableBussed = 4,
        eCheckCollected = 5,
        eDrinkServed = 6,
        eSnackServed = 7,
        eSpillMopped = 8
    };

    enum { kPenaltyRecord = -1, kTipRecord = -2 };

    // One scored action, penalty or tip, where it happened.
    struct TRecord {
        int action;  // eScoreAction, kPenaltyRecord or kTipRecord
        int amount;
        float x, y;
    };

    TScoreManager();
    ~TScoreManager() {}
    TScoreManager(const TScoreManager&) = delete;
    TScoreManager& operator=(const TScoreManager&) = delete;

    void SetCoinJar(TCoinJar* jar) { mCoinJar = jar; }
    TCoinJar* GetCoinJar() const { return mCoinJar; }
    void ScoreAction(eScoreAction action, float x, float y);
    // The amount is negative; the score never drops below the level start.
    void Penalize(int amount, float x, float y);
    // A paying group's tip; nothing when it is not positive.
    void Tip(int amount, float x, float y);
    void Update(float) {}
    void StartLevel();
    void ResetLevel();

    int GetScore() const { return mScore; }
    void SetScore(int score) { mScore = score; }
    int GetLevelStartScore() const { return mLevelStartScore; }
    int GetChecks() const { return mChecks; }
    int GetPenalties() const { return mPenalties; }
    const std::vector<TRecord>& GetRecords() const { return mRecords; }

private:
    int mScore;
    int mLevelStartScore;
    int mChecks;
    int mPenalties;
    TCoinJar* mCoinJar;
    std::vector<TRecord> mRecords;
};

#endif

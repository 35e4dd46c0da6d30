#ifndef GAME_COINJAR_H
#define GAME_COINJAR_H

#include "window/window.h"

class TLevelManager;
class TScoreManager;

// The in-game gauge of the level's earnings, registered as "CoinJar". This
// first form counts its resets and updates; its frames, dollar sign and
// drawing come with the coin jar.
class TCoinJar : public TWindow {
    QTYPEDEF_DC(TCoinJar);

    TCoinJar();
    ~TCoinJar() override;

    // Level start: no flash running.
    void Reset();
    void Update(float dt, TScoreManager* score, TLevelManager* level);

    int GetResets() const { return mResets; }
    int GetUpdates() const { return mUpdates; }
    float GetLastStep() const { return mLastStep; }

private:
    float mFlashTimer;
    int mResets;
    int mUpdates;
    float mLastStep;
};

QTYPEDECL_DC(TCoinJar);

#endif

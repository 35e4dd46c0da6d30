#ifndef GAME_DRINKSTATION_H
#define GAME_DRINKSTATION_H

#include "floor/istation.h"

#include "base/point.h"

// The drink station. This first form keeps whether it is enabled and ready,
// its refill time and mood; its refill, service and drawing come with the
// dish cart and drink station.
class TDrinkStation final : public IStation {
public:
    TDrinkStation();
    ~TDrinkStation() {}

    // Level start: not ready, refill timer 0.
    void Reset();
    // Enabled and not ready, with the refill time (seconds) and mood points.
    void Enable(float refreshSeconds, int mood);
    void SetEnabled(bool on) { mEnabled = on; }
    bool IsEnabled() const { return mEnabled; }
    bool IsReady() const { return mReady; }
    float GetRefreshTime() const { return mRefreshTime; }
    int GetDrinkMood() const { return mDrinkMood; }

    TPoint GetStandingSpot() override { return mStandingSpot; }
    bool HitTest(const TPoint& point, TTutorial* tutorial, int* out) override;
    bool ArrivedAtStation(TZel* heroine, TScoreManager* score, TTutorial* tutorial, int value) override;

private:
    bool mEnabled;
    bool mReady;
    float mRefillTimer;
    float mRefreshTime;
    int mDrinkMood;
    TPoint mStandingSpot;
};

#endif

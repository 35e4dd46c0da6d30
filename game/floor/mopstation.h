#ifndef GAME_MOPSTATION_H
#define GAME_MOPSTATION_H

#include "floor/istation.h"

#include "base/point.h"

// The mop station. This first form keeps whether the level has it; its
// service and drawing come with the high-chair and mop stations.
class TMopStation final : public IStation {
public:
    TMopStation();
    ~TMopStation() {}

    void SetEnabled(bool on) { mEnabled = on; }
    bool IsEnabled() const { return mEnabled; }

    TPoint GetStandingSpot() override { return mStandingSpot; }
    bool HitTest(const TPoint& point, TTutorial* tutorial, int* out) override;
    bool ArrivedAtStation(TZel* heroine, TScoreManager* score, TTutorial* tutorial, int value) override;

private:
    bool mEnabled;
    TPoint mStandingSpot;
};

#endif

#ifndef GAME_SNACKSTATION_H
#define GAME_SNACKSTATION_H

#include "floor/istation.h"

#include "base/point.h"

// The snack station. This first form keeps whether the level has it; its
// service, need and drawing come with the dessert and snack stations.
class TSnackStation final : public IStation {
public:
    TSnackStation();
    ~TSnackStation() {}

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

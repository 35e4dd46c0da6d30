#ifndef GAME_DESSERTSTATION_H
#define GAME_DESSERTSTATION_H

#include "floor/istation.h"

#include "base/point.h"

// The dessert station. This first form keeps whether the level has it; its
// service, need and drawing come with the dessert and snack stations.
class TDessertStation final : public IStation {
public:
    TDessertStation();
    ~TDessertStation() {}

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

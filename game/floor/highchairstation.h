#ifndef GAME_HIGHCHAIRSTATION_H
#define GAME_HIGHCHAIRSTATION_H

#include "floor/istation.h"

#include "base/point.h"

// The high-chair station. This first form keeps whether the level has it and
// the patience factor its high chairs give; its service and drawing come
// with the high-chair and mop stations.
class THighChairStation final : public IStation {
public:
    THighChairStation();
    ~THighChairStation() {}

    void SetEnabled(bool on) { mEnabled = on; }
    bool IsEnabled() const { return mEnabled; }
    void SetHighChairPatience(float factor) { mHighChairPatience = factor; }
    float GetHighChairPatience() const { return mHighChairPatience; }

    TPoint GetStandingSpot() override { return mStandingSpot; }
    bool HitTest(const TPoint& point, TTutorial* tutorial, int* out) override;
    bool ArrivedAtStation(TZel* heroine, TScoreManager* score, TTutorial* tutorial, int value) override;

private:
    bool mEnabled;
    float mHighChairPatience;
    TPoint mStandingSpot;
};

#endif

#ifndef GAME_TICKETSTATION_H
#define GAME_TICKETSTATION_H

#include "floor/istation.h"

#include "base/point.h"

#include <list>

class TFoodStation;

// The ticket station. This first form keeps the level's counter slots; taking
// the tickets and its drawing come with the kitchen.
class TTicketStation final : public IStation {
public:
    TTicketStation();
    ~TTicketStation() {}

    void SetFoodStations(std::list<TFoodStation*>* slots) { mFoodStations = slots; }
    std::list<TFoodStation*>* GetFoodStations() const { return mFoodStations; }

    TPoint GetStandingSpot() override { return mStandingSpot; }
    bool HitTest(const TPoint& point, TTutorial* tutorial, int* out) override;
    bool ArrivedAtStation(TZel* heroine, TScoreManager* score, TTutorial* tutorial, int value) override;

private:
    std::list<TFoodStation*>* mFoodStations;
    TPoint mStandingSpot;
};

#endif

#ifndef GAME_TICKETSTATION_H
#define GAME_TICKETSTATION_H

#include "floor/istation.h"

#include "base/point.h"
#include "base/rect.h"

#include <list>

class TFoodStation;

// The ticket station. This first form keeps the level's counter slots and, as
// a stand-in for the kitchen, takes clicks inside a box a test sets and puts
// every ticket the heroine brings on an idle slot; the kitchen's own rules
// and its drawing come with the kitchen.
class TTicketStation final : public IStation {
public:
    TTicketStation();
    ~TTicketStation() {}

    void SetFoodStations(std::list<TFoodStation*>* slots) { mFoodStations = slots; }
    std::list<TFoodStation*>* GetFoodStations() const { return mFoodStations; }
    // The stand-in's box and standing spot; no box, no clicks.
    void SetHitBox(TRect box) { mHitBox = box; }
    TRect GetHitBox() const { return mHitBox; }
    void SetStandingSpot(TPoint spot) { mStandingSpot = spot; }

    TPoint GetStandingSpot() override { return mStandingSpot; }
    bool HitTest(const TPoint& point, TTutorial* tutorial, int* out) override;
    bool ArrivedAtStation(TZel* heroine, TScoreManager* score, TTutorial* tutorial, int value) override;

private:
    std::list<TFoodStation*>* mFoodStations;
    TPoint mStandingSpot;
    TRect mHitBox;
};

#endif

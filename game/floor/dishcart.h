#ifndef GAME_DISHCART_H
#define GAME_DISHCART_H

#include "floor/istation.h"

#include "base/point.h"

// The dish cart. This first form keeps its place and loads; dropping dishes,
// drinks and food there and its drawing come with the dish cart.
class TDishCart final : public IStation {
public:
    TDishCart(TPoint pos);
    ~TDishCart() {}

    // Level start: empty.
    void Reset() { mLoads = 0; }
    int GetLoads() const { return mLoads; }
    TPoint GetPosition() const { return mPos; }

    TPoint GetStandingSpot() override { return mStandingSpot; }
    bool HitTest(const TPoint& point, TTutorial* tutorial, int* out) override;
    bool ArrivedAtStation(TZel* heroine, TScoreManager* score, TTutorial* tutorial, int value) override;

private:
    TPoint mPos;
    int mLoads;
    TPoint mStandingSpot;
};

#endif

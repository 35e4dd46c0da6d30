#ifndef GAME_DISHCART_H
#define GAME_DISHCART_H

#include "floor/istation.h"

#include "base/point.h"
#include "base/rect.h"

// The dish cart. This first form keeps its place and loads and, as a
// stand-in, takes the dirty dishes the heroine brings (clicks inside a box a
// test sets); drinks and food, its own rules and drawing come with the dish
// cart.
class TDishCart final : public IStation {
public:
    TDishCart(TPoint pos);
    ~TDishCart() {}

    // Level start: empty.
    void Reset() { mLoads = 0; }
    int GetLoads() const { return mLoads; }
    TPoint GetPosition() const { return mPos; }
    // The stand-in's box and standing spot; no box, no clicks.
    void SetHitBox(TRect box) { mHitBox = box; }
    TRect GetHitBox() const { return mHitBox; }
    void SetStandingSpot(TPoint spot) { mStandingSpot = spot; }

    TPoint GetStandingSpot() override { return mStandingSpot; }
    bool HitTest(const TPoint& point, TTutorial* tutorial, int* out) override;
    bool ArrivedAtStation(TZel* heroine, TScoreManager* score, TTutorial* tutorial, int value) override;

private:
    TPoint mPos;
    int mLoads;
    TPoint mStandingSpot;
    TRect mHitBox;
};

#endif

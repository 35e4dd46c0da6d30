#ifndef GAME_FOODSTATION_H
#define GAME_FOODSTATION_H

#include "floor/istation.h"

#include "base/point.h"
#include "base/rect.h"

class TTutorial;

// One kitchen counter slot: idle, cooking an order, or holding it ready.
// This first form keeps the order and its cooking time and, as a stand-in,
// hands a ready order to the heroine when she comes for it (clicks inside a
// box around the slot, a tray's size unless a test sets another); freshness,
// the kitchen's own rules and drawing come with the kitchen.
class TFoodStation final : public IStation {
public:
    TFoodStation(float cookTime, float coldTime, TPoint pos);
    ~TFoodStation() {}

    void PlaceOrder(int tableNumber);
    void CancelOrder() { mActive = false; }
    bool IsActive() const { return mActive; }
    bool IsCooking() const { return mActive && mCookTimer < mCookTime; }
    bool IsOrderReady() const { return mActive && mCookTimer >= mCookTime; }
    int GetTableNumber() const { return mTableNumber; }
    // Cooks the order on.
    void Update(float seconds, TTutorial* tutorial);

    float GetCookTime() const { return mCookTime; }
    void SetCookTime(float seconds) { mCookTime = seconds; }
    float GetColdTime() const { return mColdTime; }
    float GetColdMultiplier() const { return mColdMultiplier; }
    void SetColdMultiplier(float multiplier) { mColdMultiplier = multiplier; }
    TPoint GetPosition() const { return mPos; }
    // The stand-in's box, relative to the slot.
    void SetHitBox(TRect box) { mHitBox = box; }

    TPoint GetStandingSpot() override { return mPos; }
    bool HitTest(const TPoint& point, TTutorial* tutorial, int* out) override;
    bool ArrivedAtStation(TZel* heroine, TScoreManager* score, TTutorial* tutorial, int value) override;

private:
    bool mActive;
    float mColdMultiplier;
    int mTableNumber;
    TPoint mPos;
    float mCookTimer;
    float mCookTime;
    float mColdTime;
    TRect mHitBox;
};

#endif

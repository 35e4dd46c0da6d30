/*
 * Runs one counter slot's order: placing it restarts the cook timer, ticks advance the timer, and
 * a ready order answers clicks until the heroine takes it.
 */
#include "floor/foodstation.h"

#include "floor/zel.h"

TFoodStation::TFoodStation(float cookTime, float coldTime, TPoint pos)
    : mActive(false),
      mColdMultiplier(1.0f),
      mTableNumber(0),
      mPos(pos),
      mCookTimer(0),
      mCookTime(cookTime),
      mColdTime(coldTime),
      mHitBox(-20, -20, 20, 20)
{
}

void TFoodStation::PlaceOrder(int tableNumber)
{
    mActive = true;
    mTableNumber = tableNumber;
    mCookTimer = 0;
}

void TFoodStation::Update(float seconds, TTutorial*)
{
    if (mActive && mCookTimer < mCookTime)
        mCookTimer += seconds;
}

bool TFoodStation::HitTest(const TPoint& point, TTutorial*, int* out)
{
    if (out)
        *out = 0;
    const TRect& b = mHitBox;
    return IsOrderReady() && b.right > b.left && point.x >= mPos.x + b.left && point.x <= mPos.x + b.right &&
           point.y >= mPos.y + b.top && point.y <= mPos.y + b.bottom;
}

bool TFoodStation::ArrivedAtStation(TZel* heroine, TScoreManager*, TTutorial*, int)
{
    // PickupItem is tried only for a ready order, because the checks run left to right; if it
    // refuses, the slot stays active for a later visit.
    if (!heroine || !IsOrderReady() || !heroine->PickupItem(eFood, mTableNumber, 0))
        return false;
    mActive = false;
    return true;
}

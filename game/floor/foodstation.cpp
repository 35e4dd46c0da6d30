#include "floor/foodstation.h"

TFoodStation::TFoodStation(float cookTime, float coldTime, TPoint pos)
    : mActive(false),
      mColdMultiplier(1.0f),
      mTableNumber(0),
      mPos(pos),
      mCookTimer(0),
      mCookTime(cookTime),
      mColdTime(coldTime)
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

bool TFoodStation::HitTest(const TPoint&, TTutorial*, int* out)
{
    if (out)
        *out = 0;
    return false;
}

bool TFoodStation::ArrivedAtStation(TZel*, TScoreManager*, TTutorial*, int)
{
    return false;
}

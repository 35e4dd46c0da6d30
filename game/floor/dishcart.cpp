#include "floor/dishcart.h"

TDishCart::TDishCart(TPoint pos)
    : mPos(pos), mLoads(0), mStandingSpot(pos)
{
}

bool TDishCart::HitTest(const TPoint&, TTutorial*, int* out)
{
    if (out)
        *out = 0;
    return false;
}

bool TDishCart::ArrivedAtStation(TZel*, TScoreManager*, TTutorial*, int)
{
    return false;
}

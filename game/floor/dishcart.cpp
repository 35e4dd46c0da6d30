/*
 * Takes all the dirty dishes the heroine holds in one visit and counts each drop as a load.
 */
#include "floor/dishcart.h"

#include "floor/zel.h"

TDishCart::TDishCart(TPoint pos)
    : mPos(pos), mLoads(0), mStandingSpot(pos)
{
}

bool TDishCart::HitTest(const TPoint& point, TTutorial*, int* out)
{
    if (out)
        *out = 0;
    // A box without width takes no clicks; otherwise its edges count as inside.
    return mHitBox.right > mHitBox.left && point.x >= mHitBox.left && point.x <= mHitBox.right &&
           point.y >= mHitBox.top && point.y <= mHitBox.bottom;
}

bool TDishCart::ArrivedAtStation(TZel* heroine, TScoreManager*, TTutorial*, int)
{
    if (!heroine)
        return false;
    bool dropped = false;
    // DropItem answers -1 when nothing was dropped, which ends the loop.
    while (heroine->DropItem(eDirtyDishes, -1, nullptr) != -1) {
        ++mLoads;
        dropped = true;
    }
    return dropped;
}

/*
 * Declines all clicks and visits whatever the enabled flag says, and reports 0 through the
 * optional output.
 */
#include "floor/dessertstation.h"

TDessertStation::TDessertStation()
    : mEnabled(false)
{
}

bool TDessertStation::HitTest(const TPoint&, TTutorial*, int* out)
{
    if (out)
        *out = 0;
    return false;
}

bool TDessertStation::ArrivedAtStation(TZel*, TScoreManager*, TTutorial*, int)
{
    return false;
}

/*
 * Starts out disabled; no click wants a visit here and an arrival does nothing.
 */
#include "floor/mopstation.h"

TMopStation::TMopStation()
    : mEnabled(false)
{
}

bool TMopStation::HitTest(const TPoint&, TTutorial*, int* out)
{
    if (out)
        *out = 0;
    return false;
}

bool TMopStation::ArrivedAtStation(TZel*, TScoreManager*, TTutorial*, int)
{
    return false;
}

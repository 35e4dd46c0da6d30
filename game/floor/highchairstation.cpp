/*
 * Holds the enabled flag and patience factor; no click wants a visit and an arrival does nothing.
 */
#include "floor/highchairstation.h"

THighChairStation::THighChairStation()
    : mEnabled(false), mHighChairPatience(1.0f)
{
}

bool THighChairStation::HitTest(const TPoint&, TTutorial*, int* out)
{
    if (out)
        *out = 0;
    return false;
}

bool THighChairStation::ArrivedAtStation(TZel*, TScoreManager*, TTutorial*, int)
{
    return false;
}

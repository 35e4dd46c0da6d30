/*
 * Stores a ring's origin, scale and ranges exactly as given.
 */
#include "floor/noisering.h"

TNoiseRing::TNoiseRing(TVec2 origin, float rangeX, float rangeY, float scale)
    : mOrigin(origin), mScale(scale), mRangeX(rangeX), mRangeY(rangeY)
{
}

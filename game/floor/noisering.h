#ifndef GAME_NOISERING_H
#define GAME_NOISERING_H

#include "base/vec2.h"

// A noise ring spreading from a noisy group. This first form keeps where it
// started; its growth, strikes and drawing come with the noise rules.
class TNoiseRing {
public:
    TNoiseRing(TVec2 origin, float rangeX, float rangeY, float scale);

    TVec2 GetOrigin() const { return mOrigin; }

private:
    TVec2 mOrigin;
    float mScale;
    float mRangeX;
    float mRangeY;
};

#endif

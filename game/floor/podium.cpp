/*
 * Stores the podium's timing and mood boost for its getters, and answers clicks and visits with
 * false.
 */
#include "floor/podium.h"

TPodium::TPodium()
    : mEnabled(false), mChargeTime(0), mActiveTime(0), mDelayTime(0), mMoodBoost(0), mStandingSpot(210, 525)
{
}

void TPodium::SetDefaults(TXmlNode*) {}

void TPodium::Setup(float chargeTime, float activeTime, float delayTime, int moodBoost)
{
    // Setup also switches the podium on; until then it is off with zero timings.
    mEnabled = true;
    mChargeTime = chargeTime;
    mActiveTime = activeTime;
    mDelayTime = delayTime;
    mMoodBoost = moodBoost;
}

bool TPodium::HitTest(const TPoint&, TTutorial*, int* out)
{
    if (out)
        *out = 0;
    return false;
}

bool TPodium::ArrivedAtStation(TZel*, TScoreManager*, TTutorial*, int)
{
    return false;
}

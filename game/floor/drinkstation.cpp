/*
 * Keeps the station's readiness apart from its setup: Reset clears the ready flag and the refill
 * timer but leaves the enabled flag, refill time and mood alone. Clicks and visits are declined.
 */
#include "floor/drinkstation.h"

TDrinkStation::TDrinkStation()
    : mEnabled(false), mReady(false), mRefillTimer(0), mRefreshTime(10.0f), mDrinkMood(0)
{
}

void TDrinkStation::Reset()
{
    mReady = false;
    mRefillTimer = 0;
}

void TDrinkStation::Enable(float refreshSeconds, int mood)
{
    mEnabled = true;
    mReady = false;
    mRefreshTime = refreshSeconds;
    mDrinkMood = mood;
}

bool TDrinkStation::HitTest(const TPoint&, TTutorial*, int* out)
{
    if (out)
        *out = 0;
    return false;
}

bool TDrinkStation::ArrivedAtStation(TZel*, TScoreManager*, TTutorial*, int)
{
    return false;
}

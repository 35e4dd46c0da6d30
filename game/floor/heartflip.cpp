/*
 * Moves one heart icon through a delay, a rise and a fall, driven by Update; SetHome must come
 * before Start, which copies the home point.
 */
#include "floor/heartflip.h"

#include "control/settings.h"

#include <cmath>

THeartFlip::THeartFlip()
    : mX(0), mY(0), mElapsed(0), mDelay(0), mPending(false), mHomeX(0), mHomeY(0), mDone(false)
{
    mAnimation.Init("ui/coinflip.anm", "", "");
    if (TSettings* settings = TSettings::GetInstance())
        mAnimation.SetClock(settings->GetGameClock());
}

void THeartFlip::SetHome(float x, float y)
{
    mHomeX = x;
    mHomeY = y;
}

void THeartFlip::Start(float delay)
{
    mX = mHomeX;
    mY = mHomeY;
    mElapsed = 0;
    mDelay = delay;
    mPending = true;
    mDone = false;
}

void THeartFlip::Update(float dt)
{
    if (mAnimation.IsPlaying()) {
        mElapsed += dt;
        if (mElapsed < 0.5f) {
            // The square root makes a fast start that slows: 20 px up after 0.125 s and 40 px at
            // 0.5 s, where the fall takes over without a jump.
            mY = mHomeY - std::sqrt(2 * mElapsed) * 40;
        } else if (mElapsed < 1.0f) {
            const float u = (mElapsed - 0.5f) * 2;
            mY = mHomeY - (1 - u * u) * 40;
        } else {
            mAnimation.Stop();
            mDone = true;
        }
    } else if (mPending) {
        mElapsed += dt;
        if (mElapsed >= mDelay) {
            mPending = false;
            mAnimation.Play("DoAnim");
            mElapsed = 0;
        }
    }
}

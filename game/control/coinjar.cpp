/*
 * Keeps the gauge's timer and counters: Reset puts the timer back to 2.5, Update adds dt without a
 * cap.
 */
#include "control/coinjar.h"

QTYPEIMPL_DC(TCoinJar, TWindow)

TCoinJar::TCoinJar() : mFlashTimer(2.5f), mResets(0), mUpdates(0), mLastStep(0) {}

TCoinJar::~TCoinJar() {}

void TCoinJar::Reset()
{
    mFlashTimer = 2.5f;
    ++mResets;
}

void TCoinJar::Update(float dt, TScoreManager*, TLevelManager*)
{
    mFlashTimer += dt;
    ++mUpdates;
    mLastStep = dt;
}

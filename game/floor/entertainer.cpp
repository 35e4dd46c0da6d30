/*
 * Holds the entertainer's on state, level and note interval; enabling resets first and then
 * overrides, so a later reset brings the configured interval back.
 */
#include "floor/entertainer.h"

TEntertainer::TEntertainer(TXmlNode*)
    : mOn(false), mPermanent(false), mLevel(2), mNoteInterval(5.0f), mConfiguredInterval(5.0f)
{
}

void TEntertainer::Reset()
{
    mOn = false;
    mPermanent = false;
    mLevel = 2;
    mNoteInterval = mConfiguredInterval;
}

void TEntertainer::EnableEntertainer(int level, float interval)
{
    Reset();
    mNoteInterval = interval;
    mOn = true;
    mPermanent = true;
    mLevel = level;
}

/*
 * Starts a restaurant with expert unearned, counters zero and music unpaused.
 */
#include "control/restaurant.h"

TRestaurant::TRestaurant()
    : mExpertEarned(false), mDecorSlot(0), mChairUpgradeLevel(0), mMusicStarts(0), mMusicPaused(false)
{
}

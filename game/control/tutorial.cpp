/*
 * Gates player actions against one awaited step and logs reported events while the tutorial runs.
 * When it is not running, the queries allow everything and neither events nor reverts are
 * recorded.
 */
#include "control/tutorial.h"

TTutorial::TTutorial() : mRunning(false), mStepAction(eTutorialGroupJoined), mStepKey(-1), mReverts(0) {}

// Leaves mRunning as it was, so a level restart does not switch the tutorial on or off.
void TTutorial::Reset()
{
    mStepAction = eTutorialGroupJoined;
    mStepKey = -1;
    mEvents.clear();
    mReverts = 0;
}

void TTutorial::AdvanceState(eTutorialActions action, int key)
{
    if (mRunning)
        mEvents.push_back({action, key});
}

bool TTutorial::AllowAction(eTutorialActions action, int key) const
{
    if (!mRunning)
        return true;
    return action == mStepAction && (key == mStepKey || mStepKey == -1);
}

void TTutorial::SetStep(eTutorialActions action, int key)
{
    mStepAction = action;
    mStepKey = key;
}

bool TTutorial::AllowCustomerPickup() const
{
    return !mRunning || mStepAction == eTutorialGroupPickedUp || mStepAction == eTutorialGroupSeated;
}

bool TTutorial::AllowCustomerDropoff(int table) const
{
    // Refuses only a wrong table while a seating step names one: with key 3, table 5 is refused
    // and table 3 passes.
    return !mRunning || !(mStepAction == eTutorialGroupSeated && mStepKey != -1 && mStepKey != table);
}

void TTutorial::RevertState(eTutorialActions action)
{
    if (mRunning && action == mStepAction)
        ++mReverts;
}

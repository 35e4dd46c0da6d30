/*
 * Counts pick requests and remembers the tutorial flag of the latest one.
 */
#include "control/upgradepicker.h"

QTYPEIMPL_DC(TUpgradePicker, TWindow)

void TUpgradePicker::PickUpgrades(TGame*, bool tutorial)
{
    ++mPicks;
    mTutorial = tutorial;
}

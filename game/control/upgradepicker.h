#ifndef GAME_UPGRADEPICKER_H
#define GAME_UPGRADEPICKER_H

#include "window/window.h"

class TGame;

// The endless upgrade picker ("upgradepicker"). This first form counts the
// times it was asked to pick; the offers and their drawing come with the
// upgrades.
class TUpgradePicker : public TWindow {
    QTYPEDEF_DC(TUpgradePicker);

    TUpgradePicker() : mPicks(0), mTutorial(false) {}
    ~TUpgradePicker() override {}

    void PickUpgrades(TGame* game, bool tutorial);
    int GetPicks() const { return mPicks; }
    bool PickedForTutorial() const { return mTutorial; }

private:
    int mPicks;
    bool mTutorial;
};

QTYPEDECL_DC(TUpgradePicker);

#endif

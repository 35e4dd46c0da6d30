#ifndef GAME_LEVELOVER_H
#define GAME_LEVELOVER_H

#include "window/window.h"

// The level-over screen's window ("leveloverwin"). This first form is only
// the window; its counted results and buttons come with the level-over
// screen.
class TLevelOver : public TWindow {
    QTYPEDEF_DC(TLevelOver);

    TLevelOver() {}
    ~TLevelOver() override {}
};

QTYPEDECL_DC(TLevelOver);

#endif

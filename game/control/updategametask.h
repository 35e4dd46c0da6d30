#ifndef GAME_UPDATEGAMETASK_H
#define GAME_UPDATEGAMETASK_H

#include "base/animtask.h"

class TGame;

// The game window's tick: every 16 ms on the platform timer, counted from
// the last firing, a late tick running once. It lives in the game screen's
// modal window, so the floor stands still while a dialog is on top.
class TUpdateGameTask : public TAnimTask {
public:
    explicit TUpdateGameTask(TGame* game);
    ~TUpdateGameTask() override {}

    bool Animate() override;

private:
    TGame* mGame;
};

#endif

/*
 * Forwards each tick to the game and returns true even when the game pointer is null.
 */
#include "control/updategametask.h"

#include "control/game.h"

TUpdateGameTask::TUpdateGameTask(TGame* game) : TAnimTask(nullptr), mGame(game)
{
    SetDelay(16, true, true, false);
}

bool TUpdateGameTask::Animate()
{
    if (mGame)
        mGame->UpdateGame();
    return true;
}

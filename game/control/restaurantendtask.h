#ifndef GAME_RESTAURANTENDTASK_H
#define GAME_RESTAURANTENDTASK_H

#include "base/task.h"

class TGame;

// Runs the change from a finished restaurant to the main menu once, in the
// platform's task pass after the game's tick that asked for it: the tick
// runs inside the game screen's own task list, which the change empties.
// The game window deletes a task that has not run yet.
class TRestaurantEndTask : public TTask {
public:
    explicit TRestaurantEndTask(TGame* game) : mGame(game) {}
    ~TRestaurantEndTask() override {}

    // Only in the update pass, not in a drawing pass.
    bool Ready(ETaskContext context) override { return context == kTaskContextUpdate; }
    bool DoTask() override;

private:
    TGame* mGame;
};

#endif

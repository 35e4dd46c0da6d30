/*
 * Hands the restaurant change to the game and returns false afterwards.
 */
#include "control/restaurantendtask.h"

#include "control/game.h"

bool TRestaurantEndTask::DoTask()
{
    if (mGame)
        mGame->LeaveFinishedRestaurant();
    return false;
}

#include "restaurantendtask.h"

#include "game.h"

bool TRestaurantEndTask::DoTask()
{
    if (mGame)
        mGame->LeaveFinishedRestaurant();
    return false;
}

#include "floor/ticketstation.h"

#include "control/settings.h"

TTicketStation::TTicketStation() : mFoodStations(nullptr), mStandingSpot(305, 135)
{
    // The japanese restaurant's counter stands further right.
    TSettings* settings = TSettings::GetInstance();
    if (settings && settings->GetCurrentRestaurantID() == 4)
        mStandingSpot = TPoint(325, 135);
}

bool TTicketStation::HitTest(const TPoint&, TTutorial*, int* out)
{
    if (out)
        *out = 0;
    return false;
}

bool TTicketStation::ArrivedAtStation(TZel*, TScoreManager*, TTutorial*, int)
{
    return false;
}

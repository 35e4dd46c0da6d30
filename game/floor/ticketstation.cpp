#include "floor/ticketstation.h"

TTicketStation::TTicketStation()
    : mFoodStations(nullptr), mStandingSpot(305, 135)
{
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

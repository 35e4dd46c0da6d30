/*
 * Turns the heroine's order tickets into orders on idle counter slots when she arrives, and tests
 * clicks against a settable box.
 */
#include "floor/ticketstation.h"

#include "control/settings.h"

#include "floor/foodstation.h"
#include "floor/zel.h"

TTicketStation::TTicketStation() : mFoodStations(nullptr), mStandingSpot(305, 135)
{
    // The japanese restaurant's counter stands further right.
    TSettings* settings = TSettings::GetInstance();
    if (settings && settings->GetCurrentRestaurantID() == 4)
        mStandingSpot = TPoint(325, 135);
}

bool TTicketStation::HitTest(const TPoint& point, TTutorial*, int* out)
{
    if (out)
        *out = 0;
    // All four edges count as inside, but a box without width takes no clicks.
    return mHitBox.right > mHitBox.left && point.x >= mHitBox.left && point.x <= mHitBox.right &&
           point.y >= mHitBox.top && point.y <= mHitBox.bottom;
}

bool TTicketStation::ArrivedAtStation(TZel* heroine, TScoreManager*, TTutorial*, int)
{
    if (!heroine || !mFoodStations)
        return false;
    bool taken = false;
    for (TFoodStation* slot : *mFoodStations) {
        if (slot->IsActive())
            continue;
        const int table = heroine->DropItem(eOrderTicket, -1, nullptr);
        // DropItem gives the ticket's table number, or -1 once she has no tickets left, which ends
        // the search.
        if (table == -1)
            break;
        slot->PlaceOrder(table);
        taken = true;
    }
    return taken;
}

/*
 * Owns its segments through the list and recognises them by pointer.
 */
#include "floor/bar.h"

#include "floor/eatingstation.h"

TBar::TBar(int, eCustomerColors*, TPoint position)
    : mPosition(position), mBoundingBox(position.x, position.y, position.x, position.y)
{
}

TBar::~TBar()
{
    for (TEatingStation* station : mStations)
        delete station;
}

bool TBar::IsBarStation(IStation* station) const
{
    // The cast gives the segment's IStation address, which may differ from the address of the
    // segment itself.
    for (TEatingStation* segment : mStations)
        if (static_cast<IStation*>(segment) == station)
            return true;
    return false;
}

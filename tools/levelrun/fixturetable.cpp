/*
 * Lays a table out by fixed offsets from its centre: the chairs come first, in seat order, then
 * the box and the other points, which rest on the same row spacing.
 */
#include "fixturetable.h"

#include "floor/chair.h"

#include <vector>

TFixtureTable::TFixtureTable(int number, int seats, eCustomerColors* colours, const TPoint& at)
    : TTable("", number, seats, colours, at)
{
    const int perSide = seats / 2;
    const int step = perSide == 3 ? 25 : 30;
    std::vector<TPoint> places;
    // Down the left side, then up the right.
    for (int i = 0; i < perSide; ++i)
        places.push_back(TPoint(at.x - 35, at.y - (perSide - 1) * step / 2 + i * step));
    for (int i = perSide - 1; i >= 0; --i)
        places.push_back(TPoint(at.x + 35, at.y - (perSide - 1) * step / 2 + i * step));
    for (int i = 0; i < static_cast<int>(places.size()); ++i)
        mChairs.push_back(new TChair("", places[i], colours ? colours[i] : eNoColor, i < perSide, i + 1));
    SetSeatRange(0, static_cast<int>(places.size()));

    const int half = (perSide - 1) * step / 2 + 25;
    // With six seats at y 300, half is 25 + 25 = 50, so the box runs from 250 to 370. The extra 20
    // at the bottom puts its middle at 310, not 300.
    const TRect box(at.x - 50, at.y - half, at.x + 50, at.y + half + 20);
    SetBoundingBox(box);
    SetStandLocation(TPoint(at.x, box.top));
    SetCheckMarkLocation(TPoint(at.x, box.top + 20));
    SetHeartLocation(TPoint(at.x + 30, box.top - 10), false);
    SetNoiseLocation(at);
    SetSpillLocation(TPoint(at.x, at.y + 30));
    SetTableNumberLocation(at);
}

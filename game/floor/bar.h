#ifndef GAME_BAR_H
#define GAME_BAR_H

#include "floor/customercolors.h"

#include "base/point.h"
#include "base/rect.h"

#include <list>

class IStation;
class TEatingStation;

// The bar of eight stools, served in segments. This first form keeps its
// place and segments; splitting, merging, its art and drawing come with the
// bar.
class TBar {
public:
    TBar(int stools, eCustomerColors* colours, TPoint position);
    ~TBar();
    TBar(const TBar&) = delete;
    TBar& operator=(const TBar&) = delete;

    // Whether the station is one of the current segments.
    bool IsBarStation(IStation* station) const;
    const std::list<TEatingStation*>& GetStations() const { return mStations; }
    TPoint GetPosition() const { return mPosition; }
    // The bar's rectangle for paths and the draw order: empty at its place
    // until a test sets it.
    TRect BoundingBox() const { return mBoundingBox; }
    void SetBoundingBox(TRect box) { mBoundingBox = box; }
    // Joins free segments; true when the segments changed.
    bool MergeStations() { return false; }
    // Splits the segment a group was just seated on.
    void SplitEatingStation(TEatingStation*) {}
    // A segment of the test's; owned from now on.
    void AddStation(TEatingStation* station) { mStations.push_back(station); }

private:
    std::list<TEatingStation*> mStations;
    TPoint mPosition;
    TRect mBoundingBox;
};

#endif

#ifndef GAME_BAR_H
#define GAME_BAR_H

#include "floor/customercolors.h"

#include "base/point.h"

#include <list>

class IStation;
class TEatingStation;

// The bar of eight stools, served in segments. This first form keeps its
// place and segments; splitting, merging and drawing come with the bar.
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

private:
    std::list<TEatingStation*> mStations;
    TPoint mPosition;
};

#endif

#ifndef GAME_ISTATION_H
#define GAME_ISTATION_H

#include "base/point.h"

class TScoreManager;
class TTutorial;
class TZel;

// A place on the floor the heroine can be sent to by a click: the hit test
// decides whether a click wants a visit, the heroine walks to the standing
// spot, and the arrival performs the station's service step.
//
// The value a hit test writes is the hit part handed back on arrival: 0 the
// station itself, 1 the spill on the floor at an eating station.
//
// Stations are deleted through their own classes by their owners, never
// through this interface: the destructor is protected and not virtual.
class IStation {
public:
    IStation(const IStation&) = delete;
    IStation& operator=(const IStation&) = delete;

    // Where the heroine stands during a visit.
    virtual TPoint GetStandingSpot() = 0;
    // Where a queued visit's check mark is drawn.
    virtual TPoint GetCheckmarkSpot() { return GetStandingSpot(); }
    // Whether a click at the point wants a visit; writes the hit part to
    // *out (0 first) when out is given. Changes nothing.
    virtual bool HitTest(const TPoint& point, TTutorial* tutorial, int* out) = 0;
    // The service step of a visit; false when there was nothing to do.
    virtual bool ArrivedAtStation(TZel* heroine, TScoreManager* score, TTutorial* tutorial, int value) = 0;
    // The heroine walks away from the station.
    virtual void LeavingStation(TZel*) {}

protected:
    IStation() {}
    ~IStation() {}
};

#endif

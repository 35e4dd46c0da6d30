#ifndef GAME_BENCH_H
#define GAME_BENCH_H

#include "base/point.h"

// The waiting bench. This first form keeps its flags; its art, seats and
// drawing come with the bench.
class TBench {
public:
    TBench();
    ~TBench() {}
    TBench(const TBench&) = delete;
    TBench& operator=(const TBench&) = delete;

    // Level start: free and plain; the present flag stays.
    void Reset();
    void SetPresent(bool on) { mPresent = on; }
    bool IsPresent() const { return mPresent; }
    void SetLuxury(bool on) { mLuxury = on; }
    bool IsLuxury() const { return mLuxury; }
    void SetOccupied(bool on) { mOccupied = on; }
    bool IsOccupied() const { return mOccupied; }
    TPoint GetPosition() const { return mPosition; }

private:
    TPoint mPosition;
    bool mPresent;
    bool mOccupied;
    bool mLuxury;
};

#endif

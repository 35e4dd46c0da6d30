#ifndef GAME_BENCH_H
#define GAME_BENCH_H

#include "anim/animation.h"
#include "base/point.h"
#include "base/rect.h"

// The waiting bench at (20, 400): one waiting group may sit on it instead of
// standing in the line. It is not a station; groups are dragged onto it. The
// plain or luxury art's anchors "seat1", "seat2", ... are the seats.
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

    // Drawn behind the characters while present.
    void Draw();
    // The current art's frames at the position; an empty box there without
    // art.
    TRect BoundingBox() const;
    // Seat i (from 0) at the anchor "seat%d" with i + 1; the position when the
    // art or the anchor is missing.
    TPoint GetSeatLocation(int i) const;

private:
    const TAnimation& Current() const { return mLuxury ? mLuxuryAnim : mPlainAnim; }

    TPoint mPosition;
    bool mPresent;
    bool mOccupied;
    bool mLuxury;
    TAnimation mPlainAnim;
    TAnimation mLuxuryAnim;
};

#endif

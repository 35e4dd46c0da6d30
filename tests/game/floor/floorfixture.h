#ifndef GAME_TESTS_FLOORFIXTURE_H
#define GAME_TESTS_FLOORFIXTURE_H

// The floor's classes on the headless GL platform, so that their art loads
// from the bundled assets, with a seeded random source and the play trace
// caught (sounds included, there being no sound manager).

#include "qmlib/gl/glfixture.h"

#include "control/playtrace.h"

#include "floor/chair.h"
#include "floor/customerdef.h"
#include "floor/eatingstation.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace floortest {

// Keeps the trace's lines.
class TTraceLines : public TPlayTrace {
public:
    void Event(const char* text) override { lines.push_back(text); }
    int Count(const std::string& line) const { return static_cast<int>(std::count(lines.begin(), lines.end(), line)); }
    std::vector<std::string> lines;
};

// A station whose chairs, box and points the test places: chairs in a row
// from x, 20 px apart, the first half mirrored.
class TestStation : public TEatingStation {
public:
    TestStation(int number, int seats, bool table = true, TPoint at = TPoint(400, 300))
        : TEatingStation(number, seats, table, at)
    {
        for (int i = 0; i < seats; ++i)
            mChairs.push_back(
                new TChair("", TPoint(at.x - 20 + 20 * i, at.y - 10 + 5 * i), eNoColor, i < seats / 2, i + 1));
        SetSeatRange(0, seats);
        SetBoundingBox(TRect(at.x - 40, at.y - 40, at.x + 40, at.y + 30));
        SetStandLocation(TPoint(at.x, at.y - 40));
        SetCheckMarkLocation(TPoint(at.x, at.y - 20));
        SetNoiseLocation(TPoint(at.x + 10, at.y - 50));
        SetHeartLocation(TPoint(at.x + 30, at.y - 60), false);
    }
};

// Pacing a test can read off: every state a different length.
inline TCustomerDef PlainDef()
{
    TCustomerDef d;
    d.ClearStates();
    d.timeMood = 2;
    d.baseTip = 10;
    d.moodTip = 5;
    d.dessertMood = 5;
    d.noiseRate = 0;
    d.states[0].madTime = 2500;
    d.states[1].duration = 2000;
    d.states[2].happyTime = 1000;
    d.states[2].madTime = 3000;
    d.states[3].happyTime = 1500;
    d.states[3].madTime = 4000;
    d.states[4].duration = 5000;
    d.states[5].madTime = 6000;
    d.states[6].duration = 7000;
    d.states[7].madTime = 8000;
    d.states[11].happyTime = 3000;
    d.states[11].madTime = 10000;
    return d;
}

class FloorTest : public gltest::GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        std::srand(7);
        TPlayTrace::Install(&trace);
    }
    void TearDown() override
    {
        TPlayTrace::Install(nullptr);
        GLTest::TearDown();
    }

    TTraceLines trace;
};

} // namespace floortest

#endif

#ifndef LEVELRUN_FIXTURELEVEL_H
#define LEVELRUN_FIXTURELEVEL_H

#include "control/levelmanager.h"

#include "base/point.h"
#include "base/rect.h"

#include <string>
#include <vector>

class TGame;

// A level for the runner until the real levels exist: its tables, its
// schedule of groups and a stand-in kitchen, read from a small XML file:
//
//   <level restaurant="0" level="3" goal="300" expert="600" duration="90">
//       <table seats="2" x="330" y="300" colours="rb"/>
//       <kitchen ticket="250,100,320,170" dishcart="715,160,755,210"/>
//       <bench/>
//       <group delay="1.5" type="couple" colours="rb"/>
//   </level>
//
// Tables are numbered in file order; a group's delay is counted from the
// arrival before it.
class TFixtureLevel {
public:
    struct TTableSpec {
        int seats;
        TPoint at;
        std::string colours;
    };

    // False (the reason in *error) when the file cannot be read or is wrong.
    bool Load(const std::string& path, std::string* error);

    // Where the settings start: restaurant and level.
    int GetRestaurant() const { return mRestaurant; }
    int GetLevel() const { return mLevel; }
    // Puts the tables, the kitchen, the bench and the schedule into the
    // open game.
    void Apply(TGame* game) const;

private:
    int mRestaurant = 0;
    int mLevel = 3;
    int mGoal = 0;
    int mExpert = 0;
    float mDuration = 0;
    int mPenalty = -500;
    int mSnackChance = 0;
    bool mBench = false;
    bool mHasTicket = false;
    bool mHasDishCart = false;
    TRect mTicket;
    TRect mDishCart;
    std::vector<TTableSpec> mTables;
    std::vector<TLevelManager::TScheduledGroup> mGroups;
};

#endif

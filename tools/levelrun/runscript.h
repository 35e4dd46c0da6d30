#ifndef LEVELRUN_RUNSCRIPT_H
#define LEVELRUN_RUNSCRIPT_H

#include <string>
#include <vector>

// The scripted player's steps, one a line, run in order: each waits for its
// time ("at SECONDS", run time) or its condition ("when CONDITION") and then
// acts on a target named on the live floor.
//
//   # the tutorial-free first level
//   when dialog scripts/levelintro.lua click window letsplay
//   when group 0 waiting drag group 0 to table 0
//   when group 0 ready click table 0
//   at 30 key p
//   when state 8 stop
//
// Conditions: "group N STATE" (waiting deciding ready ordered eating dessert
// eatingdessert check paid leaving ditching seated gone), "food N ready",
// "idle" (her walk queue is empty), "hands empty", "state N" (the game's
// state), "dialog NAME" (the top modal window), "window NAME" (a visible
// window), "closed" (nothing more is scheduled).
// Actions: "click TARGET", "move TARGET", "drag group N to TARGET",
// "key K" (a character, or "escape"), "screenshot NAME", "stop".
// Targets: "table N", "ticket", "dishcart", "food N", "bench", "group N",
// "window NAME", "point X Y".
class TRunScript {
public:
    struct TTarget {
        enum EKind { kNone, kTable, kTicket, kDishCart, kFood, kBench, kGroup, kWindow, kPoint } kind = kNone;
        int number = 0;
        int y = 0;
        std::string name;
    };
    struct TStep {
        int line = 0;
        std::string text;
        bool at = false;   // "at": seconds; "when": the condition
        float seconds = 0;
        std::string condition;  // first word
        int conditionNumber = 0;
        std::string conditionArg;
        std::string action;     // click move drag key screenshot stop
        TTarget target;         // the drag's group is in number
        int group = 0;
        std::string argument;   // key or screenshot name
    };

    // False with "line N: reason" in *error for the first line it cannot read.
    bool Parse(const std::string& text, std::string* error);
    bool Load(const std::string& path, std::string* error);
    const std::vector<TStep>& GetSteps() const { return mSteps; }

private:
    std::vector<TStep> mSteps;
};

#endif

#ifndef LEVELRUN_LEVELRUNNER_H
#define LEVELRUN_LEVELRUNNER_H

#include "runoptions.h"
#include "runscript.h"
#include "runsession.h"

#include <set>
#include <string>
#include <vector>


// Plays a fixture level headless in the real game window, with the scripted
// player, and writes the trace: one line per event, with its tick, of
// arrivals, states, hearts, walk-outs, the heroine's visits and hands, the
// player's actions, dialogs and sounds. The same level, seed and script give
// the same trace, byte for byte.
//
//     TRunOptions o;
//     o.level = "tests/fixtures/levels/first.xml";
//     o.script = "tests/fixtures/levels/first.run";
//     TLevelRunner runner(o);
//     int status = runner.Run();  // 0 done, 1 out of time, 2 bad input
class TLevelRunner {
public:
    enum EStatus { kDone = 0, kOutOfTime = 1, kBadInput = 2 };

    explicit TLevelRunner(const TRunOptions& options) : mOptions(options) {}

    int Run();
    const std::string& Trace() const { return mTrace; }
    // What ended the run, for its caller to show.
    const std::string& Message() const { return mMessage; }
    int Ticks() const { return mTicks; }

private:
    class TSink;

    void Note(const std::string& text);
    void NoteDialogs();
    void NoteGroups();
    bool Holds(const TRunScript::TStep& step);
    // The screen point of a target; false while it is not there.
    bool Resolve(const TRunScript::TTarget& target, int* x, int* y);
    // Runs the step's action; false while its target is not there.
    bool Act(const TRunScript::TStep& step);
    std::string Describe(const TRunScript::TTarget& target) const;

    TRunOptions mOptions;
    TRunSession mSession;
    std::string mTrace;
    std::string mMessage;
    int mTicks = 0;
    bool mStopped = false;
    std::vector<std::string> mDialogs;
    std::set<int> mSeen;
};

#endif

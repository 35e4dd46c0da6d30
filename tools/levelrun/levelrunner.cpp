/*
 * Drives a game session from a parsed script and gathers the trace in memory. Each turn runs one
 * session loop, records changes in the dialogs and the groups on the floor, then carries out the
 * steps that are due. Steps go strictly in order: one whose condition fails, or whose target
 * cannot be found, holds back those behind it until a later turn. Player actions become mouse and
 * key events sent to the session. Game events reach the same trace through a sink that is
 * installed only while Run is at work.
 */
#include "levelrunner.h"

#include "control/game.h"
#include "control/gamedata.h"
#include "control/levelmanager.h"
#include "control/playtrace.h"

#include "floor/customer.h"
#include "floor/dishcart.h"
#include "floor/eatingstation.h"
#include "floor/foodstation.h"
#include "floor/party.h"
#include "floor/table.h"
#include "floor/ticketstation.h"
#include "floor/zel.h"

#include "base/event.h"
#include "window/modalwindow.h"
#include "window/window.h"
#include "window/windowmanager.h"

#include <filesystem>
#include <fstream>

namespace {

// Indexed by a party's GetState(), so the order must follow those state values. The words must
// also match the ones the script parser accepts.
const char* const kStateNames[] = {"waiting", "deciding", "ready", "ordered", "eating", "dessert",
                                   "eatingdessert", "check", "paid", "leaving", "ditching"};

// Halves are cut by integer division: 715,160,755,210 gives 735,185.
TPoint Middle(const TRect& r)
{
    return TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

} // namespace

// Writes the floor's events into the trace with the tick they came in.
class TLevelRunner::TSink : public TPlayTrace {
public:
    explicit TSink(TLevelRunner* runner) : mRunner(runner) {}
    void Event(const char* text) override { mRunner->Note(text); }

private:
    TLevelRunner* mRunner;
};

// The tick is read at the moment of the call, so a note belongs before the events it announces;
// their own lines then follow it.
void TLevelRunner::Note(const std::string& text)
{
    mTrace += std::to_string(mSession.Ticks()) + " " + text + "\n";
}

// Compares the stack with the one kept from the last call and notes only the difference. Going
// from (screen), A, B to (screen), C keeps one common entry, then writes B closed, A closed, C
// open.
void TLevelRunner::NoteDialogs()
{
    // The stack from the bottom (the screen) up.
    std::vector<std::string> now;
    // Without a manager the list stays empty, and everything noted as open before is written as
    // closed.
    if (TWindowManager* manager = mSession.Manager()) {
        const std::list<TModalWindow*>& stack = manager->GetModalStack();
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
            const str name = (*it)->GetName();
            now.push_back(name.length() ? name.c_str() : "(screen)");
        }
    }
    size_t same = 0;
    while (same < now.size() && same < mDialogs.size() && now[same] == mDialogs[same])
        ++same;
    // Closes from the top down, the reverse of the order in which the entries were opened.
    for (size_t i = mDialogs.size(); i > same; --i)
        Note("dialog closed " + mDialogs[i - 1]);
    for (size_t i = same; i < now.size(); ++i)
        Note("dialog open " + now[i]);
    mDialogs = now;
}

// Remembers the ID of each group found waiting or at a station. Holds needs this to tell a group
// that has gone from one that has not arrived yet.
void TLevelRunner::NoteGroups()
{
    TGameData* d = mSession.Data();
    if (!d)
        return;
    for (TParty* p : d->mWaitingGroups)
        mSeen.insert(p->GetID());
    for (TEatingStation* s : d->mEatingStations)
        if (s->GetParty())
            mSeen.insert(s->GetParty()->GetID());
}

bool TLevelRunner::Holds(const TRunScript::TStep& step)
{
    // The small margin lets a time that falls just short through float rounding still count: "at
    // 1.5" holds from about 1.4999.
    if (step.at)
        return mSession.Seconds() + 1e-4f >= step.seconds;
    TGameData* d = mSession.Data();
    if (!d)
        return false;
    const std::string& c = step.condition;
    if (c == "group") {
        TParty* found = nullptr;
        bool seated = false;
        for (TParty* p : d->mWaitingGroups)
            if (p->GetID() == step.conditionNumber)
                found = p;
        // Stations are searched after the waiting groups, so a group found in both counts as
        // seated.
        for (TEatingStation* s : d->mEatingStations) {
            if (s->GetParty() && s->GetParty()->GetID() == step.conditionNumber) {
                found = s->GetParty();
                seated = true;
            }
        }
        const std::string& want = step.conditionArg;
        // Absence alone is not enough: before its arrival a group is missing too, and the step
        // would run at once.
        if (want == "gone")
            return !found && mSeen.count(step.conditionNumber);
        if (!found)
            return false;
        // "seated" asks where the group is, whatever its state; the remaining words are compared
        // with the state itself.
        if (want == "seated")
            return seated;
        return want == kStateNames[found->GetState()];
    }
    if (c == "food") {
        for (TFoodStation* slot : d->mFoodStations)
            if (slot->IsOrderReady() && slot->GetTableNumber() == step.conditionNumber)
                return true;
        return false;
    }
    if (c == "idle")
        return d->mZel->GetQueue().empty();
    if (c == "hands")
        return d->mZel->NumActiveHands() == 0;
    if (c == "state")
        return d->mGameState == step.conditionNumber;
    if (c == "dialog")
        return mSession.TopModalName() == step.conditionArg;
    if (c == "window")
        return mSession.FindWindow(step.conditionArg.c_str()) != nullptr;
    if (c == "closed")
        return d->mLevelManager->IsClosed();
    return false;
}

// Turns a target into a point to aim at, looked up afresh on each call because groups and food
// come and go. x and y are written even on failure, so callers use them only after true.
bool TLevelRunner::Resolve(const TRunScript::TTarget& t, int* x, int* y)
{
    TGameData* d = mSession.Data();
    TPoint p;
    bool found = false;
    switch (t.kind) {
    case TRunScript::TTarget::kPoint:
        // A point target keeps its x in number, the field that holds the ID or table number for
        // other kinds.
        p = TPoint(t.number, t.y);
        found = true;
        break;
    case TRunScript::TTarget::kWindow:
        if (TWindow* w = mSession.FindWindow(t.name.c_str())) {
            TRect r;
            w->GetWindowRect(&r);
            p = Middle(r);
            found = true;
        }
        break;
    case TRunScript::TTarget::kTable:
        if (d)
            for (TTable* table : d->mTables)
                if (table->GetTableNumber() == t.number) {
                    p = Middle(table->BoundingBox());
                    found = true;
                }
        break;
    case TRunScript::TTarget::kTicket:
        // A hit box without width counts as absent, so the step waits instead of clicking at a
        // meaningless point.
        if (d && d->mTicketStation.GetHitBox().right > d->mTicketStation.GetHitBox().left) {
            p = Middle(d->mTicketStation.GetHitBox());
            found = true;
        }
        break;
    case TRunScript::TTarget::kDishCart:
        if (d && d->mDishCart->GetHitBox().right > d->mDishCart->GetHitBox().left) {
            p = Middle(d->mDishCart->GetHitBox());
            found = true;
        }
        break;
    case TRunScript::TTarget::kFood:
        // Several slots may hold ready orders for one table; the first in the list is taken.
        if (d)
            for (TFoodStation* slot : d->mFoodStations)
                if (!found && slot->IsOrderReady() && slot->GetTableNumber() == t.number) {
                    p = slot->GetPosition();
                    found = true;
                }
        break;
    case TRunScript::TTarget::kBench:
        if (d && d->mBench.IsPresent()) {
            p = Middle(d->mBench.BoundingBox());
            found = true;
        }
        break;
    case TRunScript::TTarget::kGroup:
        // Only waiting groups are searched, so a group that has been seated can no longer be
        // dragged. The aim is its first customer's position, with fractions cut off.
        if (d)
            for (TParty* party : d->mWaitingGroups)
                if (party->GetID() == t.number && !party->GetCustomers().empty()) {
                    const TVec2 v = party->GetCustomers().front()->GetPosition();
                    p = TPoint(static_cast<int>(v.x), static_cast<int>(v.y));
                    found = true;
                }
        break;
    default:
        break;
    }
    *x = p.x;
    *y = p.y;
    return found;
}

std::string TLevelRunner::Describe(const TRunScript::TTarget& t) const
{
    switch (t.kind) {
    case TRunScript::TTarget::kTable: return "table " + std::to_string(t.number);
    case TRunScript::TTarget::kTicket: return "ticket";
    case TRunScript::TTarget::kDishCart: return "dishcart";
    case TRunScript::TTarget::kFood: return "food " + std::to_string(t.number);
    case TRunScript::TTarget::kBench: return "bench";
    case TRunScript::TTarget::kGroup: return "group " + std::to_string(t.number);
    case TRunScript::TTarget::kWindow: return "window " + t.name;
    case TRunScript::TTarget::kPoint: return "point";
    default: return "?";
    }
}

// Targets are resolved before anything is noted or sent. A false return therefore leaves no trace
// line and no half-finished gesture, and the same step can be tried again next turn.
bool TLevelRunner::Act(const TRunScript::TStep& step)
{
    const std::string& a = step.action;
    if (a == "stop") {
        Note("player stops");
        mStopped = true;
        return true;
    }
    if (a == "key") {
        // The parser lets through "escape" or a single character, so index 0 is the whole key.
        const int key = step.argument == "escape" ? TEvent::kEscape : step.argument[0];
        Note("player key " + step.argument);
        mSession.Send(TEvent(TEvent::kEventKeyDown, key, TPoint(0, 0), 0));
        mSession.Send(TEvent(TEvent::kEventKeyUp, key, TPoint(0, 0), 0));
        return true;
    }
    if (a == "screenshot") {
        std::string error;
        const std::string path = (std::filesystem::path(mOptions.screenshots) / (step.argument + ".png")).string();
        // A screenshot that cannot be taken is noted and the step still counts as done; it does
        // not stop the run.
        if (mOptions.screenshots.empty() || !mSession.Screenshot(path, &error))
            Note("player screenshot " + step.argument + " not taken");
        return true;
    }
    int x = 0, y = 0;
    if (a == "drag") {
        TRunScript::TTarget group;
        group.kind = TRunScript::TTarget::kGroup;
        group.number = step.group;
        int tx = 0, ty = 0;
        if (!Resolve(group, &x, &y) || !Resolve(step.target, &tx, &ty))
            return false;
        Note("player drags group " + std::to_string(step.group) + " to " + Describe(step.target) + " at " +
             std::to_string(tx) + "," + std::to_string(ty));
        mSession.Send(TEvent(TEvent::kEventMouseMove, 0, TPoint(x, y), 0));
        mSession.Send(TEvent(TEvent::kEventMouseDown, 0, TPoint(x, y), 0));
        const int steps = 8;
        // Multiplying before dividing makes the last move land exactly on the target. From x 100
        // to 330 the first move goes to 100 + 230 / 8 = 128 and the eighth to 330.
        for (int i = 1; i <= steps; ++i)
            mSession.Send(
                TEvent(TEvent::kEventMouseMove, 0, TPoint(x + (tx - x) * i / steps, y + (ty - y) * i / steps), 0));
        mSession.Send(TEvent(TEvent::kEventMouseUp, 0, TPoint(tx, ty), 0));
        return true;
    }
    if (!Resolve(step.target, &x, &y))
        return false;
    Note("player " + a + " " + Describe(step.target) + " at " + std::to_string(x) + "," + std::to_string(y));
    mSession.Send(TEvent(TEvent::kEventMouseMove, 0, TPoint(x, y), 0));
    // "move" ends with the pointer in place; "click" adds the press and release at the same point.
    if (a == "click") {
        mSession.Send(TEvent(TEvent::kEventMouseDown, 0, TPoint(x, y), 0));
        mSession.Send(TEvent(TEvent::kEventMouseUp, 0, TPoint(x, y), 0));
    }
    return true;
}

int TLevelRunner::Run()
{
    mTrace.clear();
    mMessage.clear();
    mStopped = false;
    mDialogs.clear();
    mSeen.clear();
    TRunScript script;
    std::string error;
    // A script file takes precedence over script text. Either is parsed before the session opens,
    // so a bad script ends the run without starting a game.
    const bool read = mOptions.script.empty() ? script.Parse(mOptions.scriptText, &error)
                                              : script.Load(mOptions.script, &error);
    if (!read) {
        mMessage = "script " + error;
        return kBadInput;
    }
    TSink sink(this);
    // Installed before Open so that events raised while opening are recorded. The sink lives on
    // this stack frame, so each return from here on must uninstall it first.
    TPlayTrace::Install(&sink);
    if (!mSession.Open(mOptions, &error)) {
        TPlayTrace::Install(nullptr);
        mMessage = error;
        return kBadInput;
    }
    NoteDialogs();

    const std::vector<TRunScript::TStep>& steps = script.GetSteps();
    size_t next = 0;
    // The limit is in seconds and a tick counts as 0.016 of one: 600 gives about 37500 ticks.
    const int limit = static_cast<int>(mOptions.limit / 0.016f);
    while (!mStopped && next < steps.size() && mSession.Ticks() < limit) {
        // The game moves on before any step is tested, so even "at 0" waits for the first loop.
        mSession.Loop();
        NoteDialogs();
        NoteGroups();
        // Every step that is due runs in this turn, in order.
        while (!mStopped && next < steps.size() && Holds(steps[next]) && Act(steps[next])) {
            // Noted after each step, so a dialog that the step opened or closed appears before the
            // next player line.
            NoteDialogs();
            ++next;
        }
    }
    mTicks = mSession.Ticks();
    int status = kDone;
    // Steps left over without a stop mean that the tick limit ended the loop; next is the step
    // that was still waiting.
    if (!mStopped && next < steps.size()) {
        mMessage = "out of time at " + std::to_string(mSession.Ticks()) + " ticks, waiting for line " +
                   std::to_string(steps[next].line) + ":" + steps[next].text;
        Note("out of time");
        status = kOutOfTime;
    }
    // Closed while the sink is still installed, so events raised during closing also reach the
    // trace.
    mSession.Close();
    TPlayTrace::Install(nullptr);
    // The trace is written after a timeout as well. Binary mode keeps line ends as they are, and a
    // failed write replaces the earlier message and status.
    if (!mOptions.trace.empty()) {
        std::ofstream out(mOptions.trace, std::ios::binary);
        out << mTrace;
        if (!out) {
            mMessage = "cannot write the trace " + mOptions.trace;
            return kBadInput;
        }
    }
    return status;
}

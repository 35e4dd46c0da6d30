/*
 * Checks event input at two levels: translating a raw event into queued records, and the pump that
 * hands out one record per GetEvent call. Translator tests pass raw events to QueueEvent on a bare
 * TPlatformData, then pop the records and compare them together with the returned action. Pump
 * tests put a scripted source, a fake clock and a fake sleep under the platform, so idle steps and
 * back-off run without real waiting. The full-screen tests add a counting sound hook and a fake
 * display. Clock, sleep log and hook are global, so the fixtures set them up around each test.
 */
#include "qmlib/platform/platformfixture.h"

#include "base/event.h"
#include "platform/eventsource.h"
#include "platform/rawevent.h"
#include "platform/platformhooks.h"
#include "base/task.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace {

// ---- the translator ----

TRawEvent Key(int kind, int key, bool ctrl = false)
{
    TRawEvent e;
    e.kind = kind;
    e.key = key;
    e.ctrl = ctrl;
    // A fixed position that differs from the mouse default of 30, 40, so the expected records show
    // which event a position came from.
    e.x = 7;
    e.y = 9;
    return e;
}

TRawEvent Text(const char* text)
{
    TRawEvent e;
    e.kind = TRawEvent::kText;
    // Copies at most size - 1 bytes and fills up with zeros when the text is shorter. The last
    // byte keeps the value it had from the initialisation of TRawEvent.
    std::strncpy(e.text, text, sizeof(e.text) - 1);
    e.x = 7;
    e.y = 9;
    return e;
}

TRawEvent Mouse(int kind, int button = 0, int x = 30, int y = 40)
{
    TRawEvent e;
    e.kind = kind;
    e.button = button;
    e.x = x;
    e.y = y;
    return e;
}

TRawEvent Wheel(int dx, int dy)
{
    TRawEvent e = Mouse(TRawEvent::kWheel);
    e.wheelX = dx;
    e.wheelY = dy;
    return e;
}

// Leaves the position alone, for events that concern the application rather than a place; their
// records are expected at 0,0.
TRawEvent Plain(int kind)
{
    TRawEvent e;
    e.kind = kind;
    return e;
}

struct Rec {
    int type, detail, x, y, modifiers;
};

// Turns records into one string so that a failed comparison prints them in full: type 12, detail
// 'A' at 7,9 without modifiers becomes "(12 65 @7,9 m0)".
std::string Show(const std::vector<Rec>& recs)
{
    std::string s;
    for (const Rec& r : recs)
        s += "(" + std::to_string(r.type) + " " + std::to_string(r.detail) + " @" + std::to_string(r.x) + "," +
             std::to_string(r.y) + " m" + std::to_string(r.modifiers) + ")";
    return s;
}

// Pops until the queue is empty, so the list is in hand-out order, which is newest first.
std::vector<Rec> Drain(TPlatformData& data)
{
    std::vector<Rec> out;
    TEvent e;
    while (data.PopEvent(&e))
        out.push_back({e.type, e.detail, e.point.x, e.point.y, e.modifiers});
    return out;
}

const int kIdle = TEvent::kEventIdle;

// A raw event that translates to nothing still leaves one idle record, which is why those cases
// expect kIdle and not an empty list. Where one event gives two records, the one to be handed out
// first has to be queued last: a mouse-up comes out before its move, and "ab" comes out as a, then
// b.
TEST(EventTranslatorTest, RawEventsBecomeRecordsNewestFirst)
{
    struct Case {
        const char* what;
        TRawEvent raw;
        std::vector<Rec> expected;  // in the order GetEvent hands them out
        int actions;
    };
    // Characters above 0xFF are dropped, while Latin-1 ones become signed bytes: 0xE9 is 233, and
    // 233 - 256 = -23. For the wheel only the direction counts, so a dy of -3 gives a single
    // record with detail 7.
    const Case cases[] = {
        // Keys: a printable key brings its character as text.
        {"a down", Key(TRawEvent::kKeyDown, 'a'), {{12, 'A', 7, 9, 0}}, 0},
        {"a typed", Text("a"), {{14, 'a', 7, 9, 0}}, 0},
        {"a up", Key(TRawEvent::kKeyUp, 'a'), {{13, 'A', 7, 9, 0}}, 0},
        {"ctrl-v", Key(TRawEvent::kKeyDown, 'v', true), {{12, 'V', 7, 9, 2}}, 0},
        {"v", Key(TRawEvent::kKeyDown, 'v'), {{12, 'V', 7, 9, 0}}, 0},
        {"ctrl up", Key(TRawEvent::kKeyUp, 'v', true), {{13, 'V', 7, 9, 0}}, 0},
        {"1 down", Key(TRawEvent::kKeyDown, '1'), {{12, '1', 7, 9, 0}}, 0},
        // Special keys: key-down, then the character.
        {"return", Key(TRawEvent::kKeyDown, 13), {{12, 13, 7, 9, 0}, {14, 13, 7, 9, 0}}, 0},
        {"escape", Key(TRawEvent::kKeyDown, 27), {{12, 27, 7, 9, 0}, {14, 27, 7, 9, 0}}, 0},
        {"backspace", Key(TRawEvent::kKeyDown, 8), {{12, 8, 7, 9, 0}, {14, 8, 7, 9, 0}}, 0},
        {"tab", Key(TRawEvent::kKeyDown, 9), {{12, 9, 7, 9, 0}, {14, 9, 7, 9, 0}}, 0},
        {"left", Key(TRawEvent::kKeyDown, TRawEvent::kKeyArrowLeft), {{12, 28, 7, 9, 0}, {14, 28, 7, 9, 0}}, 0},
        {"right", Key(TRawEvent::kKeyDown, TRawEvent::kKeyArrowRight), {{12, 29, 7, 9, 0}, {14, 29, 7, 9, 0}}, 0},
        {"right up", Key(TRawEvent::kKeyUp, TRawEvent::kKeyArrowRight), {{13, 29, 7, 9, 0}}, 0},
        {"F5", Key(TRawEvent::kKeyDown, TRawEvent::kKeyFunction), {{12, 16, 7, 9, 0}, {14, 16, 7, 9, 0}}, 0},
        {"shift alone", Key(TRawEvent::kKeyDown, TRawEvent::kKeyNoChar), {{kIdle, 0, 0, 0, 0}}, 0},
        {"cyrillic key", Key(TRawEvent::kKeyDown, 0x444), {{kIdle, 0, 0, 0, 0}}, 0},
        // Latin-1 characters are signed bytes; only a to z are upper-cased.
        {"e-acute key", Key(TRawEvent::kKeyDown, 0xE9), {{12, -23, 7, 9, 0}}, 0},
        {"e-acute typed", Text("\xC3\xA9"), {{14, -23, 7, 9, 0}}, 0},
        {"two typed", Text("ab"), {{14, 'a', 7, 9, 0}, {14, 'b', 7, 9, 0}}, 0},
        {"euro dropped", Text("\xE2\x82\xAC"), {{kIdle, 0, 0, 0, 0}}, 0},
        {"euro among", Text("x\xE2\x82\xACy"), {{14, 'x', 7, 9, 0}, {14, 'y', 7, 9, 0}}, 0},
        {"broken utf-8", Text("\xC3"), {{kIdle, 0, 0, 0, 0}}, 0},
        // Mouse.
        {"primary down", Mouse(TRawEvent::kMouseDown, 1), {{6, 0, 30, 40, 0}}, 0},
        {"secondary down", Mouse(TRawEvent::kMouseDown, 2), {{7, 1, 30, 40, 0}}, 0},
        {"third down", Mouse(TRawEvent::kMouseDown, 3), {{7, 3, 30, 40, 0}}, 0},
        {"fourth down", Mouse(TRawEvent::kMouseDown, 4), {{kIdle, 0, 0, 0, 0}}, 0},
        {"up", Mouse(TRawEvent::kMouseUp, 1), {{8, 0, 30, 40, 0}, {9, 0, 30, 40, 0}}, 0},
        {"secondary up", Mouse(TRawEvent::kMouseUp, 2), {{8, 0, 30, 40, 0}, {9, 0, 30, 40, 0}}, 0},
        {"move", Mouse(TRawEvent::kMouseMove), {{9, 0, 30, 40, 0}}, 0},
        {"wheel up", Wheel(0, 1), {{7, 6, 30, 40, 0}}, 0},
        {"wheel down", Wheel(0, -3), {{7, 7, 30, 40, 0}}, 0},
        {"wheel right", Wheel(2, 0), {{7, 4, 30, 40, 0}}, 0},
        {"wheel left", Wheel(-1, 0), {{7, 5, 30, 40, 0}}, 0},
        {"wheel none", Wheel(0, 0), {{kIdle, 0, 0, 0, 0}}, 0},
        {"enter", Mouse(TRawEvent::kMouseEnter), {{kIdle, 0, 0, 0, 0}}, TPlatformData::kActionHideCursor},
        {"leave", Mouse(TRawEvent::kMouseLeave), {{10, 0, 30, 40, 0}}, TPlatformData::kActionShowCursor},
        // Application.
        {"activate", Plain(TRawEvent::kActivate), {{18, 1, 0, 0, 0}}, 0},
        {"deactivate", Plain(TRawEvent::kDeactivate), {{18, 0, 0, 0, 0}}, 0},
        {"hidden", Plain(TRawEvent::kHidden), {{kIdle, 0, 0, 0, 0}}, TPlatformData::kActionAppHidden},
        {"shown", Plain(TRawEvent::kShown), {{kIdle, 0, 0, 0, 0}}, TPlatformData::kActionAppShown},
        {"other", Plain(TRawEvent::kOther), {{kIdle, 0, 0, 0, 0}}, 0},
    };
    for (const Case& c : cases) {
        // Fresh data for each case, so that neither activation nor an earlier quit affects the
        // next one.
        TPlatformData data;
        const int actions = data.QueueEvent(c.raw);
        EXPECT_EQ(Show(Drain(data)), Show(c.expected)) << c.what;
        EXPECT_EQ(actions, c.actions) << c.what;
    }
}

// The flag changes as soon as the event is queued; no record has to be popped first.
TEST(EventTranslatorTest, ActivationFollowsFocus)
{
    TPlatformData data;
    EXPECT_EQ(data.mActive, 1);
    data.QueueEvent(Plain(TRawEvent::kDeactivate));
    EXPECT_EQ(data.mActive, 0);
    data.QueueEvent(Plain(TRawEvent::kActivate));
    EXPECT_EQ(data.mActive, 1);
}

// Just the first quit gives a quit record, and a later one turns into an idle record. Close
// requests are not limited and do not use up the quit: quit, close, quit gives kQuit, kClose,
// kIdle.
TEST(EventTranslatorTest, TheCloseButtonAsksAndEveryOtherWayOfEndingGivesOneQuitRecord)
{
    const int kClose = TEvent::kEventCloseRequest, kQuit = TEvent::kEventQuit;
    struct Case {
        std::vector<int> kinds;
        std::vector<int> types;
    };
    const Case cases[] = {
        {{TRawEvent::kWindowClose, TRawEvent::kQuit, TRawEvent::kQuit}, {kClose, kQuit, kIdle}},
        {{TRawEvent::kQuit, TRawEvent::kWindowClose, TRawEvent::kQuit}, {kQuit, kClose, kIdle}},
        {{TRawEvent::kWindowClose, TRawEvent::kWindowClose}, {kClose, kClose}},
    };
    for (const Case& c : cases) {
        TPlatformData data;
        std::vector<int> types;
        for (int kind : c.kinds) {
            data.QueueEvent(Plain(kind));
            // Draining after each event keeps types in input order; queueing them all first would
            // reverse it.
            for (const Rec& r : Drain(data))
                types.push_back(r.type);
        }
        EXPECT_EQ(types, c.types);
    }
}

TEST(EventTranslatorTest, TheQueueHandsOutTheNewestRecordFirst)
{
    TPlatformData data;
    data.QueueEvent(Mouse(TRawEvent::kMouseMove, 0, 1, 1));
    data.QueueEvent(Mouse(TRawEvent::kMouseMove, 0, 2, 2));
    const std::vector<Rec> recs = Drain(data);
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recs[0].x, 2);
    EXPECT_EQ(recs[1].x, 1);
}

// ---- the pump ----

class ScriptedSource : public TEventSource {
public:
    // One scripted answer of Wait; event matters only when result is kWaitEvent.
    struct Step {
        EWait result;
        TRawEvent event;
    };
    std::deque<Step> steps;
    int waits = 0;
    // Stays at -1 until the pump waits for the first time.
    int lastTimeout = -1;

    // Plays back one step per call and counts calls even when the script is used up. An empty
    // script answers with a timeout, so a test without steps sees idle steps. The output is
    // written for kWaitEvent alone.
    EWait Wait(TRawEvent* out, int timeoutMs) override
    {
        ++waits;
        lastTimeout = timeoutMs;
        if (steps.empty())
            return kWaitTimeout;
        const Step step = steps.front();
        steps.pop_front();
        if (step.result == kWaitEvent)
            *out = step.event;
        return step.result;
    }
    void Event(const TRawEvent& e) { steps.push_back({kWaitEvent, e}); }
    void Timeout() { steps.push_back({kWaitTimeout, TRawEvent()}); }
    void Fail() { steps.push_back({kWaitFailed, TRawEvent()}); }
};

std::vector<uint32_t> gSleeps;
uint32_t gFakeNow = 0;
uint32_t FakeNow() { return gFakeNow; }
// Logs the request and moves the fake clock forward by the same amount, so elapsed time equals the
// sum of the sleeps.
void FakeSleep(uint32_t ms)
{
    gSleeps.push_back(ms);
    gFakeNow += ms;
}

// Counts its runs through a pointer, so the counter must outlive the task. Here it is a member of
// the fixture.
class CountingTask : public TTask {
public:
    explicit CountingTask(int* runs) : mRuns(runs) {}
    bool DoTask() override
    {
        ++*mRuns;
        return true;
    }

private:
    int* mRuns;
};

class PumpTest : public PlatformTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, because the lines below use mData and mPlatform.
        PlatformTest::SetUp();
        mSource = new ScriptedSource;
        mData->mEventSource = mSource;
        mData->mSleep = FakeSleep;
        gSleeps.clear();
        // The back-off test includes this start value of 1000 in the time it expects.
        gFakeNow = 1000;
        TPlatform::SetTimerSource(FakeNow);
        mPlatform->AdoptTask(new CountingTask(&mTaskRuns));
    }
    void TearDown() override
    {
        // The timer source is static, so it would otherwise go on returning the fake time after
        // this test.
        TPlatform::SetTimerSource(nullptr);
        PlatformTest::TearDown();
    }
    TEvent Next()
    {
        TEvent e;
        // Preset to a value no test expects, so a GetEvent that leaves the record untouched is
        // noticed.
        e.type = -1;
        mPlatform->GetEvent(&e);
        return e;
    }

    ScriptedSource* mSource = nullptr;
    int mTaskRuns = 0;
};

// With an empty script each wait times out, which makes every call an idle step. While active, the
// pump limits its pace by the 1 ms wait instead of sleeping.
TEST_F(PumpTest, AnActiveIdleStepRunsTheTasksOnceAndDoesNotSleep)
{
    for (int i = 1; i <= 3; ++i) {
        const TEvent e = Next();
        EXPECT_EQ(e.type, TEvent::kEventIdle);
        EXPECT_EQ(e.detail, 0);
        EXPECT_EQ(e.point, TPoint(0, 0));
        EXPECT_EQ(mTaskRuns, i);
    }
    EXPECT_TRUE(gSleeps.empty());
    EXPECT_EQ(mSource->lastTimeout, 1);
}

// Each idle step while inactive sleeps 10 ms longer than the one before, up to 1000 ms. The step
// that delivers the deactivation is not an idle step, so no task has run yet.
TEST_F(PumpTest, InactiveIdleStepsBackOffTenMillisecondsAtATimeUpToOneSecond)
{
    mSource->Event(Plain(TRawEvent::kDeactivate));
    const TEvent off = Next();
    EXPECT_EQ(off.type, TEvent::kEventActivate);
    EXPECT_EQ(off.detail, 0);
    EXPECT_EQ(mTaskRuns, 0);

    // The first 100 steps climb from 10 to 1000 ms, and the last five stay at the limit.
    for (int i = 0; i < 105; ++i)
        EXPECT_EQ(Next().type, TEvent::kEventIdle);
    ASSERT_EQ(gSleeps.size(), 105u);
    EXPECT_EQ(gSleeps[0], 10u);
    EXPECT_EQ(gSleeps[1], 20u);
    EXPECT_EQ(gSleeps[2], 30u);
    EXPECT_EQ(gSleeps[98], 990u);
    EXPECT_EQ(gSleeps[99], 1000u);
    EXPECT_EQ(gSleeps[104], 1000u);
    EXPECT_EQ(mTaskRuns, 105);
    // Start time 1000, plus 10 + 20 + ... + 1000 = 50500, plus five sleeps of 1000.
    EXPECT_EQ(TPlatform::Timer(), 1000u + 50500u + 5 * 1000u);

    mSource->Event(Plain(TRawEvent::kActivate));
    const TEvent on = Next();
    EXPECT_EQ(on.type, TEvent::kEventActivate);
    EXPECT_EQ(on.detail, 1);
    EXPECT_EQ(Next().type, TEvent::kEventIdle);
    // An idle step after activation adds no sleep.
    EXPECT_EQ(gSleeps.size(), 105u);

    // The back-off starts again from the beginning.
    mSource->Event(Plain(TRawEvent::kDeactivate));
    Next();
    Next();
    EXPECT_EQ(gSleeps.back(), 10u);
}

// One mouse-up produces two records. The second call takes the move from the queue, so the wait
// count stays at 1 and no idle step runs.
TEST_F(PumpTest, QueuedRecordsComeOutBeforeTheSourceIsAsked)
{
    mSource->Event(Mouse(TRawEvent::kMouseUp, 1, 5, 6));
    EXPECT_EQ(Next().type, TEvent::kEventMouseUp);
    EXPECT_EQ(mSource->waits, 1);
    const TEvent move = Next();
    EXPECT_EQ(move.type, TEvent::kEventMouseMove);
    EXPECT_EQ(move.point, TPoint(5, 6));
    EXPECT_EQ(mSource->waits, 1);
    EXPECT_EQ(mTaskRuns, 0);
}

// A failed wait is not treated as a timeout: the caller gets an idle record, but the tasks do not
// run.
TEST_F(PumpTest, AFailedWaitGivesAnIdleRecordWithoutTheIdleStep)
{
    mSource->Fail();
    EXPECT_EQ(Next().type, TEvent::kEventIdle);
    EXPECT_EQ(mTaskRuns, 0);
    // A null record pointer has to be accepted.
    mPlatform->GetEvent(nullptr);
}

// RequestQuit and a quit event from the source share one limit: whichever comes first gives the
// record, and both later requests end as idle.
TEST_F(PumpTest, AQuitRequestGivesTheQuitRecordOnce)
{
    RequestQuit();
    EXPECT_EQ(Next().type, TEvent::kEventQuit);
    mSource->Event(Plain(TRawEvent::kQuit));
    EXPECT_EQ(Next().type, TEvent::kEventIdle);
    RequestQuit();
    EXPECT_EQ(Next().type, TEvent::kEventIdle);
}

TEST_F(PumpTest, TheWindowsCloseButtonGivesACloseRequestEachTime)
{
    mSource->Event(Plain(TRawEvent::kWindowClose));
    mSource->Event(Plain(TRawEvent::kWindowClose));
    EXPECT_EQ(Next().type, TEvent::kEventCloseRequest);
    EXPECT_EQ(Next().type, TEvent::kEventCloseRequest);
    EXPECT_EQ(Next().type, TEvent::kEventIdle);
    // The quit still comes when asked for after a close request.
    RequestQuit();
    EXPECT_EQ(Next().type, TEvent::kEventQuit);
}

// Raises each signal for real. std::raise returns after the handler has run, so the request is
// already pending when Next is called.
TEST_F(PumpTest, InterruptAndTerminateSignalsEndThePump)
{
    for (int sig : {SIGINT, SIGTERM}) {
        // The quit record is given once per platform, so without this reset the second signal
        // would yield an idle record.
        mData->mQuitSent = false;
        // Installed again in each pass, because a handler is gone after its first signal.
        InstallQuitSignals();
        std::raise(sig);
        EXPECT_EQ(Next().type, TEvent::kEventQuit) << sig;
        // The handler was a one-shot: the next signal would end the process.
        struct sigaction now;
        // A null new action only reads the current setting.
        sigaction(sig, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_DFL);
    }
    // The second pass can leave a handler armed for the signal it did not raise, so both go back
    // to the default.
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
}

class CountingSound : public TSoundHook {
public:
    int notifications = 0, pauses = 0, resumes = 0;
    TSoundManager* CreateSoundManager() override { return nullptr; }
    void DeleteSoundManager(TSoundManager*) override {}
    void HandleNotifications(TSoundManager*) override { ++notifications; }
    // The conditional selects the counter itself, and the increment then applies to that one.
    void PauseAllSounds(TSoundManager*, bool pause) override { ++(pause ? pauses : resumes); }
};

class FullscreenPumpTest : public PumpTest {
protected:
    void SetUp() override
    {
        // The base set-up must run first, since mData and mPlatform are needed below.
        PumpTest::SetUp();
        TPlatformHooks::sSound = &mSound;
        // The fake hook never looks at the manager.
        mData->mSoundManager = reinterpret_cast<TSoundManager*>(&mSound);
        mPlatform->SetDisplayHandler(&mDisplay);
    }
    void TearDown() override
    {
        // The pointer does not refer to a real manager, so it is cleared before the base
        // tear-down. The hook and display pointers are reset as well, because their targets are
        // members that die with the fixture.
        mData->mSoundManager = nullptr;
        TPlatformHooks::sSound = nullptr;
        mPlatform->SetDisplayHandler(nullptr);
        PumpTest::TearDown();
    }
    CountingSound mSound;
    FakeDisplay mDisplay;
};

// Two timeouts are idle steps and the mouse move is not, so three calls give two notifications.
TEST_F(FullscreenPumpTest, EveryIdleStepHandsTheSoundNotificationsOnce)
{
    Next();
    Next();
    mSource->Event(Mouse(TRawEvent::kMouseMove));
    Next();
    EXPECT_EQ(mSound.notifications, 2);
}

// Hiding counts only in full screen, and showing only after such a hide. The swap count goes 0, 1
// on hiding, 2 on showing again, and stays at 2 when a second shown event arrives.
TEST_F(FullscreenPumpTest, HidingTheWindowInFullScreenPausesTheSoundAndLeavesFullScreen)
{
    // In a window nothing happens.
    mSource->Event(Plain(TRawEvent::kHidden));
    mSource->Event(Plain(TRawEvent::kShown));
    EXPECT_EQ(Next().type, TEvent::kEventIdle);
    EXPECT_EQ(Next().type, TEvent::kEventIdle);
    EXPECT_EQ(mDisplay.swaps, 0);
    EXPECT_EQ(mSound.pauses + mSound.resumes, 0);

    mDisplay.fullscreen = true;
    // Setting the flag on the display is itself a change, so its record has to be taken before the
    // next scripted event is reached.
    EXPECT_EQ(Next().type, TEvent::kEventFullscreenChanged);
    mSource->Event(Plain(TRawEvent::kShown));
    Next();
    EXPECT_EQ(mDisplay.swaps, 0);  // shown without having been hidden
    mSource->Event(Plain(TRawEvent::kHidden));
    Next();
    EXPECT_EQ(mDisplay.swaps, 1);
    EXPECT_EQ(mSound.pauses, 1);
    mSource->Event(Plain(TRawEvent::kShown));
    Next();
    EXPECT_EQ(mDisplay.swaps, 2);
    EXPECT_EQ(mSound.resumes, 1);
    mSource->Event(Plain(TRawEvent::kShown));
    Next();
    EXPECT_EQ(mDisplay.swaps, 2);
}

// The pump compares the display's state with the one it saw at the previous call and reports a
// difference ahead of waiting records. Two flips between calls cancel out and give no record.
TEST_F(FullscreenPumpTest, EveryChangeOfFullScreenGivesOneRecordBeforeTheQueue)
{
    EXPECT_EQ(Next().type, TEvent::kEventIdle);
    mDisplay.fullscreen = true;
    // Put straight into the queue, to show that the change overtakes a record that is already
    // waiting.
    mData->mEvents.push_back(TEvent(TEvent::kEventMouseMove, 0, TPoint(1, 2)));
    const TEvent on = Next();
    EXPECT_EQ(on.type, TEvent::kEventFullscreenChanged);
    EXPECT_EQ(on.detail, 1);
    EXPECT_EQ(Next().type, TEvent::kEventMouseMove);
    EXPECT_EQ(Next().type, TEvent::kEventIdle);

    mDisplay.fullscreen = false;
    const TEvent off = Next();
    EXPECT_EQ(off.type, TEvent::kEventFullscreenChanged);
    EXPECT_EQ(off.detail, 0);
    // Out and back in between two calls is no change.
    mDisplay.fullscreen = true;
    mDisplay.fullscreen = false;
    EXPECT_EQ(Next().type, TEvent::kEventIdle);
}

// Calls QueueEvent directly, because the request is in its return value: in full screen,
// activation asks to hide the cursor and deactivation to hide the application. In a window both
// return 0.
TEST_F(FullscreenPumpTest, ActivationInFullScreenAsksToHideTheCursorOrTheWindow)
{
    TPlatformData& data = *mData;
    mDisplay.fullscreen = true;
    EXPECT_EQ(data.QueueEvent(Plain(TRawEvent::kActivate)), TPlatformData::kActionHideCursor);
    EXPECT_EQ(data.QueueEvent(Plain(TRawEvent::kDeactivate)), TPlatformData::kActionHideApp);
    mDisplay.fullscreen = false;
    EXPECT_EQ(data.QueueEvent(Plain(TRawEvent::kActivate)), 0);
    EXPECT_EQ(data.QueueEvent(Plain(TRawEvent::kDeactivate)), 0);
}

} // namespace

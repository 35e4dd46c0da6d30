/*
 * Checks a list that owns and runs tasks, animation tasks that fire on a schedule, and the
 * pausable clock that can drive them. List tests let tasks change the list while a pass is running
 * and read the resulting order of runs and deletions from a journal. A task that returns false is
 * finished and the list deletes it; an orphaned one belongs to the caller again. The timing tests
 * replace the platform timer by a variable that they set by hand, so delays and lateness are exact
 * and nothing waits.
 */
#include "base/animtask.h"
#include "base/clock.h"
#include "platform/platform.h"
#include "base/tasklist.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A task whose work and readiness are given as functions; it notes its runs and
// its deletion in a shared log.
struct Journal {
    std::vector<std::string> lines;
    int deleted = 0;
    // Puts one space between entries, so that a whole pass can be compared with a single string
    // such as "a done ~done c".
    std::string Joined() const
    {
        std::string s;
        for (const std::string& l : lines)
            s += (s.empty() ? "" : " ") + l;
        return s;
    }
};

// The destructor writes to the journal, so the journal must outlive the task. The tests therefore
// declare it before the list that deletes the tasks.
class TestTask : public TTask {
public:
    TestTask(Journal& journal, std::string name, std::function<bool()> work = nullptr)
        : m_journal(journal), m_name(std::move(name)), m_work(std::move(work))
    {
    }
    ~TestTask() override
    {
        m_journal.lines.push_back("~" + m_name);
        ++m_journal.deleted;
    }
    // Each task is ready in an update pass; a draw pass takes it if m_onDraw is set.
    bool Ready(ETaskContext context) override { return context == kTaskContextUpdate || m_onDraw; }
    bool DoTask() override
    {
        m_journal.lines.push_back(m_name);
        // A task without work returns true and so stays in the list; work that returns false ends
        // the task.
        return m_work ? m_work() : true;
    }
    bool m_onDraw = false;

protected:
    Journal& m_journal;
    std::string m_name;
    std::function<bool()> m_work;
};

const auto U = TTask::kTaskContextUpdate;
const auto D = TTask::kTaskContextDraw;

} // namespace

TEST(TaskList, RunsReadyTasksInAdoptionOrder)
{
    Journal j;
    TTaskList list;
    list.AdoptTask(new TestTask(j, "a"));
    TestTask* b = new TestTask(j, "b");
    b->m_onDraw = true;
    list.AdoptTask(b);
    list.AdoptTask(new TestTask(j, "c"));
    list.DoAll(U);
    EXPECT_EQ("a b c", j.Joined());
    j.lines.clear();
    list.DoAll(D);
    EXPECT_EQ("b", j.Joined());
}

TEST(TaskList, FinishedTaskIsDeletedAtOnce)
{
    Journal j;
    TTaskList list;
    list.AdoptTask(new TestTask(j, "a"));
    list.AdoptTask(new TestTask(j, "done", [] { return false; }));
    list.AdoptTask(new TestTask(j, "c"));
    list.DoAll(U);
    // The finished task is deleted before the next one runs, and the pass still reaches "c".
    EXPECT_EQ("a done ~done c", j.Joined());
    j.lines.clear();
    list.DoAll(U);
    EXPECT_EQ("a c", j.Joined());
    EXPECT_EQ(1, j.deleted);
}

TEST(TaskList, TaskOrphansItselfDuringPass)
{
    Journal j;
    TTaskList list;
    // The work needs the task's address, which is known once the task has been created, so the
    // pointer is captured by reference and filled in by the assignment below.
    TestTask* self = nullptr;
    self = new TestTask(j, "self", [&] {
        EXPECT_TRUE(list.OrphanTask(self));
        j.lines.push_back("after");  // runs to the end of its call
        return true;
    });
    list.AdoptTask(self);
    list.AdoptTask(new TestTask(j, "b"));
    list.DoAll(U);
    EXPECT_EQ("self after b", j.Joined());
    EXPECT_EQ(0, j.deleted);

    j.lines.clear();
    list.DoAll(U);
    EXPECT_EQ("b", j.Joined());
    // The task has left the list, so a second attempt to orphan it reports false.
    EXPECT_FALSE(list.OrphanTask(self));
    delete self;  // handed back to us
}

TEST(TaskList, TaskOrphansAnotherDuringPass)
{
    Journal j;
    TTaskList list;
    TestTask* victim = new TestTask(j, "victim");
    bool orphaned = false;
    list.AdoptTask(new TestTask(j, "a", [&] {
        // The work runs in both passes, but the victim can be orphaned just once; a second attempt
        // would return false and fail the check.
        if (!orphaned) {
            EXPECT_TRUE(list.OrphanTask(victim));
        }
        orphaned = true;
        return true;
    }));
    list.AdoptTask(victim);
    list.AdoptTask(new TestTask(j, "c"));
    list.DoAll(U);
    EXPECT_EQ("a c", j.Joined());  // skipped for the rest of the pass
    EXPECT_EQ(0, j.deleted);
    j.lines.clear();
    list.DoAll(U);
    EXPECT_EQ("a c", j.Joined());
    // Orphaning made the test the owner, so the list will not delete this task.
    delete victim;
}

TEST(TaskList, TaskAddsTasksDuringPass)
{
    Journal j;
    TTaskList list;
    bool added = false;
    list.AdoptTask(new TestTask(j, "a", [&] {
        // The flag keeps the second and later runs from adding yet another task.
        if (!added)
            list.AdoptTask(new TestTask(j, "new"));
        added = true;
        return true;
    }));
    list.AdoptTask(new TestTask(j, "b"));
    list.DoAll(U);
    // "b" was still to come when the new task was appended, so the same pass goes on to reach it.
    EXPECT_EQ("a b new", j.Joined());

    // Appended while the last task runs: reached only in the next pass.
    Journal k;
    TTaskList single;
    bool lastAdded = false;
    single.AdoptTask(new TestTask(k, "only", [&] {
        if (!lastAdded)
            single.AdoptTask(new TestTask(k, "late"));
        lastAdded = true;
        return true;
    }));
    single.DoAll(U);
    EXPECT_EQ("only", k.Joined());
    single.DoAll(U);
    EXPECT_EQ("only only late", k.Joined());
}

TEST(TaskList, DestroyAllFromInsideTask)
{
    Journal j;
    {
        TTaskList list;
        list.AdoptTask(new TestTask(j, "a"));
        // The killer destroys the list's tasks while its own code is running, so its deletion has
        // to wait until that call has returned.
        list.AdoptTask(new TestTask(j, "killer", [&] {
            list.DestroyAll();
            list.DestroyAll();  // twice in a pass: still deleted once
            j.lines.push_back("killed");
            return true;
        }));
        list.AdoptTask(new TestTask(j, "c"));
        list.AdoptTask(new TestTask(j, "d"));
        list.DoAll(U);
        // "killed" comes before the first deletion, which shows the wait. "c" and "d" are deleted
        // in list order without having run.
        EXPECT_EQ("a killer killed ~a ~killer ~c ~d", j.Joined());
        EXPECT_EQ(4, j.deleted);
        EXPECT_TRUE(list.IsEmpty());
    }
    // The list's destructor has run by now and must not have deleted the tasks again.
    EXPECT_EQ(4, j.deleted);
}

TEST(TaskList, FinishingAfterQueuedRemovalDeletesOnce)
{
    // Orphaned or destroyed and then finished in the same call: deleted at
    // once, and the queued removal does not touch it again.
    Journal j;
    TTaskList list;
    TestTask* t = nullptr;
    // Orphaning normally gives the task back to the caller, but returning false afterwards still
    // finishes it, so the test must not delete it.
    t = new TestTask(j, "t", [&] {
        list.OrphanTask(t);
        return false;
    });
    list.AdoptTask(t);
    list.AdoptTask(new TestTask(j, "d", [&] {
        list.DestroyAll();
        return false;
    }));
    list.AdoptTask(new TestTask(j, "e"));
    list.DoAll(U);
    // "t" and "d" are each deleted as soon as their call returns false. "e" was marked by
    // DestroyAll, so it is deleted without a run.
    EXPECT_EQ("t ~t d ~d ~e", j.Joined());
    EXPECT_EQ(3, j.deleted);
    EXPECT_TRUE(list.IsEmpty());
}

TEST(TaskList, OrphanAfterDestroyAllKeepsTask)
{
    Journal j;
    TTaskList list;
    TestTask* keep = new TestTask(j, "keep");
    list.AdoptTask(new TestTask(j, "a", [&] {
        list.DestroyAll();
        // Orphaning takes the task out of the group waiting for deletion, so "a" is deleted while
        // "keep" survives and passes to the test.
        EXPECT_TRUE(list.OrphanTask(keep));
        return true;
    }));
    list.AdoptTask(keep);
    list.DoAll(U);
    EXPECT_EQ("a ~a", j.Joined());
    EXPECT_TRUE(list.IsEmpty());
    delete keep;
}

TEST(TaskList, OrphanOutsidePassAndMisuse)
{
    Journal j;
    TTaskList list;
    TestTask* a = new TestTask(j, "a", [&] {
        // If the nested pass were started, it would run this same task again and recurse without
        // end.
        list.DoAll(U);  // a nested pass is refused
        return true;
    });
    // This task lives on the stack, so it is used for a failed lookup and is never adopted; the
    // list would delete it.
    TestTask stranger(j, "stranger");
    EXPECT_FALSE(list.OrphanTask(&stranger));
    list.AdoptTask(a);
    list.AdoptTask(a);  // adopted twice: kept once
    list.AdoptTask(nullptr);
    list.DoAll(U);
    EXPECT_EQ("a", j.Joined());
    EXPECT_TRUE(list.OrphanTask(a));
    EXPECT_TRUE(list.IsEmpty());
    list.AdoptTask(a);  // re-adopted; the list deletes it
}

TEST(TaskList, ReadoptedInSamePassStays)
{
    Journal j;
    TTaskList list;
    TestTask* t = nullptr;
    t = new TestTask(j, "t", [&] {
        list.OrphanTask(t);
        // Adopting the task again cancels the removal queued by the line before, so it also runs
        // in the second pass.
        list.AdoptTask(t);
        return true;
    });
    list.AdoptTask(t);
    list.DoAll(U);
    list.DoAll(U);
    EXPECT_EQ("t t", j.Joined());
}

namespace {

// Hands a follow-up task to its list when it is deleted.
class ChainTask : public TestTask {
public:
    ChainTask(Journal& journal, TTaskList& list) : TestTask(journal, "chain"), m_list(list) {}
    // This body runs before the base destructor, so the follow-up is already in the list when
    // "~chain" is logged.
    ~ChainTask() override { m_list.AdoptTask(new TestTask(m_journal, "follow")); }

private:
    TTaskList& m_list;
};

} // namespace

TEST(TaskList, DestructorsMayUseTheList)
{
    Journal j;
    {
        TTaskList list;
        list.AdoptTask(new TestTask(j, "a"));
        list.AdoptTask(new ChainTask(j, list));
    }
    // The follow-up adopted while the list was destroyed is deleted too.
    EXPECT_EQ("~a ~chain ~follow", j.Joined());

    Journal k;
    TTaskList list;
    list.AdoptTask(new ChainTask(k, list));
    list.AdoptTask(new TestTask(k, "killer", [&] {
        list.DestroyAll();
        return true;
    }));
    list.DoAll(U);
    // Here the list itself lives on. The follow-up arrives after DestroyAll and is not part of
    // that removal, so it stays and runs in the next pass.
    EXPECT_EQ("chain killer ~chain ~killer", k.Joined());
    k.lines.clear();
    list.DoAll(U);
    EXPECT_EQ("follow", k.Joined());
}

namespace {

// The time in milliseconds that the code under test sees; it moves only when a test assigns it.
uint32_t gNow = 0;
uint32_t FakeTimer() { return gNow; }

class FakeTime : public ::testing::Test {
protected:
    void SetUp() override
    {
        gNow = 0;
        TPlatform::SetTimerSource(FakeTimer);
    }
    // The timer source is set through a static call, so it is withdrawn here to keep the fake from
    // reaching later tests.
    void TearDown() override { TPlatform::SetTimerSource(nullptr); }
};

// Notes the time of each firing and ends itself at a chosen count. Now() follows the task's clock
// if it has one, so the noted times may be clock times instead of platform times.
class CountingAnim : public TAnimTask {
public:
    explicit CountingAnim(TClock* clock = nullptr) : TAnimTask(clock) {}
    bool Animate() override
    {
        fired.push_back(Now());
        // The firing is recorded first, so with a limit of 2 the second firing returns false.
        return fired.size() < limit;
    }
    std::vector<int> fired;
    size_t limit = 1000000;
};

// Runs a task alone through the update pass at the given platform time.
void RunAt(uint32_t t, TAnimTask& task)
{
    // The result of DoTask is dropped: no list is involved, and the tasks passed in live on the
    // stack.
    gNow = t;
    if (task.Ready(TTask::kTaskContextUpdate))
        task.DoTask();
}

} // namespace

using AnimTask = FakeTime;
using Clock = FakeTime;

TEST_F(AnimTask, RepeatKeepsItsGrid)
{
    gNow = 1000;
    CountingAnim t;
    EXPECT_TRUE(t.Ready(U));  // due at once
    t.SetDelay(100, true, false, false);
    // The value is negative while the task still has to wait and positive once it is overdue.
    EXPECT_EQ(-100, t.GetTimeUntilReady());
    RunAt(1099, t);
    EXPECT_TRUE(t.fired.empty());
    RunAt(1130, t);  // 30 ms late
    RunAt(1199, t);
    RunAt(1200, t);
    RunAt(1300, t);
    // The firing due at 1100 came at 1130, yet the next one is due at 1200 and not 1230, so
    // lateness does not add up.
    EXPECT_EQ((std::vector<int>{ 1130, 1200, 1300 }), t.fired);
}

TEST_F(AnimTask, RestartFromNowCountsFromTheFiring)
{
    gNow = 1000;
    CountingAnim t;
    // The third argument counts the next delay from the actual firing: 1130 + 100 = 1230, so 1229
    // is still too early.
    t.SetDelay(100, true, true, false);
    RunAt(1130, t);
    RunAt(1229, t);
    RunAt(1230, t);
    EXPECT_EQ((std::vector<int>{ 1130, 1230 }), t.fired);
}

TEST_F(AnimTask, CatchUp)
{
    struct Case {
        int period;
        bool catchUp;
        int late;
        size_t firings;
    };
    // With a period of 100 and 350 late, the time is 5450 and the firings due at 5100, 5200, 5300
    // and 5400 are all made up. At 300 late the time is 5400 and the firing due at that very
    // moment is left for the next run, giving 3. A backlog of 1500 is dropped after one firing,
    // while 1000 is still made up.
    const Case cases[] = {
        { 100, true, 350, 4 }, { 100, false, 350, 1 }, { 100, true, 300, 3 },
        { 0, true, 350, 1 },   { 100, true, 1000, 10 }, { 100, true, 1500, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.period) + " late " + std::to_string(c.late));
        gNow = 5000;
        CountingAnim t;
        t.SetDelay(c.period, c.period > 0, false, c.catchUp);
        RunAt(static_cast<uint32_t>(5000 + c.period + c.late), t);
        EXPECT_EQ(c.firings, t.fired.size());
    }
}

TEST_F(AnimTask, LargeBackupIsLoggedAndDropped)
{
    gNow = 0;
    CountingAnim t;
    t.SetDelay(100, true, false, true);
    ::testing::internal::CaptureStderr();
    RunAt(1600, t);
    const std::string log = ::testing::internal::GetCapturedStderr();
    // The firing was due at 100 and came at 1600, so it is 1500 late.
    EXPECT_NE(std::string::npos, log.find("LARGE Backup: 1500"));
    EXPECT_EQ(1u, t.fired.size());
    EXPECT_EQ(-100, t.GetTimeUntilReady());  // resynchronised from now
}

TEST_F(AnimTask, FinishedAnimationIsDeletedByTheList)
{
    TTaskList list;
    CountingAnim* t = new CountingAnim;
    t->limit = 2;
    t->SetDelay(10, true, false, true);
    list.AdoptTask(t);
    gNow = 45;  // three firings behind, but the second one ends it
    // Firings were due at 10, 20, 30 and 40. Catching up must stop when the second returns false,
    // because the task is then to be deleted.
    list.DoAll(U);
    EXPECT_TRUE(list.IsEmpty());
}

TEST_F(AnimTask, PauseAndRunOnDraw)
{
    gNow = 100;
    CountingAnim t;
    t.SetDelay(50, true, false, false);
    EXPECT_FALSE(t.Ready(D));
    t.RunOnDraw(true);
    EXPECT_TRUE(t.Ready(D));
    // The delay has not passed yet, so the update pass leaves the task alone although the draw
    // pass takes it.
    EXPECT_FALSE(t.Ready(U));

    // Run on draw ahead of time: the schedule stays.
    EXPECT_TRUE(t.DoTask());
    // The firing at 100 did not use up the one due at 150, so 50 ms remain.
    EXPECT_EQ(-50, t.GetTimeUntilReady());

    t.Pause();
    EXPECT_TRUE(t.IsPaused());
    // A paused task reports -1 instead of a real remaining time.
    EXPECT_EQ(-1, t.GetTimeUntilReady());
    gNow = 100000;
    EXPECT_FALSE(t.Ready(U));
    EXPECT_FALSE(t.Ready(D));  // Pause stops running on draw

    t.RunOnDraw(true);
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(t.DoTask());
    // Running a paused task long after it was paused must not count as a backlog, so nothing is
    // logged.
    EXPECT_EQ("", ::testing::internal::GetCapturedStderr());
    EXPECT_TRUE(t.IsPaused());

    t.SetDelay(20, false, false, false);  // from a pause: counted from now
    EXPECT_EQ(-20, t.GetTimeUntilReady());
}

TEST_F(AnimTask, OneShotStaysDueUntilRescheduled)
{
    gNow = 10;
    CountingAnim t;
    t.SetDelay(5, false, false, true);
    RunAt(15, t);
    RunAt(16, t);
    EXPECT_EQ(2u, t.fired.size());
    // The task was due at 15 and the time is 16. Without repeat the due time does not move, so the
    // task fires at each run and its lateness grows.
    EXPECT_EQ(1, t.GetTimeUntilReady());
}

TEST_F(AnimTask, SetClockKeepsRemainingDelay)
{
    TClock clock;
    gNow = 1000;
    clock.Start();
    gNow = 1500;
    ASSERT_EQ(500, clock.GetTime());
    CountingAnim t;
    t.SetDelay(40, false, false, false);  // due at platform time 1540
    // The due time is carried over to the new clock: 1540 on the platform, 40 ms ahead, becomes
    // 540 on a clock that now shows 500.
    t.SetClock(&clock);
    EXPECT_EQ(&clock, t.GetClock());
    EXPECT_EQ(-40, t.GetTimeUntilReady());
    gNow = 1540;
    EXPECT_TRUE(t.Ready(U));

    CountingAnim paused;
    paused.Pause();
    paused.SetClock(&clock);
    // A paused task has no remaining delay to carry over and must stay paused on the new clock.
    EXPECT_TRUE(paused.IsPaused());
}

TEST_F(AnimTask, FrozenByItsClock)
{
    TClock clock;
    gNow = 100;
    clock.Start();
    CountingAnim t(&clock);
    t.SetDelay(16, true, false, true);
    RunAt(116, t);
    clock.Pause();
    // The clock stopped at 16, so the task, next due at 32, sees no time pass.
    RunAt(5000, t);  // no firings, no backlog while the clock is paused
    clock.Start();
    RunAt(5016, t);
    // The clock goes on from 16 at platform time 5000 and shows 32 at 5016, exactly when the
    // second firing is due.
    EXPECT_EQ((std::vector<int>{ 16, 32 }), t.fired);
}

TEST_F(AnimTask, TimerWrapsAround)
{
    gNow = 0xFFFFFF00u;  // 256 ms before the timer wraps
    CountingAnim t;
    t.SetDelay(100, true, false, true);
    // Counted from the start, firings at 100 and 200 are due by now, at 240. The third is due at
    // 300, which is 300 - 256 = 44 on the wrapped timer; comparing raw values instead of
    // differences would misjudge it.
    RunAt(0xFFFFFFF0u, t);  // 140 late: catches up to a firing time past the wrap
    EXPECT_EQ(2u, t.fired.size());
    RunAt(43, t);
    EXPECT_EQ(2u, t.fired.size());
    RunAt(44, t);
    EXPECT_EQ(3u, t.fired.size());
}

TEST_F(Clock, PausesAndResumes)
{
    TClock c;
    gNow = 50;
    EXPECT_TRUE(c.IsPaused());
    EXPECT_EQ(0, c.GetTime());
    gNow = 100;
    c.Start();
    EXPECT_EQ(0, c.GetTime());
    gNow = 300;
    // Pause returns whether the clock was already paused: false here, true for the second call
    // below.
    EXPECT_FALSE(c.Pause());
    EXPECT_EQ(200, c.GetTime());
    gNow = 350;
    EXPECT_TRUE(c.Pause());
    EXPECT_EQ(200, c.GetTime());
    gNow = 400;
    c.Start();
    // The time from 300 to 400 was spent paused and is not counted, so the clock goes on from 200.
    EXPECT_EQ(200, c.GetTime());
    gNow = 450;
    EXPECT_EQ(250, c.GetTime());
    c.Start();  // running: nothing changes
    EXPECT_EQ(250, c.GetTime());

    // Reset both clears the time and pauses, so the clock stays at 0 until it is started again.
    c.Reset();
    EXPECT_TRUE(c.IsPaused());
    EXPECT_EQ(0, c.GetTime());
    gNow = 700;
    EXPECT_EQ(0, c.GetTime());
    c.Start();
    gNow = 730;
    EXPECT_EQ(30, c.GetTime());
}

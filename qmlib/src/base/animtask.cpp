/*
 * Schedules work against a clock or, without one, the platform timer. Ready tells whether the due
 * time has come, and DoTask moves that time on before it calls Animate, so a SetDelay or Pause
 * made inside Animate is not overwritten. Times may wrap, so they are compared by the sign of
 * their difference.
 */
#include "base/animtask.h"

#include "base/clock.h"
#include "base/debug.h"
#include "platform/platform.h"

namespace {

// a - b and a + b as the timer's wrapping 32-bit arithmetic.
int32_t Sub(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

int32_t Add(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

const int32_t kPaused = -1;
const int32_t kLargeBackup = 1000;

} // namespace

TAnimTask::TAnimTask(TClock* clock)
    : m_runOnDraw(false), m_nextTime(0), m_period(0), m_restartFromNow(false), m_catchUp(false),
      m_clock(clock)
{
    m_nextTime = Now();
}

int32_t TAnimTask::Now() const
{
    return m_clock ? m_clock->GetTime() : static_cast<int32_t>(TPlatform::Timer());
}

void TAnimTask::SetDelay(int delay, bool repeat, bool restartFromNow, bool catchUp)
{
    m_restartFromNow = restartFromNow;
    m_catchUp = catchUp;
    // Counting from the last due time, not from now, keeps small delays from adding up. A paused
    // task has no due time to count from.
    if (!restartFromNow && m_nextTime != kPaused)
        m_nextTime = Add(m_nextTime, delay);
    else
        m_nextTime = Add(Now(), delay);
    m_period = repeat ? delay : 0;
}

void TAnimTask::Pause()
{
    m_nextTime = kPaused;
    m_runOnDraw = false;
}

int TAnimTask::GetTimeUntilReady() const
{
    if (m_nextTime == kPaused)
        return -1;
    return Sub(Now(), m_nextTime);
}

void TAnimTask::SetClock(TClock* clock)
{
    if (m_nextTime != kPaused) {
        // Carries the remaining wait over: 300 left on the old clock becomes a due time of 340 on
        // a new clock that reads 40.
        const int32_t remaining = Sub(m_nextTime, Now());
        m_clock = clock;
        m_nextTime = Add(Now(), remaining);
    } else {
        m_clock = clock;
    }
}

bool TAnimTask::Ready(ETaskContext context)
{
    if (m_nextTime != kPaused && Sub(Now(), m_nextTime) >= 0)
        return true;
    return context == kTaskContextDraw && m_runOnDraw;
}

bool TAnimTask::DoTask()
{
    const int32_t now = Now();
    // Run on draw while not due: the work runs, the schedule stays as it is.
    if (m_nextTime == kPaused || Sub(now, m_nextTime) < 0)
        return Animate();

    const int32_t late = Sub(now, m_nextTime);
    // Beyond this limit the backlog is dropped, so catching up cannot run a long burst of Animate
    // calls.
    if (late > kLargeBackup) {
        WriteDbg("LARGE Backup: %d", late);
        m_nextTime = now;
    }
    for (;;) {
        m_nextTime = Add(m_restartFromNow ? now : m_nextTime, m_period);
        if (!Animate())
            return false;
        // With a period of 100, a due time of 1000 and now at 1250, Animate runs three times and
        // the next due time is 1300.
        if (m_catchUp && m_period > 0 && m_nextTime != kPaused && Sub(now, m_nextTime) > 0)
            continue;
        return true;
    }
}

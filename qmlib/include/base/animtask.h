#ifndef QM_ANIMTASK_H
#define QM_ANIMTASK_H

#include "base/task.h"

#include <cstdint>

class TClock;

// A task that fires at times in milliseconds on a clock (null: the platform
// timer). Time differences are signed 32-bit, so the timer may wrap.
class TAnimTask : public TTask {
public:
    // Due at once.
    explicit TAnimTask(TClock* clock = nullptr);

    // Schedules the next firing delay ms after the previous scheduled time (or
    // after now with restartFromNow, or when paused). repeat: fire every delay
    // ms. catchUp: a late task fires until it is back on schedule.
    void SetDelay(int delay, bool repeat, bool restartFromNow, bool catchUp);
    // Not scheduled until the next SetDelay; stops running on draw.
    void Pause();
    bool IsPaused() const { return m_nextTime == -1; }
    // -1 while paused, else the clock's time minus the next firing time
    // (negative while the firing is ahead).
    int GetTimeUntilReady() const;
    // Moves the task to another clock, keeping the remaining delay.
    void SetClock(TClock* clock);
    TClock* GetClock() const { return m_clock; }
    // Also run in the drawing pass when not due.
    void RunOnDraw(bool on) { m_runOnDraw = on; }

    bool Ready(ETaskContext context) override;
    bool DoTask() override;

    // The work of one firing; false removes the task.
    virtual bool Animate() = 0;

protected:
    int32_t Now() const;

private:
    bool m_runOnDraw;
    int32_t m_nextTime;
    int32_t m_period;
    bool m_restartFromNow;
    bool m_catchUp;
    TClock* m_clock;
};

#endif

#ifndef QM_CLOCK_H
#define QM_CLOCK_H

#include <cstdint>

// A pausable millisecond clock over the platform timer. A new clock is paused
// at time 0; it starts counting from 0 at its first Start.
class TClock {
public:
    TClock();
    virtual ~TClock();

    // While paused the frozen time, else the time run since the origin.
    int32_t GetTime() const;
    // Runs the clock on from where it was paused; nothing while running.
    void Start();
    // Freezes the clock; true when it was already paused.
    bool Pause();
    // Back to time 0, paused.
    void Reset();

    bool IsPaused() const { return m_paused; }

private:
    bool m_paused;
    bool m_started;
    int32_t m_origin;
    int32_t m_frozenTime;
    int32_t m_pausedTotal;
};

#endif

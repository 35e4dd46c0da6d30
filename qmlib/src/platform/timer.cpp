/*
 * Serves a millisecond clock counted from the first time it is read, with replaceable sources for
 * the 32-bit timer and for the elapsed time beneath it.
 */
#include "platform/platform.h"

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point& Origin()
{
    static Clock::time_point origin = Clock::now();
    return origin;
}

uint32_t (*gTimerSource)() = nullptr;
int64_t (*gElapsedSource)() = nullptr;

int64_t Elapsed()
{
    if (gElapsedSource)
        return gElapsedSource();
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - Origin()).count();
}

} // namespace

uint32_t TPlatform::Timer()
{
    if (gTimerSource)
        return gTimerSource();
    const int64_t ms = Elapsed();
    // Clamps instead of wrapping: a negative elapsed value reads as 0, and 4294967295 ms or more
    // stays at 4294967295.
    if (ms <= 0)
        return 0;
    if (ms >= 4294967295LL)
        return 4294967295u;
    return static_cast<uint32_t>(ms);
}

void TPlatform::SetTimerSource(uint32_t (*source)())
{
    gTimerSource = source;
}

void TPlatform::SetElapsedSource(int64_t (*source)())
{
    gElapsedSource = source;
}

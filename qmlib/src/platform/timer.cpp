#include "platform.h"

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point& Origin()
{
    static Clock::time_point origin = Clock::now();
    return origin;
}

uint32_t (*gTimerSource)() = nullptr;

} // namespace

uint32_t TPlatform::Timer()
{
    if (gTimerSource)
        return gTimerSource();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - Origin()).count();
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

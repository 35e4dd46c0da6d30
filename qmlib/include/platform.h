#ifndef QM_PLATFORM_H
#define QM_PLATFORM_H

#include <cstdint>

class TPlatformData;

// The platform singleton: event pump, timer, files and data folders, display
// and drawing wrappers, task list, managers. (Being filled in.)
class TPlatform {
public:
    // The singleton, or null before the entry has built it and after tear-down.
    static TPlatform* GetInstance();

    // Milliseconds since the platform started, on a monotonic clock,
    // saturating at 4294967295.
    static uint32_t Timer();

    // Tests replace the time source; null restores the real clock.
    static void SetTimerSource(uint32_t (*source)());
};

#endif

#pragma once

#include <cstdint>

namespace platform {

// The one clock of the process. Real mode reads the monotonic and calendar clocks; virtual
// mode (--virtual-time) advances only through advance(), so runs repeat exactly.
class Clock {
public:
    static constexpr std::int64_t kVirtualEpoch = 1'767'225'600; // 2026-01-01T00:00:00Z

    // Monotonic seconds since the process started (virtual: since enableVirtual).
    static double now();
    // Calendar time in whole seconds; the seed of random() and rand().
    static std::int64_t calendarSeconds();

    static void enableVirtual(std::int64_t epochSeconds = kVirtualEpoch);
    // Back to the real clocks (a process that measures real time after a virtual part).
    static void disableVirtual();
    static bool isVirtual();
    // Virtual mode only: moves the clock on. Called by the run loop, not by users.
    static void advance(double seconds);
};

} // namespace platform

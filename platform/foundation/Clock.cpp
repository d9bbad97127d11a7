/*
 * Serves the process clock from the steady and system clocks, or, in virtual mode, from atomic
 * values that only enableVirtual and advance change.
 */
#include "platform/foundation/Clock.h"

#include <atomic>
#include <chrono>

namespace platform {

namespace {

// Taken during static initialisation, so the real now() counts from about process start.
const auto processStart = std::chrono::steady_clock::now();
std::atomic<bool> virtualMode{false};
std::atomic<double> virtualNow{0.0};
std::atomic<std::int64_t> virtualEpoch{0};

} // namespace

double Clock::now() {
    if (virtualMode.load(std::memory_order_acquire)) {
        return virtualNow.load(std::memory_order_acquire);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - processStart).count();
}

std::int64_t Clock::calendarSeconds() {
    if (virtualMode.load(std::memory_order_acquire)) {
        // The virtual seconds are truncated: e.g. 2.9 s past the epoch gives the epoch plus 2.
        return virtualEpoch.load() + static_cast<std::int64_t>(virtualNow.load());
    }
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void Clock::enableVirtual(std::int64_t epochSeconds) {
    virtualEpoch.store(epochSeconds);
    virtualNow.store(0.0);
    // The mode is stored last, with release, so a reader that sees it on also sees the new epoch
    // and a zero time.
    virtualMode.store(true, std::memory_order_release);
}

void Clock::disableVirtual() {
    virtualMode.store(false, std::memory_order_release);
}

bool Clock::isVirtual() {
    return virtualMode.load(std::memory_order_acquire);
}

void Clock::advance(double seconds) {
    virtualNow.store(virtualNow.load() + seconds, std::memory_order_release);
}

} // namespace platform

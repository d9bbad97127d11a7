#pragma once

#include <atomic>
#include <functional>
#include <semaphore.h>
#include <thread>

namespace platform {

// Carries an interruption from a thread that may do almost nothing (a real-time render
// callback, JACK's shutdown callback, which must be async-signal-safe) to a thread of its
// own, which then runs `onInterruption` once.
class InterruptionRelay {
public:
    explicit InterruptionRelay(std::function<void(const char* reason)> onInterruption);
    ~InterruptionRelay();
    InterruptionRelay(const InterruptionRelay&) = delete;
    InterruptionRelay& operator=(const InterruptionRelay&) = delete;

    // Async-signal-safe; only the first call counts. `reason` must be a string literal.
    void signal(const char* reason) noexcept;
    bool signalled() const noexcept { return signalled_.load(std::memory_order_acquire); }

private:
    void run();

    std::function<void(const char*)> onInterruption_;
    sem_t semaphore_;
    std::atomic<bool> signalled_{false};
    std::atomic<const char*> reason_{nullptr};
    std::atomic<bool> quit_{false};
    std::thread thread_;
};

} // namespace platform

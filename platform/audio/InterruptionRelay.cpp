/*
 * A semaphore wakes a dedicated thread: signal posts it once, the destructor posts it after
 * setting quit, and run returns at the first wake that finds either, quit winning.
 */
#include "platform/audio/InterruptionRelay.h"

#include <cerrno>

namespace platform {

InterruptionRelay::InterruptionRelay(std::function<void(const char*)> onInterruption)
    : onInterruption_(std::move(onInterruption)) {
    sem_init(&semaphore_, 0, 0);
    thread_ = std::thread([this] { run(); });
}

InterruptionRelay::~InterruptionRelay() {
    quit_.store(true, std::memory_order_release);
    sem_post(&semaphore_);
    thread_.join();
    sem_destroy(&semaphore_);
}

void InterruptionRelay::signal(const char* reason) noexcept {
    // Claims the single signal before storing the reason, so later calls return at once.
    if (signalled_.exchange(true, std::memory_order_acq_rel)) {
        return;
    }
    reason_.store(reason, std::memory_order_release);
    sem_post(&semaphore_);
}

void InterruptionRelay::run() {
    for (;;) {
        // Retries only waits that a signal handler cut short.
        while (sem_wait(&semaphore_) != 0 && errno == EINTR) {
        }
        if (quit_.load(std::memory_order_acquire)) {
            return;
        }
        if (const char* reason = reason_.load(std::memory_order_acquire)) {
            onInterruption_(reason);
            return;
        }
    }
}

} // namespace platform

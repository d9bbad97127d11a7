#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace platform {
class Timer;
}

namespace platform::of {

// Holds the frames back while something outside the run loop (the sample loader) gets
// ready: the shell runs no frame and, in virtual time, does not move the clock while a hold
// is on. ready() is polled (each turn of the virtual loop, or by a 5 ms real-time timer);
// once it answers true, or the real-time limit is past (logged), the hold ends and its
// continuation runs. Main thread only; ready() must be safe to call from it.
class ClockHold {
public:
    // Replaces a hold that is on (logged).
    void begin(std::function<bool()> ready, std::function<void()> then, double limitSeconds);
    // True while the hold goes on; runs its continuation when it ends.
    bool service();
    bool isOn() const { return hold_.has_value(); }
    // Ends a hold without running its continuation (the run is over).
    void cancel();

private:
    struct Hold {
        std::function<bool()> ready;
        std::function<void()> then;
        std::chrono::steady_clock::time_point giveUp;
        double limit = 0.0;
        std::shared_ptr<Timer> poll; // real time
    };
    std::optional<Hold> hold_;
};

} // namespace platform::of

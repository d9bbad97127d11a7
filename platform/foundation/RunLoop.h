#pragma once

#include <functional>
#include <memory>
#include <stop_token>

namespace platform {

class RunLoop;

// A timer on the main run loop. Counts firings, not time: a firing the loop misses is not
// made up. Hold the shared_ptr to keep a handle; the loop keeps a valid timer alive itself.
class Timer {
public:
    using Action = std::function<void(Timer&)>;

    void invalidate();
    bool isValid() const { return valid_; }
    double interval() const { return interval_; }
    bool repeats() const { return repeats_; }

private:
    friend class RunLoop;
    Timer(double interval, bool repeats, Action action, double firstFire);

    double interval_;
    bool repeats_;
    Action action_;
    double nextFire_;
    double lastFiredAt_ = 0.0; // real time: when its last firing began
    bool hasFired_ = false;
    bool valid_ = true;
};

// Lets the desktop shell wait on its own event queue (SDL) while the loop sleeps.
class EventSource {
public:
    virtual ~EventSource() = default;
    // Blocks for at most `seconds` or until an event or wake() arrives; dispatches the events.
    virtual void waitAndDispatch(double seconds) = 0;
    // Any thread: ends a wait early.
    virtual void wake() = 0;
};

// The main thread's run loop: timers, work posted from any thread, and the shell's events.
// In virtual time (Clock::isVirtual) nothing sleeps: advanceBy moves the clock and fires
// every timer at its virtual deadlines, in time order.
class RunLoop {
public:
    static RunLoop& main();

    // Main thread only.
    std::shared_ptr<Timer> scheduleTimer(double interval, bool repeats, Timer::Action action);
    // "perform after delay": a one-shot timer.
    std::shared_ptr<Timer> performAfterDelay(double seconds, std::function<void()> fn);

    // Any thread: runs fn on the main thread at its next turn.
    void post(std::function<void()> fn);
    // Any thread: runs fn on the main thread and returns when it has run (inline on main).
    void postAndWait(const std::function<void()>& fn);
    // The same, but a stop request on `stop` ends the wait early and keeps fn from running if
    // it has not started yet. True when fn ran.
    bool postAndWait(std::stop_token stop, std::function<void()> fn);

    // Real time: one turn (due timers, posted work, events), sleeping up to maxWait seconds
    // or until the next deadline, whichever is first.
    void runOnce(double maxWaitSeconds);
    // Real time: turns until stop().
    void run();
    void stop();
    bool isStopped() const;

    // Virtual time: moves the clock on by `seconds`, firing due timers and posted work.
    // In real time it runs the loop for that long.
    void advanceBy(double seconds);
    // Runs posted work and due timers without moving the clock.
    void drain();

    void setEventSource(EventSource* source);
    bool isMainThread() const;

    // Drops every timer and pending work (timers become invalid): for tests, and for the end
    // of the app's run.
    void reset();

private:
    RunLoop();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform

#include "platform/foundation/RunLoop.h"

#include "platform/foundation/Clock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace platform {

namespace {

// Static initialisation runs on the thread that runs main(): that is the main thread.
const std::thread::id mainThreadId = std::this_thread::get_id();

// Like NSTimer: an interval at or below zero means a tenth of a millisecond.
constexpr double kMinimumInterval = 0.0001;

// Virtual deadlines and targets are sums of doubles; this keeps a deadline that rounding put
// a hair past its frame inside that frame.
constexpr double kVirtualTolerance = 1e-9;

// Signals the waiter of postAndWait when the posted work is gone, run or dropped.
struct Completion {
    std::mutex mutex;
    // _any: its wait can also be ended by a stop request.
    std::condition_variable_any cv;
    bool done = false;
    bool ran = false;
};

struct CompletionSignal {
    explicit CompletionSignal(std::shared_ptr<Completion> c) : completion(std::move(c)) {}
    CompletionSignal(const CompletionSignal&) = delete;
    CompletionSignal& operator=(const CompletionSignal&) = delete;
    ~CompletionSignal() {
        std::lock_guard lock(completion->mutex);
        completion->done = true;
        completion->cv.notify_all();
    }
    std::shared_ptr<Completion> completion;
};

} // namespace

Timer::Timer(double interval, bool repeats, Action action, double firstFire)
    : interval_(interval), repeats_(repeats), action_(std::move(action)), nextFire_(firstFire) {}

void Timer::invalidate() {
    valid_ = false;
}

struct RunLoop::Impl {
    // Main thread only.
    std::vector<std::shared_ptr<Timer>> timers; // in the order they were scheduled
    std::vector<std::shared_ptr<Timer>> due;    // reused, so that an idle turn allocates nothing

    // Shared with other threads.
    std::mutex mutex;
    std::condition_variable wakeUp;
    std::vector<std::function<void()>> posted;
    std::atomic<bool> hasPosted{false}; // lets an idle turn skip the lock
    std::atomic<bool> stopped{false};
    std::atomic<EventSource*> eventSource{nullptr};

    bool hasPostedWork() const { return hasPosted.load(std::memory_order_acquire); }

    void runPostedWork() {
        if (!hasPostedWork()) {
            return;
        }
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard lock(mutex);
            batch.swap(posted);
            hasPosted.store(false, std::memory_order_release);
        }
        // Work posted while this batch runs waits for the next turn, so a task that posts
        // itself again cannot starve the timers.
        for (auto& fn : batch) {
            fn();
            fn = nullptr; // releases what it holds (a postAndWait waiter) at once
        }
    }

    void sweepInvalidTimers() {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < timers.size(); ++i) {
            if (timers[i]->valid_) {
                if (kept != i) {
                    timers[kept] = std::move(timers[i]);
                }
                ++kept;
            } else {
                // Not running now: dropping the action breaks cycles through captured handles.
                timers[i]->action_ = nullptr;
                timers[i].reset();
            }
        }
        timers.resize(kept);
    }

    // Earliest valid deadline at or before `limit`, first scheduled first on a tie.
    std::shared_ptr<Timer> earliestDue(double limit) const {
        std::shared_ptr<Timer> best;
        for (const auto& t : timers) {
            if (t->valid_ && t->nextFire_ <= limit && (!best || t->nextFire_ < best->nextFire_)) {
                best = t;
            }
        }
        return best;
    }

    double nextDeadline() const {
        double next = INFINITY;
        for (const auto& t : timers) {
            if (t->valid_) {
                next = std::min(next, t->nextFire_);
            }
        }
        return next;
    }

    // Fires one timer and moves its deadline on. `now` is the time of the firing: a
    // repeating timer's next deadline lies after it, so missed firings are dropped.
    static void fire(const std::shared_ptr<Timer>& timer, double now) {
        if (timer->repeats_) {
            double next = timer->nextFire_ + timer->interval_;
            if (next <= now) {
                double missed = std::floor((now - next) / timer->interval_) + 1.0;
                next += missed * timer->interval_;
            }
            timer->nextFire_ = next;
        } else {
            timer->valid_ = false;
        }
        // The copy keeps the action alive even if the callback resets the loop.
        Timer::Action action = timer->action_;
        if (action) {
            action(*timer);
        }
    }

    // Real time: the order of the timers due in one turn. One that has fired goes by when its
    // last firing began, so that a timer due at every turn (a frame that overruns its period)
    // cannot stay ahead of another that it holds back turn after turn; the others go by their
    // deadlines.
    static double turnOrder(const Timer& t) { return t.hasFired_ ? t.lastFiredAt_ : t.nextFire_; }

    // Real time: every timer due now fires once.
    void fireDueTimers() {
        double now = Clock::now();
        due.clear();
        for (const auto& t : timers) {
            if (t->valid_ && t->nextFire_ <= now) {
                due.push_back(t);
            }
        }
        // Few timers are due at once: a stable insertion sort, which allocates nothing.
        for (std::size_t i = 1; i < due.size(); ++i) {
            for (std::size_t j = i; j > 0 && turnOrder(*due[j]) < turnOrder(*due[j - 1]); --j) {
                std::swap(due[j], due[j - 1]);
            }
        }
        // By index and by copy: a callback may turn the loop again, which reuses `due`.
        for (std::size_t i = 0; i < due.size(); ++i) {
            std::shared_ptr<Timer> t = due[i];
            if (t->valid_) {
                t->lastFiredAt_ = Clock::now();
                t->hasFired_ = true;
                fire(t, now);
            }
        }
        due.clear();
        sweepInvalidTimers();
    }

    void sleep(double seconds) {
        seconds = std::max(0.0, seconds);
        if (EventSource* source = eventSource.load(std::memory_order_acquire)) {
            if (hasPostedWork() || stopped.load()) {
                seconds = 0.0;
            }
            source->waitAndDispatch(seconds);
            return;
        }
        std::unique_lock lock(mutex);
        if (seconds <= 0.0) {
            return;
        }
        auto timeout = std::chrono::duration<double>(std::min(seconds, 3600.0));
        wakeUp.wait_for(lock, timeout, [this] { return !posted.empty() || stopped.load(); });
    }
};

RunLoop& RunLoop::main() {
    static RunLoop loop;
    return loop;
}

RunLoop::RunLoop() : impl_(std::make_unique<Impl>()) {}

std::shared_ptr<Timer> RunLoop::scheduleTimer(double interval, bool repeats, Timer::Action action) {
    if (!(interval > kMinimumInterval)) {
        interval = kMinimumInterval;
    }
    std::shared_ptr<Timer> timer(
        new Timer(interval, repeats, std::move(action), Clock::now() + interval));
    impl_->timers.push_back(timer);
    return timer;
}

std::shared_ptr<Timer> RunLoop::performAfterDelay(double seconds, std::function<void()> fn) {
    return scheduleTimer(seconds, false, [fn = std::move(fn)](Timer&) { fn(); });
}

void RunLoop::post(std::function<void()> fn) {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->posted.push_back(std::move(fn));
        impl_->hasPosted.store(true, std::memory_order_release);
    }
    impl_->wakeUp.notify_one();
    if (EventSource* source = impl_->eventSource.load(std::memory_order_acquire)) {
        source->wake();
    }
}

void RunLoop::postAndWait(const std::function<void()>& fn) {
    if (isMainThread()) {
        fn();
        return;
    }
    auto completion = std::make_shared<Completion>();
    auto signal = std::make_shared<CompletionSignal>(completion);
    post([signal, &fn] { fn(); });
    signal.reset();
    std::unique_lock lock(completion->mutex);
    completion->cv.wait(lock, [&] { return completion->done; });
}

bool RunLoop::postAndWait(std::stop_token stop, std::function<void()> fn) {
    if (isMainThread()) {
        if (stop.stop_requested()) {
            return false;
        }
        fn();
        return true;
    }
    auto completion = std::make_shared<Completion>();
    auto signal = std::make_shared<CompletionSignal>(completion);
    // The work owns fn and the token: the waiter may be gone by the time it runs, and a stop
    // requested on the main thread before then keeps it from running at all.
    post([signal, stop, fn = std::move(fn)] {
        if (stop.stop_requested()) {
            return;
        }
        fn();
        std::lock_guard lock(signal->completion->mutex);
        signal->completion->ran = true;
    });
    signal.reset();
    std::unique_lock lock(completion->mutex);
    completion->cv.wait(lock, stop, [&] { return completion->done; });
    return completion->ran;
}

void RunLoop::runOnce(double maxWaitSeconds) {
    impl_->runPostedWork();
    impl_->fireDueTimers();
    if (Clock::isVirtual()) {
        // Virtual time never sleeps; the shell's events are still taken.
        impl_->sleep(0.0);
    } else {
        double wait = std::min(maxWaitSeconds, impl_->nextDeadline() - Clock::now());
        impl_->sleep(wait);
    }
    impl_->runPostedWork();
    impl_->fireDueTimers();
}

void RunLoop::run() {
    while (!impl_->stopped.load()) {
        runOnce(1.0);
    }
}

void RunLoop::stop() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopped.store(true);
    }
    impl_->wakeUp.notify_all();
    if (EventSource* source = impl_->eventSource.load(std::memory_order_acquire)) {
        source->wake();
    }
}

bool RunLoop::isStopped() const {
    return impl_->stopped.load();
}

void RunLoop::advanceBy(double seconds) {
    if (!Clock::isVirtual()) {
        // Real time: run the loop for that long.
        double end = Clock::now() + std::max(0.0, seconds);
        do {
            runOnce(end - Clock::now());
        } while (Clock::now() < end && !impl_->stopped.load());
        return;
    }
    double target = Clock::now() + std::max(0.0, seconds);
    impl_->runPostedWork();
    // Every deadline up to the target, in time order; what a callback schedules joins in.
    while (auto timer = impl_->earliestDue(target + kVirtualTolerance)) {
        double deadline = timer->nextFire_;
        double now = Clock::now();
        if (deadline > now) {
            Clock::advance(deadline - now);
        }
        Impl::fire(timer, deadline);
        impl_->runPostedWork();
    }
    impl_->sweepInvalidTimers();
    double now = Clock::now();
    if (target > now) {
        Clock::advance(target - now);
    }
    impl_->runPostedWork();
}

void RunLoop::drain() {
    impl_->runPostedWork();
    if (Clock::isVirtual()) {
        while (auto timer = impl_->earliestDue(Clock::now())) {
            Impl::fire(timer, Clock::now());
            impl_->runPostedWork();
        }
        impl_->sweepInvalidTimers();
    } else {
        impl_->fireDueTimers();
    }
    impl_->runPostedWork();
}

void RunLoop::setEventSource(EventSource* source) {
    impl_->eventSource.store(source, std::memory_order_release);
}

bool RunLoop::isMainThread() const {
    return std::this_thread::get_id() == mainThreadId;
}

void RunLoop::reset() {
    for (auto& t : impl_->timers) {
        t->valid_ = false;
    }
    impl_->sweepInvalidTimers();
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard lock(impl_->mutex);
        dropped.swap(impl_->posted);
        impl_->hasPosted.store(false, std::memory_order_release);
        impl_->stopped.store(false);
    }
    // Dropped outside the lock: a postAndWait waiter is released by it.
}

} // namespace platform

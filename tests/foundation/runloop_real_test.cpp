#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>
#include <vector>

using platform::Clock;
using platform::RunLoop;
using platform::Timer;

namespace {

double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

class RealRunLoop : public ::testing::Test {
protected:
    void SetUp() override { loop().reset(); }
    void TearDown() override { loop().reset(); }
    static RunLoop& loop() { return RunLoop::main(); }
};

TEST_F(RealRunLoop, MissedFiringsAreNotMadeUp) {
    ASSERT_FALSE(Clock::isVirtual());
    int count = 0;
    auto timer = loop().scheduleTimer(0.050, true, [&](Timer&) { ++count; });
    // Five deadlines pass while the loop does not turn.
    std::this_thread::sleep_for(std::chrono::milliseconds(275));
    loop().runOnce(0.0);
    EXPECT_EQ(count, 1);
    // The next deadline lies ahead of now, not in the missed past.
    loop().runOnce(0.0);
    EXPECT_EQ(count, 1);
}

TEST_F(RealRunLoop, ABusyCallbackCostsTheFiringsItBlocked) {
    int fast = 0;
    auto timer = loop().scheduleTimer(0.001, true, [&](Timer&) { ++fast; });
    auto blocker = loop().performAfterDelay(
        0.010, [] { std::this_thread::sleep_for(std::chrono::milliseconds(150)); });
    double end = Clock::now() + 0.250;
    while (Clock::now() < end) {
        loop().runOnce(end - Clock::now());
    }
    // 250 deadlines passed; the 150 ms the callback held the loop are lost, not replayed.
    EXPECT_GT(fast, 0);
    EXPECT_LT(fast, 150);
}

// A callback that overruns its period, as a heavy frame does, is due again at every turn. The
// other due timers must still get their firing between two of its runs, not every other time.
TEST_F(RealRunLoop, ATimerDueAtEveryTurnDoesNotKeepAnotherBehindIt) {
    std::vector<char> firings; // 'h' for the heavy timer, 'm' for the millisecond timer
    auto millisecond = loop().scheduleTimer(0.001, true, [&](Timer&) { firings.push_back('m'); });
    // Half a period apart: which of the two deadlines comes first after a turn varies.
    const double offset = Clock::now() + 0.0005;
    while (Clock::now() < offset) {
    }
    auto heavy = loop().scheduleTimer(0.001, true, [&](Timer&) {
        firings.push_back('h');
        const double until = Clock::now() + 0.004;
        while (Clock::now() < until) {
        }
    });
    const double giveUp = Clock::now() + 20.0;
    while (std::count(firings.begin(), firings.end(), 'h') < 80 && Clock::now() < giveUp) {
        loop().runOnce(0.1);
    }
    const auto first = std::find(firings.begin(), firings.end(), 'h');
    ASSERT_NE(first, firings.end());
    int runsWithoutOne = 0;
    for (auto it = first; it != firings.end(); ++it) {
        if (*it == 'h' && std::next(it) != firings.end()) {
            const auto nextHeavy = std::find(std::next(it), firings.end(), 'h');
            runsWithoutOne +=
                nextHeavy != firings.end() && std::find(std::next(it), nextHeavy, 'm') == nextHeavy;
        }
    }
    EXPECT_EQ(runsWithoutOne, 0) << "of " << std::count(firings.begin(), firings.end(), 'h');
}

TEST_F(RealRunLoop, IdleLoopSleepsUntilTheDeadline) {
    int count = 0;
    auto timer = loop().scheduleTimer(0.200, false, [&](Timer&) { ++count; });
    double startWall = Clock::now();
    double startCpu = threadCpuSeconds();
    while (count == 0 && Clock::now() - startWall < 2.0) {
        loop().runOnce(10.0);
    }
    double wall = Clock::now() - startWall;
    double cpu = threadCpuSeconds() - startCpu;
    EXPECT_EQ(count, 1);
    EXPECT_GE(wall, 0.195);
    // A spinning loop would burn the whole wait.
    EXPECT_LT(cpu, 0.25 * wall);
}

TEST_F(RealRunLoop, PostFromAnotherThreadWakesTheSleepingLoop) {
    std::atomic<bool> ran{false};
    std::thread worker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        loop().post([&] { ran = loop().isMainThread(); });
    });
    double start = Clock::now();
    while (!ran && Clock::now() - start < 5.0) {
        loop().runOnce(5.0);
    }
    worker.join();
    EXPECT_TRUE(ran);
    EXPECT_LT(Clock::now() - start, 4.0); // woken, not timed out
}

TEST_F(RealRunLoop, PostAndWaitFromAnotherThreadWhileTheLoopRuns) {
    int value = 0;
    std::thread worker([&] {
        loop().postAndWait([&] { value = 42; });
        loop().post([] { RunLoop::main().stop(); });
    });
    loop().run();
    worker.join();
    EXPECT_TRUE(loop().isStopped());
    EXPECT_EQ(value, 42);
}

// The sample loader's hand-back: the same wait, ended by a stop request when the main thread
// will not turn the loop again (the app is ending).
TEST_F(RealRunLoop, PostAndWaitWithAStopTokenRunsOrGivesUpOnStop) {
    std::stop_source stop;
    bool ran = false;
    bool answered = true;
    std::thread worker(
        [&] { answered = loop().postAndWait(stop.get_token(), [&] { ran = true; }); });
    // The main thread never turns the loop: only the stop can end the wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    stop.request_stop();
    worker.join();
    EXPECT_FALSE(answered);
    loop().drain(); // the queued work finds the stop and does nothing
    EXPECT_FALSE(ran);

    std::stop_source running;
    std::thread second([&] {
        answered = loop().postAndWait(running.get_token(), [&] { ran = true; });
        loop().post([] { RunLoop::main().stop(); });
    });
    loop().run();
    second.join();
    EXPECT_TRUE(answered);
    EXPECT_TRUE(ran);
}

class CountingEventSource : public platform::EventSource {
public:
    void waitAndDispatch(double seconds) override {
        ++waits;
        std::unique_lock lock(mutex);
        cv.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return woken; });
        woken = false;
    }
    void wake() override {
        std::lock_guard lock(mutex);
        woken = true;
        cv.notify_all();
    }
    int waits = 0;
    std::mutex mutex;
    std::condition_variable cv;
    bool woken = false;
};

TEST_F(RealRunLoop, EventSourceWaitsInPlaceOfTheLoopAndIsWokenByPosts) {
    CountingEventSource source;
    loop().setEventSource(&source);
    std::atomic<bool> ran{false};
    std::thread worker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        loop().post([&] { ran = true; });
    });
    double start = Clock::now();
    while (!ran && Clock::now() - start < 5.0) {
        loop().runOnce(5.0);
    }
    worker.join();
    loop().setEventSource(nullptr);
    EXPECT_TRUE(ran);
    EXPECT_GE(source.waits, 1);
    EXPECT_LT(Clock::now() - start, 4.0);
}

} // namespace

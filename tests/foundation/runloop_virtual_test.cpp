/*
 * Tests the main RunLoop under the virtual clock, where advanceBy moves Clock::now forward and
 * fires each due timer at its own deadline, so counts and times come out exact up to rounding.
 * Timers fire in deadline order, repeat until invalidated, and callbacks may invalidate timers or
 * schedule new ones within the same advance. Work posted from any thread waits until the loop
 * turns and then runs on the main thread in order. postAndWait blocks its caller until the work
 * has run, or until reset drops it. The fixture switches the clock to virtual time and clears the
 * loop before each test.
 */
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using platform::Clock;
using platform::RunLoop;
using platform::Timer;

namespace {

class VirtualRunLoop : public ::testing::Test {
protected:
    void SetUp() override {
        Clock::enableVirtual();
        loop().reset();
    }
    void TearDown() override { loop().reset(); }
    static RunLoop& loop() { return RunLoop::main(); }
};

// Each frame is 1/60 s, about 16.67 ms, so it holds 16 or 17 whole-millisecond deadlines depending
// on where its edges fall.
TEST_F(VirtualRunLoop, OneMillisecondTimerFiresAtEveryVirtualDeadline) {
    int count = 0;
    auto timer = loop().scheduleTimer(0.001, true, [&](Timer&) { ++count; });
    std::vector<int> perFrame;
    for (int frame = 0; frame < 60; ++frame) {
        int before = count;
        loop().advanceBy(1.0 / 60.0);
        perFrame.push_back(count - before);
    }
    for (int n : perFrame) {
        EXPECT_TRUE(n == 16 || n == 17) << n;
    }
    // One second of frames holds 1000 deadlines; the last may sit on the rounding edge.
    EXPECT_GE(count, 999);
    EXPECT_LE(count, 1000);
    // A repeating timer stays valid after firing.
    EXPECT_TRUE(timer->isValid());
}

TEST_F(VirtualRunLoop, TimersFireInDeadlineOrderAndSeeTheirOwnTime) {
    std::vector<std::string> fired;
    std::vector<double> times;
    auto a = loop().scheduleTimer(0.030, true, [&](Timer&) {
        fired.push_back("a");
        times.push_back(Clock::now());
    });
    auto b = loop().scheduleTimer(0.020, true, [&](Timer&) {
        fired.push_back("b");
        times.push_back(Clock::now());
    });
    double start = Clock::now();
    loop().advanceBy(0.065);
    // Traced: b is due at 20 ms, a at 30, b at 40, then both at 60 with a first; the advance stops
    // at 65, before a's 90 and b's 80.
    EXPECT_EQ(fired, (std::vector<std::string>{"b", "a", "b", "a", "b"}));
    // Each callback sees Clock::now at its own deadline, not at the end of the advance.
    std::vector<double> expected{0.020, 0.030, 0.040, 0.060, 0.060};
    ASSERT_EQ(times.size(), expected.size());
    for (size_t i = 0; i < times.size(); ++i) {
        EXPECT_NEAR(times[i] - start, expected[i], 1e-9) << i;
    }
    EXPECT_NEAR(Clock::now() - start, 0.065, 1e-9);
}

TEST_F(VirtualRunLoop, OneShotTimersAndDelayedCallsFireOnceAndBecomeInvalid) {
    int shots = 0;
    int delayed = 0;
    auto oneShot = loop().scheduleTimer(0.010, false, [&](Timer&) { ++shots; });
    auto later = loop().performAfterDelay(0.5, [&] { ++delayed; });
    // At 400 ms the one-shot due at 10 ms has fired and become invalid, while the call due at 500
    // ms is still pending.
    loop().advanceBy(0.4);
    EXPECT_EQ(shots, 1);
    EXPECT_EQ(delayed, 0);
    EXPECT_FALSE(oneShot->isValid());
    EXPECT_TRUE(later->isValid());
    loop().advanceBy(0.2);
    EXPECT_EQ(delayed, 1);
    EXPECT_FALSE(later->isValid());
    loop().advanceBy(1.0);
    EXPECT_EQ(shots, 1);
    EXPECT_EQ(delayed, 1);
}

TEST_F(VirtualRunLoop, InvalidatedTimerNeverFiresAgain) {
    int count = 0;
    auto timer = loop().scheduleTimer(0.010, true, [&](Timer&) { ++count; });
    // 35 ms holds the deadlines at 10, 20 and 30 ms, so three firings.
    loop().advanceBy(0.035);
    EXPECT_EQ(count, 3);
    timer->invalidate();
    EXPECT_FALSE(timer->isValid());
    loop().advanceBy(1.0);
    EXPECT_EQ(count, 3);
}

TEST_F(VirtualRunLoop, CallbacksMayInvalidateThemselvesAndScheduleOthers) {
    int selfCount = 0;
    int childCount = 0;
    std::shared_ptr<Timer> child;
    // Self fires at 10, 20 and 30 ms; the third firing invalidates it and schedules the child from
    // 30 ms.
    auto self = loop().scheduleTimer(0.010, true, [&](Timer& t) {
        if (++selfCount == 3) {
            t.invalidate();
            // Scheduled at the firing's own time: first due 5 ms later, same advance.
            child = loop().scheduleTimer(0.005, true, [&](Timer&) { ++childCount; });
        }
    });
    loop().advanceBy(0.050);
    EXPECT_EQ(selfCount, 3);
    EXPECT_FALSE(self->isValid());
    ASSERT_TRUE(child);
    EXPECT_EQ(childCount, 4); // 35, 40, 45, 50 ms
}

TEST_F(VirtualRunLoop, CallbackMayInvalidateAnotherTimerDueAtTheSameTime) {
    int bCount = 0;
    std::shared_ptr<Timer> b;
    // Both are due at 10 ms and a, scheduled first, fires first; it invalidates b before b's turn,
    // so b never fires at that deadline or any later one.
    auto a = loop().scheduleTimer(0.010, true, [&](Timer&) { b->invalidate(); });
    b = loop().scheduleTimer(0.010, true, [&](Timer&) { ++bCount; });
    loop().advanceBy(0.1);
    EXPECT_EQ(bCount, 0);
}

TEST_F(VirtualRunLoop, ResetDropsTimersAndWork) {
    int count = 0;
    auto timer = loop().scheduleTimer(0.010, true, [&](Timer&) { ++count; });
    loop().post([&] { ++count; });
    // Reset invalidates the timer and discards the posted work before either can run.
    loop().reset();
    EXPECT_FALSE(timer->isValid());
    loop().advanceBy(0.1);
    EXPECT_EQ(count, 0);
}

TEST_F(VirtualRunLoop, WorkPostedFromAnotherThreadRunsOnTheMainThreadInOrder) {
    std::vector<int> order;
    std::atomic<bool> allOnMain{true};
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) {
            // The index is captured by value, so each closure records its own position and the
            // check below proves first-in, first-out order.
            loop().post([&, i] {
                allOnMain = allOnMain && loop().isMainThread();
                order.push_back(i);
            });
        }
    });
    worker.join();
    EXPECT_TRUE(order.empty()); // nothing runs before the loop turns
    loop().drain();
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(order[static_cast<size_t>(i)], i);
    }
    EXPECT_TRUE(allOnMain);
}

TEST_F(VirtualRunLoop, PostAndWaitReturnsAfterTheMainThreadRanTheWork) {
    EXPECT_TRUE(loop().isMainThread());
    int value = 0;
    loop().postAndWait([&] { value = 1; }); // inline on the main thread
    EXPECT_EQ(value, 1);

    std::atomic<bool> returned{false};
    bool ranOnMain = false;
    std::thread worker([&] {
        EXPECT_FALSE(loop().isMainThread());
        loop().postAndWait([&] {
            ranOnMain = loop().isMainThread();
            value = 2;
        });
        returned = true;
    });
    // The worker blocks inside postAndWait; the main thread turns the loop in small advances until
    // the work has run, and yields so the worker gets to post.
    while (!returned) {
        loop().advanceBy(0.001);
        std::this_thread::yield();
    }
    worker.join();
    EXPECT_EQ(value, 2);
    EXPECT_TRUE(ranOnMain);
}

TEST_F(VirtualRunLoop, PostAndWaitIsReleasedWhenTheWorkIsDropped) {
    std::atomic<bool> returned{false};
    std::atomic<bool> ran{false};
    std::thread worker([&] {
        loop().postAndWait([&] { ran = true; });
        returned = true;
    });
    // Wait until the work is queued, then drop it.
    while (!returned) {
        // The loop is never advanced, so the work can only be dropped; each reset discards it once
        // queued and must release the waiting worker, which is what ends this loop.
        loop().reset();
        std::this_thread::yield();
    }
    worker.join();
    EXPECT_FALSE(ran);
}

TEST_F(VirtualRunLoop, WorkPostedByATimerRunsInTheSameAdvance) {
    std::vector<double> ranAt;
    auto timer = loop().scheduleTimer(
        0.010, false, [&](Timer&) { loop().post([&] { ranAt.push_back(Clock::now()); }); });
    double start = Clock::now();
    loop().advanceBy(0.1);
    ASSERT_EQ(ranAt.size(), 1u);
    // The work posted by the timer runs in the same advance, still at the timer's 10 ms, not at
    // the advance's end.
    EXPECT_NEAR(ranAt[0] - start, 0.010, 1e-9);
}

} // namespace

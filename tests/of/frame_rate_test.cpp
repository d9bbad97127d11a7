// The measured frame rate as the frame loop's callers see it: the frame period that an
// update would pass on (1000 / rate) after launch and after the loop stood still.

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/of/FrameLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using platform::Clock;
using platform::RunLoop;
using platform::of::FrameLoop;

namespace {

class FrameRateTest : public ::testing::Test {
protected:
    void SetUp() override {
        Clock::enableVirtual();
        RunLoop::main().reset();
    }

    // Runs n frame steps of 1/60 s; each frame records the period its update would use.
    void runFrames(int n) {
        for (int i = 0; i < n; ++i) {
            RunLoop::main().advanceBy(FrameLoop::kInterval);
            loop.tick();
        }
    }

    std::vector<double> periods;
    FrameLoop loop{[this] { periods.push_back(1000.0 / loop.meter().rate()); }};
};

constexpr double kInf = std::numeric_limits<double>::infinity();

// Frame k's update sees the rate stamped after frame k - 1: 60, then 0, 1, 2, ... while the
// earlier stamps span under half a second, then about 60.
void expectLaunchRun(const std::vector<double>& p, size_t from) {
    ASSERT_GE(p.size(), from + 40);
    EXPECT_NEAR(p[from], 1000.0 / 60.0, 0.5) << "the first frame uses the last rate";
    EXPECT_EQ(p[from + 1], kInf);
    for (int count = 1; count < 30; ++count) {
        EXPECT_NEAR(p[from + 1 + count], 1000.0 / count, 1e-9) << "stamps: " << count;
    }
    // At 30 stamps the span is half a second to within rounding; either reading is right.
    for (size_t i = from + 32; i < from + 40; ++i) {
        EXPECT_NEAR(p[i], 1000.0 / 60.0, 0.01) << "frame " << i - from;
    }
}

TEST_F(FrameRateTest, LaunchRunsInfinityThenFallingPeriodsThenSettles) {
    EXPECT_EQ(loop.meter().rate(), 60.0) << "before the first frame";
    loop.start();
    runFrames(130);
    expectLaunchRun(periods, 0);
    // Once the 2 s window is full the rate stays at 60.
    EXPECT_NEAR(periods.back(), 1000.0 / 60.0, 0.01);
    EXPECT_NEAR(loop.meter().lastFrameSeconds(), 1.0 / 60.0, 1e-9);
    EXPECT_EQ(loop.meter().frameCount(), 130u);
}

TEST_F(FrameRateTest, StandStillOfMoreThanTwoSecondsStartsTheRunAgain) {
    loop.start();
    runFrames(130);
    loop.stop();
    runFrames(150); // 2.5 s without frames
    size_t resumed = periods.size();
    EXPECT_EQ(resumed, 130u) << "a stopped loop draws nothing";
    loop.start();
    runFrames(45);
    expectLaunchRun(periods, resumed);
}

TEST_F(FrameRateTest, ShorterStandStillKeepsRecentStampsAndNeverReportsZero) {
    loop.start();
    runFrames(130);
    loop.stop();
    runFrames(90); // 1.5 s: the newest stamps are still inside the 2 s window
    size_t resumed = periods.size();
    loop.start();
    runFrames(5);
    for (size_t i = resumed; i < periods.size(); ++i) {
        EXPECT_TRUE(std::isfinite(periods[i])) << "frame " << i - resumed;
        EXPECT_LT(periods[i], 100.0) << "frame " << i - resumed;
    }
}

} // namespace

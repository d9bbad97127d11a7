// The render callback's timing: the maximum, the 99.9th percentile against the buffer period,
// and the hook in the device's callback.

#include "platform/audio/DeviceFeed.h"
#include "platform/audio/OutputAudio.h"
#include "platform/audio/RenderSummary.h"
#include "platform/audio/RenderTimer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::RenderTimer;

TEST(RenderTimer, ReportsTheMaximumAndThe999thPercentile) {
    struct Case {
        const char* name;
        unsigned fast;         // calls of 100 us
        unsigned slow;         // calls of 5 ms
        double expectedP999Ms; // by hand: 10 us buckets, upper bound of the bucket
    };
    const Case cases[] = {
        // 9990 of 10000 calls within 100 us: the percentile is the 100-110 us bucket's bound.
        {"ten slow calls in ten thousand", 9990, 10, 0.110},
        // 11 slow calls are more than 0.1 %: the percentile is the slow calls' own time.
        {"eleven slow calls in ten thousand", 9989, 11, 5.0},
        {"no slow call", 1000, 0, 0.100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderTimer::reset();
        for (unsigned i = 0; i < c.fast; ++i) {
            RenderTimer::record(100000, 512, 44100);
        }
        for (unsigned i = 0; i < c.slow; ++i) {
            RenderTimer::record(5000000, 512, 44100);
        }
        const RenderTimer::Figures f = RenderTimer::read();
        EXPECT_EQ(f.calls, c.fast + c.slow);
        EXPECT_DOUBLE_EQ(f.maxSeconds, c.slow > 0 ? 0.005 : 0.0001);
        EXPECT_NEAR(f.p999Seconds * 1e3, c.expectedP999Ms, 1e-9);
        EXPECT_NEAR(f.periodSeconds, 512.0 / 44100.0, 1e-12);
    }
}

TEST(RenderTimer, TimesEachCallOfTheDeviceCallback) {
    RenderTimer::reset();
    platform::renderFunction.store(nullptr);
    std::vector<float> buffer(2 * 256);
    for (int i = 0; i < 3; ++i) {
        platform::outputRenderCallback(buffer.data(), nullptr, 256, 0.0, 0, nullptr);
    }
    const RenderTimer::Figures f = RenderTimer::read();
    EXPECT_EQ(f.calls, 3u);
    EXPECT_GT(f.maxSeconds, 0.0);
    EXPECT_NEAR(f.periodSeconds, 256.0 / 44100.0, 1e-12);
}

// The period is the device's: its frames at its own rate, whatever rate the engine renders.
// At 44.1 kHz the summary read 5.805 ms for 256 frames at every device rate.
TEST(RenderTimer, ThePeriodIsTheDevicesFramesAtTheDevicesRate) {
    struct Case {
        unsigned deviceRate;
        double periodMs; // by hand: 256 / rate
    };
    const Case cases[] = {{48000, 5.333333}, {96000, 2.666667}};
    platform::renderFunction.store(nullptr);
    std::vector<float> left(256);
    std::vector<float> right(256);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deviceRate);
        platform::DeviceFeed feed(c.deviceRate);
        RenderTimer::reset();
        feed.fill(left.data(), right.data(), 256);
        const RenderTimer::Figures f = RenderTimer::read();
        EXPECT_EQ(f.calls, 1u);
        EXPECT_NEAR(f.periodSeconds * 1e3, c.periodMs, 1e-6);
    }
}

// The exit line gives the period in the device's terms, and the soak reads it back so.
TEST(RenderTimer, TheSummaryLineGivesTheDevicesPeriodAndReadsBack) {
    struct Case {
        unsigned rate;
        const char* period; // by hand: 256 / rate, in ms to three places
        double periodMs;
    };
    const Case cases[] = {
        {48000, "buffer period 5.333 ms (256 frames at 48000 Hz)", 5.333333},
        {96000, "buffer period 2.667 ms (256 frames at 96000 Hz)", 2.666667},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        RenderTimer::reset();
        RenderTimer::record(2000000, 256, c.rate);
        RenderTimer::record(100000, 256, c.rate);
        const std::string line = platform::renderSummaryLine(RenderTimer::read());
        EXPECT_EQ(line, std::string("audio: render callback: 2 calls, max 2.000 ms, 99.9% within "
                                    "2.000 ms, ") +
                            c.period);
        const auto back = platform::readRenderSummary("audio: output on\n" + line + "\nquit\n");
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->calls, 2u);
        EXPECT_NEAR(back->maxSeconds, 0.002, 1e-9);
        EXPECT_NEAR(back->p999Seconds, 0.002, 1e-9);
        EXPECT_EQ(back->frames, 256u);
        EXPECT_EQ(back->rate, c.rate);
        EXPECT_NEAR(back->periodSeconds * 1e3, c.periodMs, 1e-6);
    }
    EXPECT_FALSE(platform::readRenderSummary("audio: output on\nquit\n").has_value());
}

} // namespace

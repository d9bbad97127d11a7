// The render callback's timing: the maximum, the 99.9th percentile against the buffer period,
// and the hook in the device's callback.

#include "platform/audio/OutputAudio.h"
#include "platform/audio/RenderTimer.h"

#include <gtest/gtest.h>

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
            RenderTimer::record(100000, 512);
        }
        for (unsigned i = 0; i < c.slow; ++i) {
            RenderTimer::record(5000000, 512);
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

} // namespace

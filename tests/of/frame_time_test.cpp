// The elapsed time the scenes read is the time of the current frame: every read within a
// frame returns it, and the next frame takes the clock afresh. Virtual time is process-wide,
// so this has a binary of its own.

#include "platform/foundation/Clock.h"
#include "platform/of/Shell.h"
#include "platform/of/ofAppRunner.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameTime, EveryReadInAFrameReturnsTheFramesTime) {
    platform::Clock::enableVirtual();
    auto& shell = platform::of::Shell::shared();
    shell.beginFrameTime();
    const float first = ofGetElapsedTimef();
    platform::Clock::advance(0.25);
    EXPECT_EQ(ofGetElapsedTimef(), first) << "the clock moved within the frame";
    shell.beginFrameTime();
    EXPECT_FLOAT_EQ(ofGetElapsedTimef(), first + 0.25f);
    platform::Clock::disableVirtual();
}

} // namespace

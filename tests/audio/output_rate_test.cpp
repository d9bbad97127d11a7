// The platform's output rate is STK's library rate: the voices read stk::Stk::sampleRate(),
// the output writes and paces at kOutputRate, and the two must not part.

#include "platform/audio/OutputRate.h"

#include <stk/Stk.h>

#include <gtest/gtest.h>

namespace {

TEST(OutputRate, IsStksLibraryRate) {
    EXPECT_EQ(static_cast<double>(platform::kOutputRate), stk::SRATE);
    EXPECT_EQ(static_cast<double>(platform::kOutputRate), stk::Stk::sampleRate());
    EXPECT_EQ(platform::kFramesPerVideoFrame, 735u); // 44100 / 60
}

} // namespace

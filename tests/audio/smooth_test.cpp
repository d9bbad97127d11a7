/*
 * Tests Smooth, a ring of size slots. pushAndAverage writes the value at index, moves index on
 * with wrap-around and returns the sum of all slots divided by size, so slots not yet written
 * count as zero. fill sets every slot and leaves index as it was.
 */
#include "audio/Smooth.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Smooth, ClimbsFromZeroToAConstantInSizePushes) {
    Smooth s(50);
    for (int k = 1; k <= 60; ++k) {
        const float avg = s.pushAndAverage(0.3f);
        // After k pushes, k of the 50 slots hold 0.3, so push 10 averages 0.06; from push 50 on,
        // the average stays 0.3.
        const double expected = static_cast<double>(0.3f) * std::min(k, 50) / 50.0;
        EXPECT_FLOAT_EQ(avg, static_cast<float>(expected)) << "push " << k;
    }
}

TEST(Smooth, FilledStartValueLeavesOnePushAtATime) {
    Smooth s(3);
    s.fill(1.0);
    EXPECT_FLOAT_EQ(s.pushAndAverage(0.0f), 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(s.pushAndAverage(0.0f), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(s.pushAndAverage(0.0f), 0.0f);
}

TEST(Smooth, WritesSlotZeroFirstAndWrapsItsIndex) {
    Smooth s(4);
    s.pushAndAverage(7.0f);
    EXPECT_EQ(s.buffer[0], 7.0f);
    EXPECT_EQ(s.index, 1);
    for (int i = 0; i < 4; ++i) {
        s.pushAndAverage(static_cast<float>(i));
    }
    // Pushes 2..4 filled slots 1..3, the fifth wrapped to slot 0.
    EXPECT_EQ(s.buffer[0], 3.0f);
    EXPECT_EQ(s.index, 1);
}

TEST(Smooth, FillKeepsTheIndex) {
    Smooth s(5);
    s.pushAndAverage(1.0f);
    s.pushAndAverage(1.0f);
    s.fill(0.5);
    EXPECT_EQ(s.index, 2);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(s.buffer[i], 0.5f);
    }
}

} // namespace

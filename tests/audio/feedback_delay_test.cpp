/*
 * Tests FeedbackDelay and FractionalDelayLine with impulses at 44100 Hz. They cover feedback
 * clamped into 0 to 0.9999 at construction, echoes spaced one frame more than the delay, a
 * half-frame delay split evenly by interpolation, the zeroed line read while it fills, and the
 * write index wrapping.
 */
#include "audio/FeedbackDelay.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr double kRate = 44100.0;

std::vector<double> impulseResponse(FeedbackDelay& d, int frames) {
    std::vector<double> out;
    for (int i = 0; i < frames; ++i) {
        // A unit impulse at frame 0 and zeros after it.
        out.push_back(d.tick(i == 0 ? 1.0 : 0.0));
    }
    return out;
}

TEST(FeedbackDelay, ClampsFeedbackOnlyAtConstruction) {
    struct Case {
        double given;
        double kept;
    };
    for (const Case& c : {Case{1.5, 0.9999}, Case{0.9999, 0.9999}, Case{-0.2, 0.0}, Case{0.0, 0.0},
                          Case{0.5, 0.5}}) {
        FeedbackDelay d(0.01, c.given, 2.5);
        EXPECT_EQ(d.feedback, c.kept) << "feedback " << c.given;
    }
    FeedbackDelay d(441 / kRate, 0.5, 2.5);
    // The first echo comes at 441 + 442 = 883 and carries the feedback, so it reads back 1.2
    // unclamped.
    d.feedback = 1.2; // later writes are used as they are
    const auto out = impulseResponse(d, 900);
    EXPECT_DOUBLE_EQ(out[883], 1.2);
}

TEST(FeedbackDelay, EchoesAWholeDelayEveryDPlusOneFrames) {
    const double f = 0.7;
    FeedbackDelay d(441 / kRate, f, 2.5);
    const auto out = impulseResponse(d, 1400);
    for (int i = 0; i < 1400; ++i) {
        // Delay D = 441. The feedback path adds a frame, so the echoes fall at 441, 883 and 1325,
        // scaled by 1, f and f squared.
        if (i == 441) {
            EXPECT_DOUBLE_EQ(out[i], 1.0);
        } else if (i == 883) {
            EXPECT_DOUBLE_EQ(out[i], f);
        } else if (i == 1325) {
            EXPECT_DOUBLE_EQ(out[i], f * f);
        } else {
            EXPECT_EQ(out[i], 0.0) << "frame " << i;
        }
    }
}

TEST(FeedbackDelay, SplitsAHalfFrameDelayBetweenTwoFrames) {
    FeedbackDelay d(441.5 / kRate, 0.0, 2.5);
    const auto out = impulseResponse(d, 500);
    // Feedback is 0, so no echo follows, and the impulse splits 0.5 and 0.5 between frames 441 and
    // 442.
    EXPECT_NEAR(out[441], 0.5, 1e-9);
    EXPECT_NEAR(out[442], 0.5, 1e-9);
    double rest = 0.0;
    for (int i = 0; i < 500; ++i) {
        if (i != 441 && i != 442) {
            rest += std::abs(out[i]);
        }
    }
    EXPECT_EQ(rest, 0.0);
}

TEST(FractionalDelayLine, ReadsTheUntouchedEndOfTheLineWhileItFills) {
    FractionalDelayLine line(0.01, 2.5);
    EXPECT_EQ(line.length, 110251.0);
    for (int i = 0; i < 441; ++i) {
        EXPECT_EQ(line.tick(1.0), 0.0) << "frame " << i;
    }
    // Frame 441 is the first to read back a written input.
    EXPECT_EQ(line.tick(1.0), 1.0);
}

TEST(FractionalDelayLine, WrapsTheWriteIndexAtTheEnd) {
    FractionalDelayLine line(0.0, 0.0001); // 5 slots
    ASSERT_EQ(line.length, 5.0);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(line.tick(i), static_cast<double>(i)); // no delay: the input itself
        EXPECT_LT(line.writeIndex, 5u);
    }
    // 12 writes into 5 slots leave the index at 12 % 5 = 2.
    EXPECT_EQ(line.writeIndex, 2u);
}

} // namespace

#pragma once

#include "platform/audio/OutputRate.h"

#include <array>
#include <cstdint>

namespace platform {

// A look-ahead peak limiter for the stereo output, between the render function and every
// sink: a fixed input trim of -6 dB, one gain for both channels from the louder of the two,
// 5 ms of look-ahead and a 100 ms release, keeping every sample within the ceiling of
// -0.45 dBFS. While nothing comes near the ceiling the gain is exactly 1, so quiet sound
// passes as the input times the trim, 5 ms late.
//
// The gain for each frame is the smallest the next 5 ms need (a sliding minimum), released
// towards 1, then averaged over the look-ahead: the average reaches a peak's gain just as the
// peak leaves the delay, so the attack is a ramp, not a step. Gains are kept as fixed-point
// integers so the running average never drifts and comes back to exactly 1.
//
// Threads: process on the render thread, one call at a time; reset only while no call runs.
// Fixed-size state: nothing is allocated after construction.
class PeakLimiter {
public:
    static constexpr double kSampleRate = kOutputRate;
    static constexpr float kTrim = 0.501187234f;      // -6 dB: 10^(-6/20)
    static constexpr float kCeiling = 0.95f;          // -0.45 dBFS
    static constexpr unsigned kLookaheadFrames = 221; // 5 ms, rounded up to whole frames
    static constexpr double kReleaseSeconds = 0.1;

    PeakLimiter() noexcept;

    // Limits `frames` frames in place; the output is the input of kLookaheadFrames frames
    // earlier. gains, when given, receives the gain applied to each output frame.
    void process(float* left, float* right, unsigned frames, float* gains = nullptr) noexcept;
    // Back to silence in the look-ahead and a gain of 1.
    void reset() noexcept;

private:
    using Fixed = std::int64_t;
    static constexpr int kFractionBits = 30;
    static constexpr Fixed kUnity = Fixed{1} << kFractionBits;
    static constexpr unsigned kWindow = kLookaheadFrames + 1;

    Fixed neededGain(float l, float r) const noexcept;
    Fixed slidingMinimum(Fixed needed) noexcept;

    // The trimmed input waiting to go out.
    std::array<float, kLookaheadFrames> delayL_{};
    std::array<float, kLookaheadFrames> delayR_{};
    unsigned delayPos_ = 0;
    // Sliding minimum of the needed gains over the window: a ring of (frame, gain), gains
    // rising from front to back; one spare slot for the newest before the oldest leaves.
    static constexpr unsigned kMinCapacity = kWindow + 1;
    std::array<std::uint64_t, kMinCapacity> minFrames_{};
    std::array<Fixed, kMinCapacity> minGains_{};
    unsigned minFront_ = 0;
    unsigned minSize_ = 0;
    std::uint64_t frame_ = 0;
    // The released gain and the running sum of its last kWindow values.
    Fixed released_ = kUnity;
    std::array<Fixed, kWindow> averageRing_{};
    unsigned averagePos_ = 0;
    Fixed averageSum_ = 0;
    Fixed releaseCoefficient_ = 0;
};

} // namespace platform

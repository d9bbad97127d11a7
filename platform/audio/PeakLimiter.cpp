#include "platform/audio/PeakLimiter.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Needed gains are taken a hair below the exact quotient, so rounding on the way out cannot
// lift a peak over the ceiling.
constexpr double kHeadroom = 1.0 - 1e-6;

} // namespace

PeakLimiter::PeakLimiter() noexcept {
    const double perFrame = 1.0 - std::exp(-1.0 / (kReleaseSeconds * kSampleRate));
    releaseCoefficient_ = static_cast<Fixed>(std::llround(perFrame * static_cast<double>(kUnity)));
    reset();
}

void PeakLimiter::reset() noexcept {
    delayL_.fill(0.0f);
    delayR_.fill(0.0f);
    delayPos_ = 0;
    minFront_ = 0;
    minSize_ = 0;
    frame_ = 0;
    released_ = kUnity;
    averageRing_.fill(kUnity);
    averagePos_ = 0;
    averageSum_ = kUnity * kWindow;
}

PeakLimiter::Fixed PeakLimiter::neededGain(float l, float r) const noexcept {
    const float peak = std::max(std::fabs(l), std::fabs(r));
    if (!(peak > kCeiling)) {
        return kUnity; // also for NaN, which no gain could tame
    }
    const double gain = static_cast<double>(kCeiling) / static_cast<double>(peak) * kHeadroom;
    return static_cast<Fixed>(std::floor(gain * static_cast<double>(kUnity)));
}

PeakLimiter::Fixed PeakLimiter::slidingMinimum(Fixed needed) noexcept {
    // Drop the back entries no smaller than the new one: they can never be the minimum again.
    while (minSize_ > 0 && minGains_[(minFront_ + minSize_ - 1) % kMinCapacity] >= needed) {
        --minSize_;
    }
    const unsigned back = (minFront_ + minSize_) % kMinCapacity;
    minFrames_[back] = frame_;
    minGains_[back] = needed;
    ++minSize_;
    // Drop the front once it is older than the window.
    if (frame_ - minFrames_[minFront_] >= kWindow) {
        minFront_ = (minFront_ + 1) % kMinCapacity;
        --minSize_;
    }
    ++frame_;
    return minGains_[minFront_];
}

void PeakLimiter::process(float* left, float* right, unsigned frames, float* gains) noexcept {
    // A quotient, not a product with the reciprocal: a full sum then gives exactly 1.
    constexpr auto kFullSum = static_cast<double>(kUnity * kWindow);
    for (unsigned i = 0; i < frames; ++i) {
        // A NaN or an infinity from the render function would reach the device; it goes out as
        // silence instead.
        const float l = std::isfinite(left[i]) ? left[i] * kTrim : 0.0f;
        const float r = std::isfinite(right[i]) ? right[i] * kTrim : 0.0f;
        const Fixed held = slidingMinimum(neededGain(l, r));
        // Release towards 1, rounding each step up so the gain does come back to exactly 1.
        const Fixed rise = (kUnity - released_) * releaseCoefficient_;
        released_ = std::min(held, released_ + (rise + kUnity - 1) / kUnity);
        averageSum_ += released_ - averageRing_[averagePos_];
        averageRing_[averagePos_] = released_;
        averagePos_ = averagePos_ + 1 == kWindow ? 0 : averagePos_ + 1;
        const auto gain = static_cast<float>(static_cast<double>(averageSum_) / kFullSum);

        const float outL = delayL_[delayPos_] * gain;
        const float outR = delayR_[delayPos_] * gain;
        delayL_[delayPos_] = l;
        delayR_[delayPos_] = r;
        delayPos_ = delayPos_ + 1 == kLookaheadFrames ? 0 : delayPos_ + 1;
        left[i] = std::clamp(outL, -kCeiling, kCeiling); // a last guard; the gain already holds
        right[i] = std::clamp(outR, -kCeiling, kCeiling);
        if (gains != nullptr) {
            gains[i] = gain;
        }
    }
}

} // namespace platform

#pragma once

#include "platform/audio/OutputRate.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <vector>

typedef struct soxr* soxr_t;

namespace platform {

// Feeds a device of any rate and any buffer size from the engine, which always renders
// kOutputRate in calls of kBlockFrames frames (its smoothers advance once per call, so the
// call size is part of the sound). At another device rate each block goes through a libsoxr
// resampler whole. Built and destroyed on the main thread; fill() runs on the device's thread.
class DeviceFeed {
public:
    static constexpr unsigned kBlockFrames = 512;
    static constexpr unsigned kEngineRate = kOutputRate;

    // Allocates everything the render thread will use, the resampler's buffers included.
    explicit DeviceFeed(unsigned deviceRate);
    ~DeviceFeed();
    DeviceFeed(const DeviceFeed&) = delete;
    DeviceFeed& operator=(const DeviceFeed&) = delete;

    unsigned deviceRate() const { return deviceRate_; }

    // Render thread: `frames` device frames into the two buffers. Allocates nothing, locks
    // nothing; silence once silence() was asked for.
    void fill(float* left, float* right, unsigned frames);

    // Main thread: from now on fill() writes silence only. Returns once no fill() is inside
    // the engine, or false when one still is after `seconds` (a stream must not be torn down
    // then: jackd cancels a late process thread, and that unwind must not cross the engine).
    bool silence(double seconds);

private:
    void render(float* left, float* right, unsigned frames);
    void nextBlock();
    void resampleBlock();

    unsigned deviceRate_;
    soxr_t resampler_ = nullptr;
    std::array<float, kBlockFrames> left_{};
    std::array<float, kBlockFrames> right_{};
    std::array<float, 2 * kBlockFrames> interleaved_{};
    std::vector<float> output_; // the resampled frames of the latest block, interleaved
    std::size_t outputFrames_ = 0;
    std::size_t outputUsed_ = 0;
    unsigned used_ = kBlockFrames; // frames of the current block already handed out

    std::atomic<bool> silenced_{false};
    std::atomic<bool> busy_{false};
};

} // namespace platform

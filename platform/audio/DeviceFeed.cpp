#include "platform/audio/DeviceFeed.h"

#include "platform/audio/OutputUnit.h"
#include "platform/audio/RenderTimer.h"
#include "platform/foundation/Log.h"

#include <soxr.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace platform {

namespace {} // namespace

DeviceFeed::DeviceFeed(unsigned deviceRate) : deviceRate_(deviceRate) {
    if (deviceRate_ == kEngineRate || deviceRate_ == 0) {
        deviceRate_ = kEngineRate;
        return;
    }
    soxr_error_t error = nullptr;
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    // High quality (20-bit, 95 % of the band): far below the engine's own noise, and the
    // cheapest of soxr's recipes at 44100 -> 48000 (bench: BM_DeviceFeed).
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    const soxr_runtime_spec_t runtime = soxr_runtime_spec(1); // no threads of its own
    resampler_ = soxr_create(kEngineRate, deviceRate_, 2, &error, &io, &quality, &runtime);
    if (error != nullptr) {
        log("audio: no resampler from %u Hz to %u Hz (%s); the output stays silent", kEngineRate,
            deviceRate_, error);
        soxr_delete(resampler_);
        resampler_ = nullptr;
        silenced_.store(true);
        return;
    }
    // Room for what one block gives, with margin, so soxr never holds output back.
    output_.assign(2 * (4 * kBlockFrames * deviceRate_ / kEngineRate + 64), 0.0f);
    // soxr sets up its filters and grows its buffers over the first calls: let that happen
    // here, on silence, rather than on the render thread. Every later call is the same size,
    // so its buffers have reached their size after a few cycles of the rate ratio's pattern.
    interleaved_.fill(0.0f);
    for (int i = 0; i < 512; ++i) {
        std::size_t in = 0;
        std::size_t out = 0;
        soxr_process(resampler_, interleaved_.data(), kBlockFrames, &in, output_.data(),
                     output_.size() / 2, &out);
    }
    outputFrames_ = outputUsed_ = 0;
}

DeviceFeed::~DeviceFeed() {
    soxr_delete(resampler_);
}

void DeviceFeed::fill(float* left, float* right, unsigned frames) {
    // Paired with silence(): either that call sees busy_ or this one sees silenced_.
    busy_.store(true, std::memory_order_seq_cst);
    if (silenced_.load(std::memory_order_seq_cst)) {
        busy_.store(false, std::memory_order_release);
        std::memset(left, 0, sizeof(float) * frames);
        std::memset(right, 0, sizeof(float) * frames);
        return;
    }
    {
        const RenderTimer::Scope timing(frames, deviceRate_);
        render(left, right, frames);
    }
    busy_.store(false, std::memory_order_release);
}

bool DeviceFeed::silence(double seconds) {
    silenced_.store(true, std::memory_order_seq_cst);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (busy_.load(std::memory_order_seq_cst)) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

void DeviceFeed::render(float* left, float* right, unsigned frames) {
    for (unsigned done = 0; done < frames;) {
        if (resampler_ == nullptr) {
            if (used_ == kBlockFrames) {
                nextBlock();
            }
            const unsigned n = std::min(frames - done, kBlockFrames - used_);
            std::memcpy(left + done, left_.data() + used_, sizeof(float) * n);
            std::memcpy(right + done, right_.data() + used_, sizeof(float) * n);
            used_ += n;
            done += n;
            continue;
        }
        if (outputUsed_ == outputFrames_) {
            resampleBlock();
        }
        const std::size_t n = std::min<std::size_t>(frames - done, outputFrames_ - outputUsed_);
        for (std::size_t i = 0; i < n; ++i) {
            left[done + i] = output_[2 * (outputUsed_ + i)];
            right[done + i] = output_[2 * (outputUsed_ + i) + 1];
        }
        outputUsed_ += n;
        done += static_cast<unsigned>(n);
    }
}

void DeviceFeed::nextBlock() {
    renderInto(left_.data(), right_.data(), kBlockFrames);
    used_ = 0;
}

// One engine block through the resampler, always in whole: what it gives (nothing while its
// filter fills at the very start) is handed out before the next block.
void DeviceFeed::resampleBlock() {
    nextBlock();
    for (unsigned i = 0; i < kBlockFrames; ++i) {
        interleaved_[2 * i] = left_[i];
        interleaved_[2 * i + 1] = right_[i];
    }
    std::size_t in = 0;
    std::size_t out = 0;
    soxr_process(resampler_, interleaved_.data(), kBlockFrames, &in, output_.data(),
                 output_.size() / 2, &out);
    outputFrames_ = out;
    outputUsed_ = 0;
}

} // namespace platform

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
    if (resampler_ != nullptr) {
        error = soxr_set_input_fn(
            resampler_,
            [](void* self, soxr_in_t* data, std::size_t frames) {
                return resamplerInput(self, reinterpret_cast<const float**>(data), frames);
            },
            this, kBlockFrames);
    }
    if (error != nullptr) {
        log("audio: no resampler from %u Hz to %u Hz (%s); the output stays silent", kEngineRate,
            deviceRate_, error);
        soxr_delete(resampler_);
        resampler_ = nullptr;
        silenced_.store(true);
        return;
    }
    // soxr sets up its filters and buffers on the first pulls: let that happen here, on
    // silence, rather than on the render thread.
    warmingUp_ = true;
    for (int i = 0; i < 8; ++i) {
        soxr_output(resampler_, output_.data(), kMaxRequest);
    }
    warmingUp_ = false;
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
        const RenderTimer::Scope timing(frames);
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
    if (resampler_ != nullptr) {
        for (unsigned done = 0; done < frames;) {
            const unsigned n = std::min(frames - done, kMaxRequest);
            // Interleaved: soxr 0.1.3 crashes writing split channels from an input function.
            const std::size_t got = soxr_output(resampler_, output_.data(), n);
            for (std::size_t i = 0; i < n; ++i) {
                // Short only if the input ran dry, which it never does: silence, not garbage.
                left[done + i] = i < got ? output_[2 * i] : 0.0f;
                right[done + i] = i < got ? output_[2 * i + 1] : 0.0f;
            }
            done += n;
        }
        return;
    }
    for (unsigned done = 0; done < frames;) {
        if (used_ == kBlockFrames) {
            nextBlock();
        }
        const unsigned n = std::min(frames - done, kBlockFrames - used_);
        std::memcpy(left + done, left_.data() + used_, sizeof(float) * n);
        std::memcpy(right + done, right_.data() + used_, sizeof(float) * n);
        used_ += n;
        done += n;
    }
}

void DeviceFeed::nextBlock() {
    renderInto(left_.data(), right_.data(), kBlockFrames);
    used_ = 0;
}

std::size_t DeviceFeed::resamplerInput(void* self, const float** data, std::size_t frames) {
    auto& feed = *static_cast<DeviceFeed*>(self);
    if (feed.warmingUp_) {
        feed.interleaved_.fill(0.0f);
        *data = feed.interleaved_.data();
        return std::min<std::size_t>(frames, kBlockFrames);
    }
    if (feed.used_ == kBlockFrames) {
        feed.nextBlock();
        for (unsigned i = 0; i < kBlockFrames; ++i) {
            feed.interleaved_[2 * i] = feed.left_[i];
            feed.interleaved_[2 * i + 1] = feed.right_[i];
        }
    }
    const auto n = static_cast<unsigned>(std::min<std::size_t>(frames, kBlockFrames - feed.used_));
    *data = feed.interleaved_.data() + 2 * feed.used_;
    feed.used_ += n;
    return n;
}

} // namespace platform

#pragma once

#include "audio/FeedbackDelay.h"
#include "audio/Smooth.h"
#include "audio/ZQSampler.h"

#include <array>
#include <atomic>
#include <memory>

namespace stk {
class FreeVerb;
} // namespace stk

// The whole signal path: the busy voices, summed per channel, each through its own feedback
// delay mixed in by a gliding wet amount, summed to mono and sent through a stereo reverb.
//
// Threads: process on the render thread only. The four setters run on the main thread and
// the frame controller reads lastOutL/lastOutR there; those six floats are relaxed atomics,
// and process stores the two levels once per call.
// Everything else belongs to the render thread once the output runs.
struct ZQAudioData {
    // Draws the two delay times from random(): unseeded, so they repeat at every launch.
    ZQAudioData();
    ~ZQAudioData();
    ZQAudioData(const ZQAudioData&) = delete;
    ZQAudioData& operator=(const ZQAudioData&) = delete;

    // Take effect from the next render call, through the smoothers.
    void setFeedbackL(float value) { feedbackL.store(value, std::memory_order_relaxed); }
    void setFeedbackR(float value) { feedbackR.store(value, std::memory_order_relaxed); }
    void setMixL(float value) { mixL.store(value, std::memory_order_relaxed); }
    void setMixR(float value) { mixR.store(value, std::memory_order_relaxed); }

    // Renders `frames` frames into the two non-interleaved buffers. Allocates nothing, locks
    // nothing. Any count, 0 included (which still pushes the four smoothers once).
    void process(float* left, float* right, unsigned frames) noexcept;

    std::unique_ptr<ZQSampler> sampler;
    std::unique_ptr<stk::FreeVerb> reverb;
    std::unique_ptr<FeedbackDelay> delayL;
    std::unique_ptr<FeedbackDelay> delayR;
    std::atomic<float> lastOutL{0.0f};
    std::atomic<float> lastOutR{0.0f};
    std::atomic<float> mixL{0.2f};
    std::atomic<float> mixR{0.2f};
    std::atomic<float> feedbackL{0.3f};
    std::atomic<float> feedbackR{0.3f};
    std::unique_ptr<Smooth> feedbackSmoothL;
    std::unique_ptr<Smooth> feedbackSmoothR;
    std::unique_ptr<Smooth> mixSmoothL;
    std::unique_ptr<Smooth> mixSmoothR;

    // The voices render a call in blocks of up to this many frames.
    static constexpr unsigned kBlockFrames = 512;

private:
    // Render thread: the voice sums of the block being rendered.
    std::array<float, kBlockFrames> voiceSumL_{};
    std::array<float, kBlockFrames> voiceSumR_{};
};

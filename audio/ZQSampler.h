#pragma once

#include "audio/NoteOnQueue.h"
#include "audio/SamplerVoice.h"

#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <stop_token>

// The instrument: 84 sample voices, one per MIDI note 12..95, each with its own envelope.
// A note asked for again while it sounds takes its own voice over after a 10 ms fade.
//
// Threads: noteOn on the main thread; loadAllSamples on one loader thread; the render calls
// (beginRender, renderBlock or renderFrame, endRender) on the render thread. Note-ons cross
// over through a lock-free queue, drained before each voice's block, and take effect on the
// voice's next rendered frame; a voice whose sample is not loaded is never ticked.
struct ZQSampler {
    static constexpr int kFirstNote = 12;
    static constexpr int kLastNote = 95;
    static constexpr int kVoiceCount = kLastNote - kFirstNote + 1;

    ZQSampler();
    ~ZQSampler();
    ZQSampler(const ZQSampler&) = delete;
    ZQSampler& operator=(const ZQSampler&) = delete;

    // Loader thread: opens the readers of notes 12..95 in order. A voice already loaded is
    // first taken out of rendering, and only reopened once no render call can be ticking it.
    // A stop request on `stop` ends the loading between two notes.
    void loadAllSamples(std::stop_token stop = {});
    // Main thread: arms voice note - 12. Notes outside 12..95 are ignored.
    void noteOn(int note, float durationSeconds, float amplitude);
    // Any thread: how many voices have a sample to play.
    int loadedVoiceCount() const;
    // Main thread: note-ons asked for (notes 12..95) since construction.
    std::uint64_t noteOnCount() const { return noteOnCount_; }

    // Render thread, once per render call: marks the call as running and stops voices whose
    // sample is not loaded.
    void beginRender() noexcept;
    // Render thread: writes the sums of the busy voices for the next `frames` frames, voice
    // after voice in index order (the additions of frame-by-frame rendering, in the same
    // order), applying waiting note-ons before each voice's block. sumL/sumR then hold the
    // last frame's sums.
    void renderBlock(float* left, float* right, unsigned frames) noexcept;
    // Render thread: one frame, into sumL/sumR.
    void renderFrame() noexcept {
        float l;
        float r;
        renderBlock(&l, &r, 1);
    }
    // Render thread, at the end of the render call.
    void endRender() noexcept;

    std::array<SamplerVoice, kVoiceCount> voices;
    float sumL = 0.0f;
    float sumR = 0.0f;

private:
    void applyNoteOn(const NoteOnEvent& event) noexcept;
    // The first busy voice at or after `from`, or kVoiceCount.
    std::size_t nextBusyVoice(std::size_t from) const noexcept;
    void waitForRenderCallToEnd() const;

    NoteOnQueue noteOns_;
    bool queueFullLogged_ = false;
    std::uint64_t noteOnCount_ = 0;
    // Odd while a render call runs; lets the loader wait until no call can be ticking a voice
    // it has taken out.
    std::atomic<std::uint64_t> renderCalls_{0};
    // Render thread: which voices may be ticked in the current call.
    std::array<bool, kVoiceCount> renderable_{};
    // Render thread: bit i set while voice i is not idle, so a frame visits only the busy
    // voices, still in index order.
    std::array<std::uint64_t, 2> busy_{};
};

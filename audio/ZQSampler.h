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
// (beginRender, renderFrame, endRender) on the render thread. Note-ons cross over through a
// lock-free queue and take effect on the voice's next rendered frame; a voice whose sample is
// not loaded is never ticked.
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
    void beginRender();
    // Render thread, once per frame: applies waiting note-ons, then ticks every busy voice
    // into sumL/sumR.
    void renderFrame();
    // Render thread, at the end of the render call.
    void endRender();

    std::array<SamplerVoice, kVoiceCount> voices;
    float sumL = 0.0f;
    float sumR = 0.0f;

private:
    void applyNoteOn(const NoteOnEvent& event);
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

inline void ZQSampler::renderFrame() {
    noteOns_.drain([this](const NoteOnEvent& e) { applyNoteOn(e); });
    // Summed in locals (same order, same single precision) and stored once, so the sums do
    // not make a round trip through memory for every voice.
    float l = 0.0f;
    float r = 0.0f;
    for (std::size_t word = 0; word < busy_.size(); ++word) {
        std::uint64_t bits = busy_[word];
        while (bits != 0) {
            const auto bit = static_cast<std::size_t>(std::countr_zero(bits));
            bits &= bits - 1;
            SamplerVoice& v = voices[word * 64 + bit];
            float voiceL;
            float voiceR;
            v.tick(&voiceL, &voiceR);
            l += voiceL;
            r += voiceR;
            if (v.isIdle()) {
                busy_[word] &= ~(std::uint64_t{1} << bit);
            }
        }
    }
    sumL = l;
    sumR = r;
}

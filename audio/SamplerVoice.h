#pragma once

#include "audio/VoiceEnvelope.h"
#include "audio/VoiceReader.h"

#include <stk/Stk.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

// One voice of the sample bank: a sample reader and its envelope, playing one MIDI note.
// Everything but `loaded` belongs to the render thread once the bank is in use; the loader
// owns `file` and `mono` while `loaded` is false. ZQSampler does the hand-overs.
struct SamplerVoice {
    // Key release falls to silence in this long; the voice is idle when it has.
    static constexpr double kReleaseSeconds = 0.5;
    // A stolen voice fades its old note out in this long before the new one starts.
    static constexpr double kStealSeconds = 0.01;
    // Readers keep files up to this many frames in memory whole.
    static constexpr unsigned long kChunkThreshold = 1000000;
    static constexpr unsigned long kChunkSize = 1024;

    SamplerVoice();
    ~SamplerVoice();
    SamplerVoice(const SamplerVoice&) = delete;
    SamplerVoice& operator=(const SamplerVoice&) = delete;

    bool isIdle() const { return idle; }
    // Loader thread, while the render thread cannot tick this voice (ZQSampler::loadAllSamples
    // sees to that): opens "<note>.aif" from the bundle and publishes `loaded`. A missing or
    // unreadable file is logged once and leaves the voice unloaded, so it stays silent.
    bool loadSample(int note);
    bool isLoaded() const { return loaded.load(std::memory_order_acquire); }

    // Render thread: the steps of a note-on (the caller arms, the render thread applies).
    void applyNoteOn(float durationSeconds, float noteAmplitude);
    // Render thread: renders the next `frames` frames of a busy voice and adds them to the
    // per-frame sums, stopping early when the voice goes idle. The same floats, frame by frame,
    // as that many ticks would give (tests/audio/block_render_test.cpp holds the frame-by-frame
    // reference). outL/outR hold the last frame rendered.
    void render(float* sumL, float* sumR, unsigned frames) noexcept;
    // Render thread: one stereo frame of a busy voice, written to both outputs and to
    // outL/outR.
    void tick(float* left, float* right) noexcept;

    // The envelope and the reader live inside the voice (a voice's working set stays
    // together in memory); env and file point at them.
    VoiceEnvelope envelope;
    VoiceReader reader{kChunkThreshold, kChunkSize};
    stk::ADSR* const env = &envelope;
    stk::FileWvIn* const file = &reader;
    float amplitude = 0.0f;
    float duration = 0.0f;
    float gain = 0.0f;
    std::int32_t state = -1; // -1 never started, 1 key held, 0 key released
    std::int64_t count = 0;  // frames since the note started; negative while a steal fades
    bool idle = true;
    bool triggered = false;
    float outL = 0.0f;
    float outR = 0.0f;
    float elapsed = 0.0f;

    // The reader holds a file the render thread may tick (release by the loader, acquire by
    // the render thread).
    std::atomic<bool> loaded{false};
    // A one-channel file: its channel plays on both sides.
    bool mono = false;
    // 1 / STK's library rate, which nothing changes.
    double secondsPerFrame = 1.0 / stk::Stk::sampleRate();
    // The first counts at which `elapsed` reaches `duration` (key release) and
    // `duration` + 0.5 (idle). `elapsed` only grows with `count`, so comparing counts gives
    // the very frames comparing times does, with less work per frame (sampler_test.cpp,
    // ReleasesAndEndsOnTheFramesTheTimeComparisonsGive). Set with `duration`.
    std::int64_t releaseCount = 0;
    std::int64_t idleCount = 0;

private:
    void startNote() noexcept;
    unsigned spanFrames(unsigned frames) noexcept;
    void renderSpan(float* sumL, float* sumR, unsigned frames) noexcept;
    template <class View>
    void mixSpan(const View& src, std::size_t step, unsigned right, float* sumL, float* sumR,
                 unsigned frames) noexcept;
    void updateEndCounts();
    std::int64_t firstCountReaching(double seconds) const;
};

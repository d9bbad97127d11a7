#pragma once

#include <stk/ADSR.h>
#include <stk/FileWvIn.h>
#include <stk/Stk.h>

#include <atomic>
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
    // Render thread: one stereo frame, written to both outputs and to outL/outR.
    void tick(float* left, float* right);

    // The envelope and the reader live inside the voice (a voice's working set stays
    // together in memory); env and file point at them.
    stk::ADSR envelope;
    stk::FileWvIn reader{kChunkThreshold, kChunkSize};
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
    // the very frames comparing times does, with less work per frame. Set with `duration`.
    std::int64_t releaseCount = 0;
    std::int64_t idleCount = 0;

private:
    void updateEndCounts();
    std::int64_t firstCountReaching(double seconds) const;
};

// Inline: it runs for every busy voice in every frame.
inline void SamplerVoice::tick(float* left, float* right) {
    // The members themselves, not env/file: calls on an object of known type need no
    // virtual dispatch.
    const std::int64_t frame = count;
    // count / rate, as a product: rounded to float it is the same value (the quotient never
    // lies within a rounding error of a float's rounding boundary), without a division.
    elapsed = static_cast<float>(static_cast<double>(frame) * secondsPerFrame);
    if (frame == 0 && triggered) {
        envelope.setReleaseTime(kReleaseSeconds);
        reader.reset();
        envelope.keyOn();
        state = 1;
        gain = amplitude;
    }
    float l = 0.0f;
    float r = 0.0f;
    if (triggered) {
        const auto e = static_cast<float>(envelope.tick());
        const double s0 = reader.tick(0);
        const double s1 = reader.lastOut(mono ? 0 : 1);
        l = static_cast<float>(s0 * e * gain);
        r = static_cast<float>(s1 * e * gain);
    }
    outL = l;
    outR = r;
    *left = l;
    *right = r;
    if (!idle) {
        ++count;
    }
    if (frame >= releaseCount && state == 1) { // elapsed >= duration
        state = 0;
        envelope.keyOff();
    }
    if (frame >= idleCount) { // elapsed >= duration + 0.5
        idle = true;
    }
}

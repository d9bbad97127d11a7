#pragma once

#include "platform/audio/AudioOutputConfig.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace audiotest {

// Sets the process's audio output config for the life of the object.
class OutputConfigScope {
public:
    explicit OutputConfigScope(const platform::AudioOutputConfig& config);
    ~OutputConfigScope();
    OutputConfigScope(const OutputConfigScope&) = delete;
    OutputConfigScope& operator=(const OutputConfigScope&) = delete;

private:
    platform::AudioOutputConfig previous_;
};

// A render function that writes a known ramp (left (k mod 1024)/1024, right the negative, for
// the k-th frame ever rendered) and counts its calls. It stays below full scale, so the
// output's limiter passes it unchanged but for its trim and look-ahead (outputAt).
struct RampRender {
    static void render(float* left, float* right, unsigned frames, void* data);
    static float leftAt(std::uint64_t k) { return static_cast<float>(k % 1024) / 1024.0f; }
    // Left sample k of the output of a unit started at frame `start`: the ramp 5 ms
    // (221 frames) late, after silence, times the trim of -6 dB.
    static float outputAt(std::uint64_t k, std::uint64_t start = 0);

    std::atomic<long> calls{0};
    std::atomic<std::uint64_t> frames{0};
    std::atomic<unsigned> lastFrames{0};
};

// A WAV file as the output writes it: the format fields and the interleaved samples.
struct WavContents {
    bool valid = false;
    std::uint16_t format = 0;
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint32_t riffSize = 0;
    std::uint32_t dataBytes = 0;
    std::uint32_t factFrames = 0;
    std::uintmax_t fileBytes = 0;
    std::vector<float> samples;
};
WavContents readWav(const std::string& path);

} // namespace audiotest

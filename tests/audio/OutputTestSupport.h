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

// A render function that writes a known ramp (left k/1024, right -k/1024 for the k-th frame
// ever rendered) and counts its calls.
struct RampRender {
    static void render(float* left, float* right, unsigned frames, void* data);
    static float leftAt(std::uint64_t k) { return static_cast<float>(k % 4096) / 1024.0f; }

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

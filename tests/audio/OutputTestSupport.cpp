/*
 * Supplies the output tests' helpers. A guard swaps the process's audio output config and restores
 * it. A ramp renderer produces output the tests can predict for any frame, and readWav parses the
 * WAV files the output writes. RampRender::render takes the RampRender itself as its data pointer
 * and keeps a running frame total, so the ramp continues across buffers.
 */
#include "tests/audio/OutputTestSupport.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace audiotest {

OutputConfigScope::OutputConfigScope(const platform::AudioOutputConfig& config)
    : previous_(platform::audioOutputConfig()) {
    platform::setAudioOutputConfig(config);
}

OutputConfigScope::~OutputConfigScope() {
    platform::setAudioOutputConfig(previous_);
}

void RampRender::render(float* left, float* right, unsigned frames, void* data) {
    auto* self = static_cast<RampRender*>(data);
    // Frame numbers continue from the running total. A 512-frame call after 1000 frames writes the
    // ramp for frames 1000..1511.
    const std::uint64_t first = self->frames.load();
    for (unsigned i = 0; i < frames; ++i) {
        left[i] = leftAt(first + i);
        right[i] = -leftAt(first + i);
    }
    self->frames.store(first + frames);
    self->lastFrames.store(frames);
    self->calls.fetch_add(1);
}

float RampRender::outputAt(std::uint64_t k, std::uint64_t start) {
    constexpr std::uint64_t kLookahead = 221; // 5 ms at 44100 Hz, rounded up
    // -6 dB as a linear gain, 10^(-6/20) ≈ 0.501.
    static const auto trim = static_cast<float>(std::pow(10.0, -6.0 / 20.0));
    // Unsigned subtraction, so k must be at least start. With start 0, k 300 gives leftAt(79) ×
    // 0.501 = 79/1024 × 0.501 ≈ 0.0387, while k 221 gives leftAt(0), which is 0.
    return k - start < kLookahead ? 0.0f : leftAt(k - kLookahead) * trim;
}

namespace {

std::uint32_t le32(const unsigned char* p) {
    // Little-endian. The top byte is widened first, so the shift into bit 31 is done in unsigned
    // arithmetic.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

} // namespace

WavContents readWav(const std::string& path) {
    WavContents wav;
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    wav.fileBytes = bytes.size();
    // Anything that is not RIFF/WAVE comes back with valid false and only fileBytes set.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        return wav;
    }
    wav.riffSize = le32(bytes.data() + 4);
    std::size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const unsigned char* chunk = bytes.data() + pos;
        const std::uint32_t size = le32(chunk + 4);
        const unsigned char* body = chunk + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            wav.format = le16(body);
            wav.channels = le16(body + 2);
            wav.sampleRate = le32(body + 4);
            wav.bitsPerSample = le16(body + 14);
        } else if (std::memcmp(chunk, "fact", 4) == 0) {
            wav.factFrames = le32(body);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            wav.dataBytes = size;
            // A data chunk longer than the file leaves valid false but keeps dataBytes for the
            // test to inspect.
            if (pos + 8 + size > bytes.size()) {
                return wav;
            }
            // Reads size/4 samples of four bytes each as floats. A trailing partial sample is
            // dropped.
            wav.samples.resize(size / 4);
            std::memcpy(wav.samples.data(), body, wav.samples.size() * 4);
            wav.valid = true;
            return wav;
        }
        // Chunk bodies are padded to an even length, so an odd size skips one extra byte.
        pos += 8 + size + (size & 1);
    }
    return wav;
}

} // namespace audiotest

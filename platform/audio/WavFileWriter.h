#pragma once

#include "platform/audio/OutputRate.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace platform {

// Writes stereo 32-bit float frames to a WAV file (IEEE float, kOutputRate by default). The RIFF
// sizes are rewritten after every append, so the file on disk is always a complete, valid WAV file.
// Not thread-safe: one writer thread at a time.
class WavFileWriter {
public:
    WavFileWriter() = default;
    ~WavFileWriter();
    WavFileWriter(const WavFileWriter&) = delete;
    WavFileWriter& operator=(const WavFileWriter&) = delete;

    // Creates (truncates) the file and writes an empty header. False on failure.
    bool open(const std::string& path, unsigned sampleRate = kOutputRate);
    bool isOpen() const { return file_ != nullptr; }
    const std::string& path() const { return path_; }
    // Appends frames and updates the header. False (and closes the file) on a write error.
    bool append(const float* left, const float* right, unsigned frames);
    void close();

    std::uint64_t framesWritten() const { return frames_; }

private:
    bool writeHeader();

    std::FILE* file_ = nullptr;
    std::string path_;
    unsigned sampleRate_ = kOutputRate;
    std::uint64_t frames_ = 0;
    std::vector<float> interleaved_;
};

} // namespace platform

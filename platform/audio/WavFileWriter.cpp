/*
 * Streams stereo float frames into a WAV file and keeps its header current. open() truncates the
 * file and writes a header for zero frames. Each append() interleaves the two channels, writes
 * them at the end, then rewrites the header at offset 0 with the new frame count and seeks back to
 * the end. Any failed write or header update logs and closes the file; append() then returns false
 * until open() is called again.
 */
#include "platform/audio/WavFileWriter.h"

#include "platform/foundation/Log.h"

#include <bit>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {

constexpr std::uint16_t kFormatIeeeFloat = 3;
constexpr std::uint16_t kChannels = 2;
constexpr std::uint16_t kBitsPerSample = 32;
constexpr std::uint32_t kHeaderBytes = 58; // RIFF 12 + fmt 26 + fact 12 + data 8

// Writes the low byte first and advances p past what it wrote; the caller provides the room.
void put16(unsigned char*& p, std::uint16_t v) {
    *p++ = static_cast<unsigned char>(v);
    *p++ = static_cast<unsigned char>(v >> 8);
}

void put32(unsigned char*& p, std::uint32_t v) {
    put16(p, static_cast<std::uint16_t>(v));
    put16(p, static_cast<std::uint16_t>(v >> 16));
}

void putTag(unsigned char*& p, const char* tag) {
    std::memcpy(p, tag, 4);
    p += 4;
}

} // namespace

WavFileWriter::~WavFileWriter() {
    close();
}

bool WavFileWriter::open(const std::string& path, unsigned sampleRate) {
    // A file already open is closed first, so open() can switch to a new path.
    close();
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) {
        log("audio: cannot create the WAV file %s (%s); nothing is written", path.c_str(),
            std::strerror(errno));
        return false;
    }
    path_ = path;
    sampleRate_ = sampleRate;
    frames_ = 0;
    if (!writeHeader()) {
        log("audio: cannot write the WAV file %s (%s)", path.c_str(), std::strerror(errno));
        close();
        return false;
    }
    return true;
}

bool WavFileWriter::writeHeader() {
    // Past 4 GiB the RIFF sizes cannot be written; the sizes then stay at their maximum.
    const std::uint64_t dataBytes64 = frames_ * kChannels * 4;
    // Clamps so the RIFF size written below (header less 8, plus data) still fits in 32 bits.
    const std::uint32_t dataBytes = dataBytes64 > 0xFFFFFFFFull - kHeaderBytes
                                        ? 0xFFFFFFFFu - kHeaderBytes
                                        : static_cast<std::uint32_t>(dataBytes64);
    // Taken from the clamped byte count, so fact and data agree: e.g. 1000 frames give 8000 data
    // bytes and a fact count of 1000.
    const auto factFrames = static_cast<std::uint32_t>(dataBytes / (kChannels * 4));
    unsigned char header[kHeaderBytes];
    unsigned char* p = header;
    putTag(p, "RIFF");
    put32(p, kHeaderBytes - 8 + dataBytes);
    putTag(p, "WAVE");
    putTag(p, "fmt ");
    // 16 bytes of format fields plus the 2-byte extension size written below.
    put32(p, 18);
    put16(p, kFormatIeeeFloat);
    put16(p, kChannels);
    put32(p, sampleRate_);
    // The byte rate: e.g. 48000 Hz × 2 channels × 4 bytes = 384000.
    put32(p, sampleRate_ * kChannels * 4);
    put16(p, kChannels * 4);
    put16(p, kBitsPerSample);
    put16(p, 0); // no extension
    putTag(p, "fact");
    put32(p, 4);
    put32(p, factFrames);
    putTag(p, "data");
    put32(p, dataBytes);
    // The seek back to the end matters: the next append writes its samples there, not over the
    // header.
    return std::fseek(file_, 0, SEEK_SET) == 0 &&
           std::fwrite(header, 1, sizeof header, file_) == sizeof header &&
           std::fseek(file_, 0, SEEK_END) == 0 && std::fflush(file_) == 0;
}

bool WavFileWriter::append(const float* left, const float* right, unsigned frames) {
    if (file_ == nullptr) {
        return false;
    }
    // The buffer is a member, so appends of the same size reuse its storage.
    interleaved_.resize(static_cast<std::size_t>(frames) * 2);
    for (unsigned i = 0; i < frames; ++i) {
        interleaved_[2 * i] = left[i];
        interleaved_[2 * i + 1] = right[i];
    }
    // WAV is little-endian, as is every machine this runs on.
    static_assert(std::endian::native == std::endian::little);
    if (std::fwrite(interleaved_.data(), sizeof(float), interleaved_.size(), file_) !=
        interleaved_.size()) {
        log("audio: writing the WAV file %s failed (%s); it is closed", path_.c_str(),
            std::strerror(errno));
        close();
        return false;
    }
    // Counted only after the samples are written, so the header never claims frames whose write
    // failed.
    frames_ += frames;
    if (!writeHeader()) {
        log("audio: updating the WAV file %s failed (%s); it is closed", path_.c_str(),
            std::strerror(errno));
        close();
        return false;
    }
    return true;
}

void WavFileWriter::close() {
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

} // namespace platform

/*
 * Writes 16-bit PCM AIFF: the whole file is built in memory as big-endian bytes, then saved
 * through a temporary file. put16, put32 and putTag append the fields, and encodeExtended80 gives
 * the 80-bit float sample rate the COMM chunk holds. writeAiff16 works out every chunk size before
 * writing, since the FORM header comes first and carries the total.
 */
#include "tools/samplebank/AiffWriter.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace samplebank {

namespace {

// High byte first, as AIFF is big-endian.
void put16(std::vector<unsigned char>& out, std::uint16_t v) {
    out.push_back(static_cast<unsigned char>(v >> 8));
    out.push_back(static_cast<unsigned char>(v));
}

void put32(std::vector<unsigned char>& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v >> 16));
    put16(out, static_cast<std::uint16_t>(v));
}

void putTag(std::vector<unsigned char>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

} // namespace

// Shifts the value left until bit 63 is set; the exponent is 63 less the shifts. For 44100
// (highest bit 15), that is 48 shifts, exponent 15, biased 16398. Zero stays as ten zero bytes.
void encodeExtended80(unsigned value, unsigned char out[10]) {
    for (int i = 0; i < 10; ++i) {
        out[i] = 0;
    }
    if (value == 0) {
        return;
    }
    int exponent = 63;
    std::uint64_t mantissa = value;
    while ((mantissa & (std::uint64_t{1} << 63)) == 0) {
        mantissa <<= 1;
        --exponent;
    }
    const unsigned biased = 16383u + static_cast<unsigned>(exponent);
    out[0] = static_cast<unsigned char>(biased >> 8);
    out[1] = static_cast<unsigned char>(biased);
    for (int i = 0; i < 8; ++i) {
        out[2 + i] = static_cast<unsigned char>(mantissa >> (56 - 8 * i));
    }
}

bool writeAiff16(const std::string& path, const std::vector<std::int16_t>& interleaved,
                 unsigned channels, unsigned sampleRate) {
    const auto frames = static_cast<std::uint32_t>(interleaved.size() / channels);
    const std::uint32_t dataBytes = frames * channels * 2;
    const std::uint32_t commSize = 18;
    const std::uint32_t ssndSize = 8 + dataBytes;
    // Counts the "AIFF" tag plus each chunk's 8-byte header and body, but not FORM's own 8 bytes;
    // 1000 stereo frames give 4000 data bytes, 4008 for SSND and 4046 in all.
    const std::uint32_t formSize = 4 + (8 + commSize) + (8 + ssndSize);

    std::vector<unsigned char> bytes;
    bytes.reserve(8 + formSize);
    putTag(bytes, "FORM");
    put32(bytes, formSize);
    putTag(bytes, "AIFF");
    putTag(bytes, "COMM");
    put32(bytes, commSize);
    put16(bytes, static_cast<std::uint16_t>(channels));
    put32(bytes, frames);
    put16(bytes, 16);
    unsigned char rate[10];
    encodeExtended80(sampleRate, rate);
    bytes.insert(bytes.end(), rate, rate + 10);
    putTag(bytes, "SSND");
    put32(bytes, ssndSize);
    put32(bytes, 0); // offset
    put32(bytes, 0); // block size
    for (std::int16_t s : interleaved) {
        // The cast keeps the two's-complement bits unchanged.
        put16(bytes, static_cast<std::uint16_t>(s));
    }

    // Writing to ".part" and renaming means path never holds a half-written file; the temporary
    // file is removed on any failure.
    const std::string temp = path + ".part";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (f == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        std::remove(temp.c_str());
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

} // namespace samplebank

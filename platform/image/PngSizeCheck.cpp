#include "platform/image/PngSizeCheck.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

std::uint32_t bigEndian32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

// Samples per pixel of a PNG colour type (a palette index counts one).
int samplesPerPixel(int colourType) {
    switch (colourType) {
    case 2:
        return 3;
    case 4:
        return 2;
    case 6:
        return 4;
    default:
        return 1;
    }
}

} // namespace

std::string PngSizeCheck::problemWith(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    const std::uint64_t n = bytes.size();
    if (n < sizeof kSignature || std::memcmp(bytes.data(), kSignature, sizeof kSignature) != 0) {
        return {};
    }
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    int depth = 8;
    int colourType = 0;
    std::uint64_t compressed = 0;
    // Chunk by chunk as the decoder reads them, up to the end chunk: length, type, data, CRC.
    for (std::uint64_t at = sizeof kSignature; at + 8 <= n;) {
        const std::uint64_t length = bigEndian32(bytes.data() + at);
        const unsigned char* type = bytes.data() + at + 4;
        if (length > n - at - 8) {
            return "a chunk claims " + std::to_string(length) + " bytes, more than the file holds";
        }
        const unsigned char* data = type + 4;
        if (std::memcmp(type, "IHDR", 4) == 0 && length >= 10) {
            width = bigEndian32(data);
            height = bigEndian32(data + 4);
            depth = data[8];
            colourType = data[9];
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            // The decoder copies each chunk into a buffer it first allocates for a chunk with
            // data: an empty one before any would be copied to no buffer at all.
            if (length == 0 && compressed == 0) {
                return "an empty IDAT chunk before any image data";
            }
            compressed += length;
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            break;
        }
        at += 12 + length;
    }
    // The inflated size: per row a filter byte and the row's samples.
    const std::uint64_t rowBytes =
        (width * static_cast<std::uint64_t>(samplesPerPixel(colourType)) *
             static_cast<std::uint64_t>(depth) +
         7) /
        8;
    const double raw = static_cast<double>(height) * static_cast<double>(rowBytes + 1);
    if (raw > kMaxInflateRatio * static_cast<double>(compressed) + 1024.0) {
        return std::to_string(width) + "x" + std::to_string(height) +
               " pixels cannot come out of " + std::to_string(compressed) +
               " bytes of compressed data";
    }
    return {};
}

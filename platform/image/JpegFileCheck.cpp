#include "platform/image/JpegFileCheck.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Minimum coded units of a frame header (SOF payload): the image in blocks of 8 x 8 pixels
// times the largest sampling factors. 0 when the header is too short to say.
std::uint64_t codedUnits(const unsigned char* data, std::size_t available) {
    if (available < 6) {
        return 0;
    }
    const std::uint64_t height = (std::uint64_t{data[1]} << 8) | data[2];
    const std::uint64_t width = (std::uint64_t{data[3]} << 8) | data[4];
    const std::size_t components = data[5];
    std::uint64_t hMax = 1;
    std::uint64_t vMax = 1;
    for (std::size_t c = 0; c < components && 6 + c * 3 + 1 < available; ++c) {
        const unsigned char sampling = data[6 + c * 3 + 1];
        hMax = std::max<std::uint64_t>(hMax, sampling >> 4);
        vMax = std::max<std::uint64_t>(vMax, sampling & 15);
    }
    return ((width + 8 * hMax - 1) / (8 * hMax)) * ((height + 8 * vMax - 1) / (8 * vMax));
}

} // namespace

std::string JpegFileCheck::problemWith(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    const std::size_t n = bytes.size();
    // A JPEG as the decoder tells one: 0xff, any fill bytes 0xff, then the start of image.
    std::size_t start = 0;
    while (start < n && bytes[start] == 0xff) {
        ++start;
    }
    if (start == 0 || start >= n || bytes[start] != 0xd8) {
        return {};
    }
    // Wherever the decoder may take a marker, its two bytes stand in the file (entropy-coded
    // data stuffs every 0xff it holds with 0x00), so every such pair is looked at, whatever
    // the structure around it.
    for (std::size_t at = start; at + 3 < n; ++at) {
        if (bytes[at] != 0xff) {
            continue;
        }
        const unsigned char marker = bytes[at + 1];
        const std::size_t length = (std::size_t{bytes[at + 2]} << 8) | bytes[at + 3];
        const std::size_t payload = at + 4;
        if (length <= 2 || payload >= n) {
            continue;
        }
        // Baseline, extended and progressive frames: the ones the decoder reads.
        if (marker >= 0xc0 && marker <= 0xc2) {
            const std::uint64_t units = codedUnits(bytes.data() + payload, n - payload);
            if (static_cast<double>(units) > kMaxUnitsPerByte * static_cast<double>(n)) {
                const std::uint64_t height =
                    (std::uint64_t{bytes[payload + 1]} << 8) | bytes[payload + 2];
                const std::uint64_t width =
                    (std::uint64_t{bytes[payload + 3]} << 8) | bytes[payload + 4];
                return std::to_string(width) + "x" + std::to_string(height) +
                       " pixels cannot come out of " + std::to_string(n) + " bytes";
            }
        }
    }
    return {};
}

#include "platform/of/JpegTableCheck.h"

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr int kMaxSymbols = 256;
constexpr unsigned char kDefineHuffmanTable = 0xc4;
constexpr unsigned char kStartOfScan = 0xda;
constexpr unsigned char kEndOfImage = 0xd9;

// Markers without a length field: start of image, TEM and the restart markers.
bool standsAlone(unsigned char m) {
    return m == 0xd8 || m == 0x01 || (m >= 0xd0 && m <= 0xd7);
}

// The tables of one DHT segment, `data` its payload.
bool oversized(const unsigned char* data, std::size_t size) {
    std::size_t at = 0;
    while (at + 17 <= size) {
        int symbols = 0;
        for (int i = 1; i <= 16; ++i) {
            symbols += data[at + static_cast<std::size_t>(i)];
        }
        if (symbols > kMaxSymbols) {
            return true;
        }
        at += 17 + static_cast<std::size_t>(symbols);
    }
    return false;
}

} // namespace

bool JpegTableCheck::hasOversizedHuffmanTable(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    const std::size_t n = bytes.size();
    if (n < 4 || bytes[0] != 0xff || bytes[1] != 0xd8) {
        return false;
    }
    std::size_t at = 2;
    while (at + 1 < n) {
        if (bytes[at] != 0xff) {
            ++at; // the decoder, too, skips what is not a marker
            continue;
        }
        while (at + 1 < n && bytes[at + 1] == 0xff) {
            ++at; // fill bytes
        }
        if (at + 1 >= n) {
            return false;
        }
        const unsigned char marker = bytes[at + 1];
        at += 2;
        if (marker == kEndOfImage) {
            return false;
        }
        if (standsAlone(marker)) {
            continue;
        }
        if (at + 2 > n) {
            return false;
        }
        const std::size_t length = (std::size_t{bytes[at]} << 8) | bytes[at + 1];
        if (length < 2) {
            return false;
        }
        // The decoder reads a table's counts even when the segment runs past the file's end.
        if (marker == kDefineHuffmanTable &&
            oversized(bytes.data() + at + 2, std::min(length, n - at) - 2)) {
            return true;
        }
        if (at + length > n) {
            return false;
        }
        at += length;
        if (marker == kStartOfScan) {
            // Entropy-coded data up to the next marker that is neither a stuffed 0xff00 nor a
            // restart marker.
            while (at + 1 < n && !(bytes[at] == 0xff && bytes[at + 1] != 0x00 &&
                                   !(bytes[at + 1] >= 0xd0 && bytes[at + 1] <= 0xd7))) {
                ++at;
            }
        }
    }
    return false;
}

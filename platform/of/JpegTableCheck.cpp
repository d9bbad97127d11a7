#include "platform/of/JpegTableCheck.h"

#include <cstddef>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr int kMaxSymbols = 256;

// The tables of one DHT segment as the decoder reads them: a table starts wherever the
// segment's length says bytes remain, and its 16 counts are read from there on even past the
// segment's end. `available` is what the file holds from the payload on.
bool oversized(const unsigned char* data, std::size_t segment, std::size_t available) {
    std::size_t at = 0;
    while (at < segment && at < available) {
        int symbols = 0;
        for (std::size_t i = 1; i <= 16 && at + i < available; ++i) {
            symbols += data[at + i];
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
    // A JPEG as the decoder tells one: 0xff, any fill bytes 0xff, then the start of image.
    std::size_t start = 0;
    while (start < n && bytes[start] == 0xff) {
        ++start;
    }
    if (start == 0 || start >= n || bytes[start] != 0xd8) {
        return false;
    }
    // Wherever the decoder may take a DHT marker, the bytes 0xff 0xc4 stand in the file
    // (entropy-coded data stuffs every 0xff it holds with 0x00), so every such pair is looked
    // at, whatever the structure around it.
    for (std::size_t at = start; at + 3 < n; ++at) {
        if (bytes[at] != 0xff || bytes[at + 1] != 0xc4) {
            continue;
        }
        const std::size_t length = (std::size_t{bytes[at + 2]} << 8) | bytes[at + 3];
        if (length <= 2) {
            continue;
        }
        const std::size_t payload = at + 4;
        if (payload < n && oversized(bytes.data() + payload, length - 2, n - payload)) {
            return true;
        }
    }
    return false;
}

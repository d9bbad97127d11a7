#include "platform/image/ImageFileCheck.h"

#include "platform/image/JpegFileCheck.h"
#include "platform/image/PngSizeCheck.h"

#include <stb/stb_image.h>

#include <cstring>
#include <fstream>

namespace {

// JPEG may start with fill bytes before its start-of-image marker.
bool readableButNotPngOrJpeg(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    char head[8] = {};
    in.read(head, sizeof head);
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got == sizeof head && std::memcmp(head, "\x89PNG\r\n\x1a\n", sizeof head) == 0) {
        return false;
    }
    std::size_t at = 0;
    while (at < got && head[at] == '\xff') {
        ++at;
    }
    return !(at > 0 && at < got && head[at] == '\xd8');
}

} // namespace

std::string ImageFileCheck::problemWith(const std::string& path) {
    if (readableButNotPngOrJpeg(path)) {
        return "neither a PNG nor a JPEG file";
    }
    // Before any stb call: reading a JPEG's header already builds its tables.
    for (auto check : {&JpegFileCheck::problemWith, &PngSizeCheck::problemWith}) {
        if (std::string problem = check(path); !problem.empty()) {
            return problem;
        }
    }
    int w = 0;
    int h = 0;
    int n = 0;
    if (stbi_info(path.c_str(), &w, &h, &n) != 0 && (w > kMaxSide || h > kMaxSide)) {
        return std::to_string(w) + "x" + std::to_string(h) + " pixels, more than " +
               std::to_string(kMaxSide) + " on a side";
    }
    return {};
}

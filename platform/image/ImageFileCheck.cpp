/*
 * Sorts a file by its leading bytes into PNG, JPEG, other or unreadable, then runs that format's
 * own checks before any decoder sees it. problemWith trusts the format it is given, so formatOf
 * must come first.
 */
#include "platform/image/ImageFileCheck.h"

#include "platform/image/JpegFileCheck.h"
#include "platform/image/PngSizeCheck.h"

#include <stb/stb_image.h>

#include <cstring>
#include <fstream>

ImageFileCheck::Format ImageFileCheck::formatOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return Format::Unreadable;
    }
    char head[8] = {};
    in.read(head, sizeof head);
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got == sizeof head && std::memcmp(head, "\x89PNG\r\n\x1a\n", sizeof head) == 0) {
        return Format::Png;
    }
    std::size_t at = 0;
    while (at < got && head[at] == '\xff') {
        ++at;
    }
    // There must be at least one 0xff and then a 0xd8 within the eight bytes read: ff ff d8 gives
    // at 2 and Jpeg, while eight 0xff bytes or an empty file give Other.
    return at > 0 && at < got && head[at] == '\xd8' ? Format::Jpeg : Format::Other;
}

std::string ImageFileCheck::problemWith(const std::string& path, Format format) {
    switch (format) {
    case Format::Unreadable:
        return {};
    case Format::Other:
        return "neither a PNG nor a JPEG file";
    case Format::Jpeg:
        return JpegFileCheck::problemWith(path);
    case Format::Png:
        break;
    }
    if (std::string problem = PngSizeCheck::problemWith(path); !problem.empty()) {
        return problem;
    }
    int w = 0;
    int h = 0;
    int n = 0;
    // A header that stbi_info cannot read is not reported here.
    if (stbi_info(path.c_str(), &w, &h, &n) != 0 && (w > kMaxSide || h > kMaxSide)) {
        return std::to_string(w) + "x" + std::to_string(h) + " pixels, more than " +
               std::to_string(kMaxSide) + " on a side";
    }
    return {};
}

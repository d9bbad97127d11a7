// Writes the scenes' photographs: source i becomes "<i>.jpg", scaled so that its longer side
// is at most 1024 pixels (enough for the largest screen's 910-pixel cloud), as RGB JPEG.
//
//   ondix_photos --out DIR SOURCE...

#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kLongSide = 1024;
constexpr int kQuality = 88;

bool convert(const std::string& source, const std::string& target) {
    int w = 0;
    int h = 0;
    int channels = 0;
    // Asking for 3 channels makes stb convert any source to RGB; channels receives the source's
    // own count.
    unsigned char* data = stbi_load(source.c_str(), &w, &h, &channels, 3);
    if (data == nullptr) {
        std::fprintf(stderr, "ondix_photos: cannot read %s: %s\n", source.c_str(),
                     stbi_failure_reason());
        return false;
    }
    // Capped at 1, so small photographs are never enlarged; 4000×3000 gives 0.256 and so 1024×768.
    const double scale = std::min(1.0, static_cast<double>(kLongSide) / std::max(w, h));
    // Rounds to the nearest pixel and keeps at least one, so a very thin image still has a row or
    // column.
    const int outW = std::max(1, static_cast<int>(w * scale + 0.5));
    const int outH = std::max(1, static_cast<int>(h * scale + 0.5));
    std::vector<unsigned char> out(static_cast<std::size_t>(outW) * outH * 3);
    const int resized = stbir_resize_uint8(data, w, h, 0, out.data(), outW, outH, 0, 3);
    stbi_image_free(data);
    // Short-circuits: no JPEG is written when the resize failed, and both failures give the same
    // message.
    if (resized == 0 || stbi_write_jpg(target.c_str(), outW, outH, 3, out.data(), kQuality) == 0) {
        std::fprintf(stderr, "ondix_photos: cannot write %s\n", target.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::string outDir;
    std::vector<std::string> sources;
    for (int i = 1; i < argc; ++i) {
        // "--out" takes the next argument and a later one overrides an earlier one; a trailing
        // "--out" with nothing after it counts as a source.
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            outDir = argv[++i];
        } else {
            sources.emplace_back(argv[i]);
        }
    }
    if (outDir.empty() || sources.empty()) {
        std::fprintf(stderr, "usage: ondix_photos --out DIR SOURCE...\n");
        return 2;
    }
    // Output names come from each source's 0-based place in the list, not from its file name, and
    // the first failure stops the run.
    for (std::size_t i = 0; i < sources.size(); ++i) {
        if (!convert(sources[i], outDir + "/" + std::to_string(i) + ".jpg")) {
            return 1;
        }
    }
    return 0;
}

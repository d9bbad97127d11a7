/*
 * Loads bitmaps into premultiplied-RGBA Image objects, from raw bytes, from a decoded file, or by
 * bundle name through a process-wide cache. named first checks the cache, then searches the main
 * bundle with findInBundle and decodes with fromFile; only successful loads are cached. fromFile
 * takes the scale from the file's stem and hands the decoded bytes to fromRGBA, which
 * premultiplies them. Each Image takes a serial from detail when built and reports it when
 * destroyed.
 */
#include "platform/ui/Image.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/image/DecodedImage.h"
#include "platform/ui/Internal.h"
#include "platform/ui/Window.h"

#include <cmath>
#include <map>

namespace ui {

namespace {

// Keyed by the name as passed to named, not by the resolved path; std::less<> lets find take a
// string_view without building a string.
std::map<std::string, std::shared_ptr<Image>, std::less<>>& cache() {
    static std::map<std::string, std::shared_ptr<Image>, std::less<>> images;
    return images;
}

// "name@2x" -> 2; anything else -> 1.
float scaleOfStem(std::string_view stem) {
    // Needs at least one character before "@Nx": "icon@2x" gives 2, while "@2x" alone and
    // "icon@10x" both give 1.
    if (stem.size() > 3 && stem[stem.size() - 1] == 'x' && stem[stem.size() - 3] == '@') {
        const char digit = stem[stem.size() - 2];
        if (digit >= '1' && digit <= '9') {
            return static_cast<float>(digit - '0');
        }
    }
    return 1.0f;
}

std::string_view stemOfPath(std::string_view path) {
    const auto slash = path.find_last_of('/');
    if (slash != std::string_view::npos) {
        path.remove_prefix(slash + 1);
    }
    const auto dot = path.find_last_of('.');
    return dot == std::string_view::npos ? path : path.substr(0, dot);
}

bool isImageType(std::string_view type) {
    return type == "png" || type == "jpg" || type == "jpeg" || type == "PNG" || type == "JPG";
}

std::string findInBundle(std::string_view name) {
    const auto& bundle = platform::Bundle::main();
    const auto dot = name.find_last_of('.');
    // Only a known image extension is split off as the type; "icon.v2" falls through and is
    // searched as a stem with scale suffixes.
    if (dot != std::string_view::npos && isImageType(name.substr(dot + 1))) {
        return bundle.pathForResource(name.substr(0, dot), name.substr(dot + 1));
    }
    // Rounded and clamped to at least 1, so a screen scale below 1 searches as 1.
    const int screenScale = std::max(1, static_cast<int>(std::lround(Screen::main().scale())));
    std::vector<std::string> stems;
    stems.push_back(screenScale > 1 ? std::string(name) + "@" + std::to_string(screenScale) + "x"
                                    : std::string(name));
    // For screen scale 2 the stems are name@2x, name@3x, name; for scale 1 they are name, name@3x,
    // name@2x.
    for (int s = 3; s >= 1; --s) {
        if (s == screenScale) {
            continue;
        }
        stems.push_back(s > 1 ? std::string(name) + "@" + std::to_string(s) + "x"
                              : std::string(name));
    }
    // The type is the outer loop, so every PNG candidate is tried before any JPEG.
    for (const char* type : {"png", "jpg", "jpeg"}) {
        for (const auto& stem : stems) {
            std::string path = bundle.pathForResource(stem, type);
            if (!path.empty()) {
                return path;
            }
        }
    }
    return {};
}

} // namespace

Image::Image(int pixelWidth, int pixelHeight, std::vector<std::uint8_t> premultipliedRGBA,
             float scale)
    : pixelWidth_(pixelWidth), pixelHeight_(pixelHeight), scale_(scale > 0.0f ? scale : 1.0f),
      pixels_(std::move(premultipliedRGBA)), serial_(detail::nextSerial()) {}

Image::~Image() {
    detail::noteDestroyed(serial_);
}

std::shared_ptr<Image> Image::fromRGBA(int pixelWidth, int pixelHeight, const std::uint8_t* rgba,
                                       float scale) {
    // Returns nullptr for a zero or negative size or no bytes; otherwise reads width*height*4
    // bytes from rgba.
    if (pixelWidth <= 0 || pixelHeight <= 0 || !rgba) {
        return nullptr;
    }
    const std::size_t count = static_cast<std::size_t>(pixelWidth) * pixelHeight;
    std::vector<std::uint8_t> pixels(count * 4);
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned a = rgba[i * 4 + 3];
        for (int c = 0; c < 3; ++c) {
            // Rounds to nearest: colour 200 at alpha 128 gives (25600 + 127) / 255 = 100, and at
            // alpha 255 every colour stays as it was.
            pixels[i * 4 + c] = static_cast<std::uint8_t>((rgba[i * 4 + c] * a + 127) / 255);
        }
        pixels[i * 4 + 3] = static_cast<std::uint8_t>(a);
    }
    return std::make_shared<Image>(pixelWidth, pixelHeight, std::move(pixels), scale);
}

std::shared_ptr<Image> Image::fromFile(const std::string& path) {
    std::string problem;
    std::string warning;
    // Asks the decoder for 4 channels, the layout fromRGBA reads.
    const auto image = decodeImageFile(path, 4, problem, warning);
    if (!image) {
        platform::log("image \"%s\" could not be read: %s", path.c_str(), problem.c_str());
        return nullptr;
    }
    if (!warning.empty()) {
        platform::log("image \"%s\" has corrupt data, shown as decoded: %s", path.c_str(),
                      warning.c_str());
    }
    return fromRGBA(image->width, image->height, image->pixels.data(),
                    scaleOfStem(stemOfPath(path)));
}

std::shared_ptr<Image> Image::named(std::string_view name) {
    auto& images = cache();
    if (auto it = images.find(name); it != images.end()) {
        return it->second;
    }
    const std::string path = findInBundle(name);
    if (path.empty()) {
        platform::log("image \"%.*s\" is not in the bundle", static_cast<int>(name.size()),
                      name.data());
        return nullptr;
    }
    auto image = fromFile(path);
    // Failures are not cached, so a missing or unreadable name is searched for and logged again on
    // each call.
    if (image) {
        images.emplace(std::string(name), image);
    }
    return image;
}

// Images already handed out live on through their own shared_ptrs; only the cache's references are
// dropped.
void Image::clearCache() {
    cache().clear();
}

} // namespace ui

#pragma once

#include "platform/ui/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// A decoded bitmap (PNG or JPEG, see decodeImageFile), kept as premultiplied RGBA bytes. The
// imageNamed cache belongs to the main thread; fromFile and fromRGBA work on any thread.
class Image {
public:
    // UIKit's imageNamed: a bundle image by name, cached. Without an extension it tries
    // "name@<screen scale>x.png", the other scales, "name.png", then ".jpg"/".jpeg"; a name
    // that carries "@2x"/"@3x" takes that scale. nullptr (and a log line) when missing or
    // unreadable.
    static std::shared_ptr<Image> named(std::string_view name);
    // A file by path; scale 1 unless the name carries "@2x"/"@3x". nullptr (logged) on failure.
    static std::shared_ptr<Image> fromFile(const std::string& path);
    // Straight-alpha RGBA bytes, width*height*4.
    static std::shared_ptr<Image> fromRGBA(int pixelWidth, int pixelHeight,
                                           const std::uint8_t* rgba, float scale = 1.0f);
    // Forgets the imageNamed cache (tests).
    static void clearCache();

    Image(int pixelWidth, int pixelHeight, std::vector<std::uint8_t> premultipliedRGBA,
          float scale);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Size in points (pixels / scale).
    Size size() const {
        return {pixelWidth_ / static_cast<double>(scale_),
                pixelHeight_ / static_cast<double>(scale_)};
    }
    float scale() const { return scale_; }
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    const std::vector<std::uint8_t>& premultipliedRGBA() const { return pixels_; }
    // Unique for the life of the process (the compositor's texture key).
    std::uint64_t serial() const { return serial_; }

private:
    int pixelWidth_;
    int pixelHeight_;
    float scale_;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t serial_;
};

} // namespace ui

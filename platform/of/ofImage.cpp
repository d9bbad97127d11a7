/*
 * Interleaved pixel storage with 1 to 4 channels and rows top first, plus an image that loads its
 * pixels from a file. allocate and adopt accept only sizes that agree with the data; anything else
 * clears the buffer, so a non-empty buffer always holds width × height × channels values. Pixel
 * access computes (y·width + x)·channels into the flat vector. resize hands the buffer to stb's
 * resizer. load decodes a file, then adopts or converts the decoded bytes.
 */
#include "platform/of/ofImage.h"

#include "platform/foundation/Log.h"
#include "platform/image/DecodedImage.h"

#include <stb/stb_image_resize.h>

#include <algorithm>
#include <cstring>

template <typename T> void ofPixels_<T>::allocate(int width, int height, int channels) {
    // Invalid sizes clear the buffer instead of keeping the old dimensions.
    if (width <= 0 || height <= 0 || channels < 1 || channels > 4) {
        clear();
        return;
    }
    width_ = width;
    height_ = height;
    channels_ = channels;
    // Every value starts at zero: black, and transparent when there is alpha.
    data_.assign(static_cast<std::size_t>(width) * height * channels, T(0));
}

template <typename T>
void ofPixels_<T>::adopt(int width, int height, int channels, std::vector<T>&& data) {
    if (width <= 0 || height <= 0 || channels < 1 || channels > 4 ||
        data.size() != static_cast<std::size_t>(width) * height * channels) {
        clear();
        return;
    }
    width_ = width;
    height_ = height;
    channels_ = channels;
    data_ = std::move(data);
}

template <typename T> void ofPixels_<T>::clear() {
    width_ = height_ = channels_ = 0;
    data_.clear();
    // Releases the memory as well, not just the size.
    data_.shrink_to_fit();
}

template <typename T> ofColor_<T> ofPixels_<T>::getColor(int x, int y) const {
    if (!isAllocated() || x < 0 || y < 0 || x >= width_ || y >= height_) {
        return ofColor_<T>(0, 0, 0, 0);
    }
    // For a 4-wide RGB buffer, pixel (2, 1) starts at (1·4 + 2)·3 = 18.
    const T* p = data_.data() + (static_cast<std::size_t>(y) * width_ + x) * channels_;
    const float full = ofColor_<T>::limit();
    switch (channels_) {
    case 1:
        // Grey is spread across r, g and b, and alpha is full because the format has none.
        return ofColor_<T>(p[0], p[0], p[0], full);
    case 2:
        return ofColor_<T>(p[0], p[0], p[0], p[1]);
    case 3:
        return ofColor_<T>(p[0], p[1], p[2], full);
    default:
        return ofColor_<T>(p[0], p[1], p[2], p[3]);
    }
}

template <typename T> void ofPixels_<T>::setColor(int x, int y, const ofColor_<T>& c) {
    if (!isAllocated() || x < 0 || y < 0 || x >= width_ || y >= height_) {
        return;
    }
    T* p = data_.data() + (static_cast<std::size_t>(y) * width_ + x) * channels_;
    const T values[4] = {c.r, c.g, c.b, c.a};
    switch (channels_) {
    case 1:
        // Grey formats store only the red component, plus alpha for two channels.
        p[0] = c.r;
        return;
    case 2:
        p[0] = c.r;
        p[1] = c.a;
        return;
    default:
        // Copies the first channels_ components: r, g, b for RGB, and all four for RGBA.
        std::memcpy(p, values, sizeof(T) * static_cast<std::size_t>(channels_));
        return;
    }
}

template <typename T> bool ofPixels_<T>::resize(int width, int height) {
    if (!isAllocated() || width <= 0 || height <= 0) {
        return false;
    }
    // The same size succeeds without resampling.
    if (width == width_ && height == height_) {
        return true;
    }
    std::vector<T> out(static_cast<std::size_t>(width) * height * channels_);
    int ok = 0;
    if constexpr (std::is_same_v<T, unsigned char>) {
        // A stride of 0 tells stb the rows are tightly packed.
        ok = stbir_resize_uint8(data_.data(), width_, height_, 0, out.data(), width, height, 0,
                                channels_);
    } else {
        ok = stbir_resize_float(data_.data(), width_, height_, 0, out.data(), width, height, 0,
                                channels_);
    }
    if (ok == 0) {
        platform::log("ofPixels: cannot resize %dx%d to %dx%d", width_, height_, width, height);
        return false;
    }
    width_ = width;
    height_ = height;
    data_ = std::move(out);
    return true;
}

template <typename T> bool ofImage_<T>::load(const std::string& path) {
    // Cleared first, so every failure path leaves the image empty.
    pixels_.clear();
    std::string full = ofToDataPath(path);
    std::string problem;
    std::string warning;
    auto image = decodeImageFile(full, 0, problem, warning);
    if (!image) {
        platform::log("ofImage: cannot load \"%s\": %s", full.c_str(), problem.c_str());
        return false;
    }
    if (!warning.empty()) {
        platform::log("ofImage: \"%s\" has corrupt data, shown as decoded: %s", full.c_str(),
                      warning.c_str());
    }
    if constexpr (std::is_same_v<T, unsigned char>) {
        // adopt clears on a size mismatch, so the isAllocated() check below then reports failure.
        pixels_.adopt(image->width, image->height, image->channels, std::move(image->pixels));
    } else {
        pixels_.allocate(image->width, image->height, image->channels);
        T* dst = pixels_.getData();
        for (std::size_t i = 0; i < pixels_.size(); ++i) {
            dst[i] = static_cast<T>(image->pixels[i] / 255.0f);
        }
    }
    return isAllocated();
}

template class ofPixels_<unsigned char>;
template class ofImage_<unsigned char>;

#pragma once

#include "platform/of/ofColor.h"
#include "platform/of/ofUtils.h"

#include <cstddef>
#include <string>
#include <vector>

// Pixels of 1 to 4 channels (grey, grey and alpha, RGB, RGBA), rows top first.
template <typename T> class ofPixels_ {
public:
    void allocate(int width, int height, int channels);
    // Takes `data` as the pixels (width x height x channels values, rows top first); clears
    // instead when the sizes do not agree.
    void adopt(int width, int height, int channels, std::vector<T>&& data);
    void clear();
    bool isAllocated() const { return !data_.empty(); }
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    int getNumChannels() const { return channels_; }
    T* getData() { return data_.data(); }
    const T* getData() const { return data_.data(); }
    std::size_t size() const { return data_.size(); }

    // Outside the pixels: transparent black.
    ofColor_<T> getColor(int x, int y) const;
    void setColor(int x, int y, const ofColor_<T>& color);

    // Scales to the new size (a box or bilinear filter); false when not allocated or the
    // size is not positive.
    bool resize(int width, int height);

private:
    int width_ = 0;
    int height_ = 0;
    int channels_ = 0;
    std::vector<T> data_;
};

using ofPixels = ofPixels_<unsigned char>;

// An image in memory, loaded from a PNG or JPEG (decodeImageFile). A file that cannot be read
// leaves the image without pixels and logs why.
template <typename T> class ofImage_ {
public:
    ofImage_() = default;
    explicit ofImage_(const std::string& path) { load(path); }

    // A relative path is taken inside the bundle (the data folder).
    bool load(const std::string& path);
    bool isAllocated() const { return pixels_.isAllocated(); }
    void clear() { pixels_.clear(); }
    float getWidth() const { return static_cast<float>(pixels_.getWidth()); }
    float getHeight() const { return static_cast<float>(pixels_.getHeight()); }
    void resize(int width, int height) { pixels_.resize(width, height); }
    ofColor_<T> getColor(int x, int y) const { return pixels_.getColor(x, y); }
    // The image lives in memory only; the flag is kept for callers that ask for a texture.
    void setUseTexture(bool useTexture) { useTexture_ = useTexture; }
    bool isUsingTexture() const { return useTexture_; }
    ofPixels_<T>& getPixels() { return pixels_; }
    const ofPixels_<T>& getPixels() const { return pixels_; }

private:
    ofPixels_<T> pixels_;
    bool useTexture_ = true;
};

using ofImage = ofImage_<unsigned char>;

// Loads a file (a relative path inside the bundle) into pixels, as ofImage::load reads it.
// False, logged, with the pixels left empty when it cannot be read.
bool ofLoadImage(ofPixels& pixels, const std::string& path);

extern template class ofPixels_<unsigned char>;
extern template class ofImage_<unsigned char>;

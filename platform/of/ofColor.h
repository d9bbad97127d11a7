#pragma once

#include <algorithm>
#include <limits>
#include <type_traits>

// A colour of four channels: bytes 0..255 (ofColor) or floats 0..1 (ofFloatColor).
template <typename T> class ofColor_ {
public:
    static constexpr float limit() {
        return std::is_floating_point_v<T> ? 1.0f
                                           : static_cast<float>(std::numeric_limits<T>::max());
    }

    ofColor_() : r(T(limit())), g(T(limit())), b(T(limit())), a(T(limit())) {}
    ofColor_(float red, float green, float blue, float alpha = limit())
        : r(T(red)), g(T(green)), b(T(blue)), a(T(alpha)) {}
    explicit ofColor_(float grey, float alpha = limit()) : ofColor_(grey, grey, grey, alpha) {}

    template <typename U> ofColor_(const ofColor_<U>& other) { copyFrom(other); }

    void set(float red, float green, float blue, float alpha = limit()) {
        r = T(red);
        g = T(green);
        b = T(blue);
        a = T(alpha);
    }

    // Converts between ranges: to bytes each channel is clamped to the source range, scaled
    // and truncated; to floats it is divided by the source's limit.
    template <typename U> void copyFrom(const ofColor_<U>& other) {
        const float factor = limit() / ofColor_<U>::limit();
        r = convert(other.r, factor, ofColor_<U>::limit());
        g = convert(other.g, factor, ofColor_<U>::limit());
        b = convert(other.b, factor, ofColor_<U>::limit());
        a = convert(other.a, factor, ofColor_<U>::limit());
    }

    // Red, green and blue scaled and clamped to the range; alpha kept.
    ofColor_ operator*(const float& scalar) const {
        return ofColor_(clampChannel(float(r) * scalar), clampChannel(float(g) * scalar),
                        clampChannel(float(b) * scalar), float(a));
    }
    // Red, green and blue added, saturating; the alpha is this colour's.
    ofColor_ operator+(const ofColor_& other) const {
        return ofColor_(clampChannel(float(r) + float(other.r)),
                        clampChannel(float(g) + float(other.g)),
                        clampChannel(float(b) + float(other.b)), float(a));
    }
    // Red, green and blue divided and clamped to the range; alpha kept. A divisor of 0 leaves
    // the colour as it is rather than filling it with infinities.
    ofColor_ operator/(const float& divisor) const {
        if (divisor == 0.0f) {
            return *this;
        }
        return ofColor_(clampChannel(float(r) / divisor), clampChannel(float(g) / divisor),
                        clampChannel(float(b) / divisor), float(a));
    }
    ofColor_ operator-(const ofColor_& other) const {
        return ofColor_(clampChannel(float(r) - float(other.r)),
                        clampChannel(float(g) - float(other.g)),
                        clampChannel(float(b) - float(other.b)), float(a));
    }

    bool operator==(const ofColor_& o) const {
        return r == o.r && g == o.g && b == o.b && a == o.a;
    }
    bool operator!=(const ofColor_& o) const { return !(*this == o); }

    // HSB brightness: the largest of red, green and blue.
    float getBrightness() const { return std::max({float(r), float(g), float(b)}); }

    T r, g, b, a;

private:
    static float clampChannel(float v) { return std::clamp(v, 0.0f, limit()); }

    template <typename U> static T convert(U v, float factor, float sourceLimit) {
        float x = std::clamp(static_cast<float>(v), 0.0f, sourceLimit) * factor;
        return static_cast<T>(x);
    }
};

using ofColor = ofColor_<unsigned char>;
using ofFloatColor = ofColor_<float>;

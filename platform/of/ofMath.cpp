/*
 * Range helpers, a lazily seeded random generator shared by every ofRandom call, and noise
 * wrappers. ofSeedRandom replaces the engine, and the next calls continue from that seed. Unsigned
 * noise is the signed result rescaled from -1..1 to 0..1.
 */
#include "platform/of/ofMath.h"

#include "platform/foundation/Clock.h"
#include "platform/of/NoiseBatch.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <optional>
#include <random>

namespace {

std::optional<std::mt19937>& engine() {
    static std::optional<std::mt19937> e;
    return e;
}

std::mt19937& generator() {
    auto& e = engine();
    if (!e) {
        // Seeded only on the first draw, unless ofSeedRandom has already created the engine.
        e.emplace(static_cast<std::uint32_t>(platform::Clock::calendarSeconds()));
    }
    return *e;
}

// 24 random bits as a float in [0, 1): the same numbers on every standard library.
float unit() {
    // Keeps the top 24 bits of a 32-bit draw and scales by 2⁻²⁴, so the largest value is (2²⁴ −
    // 1)/2²⁴, just below 1.
    return static_cast<float>(generator()() >> 8) * (1.0f / 16777216.0f);
}

} // namespace

float ofMap(float value, float inputMin, float inputMax, float outputMin, float outputMax,
            bool clamp) {
    // A degenerate input range would divide by almost zero.
    if (std::fabs(inputMin - inputMax) < FLT_EPSILON) {
        return outputMin;
    }
    // For example, 5 in [0, 10] mapped to [100, 200] gives 100 + 5·100/10 = 150.
    float out = outputMin + (value - inputMin) * (outputMax - outputMin) / (inputMax - inputMin);
    if (clamp) {
        // Reversed output ranges are clamped with their bounds swapped, because std::clamp needs
        // low ≤ high.
        out = outputMax < outputMin ? std::clamp(out, outputMax, outputMin)
                                    : std::clamp(out, outputMin, outputMax);
    }
    return out;
}

float ofClamp(float value, float min, float max) {
    return value < min ? min : (value > max ? max : value);
}

float ofLerp(float start, float stop, float amount) {
    return start + (stop - start) * amount;
}
float ofDegToRad(float degrees) {
    return degrees * static_cast<float>(M_PI / 180.0);
}
float ofRadToDeg(float radians) {
    return radians * static_cast<float>(180.0 / M_PI);
}

float ofRandom(float max) {
    return ofRandom(0.0f, max);
}

float ofRandom(float x, float y) {
    if (x == y) {
        return x;
    }
    // Argument order doesn't matter: ofRandom(5, 2) draws from [2, 5).
    float lo = std::min(x, y);
    float hi = std::max(x, y);
    float v = lo + (hi - lo) * unit();
    return v < hi ? v : lo; // rounding could reach hi
}

float ofRandomf() {
    return ofRandom(-1.0f, 1.0f);
}
float ofRandomuf() {
    return ofRandom(0.0f, 1.0f);
}
void ofSeedRandom(std::uint32_t seed) {
    engine().emplace(seed);
}

float ofNoise(float x) {
    return ofSignedNoise(x) * 0.5f + 0.5f;
}
float ofNoise(float x, float y) {
    return ofSignedNoise(x, y) * 0.5f + 0.5f;
}
float ofNoise(float x, float y, float z) {
    return ofSignedNoise(x, y, z) * 0.5f + 0.5f;
}
float ofNoise(float x, float y, float z, float w) {
    return ofSignedNoise(x, y, z, w) * 0.5f + 0.5f;
}

void ofSignedNoiseBatch(const float* x, const float* y, const float* z, const float* w, float* out,
                        std::size_t n) {
    platform::of::noise::best()(x, y, z, w, out, n);
}

void ofNoiseBatch(const float* x, const float* y, const float* z, const float* w, float* out,
                  std::size_t n) {
    ofSignedNoiseBatch(x, y, z, w, out, n);
    // Reuses the signed batch, then rescales each value the same way ofNoise does.
    for (std::size_t i = 0; i < n; ++i) {
        out[i] = out[i] * 0.5f + 0.5f;
    }
}

#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstddef>
#include <cstdint>

// Range mapping, random numbers and simplex noise as the scenes call them. Main thread only.

// Linear mapping of value from [inputMin, inputMax] to [outputMin, outputMax]:
// outputMin + (value - inputMin) * (outputMax - outputMin) / (inputMax - inputMin), unclamped
// unless asked. An input range narrower than float epsilon yields outputMin.
float ofMap(float value, float inputMin, float inputMax, float outputMin, float outputMax,
            bool clamp = false);
float ofClamp(float value, float min, float max);
float ofLerp(float start, float stop, float amount);
float ofDegToRad(float degrees);
float ofRadToDeg(float radians);

// The platform's uniform random source (its own generator, apart from random() and rand()).
// Seeded from the clock's calendar seconds at the first use, so virtual-time runs repeat.
float ofRandom(float max);        // [0, max)
float ofRandom(float x, float y); // [min(x, y), max(x, y)); x when they are equal
float ofRandomf();                // [-1, 1)
float ofRandomuf();               // [0, 1)
void ofSeedRandom(std::uint32_t seed);

// Simplex noise: ofSignedNoise in -1..1, ofNoise in 0..1. Smooth, repeatable functions of
// their arguments.
float ofSignedNoise(float x);
float ofSignedNoise(float x, float y);
float ofSignedNoise(float x, float y, float z);
float ofSignedNoise(float x, float y, float z, float w);
float ofNoise(float x);
float ofNoise(float x, float y);
float ofNoise(float x, float y, float z);
float ofNoise(float x, float y, float z, float w);
// out[i] = ofSignedNoise(x[i], y[i], z[i], w[i]) and ofNoise(...) for i < n: the same values,
// computed several points at a time (the widest vector unit the CPU has).
void ofSignedNoiseBatch(const float* x, const float* y, const float* z, const float* w, float* out,
                        std::size_t n);
void ofNoiseBatch(const float* x, const float* y, const float* z, const float* w, float* out,
                  std::size_t n);
inline float ofSignedNoise(const glm::vec2& p) {
    return ofSignedNoise(p.x, p.y);
}
inline float ofSignedNoise(const glm::vec3& p) {
    return ofSignedNoise(p.x, p.y, p.z);
}
inline float ofSignedNoise(const glm::vec4& p) {
    return ofSignedNoise(p.x, p.y, p.z, p.w);
}
inline float ofNoise(const glm::vec2& p) {
    return ofNoise(p.x, p.y);
}
inline float ofNoise(const glm::vec3& p) {
    return ofNoise(p.x, p.y, p.z);
}
inline float ofNoise(const glm::vec4& p) {
    return ofNoise(p.x, p.y, p.z, p.w);
}

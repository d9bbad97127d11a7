#pragma once

#include "platform/of/ofColor.h"

#include <algorithm>

// The cross-faders' colour blend: each term scaled as a float colour, truncated to bytes,
// summed in bytes (saturating, alpha of the left operand) and turned back into floats, so
// results step by 1/255. `alphaOfB` puts b's term on the left.
//
// Written channel by channel with exactly the float operations of the colour classes
// (scale and clamp, clamp and times 255, truncate; add and saturate; times 1/255), so the
// faders' per-vertex loops stay plain arithmetic; the tests hold it to the classes' results.
namespace colorblend {

// A float channel scaled by k and clamped, then as a byte.
inline float termByte(float channel, float k) {
    const float scaled = std::clamp(channel * k, 0.0f, 1.0f);
    return static_cast<float>(static_cast<unsigned char>(std::clamp(scaled, 0.0f, 1.0f) * 255.0f));
}

// An alpha kept by the scaling, as a byte.
inline float alphaByte(float alpha) {
    return static_cast<float>(static_cast<unsigned char>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
}

inline float backToFloat(float byte) {
    constexpr float kToFloat = 1.0f / 255.0f;
    return static_cast<float>(static_cast<unsigned char>(std::clamp(byte, 0.0f, 255.0f))) *
           kToFloat;
}

} // namespace colorblend

inline ofFloatColor blendColors(const ofFloatColor& a, const ofFloatColor& b, float f,
                                bool alphaOfB = false) {
    using namespace colorblend;
    const float keep = 1.0f - f;
    ofFloatColor out;
    out.r = backToFloat(termByte(a.r, keep) + termByte(b.r, f));
    out.g = backToFloat(termByte(a.g, keep) + termByte(b.g, f));
    out.b = backToFloat(termByte(a.b, keep) + termByte(b.b, f));
    out.a = backToFloat(alphaByte(alphaOfB ? b.a : a.a));
    return out;
}

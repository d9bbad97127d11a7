#pragma once

#include "platform/of/ofColor.h"

// The cross-faders' colour blend: each term scaled as a float colour, truncated to bytes,
// summed in bytes (saturating, alpha of the left operand) and turned back into floats, so
// results step by 1/255. `alphaOfB` puts b's term on the left.
// Inline: the faders call it for every vertex of every frame.
inline ofFloatColor blendColors(const ofFloatColor& a, const ofFloatColor& b, float f,
                                bool alphaOfB = false) {
    ofColor termA;
    termA.copyFrom(a * (1.0f - f));
    ofColor termB;
    termB.copyFrom(b * f);
    ofFloatColor out;
    out.copyFrom(alphaOfB ? termB + termA : termA + termB);
    return out;
}

/*
 * Builds the blend from the colour classes themselves: each term truncated to bytes, summed in
 * bytes, and the left term's alpha kept.
 */
#include "scenes/ColorBlend.h"

ofFloatColor blendColors(const ofFloatColor& a, const ofFloatColor& b, float f, bool alphaOfB) {
    ofColor termA;
    termA.copyFrom(a * (1.0f - f));
    ofColor termB;
    termB.copyFrom(b * f);
    ofFloatColor out;
    out.copyFrom(alphaOfB ? termB + termA : termA + termB);
    return out;
}

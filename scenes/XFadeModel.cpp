/*
 * Copies a shape chosen by mode, then blends colours by a sine of the phase and, in morph,
 * vertices over the same count.
 */
#include "scenes/XFadeModel.h"

#include <algorithm>
#include <cmath>

void XFadeModel::takeShape(const ofMesh& a, const ofMesh& b, int mode) {
    // The count comes from colours, not vertices, and is taken before the shape is copied.
    fadeCount = static_cast<std::int32_t>(std::min(a.getNumColors(), b.getNumColors()));
    if (mode == 0) {
        result = a;
    } else if (mode == 1) {
        // Any other mode leaves result as it was, which is empty before any copy.
        result = b;
    }
}

ofMesh& XFadeModel::morphColors(const ofMesh& a, const ofMesh& b, int mode, float c) {
    takeShape(a, b, mode);
    // When either mesh has no colours, only the shape copy happens.
    if (fadeCount >= 1) {
        // The product is in double: c 1 gives sin(1.57), about 1, so b's colours, and c 2 gives
        // sin(3.14), about 0, back to a.
        const float f = std::fabs(static_cast<float>(std::sin(c * 1.57)));
        blendColorRange(a, b, f, static_cast<std::size_t>(fadeCount), false);
    }
    return result;
}

ofMesh& XFadeModel::morph(const ofMesh& a, const ofMesh& b, int mode, float vertexFactor,
                          float colorPhase) {
    morphColors(a, b, mode, colorPhase);
    // Uses the colour count as the vertex count; blendVertices still bounds it by all three vertex
    // arrays.
    blendVertices(a, b, vertexFactor, static_cast<std::size_t>(fadeCount));
    return result;
}

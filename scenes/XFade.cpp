/*
 * Every fade first copies the shorter mesh into result, then overwrites the first n positions
 * and/or colours, where n is that copy's vertex count. Later calls replace result entirely, so the
 * returned reference is valid until the next fade.
 */
#include "scenes/XFade.h"

#include "scenes/ColorBlend.h"

#include <algorithm>

void XFade::copyShorter(const ofMesh& a, const ofMesh& b) {
    // The strict comparison makes a tie copy b.
    result = a.getNumVertices() < b.getNumVertices() ? a : b;
}

void XFade::blendVertices(const ofMesh& a, const ofMesh& b, float t, std::size_t count) {
    const auto& va = a.getVertices();
    const auto& vb = b.getVertices();
    auto& out = result.getVertices();
    // Bounds the loop by all three vertex arrays so neither input is read past its end.
    count = std::min({count, va.size(), vb.size(), out.size()});
    const float keep = 1.0f - t;
    for (std::size_t i = 0; i < count; ++i) {
        // Each term formed first, then added, per coordinate.
        const glm::vec3 termA = va[i] * keep;
        const glm::vec3 termB = vb[i] * t;
        // With t 0.25, a coordinate 0 in a and 4 in b gives 0 × 0.75 + 4 × 0.25 = 1.
        out[i] = termA + termB;
    }
}

void XFade::blendColorRange(const ofMesh& a, const ofMesh& b, float f, std::size_t count,
                            bool alphaOfB) {
    // A result copied from a mesh without colours is left with positions only.
    if (!result.hasColors()) {
        return;
    }
    const auto& ca = a.getColors();
    const auto& cb = b.getColors();
    auto& out = result.getColors();
    // A mesh with fewer colours than vertices keeps the copied colours past its last one.
    count = std::min({count, ca.size(), cb.size(), out.size()});
    for (std::size_t i = 0; i < count; ++i) {
        // The same factor drives colours as positions.
        out[i] = blendColors(ca[i], cb[i], f, alphaOfB);
    }
}

ofMesh& XFade::fadeVerticesAndColors(const ofMesh& a, const ofMesh& b, float t) {
    copyShorter(a, b);
    const std::size_t n = result.getNumVertices();
    blendVertices(a, b, t, n);
    // Colour blending is limited by the vertex count of the shorter mesh, and colours beyond that
    // count are never touched.
    blendColorRange(a, b, t, n, false);
    return result;
}

ofMesh& XFade::fadeVertices(const ofMesh& a, const ofMesh& b, float t) {
    copyShorter(a, b);
    blendVertices(a, b, t, result.getNumVertices());
    return result;
}

ofMesh& XFade::fadeColors(const ofMesh& a, const ofMesh& b, float t) {
    copyShorter(a, b);
    // True keeps b's alpha instead of a's.
    blendColorRange(a, b, t, result.getNumVertices(), true);
    return result;
}

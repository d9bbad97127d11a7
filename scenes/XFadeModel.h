#pragma once

#include "scenes/XFade.h"

#include <cstdint>

// A colour cross-fade whose factor runs through |sin(c x 1.57)|: a steadily growing phase c
// swings the colours from a to b and back, period about 2. The shape is a's (mode 0), b's
// (mode 1), or whatever the previous call left (any other mode).
class XFadeModel : public XFade {
public:
    // As morphColors, and the first fadeCount vertices also blended by vertexFactor.
    virtual ofMesh& morph(const ofMesh& a, const ofMesh& b, int mode, float vertexFactor,
                          float colorPhase);
    virtual ofMesh& morphColors(const ofMesh& a, const ofMesh& b, int mode, float c);

    // Colours blended by the latest morph or morphColors.
    std::int32_t fadeCount = 0;

private:
    void takeShape(const ofMesh& a, const ofMesh& b, int mode);
};

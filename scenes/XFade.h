#pragma once

#include "platform/of/ofMesh.h"

// Blends two point meshes into `result` by a factor t: 0 gives a, 1 gives b, beyond 1 runs
// on past b. The result is a copy of the mesh with fewer vertices (b on a tie) whose
// positions and colours are blended; a colour is blended only where both inputs have one.
// Held by value (never deleted through a base pointer), so no virtual destructor.
class XFade {
public:
    virtual ofMesh& fadeVerticesAndColors(const ofMesh& a, const ofMesh& b, float t);
    virtual ofMesh& fadeVertices(const ofMesh& a, const ofMesh& b, float t);
    // Colours only, with b's alpha kept.
    virtual ofMesh& fadeColors(const ofMesh& a, const ofMesh& b, float t);

    ofMesh result;

protected:
    void copyShorter(const ofMesh& a, const ofMesh& b);
    // Positions of vertices [0, count) of the result.
    void blendVertices(const ofMesh& a, const ofMesh& b, float t, std::size_t count);
    // Colours [0, count) of the result, as far as a, b and the result all have them.
    void blendColorRange(const ofMesh& a, const ofMesh& b, float f, std::size_t count,
                         bool alphaOfB);
};

/*
 * Builds a UV sphere mesh lazily: the setters only mark it stale, and getMesh rebuilds it on its
 * next call, so mesh_ and built_ are state that getMesh and draw share. draw applies the primitive
 * mode and the node's transform around the mesh's own draw.
 */
#include "platform/of/ofSpherePrimitive.h"

#include <algorithm>
#include <cmath>

ofSpherePrimitive::ofSpherePrimitive(float radius, int resolution) {
    setRadius(radius);
    setResolution(resolution);
}

void ofSpherePrimitive::setRadius(float radius) {
    radius_ = radius;
    built_ = false;
}

void ofSpherePrimitive::setResolution(int resolution) {
    resolution_ = std::max(4, resolution);
    built_ = false;
}

const ofMesh& ofSpherePrimitive::getMesh() const {
    if (built_) {
        return mesh_;
    }
    mesh_.clear();
    const int slices = resolution_;
    // Example at resolution 16: 16 slices and 8 stacks give (8+1) × (16+1) = 153 vertices and 8 ×
    // 16 × 2 = 256 triangles, 768 indices.
    const int stacks = std::max(2, resolution_ / 2);
    const float pi = 3.14159265358979f;
    for (int i = 0; i <= stacks; ++i) {
        float v = static_cast<float>(i) / stacks;
        float polar = v * pi;
        // j runs to slices inclusive: the seam column is repeated, so its texture u can be 1 while
        // the first column's is 0.
        for (int j = 0; j <= slices; ++j) {
            float u = static_cast<float>(j) / slices;
            float azimuth = u * 2.0f * pi;
            // A unit vector with y through the poles, used as the normal and, scaled by the
            // radius, as the position.
            glm::vec3 n(std::sin(polar) * std::cos(azimuth), std::cos(polar),
                        std::sin(polar) * std::sin(azimuth));
            mesh_.addVertex(n * radius_);
            mesh_.addNormal(n);
            mesh_.addTexCoord({u, v});
        }
    }
    const auto row = static_cast<ofIndexType>(slices + 1);
    for (int i = 0; i < stacks; ++i) {
        for (int j = 0; j < slices; ++j) {
            // For each quad, a is on this row and b directly below it; the two triangles are (a,
            // b, a+1) and (a+1, b, b+1).
            ofIndexType a = static_cast<ofIndexType>(i) * row + static_cast<ofIndexType>(j);
            ofIndexType b = a + row;
            mesh_.addIndex(a);
            mesh_.addIndex(b);
            mesh_.addIndex(a + 1);
            mesh_.addIndex(a + 1);
            mesh_.addIndex(b);
            mesh_.addIndex(b + 1);
        }
    }
    built_ = true;
    return mesh_;
}

void ofSpherePrimitive::draw() const {
    const ofMesh& mesh = getMesh();
    // Set on every draw, so a mode change on the primitive takes effect without a rebuild.
    mesh_.setMode(mode_);
    transformGL();
    mesh.draw();
    restoreTransformGL();
}

#pragma once

#include "platform/of/ofMesh.h"
#include "platform/of/ofNode.h"

// A UV sphere around the node's position, with normals and texture coordinates.
class ofSpherePrimitive : public ofNode {
public:
    ofSpherePrimitive() = default;
    ofSpherePrimitive(float radius, int resolution);

    void setRadius(float radius);
    float getRadius() const { return radius_; }
    // Segments around the sphere (half as many from pole to pole), at least 4.
    void setResolution(int resolution);
    int getResolution() const { return resolution_; }
    void setMode(ofPrimitiveMode mode) { mode_ = mode; }

    const ofMesh& getMesh() const;
    // The mesh under the node's transform.
    void draw() const;

private:
    float radius_ = 20.0f;
    int resolution_ = 16;
    ofPrimitiveMode mode_ = OF_PRIMITIVE_TRIANGLES;
    mutable ofMesh mesh_;
    mutable bool built_ = false;
};

using of3dPrimitive = ofSpherePrimitive;

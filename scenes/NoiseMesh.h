#pragma once

#include "platform/of/ofMesh.h"

#include <vector>

// A copy of a mesh with every vertex pushed through time-varying four-dimensional noise:
// x, then y from the moved x, then z from both, each by up to `amount`.
class NoiseMesh {
public:
    NoiseMesh();

    void setAmount(float a) { amount = a; }
    void setSpeed(float s) { speed = s; }
    void setScale(float s) { scale = s; }

    // Rebuilds `mesh` from source and returns it. The time is the frame's elapsed time, so
    // every vertex of a frame sees the same one.
    ofMesh& applyNoise(const ofMesh& source);

    ofMesh mesh;
    float scale;  // divisor of the coordinates before they enter the noise
    float amount; // how far the noise moves a coordinate, in mesh units
    float speed;  // divisor of the elapsed time

private:
    // Reused from frame to frame: the coordinates as columns, and the noise inputs.
    std::vector<float> x_, y_, z_, xs_, ys_, zs_, w_, n_;
};

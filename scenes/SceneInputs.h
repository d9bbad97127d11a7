#pragma once

#include <glm/vec3.hpp>

// What the scenes share in reading their inputs.

// (|audioOutL| + |audioOutR|) x 1.1, the sum in float and the product in double; never
// below 0.001.
float sceneLevel();

// A rotation axis of three components, each (random() mod 1000) x 0.0003, negative when the
// first of its two random() draws is even.
glm::vec3 drawRotationAxis();

// The accelerometer's smoothed force as an angle about z (0 to 360 degrees, from atan2 in
// float) and a tilt about x (z x 40).
struct SceneTilt {
    float angle;
    float tilt;
};
SceneTilt readTilt();

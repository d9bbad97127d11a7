/*
 * Reads the inputs the scenes share: the audio output level, a randomly drawn rotation axis and
 * the accelerometer's tilt.
 */
#include "scenes/SceneInputs.h"

#include "frame/AudioOut.h"
#include "platform/of/ofxAccelerometer.h"

#include <cmath>
#include <cstdlib>

float sceneLevel() {
    const float sum = std::fabs(audioOutL) + std::fabs(audioOutR);
    float level = static_cast<float>(static_cast<double>(sum) * 1.1);
    // The negated comparison also replaces a NaN sum with the 0.001 floor.
    if (!(level > 0.001f)) {
        level = 0.001f;
    }
    return level;
}

glm::vec3 drawRotationAxis() {
    glm::vec3 axis;
    for (int c = 0; c < 3; ++c) {
        const long sign = random();
        const long magnitude = random();
        // magnitude % 1000 lies in [0, 999], so each component's size is in [0, 0.2997].
        const double v = static_cast<double>(magnitude % 1000) * 0.0003;
        axis[c] = static_cast<float>(sign % 2 == 0 ? -v : v);
    }
    return axis;
}

SceneTilt readTilt() {
    const glm::vec3 force = ofxAccelerometer.getForce();
    const float turn = std::atan2(force.x, force.y);
    // Converts radians to degrees; atan2's (-180, 180] shifted by 180 lands in (0, 360].
    return {static_cast<float>(turn * 57.29577951308232 + 180.0), force.z * 40.0f};
}

/*
 * Accumulates key-driven roll and pitch in degrees, each clamped to ±90, and turns them into a
 * gravity vector on request.
 */
#include "platform/of/TiltKeys.h"

#include <algorithm>
#include <cmath>

namespace platform::of {

namespace {
constexpr float kRadiansPerDegree = 3.14159265358979f / 180.0f;
}

void TiltKeys::roll(float delta) {
    rollDegrees_ = std::clamp(rollDegrees_ + delta, -kLimitDegrees, kLimitDegrees);
}

void TiltKeys::pitch(float delta) {
    pitchDegrees_ = std::clamp(pitchDegrees_ + delta, -kLimitDegrees, kLimitDegrees);
}

glm::vec3 TiltKeys::reading() const {
    float r = rollDegrees_ * kRadiansPerDegree;
    float p = pitchDegrees_ * kRadiansPerDegree;
    // Unit length for any angles: roll 90 with pitch 0 gives (1, 0, 0); pitch 90 gives (0, 0, 1)
    // whatever the roll.
    return {std::sin(r) * std::cos(p), -std::cos(r) * std::cos(p), std::sin(p)};
}

} // namespace platform::of

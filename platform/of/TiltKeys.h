#pragma once

#include <glm/vec3.hpp>

namespace platform::of {

// Stands in for the accelerometer where there is no sensor: the arrow keys tilt the device
// in steps, and the reading is gravity as the tilted device would feel it, in g. Upright
// gives (0, -1, 0); left and right roll the device about its screen normal, up and down
// pitch its top away from or toward the viewer.
class TiltKeys {
public:
    static constexpr float kStepDegrees = 15.0f;
    static constexpr float kLimitDegrees = 90.0f;

    void rollLeft() { roll(-kStepDegrees); }
    void rollRight() { roll(kStepDegrees); }
    void pitchAway() { pitch(kStepDegrees); }
    void pitchToward() { pitch(-kStepDegrees); }
    void upright() { rollDegrees_ = pitchDegrees_ = 0.0f; }

    float rollDegrees() const { return rollDegrees_; }
    float pitchDegrees() const { return pitchDegrees_; }
    glm::vec3 reading() const;

private:
    void roll(float delta);
    void pitch(float delta);

    float rollDegrees_ = 0.0f;
    float pitchDegrees_ = 0.0f;
};

} // namespace platform::of

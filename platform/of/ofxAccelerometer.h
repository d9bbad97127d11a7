#pragma once

#include <glm/vec3.hpp>

// The accelerometer as the scenes read it: raw readings in g and a smoothed force that
// moves toward each reading by (1 - smoothing), clamped to 0.01..1, of the difference.
// Readings come from the shell, once a frame while the handler runs: a game controller's
// accelerometer when one is present, else the arrow keys that tilt the device. The device
// starts upright, (0, -1, 0).
class ofxAccelerometerHandler {
public:
    static constexpr glm::vec3 kUpright{0.0f, -1.0f, 0.0f};

    // Starts the readings (60 a second).
    void setup();
    void exit();
    bool isRunning() const { return running_; }

    void setForceSmoothing(float smoothing) { smoothing_ = smoothing; }
    float getForceSmoothing() const { return smoothing_; }

    glm::vec3 getForce() const { return force_; }
    glm::vec3 getRawAcceleration() const { return raw_; }

    // One reading, in g.
    void update(const glm::vec3& reading);

    // For tests: back to upright, stopped, no smoothing.
    void reset();

private:
    bool running_ = false;
    float smoothing_ = 0.0f;
    glm::vec3 force_ = kUpright;
    glm::vec3 raw_ = kUpright;
};

extern ofxAccelerometerHandler ofxAccelerometer;

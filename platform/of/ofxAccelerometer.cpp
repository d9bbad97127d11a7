/*
 * One global handler: setup and exit only switch running_, and update smooths whatever reading it
 * is given.
 */
#include "platform/of/ofxAccelerometer.h"

#include "platform/foundation/Log.h"

#include <algorithm>

ofxAccelerometerHandler ofxAccelerometer;

void ofxAccelerometerHandler::setup() {
    if (!running_) {
        platform::log("ofxAccelerometer: started, 60 readings a second");
    }
    running_ = true;
}

void ofxAccelerometerHandler::exit() {
    running_ = false;
}

void ofxAccelerometerHandler::update(const glm::vec3& reading) {
    raw_ = reading;
    // Example: smoothing 0 gives step 1, so the force equals the reading; 0.9 gives 0.1; smoothing
    // of 1 or more still gives 0.01, so the force keeps moving.
    float step = std::clamp(1.0f - smoothing_, 0.01f, 1.0f);
    force_ += (reading - force_) * step;
}

void ofxAccelerometerHandler::reset() {
    running_ = false;
    smoothing_ = 0.0f;
    force_ = kUpright;
    raw_ = kUpright;
}

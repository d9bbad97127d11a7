/*
 * Forwards the shell's lifecycle and touch events to the frame controller, one call each. A
 * setSceneNumber call counts only if it comes before setup; the prints are flushed at once so they
 * show up in call order.
 */
#include "app/ofApp.h"

#include <cstdio>

namespace {

// The scene number handed to the shell, read by its setup.
int sceneNumber = 0;

} // namespace

void ofApp::setSceneNumber(int number) {
    std::printf("ofapp setSceneNumber: %d\n", number);
    std::fflush(stdout);
    sceneNumber = number;
}

void ofApp::setup() {
    std::printf("ofapp setup\n");
    std::fflush(stdout);
    // Passes the last number stored, or 0 if setSceneNumber was never called.
    controller_.setupScene(sceneNumber);
}

void ofApp::update() {
    controller_.update();
}

void ofApp::draw() {
    controller_.draw();
}

void ofApp::touchDown(ofTouchEventArgs& touch) {
    controller_.touchDown(touch);
}

void ofApp::touchMoved(ofTouchEventArgs& touch) {
    controller_.touchMoved(touch);
}

void ofApp::touchUp(ofTouchEventArgs& touch) {
    controller_.touchUp(touch);
}

void ofApp::deviceOrientationChanged(int newOrientation) {
    controller_.deviceOrientationChanged(newOrientation);
}

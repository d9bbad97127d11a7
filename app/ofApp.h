#pragma once

#include "app/OfController.h"
#include "platform/of/ofBaseApp.h"

// The application object the shell drives: a thin layer that owns the frame controller and
// hands it each platform event. Main thread only.
class ofApp : public ofxiOSApp {
public:
    // Prints "ofapp setSceneNumber: N" and keeps N for setup.
    void setSceneNumber(int sceneNumber);

    void setup() override;
    void update() override;
    void draw() override;
    // The frame controller's exit is never called: the objects live until the process ends.
    void exit() override {}

    void touchDown(ofTouchEventArgs& touch) override;
    void touchMoved(ofTouchEventArgs& touch) override;
    void touchUp(ofTouchEventArgs& touch) override;
    void touchDoubleTap(ofTouchEventArgs& /*touch*/) override {}
    void touchCancelled(ofTouchEventArgs& /*touch*/) override {}

    void lostFocus() override {}
    void gotFocus() override {}
    void gotMemoryWarning() override {}
    void deviceOrientationChanged(int newOrientation) override;

    OfController& controller() { return controller_; }

private:
    OfController controller_;
};

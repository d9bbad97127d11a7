#pragma once

#include "platform/of/ofTouchEventArgs.h"

// The main screen's size in points, as the latest OfControllerBase construction saw it.
extern float screenWidth;
extern float screenHeight;

// The one interface through which the frame is driven: the shell drives the frame
// controller with it, the frame controller drives the scene. Every operation does nothing
// unless a derived class overrides it.
class OfControllerBase {
public:
    OfControllerBase();
    virtual ~OfControllerBase() = default;

    virtual void setup() {}
    virtual void setupScene(int /*sceneNum*/) {}
    virtual void update() {}
    virtual void draw() {}
    virtual void exit() {}
    virtual void deviceOrientationChanged(int /*newOrientation*/) {}
    virtual void touchDown(ofTouchEventArgs& /*touch*/) {}
    virtual void touchMoved(ofTouchEventArgs& /*touch*/) {}
    virtual void touchUp(ofTouchEventArgs& /*touch*/) {}
    virtual void startStateChanged(bool /*isStart*/) {}
    virtual void noteTriggered(int /*note*/, float /*amplitude*/, float /*lengthSeconds*/,
                               float /*stepMilliseconds*/) {}
    virtual void stepLengthChanged(unsigned int /*stepMilliseconds*/) {}
};

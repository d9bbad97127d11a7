#pragma once

#include "platform/of/ofTouchEventArgs.h"

// What the shell drives. Every event has an empty default; an app overrides what it needs.
// All calls arrive on the main thread.
class ofBaseApp {
public:
    virtual ~ofBaseApp() = default;

    // Once, after the GL context exists and before the first frame.
    virtual void setup() {}
    // Every frame while the app is active: update, then draw.
    virtual void update() {}
    virtual void draw() {}
    // Once, when the shell ends the run (after the app went to the background).
    virtual void exit() {}

    // Touches that no control above the GL view took.
    virtual void touchDown(ofTouchEventArgs&) {}
    virtual void touchMoved(ofTouchEventArgs&) {}
    virtual void touchUp(ofTouchEventArgs&) {}
    // A down that is the second tap of a double tap; sent after its touchDown.
    virtual void touchDoubleTap(ofTouchEventArgs&) {}
    // A touch in progress when the app resigned active.
    virtual void touchCancelled(ofTouchEventArgs&) {}

    virtual void lostFocus() {}
    virtual void gotFocus() {}
    virtual void gotMemoryWarning() {}
    // The device orientation, 0 unknown, 1 portrait, 2 upside down, 3 landscape left,
    // 4 landscape right, 5 face up, 6 face down.
    virtual void deviceOrientationChanged(int) {}
};

// The phone shell's name for the same base.
using ofxiOSApp = ofBaseApp;

#pragma once

#include "frame/OfControllerBase.h"

#include <cstdint>
#include <memory>

class ZQViewController;

// Sits between the shell's frame loop and everything else: at setup it loads the main screen
// hub over the GL view and creates the scene; every frame it clocks the patch, publishes the
// engine's last output pair to the scenes and updates and draws the scene; touches on the GL
// view either show or hide the controls (in the bands) or play a touch note. Main thread only.
class OfController : public OfControllerBase {
public:
    OfController();
    // Destroys the scene through the interface, then releases the hub (declaration order).
    // Also takes its field out of the automation's state dumps.
    ~OfController() override;
    OfController(const OfController&) = delete;
    OfController& operator=(const OfController&) = delete;

    void setupScene(int sceneNumber) override;
    void update() override;
    void draw() override;
    void exit() override;
    void deviceOrientationChanged(int newOrientation) override;
    void touchDown(ofTouchEventArgs& touch) override;
    void touchMoved(ofTouchEventArgs& touch) override;
    void touchUp(ofTouchEventArgs& touch) override;
    void startStateChanged(bool /*isStart*/) override {}
    void noteTriggered(int note, float amplitude, float lengthSeconds,
                       float stepMilliseconds) override;
    void stepLengthChanged(unsigned int stepMilliseconds) override;

    ZQViewController* hub() const { return hub_.get(); }
    OfControllerBase* scene() const { return scene_.get(); }
    int firstTouchFills() const { return firstTouchFills_; }
    // Notes and steps the patch has reported since setup.
    std::uint64_t notesReported() const { return notesReported_; }
    std::uint64_t stepsReported() const { return stepsReported_; }

private:
    // Declared first, so it is released after the scene.
    std::shared_ptr<ZQViewController> hub_;
    std::unique_ptr<OfControllerBase> scene_;
    // Touch notes fill the wheel once, at the first of them.
    int firstTouchFills_ = 0;
    std::uint64_t notesReported_ = 0;
    std::uint64_t stepsReported_ = 0;
};

/*
 * Drives the app from the shell's frame loop. setupScene must run first: it chooses and loads the
 * hub for the screen size, adds its view to the key window, links the hub and its patch back to
 * this controller, registers the automation state fields and creates the scene. Until a scene
 * exists, update, draw, orientation and touch calls do nothing. Each frame, update clocks the
 * patch by the frame time, copies the engine's last output pair and updates the scene, and the
 * patch's note and step reports are counted and passed on to the scene.
 */
#include "app/OfController.h"

#include "app/MainScreenFit.h"
#include "app/MainScreenLayout.h"
#include "app/SceneTable.h"
#include "app/ZQSeqSetupViewController.h"
#include "app/ZQViewController.h"
#include "audio/ZQAudioData.h"
#include "audio/ZQSampler.h"
#include "frame/AudioOut.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Screen.h"
#include "platform/of/Shell.h"
#include "platform/of/ofAppRunner.h"
#include "platform/of/ofxAccelerometer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "sequencer/ZQPatch.h"

#include <cstdio>
#include <iostream>

namespace {

// Smoothing factor given to the accelerometer at setup.
constexpr float kForceSmoothing = 0.99f;
// Touch positions are divided by this, whatever the view's scale.
constexpr float kTouchDivisor = 3.0f;

} // namespace

OfController::OfController() = default;

// Removes every field setupScene may add, so that no later state dump calls a lambda that captured
// this controller.
OfController::~OfController() {
    auto& state = platform::of::Shell::shared().launch().hooks.state;
    for (const char* field : {"sceneNum", "stepsReported", "notesReported", "samplerNoteOns"}) {
        state.remove(field);
    }
}

void OfController::setupScene(int sceneNumber) {
    ofxAccelerometer.setup();
    ofxAccelerometer.setForceSmoothing(kForceSmoothing);
    // Keeps the device from sleeping while the scene runs.
    ui::Application::shared().setIdleTimerDisabled(true);

    const platform::ScreenBounds bounds = platform::mainScreenBounds();
    // Truncated to whole points for the choosers and the hub.
    const int h = static_cast<int>(bounds.height);
    const int w = static_cast<int>(bounds.width);
    platform::log("h:%d w:%d", h, w);

    platform::of::Shell::shared().launch().hooks.state.add(
        "sceneNum", [sceneNumber] { return nlohmann::json(sceneNumber); });

    // When the choosers' own pick does not fit, byHeight is false and the hub is told which
    // smaller wheel to load and where to put it.
    const MainScreenFit::Choice choice = MainScreenFit::choose(w, h);
    const MainScreenLayout::HubFile& file = choice.hub;
    hub_ = std::make_shared<ZQViewController>(file.name);
    if (!choice.byHeight) {
        hub_->setWheel(choice.wheelFile, choice.wheelOffset);
    }
    if (file.proLine) {
        std::printf(" secreen_h >=  1366 \n");
    }
    std::cout << "open frame work get screenHeight :" << screenHeight << " width:" << screenWidth
              << std::endl;

    hub_->setWindowHeight(h);
    hub_->setWindowWidth(w);
    const auto& view = hub_->view();
    if (hub_->interfaceFailed()) {
        // A damaged install: the loader has named the file and the key.
        platform::of::Shell::shared().failLaunch(1);
        // Returns without a scene, so every later frame, orientation and touch call does nothing.
        return;
    }
    // The hub's view covers the whole screen from the origin.
    view->setFrame({0, 0, static_cast<double>(w), static_cast<double>(h)});
    if (ui::Window* window = ui::Window::keyWindow()) {
        window->addSubview(view);
    } else {
        platform::log("frame: no window to show the main screen in");
    }

    // Plain back-pointers to this controller, set before the scene exists.
    hub_->_ofController = this;
    hub_->patch()->_ofController = this;

    // For the automation: the patch's steps, and every note it reports, which should each be
    // a note the sampler was asked to play.
    auto& state = platform::of::Shell::shared().launch().hooks.state;
    state.add("stepsReported", [this] { return nlohmann::json(stepsReported_); });
    state.add("notesReported", [this] { return nlohmann::json(notesReported_); });
    state.add("samplerNoteOns", [this] {
        // Reads through the hub at dump time, so the hub, its patch and the patch's audio data
        // must exist whenever the state is dumped.
        return nlohmann::json(hub_->patch()->audioData()->sampler->noteOnCount());
    });

    // makeScene maps unknown numbers to the image particles, so scene_ is never null after this
    // line.
    scene_ = makeScene(sceneNumber);
    scene_->setup();
}

void OfController::update() {
    if (!scene_) {
        return;
    }
    ZQPatch* patch = hub_->patch();
    // Passes the frame time in milliseconds: at 60 frames per second the patch advances about 16.7
    // ms per frame.
    patch->timerTick(1000.0f / ofGetFrameRate());
    if (ZQAudioData* data = patch->audioData()) {
        // Relaxed loads: only the latest value matters, with no ordering against other data.
        audioOutL = data->lastOutL.load(std::memory_order_relaxed);
        audioOutR = data->lastOutR.load(std::memory_order_relaxed);
    }
    scene_->update();
}

void OfController::draw() {
    if (scene_) {
        scene_->draw();
    }
}

void OfController::exit() {
    if (hub_) {
        hub_->freeInstance();
    }
    if (scene_) {
        scene_->exit();
    }
}

void OfController::deviceOrientationChanged(int newOrientation) {
    if (!scene_) {
        return;
    }
    hub_->orientation(newOrientation);
    scene_->deviceOrientationChanged(newOrientation);
}

void OfController::touchDown(ofTouchEventArgs& touch) {
    std::cout << "touch point y " << touch.y << std::endl;
    std::cout << "of get  height " << ofGetHeight() << std::endl;
    if (!scene_) {
        return;
    }
    // A touch in the top or bottom band toggles the controls through the hub's tap handler; any
    // other touch plays a touch note.
    if (MainScreenLayout::inFrameBand(touch.y, screenHeight)) {
        hub_->taped(nullptr);
    } else {
        // Before the first touch note, the wheel's current row is passed into the patch; later
        // touch notes reuse it.
        if (firstTouchFills_ == 0) {
            ZQSeqSetupViewController* wheel = hub_->seqSetupViewController();
            wheel->insideNonLocationVals();
            hub_->patch()->setSeqAr(wheel->getCurrentSeqArray());
            firstTouchFills_ = 1;
        }
        hub_->patch()->triggerNoteInTouchMode();
    }
    // The scene gets a copy scaled down by three on both axes, and the original event is left as
    // it came. Example: a touch at (300, 900) reaches the scene at (100, 300).
    ofTouchEventArgs forScene;
    forScene.type = touch.type;
    forScene.id = touch.id;
    forScene.x = touch.x / kTouchDivisor;
    forScene.y = touch.y / kTouchDivisor;
    scene_->touchDown(forScene);
}

// Unlike touchDown, moves and lifts reach the scene unscaled.
void OfController::touchMoved(ofTouchEventArgs& touch) {
    if (scene_) {
        scene_->touchMoved(touch);
    }
}

void OfController::touchUp(ofTouchEventArgs& touch) {
    if (scene_) {
        scene_->touchUp(touch);
    }
}

void OfController::noteTriggered(int note, float amplitude, float lengthSeconds,
                                 float stepMilliseconds) {
    // Counted even when no scene exists, so the automation's counts follow the patch's reports.
    ++notesReported_;
    if (scene_) {
        scene_->noteTriggered(note, amplitude, lengthSeconds, stepMilliseconds);
    }
}

void OfController::stepLengthChanged(unsigned int stepMilliseconds) {
    ++stepsReported_;
    if (scene_) {
        scene_->stepLengthChanged(stepMilliseconds);
    }
}

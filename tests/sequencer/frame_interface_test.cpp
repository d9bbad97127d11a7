/*
 * Checks the base scene contract: a subclass that overrides nothing takes every lifecycle, touch
 * and sequencer call through a base pointer without effect, and construction copies the screen
 * bounds of that moment into screenWidth and screenHeight and prints them.
 */
#include "frame/OfControllerBase.h"
#include "platform/foundation/Screen.h"
#include "frame/OfSceneControllerBase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class BareScene : public OfSceneControllerBase {};

TEST(FrameInterface, ABareSceneAcceptsEveryCallAndDoesNothing) {
    std::unique_ptr<OfControllerBase> scene = std::make_unique<BareScene>();
    ofTouchEventArgs touch;
    touch.x = 12.0f;
    scene->setup();
    scene->setupScene(2);
    scene->update();
    scene->draw();
    scene->exit();
    scene->deviceOrientationChanged(3);
    scene->touchDown(touch);
    scene->touchMoved(touch);
    scene->touchUp(touch);
    scene->startStateChanged(true);
    scene->noteTriggered(60, 0.5f, 1.0f, 100.0f);
    scene->stepLengthChanged(100);
    // The touch is passed by reference, so this shows the base handlers leave it unchanged.
    EXPECT_EQ(touch.x, 12.0f);
    scene.reset(); // destroyed through the interface
}

TEST(FrameInterface, ConstructionRecordsTheScreenSizeAndPrintsIt) {
    platform::setMainScreenBounds(375.0, 667.0);
    testing::internal::CaptureStdout();
    BareScene upright;
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(screenWidth, 375.0f);
    EXPECT_EQ(screenHeight, 667.0f);
    EXPECT_EQ(printed,
              "ofController base class  get window size  screen size :375.000000 667.000000\n");

    // The size follows the bounds at the moment of construction.
    platform::setMainScreenBounds(667.0, 375.0);
    testing::internal::CaptureStdout();
    BareScene landscape;
    // Capture is ended even though the print is not checked, so stdout is not left redirected.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(screenWidth, 667.0f);
    EXPECT_EQ(screenHeight, 375.0f);
    // Bounds go back to portrait so tests that construct scenes later see the usual size.
    platform::setMainScreenBounds(375.0, 667.0);
}

} // namespace

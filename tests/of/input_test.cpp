// Accelerometer smoothing, the key tilt that stands in for the sensor, and the touch chain
// (controls first, then the app, double taps, cancels).

#include "platform/of/Overlay.h"
#include "platform/of/PointerEvents.h"
#include "platform/of/TiltKeys.h"
#include "platform/of/TouchRouter.h"
#include "platform/of/ofBaseApp.h"
#include "platform/of/ofxAccelerometer.h"

#include <glm/geometric.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using platform::of::TiltKeys;
using platform::of::TouchRouter;

namespace {

// --- accelerometer ------------------------------------------------------------------------

TEST(Accelerometer, StartsUprightAndMovesByOneMinusSmoothingPerReading) {
    // The force starts as gravity pointing straight down before any reading arrives.
    ofxAccelerometerHandler acc;
    EXPECT_EQ(acc.getForce(), glm::vec3(0.0f, -1.0f, 0.0f));
    acc.setForceSmoothing(0.99f);
    const glm::vec3 reading(1.0f, 0.0f, 0.5f);
    // Each reading moves the force 1 - 0.99 = 0.01 of the way toward it. After n readings the old
    // value keeps 0.99^n, so for n = 1 x = 0.01, y = -0.99 and z = 0.005.
    for (int n = 1; n <= 100; ++n) {
        acc.update(reading);
        float left = std::pow(0.99f, static_cast<float>(n)); // share of the old value
        ASSERT_NEAR(acc.getForce().x, 1.0f - left, 1e-4f) << n;
        ASSERT_NEAR(acc.getForce().y, -left, 1e-4f) << n;
        ASSERT_NEAR(acc.getForce().z, 0.5f * (1.0f - left), 1e-4f) << n;
    }
    // The raw acceleration is the last reading itself, without smoothing.
    EXPECT_EQ(acc.getRawAcceleration(), reading);
}

// The force starts at x = 0 and the reading has x = 1, so x after a single update equals the step,
// 1 - smoothing, held within 0.01..1.
TEST(Accelerometer, StepIsClampedToOneHundredthAndOne) {
    struct Case {
        float smoothing;
        float step;
    };
    const Case cases[] = {
        {0.0f, 1.0f},    // no smoothing: the reading itself
        {0.5f, 0.5f},    //
        {0.995f, 0.01f}, // would be 0.005
        {1.0f, 0.01f},   // would stand still
        {1.5f, 0.01f},   // would move away
        {-1.0f, 1.0f},   // would overshoot
    };
    for (const auto& c : cases) {
        ofxAccelerometerHandler acc;
        acc.setForceSmoothing(c.smoothing);
        acc.update(glm::vec3(1.0f, -1.0f, 0.0f));
        EXPECT_NEAR(acc.getForce().x, c.step, 1e-6f) << "smoothing " << c.smoothing;
    }
}

// Each roll or pitch call turns gravity by 15 degrees.
TEST(TiltKeys, ArrowsTiltGravityInStepsUpToNinetyDegrees) {
    TiltKeys tilt;
    EXPECT_EQ(tilt.reading(), glm::vec3(0.0f, -1.0f, 0.0f));
    tilt.rollRight();
    // At 30 degrees of roll, x = sin 30 = 0.5 and y = -cos 30.
    tilt.rollRight(); // 30 degrees: gravity leans toward +x
    EXPECT_NEAR(tilt.reading().x, 0.5f, 1e-5f);
    EXPECT_NEAR(tilt.reading().y, -std::sqrt(3.0f) / 2.0f, 1e-5f);
    // Ten left steps from 30 would reach -120 degrees, but the roll stops at -90, so gravity
    // points along -x.
    for (int i = 0; i < 10; ++i) {
        tilt.rollLeft();
    }
    EXPECT_EQ(tilt.rollDegrees(), -90.0f);
    EXPECT_NEAR(tilt.reading().x, -1.0f, 1e-5f);
    tilt.upright();
    tilt.pitchAway();
    EXPECT_NEAR(tilt.reading().z, std::sin(15.0f * 3.14159265f / 180.0f), 1e-5f);
    // Tilting only rotates gravity, so the reading stays a unit vector.
    EXPECT_NEAR(glm::length(tilt.reading()), 1.0f, 1e-5f);
}

// --- touch chain --------------------------------------------------------------------------

struct Event {
    // The defaulted equality compares all four fields, so one expected vector checks both order
    // and positions.
    std::string what;
    int id;
    float x;
    float y;
    friend bool operator==(const Event&, const Event&) = default;
};

// Lets gtest print a mismatched Event readably.
std::ostream& operator<<(std::ostream& os, const Event& e) {
    return os << e.what << "#" << e.id << "(" << e.x << "," << e.y << ")";
}

// Logs every touch callback by name, with id and position, in the order the router calls them.
class RecordingApp : public ofBaseApp {
public:
    void touchDown(ofTouchEventArgs& t) override { add("down", t); }
    void touchMoved(ofTouchEventArgs& t) override { add("moved", t); }
    void touchUp(ofTouchEventArgs& t) override { add("up", t); }
    void touchDoubleTap(ofTouchEventArgs& t) override { add("double", t); }
    void touchCancelled(ofTouchEventArgs& t) override { add("cancel", t); }
    std::vector<Event> events;

private:
    void add(const char* what, const ofTouchEventArgs& t) {
        events.push_back({what, t.id, t.x, t.y});
    }
};

// Takes the touches that begin in its top 100 points, like a bar of controls.
class BarOverlay : public platform::of::Overlay {
public:
    // Only the begin decides ownership. Moves, ends and cancels are logged unconditionally, so the
    // log shows exactly what the router forwards here.
    bool touchBegan(int id, float x, float y) override {
        bool taken = y < 100.0f;
        if (taken) {
            events.push_back({"began", id, x, y});
        }
        return taken;
    }
    void touchMoved(int id, float x, float y) override { events.push_back({"moved", id, x, y}); }
    void touchEnded(int id, float x, float y) override { events.push_back({"ended", id, x, y}); }
    void touchCancelled(int id) override { events.push_back({"cancelled", id, 0, 0}); }
    void draw(int, int, float) override {}
    std::vector<Event> events;
};

class TouchChain : public ::testing::Test {
protected:
    void SetUp() override {
        router.setApp(&app);
        router.setOverlay(&overlay);
        // At scale 2 the app gets twice the coordinates the router is given.
        router.setContentScale(2.0f);
    }
    RecordingApp app;
    BarOverlay overlay;
    TouchRouter router;
};

// A touch begun at y = 50 (under 100) belongs to the overlay for its whole life, even after it
// leaves the bar.
TEST_F(TouchChain, ControlsKeepTheTouchesTheyTake) {
    router.down(0, 10, 50, 0.0);
    router.moved(0, 10, 300); // leaves the bar: still the overlay's
    router.up(0, 10, 300, 0.1);
    EXPECT_TRUE(app.events.empty());
    EXPECT_EQ(
        overlay.events,
        (std::vector<Event>{{"began", 0, 10, 50}, {"moved", 0, 10, 300}, {"ended", 0, 10, 300}}));
}

// A touch begun at y = 200 belongs to the app; its points are doubled, so (12, 40) reaches the app
// as (24, 80).
TEST_F(TouchChain, UntakenTouchesReachTheAppInViewPixels) {
    router.down(0, 10, 200, 0.0);
    router.moved(0, 10, 50); // enters the bar: still the app's
    router.up(0, 12, 40, 0.1);
    EXPECT_TRUE(overlay.events.empty());
    EXPECT_EQ(app.events,
              (std::vector<Event>{{"down", 0, 20, 400}, {"moved", 0, 20, 100}, {"up", 0, 24, 80}}));
    EXPECT_FALSE(router.isDown(0));
}

// A bare router is used here, with no overlay and no scale. The double tap is reported right after
// the second down. The time and distance limits lie between the passing and failing values below.
TEST_F(TouchChain, SecondQuickNearbyTapIsAlsoADoubleTap) {
    struct Case {
        const char* name;
        double secondAt;
        float secondX;
        bool doubleTap;
    };
    const Case cases[] = {
        {"quick and near", 0.25, 105.0f, true},
        {"too slow", 0.45, 100.0f, false},
        {"too far", 0.2, 140.0f, false},
    };
    for (const auto& c : cases) {
        RecordingApp fresh;
        TouchRouter r;
        r.setApp(&fresh);
        r.down(0, 100, 300, 0.0);
        r.up(0, 100, 300, 0.05);
        r.down(0, c.secondX, 300, c.secondAt);
        std::vector<std::string> kinds;
        for (const auto& e : fresh.events) {
            kinds.push_back(e.what);
        }
        std::vector<std::string> expected{"down", "up", "down"};
        if (c.doubleTap) {
            expected.push_back("double");
        }
        EXPECT_EQ(kinds, expected) << c.name;
    }
}

// Three taps 0.15 s apart give exactly one double: the third tap does not pair with the second.
TEST_F(TouchChain, ThirdTapStartsAfreshRatherThanAnotherDoubleTap) {
    double t = 0.0;
    for (int tap = 0; tap < 3; ++tap) {
        router.down(0, 100, 300, t);
        router.up(0, 100, 300, t + 0.05);
        t += 0.15;
    }
    int doubles = 0;
    for (const auto& e : app.events) {
        doubles += e.what == "double";
    }
    EXPECT_EQ(doubles, 1);
}

// Each live touch is cancelled at whichever receiver owns it: the overlay's with id only, the
// app's through touchCancelled.
TEST_F(TouchChain, ResigningActiveCancelsEveryTouchAtItsReceiver) {
    router.down(0, 10, 50, 0.0);  // overlay
    router.down(1, 10, 300, 0.0); // app
    router.cancelAll();
    EXPECT_EQ(overlay.events.back(), (Event{"cancelled", 0, 0, 0}));
    ASSERT_FALSE(app.events.empty());
    EXPECT_EQ(app.events.back().what, "cancel");
    EXPECT_EQ(app.events.back().id, 1);
    EXPECT_EQ(router.activeCount(), 0);
    // Phases of a cancelled touch go nowhere.
    router.up(1, 10, 300, 0.1);
    // After the cancel, the up for id 1 must add nothing to the app's log.
    EXPECT_EQ(app.events.back().what, "cancel");
}

// The cameras' mouse: touch 0 when it reaches the app, in view pixels; nothing else.
TEST_F(TouchChain, TouchZeroReachingTheAppDrivesThePointer) {
    // The listener is a local registered with a shared registry, so it is removed again before it
    // goes out of scope.
    struct Recorder : platform::of::PointerListener {
        void pointerPressed(float x, float y) override { events.push_back({"pressed", 0, x, y}); }
        void pointerDragged(float x, float y) override { events.push_back({"dragged", 0, x, y}); }
        void pointerReleased(float x, float y) override { events.push_back({"released", 0, x, y}); }
        std::vector<Event> events;
    } pointer;
    platform::of::PointerEvents::shared().add(&pointer);
    // A touch taken by the controls, and any id other than 0, produce no pointer events.
    router.down(0, 10, 50, 0.0); // taken by the controls
    router.moved(0, 10, 60);
    router.up(0, 10, 60, 0.1);
    router.down(1, 10, 300, 0.2); // another finger
    router.up(1, 10, 300, 0.3);
    // Scaled by 2, (10, 200), (20, 210) and (30, 220) become the pressed, dragged and released
    // points.
    router.down(0, 10, 200, 1.0);
    router.moved(0, 20, 210);
    router.up(0, 30, 220, 1.1);
    router.down(0, 40, 200, 2.0);
    // Cancelling touch 0 still releases the pointer, at the last position it had, (80, 400).
    router.cancelAll();
    platform::of::PointerEvents::shared().remove(&pointer);
    EXPECT_EQ(pointer.events, (std::vector<Event>{{"pressed", 0, 20, 400},
                                                  {"dragged", 0, 40, 420},
                                                  {"released", 0, 60, 440},
                                                  {"pressed", 0, 80, 400},
                                                  {"released", 0, 80, 400}}));
}

// With no overlay and no content scale set, coordinates reach the app unchanged.
TEST(TouchChainWithoutControls, EveryTouchGoesToTheApp) {
    RecordingApp app;
    TouchRouter router;
    router.setApp(&app);
    router.down(3, 5, 6, 0.0);
    router.up(3, 5, 6, 0.0);
    EXPECT_EQ(app.events, (std::vector<Event>{{"down", 3, 5, 6}, {"up", 3, 5, 6}}));
}

} // namespace

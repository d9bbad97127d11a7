// Hit testing, touch routing, geometry and the pan gesture of the view tree.

#include "platform/ui/EmitterView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using ui::Point;
using ui::Rect;
using ui::TouchPhase;

// Records the touches it is given; passes them on when asked to.
class RecordingView : public ui::View {
public:
    using ui::View::View;
    // One entry per call: "<phase> x,y" in this view's own coordinates, truncated to int.
    std::vector<std::string> log;
    // When set, only "began" is forwarded to the base View, which passes it up the chain; the test
    // checks that the superview then sees it.
    bool passOn = false;

    void touchesBegan(const ui::TouchSet& t) override { note("began", t); }
    void touchesMoved(const ui::TouchSet& t) override { note("moved", t); }
    void touchesEnded(const ui::TouchSet& t) override { note("ended", t); }
    void touchesCancelled(const ui::TouchSet& t) override { note("cancelled", t); }

private:
    void note(const char* what, const ui::TouchSet& t) {
        // anyObject picks one touch; every test here sends one touch per call.
        const Point p = t.anyObject()->locationInView(this);
        log.push_back(std::string(what) + " " + std::to_string(static_cast<int>(p.x)) + "," +
                      std::to_string(static_cast<int>(p.y)));
        if (passOn) {
            if (std::string(what) == "began") {
                ui::View::touchesBegan(t);
            }
        }
    }
};

struct Untaken {
    std::vector<std::string> log;
    void operator()(TouchPhase phase, long id, Point p) {
        // Indexed by the phase's integer value in the order began, moved, ended, cancelled.
        static const char* names[] = {"began", "moved", "ended", "cancelled"};
        log.push_back(std::string(names[static_cast<int>(phase)]) + " " + std::to_string(id) + " " +
                      std::to_string(static_cast<int>(p.x)) + "," +
                      std::to_string(static_cast<int>(p.y)));
    }
};

// below fills the window; above covers (100,100) to (200,200) and is added last, so it lies on
// top.
class ViewTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_shared<ui::Window>(Rect{0, 0, 320, 480});
        window->setUntakenTouchHandler(
            [this](TouchPhase ph, long id, Point p) { untaken(ph, id, p); });
        below = std::make_shared<RecordingView>(Rect{0, 0, 320, 480});
        above = std::make_shared<RecordingView>(Rect{100, 100, 100, 100});
        window->addSubview(below);
        window->addSubview(above);
    }

    // Returns whether a view took the Began; the Ended's result is ignored.
    bool tap(Point p, long id = 0) {
        const bool taken = window->handleTouch(TouchPhase::Began, id, p);
        window->handleTouch(TouchPhase::Ended, id, p);
        return taken;
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<RecordingView> below;
    std::shared_ptr<RecordingView> above;
    Untaken untaken;
};

TEST_F(ViewTreeTest, TouchesSkipViewsThatTakeNone) {
    struct Case {
        const char* what;
        void (*change)(ui::View&);
        bool aboveTakes;
    };
    const Case cases[] = {
        {"plain", [](ui::View&) {}, true},
        {"alpha 0.01", [](ui::View& v) { v.setAlpha(0.01f); }, true},
        {"alpha 0.009", [](ui::View& v) { v.setAlpha(0.009f); }, false},
        {"alpha 0", [](ui::View& v) { v.setAlpha(0.0f); }, false},
        {"hidden", [](ui::View& v) { v.setHidden(true); }, false},
        {"interaction off", [](ui::View& v) { v.setUserInteractionEnabled(false); }, false},
    };
    for (const Case& c : cases) {
        // Rebuilds the window and both views so each case starts untouched; the first run repeats
        // what the fixture already did.
        SetUp();
        c.change(*above);
        // Always true: when above is skipped, below, which lies under it, takes the tap.
        EXPECT_TRUE(tap({150, 150}));
        // Two entries mean began and ended.
        EXPECT_EQ(above->log.size(), c.aboveTakes ? 2u : 0u) << c.what;
        EXPECT_EQ(below->log.size(), c.aboveTakes ? 0u : 2u) << c.what;
    }
}

TEST_F(ViewTreeTest, ASkippedParentHidesItsSubviewsFromTouches) {
    auto child = std::make_shared<RecordingView>(Rect{10, 10, 20, 20});
    above->addSubview(child);
    // Below the alpha that takes touches, so the child, at 110..130 in window coordinates, is
    // skipped along with its parent and below takes the tap.
    above->setAlpha(0.005f);
    tap({115, 115});
    EXPECT_TRUE(child->log.empty());
    EXPECT_EQ(below->log.size(), 2u);

    above->setAlpha(1.0f);
    above->setUserInteractionEnabled(false);
    tap({115, 115});
    EXPECT_TRUE(child->log.empty());
}

TEST_F(ViewTreeTest, TouchesThatHitNothingFallToTheUntakenHandler) {
    below->setHidden(true);
    above->setHidden(true);
    // false: no view took the touch, so it went to the untaken handler.
    EXPECT_FALSE(window->handleTouch(TouchPhase::Began, 7, {5, 6}));
    EXPECT_FALSE(window->handleTouch(TouchPhase::Moved, 7, {8, 9}));
    // Showing a view now does not steal a touch already given to the untaken handler.
    above->setHidden(false);
    // (150,150) is now over above, yet the touch stays with the handler that took its began.
    EXPECT_FALSE(window->handleTouch(TouchPhase::Ended, 7, {150, 150}));
    EXPECT_EQ(untaken.log,
              (std::vector<std::string>{"began 7 5,6", "moved 7 8,9", "ended 7 150,150"}));
    EXPECT_TRUE(above->log.empty());

    // A taken touch never reaches it.
    untaken.log.clear();
    tap({150, 150});
    EXPECT_TRUE(untaken.log.empty());
}

TEST_F(ViewTreeTest, TheViewHitByTheBeganKeepsTheTouch) {
    window->handleTouch(TouchPhase::Began, 1, {150, 150});
    // The touch stays with above, outside its bounds too; (10,20) minus above's origin (100,100)
    // is (-90,-80).
    window->handleTouch(TouchPhase::Moved, 1, {10, 20}); // far outside `above`
    window->handleTouch(TouchPhase::Ended, 1, {12, 22});
    EXPECT_EQ(above->log,
              (std::vector<std::string>{"began 50,50", "moved -90,-80", "ended -88,-78"}));
    EXPECT_TRUE(below->log.empty());

    window->handleTouch(TouchPhase::Began, 2, {150, 150});
    window->handleTouch(TouchPhase::Cancelled, 2, {150, 150});
    EXPECT_EQ(above->log.back(), "cancelled 50,50");

    window->handleTouch(TouchPhase::Began, 3, {150, 150});
    // The held touch is cancelled at its last location, (50,50) in above, and no touch stays
    // active.
    window->cancelAllTouches();
    EXPECT_EQ(above->log.back(), "cancelled 50,50");
    EXPECT_EQ(window->activeTouchCount(), 0u);
}

TEST_F(ViewTreeTest, TwoFingersGoToTheirOwnViews) {
    window->handleTouch(TouchPhase::Began, 1, {150, 150});
    // The second finger is outside above, so below takes it while the first finger is still down.
    window->handleTouch(TouchPhase::Began, 2, {20, 20});
    window->handleTouch(TouchPhase::Ended, 1, {150, 150});
    window->handleTouch(TouchPhase::Ended, 2, {20, 20});
    EXPECT_EQ(above->log, (std::vector<std::string>{"began 50,50", "ended 50,50"}));
    EXPECT_EQ(below->log, (std::vector<std::string>{"began 20,20", "ended 20,20"}));
}

TEST_F(ViewTreeTest, PlainViewsPassTouchesUpTheResponderChain) {
    // A plain view passes on; its controller (for a root view) comes before the superview.
    auto plain = std::make_shared<ui::View>(Rect{10, 10, 30, 30});
    above->addSubview(plain);
    tap({115, 115});
    EXPECT_EQ(above->log, (std::vector<std::string>{"began 15,15", "ended 15,15"}));

    // Its view is a root view, so touches it passes on reach this controller, which keeps them.
    struct Controller : ui::ViewController {
        int began = 0;
        void touchesBegan(const ui::TouchSet&) override { ++began; }
    };
    auto controller = std::make_shared<Controller>();
    controller->view()->setFrame({0, 0, 50, 50});
    window->addSubview(controller->view());
    // The controller's view is on top at (10,10) and its controller keeps the touch, so below,
    // under it, sees nothing.
    tap({10, 10});
    EXPECT_EQ(controller->began, 1);
    EXPECT_TRUE(below->log.empty());

    // A view that overrides and passes on explicitly reaches its superview too.
    auto inner = std::make_shared<RecordingView>(Rect{60, 60, 10, 10});
    inner->passOn = true;
    above->addSubview(inner);
    above->log.clear();
    // inner spans 60..70 in above, 160..170 in the window. It logs the began and passes it on;
    // above logs (65,65).
    window->handleTouch(TouchPhase::Began, 4, {165, 165});
    EXPECT_EQ(inner->log.size(), 1u);
    EXPECT_EQ(above->log, (std::vector<std::string>{"began 65,65"}));
}

TEST(ViewGeometry, RotationTurnsAboutTheCentre) {
    auto window = std::make_shared<ui::Window>(Rect{0, 0, 320, 480});
    // Frame x 50..150, y 95..105.
    auto bar = std::make_shared<RecordingView>(Rect{50, 95, 100, 10}); // centre (100, 100)
    window->addSubview(bar);
    // Turning π/2 about the centre makes the 100x10 bar a 10x100 frame: x 95..105, y 50..150.
    bar->setTransform(ui::Transform::rotation(M_PI / 2));

    const Rect f = bar->frame();
    EXPECT_NEAR(f.minX(), 95, 1e-9);
    EXPECT_NEAR(f.minY(), 50, 1e-9);
    EXPECT_NEAR(f.width(), 10, 1e-9);
    EXPECT_NEAR(f.height(), 100, 1e-9);
    EXPECT_EQ(bar->center(), (Point{100, 100}));

    // Bounds point (100, 5) (the right end) lands below the centre: clockwise turn.
    const Point end = bar->convertPointTo({100, 5}, nullptr);
    EXPECT_NEAR(end.x, 100, 1e-9);
    EXPECT_NEAR(end.y, 150, 1e-9);
    const Point back = bar->convertPointFrom(end, nullptr);
    EXPECT_NEAR(back.x, 100, 1e-9);
    EXPECT_NEAR(back.y, 5, 1e-9);

    // Hit testing follows the turned shape, not the old frame.
    EXPECT_TRUE(window->handleTouch(TouchPhase::Began, 0, {100, 140}));
    // Touch id 1 is new because id 0 is still down.
    EXPECT_FALSE(window->handleTouch(TouchPhase::Began, 1, {140, 100}));
}

TEST(ViewGeometry, ConvertsBetweenSiblingsAndNestedViews) {
    auto root = std::make_shared<ui::Window>(Rect{0, 0, 320, 480});
    auto a = std::make_shared<ui::View>(Rect{10, 20, 100, 100});
    auto b = std::make_shared<ui::View>(Rect{5, 5, 50, 50});
    auto c = std::make_shared<ui::View>(Rect{200, 300, 40, 40});
    root->addSubview(a);
    a->addSubview(b);
    root->addSubview(c);
    // b's origin in the window is (10+5, 20+5) = (15,25), so (1,2) maps to (16,27); relative to c
    // at (200,300) that is (-184,-273).
    EXPECT_EQ(b->convertPointTo({1, 2}, nullptr), (Point{16, 27}));
    EXPECT_EQ(b->convertPointTo({1, 2}, c.get()), (Point{-184, -273}));
    EXPECT_EQ(c->convertPointFrom({1, 2}, b.get()), (Point{-184, -273}));
    EXPECT_EQ(b->window(), root.get());
    b->removeFromSuperview();
    EXPECT_EQ(b->window(), nullptr);
    EXPECT_EQ(b->superview(), nullptr);
}

TEST(ViewTree, HierarchyOperations) {
    auto root = std::make_shared<ui::View>(Rect{0, 0, 100, 100});
    auto a = std::make_shared<ui::View>();
    auto b = std::make_shared<ui::View>();
    a->setTag(5);
    b->setId("second");
    root->addSubview(a);
    root->addSubview(b);
    // Adding an existing subview again moves it to the front without duplicating it.
    root->addSubview(a); // again: moves to the top
    ASSERT_EQ(root->subviews().size(), 2u);
    EXPECT_EQ(root->subviews().back(), a);
    root->bringSubviewToFront(b.get());
    EXPECT_EQ(root->subviews().back(), b);
    EXPECT_EQ(root->viewWithTag(5), a.get());
    EXPECT_EQ(root->viewWithId("second"), b.get());
    EXPECT_EQ(root->viewWithId("none"), nullptr);

    // Moving to another superview leaves the first.
    auto other = std::make_shared<ui::View>();
    other->addSubview(a);
    EXPECT_EQ(root->subviews().size(), 1u);
    EXPECT_EQ(a->superview(), other.get());

    // A view cannot become its own ancestor's subview.
    a->addSubview(other);
    EXPECT_EQ(other->superview(), nullptr);
}

TEST(ViewTree, AViewRemovedDuringItsTouchGetsTheRestSafely) {
    auto window = std::make_shared<ui::Window>(Rect{0, 0, 320, 480});
    auto v = std::make_shared<RecordingView>(Rect{0, 0, 100, 100});
    window->addSubview(v);
    window->handleTouch(TouchPhase::Began, 0, {10, 10});
    v->removeFromSuperview();
    window->handleTouch(TouchPhase::Ended, 0, {10, 10});
    // The ended still reaches v after its removal, because the touch was bound to v at began.
    EXPECT_EQ(v->log.size(), 2u);

    // The window has no subviews now, so touch 1 is taken by no view.
    window->handleTouch(TouchPhase::Began, 1, {10, 10}); // nothing there now
    auto gone = std::make_shared<RecordingView>(Rect{0, 0, 100, 100});
    window->addSubview(gone);
    window->handleTouch(TouchPhase::Began, 2, {10, 10});
    gone->removeFromSuperview();
    gone.reset(); // destroyed mid-touch
    // The view that took touch 2 is destroyed; the Ended is still reported as taken, without
    // reaching it.
    EXPECT_TRUE(window->handleTouch(TouchPhase::Ended, 2, {10, 10}));
}

// --- The pan gesture

class PanTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_shared<ui::Window>(Rect{0, 0, 320, 480});
        root = std::make_shared<ui::View>(Rect{0, 0, 320, 480});
        window->addSubview(root);
        key = std::make_shared<RecordingView>(Rect{100, 100, 40, 40});
        root->addSubview(key);
        // The action logs each state, then moves key by the translation and resets it to zero, so
        // each call moves key by the finger's movement since the last call.
        pan = std::make_shared<ui::PanGestureRecognizer>([this](ui::Object& sender) {
            auto& p = dynamic_cast<ui::PanGestureRecognizer&>(sender);
            states.push_back(static_cast<int>(p.state()));
            // The wheel's drag: move by the translation, then zero it.
            const Point t = p.translationInView(root.get());
            key->setCenter(key->center() + t);
            p.setTranslation({0, 0}, root.get());
        });
        key->addGestureRecognizer(pan);
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::View> root;
    std::shared_ptr<RecordingView> key;
    std::shared_ptr<ui::PanGestureRecognizer> pan;
    std::vector<int> states;
};

TEST_F(PanTest, StatesAreNumberedAsUIKitNumbersThem) {
    // Began 1, Changed 2, Ended 3, Cancelled 4.
    EXPECT_EQ(static_cast<int>(ui::GestureState::Began), 1);
    EXPECT_EQ(static_cast<int>(ui::GestureState::Changed), 2);
    EXPECT_EQ(static_cast<int>(ui::GestureState::Ended), 3);
    EXPECT_EQ(static_cast<int>(ui::GestureState::Cancelled), 4);
}

TEST_F(PanTest, ADragMovesTheViewWithTheFingerAndCancelsTheViewsTouch) {
    window->handleTouch(TouchPhase::Began, 0, {120, 120});
    // 5 points is below the threshold; key receives the move as an ordinary touch.
    window->handleTouch(TouchPhase::Moved, 0, {125, 120}); // under the hysteresis
    EXPECT_TRUE(states.empty());
    EXPECT_EQ(key->center(), (Point{120, 120}));
    // 15 points from the start passes the threshold: the gesture begins and key's own touch is
    // cancelled, at (20,20), where key now is.
    window->handleTouch(TouchPhase::Moved, 0, {135, 120});
    window->handleTouch(TouchPhase::Moved, 0, {160, 200});
    window->handleTouch(TouchPhase::Ended, 0, {170, 210});
    EXPECT_EQ(states, (std::vector<int>{1, 2, 3}));
    // The finger went 50 right and 90 down: so did the key.
    EXPECT_EQ(key->center(), (Point{170, 210}));
    EXPECT_EQ(key->log,
              (std::vector<std::string>{"began 20,20", "moved 25,20", "cancelled 20,20"}));
    // After Ended, the recognizer returns to Possible.
    EXPECT_EQ(pan->state(), ui::GestureState::Possible);
}

TEST_F(PanTest, ACancelledDragEndsCancelledAndATapNeverBegins) {
    window->handleTouch(TouchPhase::Began, 0, {120, 120});
    window->handleTouch(TouchPhase::Moved, 0, {140, 120});
    window->handleTouch(TouchPhase::Cancelled, 0, {140, 120});
    // 20 points starts the gesture; the cancelled touch ends it in Cancelled.
    EXPECT_EQ(states, (std::vector<int>{1, 4}));

    states.clear();
    key->log.clear();
    key->setCenter({120, 120});
    // With its centre back at (120,120), key spans 100..140, so (100,100) is its corner (0,0). A
    // 1-point move never starts the pan.
    window->handleTouch(TouchPhase::Began, 1, {100, 100});
    window->handleTouch(TouchPhase::Ended, 1, {101, 101});
    EXPECT_TRUE(states.empty());
    EXPECT_EQ(key->log, (std::vector<std::string>{"began 0,0", "ended 1,1"}));
}

TEST_F(PanTest, TranslationIsInTheGivenViewsCoordinates) {
    // Turning root by π about its centre (160,240) reverses its x and y relative to the window.
    root->setTransform(ui::Transform::rotation(M_PI)); // upside down about (160, 240)
    std::vector<Point> seen;
    auto probe = std::make_shared<ui::PanGestureRecognizer>([&](ui::Object& s) {
        auto& p = dynamic_cast<ui::PanGestureRecognizer&>(s);
        seen.push_back(p.translationInView(root.get()));
        seen.push_back(p.translationInView(nullptr));
    });
    key->addGestureRecognizer(probe);
    const Point start = key->convertPointTo({20, 20}, nullptr);
    window->handleTouch(TouchPhase::Began, 0, start);
    // The finger moves 30 right in the window, which is 30 left in the upside-down root; a null
    // view gives window coordinates.
    window->handleTouch(TouchPhase::Moved, 0, start + Point{30, 0});
    ASSERT_GE(seen.size(), 2u);
    EXPECT_NEAR(seen[0].x, -30, 1e-9);
    EXPECT_NEAR(seen[0].y, 0, 1e-9);
    EXPECT_NEAR(seen[1].x, 30, 1e-9);
}

// --- The particle emitter

TEST(Emitter, EmitsAtItsBirthRateAlongTheLineAndRetiresOldParticles) {
    // A line emitter 300 wide centred at (150,100) spans x 0..300 along y 100.
    ui::EmitterView steam(Rect{0, 0, 300, 100});
    steam.setEmitterShape(ui::EmitterShape::Line);
    steam.setEmitterPosition({150, 100});
    steam.setEmitterSize({300, 0});
    auto cell = std::make_shared<ui::EmitterCell>();
    cell->birthRate = 15;
    cell->lifetime = 2;
    cell->velocity = 5;
    cell->velocityRange = 25;
    cell->emissionRange = static_cast<float>(M_PI / 4);
    cell->spinRange = 3;
    steam.setEmitterCells({cell});

    // The first call only records time 10.0.
    steam.advance(10.0); // the first call only starts the clock
    EXPECT_TRUE(steam.particles().empty());
    for (int frame = 1; frame <= 60; ++frame) {
        // 60 frames 1/60 s apart make one second: about 15 births at 15 a second.
        steam.advance(10.0 + frame / 60.0);
    }
    EXPECT_NEAR(static_cast<double>(steam.particles().size()), 15.0, 1.0);
    for (const auto& p : steam.particles()) {
        // 30 of slack on each side: at velocity 5 with range 25, no particle under one second old
        // moves more than 30.
        EXPECT_GE(p.position.x, -30.0);
        EXPECT_LE(p.position.x, 330.0);
        EXPECT_NEAR(p.position.y, 100.0, 30.0);
        EXPECT_LE(std::abs(p.spin), 3.0f);
        EXPECT_LT(p.age, p.lifetime);
    }
    // After the lifetime, as many die as are born: the count levels off at rate x lifetime.
    for (int frame = 61; frame <= 600; ++frame) {
        steam.advance(10.0 + frame / 60.0);
    }
    EXPECT_NEAR(static_cast<double>(steam.particles().size()), 30.0, 2.0);

    // A cell changed after it was handed over takes effect: no births at rate 0.
    cell->birthRate = 0;
    steam.advance(20.0);
    // The last frame was already at 20.0, so only this call ages the particles, by 3 s, past their
    // 2 s lifetime, with no new births.
    steam.advance(23.0);
    EXPECT_TRUE(steam.particles().empty());
}

} // namespace

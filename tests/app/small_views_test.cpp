// The state view, the MIDI signal controller, the screen classes, the hint overlay and the
// steam view.

#include "app/HideAndShowViewController.h"
#include "app/QKSteamView.h"
#include "app/ScreenViewClasses.h"
#include "app/ZQMidiSignalViewController.h"
#include "app/ZQScreenTypeReturn.h"
#include "app/ZQStateView.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Screen.h"
#include "platform/ui/Animator.h"
#include "platform/ui/InterfaceLoader.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <string>
#include <tuple>

namespace {

using ui::Point;

// --- state view --------------------------------------------------------------------------

// The alpha (0..255) of each pixel of a 20 x 20-point state view drawn at scale 1.
struct Drawn {
    // Draws a fresh 20 x 20 view in the given state onto its own ARGB32 surface. The flush before
    // reading makes the pixel data reflect every cairo call.
    explicit Drawn(int state) {
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 20, 20);
        cairo_t* cr = cairo_create(surface);
        ZQStateView view(ui::Rect{0, 0, 20, 20});
        view.setState(state);
        view.draw(cr, view.bounds());
        cairo_destroy(cr);
        cairo_surface_flush(surface);
    }
    // The Drawn owns its surface and releases it when destroyed.
    ~Drawn() { cairo_surface_destroy(surface); }
    // Rows are found by stride rather than by width * 4, because cairo may pad rows. For (10, 10)
    // the byte read is at 10 * stride + 43.
    int alpha(int x, int y) const {
        const unsigned char* row =
            cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
        return row[x * 4 + 3]; // ARGB32, little-endian: B G R A
    }
    cairo_surface_t* surface;
};

// State 0 is idle and state 1 is active; the same 20 x 20 rect is sampled in both.
TEST(StateView, ActiveFillsTheInnerBoxIdleOnlyOutlines) {
    const Drawn idle(0);
    const Drawn active(1);
    // Inside: white at 0.2 when active, nothing when idle.
    EXPECT_NEAR(active.alpha(10, 10), 0.2 * 255, 2);
    EXPECT_EQ(idle.alpha(10, 10), 0);
    // The inner outline at x = 2 (0.5 wide, so a quarter of pixels 1 and 2), only when active.
    EXPECT_GT(active.alpha(1, 10), 0);
    EXPECT_EQ(idle.alpha(1, 10), 0);
    // The outer outline at the view's edge, in both.
    for (const Drawn* d : {&idle, &active}) {
        // (0, 10) lies on the left edge and (10, 19) on the bottom edge, both away from the
        // corners.
        EXPECT_GT(d->alpha(0, 10), 0);
        EXPECT_GT(d->alpha(10, 19), 0);
    }
    EXPECT_EQ(idle.alpha(5, 5), 0) << "nothing between the outlines";

    // A separate view checks the model side. A state other than 0 or 1 is stored as given, and
    // setState raises contentVersion.
    ZQStateView view(ui::Rect{0, 0, 20, 20});
    const auto version = view.contentVersion();
    view.setState(3);
    EXPECT_EQ(view.currentState(), 3);
    EXPECT_GT(view.contentVersion(), version) << "redrawn";
}

// The "outlet" key is resolved against the controller passed as owner, so stateView is the
// ZQStateView built from the JSON, with its frame relative to its parent and its state starting at
// 0.
TEST(MidiSignalViewController, TheInterfaceFileConnectsItsStateView) {
    auto controller = std::make_shared<ZQMidiSignalViewController>();
    auto result = ui::InterfaceLoader::loadFromString(
        R"({"view": {"class": "View", "frame": [0, 0, 40, 40], "subviews": [
             {"class": "ZQStateView", "outlet": "stateView", "frame": [10, 10, 20, 20]}]}})",
        "midi.json", controller.get());
    // When view is null, result.error holds the loader's message and is printed with the failure.
    ASSERT_NE(result.view, nullptr) << result.error;
    ASSERT_NE(controller->stateView(), nullptr);
    EXPECT_EQ(controller->stateView()->frame(), (ui::Rect{10, 10, 20, 20}));
    EXPECT_EQ(controller->stateView()->currentState(), 0);
}

// --- screen classes ----------------------------------------------------------------------

TEST(ScreenTypeReturn, SixClassesInEitherOrientation) {
    struct Case {
        double w, h;
        int type;
    };
    // Each of the first four sizes and 768 x 1024 maps to its own class, 0 to 4, in both
    // orientations. Any other size falls to 5, including 0 x 0 and 375 x 668, one point off class
    // 1.
    const Case cases[] = {
        {414, 736, 0}, {736, 414, 0}, {375, 667, 1},   {667, 375, 1},  {320, 568, 2},
        {568, 320, 2}, {320, 480, 3}, {480, 320, 3},   {768, 1024, 4}, {1024, 768, 4},
        {390, 844, 5}, {414, 896, 5}, {1024, 1366, 5}, {375, 668, 5},  {0, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        // currentDevice reads the main screen size, so each row sets it first.
        platform::setMainScreenBounds(c.w, c.h);
        // currentDevice is called twice under capture to show that each call logs, not only the
        // first.
        testing::internal::CaptureStderr();
        EXPECT_EQ(ZQScreenTypeReturn::currentDevice(), c.type);
        EXPECT_EQ(ZQScreenTypeReturn::currentDevice(), c.type);
        const std::string log = testing::internal::GetCapturedStderr();
        char line[64];
        // %.0f prints whole points, so 414 x 736 logs "width:414 height:736". The expected log is
        // that line once per call.
        std::snprintf(line, sizeof line, "width:%.0f height:%.0f\n", c.w, c.h);
        EXPECT_EQ(log, std::string(line) + line) << "every call logs the size first";
    }
    // Restores 375 x 667, the size other tests here set or use.
    platform::setMainScreenBounds(375, 667);
}

// --- hint overlay ------------------------------------------------------------------------

class TapRecorder : public HideAndShowVCDelegate {
public:
    // Counts each call and keeps the sender, so a test can check that the overlay passes itself.
    void taped(ui::Object& sender) override {
        ++taps;
        lastSender = &sender;
    }
    int taps = 0;
    ui::Object* lastSender = nullptr;
};

class OverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // With the virtual clock, time moves only through Clock::advance. Resetting the shared
        // animator stops animations left by earlier tests from ticking here.
        platform::Clock::enableVirtual();
        ui::Animator::shared().reset();
        window = std::make_shared<ui::Window>(ui::Rect{0, 0, 375, 667});
        overlay = std::make_shared<HideAndShowViewController>();
        // Stdout is captured only around addSubview, because adding the view prints the load line
        // that the first test checks.
        testing::internal::CaptureStdout();
        window->addSubview(overlay->view());
        loadLine = testing::internal::GetCapturedStdout();
        start = platform::Clock::now();
    }
    void TearDown() override { ui::Animator::shared().reset(); }
    // Advances to start + seconds in frames of at most 1/60 s, ticking the animator after each
    // one. The 1e-9 slack stops a tiny float remainder from adding one more near-empty frame. For
    // example, runTo(0.04) from start steps 1/60, 1/60 and then the 0.0067 left over.
    void runTo(double seconds) {
        while (platform::Clock::now() < start + seconds - 1e-9) {
            platform::Clock::advance(
                std::min(1.0 / 60.0, start + seconds - platform::Clock::now()));
            ui::Animator::shared().tick(platform::Clock::now());
        }
    }
    // Finger i gets touch id i at (100 + 10i, 100), so two fingers touch (100, 100) and (110,
    // 100), all in the same phase.
    void fingers(ui::TouchPhase phase, int count) {
        for (int i = 0; i < count; ++i) {
            window->handleTouch(phase, i, {100.0 + 10 * i, 100});
        }
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<HideAndShowViewController> overlay;
    std::string loadLine;
    double start = 0.0;
};

TEST_F(OverlayTest, EachTouchesBeganReachesTheDelegateOnceAndGoesNoFurther) {
    EXPECT_EQ(loadLine, "hide view loaded \n");
    fingers(ui::TouchPhase::Began, 1); // no delegate: ignored
    fingers(ui::TouchPhase::Ended, 1);

    TapRecorder hub;
    overlay->setDelegate(&hub);
    // Counts touches the window found no taker for; a count of 0 shows the overlay takes every
    // touch and passes none on.
    int untaken = 0;
    window->setUntakenTouchHandler([&](ui::TouchPhase, long, Point) { ++untaken; });
    fingers(ui::TouchPhase::Began, 1);
    fingers(ui::TouchPhase::Ended, 1);
    EXPECT_EQ(hub.taps, 1);
    EXPECT_EQ(hub.lastSender, overlay.get());

    // One event holding two fingers is one touches-began.
    auto a = std::make_shared<ui::Touch>(1, Point{10, 10});
    auto b = std::make_shared<ui::Touch>(2, Point{20, 20});
    // Calling touchesBegan directly with a set of two touches sends one event, which counts as one
    // tap.
    overlay->touchesBegan(ui::TouchSet({a, b}));
    EXPECT_EQ(hub.taps, 2);
    // Ended and cancelled sets add no taps; only touches-began reaches the delegate.
    overlay->touchesEnded(ui::TouchSet({a, b}));
    overlay->touchesCancelled(ui::TouchSet({a, b}));
    fingers(ui::TouchPhase::Began, 1);
    // The begin through the window makes the third tap; cancelling all touches afterwards adds
    // none.
    window->cancelAllTouches();
    EXPECT_EQ(hub.taps, 3);
    EXPECT_EQ(untaken, 0);
}

TEST_F(OverlayTest, FlushBlinksTwiceThenRestsFaintOverClear) {
    const ui::Color grey{0.2f, 0.2f, 0.2f, 1.0f};
    overlay->flush();
    ui::View& v = *overlay->view();
    // flush sets alpha to 0 without animation, so the presentation value is 0 before any tick.
    EXPECT_EQ(v.presentationAlpha(), 0.0f) << "at once";
    EXPECT_EQ(v.backgroundColor(), grey);
    // 0 -> 1 (0.5 s), -> 0 (0.5 s), -> 1 (1 s), -> 0.1 and clear (1 s); each step starts on the
    // frame after the one before ends, so each reaches its end value exactly.
    struct Leg {
        double until;
        bool rising;
        float reached;
    };
    // Each leg runs frame by frame and keeps the highest (rising) or lowest (falling) presentation
    // alpha seen. The deadlines 0.6, 1.15 and 2.2 s fall a little after the steps end at 0.5, 1.0
    // and 2.0 s.
    for (const Leg& leg : {Leg{0.6, true, 1.0f}, Leg{1.15, false, 0.0f}, Leg{2.2, true, 1.0f}}) {
        float extreme = leg.rising ? 0.0f : 1.0f;
        while (platform::Clock::now() < start + leg.until) {
            // runTo takes a time relative to start, so this call advances exactly one 1/60 s
            // frame.
            runTo(platform::Clock::now() - start + 1.0 / 60.0);
            extreme = leg.rising ? std::max(extreme, v.presentationAlpha())
                                 : std::min(extreme, v.presentationAlpha());
        }
        EXPECT_EQ(extreme, leg.reached) << "by " << leg.until << " s";
    }
    // 3.2 s is past the last one-second step, so alpha rests at 0.1, the background is clear and
    // no animation is left.
    runTo(3.2);
    EXPECT_EQ(v.presentationAlpha(), 0.1f);
    EXPECT_EQ(v.presentationBackgroundColor(), ui::Color::clear());
    EXPECT_FALSE(ui::Animator::shared().isBusy());
}

// --- steam -------------------------------------------------------------------------------

TEST(SteamView, TheCellIsSetUpOnceWithItsLifetimeByScreenHeight) {
    // Points the main bundle at the test resources, so the cell's contents image can be loaded.
    platform::Bundle::main().setResourceDirectory(ONDIX_BUNDLE_DIR);
    struct Case {
        double w, h;
        float lifetime;
    };
    // Only the rows whose height is exactly 1024 get 25. Heights 667, 768 and 1366 get 15, so a
    // taller screen does not mean a longer lifetime.
    for (const Case& c : {Case{768, 1024, 25}, Case{1366, 1024, 25}, Case{375, 667, 15},
                          Case{1024, 768, 15}, Case{1024, 1366, 15}}) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        platform::setMainScreenBounds(c.w, c.h);
        QKSteamView steam(ui::Rect{0, 0, 50, 50}); // its own size does not matter
        // Exactly one cell, so each construction sets the cell up once and does not add another.
        ASSERT_EQ(steam.emitterCells().size(), 1u);
        const ui::EmitterCell& cell = *steam.emitterCells()[0];
        EXPECT_EQ(cell.lifetime, c.lifetime);
        EXPECT_EQ(cell.name, "steam");
        EXPECT_EQ(cell.birthRate, 15.0f);
        EXPECT_EQ(cell.lifetimeRange, 20.0f);
        EXPECT_EQ(cell.color, ui::Color::white());
        EXPECT_NE(cell.contents, nullptr) << "steam-particle3@2x.png";
        EXPECT_EQ(cell.velocity, 5.0f);
        EXPECT_EQ(cell.velocityRange, 25.0f);
        // FLOAT_EQ allows a few units of float rounding, which exact equality would not.
        EXPECT_FLOAT_EQ(cell.emissionRange, 0.7853981633974483f);
        EXPECT_EQ(cell.spin, 0.0f);
        EXPECT_EQ(cell.spinRange, 3.0f);
        EXPECT_EQ(steam.renderMode(), ui::EmitterRenderMode::Additive);
        EXPECT_EQ(steam.emitterShape(), ui::EmitterShape::Line);
    }
    platform::setMainScreenBounds(375, 667);
}

TEST(SteamView, TheLineFollowsTheBottomEdgeThroughEveryResize) {
    // Registers the app's view class names, so the loader can build "QKSteamView". The owner is
    // null because this JSON has no outlets.
    registerScreenViewClasses();
    auto result = ui::InterfaceLoader::loadFromString(
        R"({"view": {"class": "QKSteamView", "frame": [0, 567, 375, 100]}})", "steam.json",
        nullptr);
    ASSERT_NE(result.view, nullptr) << result.error;
    auto* steam = dynamic_cast<QKSteamView*>(result.view.get());
    ASSERT_NE(steam, nullptr);
    EXPECT_EQ(steam->emitterPosition(), (Point{187.5, 100}));
    EXPECT_EQ(steam->emitterSize(), (ui::Size{375, 0}));

    // The frame's origin (20, 40) plays no part; only the 300 x 100 size moves the line.
    steam->setFrame({20, 40, 300, 100});
    EXPECT_EQ(steam->emitterPosition(), (Point{150, 100}));
    EXPECT_EQ(steam->emitterSize(), (ui::Size{300, 0}));
    // Setting bounds directly also updates the line: 200 x 60 gives (100, 60).
    steam->setBounds({0, 0, 200, 60});
    EXPECT_EQ(steam->emitterPosition(), (Point{100, 60}));
    EXPECT_EQ(steam->emitterSize(), (ui::Size{200, 0}));
}

TEST(SteamView, SteamRisesFromTheBottomLine) {
    platform::setMainScreenBounds(375, 667);
    QKSteamView steam(ui::Rect{0, 0, 300, 100});
    // The call at 0.0 sets the start time. The 60 frames of 1/60 s that follow run one simulated
    // second.
    steam.advance(0.0);
    for (int frame = 1; frame <= 60; ++frame) {
        steam.advance(frame / 60.0);
    }
    ASSERT_GT(steam.particles().size(), 5u);
    int rising = 0;
    for (const auto& p : steam.particles()) {
        // Born on the line, somewhere along its 300 points.
        EXPECT_GE(p.position.x, -50.0);
        EXPECT_LE(p.position.x, 350.0);
        // Negative y counts as rising, because y grows downward here: the line sits at y = height,
        // the bottom edge.
        rising += p.velocity.y < 0.0 ? 1 : 0;
    }
    // Doubling the rising count and comparing it with the total requires strictly more than half.
    EXPECT_GT(rising * 2, static_cast<int>(steam.particles().size())) << "most go up";
    // Drawn faint when young and when old, never popping in or out.
    ui::EmitterView::Particle p = steam.particles().front();
    p.lifetime = 10.0f;
    p.alpha = 1.0f;
    // Alpha is 0 at ages 0 and 10 and full at 5. It is near half both at 0.5 and at 8, so it rises
    // within the first half second but falls over the last two seconds.
    for (const auto& [age, low, high] :
         {std::tuple{0.0f, 0.0f, 0.0f}, std::tuple{0.5f, 0.4f, 0.6f}, std::tuple{5.0f, 1.0f, 1.0f},
          std::tuple{8.0f, 0.4f, 0.6f}, std::tuple{10.0f, 0.0f, 0.0f}}) {
        p.age = age;
        EXPECT_GE(ui::EmitterView::displayAlpha(p), low) << age;
        EXPECT_LE(ui::EmitterView::displayAlpha(p), high) << age;
    }
}

} // namespace

// Named and block view animations against the virtual clock.

#include "platform/foundation/Clock.h"
#include "platform/ui/Animator.h"
#include "platform/ui/View.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using ui::AnimationCurve;
using ui::Point;
using ui::View;
namespace Option = ui::AnimationOption;

// Every test starts with an empty shared animator, the virtual clock on, and a fresh 10 x 10 view;
// tests that run several cases call SetUp() again to get the same fresh start.
class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SetUp runs before every test and again inside some, so the clock is switched to virtual
        // only the first time.
        if (!platform::Clock::isVirtual()) {
            platform::Clock::enableVirtual();
        }
        ui::Animator::shared().reset();
        // at() measures its times from this virtual instant.
        start = platform::Clock::now();
        view = std::make_shared<View>(ui::Rect{0, 0, 10, 10});
    }
    void TearDown() override { ui::Animator::shared().reset(); }

    // Moves the clock to `seconds` after the test's start and runs a frame's tick.
    void at(double seconds) {
        // Advances by the gap to the target, so times are absolute within the test: with start 3.0
        // and now 3.5, at(1.0) moves the clock 0.5 to 4.0, and repeating the same time moves it by
        // zero.
        platform::Clock::advance(start + seconds - platform::Clock::now());
        ui::Animator::shared().tick(platform::Clock::now());
    }

    double start = 0.0;
    std::shared_ptr<View> view;
};

TEST_F(AnimationTest, CurvesAtQuarterHalfAndThreeQuarters) {
    struct Case {
        AnimationCurve curve;
        unsigned option;
        double q1, q2, q3; // reference values of Core Animation's Bezier curves
    };
    const Case cases[] = {
        {AnimationCurve::EaseInOut, Option::CurveEaseInOut, 0.129162, 0.5, 0.870838},
        {AnimationCurve::EaseIn, Option::CurveEaseIn, 0.093465, 0.315357, 0.621862},
        {AnimationCurve::EaseOut, Option::CurveEaseOut, 0.378138, 0.684643, 0.906535},
        {AnimationCurve::Linear, Option::CurveLinear, 0.25, 0.5, 0.75},
    };
    for (const Case& c : cases) {
        // Replaces the view and clears the animator, so each curve starts at alpha 0 and time 0.
        SetUp();
        view->setAlpha(0.0f);
        // With a 2 s duration, at(0.5), at(1.0) and at(1.5) sample the curve at a quarter, a half
        // and three quarters.
        View::animate(2.0, 0.0, c.option, [&] { view->setAlpha(1.0f); });
        EXPECT_FLOAT_EQ(view->alpha(), 1.0f) << "the model value is set at once";
        EXPECT_FLOAT_EQ(view->presentationAlpha(), 0.0f);
        at(0.5);
        EXPECT_NEAR(view->presentationAlpha(), c.q1, 1e-4);
        at(1.0);
        EXPECT_NEAR(view->presentationAlpha(), c.q2, 1e-4);
        at(1.5);
        EXPECT_NEAR(view->presentationAlpha(), c.q3, 1e-4);
        at(2.0);
        EXPECT_FLOAT_EQ(view->presentationAlpha(), 1.0f);
        // Once the duration has passed the animation is gone from the animator.
        EXPECT_FALSE(ui::Animator::shared().isBusy());

        // The named form with the same curve gives the same values.
        SetUp();
        view->setAlpha(0.0f);
        View::beginAnimations("curve");
        View::setAnimationDuration(2.0);
        View::setAnimationCurve(c.curve);
        view->setAlpha(1.0f);
        View::commitAnimations();
        at(0.5);
        EXPECT_NEAR(view->presentationAlpha(), c.q1, 1e-4);
    }
}

TEST_F(AnimationTest, NamedBlocksDefaultToAFifthOfASecondEasedInAndOut) {
    std::vector<std::pair<std::string, bool>> stops;
    view->setCenter({0, 0});
    View::beginAnimations("intoAnimation");
    View::setAnimationDidStop(
        [&](const std::string& name, bool finished) { stops.emplace_back(name, finished); });
    view->setCenter({100, 40});
    View::commitAnimations();
    EXPECT_EQ(view->center(), (Point{100, 40}));
    // The default 0.2 s makes 0.05 a quarter: the ease-in-out value 0.129162 times the 100-point
    // move gives 12.9162; at 0.1 the curve is at 0.5, so the centre is at (50, 20).
    at(0.05);
    EXPECT_NEAR(view->presentationCenter().x, 12.9162, 1e-2);
    at(0.1);
    EXPECT_NEAR(view->presentationCenter().x, 50, 1e-6);
    EXPECT_NEAR(view->presentationCenter().y, 20, 1e-6);
    // The did-stop callback runs only when the animation ends, with the name given to
    // beginAnimations.
    EXPECT_TRUE(stops.empty());
    at(0.2);
    EXPECT_EQ(view->presentationCenter(), (Point{100, 40}));
    EXPECT_EQ(stops, (std::vector<std::pair<std::string, bool>>{{"intoAnimation", true}}));
}

TEST_F(AnimationTest, ANewAnimationStartsFromWhatIsShownAndTheOldOneEndsUnfinished) {
    std::vector<std::string> done;
    view->setAlpha(0.0f);
    View::animate(
        1.0, 0.0, Option::CurveLinear, [&] { view->setAlpha(1.0f); },
        [&](bool f) { done.push_back(f ? "first finished" : "first replaced"); });
    at(0.5);
    EXPECT_NEAR(view->presentationAlpha(), 0.5, 1e-6);
    // The second animation goes from the shown 0.5 to 0 over 1 s, so at 1.0, half way, alpha is
    // 0.25.
    View::animate(
        1.0, 0.0, Option::CurveLinear, [&] { view->setAlpha(0.0f); },
        [&](bool f) { done.push_back(f ? "second finished" : "second replaced"); });
    EXPECT_NEAR(view->presentationAlpha(), 0.5, 1e-6);
    at(0.5); // the same frame: the replaced completion runs at the tick
    EXPECT_EQ(done, (std::vector<std::string>{"first replaced"}));
    at(1.0);
    EXPECT_NEAR(view->presentationAlpha(), 0.25, 1e-6);
    at(1.5);
    EXPECT_EQ(done, (std::vector<std::string>{"first replaced", "second finished"}));
    EXPECT_FLOAT_EQ(view->presentationAlpha(), 0.0f);
}

TEST_F(AnimationTest, ASetOutsideAnAnimationShowsAtOnceAndEndsTheRunningOne) {
    // The pointer flash: alpha 1 at once, then a fade; a second flash restarts from full.
    bool firstFinished = true;
    view->setAlpha(1.0f);
    View::animate(
        0.7, 0.0, Option::CurveLinear, [&] { view->setAlpha(0.0f); },
        [&](bool f) { firstFinished = f; });
    at(0.35);
    EXPECT_NEAR(view->presentationAlpha(), 0.5, 1e-6);
    // A plain set replaces the running fade, which then reports unfinished, and shows 1 straight
    // away.
    view->setAlpha(1.0f);
    EXPECT_FLOAT_EQ(view->presentationAlpha(), 1.0f);
    View::animate(0.7, 0.0, Option::CurveLinear, [&] { view->setAlpha(0.0f); });
    // A quarter of the new 0.7 s fade has passed, so alpha is 1 - 0.25 = 0.75.
    at(0.35 + 0.175);
    EXPECT_NEAR(view->presentationAlpha(), 0.75, 1e-6);
    EXPECT_FALSE(firstFinished);
}

TEST_F(AnimationTest, TheOldValueShowsDuringADelay) {
    bool finished = false;
    view->setAlpha(0.0f);
    View::animate(
        0.5, 1.0, Option::CurveLinear, [&] { view->setAlpha(1.0f); },
        [&](bool f) { finished = f; });
    // With a 1 s delay and a 0.5 s duration the change runs from 1.0 to 1.5, so 0.9 still shows 0
    // and 1.25 shows half.
    at(0.9);
    EXPECT_FLOAT_EQ(view->presentationAlpha(), 0.0f);
    at(1.25);
    EXPECT_NEAR(view->presentationAlpha(), 0.5, 1e-6);
    at(1.5);
    EXPECT_TRUE(finished);
}

TEST_F(AnimationTest, RepeatCountsAndAutoreverse) {
    // The MIDI label's blink, step 2: 0.25 s legs, repeat and autoreverse, count 0.25 — a
    // quarter of one there-and-back, so half the forward leg, then the model value shows.
    std::vector<double> doneAt;
    view->setAlpha(1.0f);
    View::animate(
        0.25, 0.0, Option::Repeat | Option::Autoreverse | Option::CurveLinear,
        [&] {
            // Set inside the block, the count applies to the animation the block creates.
            View::setAnimationRepeatCount(0.25f);
            view->setAlpha(0.0f);
        },
        [&](bool) { doneAt.push_back(platform::Clock::now() - start); });
    // The forward leg is linear from 1 to 0 over 0.25 s: 0.0625 gives 1 - 0.25 = 0.75 and 0.12
    // gives 1 - 0.48 = 0.52; the quarter cycle ends at 0.125 with the completion.
    at(0.0625);
    EXPECT_NEAR(view->presentationAlpha(), 0.75, 1e-6);
    at(0.12);
    EXPECT_NEAR(view->presentationAlpha(), 0.52, 1e-6);
    at(0.125);
    EXPECT_FLOAT_EQ(view->presentationAlpha(), 0.0f);
    ASSERT_EQ(doneAt.size(), 1u);
    EXPECT_NEAR(doneAt[0], 0.125, 1e-9);

    // Autoreverse over one full cycle: forward, back, then the model value.
    SetUp();
    view->setAlpha(0.0f);
    View::beginAnimations("blink");
    View::setAnimationDuration(1.0);
    View::setAnimationCurve(AnimationCurve::Linear);
    View::setAnimationRepeatAutoreverses(true);
    View::setAnimationRepeatCount(1.0f);
    view->setAlpha(1.0f);
    View::commitAnimations();
    // One 1 s leg forward and one back: 1.5 is half way back (0.5), 1.75 three quarters back
    // (0.25), and at 2.0 the model value 1 shows.
    at(0.5);
    EXPECT_NEAR(view->presentationAlpha(), 0.5, 1e-6);
    at(1.5);
    EXPECT_NEAR(view->presentationAlpha(), 0.5, 1e-6);
    at(1.75);
    EXPECT_NEAR(view->presentationAlpha(), 0.25, 1e-6);
    at(2.0);
    EXPECT_FLOAT_EQ(view->presentationAlpha(), 1.0f);

    // Repeat without a count runs until replaced.
    SetUp();
    view->setAlpha(0.0f);
    View::animate(0.1, 0.0, Option::Repeat | Option::CurveLinear, [&] { view->setAlpha(1.0f); });
    // 10.05 s is 100 whole 0.1 s cycles and a half, so alpha is about 0.5 and the animation still
    // runs.
    at(10.05);
    EXPECT_NEAR(view->presentationAlpha(), 0.5, 1e-3);
    EXPECT_EQ(ui::Animator::shared().runningCount(), 1u);
}

TEST_F(AnimationTest, ABlockEndsUnfinishedWhenAnyOfItsPropertiesIsReplaced) {
    std::vector<bool> results;
    auto other = std::make_shared<View>(ui::Rect{0, 0, 10, 10});
    View::animate(
        1.0,
        [&] {
            view->setAlpha(0.0f);
            other->setCenter({50, 50});
        },
        [&](bool f) { results.push_back(f); });
    at(0.5);
    // Replacing the animated centre ends the whole block unfinished, and its completion runs once
    // for both properties.
    other->setCenter({0, 0}); // replaces one of the two
    at(1.0);
    EXPECT_EQ(results, (std::vector<bool>{false}));

    // A block that changes nothing completes at the next tick, finished.
    View::animate(
        1.0, [] {}, [&](bool f) { results.push_back(f); });
    // The empty block's completion has not run yet; it runs at the next tick.
    EXPECT_EQ(results.size(), 1u);
    at(1.0);
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
}

TEST_F(AnimationTest, TransformsTurnAndColoursBlend) {
    View::animate(1.0, 0.0, Option::CurveLinear, [&] {
        view->setTransform(ui::Transform::rotation(M_PI / 2));
        view->setBackgroundColor({1, 0, 0, 1});
    });
    at(0.5);
    EXPECT_NEAR(view->presentationTransform().rotationAngle(), M_PI / 4, 1e-9);
    EXPECT_NEAR(view->presentationBackgroundColor().r, 0.5, 1e-6);
    EXPECT_NEAR(view->presentationBackgroundColor().a, 0.5, 1e-6);

    // An absolute turn from 90 to 200 degrees goes the short way round (through 145, not
    // back through 0).
    at(1.0);
    const double deg = M_PI / 180.0;
    // From 90 to 200 degrees is 110 the short way, so half way is 145; the final angle reads -160,
    // which is the same direction as 200.
    View::animate(1.0, 0.0, Option::CurveLinear,
                  [&] { view->setTransform(ui::Transform::rotation(200 * deg)); });
    at(1.5);
    EXPECT_NEAR(view->presentationTransform().rotationAngle(), 145 * deg, 1e-9);
    at(2.0);
    EXPECT_NEAR(view->presentationTransform().rotationAngle(), -160 * deg, 1e-9);
}

TEST_F(AnimationTest, CompletionsMayChainAndViewsMayDieMidway) {
    // Each step starts from the completion of the one before.
    std::vector<double> steps;
    view->setAlpha(0.0f);
    View::animate(
        0.25, 0.0, Option::CurveEaseOut, [&] { view->setAlpha(1.0f); },
        [&](bool) {
            steps.push_back(platform::Clock::now() - start);
            // Started from the first completion at about 0.25, this one waits 0.25 and runs 0.25,
            // ending near 0.75; the tolerances allow one and two 1/60 s frames.
            View::animate(
                0.25, 0.25, 0, [&] { view->setAlpha(0.0f); },
                [&](bool) { steps.push_back(platform::Clock::now() - start); });
        });
    for (int frame = 1; frame <= 60; ++frame) {
        at(frame / 60.0);
    }
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_NEAR(steps[0], 0.25, 1.0 / 60.0);
    EXPECT_NEAR(steps[1], 0.75, 2.0 / 60.0);

    bool finished = true;
    auto doomed = std::make_shared<View>();
    View::animate(
        1.0, [&] { doomed->setAlpha(0.0f); }, [&](bool f) { finished = f; });
    // Releasing the view before any tick ends its animation unfinished and leaves the animator
    // idle.
    doomed.reset();
    at(2.0);
    EXPECT_FALSE(finished);
    EXPECT_FALSE(ui::Animator::shared().isBusy());
}

TEST_F(AnimationTest, DisabledAnimationsSetAtOnce) {
    // The flag is static on View, so the test turns it back on before it ends.
    View::setAnimationsEnabled(false);
    View::animate(1.0, [&] { view->setAlpha(0.25f); });
    EXPECT_FLOAT_EQ(view->presentationAlpha(), 0.25f);
    View::setAnimationsEnabled(true);
}

} // namespace

// The start-up screen and the information screen, each on its own, on the virtual clock.

#include "app/ZQInfoViewController.h"
#include "app/ZQStartUpAnimationViewController.h"
#include "app/ZQSwitchView.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComposeSheet.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/StorePage.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using ui::Point;
using ui::TouchPhase;

// The longest step runTo takes: one frame at 60 per second.
constexpr double kFrame = 1.0 / 60.0;

// The virtual clock, a key window of the screen's size and the bundle of the build.
class ScreenTest : public ::testing::Test {
protected:
    // Every ScreenTest starts on a 375 × 667 point screen.
    void SetUp() override { prepare(375, 667); }
    // Shared singletons are reset, the URL opener removed and any alert still shown dismissed, so
    // the next test starts with none of them.
    void TearDown() override {
        ui::Animator::shared().reset();
        platform::RunLoop::main().reset();
        platform::NotificationCenter::defaultCenter().reset();
        ui::Application::shared().setURLOpener(nullptr);
        for (ui::AlertView* alert : ui::AlertView::visibleAlerts()) {
            alert->dismiss(0);
        }
    }

    // The virtual clock comes first so the run loop and start use it; the screen size is set
    // before the window so the window takes those bounds; start is read last, after all resets.
    void prepare(double width, double height) {
        platform::Clock::enableVirtual();
        platform::RunLoop::main().reset();
        platform::Bundle::main().setResourceDirectory(ONDIX_BUNDLE_DIR);
        platform::NotificationCenter::defaultCenter().reset();
        ui::Animator::shared().reset();
        ui::Image::clearCache();
        ui::Screen::main().setSize({width, height});
        window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
        window->makeKey();
        start = platform::Clock::now();
    }

    // Runs frames (timers, then the animations' tick) until `seconds` after the start.
    void runTo(double seconds) {
        // Steps at most one frame at a time, firing the run loop's timers before each animator
        // tick; the last step is cut to land on the target, and the 1e-9 margin stops a rounding
        // remainder from adding a further tiny step.
        while (platform::Clock::now() < start + seconds - 1e-9) {
            const double step = std::min(kFrame, start + seconds - platform::Clock::now());
            platform::RunLoop::main().advanceBy(step);
            ui::Animator::shared().tick(platform::Clock::now());
        }
    }

    // Began and Ended at one point with no time between: a tap with touch id 1.
    void tapAt(Point p) {
        window->handleTouch(TouchPhase::Began, 1, p);
        window->handleTouch(TouchPhase::Ended, 1, p);
    }
    // A failed ASSERT here returns from this helper only; the test body goes on and its later
    // checks fail instead.
    void tapView(const char* id) {
        ui::View* v = window->viewWithId(id);
        ASSERT_NE(v, nullptr) << id;
        tapAt(v->convertToWindow(v->bounds().center()));
    }

    std::shared_ptr<ui::Window> window;
    double start = 0.0;
};

// --- the start-up screen -----------------------------------------------------------------

class StartUpTest : public ScreenTest {
protected:
    // hubView is the full-screen parent the start-up view is added to, and shown() checks against
    // it; a 1 s fade time gives the fades that the test names time, such as 2 s to 3 s, and
    // beginAnimation starts the timed fade at 6 s.
    void SetUp() override {
        ScreenTest::SetUp();
        hubView = std::make_shared<ui::View>(ui::Screen::main().bounds());
        window->addSubview(hubView);
        startUp =
            std::make_shared<ZQStartUpAnimationViewController>("ZQStartUpAnimationViewController");
        startUp->setFadeOutTime(1.0f);
        hubView->addSubview(startUp->view());
        startUp->beginAnimation();
    }
    bool shown() const { return startUp->view()->superview() == hubView.get(); }
    // The value as drawn mid-animation, unlike alpha(), which is the target value.
    float alpha() const { return startUp->view()->presentationAlpha(); }

    std::shared_ptr<ui::View> hubView;
    std::shared_ptr<ZQStartUpAnimationViewController> startUp;
};

// A fade started by fadeOut at 2 s runs to 3 s and removes the view; the timed fade later finds it
// already gone.
TEST_F(StartUpTest, SamplesLoadedAtTwoSecondsFadeFromTwoToThreeAndTheTimerFadesAgainAtSix) {
    runTo(2.0);
    startUp->fadeOut(); // the hub: samples loaded
    runTo(2.5);
    EXPECT_NEAR(alpha(), 0.5f, 0.02f) << "ease in, ease out: half way at half time";
    runTo(2.98);
    EXPECT_TRUE(shown());
    runTo(3.02);
    EXPECT_FALSE(shown()) << "removed at 3.0 s";
    EXPECT_EQ(startUp->view()->alpha(), 0.0f);
    runTo(7.5); // the timer's fade at 6.0 s and its removal at 7.0 s find no superview
    EXPECT_FALSE(shown());
    EXPECT_EQ(startUp->view()->alpha(), 0.0f);
}

TEST_F(StartUpTest, StillLoadingAtSixSecondsTheTimerFadesAndTheHubsLateCallDoesNoHarm) {
    // The weak pointer shows when the controller is destroyed without keeping it alive itself.
    std::weak_ptr<ZQStartUpAnimationViewController> alive = startUp;
    startUp.reset(); // only the pending timed call holds it now
    runTo(5.98);
    // Still alive at 5.98 s although the test holds no strong reference.
    ASSERT_FALSE(alive.expired());
    EXPECT_EQ(alive.lock()->view()->presentationAlpha(), 1.0f);
    runTo(6.5);
    // Half way through the one-second timed fade that began at 6 s.
    EXPECT_NEAR(alive.lock()->view()->presentationAlpha(), 0.5f, 0.02f);
    EXPECT_NE(alive.lock()->view()->superview(), nullptr);
    // A strong reference again, for shown() and the late fadeOut call.
    startUp = alive.lock();
    runTo(7.02);
    EXPECT_FALSE(shown()) << "removed at 7.0 s";
    startUp->fadeOut(); // the samples arrive late
    runTo(8.5);
    EXPECT_FALSE(shown());
    // The late fadeOut left nothing in the parent.
    EXPECT_EQ(hubView->subviews().size(), 0u);

    // Let go, nothing pending holds it any more.
    startUp.reset();
    // The reference just dropped was the last one, so nothing from the finished timers still holds
    // the controller.
    EXPECT_TRUE(alive.expired());
}

// Each case fixes a screen and checks the file chosen, the left image's name and the three
// centres; 1366 high uses the phone file, so the larger file goes with a height of exactly 1024.
TEST(StartUpLayout, ImagesAndPlacesFollowTheScreenHeightInWholePoints) {
    struct Case {
        double width, height;
        const char* nib;
        const char* logoLeftImage;
        Point left, right, dev; // expected centres
    };
    // The left piece is 160 points wide on phones and 280 on the 1024-point screen.
    const Case cases[] = {
        {375,
         667,
         "ZQStartUpAnimationViewController",
         "startAnimation_On",
         {187 - 160.0 / 3 + 10, 140},
         {217, 140},
         {187, 210}},
        {768,
         1024,
         "ZQStartUpAnimationViewController_iPad",
         "startAnimation_On_iPad",
         {384 - 280.0 / 3 + 10, 140},
         {429, 140},
         {384, 240}},
        {1024,
         1366,
         "ZQStartUpAnimationViewController",
         "startAnimation_On",
         {512 - 160.0 / 3 + 10, 140},
         {542, 140},
         {512, 210}},
        {1366,
         1024,
         "ZQStartUpAnimationViewController_iPad",
         "startAnimation_On_iPad",
         {683 - 280.0 / 3 + 10, 140},
         {728, 140},
         {683, 240}},
    };
    // No fixture here, so the test sets the bundle itself and restores the screen size at the end.
    platform::Bundle::main().setResourceDirectory(ONDIX_BUNDLE_DIR);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nib + std::string(" at height ") + std::to_string(c.height));
        ui::Screen::main().setSize({c.width, c.height});
        // Cleared so images load for this case's size, not the last case's.
        ui::Image::clearCache();
        EXPECT_EQ(ZQStartUpAnimationViewController::nibNameForScreenHeight(c.height), c.nib);
        EXPECT_EQ(ZQStartUpAnimationViewController::imageNamesForScreenHeight(c.height).logoLeft,
                  c.logoLeftImage);
        // From the interface file, and without one (the initialiser's own image views).
        for (const std::string& nib : {std::string(c.nib), std::string()}) {
            SCOPED_TRACE(nib.empty() ? "no interface file" : "interface file");
            auto startUp = std::make_shared<ZQStartUpAnimationViewController>(nib);
            ASSERT_NE(startUp->view(), nullptr);
            EXPECT_EQ(startUp->screenWidth(), static_cast<int>(c.width));
            EXPECT_EQ(startUp->screenHeight(), static_cast<int>(c.height));
            ASSERT_NE(startUp->logoLeft_imageView()->image(), nullptr);
            EXPECT_NEAR(startUp->logoLeft_imageView()->center().x, c.left.x, 1e-9);
            EXPECT_EQ(startUp->logoLeft_imageView()->center().y, c.left.y);
            EXPECT_EQ(startUp->logoRight_imageView()->center(), c.right);
            EXPECT_EQ(startUp->dev_imageView()->center(), c.dev);
            EXPECT_EQ(startUp->dev_imageView()->alpha(), 1.0f);
        }
    }
    // Puts the phone size back for tests that follow.
    ui::Screen::main().setSize({375, 667});
}

TEST(StartUpLayout, AMissingImageLeavesItsViewEmptyAndNamesIt) {
    // An empty interface name on a bundle that does not exist: every image load fails.
    platform::Bundle::main().setResourceDirectory("/nonexistent-bundle");
    ui::Image::clearCache();
    ui::Screen::main().setSize({375, 667});
    testing::internal::CaptureStderr();
    auto startUp = std::make_shared<ZQStartUpAnimationViewController>("");
    ASSERT_NE(startUp->view(), nullptr);
    const std::string log = testing::internal::GetCapturedStderr();
    // The log names the missing image.
    EXPECT_NE(log.find("startAnimation_dix"), std::string::npos) << log;
    EXPECT_EQ(startUp->logoRight_imageView()->image(), nullptr);
    // The view is still placed even with no image: half of 375 is 187, plus 30.
    EXPECT_EQ(startUp->logoRight_imageView()->center(), (Point{217, 140}));
    // The bundle and cache are restored for later tests.
    platform::Bundle::main().setResourceDirectory(ONDIX_BUNDLE_DIR);
    ui::Image::clearCache();
}

// --- the information screen --------------------------------------------------------------

class DoneRecorder : public ZQInfoDelegate {
public:
    // Records each sender's address so the test can check which object reported done.
    void doneButtonAction(ui::Object& sender) override { senders.push_back(&sender); }
    std::vector<ui::Object*> senders;
};

class InfoTest : public ScreenTest {
protected:
    // The URL opener records every URL and reports success; the observer turns each MIDI
    // notification's value into a bool, and std::any_cast throws if it holds another type.
    void SetUp() override {
        ScreenTest::SetUp();
        ui::Application::shared().setURLOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        platform::NotificationCenter::defaultCenter().addObserver(
            ZQInfoViewController::kMidiSwitchNotification, nullptr,
            [this](const platform::Notification& n) {
                midiPosts.push_back(std::any_cast<bool>(n.value));
            });
        info = std::make_shared<ZQInfoViewController>("ZQInfoViewController");
        window->addSubview(info->view());
        ASSERT_NE(info->midiOnOffswitchView(), nullptr);
        ASSERT_NE(info->midiAlertLabel(), nullptr);
    }

    // Touches at a fraction of the switch's width.
    void touchSwitch(TouchPhase phase, double fx) {
        ui::View& sw = *info->midiOnOffswitchView();
        const ui::Rect b = sw.bounds();
        window->handleTouch(phase, 2, sw.convertToWindow({b.width() * fx, b.height() / 2}));
    }
    void tapSwitch(double fx) {
        touchSwitch(TouchPhase::Began, fx);
        touchSwitch(TouchPhase::Ended, fx);
    }
    float labelAlpha() const { return info->midiAlertLabel()->presentationAlpha(); }

    std::shared_ptr<ZQInfoViewController> info;
    std::vector<std::string> opened;
    std::vector<bool> midiPosts;
};

TEST_F(InfoTest, TheLoadedScreenWiresTheSwitchHidesTheLabelAndNamesItsControls) {
    // The loaded screen is the switch's delegate.
    EXPECT_EQ(info->midiOnOffswitchView()->delegate(), info.get());
    EXPECT_EQ(info->midiAlertLabel()->alpha(), 0.0f);
    // Cell 1 is the OFF cell.
    EXPECT_EQ(info->midiOnOffswitchView()->currentValue(), 1) << "MIDI off";
    EXPECT_TRUE(midiPosts.empty()) << "nothing posted before the first touch";
    for (const char* id : {"doneButton", "midiSwitch", "facebookButton", "twitterButton",
                           "weiboButton", "rateButton", "otherAppsButton"}) {
        EXPECT_NE(window->viewWithId(id), nullptr) << id;
    }
    EXPECT_EQ(info->facebookButton().get(), window->viewWithId("facebookButton"));
    // Heights below 1024 get the base file; 1024 and above get the _1024 file.
    EXPECT_EQ(ZQInfoViewController::nibNameForScreenHeight(1023), "ZQInfoViewController");
    EXPECT_EQ(ZQInfoViewController::nibNameForScreenHeight(1024), "ZQInfoViewController_1024");
    EXPECT_EQ(ZQInfoViewController::nibNameForScreenHeight(1366), "ZQInfoViewController_1024");
}

TEST_F(InfoTest, OnTheSmallestPhoneEveryControlStaysOnScreen) {
    // The hub centres the 375 x 667 view on the screen; on 320 x 480 points the middle
    // 320 x 480 of it shows, and done must be among what shows.
    const ui::Rect visible{(375 - 320) / 2.0, (667 - 480) / 2.0, 320, 480};
    for (const char* id : {"doneButton", "midiSwitch", "facebookButton", "twitterButton",
                           "weiboButton", "rateButton", "otherAppsButton"}) {
        SCOPED_TRACE(id);
        const ui::Rect f = window->viewWithId(id)->frame();
        EXPECT_GE(f.minX(), visible.minX());
        EXPECT_LE(f.maxX(), visible.maxX());
        EXPECT_GE(f.minY(), visible.minY());
        EXPECT_LE(f.maxY(), visible.maxY());
    }
}

// On screens shorter than its file the information screen keeps its rows in order but closes
// the gaps between them until everything lies inside, 8 points clear of top and bottom; on a
// screen that holds the file nothing moves.
TEST_F(ScreenTest, TheInformationScreenClosesUpItsRowsOnShortScreensOnly) {
    // The views but the backdrop, in file order.
    auto framesAt = [this](double width, double height) {
        // Each call rebuilds clock, window and screen size, so each screen is laid out for its own
        // size.
        prepare(width, height);
        auto screen = std::make_shared<ZQInfoViewController>("ZQInfoViewController");
        const auto& root = screen->view();
        std::vector<ui::Rect> frames;
        for (const auto& sub : root->subviews()) {
            // The backdrop is the subview that fills the root's bounds exactly; the others keep
            // file order.
            if (sub->frame() != root->bounds()) {
                frames.push_back(sub->frame());
            }
        }
        return frames;
    };
    const std::vector<ui::Rect> file = framesAt(375, 667);
    // Done where the file puts it, and the credit line 40 points below it.
    EXPECT_NE(std::find(file.begin(), file.end(), ui::Rect{127.5, 516, 120, 40}), file.end());
    // The credit is centred too, (375 − 240) / 2 = 67.5, and starts at 596, 40 points below done's
    // bottom edge at 556.
    EXPECT_NE(std::find(file.begin(), file.end(), ui::Rect{67.5, 596, 240, 28}), file.end());

    // Both sizes are shorter than the 667-point file, so rows have to close up.
    for (const ui::Size size : {ui::Size{320, 480}, ui::Size{320, 568}}) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        const std::vector<ui::Rect> now = framesAt(size.width, size.height);
        // Same views in the same order, so index i is the same view at both sizes.
        ASSERT_EQ(now.size(), file.size());
        for (std::size_t i = 0; i < now.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_GE(now[i].minX(), 0.0);
            EXPECT_LE(now[i].maxX(), size.width);
            EXPECT_GE(now[i].minY(), 8.0 - 1e-9);
            EXPECT_LE(now[i].maxY(), size.height - 8.0 + 1e-9);
            // Only positions change; no view is resized.
            EXPECT_EQ(now[i].size, file[i].size);
            for (std::size_t j = 0; j < now.size(); ++j) {
                // For each pair the file places one above the other, the new gap is at least 0
                // (order kept, no overlap) and at most the file's gap.
                if (file[i].maxY() <= file[j].minY()) { // i above j: still, and no further
                    const double gap = now[j].minY() - now[i].maxY();
                    EXPECT_GE(gap, -1e-9) << "above " << j;
                    EXPECT_LE(gap, file[j].minY() - file[i].maxY() + 1e-9) << "above " << j;
                }
            }
        }
    }
}

TEST_F(InfoTest, TheSwitchPostsItsCellAsMidiOnOrOff) {
    // Three quarters across lies in cell 1, the OFF cell: false is posted and the label stays
    // hidden.
    tapSwitch(0.75);
    EXPECT_EQ(midiPosts, (std::vector<bool>{false})) << "the first touch, in cell 1: stays off";
    EXPECT_EQ(labelAlpha(), 0.0f);

    tapSwitch(0.25);
    EXPECT_EQ(midiPosts, (std::vector<bool>{false, true}));
    // The label's target alpha is 1 at once, before any frame runs.
    EXPECT_EQ(info->midiAlertLabel()->alpha(), 1.0f) << "the blink starts";

    // Another switch reporting to the screen is ignored.
    ZQSwitchView other;
    // Reports from a switch other than the screen's own post nothing.
    info->switcherChanged(other, 0);
    info->switcherChanged(other, 1);
    EXPECT_EQ(midiPosts.size(), 2u);
}

TEST_F(InfoTest, TheLabelBlinksInOutAndInAgainThenStays) {
    tapSwitch(0.25);
    // Step 1 fades in over 0.25 s; step 2 waits 0.25 s, then fades half way out in 0.125 s
    // (a quarter of a there-and-back) and drops to 0; step 3 waits 0.5 s and fades in over
    // 0.25 s (half of a there-and-back). Each completion lands on the next frame.
    runTo(0.125);
    // Ease-out puts the alpha above one half at half the fade time.
    EXPECT_GT(labelAlpha(), 0.5f) << "ease-out: most of the way in at half time";
    EXPECT_LT(labelAlpha(), 1.0f);
    runTo(0.4);
    EXPECT_EQ(labelAlpha(), 1.0f) << "step 2's delay";
    float lowest = 1.0f;
    // Samples every frame up to 0.7 s, keeping the lowest alpha above 0, so the drop to 0 after
    // step 2 does not count as its lowest point.
    while (platform::Clock::now() < start + 0.7) {
        runTo(platform::Clock::now() - start + kFrame);
        if (labelAlpha() > 0.0f) {
            lowest = std::min(lowest, labelAlpha());
        }
    }
    EXPECT_LT(lowest, 0.9f) << "step 2 ran";
    EXPECT_GT(lowest, 0.4f) << "it only goes half way out before dropping";
    runTo(0.9);
    // Within step 3's delay, after the drop.
    EXPECT_EQ(labelAlpha(), 0.0f) << "step 3's delay";
    runTo(1.27);
    // Part way through step 3's fade.
    EXPECT_GT(labelAlpha(), 0.0f);
    EXPECT_LT(labelAlpha(), 1.0f);
    runTo(1.5);
    EXPECT_EQ(labelAlpha(), 1.0f);
    // The animator holds nothing more once step 3 ends.
    EXPECT_FALSE(ui::Animator::shared().isBusy()) << "nothing follows step 3";
}

TEST_F(InfoTest, SwitchingOffHidesTheLabelAtOnceButARunningBlinkGoesOn) {
    // The touch starts in cell 0 and ends in cell 1, posting true and then false.
    touchSwitch(TouchPhase::Began, 0.25);
    runTo(0.1);
    touchSwitch(TouchPhase::Moved, 0.75);
    touchSwitch(TouchPhase::Ended, 0.75);
    EXPECT_EQ(midiPosts, (std::vector<bool>{true, false}));
    EXPECT_EQ(labelAlpha(), 0.0f) << "at once, without animation";
    runTo(2.0);
    // Hiding at once did not cancel the blink, which runs on to fully shown.
    EXPECT_EQ(labelAlpha(), 1.0f) << "the chain was not cancelled";
}

TEST_F(InfoTest, PostAlertsOnlyForSentTwitterAndWeiboPosts) {
    struct Case {
        const char* button;
        const char* result;     // "composePost" or "composeCancel"
        const char* alertTitle; // nullptr: no alert
    };
    const Case cases[] = {
        {"twitterButton", "composePost", "Twitter Message"},
        {"twitterButton", "composeCancel", nullptr},
        {"weiboButton", "composePost", "Weibo Message"},
        {"weiboButton", "composeCancel", nullptr},
        {"facebookButton", "composePost", nullptr},
        {"facebookButton", "composeCancel", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + c.result);
        // A fresh screen for every case; prepare resets the notification center first, so the
        // observer is not registered twice.
        SetUp();
        tapView(c.button);
        ASSERT_NE(info->slComposerSheet(), nullptr);
        EXPECT_EQ(info->presentedViewController(), info->slComposerSheet().get());
        testing::internal::CaptureStderr();
        // The composer's send and cancel controls are found by id in the window.
        tapView(c.result);
        const std::string log = testing::internal::GetCapturedStderr();
        // The completion is logged for sending and cancelling alike.
        EXPECT_NE(log.find("start completion block"), std::string::npos);
        const auto alerts = ui::AlertView::visibleAlerts();
        if (c.alertTitle == nullptr) {
            EXPECT_TRUE(alerts.empty());
        } else {
            ASSERT_EQ(alerts.size(), 1u);
            EXPECT_EQ(alerts[0]->title(), c.alertTitle);
            EXPECT_EQ(alerts[0]->message(), "Post Successfull");
            ASSERT_EQ(alerts[0]->numberOfButtons(), 1u);
            EXPECT_EQ(alerts[0]->buttonTitle(0), "Ok");
        }
        EXPECT_EQ(info->presentedViewController(), nullptr) << "the composer closed itself";
        TearDown();
    }
}

// The first share uses a screen with no text or link set.
TEST_F(InfoTest, EachShareUsesANewComposerWithTheScreensTextPictureAndLink) {
    tapView("twitterButton");
    auto first = info->slComposerSheet();
    EXPECT_EQ(first->initialText(), "") << "nothing set: passed as nothing";
    EXPECT_EQ(first->url(), "");
    tapView("composePost");
    // The first alert's only button closes it, so the second share's alert is then the only one
    // shown.
    tapView("alertButton0");

    info->setSharingText("Listen: Ondix");
    info->setSharingText_for_weibo("Ondix for Weibo");
    info->setSharingUrl("https://ondix.example/");
    tapView("twitterButton");
    auto second = info->slComposerSheet();
    // Each share makes a new composer, not the earlier one reused.
    EXPECT_NE(second, first);
    EXPECT_EQ(second->initialText(), "Listen: Ondix");
    EXPECT_EQ(second->url(), "https://ondix.example/");
    tapView("composePost");
    const auto alerts = ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u) << "its own alert";
    EXPECT_EQ(alerts[0]->message(), "Post Successfull");
    tapView("alertButton0");

    tapView("weiboButton");
    EXPECT_EQ(info->slComposerSheet()->initialText(), "Ondix for Weibo");
    // The two sent posts each went through the URL opener; the composer just opened has not sent.
    EXPECT_EQ(opened.size(), 2u);
}

// A directory on PATH whose xdg-open writes its arguments, one a line, to a file.
class FakeOpener {
public:
    FakeOpener() {
        dir_ =
            std::filesystem::temp_directory_path() / ("ondix-opener-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        out_ = dir_ / "args.txt";
        // Removes output left by an earlier run with the same process id.
        std::filesystem::remove(out_);
        const auto script = dir_ / "xdg-open";
        // The script writes to args.tmp and then renames it to args.txt, so arguments() sees the
        // file only once it is complete.
        std::ofstream(script) << "#!/bin/sh\n"
                                 "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                              << (dir_ / "args.tmp").string() << "'\nmv '"
                              << (dir_ / "args.tmp").string() << "' '" << out_.string() << "'\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        oldPath_ = path ? path : "";
        setenv("PATH", (dir_.string() + ":" + oldPath_).c_str(), 1);
    }
    ~FakeOpener() {
        // PATH is restored and the directory removed; errors on removal are ignored through the
        // error code.
        setenv("PATH", oldPath_.c_str(), 1);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // The arguments once the opener has run (waits up to 20 s on a busy machine).
    std::vector<std::string> arguments() const {
        // Polls every 10 ms, up to 2000 times; if the file never appears the read below finds
        // nothing and the result is empty.
        for (int i = 0; i < 2000 && !std::filesystem::exists(out_); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::vector<std::string> args;
        std::ifstream in(out_);
        for (std::string line; std::getline(in, line);) {
            args.push_back(line);
        }
        return args;
    }

private:
    std::filesystem::path dir_;
    std::filesystem::path out_;
    std::string oldPath_;
};

TEST_F(InfoTest, ShareTextsReachTheOpenerAsOneEncodedArgumentNeverThroughAShell) {
    FakeOpener opener;
    ui::Application::shared().setURLOpener(nullptr); // the real opener: xdg-open
    // The text holds quotes, a semicolon, $( ), backquotes and an ampersand.
    info->setSharingText("it's \"on\"; $(rm -rf ~) `id` & more");
    tapView("twitterButton");
    ASSERT_NE(info->slComposerSheet(), nullptr);
    tapView("composePost");
    // Exactly one argument reaches the opener, with every such character percent-encoded in the
    // intent URL.
    EXPECT_EQ(opener.arguments(),
              (std::vector<std::string>{
                  "https://twitter.com/intent/tweet?text=it%27s%20%22on%22%3B%20%24%28rm%20-rf%20"
                  "~%29%20%60id%60%20%26%20more"}));
}

TEST_F(InfoTest, WithoutAnOpenerSharingIsUnavailableAndItsButtonsDoNothing) {
    const char* path = std::getenv("PATH");
    const std::string oldPath = path ? path : "";
    const auto empty = std::filesystem::temp_directory_path() / "ondix-no-opener";
    std::filesystem::create_directories(empty);
    // A PATH with only an empty directory finds no xdg-open, and with no URL opener installed,
    // sharing has nothing to open with.
    setenv("PATH", empty.c_str(), 1);
    ui::Application::shared().setURLOpener(nullptr);

    testing::internal::CaptureStderr();
    tapView("twitterButton");
    tapView("facebookButton");
    // Share buttons then neither present a composer nor write to stderr.
    const std::string silent = testing::internal::GetCapturedStderr();
    EXPECT_EQ(info->slComposerSheet(), nullptr);
    EXPECT_EQ(info->presentedViewController(), nullptr);
    EXPECT_EQ(silent, "") << "nothing shown or logged";

    testing::internal::CaptureStderr();
    // setButtonStatus logs each service's availability and dims a disabled button to alpha 0.5.
    info->setButtonStatus();
    const std::string log = testing::internal::GetCapturedStderr();
    for (const char* line :
         {"Facebook service is NOT available", "Twitter service is NOT available",
          "Weibo service is NOT available"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line;
    }
    EXPECT_FALSE(info->weiboButton()->isEnabled());
    EXPECT_EQ(info->weiboButton()->alpha(), 0.5f);

    // The store page cannot load either: nothing is shown.
    tapView("rateButton");
    // Drains the run loop so the store page's load attempt runs before the check.
    platform::RunLoop::main().drain();
    EXPECT_EQ(info->presentedViewController(), nullptr);

    // PATH comes back and an opener reporting success is installed, so services become available
    // again.
    setenv("PATH", oldPath.c_str(), 1);
    ui::Application::shared().setURLOpener([](const std::string&) { return true; });
    testing::internal::CaptureStderr();
    info->setButtonStatus();
    const std::string back = testing::internal::GetCapturedStderr();
    EXPECT_NE(back.find("Weibo service is available"), std::string::npos);
    EXPECT_TRUE(info->weiboButton()->isEnabled());
    EXPECT_EQ(info->weiboButton()->alpha(), 1.0f);
    // A new press makes a new attempt.
    tapView("rateButton");
    platform::RunLoop::main().drain();
    // The earlier failure did not stick: this press loads and presents the page.
    EXPECT_NE(info->presentedViewController(), nullptr);
}

TEST_F(InfoTest, StorePagesOpenInTheSoftwareCentreAndCloseWithDone) {
    tapView("rateButton");
    // Not shown until the run loop runs the load.
    EXPECT_EQ(info->presentedViewController(), nullptr) << "loads first";
    platform::RunLoop::main().drain();
    ASSERT_NE(info->presentedViewController(), nullptr);
    EXPECT_EQ(opened,
              (std::vector<std::string>{"appstream://" + ZQInfoViewController::rateAppId()}));
    tapView("storeDone");
    EXPECT_EQ(info->presentedViewController(), nullptr);

    // The other-apps page follows the same path with its own identifier.
    info->goToOtherApps();
    platform::RunLoop::main().drain();
    ASSERT_NE(info->presentedViewController(), nullptr);
    EXPECT_EQ(opened.back(), "appstream://" + ZQInfoViewController::otherAppsId());
}

TEST_F(InfoTest, IdentifiersThatAreNotAppStreamIdsShowNothing) {
    // Each of these is rejected before anything is opened: empty, no dot, empty segments, a
    // leading digit, or characters such as ';', '$', space, quotes and '/'.
    for (const char* id : {"", "123456", "org", "org..ondix", ".org.ondix", "org.ondix.",
                           "9org.ondix", "org.ondix;reboot", "org.$(id).x", "org.ondix x",
                           "org.\"ondix\"", "org/ondix", "https://ondix.org"}) {
        SCOPED_TRACE(id);
        info->evaluateWithAPPID(id);
        platform::RunLoop::main().drain();
        EXPECT_EQ(info->presentedViewController(), nullptr);
        EXPECT_TRUE(opened.empty());
    }
    // Dotted names are accepted, including ones with '_' and '-' and a trailing .desktop.
    for (const char* id :
         {"org.ondix.Ondix", "io.github.some_one.My-App", "org.gnome.Maps.desktop"}) {
        EXPECT_TRUE(ui::StorePage::isValidItemIdentifier(id)) << id;
    }
}

TEST_F(InfoTest, DoneGoesToTheDelegateWithTheScreenAsSender) {
    // Without a delegate the done button does nothing.
    tapView("doneButton"); // no delegate: nothing happens
    DoneRecorder hub;
    info->setDelegate(&hub);
    tapView("doneButton");
    ASSERT_EQ(hub.senders.size(), 1u);
    // The sender is the screen controller itself.
    EXPECT_EQ(hub.senders[0], info.get());
}

TEST_F(InfoTest, AMissingInterfaceFileGivesAnEmptyScreenThatStillWorks) {
    testing::internal::CaptureStderr();
    // The log names the interface file that could not be found.
    auto broken = std::make_shared<ZQInfoViewController>("NoSuchInfoScreen");
    ASSERT_NE(broken->view(), nullptr);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("NoSuchInfoScreen"), std::string::npos) << log;
    EXPECT_EQ(broken->midiOnOffswitchView(), nullptr);
    // Both calls run with no switch or buttons loaded and post nothing.
    broken->setButtonStatus();
    ZQSwitchView other;
    broken->switcherChanged(other, 0);
    EXPECT_TRUE(midiPosts.empty());
}

} // namespace

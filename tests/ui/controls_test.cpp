// Buttons, alerts, the share sheet, the store page and memory warnings.

#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComposeSheet.h"
#include "platform/ui/StorePage.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ui::ControlEvent;
using ui::ControlState;
using ui::Point;
using ui::Rect;
using ui::TouchPhase;

// Each test gets a 320 x 480 screen filled by a key window; untaken touches are counted, and URLs
// the app opens are recorded with the opener returning true, until TearDown removes the opener.
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui::Screen::main().setSize({320, 480});
        window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
        window->makeKey();
        window->setUntakenTouchHandler([this](TouchPhase, long, Point) { ++untaken; });
        ui::Application::shared().setURLOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override { ui::Application::shared().setURLOpener(nullptr); }

    // All three phases use touch 0; the move to upAt before lifting is what lets a test drag off a
    // control.
    void tap(Point at, Point upAt) {
        window->handleTouch(TouchPhase::Began, 0, at);
        window->handleTouch(TouchPhase::Moved, 0, upAt);
        window->handleTouch(TouchPhase::Ended, 0, upAt);
    }
    void tap(Point at) { tap(at, at); }
    // Taps the centre of the view with that id, converted to window coordinates; a missing id
    // fails the test and leaves the helper without tapping.
    void tapView(const char* id) {
        ui::View* v = window->viewWithId(id);
        ASSERT_NE(v, nullptr) << id;
        tap(v->convertToWindow(v->bounds().center()));
    }

    std::shared_ptr<ui::Window> window;
    std::vector<std::string> opened;
    int untaken = 0;
};

TEST_F(ControlsTest, ButtonsSendTouchUpInsideWithThemselvesAsSender) {
    auto button = std::make_shared<ui::Button>(Rect{100, 100, 80, 40});
    window->addSubview(button);
    std::vector<std::string> events;
    ui::Object* sender = nullptr;
    button->addTarget(
        [&](ui::Object& s) {
            events.push_back("up inside");
            sender = &s;
        },
        ControlEvent::TouchUpInside);
    button->addTarget([&](ui::Object&) { events.push_back("down"); }, ControlEvent::TouchDown);
    button->addTarget([&](ui::Object&) { events.push_back("up outside"); },
                      ControlEvent::TouchUpOutside);

    // Began and Ended alone, without a move, make a plain tap; the button is highlighted only
    // while the touch is down.
    window->handleTouch(TouchPhase::Began, 0, {140, 120});
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_EQ(button->state(), ControlState::Highlighted);
    window->handleTouch(TouchPhase::Ended, 0, {140, 120});
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(sender, button.get());

    // Lifting at (300, 300), outside the 100..180 by 100..140 button, gives down then up outside
    // instead of up inside.
    tap({140, 120}, {300, 300}); // dragged off before lifting
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up inside", "down", "up outside"}));
}

TEST_F(ControlsTest, ADisabledButtonTakesNoTouch) {
    auto below = std::make_shared<ui::Button>(Rect{0, 0, 320, 480});
    auto button = std::make_shared<ui::Button>(Rect{100, 100, 80, 40});
    window->addSubview(below);
    // Added after below, the small button is on top; disabled, it lets the tap through to the
    // full-screen button beneath.
    window->addSubview(button);
    int pressed = 0, belowPressed = 0;
    button->addTarget([&](ui::Object&) { ++pressed; }, ControlEvent::TouchUpInside);
    below->addTarget([&](ui::Object&) { ++belowPressed; }, ControlEvent::TouchUpInside);
    button->setEnabled(false);
    EXPECT_EQ(button->state(), ControlState::Disabled);
    tap({140, 120});
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(belowPressed, 1);
    button->setEnabled(true);
    tap({140, 120});
    EXPECT_EQ(pressed, 1);
}

TEST_F(ControlsTest, TitlesAndColoursFallBackToTheNormalState) {
    ui::Button button;
    button.setTitle("start");
    button.setTitleColor({0.15f, 0.15f, 0.15f, 1});
    // No highlighted title or disabled colour is set, so both fall back to the normal values.
    EXPECT_EQ(button.title(ControlState::Highlighted), "start");
    EXPECT_EQ(button.titleColor(ControlState::Disabled), (ui::Color{0.15f, 0.15f, 0.15f, 1}));
    button.setTitle("stop", ControlState::Disabled);
    button.setEnabled(false);
    // Once disabled, the current title is the disabled one, while title() with no state still
    // gives the normal one.
    EXPECT_EQ(button.currentTitle(), "stop");
    EXPECT_EQ(button.title(), "start");
}

TEST_F(ControlsTest, AlertsShowCentredOverEverythingAndReportTheButton) {
    auto button = std::make_shared<ui::Button>(Rect{0, 0, 320, 480});
    window->addSubview(button);
    int underneath = 0;
    button->addTarget([&](ui::Object&) { ++underneath; }, ControlEvent::TouchUpInside);

    int chosen = -1;
    {
        // The local pointer goes at the end of the block; the shown alert stays reachable through
        // visibleAlerts().
        auto alert = std::make_shared<ui::AlertView>("Twitter Message", "Post Successfull", "Ok");
        alert->setHandler([&](int index) { chosen = index; });
        alert->show();
    } // the window keeps it
    ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
    ui::AlertView* alert = ui::AlertView::visibleAlerts()[0];
    EXPECT_EQ(alert->title(), "Twitter Message");
    // The alert is the window's last subview, on top of the full-screen button.
    EXPECT_EQ(window->subviews().back().get(), alert);
    // The box sits in the middle of the screen.
    ui::View* ok = window->viewWithId("alertButton0");
    ASSERT_NE(ok, nullptr);
    // The box is the button's superview; its centre should match the screen's (160, 240).
    const ui::Rect box = ok->superview()->frame();
    EXPECT_NEAR(box.center().x, 160, 1);
    EXPECT_NEAR(box.center().y, 240, 1);

    tap({10, 10}); // outside the box: the backdrop takes it
    EXPECT_EQ(underneath, 0);
    EXPECT_EQ(chosen, -1);
    tapView("alertButton0");
    EXPECT_EQ(chosen, 0);
    // Choosing a button removes the alert, so the next tap reaches the button again.
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
    tap({10, 10});
    EXPECT_EQ(underneath, 1);

    // Cancel takes index 0 and "A" index 1.
    auto two = std::make_shared<ui::AlertView>("T", "", "Cancel", std::vector<std::string>{"A"});
    two->setHandler([&](int index) { chosen = index; });
    two->show();
    tapView("alertButton1");
    EXPECT_EQ(chosen, 1);
}

TEST_F(ControlsTest, TheShareSheetPostsToTheServicesWebAddress) {
    struct Case {
        ui::ShareService service;
        std::string expected;
    };
    // Each service has its own parameter names and order; in both values &, space, /, ?, : and =
    // are percent-encoded, and each escaped byte of the text becomes its own %XX.
    const Case cases[] = {
        {ui::ShareService::Twitter,
         "https://twitter.com/intent/"
         "tweet?text=Ondix%20%26%20%E2%99%AA&url=https%3A%2F%2Fex.am%2Fp%3Fa%3D1"},
        {ui::ShareService::Facebook,
         "https://www.facebook.com/sharer/"
         "sharer.php?u=https%3A%2F%2Fex.am%2Fp%3Fa%3D1&quote=Ondix%20%26%20%E2%99%AA"},
        {ui::ShareService::SinaWeibo,
         "https://service.weibo.com/share/"
         "share.php?url=https%3A%2F%2Fex.am%2Fp%3Fa%3D1&title=Ondix%20%26%20%E2%99%AA"},
    };
    for (const Case& c : cases) {
        opened.clear();
        auto presenter = std::make_shared<ui::ViewController>();
        window->addSubview(presenter->view());
        ASSERT_TRUE(ui::ComposeSheet::isAvailable(c.service));
        auto sheet = ui::ComposeSheet::create(c.service);
        sheet->setInitialText("Ondix & \xE2\x99\xAA");
        // A null image is accepted and adds nothing to the address.
        sheet->addImage(nullptr);
        sheet->addURL("https://ex.am/p?a=1");
        presenter->presentViewController(sheet, false);
        EXPECT_EQ(presenter->presentedViewController(), sheet.get());
        std::vector<ui::ComposeResult> results;
        sheet->setCompletionHandler([&](ui::ComposeResult r) { results.push_back(r); });
        // Posting opens the address, reports Done and dismisses the sheet from its presenter.
        tapView("composePost");
        EXPECT_EQ(opened, (std::vector<std::string>{c.expected}));
        EXPECT_EQ(results, (std::vector<ui::ComposeResult>{ui::ComposeResult::Done}));
        EXPECT_EQ(presenter->presentedViewController(), nullptr);
        presenter->view()->removeFromSuperview();
    }

    // Cancel opens nothing; nothing set means empty fields, not a crash.
    opened.clear();
    auto presenter = std::make_shared<ui::ViewController>();
    auto sheet = ui::ComposeSheet::create(ui::ShareService::Twitter);
    presenter->presentViewController(sheet, false);
    int cancelled = 0;
    sheet->setCompletionHandler(
        [&](ui::ComposeResult r) { cancelled += r == ui::ComposeResult::Cancelled; });
    tapView("composeCancel");
    EXPECT_EQ(cancelled, 1);
    EXPECT_TRUE(opened.empty());
    // With no text and no URL set, the address has no query at all.
    EXPECT_EQ(sheet->shareAddress(), "https://twitter.com/intent/tweet");

    // Availability is static, so it is restored for later tests.
    ui::ComposeSheet::setAvailable(ui::ShareService::SinaWeibo, false);
    EXPECT_FALSE(ui::ComposeSheet::isAvailable(ui::ShareService::SinaWeibo));
    ui::ComposeSheet::setAvailable(ui::ShareService::SinaWeibo, true);
}

TEST_F(ControlsTest, TheStorePageLoadsLaterOpensTheAddressAndReportsDone) {
    auto presenter = std::make_shared<ui::ViewController>();
    auto page = std::make_shared<ui::StorePage>();
    bool loaded = false;
    std::string error = "unset";
    page->loadProduct("org.example.Ondix", [&](bool ok, const std::string& e) {
        loaded = ok;
        error = e;
    });
    // The completion waits for the main run loop, which drain() runs.
    EXPECT_EQ(error, "unset") << "completes on a later run-loop turn";
    platform::RunLoop::main().drain();
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(error.empty());

    int finished = 0;
    page->setDidFinishHandler([&](ui::StorePage& p) {
        ++finished;
        p.dismissViewController(false);
    });
    presenter->presentViewController(page, false);
    // Presenting the page opens the store address built from the product id.
    EXPECT_EQ(opened, (std::vector<std::string>{"appstream://org.example.Ondix"}));
    tapView("storeDone");
    EXPECT_EQ(finished, 1);
    // The handler's dismissal removes the page's views from the window.
    EXPECT_EQ(window->viewWithId("storeDone"), nullptr);

    auto bad = std::make_shared<ui::StorePage>();
    // An empty product id fails with a non-empty error text.
    bad->loadProduct("", [&](bool ok, const std::string& e) {
        loaded = ok;
        error = e;
    });
    platform::RunLoop::main().drain();
    EXPECT_FALSE(loaded);
    EXPECT_FALSE(error.empty());
}

TEST_F(ControlsTest, MemoryWarningsReachEveryLiveControllerEvenWhenOneReleasesAnother) {
    struct Counting : ui::ViewController {
        int warnings = 0;
        std::shared_ptr<ui::ViewController> child;
        void didReceiveMemoryWarning() override {
            ++warnings;
            child.reset(); // as the hub lets the start-up animation go
        }
    };
    auto a = std::make_shared<Counting>();
    a->child = std::make_shared<Counting>();
    auto b = std::make_shared<Counting>();
    // a frees its child while the warning is being sent; the child is never checked, but b must
    // still get exactly one warning.
    ui::Application::shared().sendMemoryWarning();
    EXPECT_EQ(a->warnings, 1);
    EXPECT_EQ(b->warnings, 1);
    EXPECT_FALSE(a->child);
}

TEST(UrlEncode, KeepsOnlyUnreservedCharacters) {
    // Letters, digits and - _ . ~ stay as they are; space, /, ?, = and & become %XX, and a
    // two-byte character gives two escapes.
    EXPECT_EQ(ui::urlEncode("a-b_c.d~e f/g?h=i&j"), "a-b_c.d~e%20f%2Fg%3Fh%3Di%26j");
    EXPECT_EQ(ui::urlEncode("\xC3\xA9"), "%C3%A9");
}

} // namespace

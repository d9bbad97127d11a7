// The main screen hub and the frame controller, with the real interface files, pictures and
// samples of the bundle, on the virtual clock, sound to nowhere and no MIDI.

#include "app/OfController.h"
#include "app/ZQInfoViewController.h"
#include "app/ZQKey.h"
#include "app/ZQLocationView.h"
#include "app/ZQSeqSetupViewController.h"
#include "app/ZQStartUpAnimationViewController.h"
#include "app/ZQViewController.h"
#include "audio/ZQAudioController.h"
#include "audio/ZQAudioData.h"
#include "audio/ZQSampler.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Screen.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/of/AppNotifications.h"
#include "platform/of/Shell.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"
#include "sequencer/SeqControllerInterface.h"
#include "sequencer/ZQPatch.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::of::Shell;

std::vector<int> rowOf(const ZQViewController& hub) {
    const int* row = hub.seqSetupViewController()->getCurrentSeqArray();
    return {row, row + 12};
}

bool overlap(const ui::Rect& a, const ui::Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

bool isPermutationOfTwelve(std::vector<int> row) {
    std::sort(row.begin(), row.end());
    for (int i = 0; i < 12; ++i) {
        if (row[static_cast<std::size_t>(i)] != i) {
            return false;
        }
    }
    return true;
}

// Sees every pointer flash of the patch, that is every note it plays from a slot with a
// pitch class, and the row at that moment; passes everything on to the wheel.
class NoteWatcher final : public SeqControllerInterface {
public:
    explicit NoteWatcher(ZQSeqSetupViewController& wheel) : wheel_(wheel) {}
    void setSeqAndUpdataGraphic(const int* row) override { wheel_.setSeqAndUpdataGraphic(row); }
    int* getCurrentSeqArray() override { return wheel_.getCurrentSeqArray(); }
    void setPointerTo(int note, float vel, float dur, int count) override {
        const int* row = wheel_.getCurrentSeqArray();
        rowsAtNotes.emplace_back(row, row + 12);
        wheel_.setPointerTo(note, vel, dur, count);
    }
    std::vector<std::vector<int>> rowsAtNotes;

private:
    ZQSeqSetupViewController& wheel_;
};

class HubTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!platform::Clock::isVirtual()) {
            platform::Clock::enableVirtual();
        }
        platform::Bundle::main().setResourceDirectory(ONDIX_BUNDLE_DIR);
        platform::NotificationCenter::defaultCenter().reset();
        ui::Animator::shared().reset();
        dir = fs::temp_directory_path() /
              ("ondix_hub_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        platform::UserDefaults::standard().setFilePath((dir / "defaults.json").string());
        auto& options = Shell::shared().launch().options;
        options.audio = "null";
        options.midi = "none";
        options.virtualTime = true;
    }

    void TearDown() override {
        controller.reset();
        window.reset();
        ui::Animator::shared().reset();
        platform::RunLoop::main().reset();
        platform::NotificationCenter::defaultCenter().reset();
        fs::remove_all(dir);
    }

    // A launch on a screen of w x h points: the frame controller's setup with its hub.
    void launch(double w, double h, int scene = 0) {
        platform::setMainScreenBounds(w, h);
        ui::Screen::main().setSize({w, h});
        window = std::make_shared<ui::Window>(ui::Rect{0, 0, w, h});
        window->makeKey();
        controller = std::make_unique<OfController>();
        controller->setupScene(scene);
        ASSERT_NE(controller->hub(), nullptr);
        ASSERT_FALSE(controller->hub()->interfaceFailed());
    }
    ZQViewController& hub() const { return *controller->hub(); }

    // Turns the main run loop until the loader has handed back (generous bound for a loaded
    // machine); the virtual clock stands still meanwhile.
    void waitLoaded() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!hub().samplesLoaded() && std::chrono::steady_clock::now() < end) {
            platform::RunLoop::main().drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(hub().samplesLoaded());
    }

    // Moves the clock on in frames, firing timers and animations as the shell does.
    void run(double seconds) {
        const int frames = static_cast<int>(std::lround(seconds * 60.0));
        for (int i = 0; i < frames; ++i) {
            platform::RunLoop::main().advanceBy(1.0 / 60.0);
            ui::Animator::shared().tick(platform::Clock::now());
        }
    }

    void post(const char* name, std::any value = {}) {
        const void* sender = nullptr;
        if (std::string(name).rfind("App", 0) == 0) {
            sender = Shell::shared().application();
        }
        platform::NotificationCenter::defaultCenter().post(name, sender, std::move(value));
    }

    std::string startTitle() const { return hub().startButton()->title(ui::ControlState::Normal); }
    float hubAlpha() const { return hub().view()->alpha(); }
    float shownAlpha() const { return hub().view()->presentationAlpha(); }

    // A touch on the GL view as the shell hands it over: y in GL view pixels.
    void touchGl(float x, float y) {
        ofTouchEventArgs t;
        t.type = ofTouchEventArgs::down;
        t.x = x;
        t.y = y;
        controller->touchDown(t);
    }

    void setRow(std::vector<int> row) {
        hub().seqSetupViewController()->setSeqAndUpdataGraphic(row.data());
    }

    fs::path dir;
    std::shared_ptr<ui::Window> window;
    std::unique_ptr<OfController> controller;
};

// --- view loading by screen size -------------------------------------------------------------

TEST_F(HubTest, EveryHeightGetsItsLayoutsAndTheWheelSitsAtItsOffset) {
    struct Row {
        double w, h;
        const char* hubFile;
        const char* wheelFile;
        double x, y; // the wheel's centre: dx + W / 2, dy + wheel height / 2 + 42
    };
    const Row rows[] = {
        // The offset of 480 (-24 across) would cut the wheel's picture at the left edge: the
        // wheel is centred across at the same height.
        {320, 480, "ZQViewController-480", "ZQSeqSetupViewControllerWheelDrag", 160, 202.5},
        {320, 568, "ZQViewController", "ZQSeqSetupViewControllerWheelDrag", 160, 242.5},
        {375, 667, "ZQViewController-667", "ZQSeqSetupViewControllerWheelDrag", 187.5, 302.5},
        {414, 736, "ZQViewController-736", "ZQSeqSetupViewControllerWheelDrag", 233, 327.5},
        {375, 812, "ZQViewController-812", "ZQSeqSetupViewControllerWheelDrag", 187.5, 327.5},
        {390, 844, "ZQViewController-844", "ZQSeqSetupViewControllerWheelDrag", 195, 242.5},
        {393, 852, "ZQViewController-852", "ZQSeqSetupViewControllerWheelDrag", 196.5, 242.5},
        {414, 896, "ZQViewController-896", "ZQSeqSetupViewControllerWheelDrag", 207, 327.5},
        {428, 926, "ZQViewController-926", "ZQSeqSetupViewControllerWheelDrag", 214, 242.5},
        {430, 932, "ZQViewController-932", "ZQSeqSetupViewControllerWheelDrag", 215, 242.5},
        {768, 1024, "ZQViewController-pad", "ZQSeqSetupViewControllerWheelDrag_iPad", 384, 415.5},
        {1024, 1366, "ZQViewController-pad_pro", "ZQSeqSetupViewControllerWheelDrag_iPad_pro", 512,
         546},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.w << "x" << row.h);
        launch(row.w, row.h);
        EXPECT_EQ(hub().nibName(), row.hubFile);
        EXPECT_EQ(hub().seqSetupViewController()->nibName(), row.wheelFile);
        const ui::Point centre = hub().seqSetupViewController()->view()->center();
        EXPECT_DOUBLE_EQ(centre.x, row.x);
        EXPECT_DOUBLE_EQ(centre.y, row.y);
        // The layout's root view is the screen's size, and every control lies on screen,
        // clear of the keys' homes.
        EXPECT_EQ(hub().view()->frame(), (ui::Rect{0, 0, row.w, row.h}));
        std::vector<ui::Rect> keys;
        for (const ZQKey* key : hub().seqSetupViewController()->keys()) {
            const ui::Rect f = key->frame();
            keys.push_back(
                {key->superview()->convertPointTo(f.origin, hub().view().get()), f.size});
        }
        for (const char* id : {"startButton", "randomButton", "infoButton"}) {
            SCOPED_TRACE(id);
            ui::View* control = hub().view()->viewWithId(id);
            ASSERT_NE(control, nullptr);
            const ui::Rect f = control->frame();
            EXPECT_GE(f.minX(), 0.0);
            EXPECT_GE(f.minY(), 0.0);
            EXPECT_LE(f.maxX(), row.w);
            EXPECT_LE(f.maxY(), row.h);
            for (const ui::Rect& k : keys) {
                EXPECT_FALSE(overlap(f, k));
            }
        }
        controller.reset();
        window.reset();
    }
}

// Where the wheel chosen by height, or the layout around it, does not fit the window, the
// largest smaller wheel that does takes its place, centred across, with the layout made for it;
// where it fits nothing changes. Seen on the views themselves: the wheel's picture, slots and
// keys and the hub's buttons all lie in the window, no button on a key or a slot.
TEST_F(HubTest, AWheelThatDoesNotFitTheWindowGivesWayToTheLargestThatDoes) {
    constexpr const char* kPro = "ZQSeqSetupViewControllerWheelDrag_iPad_pro";
    constexpr const char* kPad = "ZQSeqSetupViewControllerWheelDrag_iPad";
    constexpr const char* kPhone = "ZQSeqSetupViewControllerWheelDrag";
    struct Row {
        double w, h;
        const char* hubFile;
        const char* wheelFile;
        double x;          // the wheel's centre across
        double top = 42.0; // the wheel's top
    };
    const Row rows[] = {
        // The large wheel fits: as chosen by height.
        {1024, 1366, "ZQViewController-pad_pro", kPro, 512},
        {834, 1194, "ZQViewController-pad_pro_wheel", kPro, 417},
        {810, 1080, "ZQViewController-pad_pro_wheel_short", kPro, 405},
        // Its keys are cut at the sides (760 points of picture and keys in 744).
        {744, 1133, "ZQViewController-pad", kPad, 372},
        // Its white keys run below the window (down to 1034).
        {768, 1025, "ZQViewController-pad", kPad, 384},
        {800, 1030, "ZQViewController-pad", kPad, 400},
        // Wheel and keys fit exactly, but the buttons in its corners do not.
        {760, 1100, "ZQViewController-pad", kPad, 380},
        // The 1024-point wheel is 566 points wide with its keys: a narrower window takes the
        // phone's wheel and the tallest phone's layout.
        {540, 1024, "ZQViewController-932", kPhone, 270},
        {500, 1300, "ZQViewController-932", kPhone, 250},
        // Between 480 and 568 the 480 layout's buttons lie where the keys of a wheel 42 points
        // down would: the wheel goes up where that layout puts it (40 points).
        {320, 540, "ZQViewController-480", kPhone, 160, 2.0},
        {400, 500, "ZQViewController-480", kPhone, 200, 2.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.w << "x" << row.h);
        launch(row.w, row.h);
        EXPECT_EQ(hub().nibName(), row.hubFile);
        ZQSeqSetupViewController& wheel = *hub().seqSetupViewController();
        EXPECT_EQ(wheel.nibName(), row.wheelFile);
        EXPECT_DOUBLE_EQ(wheel.view()->center().x, row.x);
        EXPECT_DOUBLE_EQ(wheel.view()->frame().minY(), row.top);

        const ui::Rect screen{0, 0, row.w, row.h};
        auto inWindow = [](const ui::View& v) -> ui::Rect {
            const ui::Rect f = v.frame();
            return {v.superview()->convertToWindow(f.origin), f.size};
        };
        auto inside = [&](const ui::Rect& r) {
            return r.minX() >= screen.minX() && r.minY() >= screen.minY() &&
                   r.maxX() <= screen.maxX() && r.maxY() <= screen.maxY();
        };
        std::vector<ui::Rect> parts{inWindow(*wheel.backgroundImageView())};
        for (const ZQKey* key : wheel.keys()) {
            parts.push_back(inWindow(*key));
        }
        for (const ZQLocationView* slot : wheel.locations()) {
            parts.push_back(inWindow(*slot));
        }
        for (const ui::Rect& part : parts) {
            EXPECT_TRUE(inside(part))
                << part.minX() << "," << part.minY() << " " << part.maxX() << "," << part.maxY();
        }
        for (const char* id : {"startButton", "randomButton", "infoButton"}) {
            SCOPED_TRACE(id);
            ui::View* control = hub().view()->viewWithId(id);
            ASSERT_NE(control, nullptr);
            const ui::Rect f = inWindow(*control);
            EXPECT_TRUE(inside(f));
            for (std::size_t i = 1; i < parts.size(); ++i) {
                EXPECT_FALSE(overlap(f, parts[i]));
            }
        }
        controller.reset();
        window.reset();
    }
}

TEST_F(HubTest, At320x480EveryNoteKeyLiesFullyOnScreen) {
    launch(320, 480);
    for (const ZQKey* key : hub().seqSetupViewController()->keys()) {
        SCOPED_TRACE(key->id());
        const ui::Rect f = key->frame();
        const ui::Point topLeft = key->superview()->convertToWindow(f.origin);
        EXPECT_GE(topLeft.x, 0.0);
        EXPECT_GE(topLeft.y, 0.0);
        EXPECT_LE(topLeft.x + f.width(), 320.0);
        EXPECT_LE(topLeft.y + f.height(), 480.0);
    }
}

TEST_F(HubTest, StartButtonWaitsForTheSamplesAndTheStartUpScreenFadesWhenTheyAreIn) {
    launch(375, 667);
    auto button = hub().startButton();
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->titleColor(ui::ControlState::Normal), (ui::Color{0.15, 0.15, 0.15, 1.0}));
    ZQStartUpAnimationViewController* startUp = hub().startUpViewController();
    ASSERT_NE(startUp, nullptr);
    EXPECT_EQ(startUp->view()->superview(), hub().view().get());
    EXPECT_FALSE(hub().isSubViewsHided());

    waitLoaded();
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->titleColor(ui::ControlState::Normal), (ui::Color{1, 1, 1, 1}));
    EXPECT_EQ(hub().audiocontroller()->audioData()->sampler->loadedVoiceCount(), 84);
    run(2.1);
    EXPECT_EQ(startUp->view()->superview(), nullptr) << "faded over 1 s, then removed";
}

// --- start, stop, random -------------------------------------------------------------------

TEST_F(HubTest, StartFillsTheWheelStartsThePatchAndFadesTheControlsOverTwoSeconds) {
    struct Row {
        const char* name;
        std::vector<int> placed;
    };
    const Row rows[] = {
        {"empty wheel", std::vector<int>(12, -1)},
        {"three keys placed", {4, -1, -1, 7, -1, -1, -1, -1, -1, -1, 0, -1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        launch(375, 667);
        waitLoaded();
        setRow(row.placed);
        hub().audiocontroller()->auStop();

        hub().startButtonAction(nullptr);
        const std::vector<int> played = rowOf(hub());
        EXPECT_TRUE(isPermutationOfTwelve(played));
        for (std::size_t i = 0; i < 12; ++i) {
            if (row.placed[i] >= 0) {
                EXPECT_EQ(played[i], row.placed[i]) << "slot " << i << " keeps its key";
            }
        }
        EXPECT_EQ(hub().patch()->seqAr(), hub().seqSetupViewController()->getCurrentSeqArray());
        EXPECT_TRUE(hub().patch()->isStart());
        EXPECT_TRUE(hub().audiocontroller()->isAuStarting());
        EXPECT_EQ(startTitle(), "stop");

        run(1.0);
        EXPECT_NEAR(shownAlpha(), 0.5, 0.05) << "half way through the 2.0 s fade";
        EXPECT_FALSE(hub().isSubViewsHided());
        run(1.05);
        EXPECT_EQ(shownAlpha(), 0.0f);
        EXPECT_TRUE(hub().isSubViewsHided());
        controller.reset();
        window.reset();
    }
}

TEST_F(HubTest, StopOnlyStopsThePatch) {
    launch(375, 667);
    waitLoaded();
    hub().startButtonAction(nullptr);
    run(2.1);
    hub().taped(nullptr);
    run(0.35);
    ASSERT_FALSE(hub().isSubViewsHided());

    hub().startButtonAction(nullptr);
    EXPECT_EQ(startTitle(), "start");
    EXPECT_FALSE(hub().patch()->isStart());
    EXPECT_TRUE(hub().audiocontroller()->isAuStarting()) << "the output unit keeps running";
    run(2.1);
    EXPECT_EQ(hubAlpha(), 1.0f) << "the controls stay visible";
    EXPECT_FALSE(hub().isSubViewsHided());
}

TEST_F(HubTest, StartDuringAFadeInSkipsTheLongFadeAndTheControlsStayShown) {
    launch(375, 667);
    waitLoaded();
    hub().taped(nullptr);
    run(0.35);
    ASSERT_TRUE(hub().isSubViewsHided());
    hub().taped(nullptr); // fading in; the flag stays YES until the end
    run(0.1);
    hub().startButtonAction(nullptr);
    EXPECT_TRUE(hub().patch()->isStart());
    run(0.3);
    EXPECT_FALSE(hub().isSubViewsHided());
    EXPECT_EQ(shownAlpha(), 1.0f);
    run(2.0);
    EXPECT_EQ(shownAlpha(), 1.0f);
}

TEST_F(HubTest, TwoTapsWithinTheFadeRunTheSameFadeTwice) {
    launch(375, 667);
    hub().taped(nullptr);
    run(0.15);
    EXPECT_GT(shownAlpha(), 0.0f);
    EXPECT_LT(shownAlpha(), 1.0f);
    hub().taped(nullptr); // the flag has not changed yet: hides again
    run(0.35);
    EXPECT_TRUE(hub().isSubViewsHided());
    EXPECT_EQ(shownAlpha(), 0.0f);
}

TEST_F(HubTest, RandomDealsANewRowAndHandsItToThePatch) {
    launch(375, 667);
    hub().randomButtonAction(nullptr);
    EXPECT_TRUE(isPermutationOfTwelve(rowOf(hub())));
    EXPECT_EQ(hub().patch()->seqAr(), hub().seqSetupViewController()->getCurrentSeqArray());
    EXPECT_FALSE(hub().patch()->isStart());
}

// --- touches -------------------------------------------------------------------------------

TEST_F(HubTest, FirstTouchNoteFillsTheWheelBeforeItPlays) {
    launch(320, 568, 0); // scale 1: below the top 180 points every touch plays
    NoteWatcher watcher(*hub().seqSetupViewController());
    hub().patch()->setSeqController(&watcher);
    setRow({4, -1, -1, 7, -1, -1, -1, -1, -1, -1, 0, -1});
    const auto noteOns = hub().audiocontroller()->audioData()->sampler->noteOnCount();

    touchGl(100, 300);
    EXPECT_EQ(controller->firstTouchFills(), 1);
    ASSERT_EQ(watcher.rowsAtNotes.size(), 1u) << "the note plays at once, not started";
    EXPECT_TRUE(isPermutationOfTwelve(watcher.rowsAtNotes[0])) << "filled before the note";
    EXPECT_EQ(hub().audiocontroller()->audioData()->sampler->noteOnCount(), noteOns + 1);

    // Later touches only play.
    std::vector<int> held = rowOf(hub());
    held[5] = -1;
    setRow(held);
    touchGl(100, 400);
    EXPECT_EQ(controller->firstTouchFills(), 1);
    EXPECT_EQ(rowOf(hub())[5], -1);
    EXPECT_FALSE(hub().isSubViewsHided());
    hub().patch()->setSeqController(hub().seqSetupViewController());
}

TEST_F(HubTest, TouchesInTheBandsShowAndHideTheControls) {
    struct Row {
        int scene;
        double w, h;
        float y; // GL view pixels
        bool toggles;
    };
    const Row rows[] = {
        {0, 320, 568, 179, true},
        {0, 320, 568, 180, false},
        {0, 320, 568, 560, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.y);
        launch(row.w, row.h, row.scene);
        touchGl(10, row.y);
        run(0.35);
        EXPECT_EQ(hub().isSubViewsHided(), row.toggles);
        EXPECT_EQ(controller->firstTouchFills(), row.toggles ? 0 : 1);
        controller.reset();
        window.reset();
    }
}

TEST_F(HubTest, HubViewTogglesInItsTopAndBottomSixtyPointsAlsoAfterAQuarterTurn) {
    launch(375, 667);
    ui::View* hubView = hub().view().get();
    auto touchAt = [&](double y) {
        const ui::Point w = hubView->convertToWindow({10, y});
        auto touch = std::make_shared<ui::Touch>(1, w);
        const bool before = hub().isSubViewsHided();
        hub().touchesBegan(ui::TouchSet({touch}));
        run(0.35);
        const bool toggled = hub().isSubViewsHided() != before;
        if (toggled) { // back to shown
            hub().taped(nullptr);
            run(0.35);
        }
        return toggled;
    };
    EXPECT_TRUE(touchAt(59.9));
    EXPECT_FALSE(touchAt(60));
    EXPECT_FALSE(touchAt(667 - 60));
    EXPECT_TRUE(touchAt(667 - 59.9));

    hub().orientation(3);
    run(1.05);
    // Seen by the hub's own bounds: 330 is in the middle, although the turned frame is 375
    // points high.
    EXPECT_FALSE(touchAt(330));
    EXPECT_TRUE(touchAt(620));
}

// A drag that begins on a key in a band is the key's: it moves the key and nothing else.
TEST_F(HubTest, ADragFromAKeyInABandMovesTheKeyOnly) {
    struct Row {
        double w, h;
        int fromSlot; // the key starts there, or at home when -1
        int toSlot;
    };
    const Row rows[] = {
        {320, 480, 0, 6},   // slot 0 lies in the top band
        {320, 480, 11, 5},  // so does slot 11
        {768, 1025, -1, 3}, // the short tablet, from home
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.w << "x" << row.h << " slot " << row.fromSlot);
        launch(row.w, row.h);
        waitLoaded();
        run(1.2); // the start-up screen fades off the wheel
        std::vector<int> start(12, -1);
        if (row.fromSlot >= 0) {
            start[static_cast<std::size_t>(row.fromSlot)] = 0;
        }
        setRow(start);
        ZQSeqSetupViewController& wheel = *hub().seqSetupViewController();
        const ZQKey& key = *wheel.keys()[0];
        const ui::Point from = key.superview()->convertToWindow(key.center());
        const ZQLocationView& target = *wheel.locations()[static_cast<std::size_t>(row.toSlot)];
        const ui::Point to = target.superview()->convertToWindow(target.center());
        if (row.fromSlot >= 0) {
            ASSERT_TRUE(from.y < 60.0 || from.y > row.h - 60.0) << "the key starts in a band";
        }
        window->handleTouch(ui::TouchPhase::Began, 7, from);
        constexpr int kMoves = 8;
        for (int k = 1; k <= kMoves; ++k) {
            const double t = static_cast<double>(k) / kMoves;
            run(1.0 / 60.0);
            window->handleTouch(ui::TouchPhase::Moved, 7,
                                {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        }
        window->handleTouch(ui::TouchPhase::Ended, 7, to);
        run(0.5);
        std::vector<int> expected(12, -1);
        expected[static_cast<std::size_t>(row.toSlot)] = 0;
        EXPECT_EQ(rowOf(hub()), expected);
        EXPECT_FALSE(hub().isSubViewsHided());
        EXPECT_EQ(hubAlpha(), 1.0f);
        EXPECT_EQ(controller->firstTouchFills(), 0);
        controller.reset();
        window.reset();
    }
}

// --- life cycle ----------------------------------------------------------------------------

TEST_F(HubTest, BackgroundSavesTheRowAndClocksThePatchActivationRestoresIt) {
    launch(375, 667);
    waitLoaded();
    post(platform::of::kAppDidBecomeActiveNotification);
    const std::vector<int> row{3, 1, -1, 5, -1, -1, 11, -1, -1, -1, -1, 0};
    setRow(row);

    post(platform::of::kAppDidEnterBackgroundNotification);
    EXPECT_EQ(platform::UserDefaults::standard().intArrayForKey("SeqArrayForStore"), row);
    EXPECT_TRUE(hub().patch()->isInBackground());
    ASSERT_TRUE(hub().patch()->timer());
    EXPECT_TRUE(hub().patch()->timer()->isValid());
    EXPECT_FALSE(hub().audiocontroller()->isAuStarting()) << "stopped patch: the unit stops";

    hub().randomButtonAction(nullptr);
    post(platform::of::kAppDidBecomeActiveNotification);
    EXPECT_EQ(rowOf(hub()), row);
    EXPECT_FALSE(hub().patch()->isInBackground());
    EXPECT_FALSE(hub().patch()->timer() && hub().patch()->timer()->isValid());
    EXPECT_TRUE(hub().audiocontroller()->isAuStarting());

    // While the patch plays, the unit keeps running in the background.
    hub().startButtonAction(nullptr);
    post(platform::of::kAppDidEnterBackgroundNotification);
    EXPECT_TRUE(hub().audiocontroller()->isAuStarting());
}

TEST_F(HubTest, AStoredRowThatIsNotTwelveNumbersLeavesTheRowAsItIs) {
    const std::vector<int> kept{2, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 9};
    struct Row {
        const char* name;
        nlohmann::json stored;
        std::vector<int> expected;
    };
    const Row rows[] = {
        {"text", "C D E", kept},
        {"short", {1, 2, 3}, kept},
        {"not all numbers", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, "B"}, kept},
        {"an object", {{"row", 1}}, kept},
        {"longer: entries 0 to 11",
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 7, 7},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::ofstream(dir / "defaults.json")
            << nlohmann::json{{"SeqArrayForStore", row.stored}}.dump();
        platform::UserDefaults::standard().setFilePath((dir / "defaults.json").string());
        launch(375, 667);
        setRow(kept);
        post(platform::of::kAppDidBecomeActiveNotification);
        EXPECT_EQ(rowOf(hub()), row.expected);
        controller.reset();
        window.reset();
    }
}

TEST_F(HubTest, AudioInterruptionReturnsToStoppedAndStartStartsAgain) {
    launch(375, 667);
    waitLoaded();
    hub().startButtonAction(nullptr);
    post("AudioListenerStoped");
    EXPECT_EQ(startTitle(), "start");
    EXPECT_FALSE(hub().patch()->isStart());
    EXPECT_FALSE(hub().audiocontroller()->isAuStarting());
    hub().startButtonAction(nullptr);
    EXPECT_TRUE(hub().patch()->isStart());
    EXPECT_TRUE(hub().audiocontroller()->isAuStarting());
}

TEST_F(HubTest, MidiSwitchNotificationSetsMidiOutput) {
    launch(375, 667);
    struct Row {
        std::any value;
        bool on;
    };
    const Row rows[] = {{true, true}, {false, false},
                        {1, true},    {0, false},
                        {1.0, true},  {std::string("off"), true}}; // not a number: unchanged
    for (const Row& row : rows) {
        post("midiSwitchNotification", row.value);
        EXPECT_EQ(hub().patch()->isMidiOn(), row.on);
    }
}

TEST_F(HubTest, MemoryWarningReleasesTheStartUpScreenOnlyOnceItHasGone) {
    launch(375, 667);
    hub().didReceiveMemoryWarning();
    EXPECT_NE(hub().startUpViewController(), nullptr) << "still on screen";
    run(7.1); // the 6.0 s timer, the 1.0 s fade, the removal
    hub().didReceiveMemoryWarning();
    EXPECT_EQ(hub().startUpViewController(), nullptr);
    waitLoaded(); // the later fadeOut goes to no object
    EXPECT_TRUE(hub().startButton()->isEnabled());
}

// --- information screen and turns ------------------------------------------------------------

// The tall screens' information file is laid out for tablets: in a window too narrow for it
// the phones' file takes its place, and every view of it lies inside the window.
TEST_F(HubTest, ANarrowTallWindowTakesThePhonesInformationScreen) {
    struct Row {
        double w, h;
        const char* file;
    };
    const Row rows[] = {{400, 1100, "ZQInfoViewController"},
                        {744, 1133, "ZQInfoViewController_1024"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.w << "x" << row.h);
        launch(row.w, row.h);
        hub().moreButtonAction(nullptr);
        ZQInfoViewController* info = hub().infoController();
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->nibName(), row.file);
        for (const auto& sub : info->view()->subviews()) {
            const ui::Rect f = sub->frame();
            const ui::Point topLeft = info->view()->convertToWindow(f.origin);
            EXPECT_GE(topLeft.x, 0.0);
            EXPECT_GE(topLeft.y, 0.0);
            EXPECT_LE(topLeft.x + f.width(), row.w);
            EXPECT_LE(topLeft.y + f.height(), row.h);
        }
        controller.reset();
        window.reset();
    }
}

TEST_F(HubTest, InfoScreenFromTheFileOfTheHeightShownAndDismissed) {
    struct Row {
        double w, h;
        const char* file;
    };
    const Row rows[] = {{414, 896, "ZQInfoViewController"},
                        {768, 1024, "ZQInfoViewController_1024"},
                        {1024, 1366, "ZQInfoViewController_1024"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.h);
        launch(row.w, row.h);
        hub().moreButtonAction(nullptr);
        ZQInfoViewController* info = hub().infoController();
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->nibName(), row.file);
        EXPECT_EQ(info->delegate(), static_cast<ZQInfoDelegate*>(&hub()));
        run(0.55);
        EXPECT_FLOAT_EQ(info->view()->presentationAlpha(), 0.9f);
        EXPECT_EQ(hub().seqSetupViewController()->view()->presentationAlpha(), 0.0f);
        EXPECT_EQ(info->view()->center(), (ui::Point{row.w / 2, row.h / 2}));
        EXPECT_TRUE(hub().infoShown());

        ui::Object sender;
        hub().doneButtonAction(sender);
        run(0.55);
        EXPECT_EQ(info->view()->alpha(), 0.0f);
        EXPECT_EQ(info->view()->superview(), hub().view().get()) << "stays, at alpha 0";
        EXPECT_EQ(hub().seqSetupViewController()->view()->alpha(), 1.0f);
        EXPECT_FALSE(hub().infoShown());

        // Shown again: the same screen, on top.
        hub().moreButtonAction(nullptr);
        EXPECT_EQ(hub().infoController(), info);
        EXPECT_EQ(hub().view()->subviews().back().get(), info->view().get());
        controller.reset();
        window.reset();
    }
}

TEST_F(HubTest, TurnsAreAbsoluteAboutTheScreensCentre) {
    launch(375, 667);
    struct Row {
        int orientation;
        double degrees;
    };
    const Row rows[] = {{3, 90}, {2, 180}, {4, 270}, {5, 0}, {1, 0}, {6, 0}, {4, 270}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.orientation);
        controller->deviceOrientationChanged(row.orientation);
        run(1.05);
        EXPECT_EQ(hub().view()->center(), (ui::Point{187, 333}));
        const ui::Transform expected =
            ui::Transform::rotation(row.degrees * std::numbers::pi / 180.0);
        const ui::Transform t = hub().view()->transform();
        EXPECT_NEAR(t.a, expected.a, 1e-9);
        EXPECT_NEAR(t.b, expected.b, 1e-9);
    }
    // After a quarter turn the information screen is centred in the hub's own bounds.
    controller->deviceOrientationChanged(3);
    run(1.05);
    hub().moreButtonAction(nullptr);
    EXPECT_EQ(hub().infoController()->view()->center(), (ui::Point{187.5, 333.5}));
}

// --- before setup, and the end ---------------------------------------------------------------

TEST_F(HubTest, BeforeSetupTheFrameControllerOnlyPrintsTheTouch) {
    OfController bare;
    ofTouchEventArgs t;
    t.y = 200.0f;
    testing::internal::CaptureStdout();
    bare.touchDown(t);
    bare.update();
    bare.deviceOrientationChanged(3);
    bare.noteTriggered(60, 0.5f, 1.0f, 100.0f);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("touch point y 200\n"), std::string::npos) << out;
    EXPECT_NE(out.find("of get  height "), std::string::npos) << out;
    EXPECT_EQ(bare.hub(), nullptr);
    EXPECT_EQ(bare.scene(), nullptr);
}

TEST_F(HubTest, AMissingHubLayoutIsReportedAndNothingIsWired) {
    auto broken = std::make_shared<ZQViewController>("ZQViewController-nowhere");
    broken->setWindowHeight(667);
    broken->setWindowWidth(375);
    broken->view();
    EXPECT_TRUE(broken->interfaceFailed());
    EXPECT_EQ(broken->patch(), nullptr);
    EXPECT_EQ(broken->audiocontroller(), nullptr);
}

TEST_F(HubTest, EndingWhileTheSamplesLoadNeedsNoTurnOfTheRunLoop) {
    launch(375, 667);
    // Without draining the run loop, the hand-back can never run: the stop must end both the
    // loading and the wait.
    const auto begin = std::chrono::steady_clock::now();
    controller.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(60));
    platform::RunLoop::main().drain(); // a hand-back still queued finds the stop and does nothing
}

} // namespace

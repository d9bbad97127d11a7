// The grid switch, made from an interface file as the information screen makes it.

#include "app/ScreenViewClasses.h"
#include "app/ZQSwitchView.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/Animator.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceLoader.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using ui::Point;
using ui::TouchPhase;

// The switch's frame in the window: cells 0 and 1 are x 100..160 and 160..220.
constexpr double kX = 100.0;
// kY + kH / 2 = 220 is the vertical middle that every touch helper below uses.
constexpr double kY = 200.0;
constexpr double kW = 120.0;
constexpr double kH = 40.0;

// Keeps each reported value and its sender in arrival order, so a case can check both the sequence
// and who sent it.
class Recorder : public switchDelegate {
public:
    void switcherChanged(ZQSwitchView& sender, std::int32_t value) override {
        senders.push_back(&sender);
        values.push_back(value);
    }
    std::vector<ZQSwitchView*> senders;
    std::vector<std::int32_t> values;
};

class SwitchTest : public ::testing::Test {
protected:
    // Also called once per table row, for a fresh switch and recorder.
    void SetUp() override {
        // Assigning a fresh Recorder clears the values from a previous table row. The delegate set
        // below still points at this same member.
        recorder = Recorder{};
        platform::Clock::enableVirtual();
        platform::Bundle::main().setResourceDirectory(ONDIX_BUNDLE_DIR);
        // Resetting the shared animator drops any slide started by the previous switch, so it
        // cannot tick here.
        ui::Animator::shared().reset();
        // Registration lets the loader build the "ZQSwitchView" class named in the JSON.
        registerScreenViewClasses();
        auto result = ui::InterfaceLoader::loadFromString(
            R"({"view": {"class": "View", "frame": [0, 0, 375, 667], "subviews": [
                 {"class": "ZQSwitchView", "id": "midiSwitch", "frame": [100, 200, 120, 40]}]}})",
            "switch.json", nullptr);
        ASSERT_NE(result.view, nullptr) << result.error;
        window = std::make_shared<ui::Window>(ui::Rect{0, 0, 375, 667});
        window->addSubview(result.view);
        // viewWithId finds the switch by the JSON "id" after it has been added to the window.
        sw = dynamic_cast<ZQSwitchView*>(window->viewWithId("midiSwitch"));
        ASSERT_NE(sw, nullptr);
        // The delegate is set only after loading, so anything the switch reports while being built
        // goes unseen, as the first test checks.
        sw->setDelegate(&recorder);
    }
    void TearDown() override { ui::Animator::shared().reset(); }

    // Window x of a point at the switch's vertical middle.
    void down(double x) { window->handleTouch(TouchPhase::Began, 1, {x, kY + kH / 2}); }
    void move(double x) { window->handleTouch(TouchPhase::Moved, 1, {x, kY + kH / 2}); }
    void up(double x) { window->handleTouch(TouchPhase::Ended, 1, {x, kY + kH / 2}); }
    // A tap is a begin and an end at the same x, with no move in between.
    void tap(double x) {
        down(x);
        up(x);
    }
    // Where the thumb's centre goes for a cell: a 2-point margin inside the cell's left edge.
    static Point thumbCentre(int cell) {
        // With a width of 120, the thumb is 60 - 4 = 56 wide. Cell 0's centre is 2 + 28 = 30, and
        // cell 1's is 60 + 2 + 28 = 90, in the switch's own coordinates.
        const double thumbWidth = kW / 2 - 4;
        return {cell * (kW / 2) + 2 + thumbWidth / 2, kH / 2};
    }

    std::shared_ptr<ui::Window> window;
    ZQSwitchView* sw = nullptr;
    Recorder recorder;
};

TEST_F(SwitchTest, StartsInCellOneWithHalfWidthThumbOverAnEmptyBackground) {
    EXPECT_EQ(sw->gridNum(), 2);
    EXPECT_EQ(sw->currentValue(), 1);
    // lastIntGrid stays at -99 until a touch picks a cell.
    EXPECT_EQ(sw->lastIntGrid(), -99);
    EXPECT_EQ(sw->backgroundColor(), ui::Color::clear());
    ASSERT_NE(sw->switcherView(), nullptr);
    // The x of 62 is cell 1's left edge, 60, plus the 2-point margin. The height of 36 leaves 2
    // points above and below in the 40-point switch.
    EXPECT_EQ(sw->switcherView()->frame(), (ui::Rect{62, 2, 56, 36})) << "cell 1: x 62..118";
    EXPECT_NE(sw->switcherView()->image(), nullptr) << "the picture \"switcher\"";
    ASSERT_NE(sw->switchBackground(), nullptr);
    EXPECT_EQ(sw->switchBackground()->frame(), (ui::Rect{0, 0, kW, kH}));
    EXPECT_EQ(sw->switchBackground()->image(), nullptr);
    // Background beneath, thumb on top, and each once.
    ASSERT_EQ(sw->subviews().size(), 2u);
    EXPECT_EQ(sw->subviews()[0], sw->switchBackground());
    EXPECT_EQ(sw->subviews()[1], sw->switcherView());
    EXPECT_TRUE(recorder.values.empty()) << "no delegate while it was made";
}

TEST_F(SwitchTest, TouchesPickTheCellUnderTheFinger) {
    struct Case {
        const char* what;
        std::vector<double> path; // down at the first x, moves through the rest, up at the last
        std::vector<std::int32_t> reported;
    };
    // The cell is (x - 100) / 60, clamped to 0..1. So 200 gives 1, 110 gives 0, 40 clamps to 0 and
    // 400 clamps to 1. In the drag, 110 and 120 are cell 0, 170 and 200 are cell 1, and 150 and
    // 105 are cell 0, so three changes are reported.
    const Case cases[] = {
        {"first touch in cell 1, where the thumb sits, still reports", {200}, {1}},
        {"a touch in cell 0", {110}, {0}},
        {"exactly at w/2 is cell 1", {kX + kW / 2}, {1}},
        {"just left of w/2 is cell 0", {kX + kW / 2 - 0.01}, {0}},
        {"left of the switch is cell 0", {150, 40}, {0}},
        {"beyond its right end is the last cell", {110, 400}, {0, 1}},
        {"a drag across and back reports each crossing once",
         {110, 120, 170, 200, 150, 105},
         {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row rebuilds the window, the switch and the recorder, so every path starts from
        // cell 1 with nothing reported.
        SetUp();
        down(c.path.front());
        for (std::size_t i = 1; i < c.path.size(); ++i) {
            move(c.path[i]);
        }
        up(c.path.back());
        EXPECT_EQ(recorder.values, c.reported);
        for (ZQSwitchView* sender : recorder.senders) {
            EXPECT_EQ(sender, sw);
        }
        // After each path, the current value, lastIntGrid and the thumb's model centre all agree
        // with the last cell reported.
        EXPECT_EQ(sw->currentValue(), c.reported.back());
        EXPECT_EQ(sw->lastIntGrid(), c.reported.back());
        EXPECT_EQ(sw->switcherView()->center(), thumbCentre(c.reported.back()));
    }
}

TEST_F(SwitchTest, ANewTouchInTheCellWhereTheLastEndedSendsNothing) {
    // 110 is cell 0, and 130 is cell 0 again ((130 - 100) / 60 = 0.5, which floors to 0), so the
    // second tap finds nothing changed.
    tap(110);
    ASSERT_EQ(recorder.values, (std::vector<std::int32_t>{0}));
    // Reset clears the first tap's slide, so the running count below sees only what the second tap
    // starts.
    ui::Animator::shared().reset();
    tap(130);
    EXPECT_EQ(recorder.values, (std::vector<std::int32_t>{0}));
    EXPECT_EQ(ui::Animator::shared().runningCount(), 0u) << "the thumb stays where it is";
}

TEST_F(SwitchTest, TheThumbSlidesInThreeTenthsOfASecond) {
    ui::Animator::shared().reset(); // the move into cell 1 while it was made has ended
    const double start = platform::Clock::now();
    tap(110);
    // The model centre jumps at once, while the shown centre stays at cell 1 until the animator
    // ticks.
    EXPECT_EQ(sw->switcherView()->center(), thumbCentre(0)) << "the model value at once";
    EXPECT_EQ(sw->switcherView()->presentationCenter(), thumbCentre(1));
    // 0.15 s is half of the 0.3 s slide, so the shown x lies strictly between the two cell
    // centres.
    platform::Clock::advance(0.15);
    ui::Animator::shared().tick(platform::Clock::now());
    const double midway = sw->switcherView()->presentationCenter().x;
    EXPECT_GT(midway, thumbCentre(0).x);
    EXPECT_LT(midway, thumbCentre(1).x);
    // Advances to just past 0.3 s after start, whatever time the steps above have used.
    platform::Clock::advance(start + 0.3 + 1e-6 - platform::Clock::now());
    ui::Animator::shared().tick(platform::Clock::now());
    EXPECT_EQ(sw->switcherView()->presentationCenter(), thumbCentre(0));
}

TEST_F(SwitchTest, CodeMovesLeaveTouchTrackingAlone) {
    // setCurrentValue reports to the delegate but, unlike a touch, leaves lastIntGrid at -99.
    sw->setCurrentValue(0);
    EXPECT_EQ(recorder.values, (std::vector<std::int32_t>{0})) << "with the delegate message";
    EXPECT_EQ(sw->lastIntGrid(), -99);
    // moveSwitcher reports even when the value is already 0.
    sw->moveSwitcher(0);
    EXPECT_EQ(recorder.values, (std::vector<std::int32_t>{0, 0})) << "even when unchanged";

    // moveSwitcherWithoutDelegate reports nothing and places the centre at 60 + 28 = 88, not 90,
    // so it leaves out the margin the other moves add.
    sw->moveSwitcherWithoutDelegate(1);
    EXPECT_EQ(recorder.values.size(), 2u);
    EXPECT_EQ(sw->currentValue(), 1);
    EXPECT_EQ(sw->switcherView()->center(), (Point{kW / 2 + (kW / 2 - 4) / 2, kH / 2}))
        << "no 2-point offset";

    // Three cells make the thumb a full 40 x 40 cell at the origin, with no margin.
    sw->setGridNum(3);
    EXPECT_EQ(sw->switcherView()->frame(), (ui::Rect{0, 0, kW / 3, kH}));
    tap(kX + 85); // 85 / 40 = cell 2 of three
    EXPECT_EQ(recorder.values.back(), 2);
}

} // namespace

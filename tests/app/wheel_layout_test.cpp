#include "tests/app/wheel_fixture.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

#include <cmath>
#include <numbers>
#include <ostream>

namespace {

struct Layout {
    const char* nib;
    double screenWidth;  // the narrowest screen that uses it
    double screenHeight; // the shortest screen that uses it, the 480 of old phones aside
    double wheelTop;     // where the hub puts the wheel's top on that screen
};

void PrintTo(const Layout& layout, std::ostream* os) {
    *os << layout.nib;
}

const Layout kLayouts[] = {
    {"ZQSeqSetupViewControllerWheelDrag", 320.0, 568.0, 42.0},
    {"ZQSeqSetupViewControllerWheelDrag_iPad", 768.0, 1024.0, 42.0},
    {"ZQSeqSetupViewControllerWheelDrag_iPad_pro", 1024.0, 1366.0, 42.0},
};

bool overlap(const ui::Rect& a, const ui::Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

class WheelLayoutTest : public WheelTest, public ::testing::WithParamInterface<Layout> {};

TEST_P(WheelLayoutTest, KeepsTheWheelContract) {
    const Layout& layout = GetParam();
    load(layout.nib);
    const ui::Rect root = editor->view()->frame();
    const auto background = editor->backgroundImageView();
    ASSERT_NE(background, nullptr);
    const ui::Rect wheel = background->frame();
    EXPECT_EQ(wheel.width(), wheel.height());
    ASSERT_NE(background->image(), nullptr) << "the wheel picture is in the bundle";
    EXPECT_EQ(background->image()->size(), wheel.size);
    EXPECT_NE(ui::Image::named("OndixNoteWheelPointer"), nullptr);

    // Slots clockwise in 30-degree steps from straight up, all on one circle whose radius is
    // the same share of the wheel in every layout (the one pointer picture scales to each).
    const ui::Point centre = wheel.center();
    for (int i = 0; i < 12; ++i) {
        const ui::Point c = slot(i).center();
        const double radius = std::hypot(c.x - centre.x, c.y - centre.y);
        EXPECT_NEAR(radius / wheel.width(), 0.375, 1e-4) << "slot " << i;
        const double angle = i * 30.0 * std::numbers::pi / 180.0;
        EXPECT_NEAR(c.x, centre.x + radius * std::sin(angle), 0.01) << "slot " << i;
        EXPECT_NEAR(c.y, centre.y - radius * std::cos(angle), 0.01) << "slot " << i;
        EXPECT_EQ(slot(i).id(), "slot" + std::to_string(i));
        EXPECT_TRUE(slot(i).transform().isIdentity());
    }

    for (int p = 0; p < 12; ++p) {
        const ZQKey& k = key(p);
        EXPECT_EQ(k.tag(), 100 + p);
        EXPECT_EQ(k.text(), ZQSeqSetupViewController::noteListMap(p));
        EXPECT_EQ(k.id(), "key" + std::to_string(p));
        EXPECT_TRUE(k.transform().isIdentity());
        // A key at home lies inside the editor, off the wheel and clear of the other keys.
        const ui::Rect home = k.frame();
        EXPECT_GE(home.minX(), 0.0);
        EXPECT_LE(home.maxX(), root.width());
        EXPECT_LE(home.maxY(), root.height());
        EXPECT_GE(home.minY(), wheel.maxY());
        for (int q = p + 1; q < 12; ++q) {
            EXPECT_FALSE(overlap(home, key(q).frame())) << "keys " << p << " and " << q;
        }
        // A key fits inside a slot.
        EXPECT_LE(home.width(), slot(0).frame().width());
    }

    // The editor fits the screen between the hub's top offset and its bottom band.
    EXPECT_LE(root.width(), layout.screenWidth);
    EXPECT_LE(layout.wheelTop + root.height(), layout.screenHeight - 60.0);
}

INSTANTIATE_TEST_SUITE_P(Files, WheelLayoutTest, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) {
                             std::string name = info.param.nib;
                             return name.substr(name.find("Drag") + 4).empty()
                                        ? std::string("iPhone")
                                        : name.substr(name.find("Drag") + 5);
                         });

} // namespace

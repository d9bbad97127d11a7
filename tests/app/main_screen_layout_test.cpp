// The main screen's choices by screen size: interface files, wheel offsets, turn angles and
// the two touch-band tests, against the figures of the app's design.

#include "app/MainScreenFit.h"
#include "app/MainScreenLayout.h"
#include "app/ZQInfoViewController.h"
#include "app/ZQStartUpAnimationViewController.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace MainScreenLayout;

TEST(HubInterfaceFile, EveryListedHeightHasItsOwnFileAndOthersTakeTheNearestSmaller) {
    struct Row {
        int height;
        const char* file;
        bool proLine;
    };
    const Row rows[] = {
        {480, "ZQViewController-480", false},
        {568, "ZQViewController", false},
        {667, "ZQViewController-667", false},
        {736, "ZQViewController-736", false},
        {812, "ZQViewController-812", false},
        {844, "ZQViewController-844", false},
        {852, "ZQViewController-852", false},
        {896, "ZQViewController-896", false},
        {926, "ZQViewController-926", false},
        {932, "ZQViewController-932", false},
        {1024, "ZQViewController-pad", false},
        {1366, "ZQViewController-pad_pro", true},
        {2000, "ZQViewController-pad_pro", true},
        // Not in the table: the nearest smaller layout, or the smallest.
        {874, "ZQViewController-852", false},
        {400, "ZQViewController-480", false},
        // Above 1024 the editor's large wheel: our layouts around it, corners while the keys
        // leave no room under them, under the keys from 1130 on.
        {1025, "ZQViewController-pad_pro_wheel_short", false},
        {1080, "ZQViewController-pad_pro_wheel_short", false},
        {1129, "ZQViewController-pad_pro_wheel_short", false},
        {1130, "ZQViewController-pad_pro_wheel", false},
        {1180, "ZQViewController-pad_pro_wheel", false},
        {1365, "ZQViewController-pad_pro_wheel", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.height);
        const HubFile file = hubInterfaceFile(row.height);
        EXPECT_EQ(file.name, row.file);
        EXPECT_EQ(file.proLine, row.proLine);
    }
}

TEST(WheelOffset, ByScreenHeight) {
    struct Row {
        float height;
        double dx;
        double dy;
    };
    const Row rows[] = {{480, -24, -40}, {568, 0, 0},  {667, 0, 60}, {736, 26, 85}, {812, 0, 85},
                        {896, 0, 85},    {844, 0, 0},  {852, 0, 0},  {926, 0, 0},   {932, 0, 0},
                        {1024, 0, 0},    {1366, 0, 0}, {700, 0, 0},  {667.5f, 0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.height);
        const ui::Point offset = wheelOffset(row.height);
        EXPECT_EQ(offset.x, row.dx);
        EXPECT_EQ(offset.y, row.dy);
    }
}

// The three screens that differ at 1024 points each keep their own test.
TEST(ScreenFiles, TheThreeTestsOf1024) {
    struct Row {
        int height;
        const char* wheel;
        const char* startUp;
        const char* info;
    };
    const Row rows[] = {
        {896, "ZQSeqSetupViewControllerWheelDrag", "ZQStartUpAnimationViewController",
         "ZQInfoViewController"},
        {1023, "ZQSeqSetupViewControllerWheelDrag", "ZQStartUpAnimationViewController",
         "ZQInfoViewController"},
        {1024, "ZQSeqSetupViewControllerWheelDrag_iPad", "ZQStartUpAnimationViewController_iPad",
         "ZQInfoViewController_1024"},
        {1366, "ZQSeqSetupViewControllerWheelDrag_iPad_pro", "ZQStartUpAnimationViewController",
         "ZQInfoViewController_1024"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.height);
        EXPECT_STREQ(wheelInterfaceFile(row.height), row.wheel);
        EXPECT_EQ(ZQStartUpAnimationViewController::nibNameForScreenHeight(row.height),
                  row.startUp);
        EXPECT_EQ(ZQInfoViewController::nibNameForScreenHeight(row.height), row.info);
    }
}

// The fit test of a wheel and the controls around it, on a 400 x 600 window with a wheel
// picture of 300 points whose disc is centred at (200, 200).
TEST(MainScreenFit, EverythingInsideNoControlOnAKeyASlotOrTheDisc) {
    const ui::Size window{400, 600};
    const ui::Rect picture{50, 50, 300, 300};
    const ui::Rect key{100, 400, 40, 40};
    struct Row {
        const char* what;
        ui::Rect picture;
        ui::Rect key;
        ui::Rect control;
        bool fits;
    };
    const Row rows[] = {
        {"all clear", picture, key, {150, 500, 100, 40}, true},
        // (60, 60) to (90, 90): in the square's corner, 155 points from the centre, beyond the
        // disc's 150.
        {"control in the picture's corner", picture, key, {60, 60, 30, 30}, true},
        {"control on the disc", picture, key, {90, 90, 30, 30}, false},
        {"control on a key", picture, key, {130, 430, 60, 40}, false},
        {"control touching a key's edge", picture, key, {140, 400, 40, 40}, true},
        {"control past the right edge", picture, key, {361, 500, 40, 40}, false},
        {"control within the half-point slack", picture, key, {360.4, 500, 40, 40}, true},
        {"key below the window", picture, {100, 570, 40, 40}, {150, 500, 100, 40}, false},
        {"picture past the left edge", {-14, 50, 300, 300}, key, {150, 500, 100, 40}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const MainScreenFit::Placement placement{row.picture, {row.key}, {row.control}};
        EXPECT_EQ(MainScreenFit::fits(placement, window), row.fits);
    }
}

TEST(TurnAngle, ByDeviceOrientation) {
    const int expected[] = {0, 0, 180, 90, 270, 0, 0};
    for (int o = 0; o <= 6; ++o) {
        SCOPED_TRACE(o);
        EXPECT_EQ(turnAngle(o), expected[o]);
    }
}

TEST(TouchBands, FrameControllerDividesByThreeWhateverTheScale) {
    struct Row {
        float y; // GL view pixels
        float screenHeight;
        bool band;
    };
    const Row rows[] = {
        // Scale 1 on 320 x 568: the top 180 points toggle; the lower band lies below the screen.
        {179.0f, 568, true},
        {180.0f, 568, false},
        {560.0f, 568, false},
        {0.0f, 568, true},
        // Scale 3 on 414 x 896: 60 points at the top and at the bottom.
        {30.0f * 3, 896, true},
        {(896.0f - 30.0f) * 3, 896, true},
        {448.0f * 3, 896, false},
        {(896.0f - 60.0f) * 3, 896, false}, // exactly screenHeight - 60
        {60.0f * 3, 896, false},            // exactly 60
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "y " << row.y << " of " << row.screenHeight);
        EXPECT_EQ(inFrameBand(row.y, row.screenHeight), row.band);
    }
}

TEST(TouchBands, HubViewTopAndBottomSixtyPoints) {
    struct Row {
        double y;
        bool band;
    };
    const double height = 667.0;
    const Row rows[] = {
        {59.9, true}, {60.0, false}, {300.0, false}, {height - 60.0, false}, {height - 59.9, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.y);
        EXPECT_EQ(inHubBand(row.y, height), row.band);
    }
}

} // namespace

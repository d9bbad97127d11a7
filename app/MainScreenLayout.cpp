/*
 * Picks, by screen size in points, the main screen's interface files, the wheel's offset and
 * centre, the controls' turn and the touch-band tests. The hub file comes from a fixed ascending
 * table up to 1024 points, from two files laid out around the large wheel between 1024 and 1366,
 * and from the pro file at 1366 or more. Every fallback to another height's file is logged.
 */
#include "app/MainScreenLayout.h"

#include "platform/foundation/Log.h"

#include <algorithm>
#include <array>
#include <utility>

namespace MainScreenLayout {

namespace {

// Depth, in points, of the touch bands at the top and the bottom, shared by both band tests.
constexpr int kBand = 60;
constexpr int kProHeight = 1366;
// Above 1024 the wheel editor takes its largest wheel, laid out for 1366: its keys reach
// 1034 points down. Our two layouts around it: the buttons in the wheel's bottom corners
// (and the info button in its top right one) while there is no room under the keys, under
// the keys from this height on.
constexpr int kRoomUnderLargeWheel = 1130;
constexpr const char* kLargeWheelCorners = "ZQViewController-pad_pro_wheel_short";
constexpr const char* kLargeWheelUnderKeys = "ZQViewController-pad_pro_wheel";

// Ascending; every height below 1366 that has a file of its own.
constexpr std::array<std::pair<int, const char*>, 11> kHubFiles{{
    {480, "ZQViewController-480"},
    {568, "ZQViewController"},
    {667, "ZQViewController-667"},
    {736, "ZQViewController-736"},
    {812, "ZQViewController-812"},
    {844, "ZQViewController-844"},
    {852, "ZQViewController-852"},
    {896, "ZQViewController-896"},
    {926, "ZQViewController-926"},
    {932, "ZQViewController-932"},
    {1024, "ZQViewController-pad"},
}};

} // namespace

// A height of exactly 1024 falls through to the table, which lists it. Example: 1100 is above 1024
// and below 1130, so it gets the corners layout; 1200 gets the under-keys layout.
HubFile hubInterfaceFile(int height) {
    if (height >= kProHeight) {
        return {"ZQViewController-pad_pro", true};
    }
    if (height > kPadHeight) {
        const char* name =
            height < kRoomUnderLargeWheel ? kLargeWheelCorners : kLargeWheelUnderKeys;
        platform::log("hub: no listed layout for a screen %d points high; using %s around the "
                      "large wheel",
                      height, name);
        return {name, false};
    }
    // listedHeight returns a height from the table in every case, so the search below finds an
    // entry and never reaches end().
    const int listed = listedHeight(height);
    const auto entry = std::find_if(kHubFiles.begin(), kHubFiles.end(),
                                    [listed](const auto& e) { return e.first == listed; });
    // Example: 700 lists as 667 and is logged, while 667 itself is silent. Heights under 480 take
    // 480 and are logged too.
    if (listed != height) {
        platform::log("hub: no layout for a screen %d points high; using %s", height,
                      entry->second);
    }
    return {entry->second, false};
}

// Keeps the last table height not above `height`, which is the largest one because the table
// ascends. When no height qualifies, the first entry, 480, stays.
int listedHeight(int height) {
    int listed = kHubFiles.front().first;
    for (const auto& entry : kHubFiles) {
        if (entry.first <= height) {
            listed = entry.first;
        }
    }
    return listed;
}

bool screenHoldsSmallestLayout(int width, int height) {
    return width >= kSmallestWidth && height >= kSmallestHeight;
}

// Exactly 1024 takes the first file, anything taller the second, anything shorter the third.
const char* wheelInterfaceFile(int windowHeight) {
    if (windowHeight == kPadHeight) {
        return "ZQSeqSetupViewControllerWheelDrag_iPad";
    }
    if (windowHeight > kPadHeight) {
        return "ZQSeqSetupViewControllerWheelDrag_iPad_pro";
    }
    return "ZQSeqSetupViewControllerWheelDrag";
}

// These are exact float comparisons, so only the listed heights get an offset. Any other phone
// height, such as 844, gets {0, 0}, as do 568 and everything from 1024 up.
ui::Point wheelOffset(float height) {
    if (height == 480.0f) {
        return {-24, -40};
    }
    if (height == 568.0f || height >= 1024.0f) {
        return {0, 0};
    }
    if (height == 667.0f) {
        return {0, 60};
    }
    if (height == 736.0f) {
        return {26, 85};
    }
    if (height == 812.0f || height == 896.0f) {
        return {0, 85};
    }
    return {0, 0};
}

// Example: offset {0, 60}, hub width 375 and wheel height 300 give the centre (187.5, 60 + 150 +
// 42 = 252).
ui::Point wheelCentre(ui::Point offset, double hubWidth, double wheelHeight) {
    constexpr double kWheelTopMargin = 42.0;
    return {offset.x + hubWidth * 0.5, offset.y + (wheelHeight * 0.5 + kWheelTopMargin)};
}

// Orientation codes other than 2, 3 and 4, including unknown ones, give no turn.
int turnAngle(int deviceOrientation) {
    switch (deviceOrientation) {
    case 2:
        return 180;
    case 3:
        return 90;
    case 4:
        return 270;
    default:
        return 0;
    }
}

// Example: y 150 becomes 50, which is under 60, so the touch is in the top band.
bool inFrameBand(float y, float screenHeight) {
    const double v = static_cast<double>(y) / 3.0;
    return v < kBand || v > static_cast<double>(screenHeight - static_cast<float>(kBand));
}

// True within 60 points of either edge. A y of exactly 60, or exactly viewHeight - 60, counts as
// outside.
bool inHubBand(double y, double viewHeight) {
    return y < kBand || y > viewHeight - kBand;
}

} // namespace MainScreenLayout

/*
 * Sorts screen sizes in points into class numbers by exact match against a fixed table, in either
 * orientation, falling back to one past the table.
 */
#include "app/ZQScreenTypeReturn.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Screen.h"

#include <array>

namespace {

struct ScreenClass {
    double width;
    double height;
};

// In the order they are tried; anything else is class 5.
constexpr std::array<ScreenClass, 5> kClasses{{
    {414.0, 736.0},
    {375.0, 667.0},
    {320.0, 568.0},
    {320.0, 480.0},
    {768.0, 1024.0},
}};

} // namespace

int ZQScreenTypeReturn::currentDevice() {
    const platform::ScreenBounds logged = platform::mainScreenBounds();
    platform::log("width:%.0f height:%.0f", logged.width, logged.height);
    const platform::ScreenBounds bounds = platform::mainScreenBounds();
    return deviceClass(bounds.width, bounds.height);
}

int ZQScreenTypeReturn::deviceClass(double width, double height) {
    for (std::size_t i = 0; i < kClasses.size(); ++i) {
        const ScreenClass& c = kClasses[i];
        // The first matching entry wins, in either orientation. Example: 736x414 matches entry 0
        // swapped and gives 0; 1024x768 gives 4.
        if ((width == c.width && height == c.height) || (width == c.height && height == c.width)) {
            return static_cast<int>(i);
        }
    }
    // The comparison is exact, so any size not in the table, such as 320.5x480, gives 5, the
    // table's length.
    return static_cast<int>(kClasses.size());
}

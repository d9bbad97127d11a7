#pragma once

namespace platform {

// The device screen of this run, in points.
struct ScreenBounds {
    double width = 375.0;
    double height = 667.0;
};

// The main screen's bounds; 375 x 667 unless the shell set others (--screen).
ScreenBounds mainScreenBounds();
void setMainScreenBounds(double width, double height);

} // namespace platform

/*
 * Holds the main screen's size in two atomics that start at ScreenBounds' defaults; width and
 * height are stored and loaded one at a time, not as one pair.
 */
#include "platform/foundation/Screen.h"

#include <atomic>

namespace platform {

namespace {

std::atomic<double> screenWidthPoints{ScreenBounds{}.width};
std::atomic<double> screenHeightPoints{ScreenBounds{}.height};

} // namespace

ScreenBounds mainScreenBounds() {
    return ScreenBounds{screenWidthPoints.load(), screenHeightPoints.load()};
}

void setMainScreenBounds(double width, double height) {
    screenWidthPoints.store(width);
    screenHeightPoints.store(height);
}

} // namespace platform

/*
 * Each controller construction reads the main screen's bounds into the shared size and prints
 * them, so the most recent construction decides the values.
 */
#include "frame/OfControllerBase.h"

#include "platform/foundation/Screen.h"

#include <cstdio>

float screenWidth = 0.0f;
float screenHeight = 0.0f;

OfControllerBase::OfControllerBase() {
    platform::ScreenBounds bounds = platform::mainScreenBounds();
    // Overwritten on every construction, base or derived.
    screenWidth = static_cast<float>(bounds.width);
    screenHeight = static_cast<float>(bounds.height);
    std::printf("ofController base class  get window size  screen size :%f %f\n",
                static_cast<double>(screenWidth), static_cast<double>(screenHeight));
}

#pragma once

namespace platform::of {

// Where and how large the window of a device screen goes on a display: the scale (window
// pixels per point) and the top-left corner, in the display's coordinates.
struct WindowFit {
    // A rectangle of the display the window may use (without panels and docks).
    struct Area {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    float scale = 1.0f;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // The display's scale was lowered to fit (logged once by the caller).
    bool steppedDown = false;
    // The window is larger than the area even so: an explicit scale, or scale 1 on a small
    // display (a warning for the caller).
    bool tooLarge = false;

    // A scale taken from the display (`explicitScale` 0) steps down by whole steps until the
    // window fits `usable`, to 1 at least; an explicit scale is kept. The window is centred
    // across and put with its top at the top of the area, never above it.
    static WindowFit choose(double pointsWidth, double pointsHeight, float explicitScale,
                            float displayScale, const Area& usable);
};

} // namespace platform::of

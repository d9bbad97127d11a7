/*
 * Picks a window scale and position for a screen measured in points, within a display area. An
 * explicit scale is used as given. Otherwise the display's scale is lowered one whole step at a
 * time while the rounded pixel size overflows the area.
 */
#include "platform/of/WindowFit.h"

#include <algorithm>
#include <cmath>

namespace platform::of {

namespace {

int pixels(double points, float scale) {
    return static_cast<int>(std::lround(points * scale));
}

} // namespace

WindowFit WindowFit::choose(double pointsWidth, double pointsHeight, float explicitScale,
                            float displayScale, const Area& usable) {
    WindowFit fit;
    // A zero or negative area size means the area is unknown, and every scale then fits.
    const bool known = usable.width > 0 && usable.height > 0;
    auto fits = [&](float scale) {
        return !known || (pixels(pointsWidth, scale) <= usable.width &&
                          pixels(pointsHeight, scale) <= usable.height);
    };
    if (explicitScale > 0.0f) {
        fit.scale = explicitScale;
    } else {
        fit.scale = std::max(displayScale, 1.0f);
        // Example: 400×800 points at display scale 3 in a 1920×1080 area: 2400 and then 1600 rows
        // are too tall, so it stops at 1 (800) with steppedDown set. A scale of 2.5 steps to 1.5,
        // then to 1.
        while (fit.scale > 1.0f && !fits(fit.scale)) {
            fit.scale = std::max(fit.scale - 1.0f, 1.0f);
            fit.steppedDown = true;
        }
    }
    fit.tooLarge = !fits(fit.scale);
    fit.width = pixels(pointsWidth, fit.scale);
    fit.height = pixels(pointsHeight, fit.scale);
    // Centred across, but pinned to the area's left edge when the window is wider than the area.
    fit.x = usable.x + std::max(0, (usable.width - fit.width) / 2);
    fit.y = usable.y;
    return fit;
}

} // namespace platform::of

// Where the window of a device screen goes on a display, and at what scale.

#include "platform/of/WindowFit.h"

#include <gtest/gtest.h>

namespace {

using platform::of::WindowFit;

TEST(WindowFit, TheDisplaysScaleStepsDownUntilTheWindowFitsAnExplicitOneIsKept) {
    struct Case {
        const char* what;
        double pointsW, pointsH;
        float explicitScale, displayScale;
        WindowFit::Area usable;
        float scale;
        int x, y;
        bool steppedDown, tooLarge;
    };
    const WindowFit::Area hd{0, 0, 1280, 1024};
    const WindowFit::Area panelOnTop{0, 32, 2560, 1408}; // 1440 high, a 32 px top panel
    const Case cases[] = {
        // 667 x 2 = 1334 > 1024: scale 1, 667 high, centred across: (1280 - 375) / 2 = 452.
        {"density 2 on 1024 rows", 375, 667, 0, 2, hd, 1, 452, 0, true, false},
        // Kept, with a warning, top at the top rather than centred off screen.
        {"--scale 2 on 1024 rows", 375, 667, 2, 1, hd, 2, 265, 0, false, true},
        // 1334 <= 1408: fits; top at the panel's bottom edge.
        {"density 2 under a panel", 375, 667, 0, 2, panelOnTop, 2, 905, 32, false, false},
        // 3 x 667 = 2001 > 1408, 2 x 667 = 1334 fits: one step per whole scale.
        {"density 3 under a panel", 375, 667, 0, 3, panelOnTop, 2, 905, 32, true, false},
        // Too wide at 2 (2 x 768 = 1536 > 1280) though high enough.
        {"too wide", 768, 500, 0, 2, hd, 1, 256, 0, true, false},
        // Scale 1 is the floor, even when it does not fit.
        {"small display", 375, 667, 0, 2, {0, 0, 800, 600}, 1, 212, 0, true, true},
        {"density below 1", 375, 667, 0, 0.5f, hd, 1, 452, 0, false, false},
        // Nothing known of the display: the scale stands.
        {"no usable area", 375, 667, 0, 2, {}, 2, 0, 0, false, false},
        // Wider than the area: the left edge stays on screen.
        {"explicit, too wide", 375, 667, 4, 1, hd, 4, 0, 0, false, true},
        // 375 x 1.5 = 562.5 rounds to 563: (1280 - 563) / 2 = 358.
        {"explicit fraction", 375, 667, 1.5f, 2, hd, 1.5f, 358, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowFit fit =
            WindowFit::choose(c.pointsW, c.pointsH, c.explicitScale, c.displayScale, c.usable);
        EXPECT_EQ(fit.scale, c.scale);
        EXPECT_EQ(fit.x, c.x);
        EXPECT_EQ(fit.y, c.y);
        EXPECT_EQ(fit.steppedDown, c.steppedDown);
        EXPECT_EQ(fit.tooLarge, c.tooLarge);
    }
}

} // namespace

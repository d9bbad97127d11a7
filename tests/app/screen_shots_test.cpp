// The start-up and information screens composited offscreen from their real interface files
// and pictures, at the two design sizes: pixel statistics show the art where the layout puts
// it. The PNGs are left in SCREEN_SHOTS_DIR for a person to look at.

#include "../ui/GlTestContext.h"
#include "app/QKSteamView.h"
#include "app/ZQInfoViewController.h"
#include "app/ZQStartUpAnimationViewController.h"
#include "app/ZQSwitchView.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/of/Screenshot.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// One design size in points with its pixel scale; the framebuffer is width × scale by height ×
// scale pixels, so 375x667 at scale 2 is 750 × 1334 pixels.
struct ScreenSize {
    const char* name;
    double width;
    double height;
    int scale;
};

// Every test in the suite runs once per entry; the name goes into each PNG's file name and, with
// 'x' turned to '_', into the test name.
constexpr ScreenSize kSizes[] = {{"375x667", 375, 667, 2}, {"768x1024", 768, 1024, 1}};

// What a region of the picture holds.
struct RegionStats {
    int bright = 0; // pixels with luminance above 140
    int amber = 0;  // warm pixels: red well above blue and bright
    double meanLuma = 0.0;
    double brightCentroidX = 0.0; // points; 0 when nothing is bright
    double litMinX =
        1e9; // points: the extent of everything lit above the backdrop (luminance > 100)
    double litMaxX = -1e9;
    // With nothing lit the extent stays at its start values, so the middle is (1e9 + -1e9) / 2 =
    // 0.
    double litMiddle() const { return (litMinX + litMaxX) / 2.0; }
};

// One framebuffer read, kept as 4 bytes per pixel row by row, with the ScreenSize that maps the
// points of a region onto pixel rows and columns.
class Shot {
public:
    Shot(const ScreenSize& size, std::vector<std::uint8_t> rgba)
        : size_(size), rgba_(std::move(rgba)) {}

    // Region in points.
    RegionStats stats(double x0, double y0, double x1, double y1) const {
        // Walks every pixel of the region once, adding up luminance and the x of bright pixels,
        // widening the lit extent and counting amber pixels, then turns the sums into a mean and a
        // centroid.
        RegionStats s;
        double sumX = 0.0;
        long count = 0;
        // Pixel sizes, computed the same way as the framebuffer's in shoot.
        const int w = static_cast<int>(size_.width * size_.scale);
        const int h = static_cast<int>(size_.height * size_.scale);
        // Point bounds are scaled and clamped to the framebuffer, so a region reaching past an
        // edge is cut off there; at scale 2 the point band 108..172 covers pixel rows 216..343.
        for (int py = std::max(0, static_cast<int>(y0 * size_.scale));
             py < std::min(h, static_cast<int>(y1 * size_.scale)); ++py) {
            for (int px = std::max(0, static_cast<int>(x0 * size_.scale));
                 px < std::min(w, static_cast<int>(x1 * size_.scale)); ++px) {
                // Each row is w pixels of 4 bytes; the alpha byte is never read.
                const std::uint8_t* p = &rgba_[(static_cast<std::size_t>(py) * w + px) * 4];
                // Luminance from the red, green and blue bytes on the 0–255 scale; pure white
                // gives 255, pure black 0.
                const double luma = 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
                s.meanLuma += luma;
                ++count;
                if (luma > 140.0) {
                    ++s.bright;
                    // Stored in points: pixel column 300 at scale 2 is x = 150.
                    sumX += px / static_cast<double>(size_.scale);
                }
                if (luma > 100.0) {
                    s.litMinX = std::min(s.litMinX, px / static_cast<double>(size_.scale));
                    // The right end uses the pixel's far edge, so a single lit column px = 10 at
                    // scale 2 spans 5.0 to 5.5 points.
                    s.litMaxX = std::max(s.litMaxX, (px + 1) / static_cast<double>(size_.scale));
                }
                // The bytes promote to int, so the difference can go negative; red 200 with blue
                // 120 counts (difference 80), red 200 with blue 150 does not.
                if (p[0] > 150 && p[0] - p[2] > 60) {
                    ++s.amber;
                }
            }
        }
        // A region clamped to nothing leaves count at 0, and the mean stays 0 instead of dividing
        // by zero.
        if (count > 0) {
            s.meanLuma /= static_cast<double>(count);
        }
        if (s.bright > 0) {
            s.brightCentroidX = sumX / s.bright;
        }
        return s;
    }

private:
    ScreenSize size_;
    std::vector<std::uint8_t> rgba_;
};

// Each test gets an offscreen GL context of the size's pixel dimensions, a fresh compositor and a
// window covering the screen.
class ScreenShotsTest : public ::testing::TestWithParam<ScreenSize> {
protected:
    void SetUp() override {
        const ScreenSize& size = GetParam();
        gl_ = std::make_unique<GlTestContext>(static_cast<int>(size.width * size.scale),
                                              static_cast<int>(size.height * size.scale));
        // GTEST_SKIP in SetUp skips the test body, so a machine without offscreen GL reports the
        // test as skipped, not failed.
        if (!gl_->ok()) {
            GTEST_SKIP() << "no offscreen GL context: " << gl_->error();
        }
        // Clock, bundle, screen size and image cache are set before any view is built, so layout
        // and image loading see this parameter's size and not the previous one's.
        platform::Clock::enableVirtual();
        platform::Bundle::main().setResourceDirectory(ONDIX_BUNDLE_DIR);
        ui::Screen::main().setSize({size.width, size.height});
        ui::Image::clearCache();
        ui::Animator::shared().reset();
        compositor_ = std::make_unique<ui::Compositor>();
        window_ = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    }
    void TearDown() override {
        // The compositor is released while gl_ still exists, and the animator is reset so nothing
        // from this size carries into the next.
        compositor_.reset();
        ui::Animator::shared().reset();
    }

    // Clears to opaque black, composites the window at the size's scale, reads the pixels back,
    // writes them to SCREEN_SHOTS_DIR as e.g. startup_375x667.png and hands them on for
    // statistics.
    Shot shoot(const std::string& name) {
        const ScreenSize& size = GetParam();
        const int pw = static_cast<int>(size.width * size.scale);
        const int ph = static_cast<int>(size.height * size.scale);
        ui::Animator::shared().reset();
        gl_->clear(0, 0, 0, 1);
        compositor_->draw(*window_, pw, ph, static_cast<float>(size.scale));
        auto rgba = platform::of::readFramebuffer(pw, ph);
        platform::of::writePng(
            std::string(SCREEN_SHOTS_DIR) + "/" + name + "_" + size.name + ".png", pw, ph, rgba);
        return Shot(size, std::move(rgba));
    }

    // fx and fy are fractions of the view's bounds, converted to window coordinates; a touch with
    // id 1 begins and ends at that one point.
    void tapAt(ui::View& view, double fx, double fy) {
        const ui::Rect b = view.bounds();
        const ui::Point p =
            view.convertToWindow({b.minX() + b.width() * fx, b.minY() + b.height() * fy});
        window_->handleTouch(ui::TouchPhase::Began, 1, p);
        window_->handleTouch(ui::TouchPhase::Ended, 1, p);
    }

    std::unique_ptr<GlTestContext> gl_;
    std::unique_ptr<ui::Compositor> compositor_;
    std::shared_ptr<ui::Window> window_;
};

TEST_P(ScreenShotsTest, StartUpScreenShowsTheLogoCentredAndTheCreditBelowIt) {
    const ScreenSize& size = GetParam();
    auto startUp = std::make_shared<ZQStartUpAnimationViewController>(
        ZQStartUpAnimationViewController::nibNameForScreenHeight(size.height));
    window_->addSubview(startUp->view());
    const Shot shot = shoot("startup");

    // The width is cut to an integer before halving, so 375 gives 187 and 768 gives 384.
    const double half = static_cast<int>(size.width) / 2;
    // The larger layout is chosen by height alone: 1024 points high.
    const bool iPad = size.height == 1024.0;
    const double logoHalfHeight = iPad ? 55.0 : 32.0;
    const double creditY = iPad ? 240.0 : 210.0;
    // On the phone the logo band is rows 108..172 points, on the larger screen 85..195, over the
    // full width.
    const RegionStats logo = shot.stats(0, 140 - logoHalfHeight, size.width, 140 + logoHalfHeight);
    const RegionStats credit = shot.stats(0, creditY - 20, size.width, creditY + 20);
    const RegionStats below = shot.stats(0, creditY + 40, size.width, size.height);

    EXPECT_GT(logo.bright, iPad ? 1500 : 1200) << "the two logo pieces";
    // The word reads as one, centred on the screen: "On" and "dix" meet near the middle.
    EXPECT_NEAR(logo.brightCentroidX, half, size.width * 0.05);
    EXPECT_NEAR(logo.litMiddle(), half, 4.0);
    EXPECT_GT(logo.amber, 200) << "the amber piece";
    EXPECT_GT(credit.bright, 100) << "the credit";
    EXPECT_NEAR(credit.litMiddle(), half, 3.0) << "the credit's centre is at x = half";
    // From 40 points below the credit's centre to the bottom: 250..667 on the phone, 280..1024 on
    // the larger screen.
    EXPECT_LT(below.meanLuma, 40.0) << "nothing else: the dark backdrop";
}

TEST_P(ScreenShotsTest, InformationScreenShowsItsControlsAndTheSwitchFollowsATouch) {
    const ScreenSize& size = GetParam();
    auto info = std::make_shared<ZQInfoViewController>(
        ZQInfoViewController::nibNameForScreenHeight(size.height));
    window_->addSubview(info->view());
    // Fatal checks, so the dereferences below never run on null.
    ASSERT_NE(info->midiOnOffswitchView(), nullptr);
    ASSERT_NE(info->midiAlertLabel(), nullptr);
    ui::View& sw = *info->midiOnOffswitchView();
    const ui::Rect s = sw.frame();
    const ui::Rect label = info->midiAlertLabel()->frame();

    const Shot off = shoot("info");
    // The switch is split at its centre; the amber thumb counts at least 21 more amber pixels in
    // the half it sits on.
    const RegionStats offLeft = off.stats(s.minX(), s.minY(), s.center().x, s.maxY());
    const RegionStats offRight = off.stats(s.center().x, s.minY(), s.maxX(), s.maxY());
    EXPECT_GT(offRight.amber, offLeft.amber + 20) << "the thumb sits on OFF";
    EXPECT_EQ(off.stats(label.minX(), label.minY(), label.maxX(), label.maxY()).amber, 0)
        << "the MIDI label is hidden";
    // Each control must show more than 20 bright pixels inside its frame.
    for (const char* id : {"facebookButton", "twitterButton", "weiboButton", "rateButton",
                           "otherAppsButton", "doneButton"}) {
        SCOPED_TRACE(id);
        ui::View* button = window_->viewWithId(id);
        ASSERT_NE(button, nullptr);
        const ui::Rect f = button->frame();
        EXPECT_GT(off.stats(f.minX(), f.minY(), f.maxX(), f.maxY()).bright, 20);
    }

    // A quarter of the way across, mid height: inside the left half, the ON side.
    tapAt(sw, 0.25, 0.5);
    const Shot on = shoot("info_midi_on");
    const RegionStats onLeft = on.stats(s.minX(), s.minY(), s.center().x, s.maxY());
    const RegionStats onRight = on.stats(s.center().x, s.minY(), s.maxX(), s.maxY());
    EXPECT_GT(onLeft.amber, onRight.amber + 20) << "the thumb sits on ON";
    EXPECT_GT(on.stats(label.minX(), label.minY(), label.maxX(), label.maxY()).amber, 20)
        << "the MIDI label shows";
}

// The steam view is the bottom 300 points of the screen; the regions test how far its particles
// have spread after six seconds.
TEST_P(ScreenShotsTest, SteamRisesFromTheBottomEdge) {
    const ScreenSize& size = GetParam();
    const double top = size.height - 300.0;
    auto steam = std::make_shared<QKSteamView>(ui::Rect{0, top, size.width, 300});
    window_->addSubview(steam);
    const int pw = static_cast<int>(size.width * size.scale);
    const int ph = static_cast<int>(size.height * size.scale);
    // Six seconds of frames: the compositor moves the emitter on to the clock at each.
    for (int frame = 0; frame < 360; ++frame) {
        platform::Clock::advance(1.0 / 60.0);
        gl_->clear(0, 0, 0, 1);
        compositor_->draw(*window_, pw, ph, static_cast<float>(size.scale));
    }
    const Shot shot = shoot("steam");
    // From the top to 60 points above the view: 0..307 points on the phone, 0..664 on the larger
    // screen.
    const RegionStats above = shot.stats(0, 0, size.width, top - 60);
    // low is the bottom 120 points; high is the 80 points above it.
    const RegionStats low = shot.stats(0, size.height - 120, size.width, size.height);
    const RegionStats high = shot.stats(0, size.height - 200, size.width, size.height - 120);
    EXPECT_LT(above.meanLuma, 1.0) << "nothing far above the view yet";
    EXPECT_GT(low.meanLuma, 2.0) << "steam along the bottom line";
    EXPECT_GT(high.meanLuma, 0.5) << "and risen well above it";
}

// Test names may hold only letters, digits and underscores, so "375x667" becomes "at375_667".
INSTANTIATE_TEST_SUITE_P(Sizes, ScreenShotsTest, ::testing::ValuesIn(kSizes), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name) {
        if (c == 'x') {
            c = '_';
        }
    }
    return "at" + name;
});

} // namespace

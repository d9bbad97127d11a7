// The window and its GL context through SDL's offscreen driver: an opaque framebuffer,
// opaque screenshots, and a clear refusal when there is no display and no --headless.

#include "platform/of/GlWindow.h"
#include "platform/of/Screenshot.h"
#include "platform/of/Shell.h"

#include <SDL2/SDL_opengl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using platform::of::GlWindow;
using platform::of::ShellOptions;

ShellOptions headless(double width, double height, float scale = 0.0f) {
    ShellOptions o;
    o.headless = true;
    o.screenWidth = width;
    o.screenHeight = height;
    o.scale = scale;
    return o;
}

std::vector<unsigned char> fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(GlWindow, AClearWithAlphaZeroIsOpaqueAndScreenshotsAreRgb) {
    auto window = GlWindow::open(headless(40, 30), ofiOSWindowSettings{});
    ASSERT_TRUE(window);
    ASSERT_EQ(window->pixelWidth(), 40);
    ASSERT_EQ(window->pixelHeight(), 30);
    GLint alphaBits = -1;
    glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
    EXPECT_EQ(alphaBits, 0);

    glClearColor(0.2f, 0.4f, 0.6f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    auto pixels = platform::of::readFramebuffer(40, 30);
    ASSERT_EQ(pixels.size(), 40u * 30u * 4u);
    // 0.2, 0.4, 0.6 of 255, give or take GL's rounding; alpha reads back as full.
    for (size_t i = 0; i < pixels.size(); i += 4) {
        ASSERT_NEAR(pixels[i], 51, 1) << "pixel " << i / 4;
        ASSERT_NEAR(pixels[i + 1], 102, 1) << "pixel " << i / 4;
        ASSERT_NEAR(pixels[i + 2], 153, 1) << "pixel " << i / 4;
        ASSERT_EQ(pixels[i + 3], 255) << "pixel " << i / 4;
    }

    // Even pixels that carry alpha 0 are written without it.
    std::fill(pixels.begin(), pixels.end(), 0);
    fs::path shot = fs::current_path() / "gl_window_out" / "clear.png";
    fs::create_directories(shot.parent_path());
    fs::remove(shot);
    ASSERT_TRUE(platform::of::writePng(shot.string(), 40, 30, pixels));
    auto png = fileBytes(shot);
    // The PNG header: signature, IHDR's length and name, width, height, bit depth 8 at byte
    // 24 and colour type 2 (truecolour, no alpha) at byte 25.
    ASSERT_GE(png.size(), 26u);
    EXPECT_EQ(png[1], 'P');
    EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
    EXPECT_EQ(png[19], 40);
    EXPECT_EQ(png[23], 30);
    EXPECT_EQ(png[24], 8);
    EXPECT_EQ(png[25], 2);
}

TEST(GlWindow, HeadlessKeepsItsScaleWithoutFittingOrWarning) {
    struct Case {
        float requested;
        float scale;
    };
    for (Case c : {Case{0.0f, 1.0f}, Case{3.0f, 3.0f}}) {
        SCOPED_TRACE(c.requested);
        testing::internal::CaptureStderr();
        auto window = GlWindow::open(headless(375, 667, c.requested), ofiOSWindowSettings{});
        std::string log = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(window) << log;
        EXPECT_EQ(window->screenScale(), c.scale);
        EXPECT_EQ(window->pixelHeight(), static_cast<int>(667 * c.scale));
        EXPECT_EQ(log.find("warning"), std::string::npos) << log;
        EXPECT_EQ(log.find("would not fit"), std::string::npos) << log;
    }
}

TEST(GlWindow, NoDisplayWithoutHeadlessIsOneLineNamingHeadless) {
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("SDL_VIDEODRIVER");
    ShellOptions options;
    testing::internal::CaptureStderr();
    auto window = GlWindow::open(options, ofiOSWindowSettings{});
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(window);
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find("--headless"), std::string::npos) << log;
}

} // namespace

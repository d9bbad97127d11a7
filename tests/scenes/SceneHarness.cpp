/*
 * Drives a scene through single frames on the current GL context and reads back the result.
 * `frame` sets the frame time and both audio level globals, clears the screen, sets a perspective
 * for the window size, then calls update and draw. `readRgb` reads the framebuffer and reorders
 * its rows top first. `writePng` and `region` both read through it, so they see the last frame
 * drawn. `resetState` restores the fixed GL switches between scenes.
 */
#include "SceneHarness.h"

#include "frame/AudioOut.h"
#include "platform/of/Shell.h"
#include "platform/of/ofGraphics.h"

#include <GL/gl.h>
#include <stb/stb_image_write.h>

#include <filesystem>

void SceneHarness::resetState() {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glDisable(GL_POINT_SMOOTH);
    // The current colour persists across draws, so it is set back to opaque white.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void SceneHarness::frame(OfControllerBase& scene, float level) {
    platform::of::Shell::shared().beginFrameTime();
    // Both channels get the level divided by 2.2: a level of 1.1 gives 0.5 each.
    audioOutL = level / 2.2f;
    audioOutR = level / 2.2f;
    glViewport(0, 0, width_, height_);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ofSetupScreenPerspective(static_cast<float>(width_), static_cast<float>(height_));
    scene.update();
    scene.draw();
    glFinish();
}

std::vector<std::uint8_t> SceneHarness::readRgb() const {
    std::vector<std::uint8_t> flipped(static_cast<std::size_t>(width_) * height_ * 3);
    // An alignment of 1 makes each packed row exactly width*3 bytes. With the default of 4, a
    // 5-pixel row of 15 bytes would be padded to 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGB, GL_UNSIGNED_BYTE, flipped.data());
    std::vector<std::uint8_t> rows(flipped.size());
    const std::size_t row = static_cast<std::size_t>(width_) * 3;
    // GL returns rows bottom first, so output row y comes from GL row height-1-y.
    for (int y = 0; y < height_; ++y) {
        std::copy_n(flipped.begin() + static_cast<long>(row * (height_ - 1 - y)), row,
                    rows.begin() + static_cast<long>(row * y));
    }
    return rows;
}

bool SceneHarness::writePng(const std::string& path) const {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const auto rgb = readRgb();
    return stbi_write_png(path.c_str(), width_, height_, 3, rgb.data(), width_ * 3) != 0;
}

SceneHarness::RegionStats SceneHarness::region(double x0, double y0, double x1, double y1,
                                               int threshold) const {
    const auto rgb = readRgb();
    RegionStats stats;
    long count = 0;
    long lit = 0;
    double sum = 0.0;
    // Fractions are scaled and truncated, with the end edge exclusive. On a width of 100, x0 =
    // 0.25 and x1 = 0.75 give columns 25 to 74.
    for (int y = static_cast<int>(y0 * height_); y < static_cast<int>(y1 * height_); ++y) {
        for (int x = static_cast<int>(x0 * width_); x < static_cast<int>(x1 * width_); ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 3;
            const int brightness = (rgb[i] + rgb[i + 1] + rgb[i + 2]) / 3;
            sum += brightness;
            lit += brightness > threshold ? 1 : 0;
            ++count;
        }
    }
    // An empty rectangle leaves mean and lit at 0.
    if (count > 0) {
        stats.mean = sum / count;
        stats.lit = static_cast<double>(lit) / count;
    }
    return stats;
}

#pragma once

#include "frame/OfControllerBase.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Drives a scene as the frame controller does (level in, update, draw) on the current GL
// context, one frame at a time, and reads what it drew.
class SceneHarness {
public:
    SceneHarness(int width, int height) : width_(width), height_(height) {}

    // Back to the GL state of a fresh context, as a new launch starts: one scene's switches
    // (depth test, lighting, blending) must not reach the next scene of a test.
    static void resetState();

    // One frame: the frame's time, the level pair, update, then draw on a cleared screen.
    void frame(OfControllerBase& scene, float level);

    // The window as RGB rows, top first.
    std::vector<std::uint8_t> readRgb() const;
    bool writePng(const std::string& path) const;

    // Mean brightness (0..255) and the share of pixels brighter than `threshold` in the
    // rectangle given as fractions of the window.
    struct RegionStats {
        double mean = 0.0;
        double lit = 0.0;
    };
    RegionStats region(double x0, double y0, double x1, double y1, int threshold = 24) const;

private:
    int width_;
    int height_;
};

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace ui {

class View;

// Draws a view tree over the scene with OpenGL 2.1 fixed function. The shell calls, after the
// scene and with the window's GL context current:
//   compositor.draw(*window, pixelWidth, pixelHeight, scale);   // points x scale = pixels
// Each view with content (image, text, custom draw) is drawn once with Cairo (or uploaded, for
// images) into a texture kept until its content, size or the scale changes; background colours
// are plain quads. Alpha multiplies down the tree; transforms turn about each view's centre.
//
// GL state: everything draw() changes is put back. It pushes the attribute groups it touches
// (current colour, enables, blending, depth mask, viewport, matrix mode, polygon mode, shade
// model) and the pixel-store client group, saves the three matrix stacks, and restores by hand
// the program, the active texture unit and unit 0's 2D binding and environment mode (pushing
// GL_TEXTURE_BIT copies every texture object in Mesa and would cost more than the frame).
// While it draws: no program, no depth test, lighting or culling, premultiplied-alpha blending.
//
// Create it with the context current and destroy it while the context is still current (it
// frees its textures).
class Compositor {
public:
    Compositor();
    ~Compositor();
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    void draw(View& root, int pixelWidth, int pixelHeight, float scale);

    struct Stats {
        std::size_t viewsDrawn = 0;     // last frame
        std::size_t contentRedraws = 0; // Cairo draws or uploads, last frame
        std::size_t texturesCached = 0;
    };
    const Stats& stats() const { return stats_; }

    // Frees every texture (with the context current).
    void releaseTextures();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Stats stats_;
};

} // namespace ui

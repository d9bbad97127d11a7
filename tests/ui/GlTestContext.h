#pragma once

#include <array>
#include <cstdint>
#include <string>

struct SDL_Window;

// An OpenGL 2.1 compatibility context on SDL's offscreen driver (EGL, Mesa llvmpipe): no
// display needed. The default framebuffer is read back with pixel().
class GlTestContext {
public:
    GlTestContext(int width, int height);
    ~GlTestContext();
    GlTestContext(const GlTestContext&) = delete;
    GlTestContext& operator=(const GlTestContext&) = delete;

    bool ok() const { return context_ != nullptr; }
    const std::string& error() const { return error_; }
    int width() const { return width_; }
    int height() const { return height_; }

    void clear(float r, float g, float b, float a);
    // RGBA of the pixel at (x, y), y counted from the top.
    std::array<int, 4> pixel(int x, int y) const;

private:
    int width_;
    int height_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::string error_;
};

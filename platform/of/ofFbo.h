#pragma once

#include <cstdint>

// An off-screen RGBA colour buffer with a depth buffer, drawn into between begin() and end()
// and drawn onto the screen as a textured rectangle. GL objects are made with the context
// current and freed by the destructor (which needs the context current too).
class ofFbo {
public:
    ofFbo() = default;
    ~ofFbo();
    ofFbo(const ofFbo&) = delete;
    ofFbo& operator=(const ofFbo&) = delete;

    // internalFormat: GL_RGBA (others are taken as GL_RGBA); numSamples: multisampling is
    // not used, any count draws unsampled.
    void allocate(int width, int height, int internalFormat = 0x1908 /* GL_RGBA */,
                  int numSamples = 0);
    bool isAllocated() const { return fbo_ != 0; }
    float getWidth() const { return static_cast<float>(width_); }
    float getHeight() const { return static_cast<float>(height_); }
    unsigned getTextureId() const { return texture_; }

    // Draws into the buffer from here: viewport and, with setupScreen, the screen projection
    // of the buffer's size (origin top left, y down), all restored by end().
    void begin(bool setupScreen = true);
    void end();

    // The colour buffer as a rectangle at (x, y) in the current coordinates, upright.
    void draw(float x, float y) const { draw(x, y, getWidth(), getHeight()); }
    void draw(float x, float y, float width, float height) const;

    // Reads the colour buffer, top row first, RGBA (for tests and screenshots).
    bool readPixels(std::uint8_t* rgba) const;

private:
    void release();

    unsigned fbo_ = 0;
    unsigned texture_ = 0;
    unsigned depth_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool inside_ = false;
    int savedFbo_ = 0;
    int savedViewport_[4] = {0, 0, 0, 0};
};

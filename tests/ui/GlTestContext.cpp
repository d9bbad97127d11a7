/*
 * Opens a hidden SDL window with an OpenGL 2.1 context of 8-bit RGBA channels so tests can draw
 * without a display, then reads single pixels back. Each failing setup step stores SDL's error
 * text and returns early, leaving ok() false.
 */
#include "GlTestContext.h"

#include <GL/gl.h>
#include <SDL2/SDL.h>

GlTestContext::GlTestContext(int width, int height) : width_(width), height_(height) {
    // The hint has to be set before SDL_Init, which picks the video driver.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error_ = SDL_GetError();
        return;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    window_ =
        SDL_CreateWindow("ui test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window_) {
        error_ = SDL_GetError();
        return;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error_ = SDL_GetError();
        return;
    }
    glViewport(0, 0, width, height);
}

// The context stays until the process ends: unloading Mesa's driver leaves blocks behind that
// leak checkers would blame on the tests.
GlTestContext::~GlTestContext() = default;

void GlTestContext::clear(float r, float g, float b, float a) {
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT);
}

std::array<int, 4> GlTestContext::pixel(int x, int y) const {
    unsigned char px[4] = {0, 0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // OpenGL counts rows from the bottom: with height 200, a y of 0 reads row 199.
    glReadPixels(x, height_ - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    return {px[0], px[1], px[2], px[3]};
}

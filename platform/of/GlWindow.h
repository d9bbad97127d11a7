#pragma once

#include "platform/of/ofWindowSettings.h"

#include <SDL2/SDL.h>

#include <memory>

namespace platform::of {

struct ShellOptions;

// The SDL video system, the window of the device screen and its OpenGL 2.1 compatibility
// context, opened together and closed together (the destructor, in reverse order). The
// framebuffer has no alpha channel, so the window is opaque whatever alpha the scene clears
// with. Main thread only.
class GlWindow {
public:
    // Opens SDL, the window and the context and makes the context current; nullptr (logged)
    // when that is impossible, also when there is no display to open a window on and the
    // options do not ask for a headless run.
    static std::unique_ptr<GlWindow> open(const ShellOptions& options,
                                          const ofiOSWindowSettings& settings);
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    SDL_Window* sdlWindow() const { return window_; }
    // The event type that wakes the run loop from its wait.
    Uint32 wakeEvent() const { return wakeEvent_; }
    float screenScale() const { return screenScale_; }   // window pixels per point
    float contentScale() const { return contentScale_; } // GL view pixels per point
    int pixelWidth() const { return pixelWidth_; }       // framebuffer
    int pixelHeight() const { return pixelHeight_; }

private:
    GlWindow() = default;
    bool startVideo(const ShellOptions& options);
    float chooseScale(const ShellOptions& options);
    bool create(const ShellOptions& options, const ofiOSWindowSettings& settings);

    bool sdlStarted_ = false;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    Uint32 wakeEvent_ = static_cast<Uint32>(-1);
    float screenScale_ = 1.0f;
    float contentScale_ = 1.0f;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    int x_ = SDL_WINDOWPOS_CENTERED;
    int y_ = SDL_WINDOWPOS_CENTERED;
};

} // namespace platform::of

/*
 * Opens the desktop window the app draws into. open starts SDL video, refusing when no display can
 * be reached unless running headless, and picks a scale that fits the display. It then creates an
 * OpenGL 2.1 compatibility window and context and makes the context current. A failure at any step
 * returns null, and the destructor releases the context, the window and SDL in that order, for
 * whichever of them were made. The window also gets the bundle's icon and a registered SDL event
 * type kept in wakeEvent_.
 */
#include "platform/of/GlWindow.h"

#include "platform/foundation/Log.h"
#include "platform/of/Shell.h"
#include "platform/of/WindowFit.h"
#include "platform/of/ofImage.h"

#include <SDL2/SDL_opengl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform::of {

namespace {

// The app's icon from the bundle (drawn at several sizes; the desktop scales this one).
constexpr const char* kWindowIcon = "OndixIcon_128.png";

// The surface borrows the image's pixels, and only 3 or 4 channels map to an SDL format (RGB24 or
// RGBA32).
void setWindowIcon(SDL_Window* window) {
    ofPixels pixels;
    if (!ofLoadImage(pixels, kWindowIcon)) {
        return; // logged by the loader; the window keeps the desktop's default icon
    }
    const int channels = pixels.getNumChannels();
    if (channels != 3 && channels != 4) {
        log("shell: window icon %s has %d channels; not used", kWindowIcon, channels);
        return;
    }
    // The pitch is width times channels, so the rows must be packed: a 128 px RGBA icon gives 512
    // bytes per row.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        pixels.getData(), pixels.getWidth(), pixels.getHeight(), channels * 8,
        pixels.getWidth() * channels,
        channels == 4 ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24);
    if (surface == nullptr) {
        log("shell: window icon not set (%s)", SDL_GetError());
        return;
    }
    SDL_SetWindowIcon(window, surface); // SDL copies the pixels
    SDL_FreeSurface(surface);
}

} // namespace

namespace {

// An empty variable counts as unset.
bool environmentHas(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

void logNoDisplay(const char* why) {
    log("shell: no display to open a window on (%s); run with --headless to run without one", why);
}

} // namespace

std::unique_ptr<GlWindow> GlWindow::open(const ShellOptions& options,
                                         const ofiOSWindowSettings& settings) {
    std::unique_ptr<GlWindow> window(new GlWindow());
    // A window that fails partway is destroyed on return, and its destructor undoes whatever had
    // started.
    if (!window->startVideo(options) || !window->create(options, settings)) {
        return nullptr;
    }
    return window;
}

GlWindow::~GlWindow() {
    if (context_ != nullptr) {
        SDL_GL_DeleteContext(context_);
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
    }
    if (sdlStarted_) {
        SDL_Quit();
    }
}

bool GlWindow::startVideo(const ShellOptions& options) {
    // The override priority makes the offscreen driver win over an SDL_VIDEODRIVER set in the
    // environment.
    if (options.headless) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    } else if (!environmentHas("SDL_VIDEODRIVER") && !environmentHas("DISPLAY") &&
               !environmentHas("WAYLAND_DISPLAY")) {
        // Asking SDL would end in its offscreen driver: an invisible window, not an error.
        logNoDisplay("DISPLAY and WAYLAND_DISPLAY are not set");
        return false;
    }
    // SIGINT and SIGTERM are ours: they end the run through the life cycle.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // On failure sdlStarted_ stays false, so the destructor does not call SDL_Quit.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (options.headless) {
            log("shell: cannot start SDL video (%s)", SDL_GetError());
        } else {
            logNoDisplay(SDL_GetError());
        }
        return false;
    }
    sdlStarted_ = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    // A display variable can be set yet unreachable; SDL then falls back to a driver that would
    // open an invisible window.
    if (!options.headless && driver != nullptr &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        logNoDisplay("SDL found none");
        return false;
    }
    // Failure here is only logged, and the window still opens.
    if (!options.headless && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) != 0) {
        log("shell: no game controllers (%s); the arrow keys tilt the device", SDL_GetError());
    }
    // Reserves one SDL user event type for this window.
    wakeEvent_ = SDL_RegisterEvents(1);
    return true;
}

float GlWindow::chooseScale(const ShellOptions& options) {
    // Headless ignores the display: a scale of 0 or below becomes 1.
    if (options.headless) {
        return options.scale > 0.0f ? options.scale : 1.0f;
    }
    float displayScale = 1.0f;
    float ddpi = 0.0f;
    if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 0.0f) {
        // DPI is rounded to whole multiples of 96: 144 dpi gives 2, 288 gives 3, and anything
        // above 384 is clamped to 4.
        displayScale = std::clamp(std::round(ddpi / 96.0f), 1.0f, 4.0f);
    }
    SDL_Rect usable{};
    WindowFit::Area area;
    // If the usable bounds cannot be read, the area stays default-constructed and goes to
    // WindowFit as it is.
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        area = {usable.x, usable.y, usable.w, usable.h};
    }
    const WindowFit fit = WindowFit::choose(options.screenWidth, options.screenHeight,
                                            options.scale, displayScale, area);
    if (fit.steppedDown) {
        log("shell: scale %g from the display's density would not fit its usable %dx%d; scale "
            "%g",
            displayScale, area.width, area.height, fit.scale);
    }
    if (fit.tooLarge) {
        log("shell: warning: a %dx%d window at scale %g%s is larger than the display's usable "
            "%dx%d",
            fit.width, fit.height, fit.scale, options.scale > 0.0f ? " (--scale)" : "", area.width,
            area.height);
    }
    // create() places the window here; the headless path leaves x_ and y_ at their initial values.
    x_ = fit.x;
    y_ = fit.y;
    return fit.scale;
}

bool GlWindow::create(const ShellOptions& options, const ofiOSWindowSettings& settings) {
    screenScale_ = chooseScale(options);
    // With retina off the content scale is 1; a positive retinaScale is capped at the screen scale
    // (3 on a screen scale of 2 gives 2); otherwise the content scale is the screen scale.
    contentScale_ = settings.enableRetina ? (settings.retinaScale > 0.0f
                                                 ? std::min(settings.retinaScale, screenScale_)
                                                 : screenScale_)
                                          : 1.0f;

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // No alpha channel: a compositing desktop would show through where the scene clears
    // with alpha 0.
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, settings.enableDepth ? 24 : 16);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    // Multisampling is requested only with a positive sample count.
    bool msaa = settings.enableAntiAliasing && settings.numOfAntiAliasingSamples > 0;
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, msaa ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, msaa ? settings.numOfAntiAliasingSamples : 0);

    // 375x667 points at scale 2 give a 750x1334 window.
    int w = static_cast<int>(std::lround(options.screenWidth * screenScale_));
    int h = static_cast<int>(std::lround(options.screenHeight * screenScale_));
    std::string title = settings.title.empty() ? "Ondix" : settings.title;
    window_ = SDL_CreateWindow(title.c_str(), x_, y_, w, h, SDL_WINDOW_OPENGL);
    // When the window cannot be made with multisampling, it is tried once more without it.
    if (window_ == nullptr && msaa) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        window_ = SDL_CreateWindow(title.c_str(), x_, y_, w, h, SDL_WINDOW_OPENGL);
    }
    if (window_ == nullptr) {
        log("shell: cannot open a %dx%d window (%s)", w, h, SDL_GetError());
        return false;
    }
    // Icon problems are only logged and never stop the launch.
    setWindowIcon(window_);
    context_ = SDL_GL_CreateContext(window_);
    if (context_ == nullptr) {
        log("shell: no OpenGL 2.1 compatibility context (%s)", SDL_GetError());
        return false;
    }
    // The context must be current before glGetString below and before any drawing.
    SDL_GL_MakeCurrent(window_, context_);
    // Headless frames are paced by the loop alone; on a display, by the display too.
    SDL_GL_SetSwapInterval(options.headless ? 0 : 1);
    // The drawable size is read back from SDL rather than assumed from w and h, and this is what
    // the log reports.
    SDL_GL_GetDrawableSize(window_, &pixelWidth_, &pixelHeight_);
    log("shell: %s, %s; window %dx%d px for %gx%g points (scale %g, view scale %g)%s",
        reinterpret_cast<const char*>(glGetString(GL_VERSION)),
        reinterpret_cast<const char*>(glGetString(GL_RENDERER)), pixelWidth_, pixelHeight_,
        options.screenWidth, options.screenHeight, screenScale_, contentScale_,
        options.headless ? ", headless" : "");
    return true;
}

} // namespace platform::of

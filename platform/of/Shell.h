#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/of/AppLaunch.h"
#include "platform/of/AppLifeCycle.h"
#include "platform/of/FrameRateMeter.h"
#include "platform/of/ofWindowSettings.h"

#include <functional>
#include <memory>
#include <string>

class ofBaseApp;

namespace platform::of {

class Overlay;

struct ShellOptions {
    // SDL's offscreen video driver: no display needed; GL through EGL.
    bool headless = false;
    // The device screen, in points.
    double screenWidth = 375.0;
    double screenHeight = 667.0;
    // Window pixels per point; 0: the display's pixel density (1 when headless).
    float scale = 0.0f;
    // Deterministic run: every frame moves the clock on by exactly 1/60 s.
    bool virtualTime = false;
    // End the run after this many seconds of the clock; 0: no limit.
    double seconds = 0.0;
};

// The desktop shell: owns the window (GlWindow), the frame (ShellFrame), the input
// (InputDevices, TouchRouter), the life cycle (AppLifeCycle), the signals (SignalGuard) and
// the clock hold (ClockHold), and runs the 60 Hz frame loop; see README.md here. Main thread
// only, except wake().
class Shell final : public EventSource {
public:
    static Shell& shared();

    // Before createWindow: also publishes the screen bounds and switches on virtual time.
    void configure(const ShellOptions& options);
    const ShellOptions& options() const;

    // SIGINT, SIGTERM and SIGHUP end the run with the exit save; SIGPIPE is ignored from then
    // on (a closed output loses its lines, not the run). Called first thing, so that no signal
    // can end the process silently; run() installs them too when nobody did.
    void catchTerminationSignals();
    // Before anything is there to save: true (logged in one line) when a signal asked the
    // process to end; the caller then exits with status 0.
    bool endsBeforeLaunch();

    // Opens the window and its GL context. False (logged) when that is impossible.
    bool createWindow(const ofiOSWindowSettings& settings);
    bool hasWindow() const;

    // Sets the app up, runs the frame loop until the run ends (window close, SIGINT,
    // SIGTERM, SIGHUP, --seconds, requestQuit), then resigns active, enters the background, flushes
    // the user defaults, calls the app's exit, destroys the app and closes the window.
    // Returns the process's exit status.
    int run(std::unique_ptr<ofBaseApp> app);
    ofBaseApp* app() const;

    // The controls above the GL view; not owned; may be set before or during the run.
    void setOverlay(Overlay* overlay);
    // Virtual time: called once per frame step after the frame (audio lockstep rendering).
    // The same as launch().hooks.virtualFrame.
    void setVirtualFrameHook(std::function<void()> hook);

    // The launch options and the automation hooks, for every part of the app that needs them.
    AppLaunch& launch();

    AppState state() const;
    // Resign active, then enter the background (minimised window, script).
    void enterBackground();
    // Become active again (restored window, script).
    void becomeActive();
    void requestQuit();
    // From the app's setup: the launch cannot go on. run() then returns `status` at once,
    // without entering the background or saving the user defaults.
    void failLaunch(int status);
    bool isQuitting() const;
    void memoryWarning();

    void setDeviceOrientation(int orientation);
    int deviceOrientation() const;

    // Waits for something outside the run loop (the sample loader): until ready() answers
    // true, virtual time stands still and no frame runs, while the loop's posted work keeps
    // running; real time goes on and ready() is polled. Then `then` runs on the main thread.
    // Gives up (logged) after limitSeconds of real time.
    void holdClockUntil(std::function<bool()> ready, std::function<void()> then,
                        double limitSeconds = 300.0);

    // Touches in points, through the same chain as the mouse; id 0 is the mouse's.
    void touchDown(int id, float x, float y);
    void touchMoved(int id, float x, float y);
    void touchUp(int id, float x, float y);

    // A PNG of the whole window (scene and controls) as the next frame draws it; while no
    // frame runs (inactive, background) it is drawn at once for the picture.
    void screenshot(std::string path);

    // The sender of the life-cycle notifications.
    const void* application() const { return this; }

    float screenScale() const;  // window pixels per point
    float contentScale() const; // GL view pixels per point (touch units)
    int viewWidth() const;      // GL view, in its pixels
    int viewHeight() const;
    int pixelWidth() const; // window framebuffer
    int pixelHeight() const;
    // Seconds since the run started, as taken when the current frame began: every read
    // within a frame agrees, and a batch of reads costs nothing. Live before the first frame.
    double elapsedSeconds() const;
    // Takes the frame's time now (the frame loop does, at the start of every frame).
    void beginFrameTime();
    const FrameRateMeter& frameRate() const;

    // Keeps the display from blanking while the app runs (the phone's idle timer).
    void setKeepAwake(bool keepAwake);

    void setBackgroundColor(float r, float g, float b, float a);
    void setBackgroundAuto(bool automatic);

    // EventSource: the run loop waits on SDL's event queue.
    void waitAndDispatch(double seconds) override;
    void wake() override;

    ~Shell() override;

private:
    Shell();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform::of

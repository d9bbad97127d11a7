#pragma once

// The shell's parts, shared by Shell.cpp (the run and its loop) and ShellAccess.cpp (the calls
// that hand over to the parts). Private to the shell.

#include "platform/of/AppLifeCycle.h"
#include "platform/of/ClockHold.h"
#include "platform/of/FrameLoop.h"
#include "platform/of/GlWindow.h"
#include "platform/of/InputDevices.h"
#include "platform/of/Shell.h"
#include "platform/of/ShellFrame.h"
#include "platform/of/SignalGuard.h"
#include "platform/of/TouchRouter.h"
#include "platform/of/ofBaseApp.h"

#include <atomic>
#include <memory>

namespace platform::of {

// The pieces a run is made of, each in its own file; the shell holds them together and runs
// the loop. Main thread only, but for sdlStarted and wakeEvent (read by wake()).
struct Shell::Impl final : AppLifeCycle::Client {
    explicit Impl(Shell& s) : shell(s), life(*this, &s) {}

    Shell& shell;
    ShellOptions options;
    ofiOSWindowSettings settings;
    std::unique_ptr<GlWindow> glWindow;
    std::atomic<bool> sdlStarted{false};
    Uint32 wakeEvent = static_cast<Uint32>(-1);

    std::unique_ptr<ofBaseApp> app;
    AppLaunch launch;
    std::unique_ptr<FrameLoop> frameLoop;
    ShellFrame frame;
    TouchRouter router;
    InputDevices input;
    AppLifeCycle life;
    SignalGuard signals;
    ClockHold hold;
    std::shared_ptr<Timer> quitTimer;
    int orientation = 1;
    double startTime = 0.0;
    // Elapsed seconds taken when the current frame began; negative before the first frame.
    double frameTime = -1.0;

    void resigningActive() override;
    void becomingActive() override;
    void quitRequested() override { shell.wake(); }

    // Update, render and swap.
    void runFrame();
    // One SDL event, translated, to the part it is for.
    void dispatch(const SDL_Event& e);
    void checkSignal();
    // Ends a run, normal or failed: the app goes while its GL context is still current.
    void close();
};

} // namespace platform::of

/*
 * Runs one launch of the app, from setup to exit, over the window and the event dispatch. SDL
 * events go through InputDevices, and each resulting Input goes to the touch router, the
 * orientation, the app lifecycle or a quit request. With a virtual clock, each pass of the loop
 * advances the clock by FrameLoop::kInterval and ticks the frame loop once. Otherwise frames come
 * from the run loop. close() tears down in a fixed order: the app goes before the GL context, and
 * the controller goes before the window and SDL.
 */
#include "platform/of/Shell.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/of/ShellImpl.h"
#include "platform/of/ofxAccelerometer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace platform::of {

// Frames stop, and every touch in progress is cancelled in both the router and the input
// translation; only then is the app told it lost focus.
void Shell::Impl::resigningActive() {
    frameLoop->stop();
    router.cancelAll();
    input.cancelTouches();
    if (app) {
        app->lostFocus();
    }
}

void Shell::Impl::becomingActive() {
    frameLoop->start();
    if (app) {
        app->gotFocus();
    }
}

// The accelerometer is fed only while it runs, with the controller's reading or the tilt keys'
// gravity, before the app's update. The buffer is swapped after rendering.
void Shell::Impl::runFrame() {
    shell.beginFrameTime();
    frame.begin();
    if (ofxAccelerometer.isRunning()) {
        ofxAccelerometer.update(input.reading());
    }
    if (app) {
        app->update();
    }
    frame.render(app.get());
    SDL_GL_SwapWindow(glWindow->sdlWindow());
}

void Shell::Impl::dispatch(const SDL_Event& e) {
    // The wake event only ends a wait and carries nothing.
    if (e.type == wakeEvent) {
        return;
    }
    // Touches begin only in the active state. Positions become screen points using the window
    // size, which is read for each event.
    InputContext context{life.state() == AppState::active, 0, 0,
                         static_cast<float>(options.screenWidth),
                         static_cast<float>(options.screenHeight)};
    SDL_GetWindowSize(glWindow->sdlWindow(), &context.windowWidth, &context.windowHeight);
    Input in = input.handle(e, context);
    switch (in.kind) {
    case Input::Kind::touchDown:
        router.down(in.id, in.x, in.y, Clock::now());
        break;
    case Input::Kind::touchMoved:
        router.moved(in.id, in.x, in.y);
        break;
    case Input::Kind::touchUp:
        router.up(in.id, in.x, in.y, Clock::now());
        break;
    case Input::Kind::orientation:
        shell.setDeviceOrientation(in.orientation);
        break;
    case Input::Kind::windowHidden:
        life.windowHidden();
        break;
    case Input::Kind::windowShown:
        life.windowShown();
        break;
    case Input::Kind::quit:
        shell.requestQuit();
        break;
    case Input::Kind::memoryWarning:
        shell.memoryWarning();
        break;
    case Input::Kind::none:
        break;
    }
}

void Shell::Impl::checkSignal() {
    // A nonzero result is a signal number; the run then ends through requestQuit, so the usual way
    // out still runs.
    if (int s = SignalGuard::take(); s != 0) {
        log("shell: signal %d, ending the run", s);
        shell.requestQuit();
    }
}

// The router lets go of the app before the app is destroyed, and the overlay frees its GL
// resources while the context is still open. The controller closes before the window and SDL go,
// and sdlStarted is cleared first so that waitAndDispatch and wake stop using SDL.
void Shell::Impl::close() {
    router.cancelAll();
    router.setApp(nullptr);
    app.reset();
    RunLoop::main().setEventSource(nullptr);
    signals.restore();
    frame.contextWillClose();
    input.closeController();
    sdlStarted = false;
    glWindow.reset();
    life.ended();
}

Shell& Shell::shared() {
    static Shell shell;
    return shell;
}

// The frame loop's callback reaches runFrame through impl_, so the loop can only be made once
// impl_ exists.
Shell::Shell() : impl_(std::make_unique<Impl>(*this)) {
    impl_->frameLoop = std::make_unique<FrameLoop>([this] { impl_->runFrame(); });
}

Shell::~Shell() = default;

bool Shell::createWindow(const ofiOSWindowSettings& settings) {
    Impl& d = *impl_;
    // A second call keeps the existing window and its settings, and still reports success.
    if (d.glWindow) {
        log("shell: the window exists already");
        return true;
    }
    d.settings = settings;
    d.glWindow = GlWindow::open(d.options, d.settings);
    if (!d.glWindow) {
        return false;
    }
    d.wakeEvent = d.glWindow->wakeEvent();
    d.sdlStarted = true;
    d.frame.opened(*d.glWindow, d.settings);
    return true;
}

bool Shell::hasWindow() const {
    return impl_->glWindow != nullptr;
}

int Shell::run(std::unique_ptr<ofBaseApp> app) {
    Impl& d = *impl_;
    // Opens a window with the stored settings if there is none; on failure the run returns status
    // 1 before taking the app.
    if (!d.glWindow && !createWindow(d.settings)) {
        return 1;
    }
    d.app = std::move(app);
    // Every run is a launch: a fresh frame loop and meter, the device upright.
    d.frameLoop = std::make_unique<FrameLoop>([this] { impl_->runFrame(); });
    d.orientation = 1;
    d.life.beginRun();
    d.startTime = Clock::now();
    d.frameTime = -1.0;
    d.router.setApp(d.app.get());
    d.router.setOverlay(d.frame.overlay());
    d.router.setContentScale(d.glWindow->contentScale());
    d.signals.install();
    RunLoop& loop = RunLoop::main();
    loop.setEventSource(this);

    if (d.app) {
        d.app->setup();
    }
    if (d.life.failedStatus()) {
        // Nothing of the launch is saved: no background, no flush of the user defaults.
        int status = *d.life.failedStatus();
        d.close();
        return status;
    }
    if (d.options.seconds > 0.0) {
        // Time already on the clock counts against options.seconds: with seconds 10 and 3 s gone,
        // the timer fires after 7 s, and a deadline already past fires at once.
        double left = std::max(0.0, d.options.seconds - Clock::now());
        d.quitTimer = loop.performAfterDelay(left, [this] {
            log("shell: %g s are up", impl_->options.seconds);
            requestQuit();
        });
    }
    // The window is shown: the app becomes active.
    d.life.launched();

    // With a virtual clock the loop never waits: it polls events, advances the clock one frame
    // interval and ticks the frame loop once, so frames follow passes of the loop rather than real
    // time.
    if (Clock::isVirtual()) {
        while (!d.life.isQuitting()) {
            waitAndDispatch(0.0);
            d.checkSignal();
            if (d.life.isQuitting()) {
                break;
            }
            if (d.hold.isOn()) {
                // The clock stands still; the loader's hand-over arrives as posted work.
                loop.drain();
                // While service() reports true, the clock is not advanced and the loop sleeps 1 ms
                // between passes.
                if (d.hold.service()) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    continue;
                }
            }
            loop.advanceBy(FrameLoop::kInterval);
            d.frameLoop->tick();
            if (d.launch.hooks.virtualFrame) {
                d.launch.hooks.virtualFrame();
            }
            d.checkSignal();
        }
    } else {
        while (!d.life.isQuitting()) {
            // Signals are checked after every pass of the run loop.
            loop.runOnce(0.1);
            d.checkSignal();
        }
    }

    // The way out: screenshots still asked for, resign active, background, defaults flushed.
    d.frame.flushScreenshots(d.app.get());
    d.life.terminate();
    if (d.app) {
        d.app->exit();
    }
    // Frames stop and the quit timer is invalidated before close(), so neither of them runs once
    // the app is gone.
    d.frameLoop->stop();
    if (d.quitTimer) {
        d.quitTimer->invalidate();
        d.quitTimer.reset();
    }
    d.hold.cancel();
    d.close();
    return 0;
}

void Shell::waitAndDispatch(double seconds) {
    Impl& d = *impl_;
    if (!d.sdlStarted) {
        return;
    }
    SDL_Event e;
    // Rounds the wait up to whole milliseconds, so 0.0101 s waits 11 ms; zero or less only polls.
    // The event returned by the wait is dispatched first, then every queued event.
    int ms = seconds > 0.0 ? static_cast<int>(std::ceil(seconds * 1000.0)) : 0;
    if (ms > 0 && SDL_WaitEventTimeout(&e, ms) != 0) {
        d.dispatch(e);
    }
    while (SDL_PollEvent(&e) != 0) {
        d.dispatch(e);
    }
}

void Shell::wake() {
    // -1 is the header's value for no registered wake event type. A wake before the window opens,
    // or after close, pushes nothing.
    if (impl_->sdlStarted && impl_->wakeEvent != static_cast<Uint32>(-1)) {
        SDL_Event e{};
        e.type = impl_->wakeEvent;
        SDL_PushEvent(&e);
    }
}

} // namespace platform::of

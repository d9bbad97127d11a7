// The shell's calls for main, the app, the automation and the tests: each hands over to the
// part that does the job (signals, life cycle, clock hold, touch chain, frame, window). Main
// thread only.

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Screen.h"
#include "platform/of/AppNotifications.h"
#include "platform/of/ShellImpl.h"

#include <cmath>

namespace platform::of {

void Shell::catchTerminationSignals() {
    impl_->signals.install();
}

bool Shell::endsBeforeLaunch() {
    // This only reads the signal and does not take it, so it stays pending.
    if (SignalGuard::pending() == 0) {
        return false;
    }
    log("shell: signal %d before the launch; nothing to save, exiting", SignalGuard::pending());
    // Gives back the handlers that were there before install(); SIGPIPE stays ignored.
    impl_->signals.restore();
    return true;
}

void Shell::configure(const ShellOptions& options) {
    impl_->options = options;
    // The negated tests also reject NaN, not just zero and negative sizes; for example 0x667 falls
    // back to 375x667 for both sides.
    if (!(impl_->options.screenWidth > 0.0) || !(impl_->options.screenHeight > 0.0)) {
        log("shell: screen %gx%g is not usable; using 375x667", options.screenWidth,
            options.screenHeight);
        impl_->options.screenWidth = 375.0;
        impl_->options.screenHeight = 667.0;
    }
    setMainScreenBounds(impl_->options.screenWidth, impl_->options.screenHeight);
    // Virtual time is only ever switched on here: configuring again with virtualTime false leaves
    // a virtual clock virtual.
    if (options.virtualTime && !Clock::isVirtual()) {
        Clock::enableVirtual();
    }
}

const ShellOptions& Shell::options() const {
    return impl_->options;
}

ofBaseApp* Shell::app() const {
    return impl_->app.get();
}

void Shell::setOverlay(Overlay* overlay) {
    impl_->frame.setOverlay(overlay);
    impl_->router.setOverlay(overlay);
}

void Shell::failLaunch(int status) {
    impl_->life.failLaunch(status);
}

void Shell::setVirtualFrameHook(std::function<void()> hook) {
    impl_->launch.hooks.virtualFrame = std::move(hook);
}

AppLaunch& Shell::launch() {
    return impl_->launch;
}

AppState Shell::state() const {
    return impl_->life.state();
}

void Shell::enterBackground() {
    impl_->life.enterBackground();
}

void Shell::becomeActive() {
    impl_->life.becomeActive();
}

void Shell::requestQuit() {
    impl_->life.requestQuit();
}

bool Shell::isQuitting() const {
    return impl_->life.isQuitting();
}

void Shell::memoryWarning() {
    // Without an app, only the notification goes out.
    if (impl_->app) {
        impl_->app->gotMemoryWarning();
    }
    impl_->life.post(kAppDidReceiveMemoryWarningNotification);
}

void Shell::setDeviceOrientation(int orientation) {
    // The valid range is 0..6. A repeat of the current value returns before the app is called, so
    // the app only hears real changes.
    if (orientation < 0 || orientation > 6) {
        log("shell: device orientation %d is not 0..6; ignored", orientation);
        return;
    }
    if (orientation == impl_->orientation) {
        return;
    }
    impl_->orientation = orientation;
    if (impl_->app) {
        impl_->app->deviceOrientationChanged(orientation);
    }
}

int Shell::deviceOrientation() const {
    return impl_->orientation;
}

void Shell::holdClockUntil(std::function<bool()> ready, std::function<void()> then,
                           double limitSeconds) {
    impl_->hold.begin(std::move(ready), std::move(then), limitSeconds);
}

void Shell::touchDown(int id, float x, float y) {
    // Only the press is checked against the state. Moves and releases always reach the router, so
    // a touch that began while active can still end after the app leaves the active state.
    if (impl_->life.state() != AppState::active) {
        log("shell: touch while %s: dropped", AppLifeCycle::stateName(impl_->life.state()));
        return;
    }
    impl_->router.down(id, x, y, Clock::now());
}

void Shell::touchMoved(int id, float x, float y) {
    impl_->router.moved(id, x, y);
}

void Shell::touchUp(int id, float x, float y) {
    impl_->router.up(id, x, y, Clock::now());
}

void Shell::screenshot(std::string path) {
    Impl& d = *impl_;
    if (!d.glWindow) {
        log("screenshot: no window for %s", path.c_str());
        return;
    }
    d.frame.askScreenshot(std::move(path));
    // With the loop stopped, this render draws the frame and takes the picture straight away.
    if (!d.frameLoop->isRunning()) {
        d.frame.render(d.app.get());
    }
}

float Shell::screenScale() const {
    return impl_->frame.screenScale();
}

float Shell::contentScale() const {
    return impl_->frame.contentScale();
}

int Shell::viewWidth() const {
    // Points times the content scale, rounded half away from zero: 375 points at 1.5 gives 562.5,
    // which becomes 563.
    return static_cast<int>(std::lround(impl_->options.screenWidth * contentScale()));
}

int Shell::viewHeight() const {
    return static_cast<int>(std::lround(impl_->options.screenHeight * contentScale()));
}

int Shell::pixelWidth() const {
    return impl_->frame.pixelWidth();
}

int Shell::pixelHeight() const {
    return impl_->frame.pixelHeight();
}

double Shell::elapsedSeconds() const {
    // frameTime stays negative until the first beginFrameTime(); before that each read takes the
    // live clock.
    if (impl_->frameTime >= 0.0) {
        return impl_->frameTime;
    }
    return Clock::now() - impl_->startTime;
}

void Shell::beginFrameTime() {
    impl_->frameTime = Clock::now() - impl_->startTime;
}

const FrameRateMeter& Shell::frameRate() const {
    return impl_->frameLoop->meter();
}

void Shell::setKeepAwake(bool keepAwake) {
    // Before SDL starts, the request is dropped, not remembered.
    if (!impl_->sdlStarted) {
        return;
    }
    if (keepAwake) {
        SDL_DisableScreenSaver();
    } else {
        SDL_EnableScreenSaver();
    }
}

void Shell::setBackgroundColor(float r, float g, float b, float a) {
    impl_->frame.setBackgroundColor(r, g, b, a);
}

void Shell::setBackgroundAuto(bool automatic) {
    impl_->frame.setBackgroundAuto(automatic);
}

} // namespace platform::of

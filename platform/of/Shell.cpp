#include "platform/of/Shell.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Screen.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/of/AppNotifications.h"
#include "platform/of/FrameLoop.h"
#include "platform/of/GlWindow.h"
#include "platform/of/Overlay.h"
#include "platform/of/Screenshot.h"
#include "platform/of/TiltKeys.h"
#include "platform/of/TouchRouter.h"
#include "platform/of/ofBaseApp.h"
#include "platform/of/ofGraphics.h"
#include "platform/of/ofxAccelerometer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <iterator>
#include <map>
#include <optional>
#include <thread>
#include <vector>

namespace platform::of {

namespace {

volatile std::sig_atomic_t pendingSignal = 0;

void onTerminationSignal(int signal) {
    pendingSignal = signal;
}

// Closing the terminal (SIGHUP) ends a run as Ctrl-C and kill do: with the exit save.
constexpr int kTerminationSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr std::size_t kSignalCount = std::size(kTerminationSignals);

const char* stateName(AppState s) {
    switch (s) {
    case AppState::notRunning:
        return "not running";
    case AppState::active:
        return "active";
    case AppState::inactive:
        return "inactive";
    case AppState::background:
        return "background";
    }
    return "?";
}

} // namespace

struct Shell::Impl {
    ShellOptions options;
    ofiOSWindowSettings settings;

    std::unique_ptr<GlWindow> glWindow;
    // Copied from glWindow when it opens, for the frame and event code; constant until it
    // closes.
    SDL_Window* window = nullptr;
    std::atomic<bool> sdlStarted{false};
    Uint32 wakeEvent = 0;
    float screenScale = 1.0f;
    float contentScale = 1.0f;
    int pixelWidth = 0;
    int pixelHeight = 0;

    std::unique_ptr<ofBaseApp> app;
    Overlay* overlay = nullptr;
    AppLaunch launch;
    std::unique_ptr<FrameLoop> frameLoop;
    TouchRouter router;
    AppState state = AppState::notRunning;
    bool quitting = false;
    // Set by failLaunch: the run ends without the way out of the life cycle.
    std::optional<int> failedStatus;
    int orientation = 1;
    double startTime = 0.0;
    // Elapsed seconds taken when the current frame began; negative before the first frame.
    double frameTime = -1.0;

    float background[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    bool backgroundAuto = true;
    std::vector<std::string> pendingScreenshots;

    // Input devices.
    TiltKeys tilt;
    SDL_GameController* controller = nullptr;
    SDL_JoystickID controllerId = -1;
    std::optional<glm::vec3> sensorReading;
    bool mouseDown = false;
    std::map<SDL_FingerID, int> fingers;

    std::shared_ptr<Timer> quitTimer;

    struct Hold {
        std::function<bool()> ready;
        std::function<void()> then;
        std::chrono::steady_clock::time_point giveUp;
        double limit = 0.0;
        std::shared_ptr<Timer> poll; // real time
    };
    std::optional<Hold> hold;

    // True while the hold goes on; runs its continuation when it ends.
    bool serviceHold() {
        if (!hold) {
            return false;
        }
        bool ready = hold->ready();
        bool late = !ready && std::chrono::steady_clock::now() > hold->giveUp;
        if (!ready && !late) {
            return true;
        }
        if (late) {
            log("shell: gave up waiting after %g s", hold->limit);
        }
        Hold done = std::move(*hold);
        hold.reset();
        if (done.poll) {
            done.poll->invalidate();
        }
        if (done.then) {
            done.then();
        }
        return false;
    }
    struct sigaction previous[kSignalCount] {};
    bool signalsCaught = false;

    Shell* shell = nullptr;

    // --- geometry -------------------------------------------------------------------------

    float pointsWidth() const { return static_cast<float>(options.screenWidth); }
    float pointsHeight() const { return static_cast<float>(options.screenHeight); }

    // Window coordinates (mouse) to points.
    void windowToPoints(int wx, int wy, float& x, float& y) const {
        int ww = 0;
        int wh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        x = ww > 0 ? static_cast<float>(wx) * pointsWidth() / static_cast<float>(ww) : 0.0f;
        y = wh > 0 ? static_cast<float>(wy) * pointsHeight() / static_cast<float>(wh) : 0.0f;
    }

    // --- GL -------------------------------------------------------------------------------

    bool openWindow() {
        glWindow = GlWindow::open(options, settings);
        if (!glWindow) {
            return false;
        }
        window = glWindow->sdlWindow();
        wakeEvent = glWindow->wakeEvent();
        screenScale = glWindow->screenScale();
        contentScale = glWindow->contentScale();
        pixelWidth = glWindow->pixelWidth();
        pixelHeight = glWindow->pixelHeight();
        sdlStarted = true;
        glViewport(0, 0, pixelWidth, pixelHeight);
        glClearColor(background[0], background[1], background[2], background[3]);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return true;
    }

    void closeWindow() {
        if (overlay != nullptr && glWindow) {
            overlay->contextWillClose();
        }
        if (controller != nullptr) {
            SDL_GameControllerClose(controller);
            controller = nullptr;
        }
        sdlStarted = false;
        window = nullptr;
        glWindow.reset();
    }

    // --- the frame ------------------------------------------------------------------------

    void frame() {
        shell->beginFrameTime();
        if (overlay != nullptr) {
            overlay->beginFrame();
        }
        if (ofxAccelerometer.isRunning()) {
            ofxAccelerometer.update(currentReading());
        }
        if (app) {
            app->update();
        }
        render();
        SDL_GL_SwapWindow(window);
    }

    // Scene, controls and any screenshot asked for; no swap.
    void render() {
        glViewport(0, 0, pixelWidth, pixelHeight);
        if (backgroundAuto && settings.enableSetupScreen) {
            glClearColor(background[0], background[1], background[2], background[3]);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        }
        if (settings.enableSetupScreen) {
            ofSetupScreen();
        }
        if (app) {
            app->draw();
        }
        if (overlay != nullptr) {
            prepareOverlayState();
            overlay->draw(pixelWidth, pixelHeight, screenScale);
        }
        takeScreenshots();
    }

    void prepareOverlayState() {
        glViewport(0, 0, pixelWidth, pixelHeight);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glDisable(GL_CULL_FACE);
        glDisable(GL_SCISSOR_TEST);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    void takeScreenshots() {
        if (pendingScreenshots.empty()) {
            return;
        }
        auto pixels = readFramebuffer(pixelWidth, pixelHeight);
        for (const auto& path : pendingScreenshots) {
            if (writePng(path, pixelWidth, pixelHeight, pixels)) {
                log("screenshot: %s (%dx%d)", path.c_str(), pixelWidth, pixelHeight);
            }
        }
        pendingScreenshots.clear();
    }

    glm::vec3 currentReading() const { return sensorReading ? *sensorReading : tilt.reading(); }

    // --- life cycle -----------------------------------------------------------------------

    void post(const char* name) { NotificationCenter::defaultCenter().post(name, shell); }

    void resignActive() {
        if (state != AppState::active) {
            return;
        }
        state = AppState::inactive;
        frameLoop->stop();
        router.cancelAll();
        mouseDown = false;
        fingers.clear();
        if (app) {
            app->lostFocus();
        }
        post(kAppWillResignActiveNotification);
    }

    void enterBackground() {
        resignActive();
        if (state != AppState::inactive) {
            return;
        }
        state = AppState::background;
        post(kAppDidEnterBackgroundNotification);
        // Saved on the way out, as a phone does, so a killed background app loses nothing.
        UserDefaults::standard().synchronize();
    }

    void becomeActive() {
        if (state == AppState::active || state == AppState::notRunning) {
            return;
        }
        if (state == AppState::background) {
            post(kAppWillEnterForegroundNotification);
        }
        state = AppState::active;
        frameLoop->start();
        if (app) {
            app->gotFocus();
        }
        post(kAppDidBecomeActiveNotification);
    }

    // --- events ---------------------------------------------------------------------------

    int fingerId(SDL_FingerID finger, bool create) {
        auto it = fingers.find(finger);
        if (it != fingers.end()) {
            return it->second;
        }
        if (!create) {
            return -1;
        }
        for (int id = 0;; ++id) {
            bool used = (id == 0 && mouseDown) ||
                        std::any_of(fingers.begin(), fingers.end(),
                                    [id](const auto& f) { return f.second == id; });
            if (!used) {
                fingers[finger] = id;
                return id;
            }
        }
    }

    void handle(const SDL_Event& e) {
        if (e.type == wakeEvent) {
            return;
        }
        switch (e.type) {
        case SDL_QUIT:
            shell->requestQuit();
            break;
        case SDL_WINDOWEVENT:
            handleWindowEvent(e.window);
            break;
        case SDL_APP_LOWMEMORY:
            shell->memoryWarning();
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
            handleMouse(e);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            handleFinger(e.tfinger);
            break;
        case SDL_KEYDOWN:
            handleKey(e.key);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            openController(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (controller != nullptr && e.cdevice.which == controllerId) {
                log("accelerometer: game controller gone; the arrow keys tilt the device");
                SDL_GameControllerClose(controller);
                controller = nullptr;
                controllerId = -1;
                sensorReading.reset();
            }
            break;
        case SDL_CONTROLLERSENSORUPDATE:
            if (e.csensor.which == controllerId && e.csensor.sensor == SDL_SENSOR_ACCEL) {
                // SDL reports the reaction to gravity in m/s^2; the device API reports
                // gravity itself in g, so a controller lying flat reads as upright.
                sensorReading =
                    glm::vec3(-e.csensor.data[0], -e.csensor.data[1], -e.csensor.data[2]) /
                    SDL_STANDARD_GRAVITY;
            }
            break;
        default:
            break;
        }
    }

    void handleWindowEvent(const SDL_WindowEvent& w) {
        switch (w.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            if (state == AppState::active || state == AppState::inactive) {
                enterBackground();
            }
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            if (state == AppState::background || state == AppState::inactive) {
                becomeActive();
            }
            break;
        case SDL_WINDOWEVENT_CLOSE:
            shell->requestQuit();
            break;
        default:
            break;
        }
    }

    void handleMouse(const SDL_Event& e) {
        // Touchscreens arrive as fingers; SDL's mouse copies of them are dropped.
        if (e.type == SDL_MOUSEMOTION) {
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown) {
                return;
            }
            float x = 0.0f;
            float y = 0.0f;
            windowToPoints(e.motion.x, e.motion.y, x, y);
            router.moved(0, x, y);
            return;
        }
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) {
            return;
        }
        float x = 0.0f;
        float y = 0.0f;
        windowToPoints(e.button.x, e.button.y, x, y);
        if (e.type == SDL_MOUSEBUTTONDOWN && state == AppState::active) {
            mouseDown = true;
            router.down(0, x, y, Clock::now());
        } else if (e.type == SDL_MOUSEBUTTONUP && mouseDown) {
            mouseDown = false;
            router.up(0, x, y, Clock::now());
        }
    }

    void handleFinger(const SDL_TouchFingerEvent& f) {
        float x = f.x * pointsWidth();
        float y = f.y * pointsHeight();
        if (f.type == SDL_FINGERDOWN) {
            if (state == AppState::active) {
                router.down(fingerId(f.fingerId, true), x, y, Clock::now());
            }
            return;
        }
        int id = fingerId(f.fingerId, false);
        if (id < 0) {
            return;
        }
        if (f.type == SDL_FINGERMOTION) {
            router.moved(id, x, y);
        } else {
            fingers.erase(f.fingerId);
            router.up(id, x, y, Clock::now());
        }
    }

    void handleKey(const SDL_KeyboardEvent& k) {
        SDL_Keycode key = k.keysym.sym;
        if (key >= SDLK_1 && key <= SDLK_6) {
            if (k.repeat == 0) {
                shell->setDeviceOrientation(static_cast<int>(key - SDLK_0));
            }
            return;
        }
        switch (key) {
        case SDLK_LEFT:
            tilt.rollLeft();
            break;
        case SDLK_RIGHT:
            tilt.rollRight();
            break;
        case SDLK_UP:
            tilt.pitchAway();
            break;
        case SDLK_DOWN:
            tilt.pitchToward();
            break;
        case SDLK_HOME:
            tilt.upright();
            break;
        default:
            return;
        }
    }

    void openController(int deviceIndex) {
        if (controller != nullptr) {
            return;
        }
        SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
        if (c == nullptr) {
            return;
        }
        if (!SDL_GameControllerHasSensor(c, SDL_SENSOR_ACCEL) ||
            SDL_GameControllerSetSensorEnabled(c, SDL_SENSOR_ACCEL, SDL_TRUE) != 0) {
            SDL_GameControllerClose(c);
            return;
        }
        controller = c;
        controllerId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        const char* name = SDL_GameControllerName(c);
        log("accelerometer: readings from %s", name != nullptr ? name : "a game controller");
    }

    void pump(double seconds) {
        SDL_Event e;
        int ms = seconds > 0.0 ? static_cast<int>(std::ceil(seconds * 1000.0)) : 0;
        if (ms > 0 && SDL_WaitEventTimeout(&e, ms) != 0) {
            handle(e);
        }
        while (SDL_PollEvent(&e) != 0) {
            handle(e);
        }
    }

    void checkSignal() {
        if (pendingSignal != 0) {
            int s = pendingSignal;
            pendingSignal = 0;
            log("shell: signal %d, ending the run", s);
            shell->requestQuit();
        }
    }

    // A signal that came before the run stays pending: the run then ends at once, saved.
    void installSignalHandlers() {
        if (signalsCaught) {
            return;
        }
        struct sigaction action {};
        action.sa_handler = onTerminationSignal;
        // Reads of the launch (script, defaults, images) go on rather than fail with EINTR.
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < kSignalCount; ++i) {
            sigaction(kTerminationSignals[i], &action, &previous[i]);
        }
        signalsCaught = true;
    }

    void restoreSignalHandlers() {
        if (!signalsCaught) {
            return;
        }
        for (std::size_t i = 0; i < kSignalCount; ++i) {
            sigaction(kTerminationSignals[i], &previous[i], nullptr);
        }
        signalsCaught = false;
    }
};

Shell& Shell::shared() {
    static Shell shell;
    return shell;
}

Shell::Shell() : impl_(std::make_unique<Impl>()) {
    impl_->shell = this;
    impl_->frameLoop = std::make_unique<FrameLoop>([this] { impl_->frame(); });
}

Shell::~Shell() = default;

void Shell::catchTerminationSignals() {
    impl_->installSignalHandlers();
}

bool Shell::endsBeforeLaunch() {
    if (pendingSignal == 0) {
        return false;
    }
    log("shell: signal %d before the launch; nothing to save, exiting",
        static_cast<int>(pendingSignal));
    impl_->restoreSignalHandlers();
    return true;
}

void Shell::configure(const ShellOptions& options) {
    impl_->options = options;
    if (!(impl_->options.screenWidth > 0.0) || !(impl_->options.screenHeight > 0.0)) {
        log("shell: screen %gx%g is not usable; using 375x667", options.screenWidth,
            options.screenHeight);
        impl_->options.screenWidth = 375.0;
        impl_->options.screenHeight = 667.0;
    }
    setMainScreenBounds(impl_->options.screenWidth, impl_->options.screenHeight);
    if (options.virtualTime && !Clock::isVirtual()) {
        Clock::enableVirtual();
    }
}

const ShellOptions& Shell::options() const {
    return impl_->options;
}

bool Shell::createWindow(const ofiOSWindowSettings& settings) {
    if (impl_->window != nullptr) {
        log("shell: the window exists already");
        return true;
    }
    impl_->settings = settings;
    if (!impl_->openWindow()) {
        impl_->closeWindow();
        return false;
    }
    return true;
}

bool Shell::hasWindow() const {
    return impl_->window != nullptr;
}

int Shell::run(std::unique_ptr<ofBaseApp> app) {
    Impl& d = *impl_;
    if (d.window == nullptr && !createWindow(d.settings)) {
        return 1;
    }
    d.app = std::move(app);
    // Every run is a launch: a fresh frame loop and meter, the device upright.
    d.frameLoop = std::make_unique<FrameLoop>([this] { impl_->frame(); });
    d.orientation = 1;
    d.quitting = false;
    d.startTime = Clock::now();
    d.frameTime = -1.0;
    d.router.setApp(d.app.get());
    d.router.setOverlay(d.overlay);
    d.router.setContentScale(d.contentScale);
    d.installSignalHandlers();
    RunLoop& loop = RunLoop::main();
    loop.setEventSource(this);

    d.failedStatus.reset();
    if (d.app) {
        d.app->setup();
    }
    if (d.failedStatus) {
        return endFailedLaunch();
    }
    if (d.options.seconds > 0.0) {
        double left = std::max(0.0, d.options.seconds - Clock::now());
        d.quitTimer = loop.performAfterDelay(left, [this] {
            log("shell: %g s are up", impl_->options.seconds);
            requestQuit();
        });
    }
    // The window is shown: the app becomes active.
    d.state = AppState::inactive;
    d.becomeActive();

    if (Clock::isVirtual()) {
        while (!d.quitting) {
            d.pump(0.0);
            d.checkSignal();
            if (d.quitting) {
                break;
            }
            if (d.hold) {
                // The clock stands still; the loader's hand-over arrives as posted work.
                loop.drain();
                if (d.serviceHold()) {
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
        while (!d.quitting) {
            loop.runOnce(0.1);
            d.checkSignal();
        }
    }

    // The way out: resign active, background, defaults flushed.
    if (!d.pendingScreenshots.empty()) {
        d.render();
    }
    d.enterBackground();
    d.post(kAppWillTerminateNotification);
    UserDefaults::standard().synchronize();
    if (d.app) {
        d.app->exit();
    }
    d.frameLoop->stop();
    if (d.quitTimer) {
        d.quitTimer->invalidate();
        d.quitTimer.reset();
    }
    if (d.hold && d.hold->poll) {
        d.hold->poll->invalidate();
    }
    d.hold.reset();
    d.router.cancelAll();
    d.router.setApp(nullptr);
    // Destroyed while its GL context is still current.
    d.app.reset();
    loop.setEventSource(nullptr);
    d.restoreSignalHandlers();
    d.closeWindow();
    d.state = AppState::notRunning;
    return 0;
}

ofBaseApp* Shell::app() const {
    return impl_->app.get();
}

void Shell::setOverlay(Overlay* overlay) {
    impl_->overlay = overlay;
    impl_->router.setOverlay(overlay);
}

int Shell::endFailedLaunch() {
    Impl& d = *impl_;
    // Nothing of the launch is saved: no background, no flush of the user defaults.
    d.router.cancelAll();
    d.router.setApp(nullptr);
    d.app.reset();
    RunLoop::main().setEventSource(nullptr);
    d.restoreSignalHandlers();
    d.closeWindow();
    d.state = AppState::notRunning;
    return *d.failedStatus;
}

void Shell::failLaunch(int status) {
    // The part that failed has said why, in one line.
    impl_->failedStatus = status;
    requestQuit();
}

void Shell::setVirtualFrameHook(std::function<void()> hook) {
    impl_->launch.hooks.virtualFrame = std::move(hook);
}

AppLaunch& Shell::launch() {
    return impl_->launch;
}

AppState Shell::state() const {
    return impl_->state;
}

void Shell::enterBackground() {
    if (impl_->state == AppState::background || impl_->state == AppState::notRunning) {
        log("shell: enter background while %s: nothing to do", stateName(impl_->state));
        return;
    }
    impl_->enterBackground();
}

void Shell::becomeActive() {
    if (impl_->state == AppState::active || impl_->state == AppState::notRunning) {
        log("shell: become active while %s: nothing to do", stateName(impl_->state));
        return;
    }
    impl_->becomeActive();
}

void Shell::requestQuit() {
    impl_->quitting = true;
    wake();
}

bool Shell::isQuitting() const {
    return impl_->quitting;
}

void Shell::memoryWarning() {
    if (impl_->app) {
        impl_->app->gotMemoryWarning();
    }
    impl_->post(kAppDidReceiveMemoryWarningNotification);
}

void Shell::setDeviceOrientation(int orientation) {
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
    Impl& d = *impl_;
    if (d.hold) {
        log("shell: already waiting; the new wait replaces it");
        if (d.hold->poll) {
            d.hold->poll->invalidate();
        }
    }
    d.hold = Impl::Hold{std::move(ready), std::move(then),
                        std::chrono::steady_clock::now() +
                            std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                std::chrono::duration<double>(limitSeconds)),
                        limitSeconds, nullptr};
    if (!d.serviceHold() || Clock::isVirtual()) {
        return;
    }
    d.hold->poll =
        RunLoop::main().scheduleTimer(0.005, true, [this](Timer&) { impl_->serviceHold(); });
}

void Shell::touchDown(int id, float x, float y) {
    if (impl_->state != AppState::active) {
        log("shell: touch while %s: dropped", stateName(impl_->state));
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
    if (d.window == nullptr) {
        log("screenshot: no window for %s", path.c_str());
        return;
    }
    d.pendingScreenshots.push_back(std::move(path));
    if (!d.frameLoop->isRunning()) {
        d.render();
    }
}

float Shell::screenScale() const {
    return impl_->screenScale;
}
float Shell::contentScale() const {
    return impl_->contentScale;
}

int Shell::viewWidth() const {
    return static_cast<int>(std::lround(impl_->options.screenWidth * impl_->contentScale));
}

int Shell::viewHeight() const {
    return static_cast<int>(std::lround(impl_->options.screenHeight * impl_->contentScale));
}

int Shell::pixelWidth() const {
    return impl_->pixelWidth;
}
int Shell::pixelHeight() const {
    return impl_->pixelHeight;
}
double Shell::elapsedSeconds() const {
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
    impl_->background[0] = r;
    impl_->background[1] = g;
    impl_->background[2] = b;
    impl_->background[3] = a;
}

void Shell::setBackgroundAuto(bool automatic) {
    impl_->backgroundAuto = automatic;
}

void Shell::waitAndDispatch(double seconds) {
    if (impl_->sdlStarted) {
        impl_->pump(seconds);
    }
}

void Shell::wake() {
    if (impl_->sdlStarted && impl_->wakeEvent != static_cast<Uint32>(-1)) {
        SDL_Event e{};
        e.type = impl_->wakeEvent;
        SDL_PushEvent(&e);
    }
}

} // namespace platform::of

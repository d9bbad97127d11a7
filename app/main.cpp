// Ondix on the desktop. The command line and the desktop's own layers (shell, view layer,
// automation script) are set up first; then the entry function does what the app does on
// every launch: it reads and rotates the scene number, opens the window for it, creates the
// application object and hands it to the shell's run loop.

#include "app/AppScriptTarget.h"
#include "app/CommandLine.h"
#include "app/MainScreenLayout.h"
#include "app/SceneRotation.h"
#include "app/ScriptRunner.h"
#include "app/UiOverlay.h"
#include "app/ofApp.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/of/AppNotifications.h"
#include "platform/of/Shell.h"
#include "platform/of/ofAppRunner.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using platform::of::Shell;

// The desktop's view layer over the GL view: the key window the main screen goes into.
std::shared_ptr<ui::Window> makeKeyWindow(bool headless) {
    ui::Screen::main().setSize(
        {Shell::shared().options().screenWidth, Shell::shared().options().screenHeight});
    ui::Screen::main().setScale(Shell::shared().screenScale());
    auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    window->makeKey();
    ui::Application::shared().setIdleTimerHandler(
        [](bool disabled) { Shell::shared().setKeepAwake(disabled); });
    if (headless) {
        ui::Application::shared().setURLOpener([](const std::string& url) {
            platform::log("headless: not opening %s", url.c_str());
            return true;
        });
    }
    // Memory warnings reach every view controller along with the shell's notification.
    platform::NotificationCenter::defaultCenter().addObserver(
        platform::of::kAppDidReceiveMemoryWarningNotification, Shell::shared().application(),
        [](const platform::Notification&) { ui::Application::shared().sendMemoryWarning(); });
    return window;
}

platform::of::ShellOptions shellOptions(const LaunchOptions& options) {
    platform::of::ShellOptions shell;
    shell.headless = options.headless;
    shell.screenWidth = options.screenWidth;
    shell.screenHeight = options.screenHeight;
    shell.scale = options.scale;
    shell.virtualTime = options.virtualTime;
    shell.seconds = options.seconds;
    return shell;
}

} // namespace

int main(int argc, char** argv) {
    // Before anything a signal could cut short without the exit save.
    Shell::shared().catchTerminationSignals();
    CommandLineResult parsed = parseCommandLine(argc, argv);
    if (!parsed.options) {
        std::fprintf(stderr, "ondix: %s\n%s", parsed.error.c_str(), commandLineUsage());
        return 2;
    }
    const LaunchOptions& options = *parsed.options;
    if (options.help) {
        std::fputs(commandLineHelp(), stdout);
        return 0;
    }
    if (!MainScreenLayout::screenHoldsSmallestLayout(static_cast<int>(options.screenWidth),
                                                     static_cast<int>(options.screenHeight))) {
        std::fprintf(stderr,
                     "ondix: a %gx%g point screen is smaller than the smallest layout (%dx%d); "
                     "refused\n",
                     options.screenWidth, options.screenHeight, MainScreenLayout::kSmallestWidth,
                     MainScreenLayout::kSmallestHeight);
        return 2;
    }
    if (options.virtualTime) {
        platform::Clock::enableVirtual();
    }
    if (!options.resources.empty()) {
        platform::Bundle::main().setResourceDirectory(options.resources);
    }
    if (!options.defaults.empty()) {
        platform::UserDefaults::standard().setFilePath(options.defaults);
    }
    std::vector<ScriptCommand> script;
    if (!options.script.empty()) {
        auto loaded = loadScript(options.script);
        if (!loaded) {
            return 2;
        }
        script = std::move(*loaded);
    }
    Shell& shell = Shell::shared();
    shell.launch().options = options;
    shell.configure(shellOptions(options));

    // The entry function of every launch.
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    const int sceneNumber = SceneRotation::registerAndRead(defaults);
    if (shell.endsBeforeLaunch()) {
        return 0;
    }
    if (!ofCreateWindow(SceneRotation::windowSettings(sceneNumber))) {
        return 1;
    }
    if (shell.endsBeforeLaunch()) {
        return 0;
    }
    auto window = makeKeyWindow(options.headless);
    UiOverlay overlay(window);
    shell.setOverlay(&overlay);
    platform::of::AutomationHooks& hooks = shell.launch().hooks;
    hooks.viewCenter = [&overlay](const std::string& id) -> std::optional<std::pair<float, float>> {
        auto p = overlay.viewCenter(id);
        if (!p) {
            return std::nullopt;
        }
        return std::pair{static_cast<float>(p->x), static_cast<float>(p->y)};
    };
    AppScriptTarget target(hooks);
    ScriptRunner runner(target);

    auto app = std::make_unique<ofApp>();
    app->setSceneNumber(sceneNumber);
    SceneRotation::storeNext(defaults, sceneNumber);

    runner.schedule(std::move(script));
    const int status = ofRunApp(std::move(app));
    // The run is over: timers still pending (a delayed call holds its controller) and posted
    // work go now, while everything they hold can still be torn down.
    platform::RunLoop::main().reset();
    hooks.viewCenter = {};
    shell.setOverlay(nullptr);
    return status;
}

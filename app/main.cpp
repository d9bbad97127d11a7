// Ondix on the desktop: the shell (window, GL, frame loop, touches, life cycle), the view
// layer over it, the automation script and, until the main screen exists, the note wheel
// editor over an empty GL view with the engine parts beneath it.

#include "app/AppScriptTarget.h"
#include "app/CommandLine.h"
#include "app/ScriptRunner.h"
#include "app/StateDump.h"
#include "app/UiOverlay.h"
#include "app/ZQSeqSetupViewController.h"
#include "audio/ZQAudioController.h"
#include "platform/audio/AudioOutputConfig.h"
#include "platform/audio/OutputAudio.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Screen.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/midi/MidiOutput.h"
#include "platform/of/AppNotifications.h"
#include "platform/of/Shell.h"
#include "platform/of/ofAppRunner.h"
#include "platform/of/ofGraphics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/Window.h"
#include "sequencer/ZQPatch.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace {

using platform::of::Shell;

// The wheel's offset on the main screen by screen height, as the hub places it.
ui::Point wheelOffset(double height) {
    float h = static_cast<float>(height);
    if (h == 480.0f) {
        return {-24, -40};
    }
    if (h == 667.0f) {
        return {0, 60};
    }
    if (h == 736.0f) {
        return {26, 85};
    }
    if (h == 812.0f || h == 896.0f) {
        return {0, 85};
    }
    return {0, 0};
}

const char* wheelInterfaceFile(int height) {
    if (height == 1024) {
        return "ZQSeqSetupViewControllerWheelDrag_iPad";
    }
    if (height > 1024) {
        return "ZQSeqSetupViewControllerWheelDrag_iPad_pro";
    }
    return "ZQSeqSetupViewControllerWheelDrag";
}

// Stands in for the application shell and its frame controller until the main screen
// exists: an empty GL view cleared to a dark colour, with the parts of the app wired in
// setup() and clocked in update() the way the frame controller will clock them.
class WheelScreenApp final : public ofBaseApp {
public:
    WheelScreenApp(ui::Window& window, const LaunchOptions& options, AppScriptTarget& target)
        : window_(window), options_(options), target_(target) {}

    ~WheelScreenApp() override {
        // The loader ends by handing over to the main thread and waiting for it: keep
        // serving the run loop until it is through.
        while (loader_.joinable() && !loaderDone_.load()) {
            platform::RunLoop::main().drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (loader_.joinable()) {
            loader_.join();
        }
        for (auto token : observers_) {
            platform::NotificationCenter::defaultCenter().removeObserver(token);
        }
        Shell::shared().setVirtualFrameHook({});
        target_.hooks().samplesLoaded = {};
        target_.hooks().interruptAudio = {};
        StateDump::shared().clear();
    }

    void setup() override {
        ofBackground(22, 24, 33);
        auto& center = platform::NotificationCenter::defaultCenter();
        const void* application = Shell::shared().application();

        // ==== The app's parts, wired in this one place ====================================
        // The main screen's hub will create and wire what follows itself; until then it
        // stands here.

        // Sound engine: the output goes where --audio says; in virtual time it is rendered
        // in lockstep, 735 frames a frame, on the main thread.
        audio_ = std::make_unique<ZQAudioController>();
        audio_->auStart();
        if (options_.virtualTime) {
            Shell::shared().setVirtualFrameHook(
                [] { platform::OutputAudio::renderLockstep(kFramesPerVideoFrame); });
        }
        target_.hooks().interruptAudio = [] {
            platform::OutputAudio::interruptAudio();
            return true;
        };
        // The samples load on a thread of their own and hand back to the main thread.
        loader_ = std::thread([this] {
            std::puts("samper start Load");
            std::fflush(stdout);
            audio_->audioData()->sampler->loadAllSamples();
            platform::RunLoop::main().postAndWait([this] {
                samplesLoaded_ = true;
                std::puts("samper loaded");
                std::fflush(stdout);
            });
            loaderDone_ = true;
        });
        target_.hooks().samplesLoaded = [this] { return samplesLoaded_.load(); };

        // MIDI endpoint manager.
        MidiOutput::Mode mode = MidiOutput::Mode::Auto;
        MidiOutput::parseMode(options_.midi, mode);
        midi_ = std::make_unique<MidiOutput>(mode);

        // Note wheel editor, placed as the hub places it, over the GL view.
        auto bounds = platform::mainScreenBounds();
        wheel_ = std::make_shared<ZQSeqSetupViewController>(
            wheelInterfaceFile(static_cast<int>(bounds.height)));
        const auto& wheelView = wheel_->view();
        ui::Point offset = wheelOffset(bounds.height);
        wheelView->setCenter(
            {offset.x + bounds.width * 0.5, offset.y + (wheelView->frame().height() * 0.5 + 42.0)});
        wheel_->setPointerImage(ui::Image::named("OndixNoteWheelPointer"));
        wheel_->setPointerTo(0, 0.0f, 0.0f, 0);
        window_.addSubview(wheelView);

        // Sequencer.
        patch_ = std::make_unique<ZQPatch>();
        patch_->setAudioData(audio_->audioData());
        patch_->setSeqController(wheel_.get());
        patch_->setMidi(midi_.get());
        patch_->setIsMidiOn(false);
        patch_->setSeqAr(wheel_->getCurrentSeqArray());

        // The life cycle as the hub follows it: row and timers in the background, output
        // back on activation, the stopped state after an interruption.
        observers_.push_back(center.addObserver(platform::of::kAppDidEnterBackgroundNotification,
                                                application, [this](const platform::Notification&) {
                                                    patch_->setIsInBackground(true);
                                                    patch_->startTimer();
                                                    if (!patch_->isStart()) {
                                                        audio_->auStop();
                                                    }
                                                }));
        observers_.push_back(center.addObserver(platform::of::kAppDidBecomeActiveNotification,
                                                application, [this](const platform::Notification&) {
                                                    patch_->stopTimer();
                                                    patch_->setIsInBackground(false);
                                                    if (!audio_->isAuStarting()) {
                                                        audio_->auStart();
                                                    }
                                                }));
        observers_.push_back(center.addObserver("AudioListenerStoped", nullptr,
                                                [this](const platform::Notification&) {
                                                    patch_->setIsStart(false);
                                                    audio_->auStop();
                                                }));

        StateDump& state = StateDump::shared();
        state.add("row", [this] {
            const int* row = wheel_->getCurrentSeqArray();
            return nlohmann::json(std::vector<int>(row, row + 12));
        });
        state.add("started", [this] { return nlohmann::json(patch_->isStart()); });
        state.add("midiOn", [this] { return nlohmann::json(patch_->isMidiOn()); });
        state.add("samplesLoaded", [this] { return nlohmann::json(samplesLoaded_.load()); });
        state.add("audioRunning", [this] { return nlohmann::json(audio_->isAuStarting()); });
        // ==== end of the wiring ===========================================================
    }

    // The frame controller's clock: the sequencer gets the frame period every frame.
    void update() override { patch_->timerTick(1000.0f / ofGetFrameRate()); }

private:
    static constexpr unsigned kFramesPerVideoFrame = 735; // 44100 / 60

    ui::Window& window_;
    const LaunchOptions& options_;
    AppScriptTarget& target_;
    // Destroyed in reverse: the sequencer first, then what it points at.
    std::unique_ptr<ZQAudioController> audio_;
    std::unique_ptr<MidiOutput> midi_;
    std::shared_ptr<ZQSeqSetupViewController> wheel_;
    std::unique_ptr<ZQPatch> patch_;
    std::thread loader_;
    std::atomic<bool> samplesLoaded_{false};
    std::atomic<bool> loaderDone_{false};
    std::vector<platform::ObserverToken> observers_;
};

// Memory warnings reach every view controller along with the shell's notification.
void forwardMemoryWarningsToViewControllers() {
    platform::NotificationCenter::defaultCenter().addObserver(
        platform::of::kAppDidReceiveMemoryWarningNotification, Shell::shared().application(),
        [](const platform::Notification&) { ui::Application::shared().sendMemoryWarning(); });
}

} // namespace

int main(int argc, char** argv) {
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

    platform::AudioOutputConfig audioConfig;
    audioConfig.sink = options.audio == "wav"    ? platform::AudioOutputConfig::Sink::Wav
                       : options.audio == "null" ? platform::AudioOutputConfig::Sink::Null
                                                 : platform::AudioOutputConfig::Sink::Device;
    audioConfig.wavPath = options.audioPath;
    audioConfig.lockstep = options.virtualTime;
    platform::setAudioOutputConfig(audioConfig);

    Shell& shell = Shell::shared();
    platform::of::ShellOptions shellOptions;
    shellOptions.headless = options.headless;
    shellOptions.screenWidth = options.screenWidth;
    shellOptions.screenHeight = options.screenHeight;
    shellOptions.scale = options.scale;
    shellOptions.virtualTime = options.virtualTime;
    shellOptions.seconds = options.seconds;
    shell.configure(shellOptions);

    ofiOSWindowSettings settings;
    settings.enableRetina = true;
    settings.enableDepth = true;
    if (!ofCreateWindow(settings)) {
        return 1;
    }

    // The view layer over the GL view.
    ui::Screen::main().setSize({options.screenWidth, options.screenHeight});
    ui::Screen::main().setScale(shell.screenScale());
    auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    window->makeKey();
    UiOverlay overlay(window);
    shell.setOverlay(&overlay);
    ui::Application::shared().setIdleTimerHandler(
        [](bool disabled) { Shell::shared().setKeepAwake(disabled); });
    if (options.headless) {
        ui::Application::shared().setURLOpener([](const std::string& url) {
            platform::log("headless: not opening %s", url.c_str());
            return true;
        });
    }
    forwardMemoryWarningsToViewControllers();

    AppScriptTarget target({});
    target.hooks().viewCenter =
        [&overlay](const std::string& id) -> std::optional<ScriptTarget::Point> {
        auto p = overlay.viewCenter(id);
        if (!p) {
            return std::nullopt;
        }
        return ScriptTarget::Point{static_cast<float>(p->x), static_cast<float>(p->y)};
    };
    ScriptRunner runner(target);
    runner.schedule(std::move(script));

    int status = ofRunApp(std::make_unique<WheelScreenApp>(*window, options, target));
    shell.setOverlay(nullptr);
    return status;
}

/*
 * Sets up and runs the main screen's controller. When its view loads, it does the following in
 * order: registers notification observers, picks the audio sink from the launch options, starts a
 * loader thread that fills the sampler, places the note wheel, builds the patch over the audio
 * data, the wheel and a MIDI output, and shows the start-up animation. The loader hands back to
 * the main thread, which enables the start button, fades the start-up view and sets the loaded
 * flag that the automation hooks report. Background and activation notifications save and restore
 * the wheel's row through user defaults and stop or restart audio. The destructor undoes the
 * setup: loader first, then observers, then hooks.
 */
#include "app/ZQViewController.h"

#include "app/MainScreenLayout.h"
#include "app/QKSteamView.h"
#include "app/StoredRow.h"
#include "app/ZQInfoViewController.h"
#include "app/ZQMidiSignalViewController.h"
#include "app/ZQScreenTypeReturn.h"
#include "app/ZQSeqSetupViewController.h"
#include "app/ZQStartUpAnimationViewController.h"
#include "audio/ZQAudioController.h"
#include "platform/audio/AudioOutputConfig.h"
#include "platform/audio/OutputAudio.h"
#include "platform/audio/OutputRate.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Screen.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/midi/MidiOutput.h"
#include "platform/of/AppNotifications.h"
#include "platform/of/Shell.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "sequencer/ZQPatch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using platform::of::Shell;

// The number of ints the state dump copies from the wheel's current sequence array.
constexpr int kRowLength = 12;
constexpr float kStartUpFadeSeconds = 1.0f;
// Start-button title colours: dark while the samples load and the button is disabled, white once
// avaibleButtons enables it.
constexpr ui::Color kDisabledTitle{0.15, 0.15, 0.15, 1.0};
constexpr ui::Color kEnabledTitle{1.0, 1.0, 1.0, 1.0};

// The sink the command line chose; read by the audio controller's output holder.
void applyAudioSink(const platform::of::LaunchOptions& options) {
    platform::AudioOutputConfig config;
    // Only the exact strings "wav" and "null" pick those sinks; any other value selects the device
    // sink.
    config.sink = options.audio == "wav"    ? platform::AudioOutputConfig::Sink::Wav
                  : options.audio == "null" ? platform::AudioOutputConfig::Sink::Null
                                            : platform::AudioOutputConfig::Sink::Device;
    config.wavPath = options.audioPath;
    // Pairs with the virtualFrame hook in addAutomationHooks, which renders one video frame's
    // worth of audio per call.
    config.lockstep = options.virtualTime;
    platform::setAudioOutputConfig(config);
}

void printLine(const char* text) {
    std::puts(text);
    // Flushed at once so the progress lines show up promptly even when stdout is buffered and the
    // loader thread prints them.
    std::fflush(stdout);
}

} // namespace

// Binds the interface file's outlets and actions by name. Each action lambda turns the reference
// sender into the pointer that the handlers take.
ZQViewController::ZQViewController(std::string nibName) : ui::ViewController(std::move(nibName)) {
    outlet("startButton", startButton_);
    outlet("streamView", streamView_);
    action("startButtonAction", [this](ui::Object& s) { startButtonAction(&s); });
    action("randomButtonAction", [this](ui::Object& s) { randomButtonAction(&s); });
    action("moreButtonAction", [this](ui::Object& s) { moreButtonAction(&s); });
    action("testButtonAction", [this](ui::Object& s) { testButtonAction(&s); });
    action("testButtonAction3", [this](ui::Object& s) { testButtonAction3(&s); });
    action("tapBackgroundView", [this](ui::Object& s) { tapBackgroundView(&s); });
    action("testDelayNil", [this](ui::Object& s) { testDelayNil(&s); });
}

ZQViewController::~ZQViewController() {
    // The loader first: it reads the audio data and would hand back to this object.
    loader_.request_stop();
    // The thread is not joinable when viewDidLoad stopped at a failed interface before starting
    // the loader, so the join is skipped.
    if (loader_.joinable()) {
        loader_.join();
    }
    // Tokens collected by observe. Removing them keeps the notification center from calling back
    // into a destroyed object.
    for (auto token : observers_) {
        platform::NotificationCenter::defaultCenter().removeObserver(token);
    }
    // Does nothing when viewDidLoad never reached the patch, because removeAutomationHooks checks
    // patch_.
    removeAutomationHooks();
}

void ZQViewController::observe(const char* name, const void* sender,
                               void (ZQViewController::*handler)(const platform::Notification&)) {
    // The lambda captures this and a member-function pointer, so one helper serves every handler;
    // the token is kept for the destructor.
    observers_.push_back(platform::NotificationCenter::defaultCenter().addObserver(
        name, sender, [this, handler](const platform::Notification& n) { (this->*handler)(n); }));
}

void ZQViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // A failed hub interface returns before anything is created (no observers, audio controller,
    // loader or hooks), and the destructor copes with all of these being absent.
    if (!loadError().empty()) {
        interfaceFailed_ = true;
        return;
    }
    platform::of::AppLaunch& launch = Shell::shared().launch();

    const void* application = Shell::shared().application();
    observe(platform::of::kAppDidEnterBackgroundNotification, application,
            &ZQViewController::applicationDidEnterBackgroundNotification);
    observe(platform::of::kAppDidBecomeActiveNotification, application,
            &ZQViewController::applicationDidBecomeActiveNotification);
    observe(kAudioListenerStopedNotification, nullptr, &ZQViewController::audioListenerStoped);

    // Must come before the audio controller is constructed on the next line, because its output
    // holder reads this config.
    applyAudioSink(launch.options);
    audiocontroller_ = std::make_unique<ZQAudioController>();

    // Started only once audiocontroller_ exists, because loadSamples reaches the sampler through
    // it.
    loader_ = std::jthread([this](std::stop_token stop) { loadSamples(stop); });

    // A wheel given through setWheel before loading overrides the file chosen from windowHeight_;
    // note that the offset below falls back to the screen height instead.
    seqSetupViewController_ = std::make_shared<ZQSeqSetupViewController>(
        wheel_ ? wheel_->file : MainScreenLayout::wheelInterfaceFile(windowHeight_));

    const platform::ScreenBounds screen = platform::mainScreenBounds();
    platform::log("OC :height :%f ", screen.height);
    platform::log("current type : %d", ZQScreenTypeReturn::currentDevice());

    const ui::Point offset =
        wheel_ ? wheel_->offset : MainScreenLayout::wheelOffset(static_cast<float>(screen.height));
    const auto& wheelView = seqSetupViewController_->view();
    // The wheel's error is checked after view() is asked for. Returning here leaves the observers
    // and loader already started for the destructor to undo, and skips the patch, MIDI and hooks.
    if (!seqSetupViewController_->loadError().empty()) {
        interfaceFailed_ = true;
        return;
    }
    wheelView->setCenter(MainScreenLayout::wheelCentre(offset, view()->frame().width(),
                                                       wheelView->frame().height()));
    seqSetupViewController_->setPointerImage(ui::Image::named("OndixNoteWheelPointer"));
    seqSetupViewController_->setPointerTo(0, 0.0f, 0.0f, 0);
    view()->addSubview(wheelView);

    // The patch receives raw pointers to the audio data, the wheel and the MIDI output; the
    // header's member order destroys the patch before any of them.
    patch_ = std::make_unique<ZQPatch>();
    patch_->setAudioData(audiocontroller_->audioData());
    patch_->setSeqController(seqSetupViewController_.get());

    MidiOutput::Mode mode = MidiOutput::Mode::Auto;
    // An unknown MIDI mode is logged and the launch carries on rather than failing.
    if (!MidiOutput::parseMode(launch.options.midi, mode)) {
        platform::log("hub: MIDI mode \"%s\" unknown; using auto", launch.options.midi.c_str());
    }
    midi_ = std::make_unique<MidiOutput>(mode);
    patch_->setMidi(midi_.get());
    // MIDI starts off until the MIDI switch notification registered below turns it on.
    patch_->setIsMidiOn(false);

    observe(kMidiSwitchNotification, nullptr, &ZQViewController::midiSwitchNotificationAction);

    // Added after the wheel so it lies above it, framed at the origin over the hub's whole size.
    startUpViewController_ = std::make_shared<ZQStartUpAnimationViewController>(
        ZQStartUpAnimationViewController::nibNameForScreenHeight(screen.height));
    const auto& startUpView = startUpViewController_->view();
    const ui::Rect hubFrame = view()->frame();
    startUpView->setFrame({0, 0, hubFrame.width(), hubFrame.height()});
    view()->addSubview(startUpView);
    startUpViewController_->setFadeOutTime(kStartUpFadeSeconds);
    startUpViewController_->beginAnimation();

    // The start button stays disabled and dimmed until the loader hands back to avaibleButtons.
    if (auto button = startButton_.lock()) {
        button->setTitleColor(kDisabledTitle, ui::ControlState::Normal);
        button->setEnabled(false);
    }
    isSubViewsHided_ = false;

    ui::Application::shared().reportOpenerOnce();
    // The hooks capture this; removeAutomationHooks in the destructor clears them again.
    addAutomationHooks();
}

void ZQViewController::loadSamples(std::stop_token stop) {
    printLine("samper start Load");
    audiocontroller_->audioData()->sampler->loadAllSamples(stop);
    // The UI is changed only on the main thread, so the enabling is posted to the main run loop
    // and this thread blocks until it has run.
    platform::RunLoop::main().postAndWait(stop, [this] { avaibleButtons(); });
}

void ZQViewController::avaibleButtons() {
    if (auto button = startButton_.lock()) {
        button->setEnabled(true);
        button->setTitleColor(kEnabledTitle, ui::ControlState::Normal);
    }
    if (startUpViewController_) {
        startUpViewController_->fadeOut();
    }
    // Set after the button is enabled, so any reader that sees true finds the button already
    // usable.
    samplesLoaded_ = true;
    printLine("samper loaded");
}

void ZQViewController::didReceiveMemoryWarning() {
    ui::ViewController::didReceiveMemoryWarning();
    // Frees the start-up controller only when its view is loaded but no longer in any superview;
    // isViewLoaded is tested before view() is touched.
    if (startUpViewController_ && startUpViewController_->isViewLoaded() &&
        startUpViewController_->view()->superview() == nullptr) {
        startUpViewController_.reset();
    }
}

void ZQViewController::applicationDidEnterBackgroundNotification(const platform::Notification&) {
    // In the background the patch runs on its own timer and the row is saved for the next
    // activation. Audio stops only if the sequencer is not playing, so a running sequence keeps
    // sounding.
    patch_->setIsInBackground(true);
    patch_->startTimer();
    const int* row = seqSetupViewController_->getCurrentSeqArray();
    StoredRow::save(platform::UserDefaults::standard(), row);
    if (!patch_->isStart()) {
        audiocontroller_->auStop();
    }
}

void ZQViewController::applicationDidBecomeActiveNotification(const platform::Notification&) {
    // Mirrors the background handler. The timer stops, audio restarts if it is not running, and a
    // stored row, if any, is reapplied to the wheel; with nothing stored the wheel is left as it
    // is.
    patch_->stopTimer();
    patch_->setIsInBackground(false);
    if (!audiocontroller_->isAuStarting()) {
        audiocontroller_->auStart();
    }
    if (auto row = StoredRow::read(platform::UserDefaults::standard())) {
        seqSetupViewController_->setSeqAndUpdataGraphic(row->data());
    }
}

void ZQViewController::audioListenerStoped(const platform::Notification&) {
    if (auto button = startButton_.lock()) {
        button->setTitle("start", ui::ControlState::Normal);
    }
    // Brings the patch to the same stopped state as the stop branch of startButtonAction, and
    // additionally stops the audio controller.
    patch_->setIsStart(false);
    audiocontroller_->auStop();
}

void ZQViewController::midiSwitchNotificationAction(const platform::Notification& notification) {
    // Accepts bool, int or double payloads. For example, an int 2 or a double 0.5 turns MIDI on,
    // while 0 turns it off. Any other type leaves MIDI as it was.
    const std::any& value = notification.value;
    bool on = false;
    if (const bool* b = std::any_cast<bool>(&value)) {
        on = *b;
    } else if (const int* i = std::any_cast<int>(&value)) {
        on = *i != 0;
    } else if (const double* d = std::any_cast<double>(&value)) {
        on = *d != 0.0;
    } else {
        platform::log("hub: \"%s\" without a boolean number; MIDI output unchanged",
                      kMidiSwitchNotification);
        return;
    }
    patch_->setIsMidiOn(on);
}

void ZQViewController::freeInstance() {
    // Guarded because the audio controller does not exist when viewDidLoad stopped at a failed
    // interface.
    if (audiocontroller_) {
        audiocontroller_->freeInstance();
    }
}

bool ZQViewController::infoShown() const {
    // Both isViewLoaded tests come before view() is used. A view faded to alpha 0 counts as not
    // shown even while it is still a subview, which is the state doneButtonAction leaves it in.
    if (!infoController_ || !infoController_->isViewLoaded() || !isViewLoaded()) {
        return false;
    }
    const auto& info = infoController_->view();
    return info->superview() != nullptr && info->alpha() > 0.0f;
}

namespace {

// A view's frame in window coordinates (the box round its four corners).
ui::Rect windowFrame(const ui::View& view) {
    // All four corners are converted and their min and max taken, so a rotated view still gets its
    // enclosing box; for example, a 100x50 view turned a quarter turn yields a 50x100 box.
    const ui::Rect b = view.bounds();
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (ui::Point corner : {ui::Point{b.origin.x, b.origin.y}, ui::Point{b.maxX(), b.origin.y},
                             ui::Point{b.origin.x, b.maxY()}, ui::Point{b.maxX(), b.maxY()}}) {
        const ui::Point p = view.convertToWindow(corner);
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// What the check below names a view by: its automation id, else a label's text or an image
// view's place (labels and pictures of the interface files carry no id).
std::string viewName(const ui::View& view, const ui::Rect& inWindow) {
    if (!view.id().empty()) {
        return view.id();
    }
    if (const auto* label = dynamic_cast<const ui::Label*>(&view)) {
        return "label \"" + label->text() + "\"";
    }
    // A fixed buffer; snprintf truncates anything longer instead of writing past it.
    char place[96];
    std::snprintf(place, sizeof place, "image at %.1f,%.1f %.1fx%.1f", inWindow.origin.x,
                  inWindow.origin.y, inWindow.width(), inWindow.height());
    return place;
}

// The visible controls (views with an automation id that take touches), labels and images
// that do not lie wholly inside the screen.
void collectControlsOutside(const ui::View& view, ui::Size screen, nlohmann::json& out) {
    // Returning before the recursion skips the whole subtree of a hidden or nearly transparent
    // view.
    if (view.isHidden() || view.alpha() < 0.01f) {
        return;
    }
    constexpr double kSlack = 0.5; // points: rounding of fractional layouts
    const bool control = !view.id().empty() && view.isUserInteractionEnabled();
    const bool shown = dynamic_cast<const ui::Label*>(&view) != nullptr ||
                       dynamic_cast<const ui::ImageView*>(&view) != nullptr;
    if (control || shown) {
        const ui::Rect f = windowFrame(view);
        // With a screen width of 320, a frame ending at 320.4 passes, while one ending at 320.6 is
        // reported.
        if (f.origin.x < -kSlack || f.origin.y < -kSlack || f.maxX() > screen.width + kSlack ||
            f.maxY() > screen.height + kSlack) {
            out.push_back(viewName(view, f));
        }
    }
    for (const auto& sub : view.subviews()) {
        collectControlsOutside(*sub, screen, out);
    }
}

} // namespace

void ZQViewController::addAutomationHooks() {
    platform::of::AutomationHooks& hooks = Shell::shared().launch().hooks;
    hooks.samplesLoaded = [this] { return samplesLoaded(); };
    // Returns true unconditionally once the output layer has been asked to interrupt.
    hooks.interruptAudio = [] {
        platform::OutputAudio::interruptAudio();
        return true;
    };
    // Installed only under virtual time, where applyAudioSink made the output lockstep.
    if (Shell::shared().launch().options.virtualTime) {
        hooks.virtualFrame = [] {
            platform::OutputAudio::renderLockstep(platform::kFramesPerVideoFrame);
        };
    }
    platform::of::StateDump& state = hooks.state;
    // Each entry is evaluated when the dump is taken, so it reports live values; the row entry
    // copies kRowLength ints from the wheel.
    state.add("row", [this] {
        const int* row = seqSetupViewController_->getCurrentSeqArray();
        return nlohmann::json(std::vector<int>(row, row + kRowLength));
    });
    state.add("started", [this] { return nlohmann::json(patch_->isStart()); });
    state.add("midiOn", [this] { return nlohmann::json(patch_->isMidiOn()); });
    state.add("controlsHidden", [this] { return nlohmann::json(isSubViewsHided_); });
    state.add("samplesLoaded", [this] { return nlohmann::json(samplesLoaded()); });
    state.add("audioRunning", [this] { return nlohmann::json(audiocontroller_->isAuStarting()); });
    state.add("infoShown", [this] { return nlohmann::json(infoShown()); });
    state.add("controlsOutsideWindow", [this] {
        const platform::ScreenBounds screen = platform::mainScreenBounds();
        nlohmann::json out = nlohmann::json::array();
        collectControlsOutside(*view(), {screen.width, screen.height}, out);
        return out;
    });
    state.add("infoFrame", [this] {
        if (!infoController_ || !infoController_->isViewLoaded()) {
            // Null JSON when the information screen was never created or its view never loaded.
            return nlohmann::json();
        }
        const ui::Rect f = windowFrame(*infoController_->view());
        return nlohmann::json{f.origin.x, f.origin.y, f.width(), f.height()};
    });
    state.add("startTitle", [this] {
        auto button = startButton_.lock();
        return button ? nlohmann::json(button->title(ui::ControlState::Normal)) : nlohmann::json();
    });
}

void ZQViewController::removeAutomationHooks() {
    // No return can happen between the creation of patch_ and addAutomationHooks in viewDidLoad,
    // so a null patch_ means the hooks were never installed.
    if (!patch_) {
        return; // never wired
    }
    platform::of::AutomationHooks& hooks = Shell::shared().launch().hooks;
    hooks.samplesLoaded = {};
    hooks.interruptAudio = {};
    hooks.virtualFrame = {};
    // These names must match the ones added in addAutomationHooks; any name left out would keep a
    // lambda that captures a destroyed this.
    for (const char* field :
         {"row", "started", "midiOn", "controlsHidden", "samplesLoaded", "audioRunning",
          "infoShown", "startTitle", "controlsOutsideWindow", "infoFrame"}) {
        hooks.state.remove(field);
    }
}

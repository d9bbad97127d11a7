#pragma once

#include "app/HideAndShowViewController.h"
#include "app/ZQInfoViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ViewController.h"

#include <atomic>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

class MidiOutput;
class OfControllerBase;
class QKSteamView;
class ZQAudioController;
class ZQMidiSignalViewController;
class ZQPatch;
class ZQSeqSetupViewController;
class ZQStartUpAnimationViewController;

namespace ui {
class Button;
}

// The main screen's hub: when its view loads it creates the sound engine's controller, loads
// the samples on a thread of its own, places the note wheel, creates the patch and the MIDI
// endpoint manager and shows the start-up screen; then it follows the app's life cycle (row
// saved on entering the background, restored on every activation), the audio interruption and
// the MIDI switch. Its controls (start, random, show and hide, information screen) and the
// turn of the controls are in ZQViewControllerControls.cpp.
//
// Threads: everything on the main thread except loadSamples, which runs on the loader thread
// and hands back to the main thread for avaibleButtons, waiting for it.
class ZQViewController : public ui::ViewController,
                         public ZQInfoDelegate,
                         public HideAndShowVCDelegate {
public:
    static constexpr const char* kAudioListenerStopedNotification = "AudioListenerStoped";
    static constexpr const char* kMidiSwitchNotification = "midiSwitchNotification";

    explicit ZQViewController(std::string nibName);
    // Stops and joins the loader, removes the observers and the automation hooks, then lets
    // the parts go in reverse declaration order (the patch before what it points at).
    ~ZQViewController() override;

    // --- wiring and life cycle ------------------------------------------------------------
    void viewDidLoad() override;
    void didReceiveMemoryWarning() override;
    // Loader thread: loads the bank, then runs avaibleButtons on the main thread and waits.
    // A stop request ends both the loading (between notes) and the wait.
    void loadSamples(std::stop_token stop);
    void avaibleButtons();
    void applicationDidEnterBackgroundNotification(const platform::Notification& notification);
    void applicationDidBecomeActiveNotification(const platform::Notification& notification);
    void audioListenerStoped(const platform::Notification& notification);
    void midiSwitchNotificationAction(const platform::Notification& notification);
    void freeInstance();

    // --- controls and orientation ---------------------------------------------------------
    void startButtonAction(ui::Object* sender);
    void randomButtonAction(ui::Object* sender);
    // Shows the controls when hidden, hides them when shown; the sender may be nil.
    void taped(ui::Object* sender);
    void taped(ui::Object& sender) override { taped(&sender); }
    void touchesBegan(const ui::TouchSet& touches) override;
    void moreButtonAction(ui::Object* sender);
    void doneButtonAction(ui::Object& sender) override;
    void orientation(int deviceOrientation);
    void testButtonAction(ui::Object* sender);
    void testButtonAction3(ui::Object* sender);
    void delayRemoveInfoView();
    void tapBackgroundView(ui::Object* /*sender*/) {}
    void testDelayNil(ui::Object* /*sender*/) {}
    void delay_HideAndShowVCView_Flush() {}

    // --- fields ---------------------------------------------------------------------------
    // The frame controller; written by it right after the view has loaded. Not owned.
    OfControllerBase* _ofController = nullptr;

    bool isSubViewsHided() const { return isSubViewsHided_; }
    void setIsSubViewsHided(bool hided) { isSubViewsHided_ = hided; }
    bool isHideSubviews() const { return isHideSubviews_; }
    void setIsHideSubviews(bool hide) { isHideSubviews_ = hide; }
    int windowHeight() const { return windowHeight_; }
    void setWindowHeight(int height) { windowHeight_ = height; }
    int windowWidth() const { return windowWidth_; }
    void setWindowWidth(int width) { windowWidth_ = width; }
    // A wheel's interface file and offset in place of the choosers' by height, set by the frame
    // controller before the view loads when their wheel does not fit the window.
    void setWheel(std::string file, ui::Point offset) {
        wheel_ = WheelPlace{std::move(file), offset};
    }
    ZQSeqSetupViewController* seqSetupViewController() const {
        return seqSetupViewController_.get();
    }
    ZQPatch* patch() const { return patch_.get(); }
    std::shared_ptr<ui::Button> startButton() const { return startButton_.lock(); }
    ZQAudioController* audiocontroller() const { return audiocontroller_.get(); }
    ZQInfoViewController* infoController() const { return infoController_.get(); }
    MidiOutput* midi() const { return midi_.get(); }
    ZQStartUpAnimationViewController* startUpViewController() const {
        return startUpViewController_.get();
    }

    // True once the loader has handed back (avaibleButtons has run).
    bool samplesLoaded() const { return samplesLoaded_.load(); }
    // The hub's or the wheel's interface file could not be loaded (logged by the loader);
    // the view is then not wired and the launch cannot go on.
    bool interfaceFailed() const { return interfaceFailed_; }
    // The information screen is on screen (created, in the hub's view, not faded out).
    bool infoShown() const;

private:
    void observe(const char* name, const void* sender,
                 void (ZQViewController::*handler)(const platform::Notification&));
    void addAutomationHooks();
    void removeAutomationHooks();
    // The hub's view at alpha 0 or 1 over `seconds`; the flag follows at the end.
    void fadeControls(float alpha, double seconds);

    bool isSubViewsHided_ = false;
    bool isHideSubviews_ = false;
    int windowHeight_ = 0;
    int windowWidth_ = 0;
    struct WheelPlace {
        std::string file;
        ui::Point offset;
    };
    std::optional<WheelPlace> wheel_;
    bool interfaceFailed_ = false;
    std::atomic<bool> samplesLoaded_{false};

    std::weak_ptr<ui::Button> startButton_;
    std::shared_ptr<QKSteamView> streamView_;
    std::shared_ptr<ZQMidiSignalViewController> midiSignalViewController_;
    std::shared_ptr<ZQInfoViewController> infoController_;
    std::shared_ptr<ZQStartUpAnimationViewController> startUpViewController_;

    // The engine's parts, destroyed in reverse: the patch first, then the MIDI manager, the
    // wheel and the audio controller it points at (which stops the output before its data go).
    std::unique_ptr<ZQAudioController> audiocontroller_;
    std::shared_ptr<ZQSeqSetupViewController> seqSetupViewController_;
    std::unique_ptr<MidiOutput> midi_;
    std::unique_ptr<ZQPatch> patch_;

    std::vector<platform::ObserverToken> observers_;
    // Declared last: stopped and joined before anything it uses goes.
    std::jthread loader_;
};

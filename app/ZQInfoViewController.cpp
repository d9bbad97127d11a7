/*
 * Controller for the information screen. The constructor binds the interface file's outlets and
 * actions by name. The share buttons each open a compose sheet for their service, and two of them
 * report the result in an alert. The rate and other-apps buttons load a store page and present it
 * only once it loads without error. The MIDI switch's reports blink or hide the alert label and
 * are posted as a notification. Done is handed to the delegate.
 */
#include "app/ZQInfoViewController.h"

#include "app/RowFit.h"
#include "app/ScreenViewClasses.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComposeSheet.h"
#include "platform/ui/Label.h"
#include "platform/ui/StorePage.h"

#include <algorithm>

#ifndef ONDIX_RATE_APPSTREAM_ID
// Build-time default, used when the build does not define the store id.
#define ONDIX_RATE_APPSTREAM_ID "org.ondix.Ondix"
#endif
#ifndef ONDIX_OTHER_APPS_APPSTREAM_ID
#define ONDIX_OTHER_APPS_APPSTREAM_ID "org.ondix.Ondix"
#endif

namespace {

constexpr double kLargeScreenHeight = 1024.0;
constexpr double kRowMargin = 8.0; // points kept clear above the first row and below the last

// The label's blink when MIDI goes on: in, out, in again.
constexpr double kBlinkDuration = 0.25;
constexpr unsigned kBlinkRepeatOptions =
    ui::AnimationOption::Repeat | ui::AnimationOption::Autoreverse;

// Cancelled posts show nothing. Done shows a success message, and any other result shows the alert
// with an empty message.
void showPostAlert(const char* title, ui::ComposeResult result) {
    platform::log("start completion block");
    if (result == ui::ComposeResult::Cancelled) {
        return;
    }
    const std::string message = result == ui::ComposeResult::Done ? "Post Successfull" : "";
    auto alert = std::make_shared<ui::AlertView>(title, message, "Ok");
    alert->show();
}

} // namespace

ZQInfoViewController::ZQInfoViewController(std::string nibName)
    : ui::ViewController(std::move(nibName)) {
    // Runs in the constructor, before the view and its interface file can load.
    registerScreenViewClasses();
    // Outlet and action names must match the interface file exactly, including
    // "facebooButtonkAction" as it is spelled.
    outlet("midiOnOffswitchView", midiSwitch_);
    outlet("midiAlertLabel", midiAlertLabel_);
    outlet("facebookButton", facebookButton_);
    outlet("twitterButton", twitterButton_);
    outlet("weiboButton", weiboButton_);
    action("facebooButtonkAction", [this](ui::Object& s) { facebooButtonkAction(s); });
    action("twitterButtonAction", [this](ui::Object& s) { twitterButtonAction(s); });
    action("weiboButtonAction", [this](ui::Object& s) { weiboButtonAction(s); });
    action("rateMeButtonAction", [this](ui::Object& s) { rateMeButtonAction(s); });
    action("otherApps", [this](ui::Object& s) { otherApps(s); });
    action("doneButtonAction", [this](ui::Object& s) { doneButtonAction(s); });
}

ZQInfoViewController::~ZQInfoViewController() {
    // Clears the switch's delegate only if it still points here, so a switch handed to another
    // delegate keeps it.
    if (midiSwitch_ && midiSwitch_->delegate() == this) {
        midiSwitch_->setDelegate(nullptr);
    }
}

std::string ZQInfoViewController::nibNameForScreenHeight(double height) {
    // Example: a height of 1024 gives the _1024 file, and 1023.5 gives the plain one.
    return height >= kLargeScreenHeight ? "ZQInfoViewController_1024" : "ZQInfoViewController";
}

bool ZQInfoViewController::fitsAcross() {
    const auto& root = view();
    const double width = root->bounds().width();
    // Checks the direct subviews' frames only. A subview with minX -1, or maxX beyond the width,
    // fails the check; a root with no subviews passes.
    return std::all_of(root->subviews().begin(), root->subviews().end(), [width](const auto& v) {
        return v->frame().minX() >= 0.0 && v->frame().maxX() <= width;
    });
}

std::string ZQInfoViewController::rateAppId() {
    return ONDIX_RATE_APPSTREAM_ID;
}

std::string ZQInfoViewController::otherAppsId() {
    return ONDIX_OTHER_APPS_APPSTREAM_ID;
}

void ZQInfoViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    if (midiSwitch_) {
        // Set here because the outlet is filled only once the view has loaded.
        midiSwitch_->setDelegate(this);
    }
    if (midiAlertLabel_) {
        // Hidden from the start; only a switch report of 0 blinks it into view.
        midiAlertLabel_->setAlpha(0.0f);
    }
    // The file is laid out for a taller screen than the shortest phones.
    RowFit::fitRows(*view(), kRowMargin);
}

// --- Sharing -----------------------------------------------------------------------------------

void ZQInfoViewController::share(ui::ShareService service, const std::string& text,
                                 std::function<void(ui::ComposeResult)> completion) {
    // With the service unavailable, nothing is shown, the completion never runs, and
    // slComposerSheet_ keeps the previous composer.
    if (!ui::ComposeSheet::isAvailable(service)) {
        return;
    }
    // Kept in a member, so the composer stays reachable as the last share's sheet after it is
    // presented.
    slComposerSheet_ = ui::ComposeSheet::create(service);
    slComposerSheet_->setInitialText(text);
    slComposerSheet_->addImage(sharingImage_);
    slComposerSheet_->addURL(sharingUrl_);
    presentViewController(slComposerSheet_, true);
    slComposerSheet_->setCompletionHandler(std::move(completion));
}

void ZQInfoViewController::facebooButtonkAction(ui::Object&) {
    // Only logs, so a post here never shows the alert the other two services use.
    share(ui::ShareService::Facebook, sharingText_,
          [](ui::ComposeResult) { platform::log("start completion block"); });
}

void ZQInfoViewController::twitterButtonAction(ui::Object&) {
    share(ui::ShareService::Twitter, sharingText_,
          [](ui::ComposeResult result) { showPostAlert("Twitter Message", result); });
}

void ZQInfoViewController::weiboButtonAction(ui::Object&) {
    // This service takes its own text; the other two share sharingText_.
    share(ui::ShareService::SinaWeibo, sharingTextForWeibo_,
          [](ui::ComposeResult result) { showPostAlert("Weibo Message", result); });
}

void ZQInfoViewController::setButtonStatus() {
    struct Row {
        ui::ShareService service;
        std::shared_ptr<ui::Button> button;
        const char* name;
    };
    // Locks the weak outlets. A button already released gives null, and its row then only logs.
    const Row rows[] = {
        {ui::ShareService::Facebook, facebookButton_.lock(), "Facebook"},
        {ui::ShareService::Twitter, twitterButton_.lock(), "Twitter"},
        {ui::ShareService::SinaWeibo, weiboButton_.lock(), "Weibo"},
    };
    for (const Row& row : rows) {
        const bool available = ui::ComposeSheet::isAvailable(row.service);
        if (row.button) {
            row.button->setEnabled(available);
            // Unavailable services stay visible at half alpha but cannot be pressed.
            row.button->setAlpha(available ? 1.0f : 0.5f);
        }
        platform::log(available ? "%s service is available" : "%s service is NOT available",
                      row.name);
    }
}

// --- Store pages -------------------------------------------------------------------------------

void ZQInfoViewController::rateMeButtonAction(ui::Object&) {
    goToRateAction();
}

void ZQInfoViewController::otherApps(ui::Object&) {
    goToOtherApps();
}

void ZQInfoViewController::goToRateAction() {
    evaluateWithAPPID(rateAppId());
}

void ZQInfoViewController::goToOtherApps() {
    evaluateWithAPPID(otherAppsId());
}

void ZQInfoViewController::evaluateWithAPPID(const std::string& appId) {
    auto page = std::make_shared<ui::StorePage>();
    page->setDidFinishHandler([this](ui::StorePage& p) { productViewControllerDidFinish(p); });
    // The completion holds the screen and the page until it has run.
    auto self = std::static_pointer_cast<ZQInfoViewController>(shared_from_this());
    page->loadProduct(appId, [self, page](bool, const std::string& error) {
        // Success is judged only by an empty error string; on any error nothing is presented.
        if (error.empty()) {
            self->presentViewController(page, true, [] {});
        }
    });
}

void ZQInfoViewController::productViewControllerDidFinish(ui::StorePage& page) {
    // The page dismisses itself once the store page reports it has finished.
    page.dismissViewController(true, [] {});
}

// --- MIDI switch -------------------------------------------------------------------------------

void ZQInfoViewController::switcherChanged(ZQSwitchView& sender, std::int32_t value) {
    // Reports from any other switch are ignored and post nothing.
    if (&sender != midiSwitch_.get()) {
        return;
    }
    const std::shared_ptr<ui::Label> label = midiAlertLabel_;
    // A non-zero value (cell 1, MIDI off) hides the label at once. Value 0 (MIDI on) starts the
    // blink below.
    if (value != 0) {
        if (label) {
            label->setAlpha(0.0f);
        }
    } else if (label) {
        // Each step follows the one before, finished or not; switching off does not stop it.
        ui::View::animate(
            kBlinkDuration, 0.0, ui::AnimationOption::CurveEaseOut,
            [label] { label->setAlpha(1.0f); },
            [label](bool) {
                ui::View::animate(
                    kBlinkDuration, kBlinkDuration, kBlinkRepeatOptions,
                    [label] {
                        ui::View::setAnimationRepeatCount(0.25f);
                        label->setAlpha(0.0f);
                    },
                    [label](bool) {
                        ui::View::animate(kBlinkDuration, 2.0 * kBlinkDuration, kBlinkRepeatOptions,
                                          [label] {
                                              ui::View::setAnimationRepeatCount(0.5f);
                                              label->setAlpha(1.0f);
                                          });
                    });
            });
    }
    // Posted for both directions. The bool is value == 0, so it is true when cell 0, MIDI on, was
    // chosen.
    platform::NotificationCenter::defaultCenter().post(kMidiSwitchNotification, this, value == 0);
}

// --- Done --------------------------------------------------------------------------------------

void ZQInfoViewController::doneButtonAction(ui::Object&) {
    // Without a delegate, done does nothing.
    if (delegate_) {
        delegate_->doneButtonAction(*this);
    }
}

// The hub's controls: start and stop, the random arrangement, showing and hiding the
// controls, the information screen and the turn of the controls.
#include "app/MainScreenLayout.h"
#include "app/ZQInfoViewController.h"
#include "app/ZQSeqSetupViewController.h"
#include "app/ZQViewController.h"
#include "audio/ZQAudioController.h"
#include "frame/OfControllerBase.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Screen.h"
#include "platform/ui/Button.h"
#include "sequencer/ZQPatch.h"

#include <numbers>

namespace {

constexpr double kStartFadeSeconds = 2.0;
constexpr double kToggleFadeSeconds = 0.3;
constexpr double kInfoFadeSeconds = 0.5;
constexpr double kTurnSeconds = 1.0;
// The information screen is shown slightly see-through over the hub.
constexpr float kInfoAlpha = 0.9f;

} // namespace

void ZQViewController::fadeControls(float alpha, double seconds) {
    // Only a full fade to 0 counts as hidden; any other alpha marks the controls as shown.
    const bool hidden = alpha == 0.0f;
    // The completion may run during a later frame: it must find the hub still there.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    ui::View::animate(
        seconds, [this, alpha] { view()->setAlpha(alpha); },
        [weak, hidden](bool) {
            if (auto self = weak.lock()) {
                // The flag changes only when the animation completes, so a tap during a fade still
                // sees the old state and repeats that fade.
                static_cast<ZQViewController&>(*self).isSubViewsHided_ = hidden;
            }
        });
}

void ZQViewController::startButtonAction(ui::Object* /*sender*/) {
    auto button = startButton_.lock();
    // The patch's state decides the direction. Stopping changes only the title and the flag and
    // leaves audio running. Starting restarts audio if needed and hands the wheel's row to the
    // patch.
    if (patch_->isStart()) {
        if (button) {
            button->setTitle("start", ui::ControlState::Normal);
        }
        patch_->setIsStart(false);
    } else {
        if (!audiocontroller_->isAuStarting()) {
            audiocontroller_->auStart();
        }
        if (button) {
            button->setTitle("stop", ui::ControlState::Normal);
        }
        // Runs before the row is read, so the patch receives the row as it stands after this call.
        seqSetupViewController_->insideNonLocationVals();
        patch_->setSeqAr(seqSetupViewController_->getCurrentSeqArray());
        patch_->setIsStart(true);
    }
    // Starting with the controls shown snaps them to full alpha and then fades them out; stopping
    // leaves them as they are.
    if (patch_->isStart() && !isSubViewsHided_) {
        view()->setAlpha(1.0f);
        fadeControls(0.0f, kStartFadeSeconds);
    }
    // The frame controller, when one is set, is told of every change in either direction.
    if (_ofController != nullptr) {
        _ofController->startStateChanged(patch_->isStart());
    }
}

void ZQViewController::randomButtonAction(ui::Object* /*sender*/) {
    seqSetupViewController_->randomGenAndAutoInside();
    // The new row goes to the patch at once, whether or not the patch is playing.
    patch_->setSeqAr(seqSetupViewController_->getCurrentSeqArray());
}

void ZQViewController::taped(ui::Object* /*sender*/) {
    if (isSubViewsHided_) {
        fadeControls(1.0f, kToggleFadeSeconds);
    } else {
        fadeControls(0.0f, kToggleFadeSeconds);
    }
}

void ZQViewController::touchesBegan(const ui::TouchSet& touches) {
    const ui::Touch* touch = touches.anyObject();
    if (touch == nullptr) {
        return;
    }
    const ui::View* hubView = view().get();
    // Bounds, not frame: after a quarter turn the frame's height is the screen's width.
    if (MainScreenLayout::inHubBand(touch->locationInView(hubView).y, hubView->bounds().height())) {
        taped(nullptr);
    }
}

void ZQViewController::moreButtonAction(ui::Object* /*sender*/) {
    // Created on the first press and kept; later presses reuse the same controller.
    if (!infoController_) {
        // The height is truncated to whole points before the file is chosen.
        const double height = static_cast<int>(platform::mainScreenBounds().height);
        infoController_ = std::make_shared<ZQInfoViewController>(
            ZQInfoViewController::nibNameForScreenHeight(height));
        // When the file for this height is too wide, the one for height 0 replaces it and the swap
        // is logged.
        if (!infoController_->fitsAcross()) {
            const std::string narrow = ZQInfoViewController::nibNameForScreenHeight(0);
            platform::log("hub: %s is wider than the window; using %s",
                          infoController_->nibName().c_str(), narrow.c_str());
            infoController_ = std::make_shared<ZQInfoViewController>(narrow);
        }
        infoController_->setDelegate(this);
    }
    const auto& info = infoController_->view();
    const ui::Rect bounds = view()->bounds();
    info->setCenter({bounds.width() * 0.5, bounds.height() * 0.5});
    // Centred and added again on every press, then faded to kInfoAlpha in the same animation that
    // fades the wheel out.
    view()->addSubview(info);

    ui::View::beginAnimations("infoViewShow");
    ui::View::setAnimationDuration(kInfoFadeSeconds);
    info->setAlpha(kInfoAlpha);
    seqSetupViewController_->view()->setAlpha(0.0f);
    ui::View::commitAnimations();
}

void ZQViewController::doneButtonAction(ui::Object& /*sender*/) {
    ui::View::beginAnimations("infoViewShow");
    ui::View::setAnimationDuration(kInfoFadeSeconds);
    if (infoController_) {
        // The info view is only faded, not removed; delayRemoveInfoView takes it out of the hub.
        infoController_->view()->setAlpha(0.0f);
    }
    seqSetupViewController_->view()->setAlpha(1.0f);
    ui::View::commitAnimations();
}

void ZQViewController::orientation(int deviceOrientation) {
    const int angle = MainScreenLayout::turnAngle(deviceOrientation);
    // Integer division halves the window size; for example, a width of 375 gives a centre x of
    // 187.
    const ui::Point centre{static_cast<double>(windowWidth_ / 2),
                           static_cast<double>(windowHeight_ / 2)};
    ui::View::animate(kTurnSeconds, [this, angle, centre] {
        view()->setCenter(centre);
        // The angle from turnAngle is in degrees and is converted to radians for the rotation.
        view()->setTransform(ui::Transform::rotation(angle * std::numbers::pi / 180.0));
    });
}

void ZQViewController::testButtonAction(ui::Object* /*sender*/) {
    patch_->test();
}

void ZQViewController::testButtonAction3(ui::Object* /*sender*/) {
    patch_->test();
}

void ZQViewController::delayRemoveInfoView() {
    if (infoController_ && infoController_->isViewLoaded()) {
        infoController_->view()->removeFromSuperview();
    }
}

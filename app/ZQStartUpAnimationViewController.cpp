/*
 * Builds the start-up logo screen, choosing image names (and offering an interface name) by
 * whether the main screen is exactly 1024 points high. The constructor makes image views from
 * those names, which interface outlets may replace, and viewDidLoad places them around the
 * horizontal centre. beginAnimation schedules fadeOut after kTimeOutDelay; fadeOut animates the
 * root view to transparent over fadeOutTime_ and schedules removeView after the same time. Both
 * scheduled calls capture a shared pointer from shared_from_this, so the controller must already
 * be owned by a std::shared_ptr when they run.
 */
#include "app/ZQStartUpAnimationViewController.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Screen.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

namespace {

constexpr double kIPadHeight = 1024.0;
constexpr double kLogoY = 140.0;

bool isIPadHeight(double height) {
    // Exact equality: any other height, even 1023.5, takes the plain set.
    return height == kIPadHeight;
}

} // namespace

ZQStartUpAnimationViewController::ZQStartUpAnimationViewController(std::string nibName)
    : ui::ViewController(std::move(nibName)) {
    // The screen is read at construction time so the default views use the matching image set
    // before any interface file replaces them.
    const ImageNames names = imageNamesForScreenHeight(platform::mainScreenBounds().height);
    logoLeft_ = std::make_shared<ui::ImageView>(ui::Image::named(names.logoLeft));
    logoRight_ = std::make_shared<ui::ImageView>(ui::Image::named(names.logoRight));
    dev_ = std::make_shared<ui::ImageView>(ui::Image::named(names.dev));
    outlet("logoLeft_imageView", logoLeft_);
    outlet("logoRight_imageView", logoRight_);
    outlet("dev_imageView", dev_);
}

ZQStartUpAnimationViewController::~ZQStartUpAnimationViewController() = default;

std::string ZQStartUpAnimationViewController::nibNameForScreenHeight(double height) {
    return isIPadHeight(height) ? "ZQStartUpAnimationViewController_iPad"
                                : "ZQStartUpAnimationViewController";
}

ZQStartUpAnimationViewController::ImageNames
ZQStartUpAnimationViewController::imageNamesForScreenHeight(double height) {
    if (isIPadHeight(height)) {
        return {"startAnimation_On_iPad", "startAnimation_dix_iPad",
                "startupAnimation_developedByZenqor_iPad"};
    }
    return {"startAnimation_On", "startAnimation_dix", "startupAnimation_developedByZenqor"};
}

void ZQStartUpAnimationViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    const platform::ScreenBounds screen = platform::mainScreenBounds();
    screenWidth_ = static_cast<int>(screen.width);
    screenHeight_ = static_cast<int>(screen.height);
    const bool iPad = isIPadHeight(screen.height);
    const int half = screenWidth_ / 2; // whole points: 375 gives 187
    // Right logo's horizontal offset from the centre: 45 points on the 1024-high screen, else 30.
    const int k = iPad ? 45 : 30;
    if (logoLeft_) {
        const double w = logoLeft_->frame().width();
        // The left logo's centre sits a third of its width left of the centre, plus 10; with half
        // 187 and width 120 that is 187 − 40 + 10 = 157.
        logoLeft_->setCenter({half - w / 3.0 + 10.0, kLogoY});
    }
    if (logoRight_) {
        logoRight_->setCenter({static_cast<double>(half + k), kLogoY});
    }
    if (dev_) {
        // The credit sits below the logos, at 240 on the 1024-high screen, else 210.
        dev_->setCenter({static_cast<double>(half), iPad ? 240.0 : 210.0});
        dev_->setAlpha(1.0f);
    }
}

void ZQStartUpAnimationViewController::didReceiveMemoryWarning() {
    ui::ViewController::didReceiveMemoryWarning();
}

void ZQStartUpAnimationViewController::beginAnimation() {
    // The pending call holds the controller until it has run.
    auto self = std::static_pointer_cast<ZQStartUpAnimationViewController>(shared_from_this());
    platform::RunLoop::main().performAfterDelay(kTimeOutDelay,
                                                [self] { self->timeOutRemoveView(); });
}

void ZQStartUpAnimationViewController::timeOutRemoveView() {
    fadeOut();
}

void ZQStartUpAnimationViewController::fadeOut() {
    ui::View::beginAnimations(kAnimationName);
    // With fadeOutTime_ left at 0 the fade and the removal happen without delay.
    ui::View::setAnimationDuration(fadeOutTime_);
    ui::View::setAnimationCurve(ui::AnimationCurve::EaseInOut);
    view()->setAlpha(0.0f);
    ui::View::commitAnimations();
    auto self = std::static_pointer_cast<ZQStartUpAnimationViewController>(shared_from_this());
    // Removal is scheduled for when the fade ends, keeping the controller alive until then.
    platform::RunLoop::main().performAfterDelay(fadeOutTime_, [self] { self->removeView(); });
}

void ZQStartUpAnimationViewController::removeView() {
    if (isViewLoaded() && view()->superview()) {
        view()->removeFromSuperview();
    }
}

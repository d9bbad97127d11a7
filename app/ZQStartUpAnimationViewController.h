#pragma once

#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace ui {
class ImageView;
}

// The start-up screen: the two pieces of the product logo and the developer credit, shown over
// the main screen while the samples load, then faded out and removed. The hub lays the view
// over its own, sets fadeOutTime, calls beginAnimation, and calls fadeOut once the samples are
// loaded; whichever comes first, that or the 6.0 s timer, starts the fade. fadeOut may run
// twice; a removal that finds the view already out of the tree does nothing.
//
// The interface file binds its three image views to the outlets "logoLeft_imageView",
// "logoRight_imageView" and "dev_imageView"; they replace the ones the constructor makes, and
// viewDidLoad places them.
class ZQStartUpAnimationViewController : public ui::ViewController {
public:
    static constexpr const char* kAnimationName = "startUpAnimation";
    static constexpr double kTimeOutDelay = 6.0;

    explicit ZQStartUpAnimationViewController(std::string nibName);
    ~ZQStartUpAnimationViewController() override;

    // "ZQStartUpAnimationViewController_iPad" at exactly 1024 points high, else the plain name.
    static std::string nibNameForScreenHeight(double height);
    // The images of the three views at a screen height (exactly 1024: the "_iPad" set).
    struct ImageNames {
        std::string logoLeft;
        std::string logoRight;
        std::string dev;
    };
    static ImageNames imageNamesForScreenHeight(double height);

    void viewDidLoad() override;
    void didReceiveMemoryWarning() override;

    void beginAnimation();
    void timeOutRemoveView();
    void fadeOut();
    void removeView();

    const std::shared_ptr<ui::ImageView>& logoLeft_imageView() const { return logoLeft_; }
    void setLogoLeft_imageView(std::shared_ptr<ui::ImageView> view) { logoLeft_ = std::move(view); }
    const std::shared_ptr<ui::ImageView>& logoRight_imageView() const { return logoRight_; }
    void setLogoRight_imageView(std::shared_ptr<ui::ImageView> view) {
        logoRight_ = std::move(view);
    }
    const std::shared_ptr<ui::ImageView>& dev_imageView() const { return dev_; }
    void setDev_imageView(std::shared_ptr<ui::ImageView> view) { dev_ = std::move(view); }
    float fadeOutTime() const { return fadeOutTime_; }
    void setFadeOutTime(float seconds) { fadeOutTime_ = seconds; }

    // The main screen's bounds, truncated, taken when the view loaded.
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }

private:
    std::shared_ptr<ui::ImageView> logoLeft_;
    std::shared_ptr<ui::ImageView> logoRight_;
    std::shared_ptr<ui::ImageView> dev_;
    float fadeOutTime_ = 0.0f;
    int screenWidth_ = 0;
    int screenHeight_ = 0;
};

#pragma once

#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace ui {
class Label;
}

// Told of touches on the hint overlay. Optional: the default does nothing.
class HideAndShowVCDelegate {
public:
    virtual ~HideAndShowVCDelegate() = default;
    virtual void taped(ui::Object& sender);
};

// A hint overlay that can flash itself and reports each touches-began event to its delegate;
// the touches go no further.
class HideAndShowViewController : public ui::ViewController {
public:
    explicit HideAndShowViewController(std::string nibName = {});

    // Not owned: the delegate (the hub) outlives the overlay it shows.
    HideAndShowVCDelegate* delegate() const { return delegate_; }
    void setDelegate(HideAndShowVCDelegate* delegate) { delegate_ = delegate; }
    std::shared_ptr<ui::Label> showAndHideLabel() const { return showAndHideLabel_.lock(); }
    void setShowAndHideLabel(const std::shared_ptr<ui::Label>& label) { showAndHideLabel_ = label; }

    void viewDidLoad() override;
    // Dark, bright, dark, bright, then fading to 0.1 over a clear background (3 s in all).
    void flush();
    void show() {}
    void hide() {}

    void touchesBegan(const ui::TouchSet& touches) override;
    void touchesEnded(const ui::TouchSet&) override {}
    void touchesCancelled(const ui::TouchSet&) override {}

private:
    HideAndShowVCDelegate* delegate_ = nullptr;
    std::weak_ptr<ui::Label> showAndHideLabel_;
};

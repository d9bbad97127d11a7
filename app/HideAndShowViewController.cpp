/*
 * A hint-overlay controller. It binds its label outlet when built and writes a line to stdout when
 * its view loads. On request it runs a chain of four alpha animations, and it hands touches-began
 * to its delegate, if there is one.
 */
#include "app/HideAndShowViewController.h"

#include "platform/ui/Label.h"

#include <cstdio>

// The default delegate ignores taps.
void HideAndShowVCDelegate::taped(ui::Object&) {}

HideAndShowViewController::HideAndShowViewController(std::string nibName)
    : ui::ViewController(std::move(nibName)) {
    outlet("showAndHideLabel", showAndHideLabel_);
}

void HideAndShowViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    std::fputs("hide view loaded \n", stdout);
    // Flushing makes the line appear at once, even when stdout is a pipe or a file.
    std::fflush(stdout);
}

void HideAndShowViewController::flush() {
    std::shared_ptr<ui::View> overlay = view();
    // The chain starts from fully transparent over a dark grey.
    overlay->setAlpha(0.0f);
    overlay->setBackgroundColor({0.2f, 0.2f, 0.2f, 1.0f});
    // Each step starts when the one before ends, finished or not. The views hold the overlay.
    ui::View::animate(
        0.5, [overlay] { overlay->setAlpha(1.0f); },
        [overlay](bool) {
            ui::View::animate(
                0.5, [overlay] { overlay->setAlpha(0.0f); },
                [overlay](bool) {
                    ui::View::animate(
                        1.0, [overlay] { overlay->setAlpha(1.0f); },
                        [overlay](bool) {
                            ui::View::animate(1.0, [overlay] {
                                overlay->setAlpha(0.1f);
                                overlay->setBackgroundColor(ui::Color::clear());
                            });
                        });
                });
        });
}

void HideAndShowViewController::touchesBegan(const ui::TouchSet&) {
    // With no delegate, the touch is dropped.
    if (delegate_) {
        delegate_->taped(*this);
    }
}

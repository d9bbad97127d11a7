#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

// UIKit's alert view: a title, a message and one or more buttons in a box centred over
// everything in the key window, with a dimmed backdrop that takes every touch until a button
// is pressed. Buttons are numbered: the cancel button 0, then the others in order; their ids
// are "alertButton0", "alertButton1", ... for automation.
//   auto alert = std::make_shared<ui::AlertView>("Twitter Message", "Post Successfull", "Ok");
//   alert->show();
// The window holds the shown alert until it is dismissed.
class AlertView : public View {
public:
    AlertView(std::string title, std::string message, std::string cancelButtonTitle,
              std::vector<std::string> otherButtonTitles = {});
    ~AlertView() override;

    const std::string& title() const { return title_; }
    const std::string& message() const { return message_; }
    std::size_t numberOfButtons() const { return buttonTitles_.size(); }
    const std::string& buttonTitle(std::size_t index) const { return buttonTitles_.at(index); }

    // Called with the pressed button's index, after the alert has left the screen.
    void setHandler(std::function<void(int buttonIndex)> handler) { handler_ = std::move(handler); }

    void show();
    void dismiss(int buttonIndex);
    bool isVisible() const { return window() != nullptr; }

    // The alerts on screen now, oldest first (automation, tests).
    static std::vector<AlertView*> visibleAlerts();

    void touchesBegan(const TouchSet& touches) override;

private:
    void build(Size screen);
    std::string title_;
    std::string message_;
    std::vector<std::string> buttonTitles_;
    std::function<void(int)> handler_;
    std::shared_ptr<View> box_;
};

} // namespace ui

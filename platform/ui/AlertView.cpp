/*
 * Shows a modal alert as a translucent backdrop over the whole window, holding a centred box with
 * title, message and buttons. show sizes the view to the key window, builds the box and records
 * the alert in a static list of shown alerts; dismiss and the destructor take it out again. A
 * button press calls dismiss with that button's index, which removes the view and then calls the
 * handler. The alert must be owned by a shared_ptr, since show and dismiss use shared_from_this.
 */
#include "platform/ui/AlertView.h"

#include "platform/foundation/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace ui {

namespace {

constexpr double kBoxWidth = 270.0;
constexpr double kPadding = 16.0;
constexpr double kButtonHeight = 44.0;
constexpr Color kTint{0.0f, 0.48f, 1.0f, 1.0f};

// Raw pointers to the alerts now shown, and visibleAlerts returns a copy; dismiss and the
// destructor remove entries, so no entry outlives its alert.
std::vector<AlertView*>& shown() {
    static std::vector<AlertView*> alerts;
    return alerts;
}

// Lines that `text` takes at `width` (a rough count by measured width, for the box height).
int lineCount(const std::string& text, double fontSize, double width) {
    if (text.empty()) {
        return 0;
    }
    const double w = measureText(text, fontSize, false).width;
    // Example: 600 pixels of text in a 238-pixel width gives 600 / 238 ≈ 2.5, truncated to 2, plus
    // 1: 3 lines. A width that is an exact multiple also gets one extra line.
    return std::max(1, static_cast<int>(w / width) + 1);
}

} // namespace

AlertView::AlertView(std::string title, std::string message, std::string cancelButtonTitle,
                     std::vector<std::string> otherButtonTitles)
    : title_(std::move(title)), message_(std::move(message)) {
    // An empty cancel title adds no button, so index 0 is then the first of the other titles.
    if (!cancelButtonTitle.empty()) {
        buttonTitles_.push_back(std::move(cancelButtonTitle));
    }
    for (auto& t : otherButtonTitles) {
        buttonTitles_.push_back(std::move(t));
    }
    setBackgroundColor({0, 0, 0, 0.4f});
}

AlertView::~AlertView() {
    auto& alerts = shown();
    alerts.erase(std::remove(alerts.begin(), alerts.end(), this), alerts.end());
}

void AlertView::build(Size screen) {
    // build runs again on each show; the old box is removed first so boxes do not pile up.
    if (box_) {
        box_->removeFromSuperview();
    }
    const double inner = kBoxWidth - 2 * kPadding;
    const double titleH = title_.empty() ? 0.0 : measureText(title_, 17, true).height;
    const double messageLineH = measureText("Ag", 13, false).height;
    const double messageH = lineCount(message_, 13, inner) * messageLineH;
    // Exactly two buttons share one row side by side; any other count stacks one button per row,
    // and with no buttons the height of one row is still reserved.
    const bool sideBySide = buttonTitles_.size() == 2;
    const std::size_t rows = sideBySide ? 1 : std::max<std::size_t>(1, buttonTitles_.size());
    // Padding, the title, then a 6-pixel gap and the message only when there is a message, then
    // padding; the buttons start at textH.
    const double textH = kPadding + titleH + (messageH > 0 ? 6 + messageH : 0) + kPadding;
    const double boxH = textH + static_cast<double>(rows) * kButtonHeight;

    box_ = std::make_shared<View>(
        Rect{(screen.width - kBoxWidth) * 0.5, (screen.height - boxH) * 0.5, kBoxWidth, boxH});
    box_->setBackgroundColor({0.97f, 0.97f, 0.97f, 0.96f});
    double y = kPadding;
    if (!title_.empty()) {
        auto label = std::make_shared<Label>(Rect{kPadding, y, inner, titleH});
        label->setText(title_);
        label->setBold(true);
        label->setTextAlignment(TextAlignment::Center);
        box_->addSubview(label);
        y += titleH + 6;
    }
    if (!message_.empty()) {
        auto label = std::make_shared<Label>(Rect{kPadding, y, inner, messageH});
        label->setText(message_);
        label->setFontSize(13);
        label->setNumberOfLines(0);
        label->setTextAlignment(TextAlignment::Center);
        box_->addSubview(label);
    }
    for (std::size_t i = 0; i < buttonTitles_.size(); ++i) {
        Rect frame{0, textH + static_cast<double>(i) * kButtonHeight, kBoxWidth, kButtonHeight};
        if (sideBySide) {
            frame = {static_cast<double>(i) * kBoxWidth * 0.5, textH, kBoxWidth * 0.5,
                     kButtonHeight};
        }
        auto separator =
            std::make_shared<View>(Rect{frame.minX(), frame.minY(), frame.width(), 0.5});
        separator->setBackgroundColor({0.75f, 0.75f, 0.75f, 1});
        auto button = std::make_shared<Button>(frame);
        button->setTitle(buttonTitles_[i]);
        button->setTitleColor(kTint);
        button->setFontSize(17);
        // With more than one button the first is bold: the cancel title when one was given.
        button->setBold(i == 0 && buttonTitles_.size() > 1);
        button->setId("alertButton" + std::to_string(i));
        const int index = static_cast<int>(i);
        // The index is captured, so dismiss and the handler get the button's position in
        // buttonTitles_.
        button->addTarget([this, index](Object&) { dismiss(index); }, ControlEvent::TouchUpInside);
        box_->addSubview(button);
        // The separator is a 0.5-high line along the top of the button's frame, added after the
        // button so it comes later in the box's subviews.
        box_->addSubview(separator);
    }
    addSubview(box_);
}

void AlertView::show() {
    Window* window = Window::keyWindow();
    if (!window) {
        platform::log("alert \"%s\": no window to show it in", title_.c_str());
        return;
    }
    // The frame covers the window, so the backdrop dims everything behind the box.
    setFrame(window->bounds());
    build(window->bounds().size);
    window->addSubview(shared_from_this());
    auto& alerts = shown();
    // Showing again rebuilds the box but adds no second entry to the list.
    if (std::find(alerts.begin(), alerts.end(), this) == alerts.end()) {
        alerts.push_back(this);
    }
}

void AlertView::dismiss(int buttonIndex) {
    // keep holds a reference, so the alert stays alive through removeFromSuperview and the handler
    // even if the window held the last one.
    auto keep = shared_from_this();
    auto& alerts = shown();
    alerts.erase(std::remove(alerts.begin(), alerts.end(), this), alerts.end());
    removeFromSuperview();
    if (handler_) {
        handler_(buttonIndex);
    }
}

std::vector<AlertView*> AlertView::visibleAlerts() {
    return shown();
}

// This empty override keeps touches that land on the backdrop from going any further.
void AlertView::touchesBegan(const TouchSet&) {
    // The backdrop takes every touch that misses the buttons.
}

} // namespace ui

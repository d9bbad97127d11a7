/*
 * Implements a share composer that holds a post's text, link and image, lays them out on a dimmed
 * full-screen backdrop, and on Post opens the chosen service's web share address through
 * Application. Whether a service is available combines a process-wide switch per service with
 * whether the application can open addresses. Post and Cancel both go through finish. finish marks
 * the sheet finished so later presses do nothing, dismisses it, and then runs the completion
 * handler once. shareAddress reads the text and link as they are when Post is pressed.
 */
#include "platform/ui/ComposeSheet.h"

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

#include <array>

namespace ui {

namespace {

// Flags shared by every sheet, indexed by the ShareService value (Facebook 0, Twitter 1, SinaWeibo
// 2). The function-local static is built on first use, and every service starts switched on.
std::array<bool, 3>& availability() {
    static std::array<bool, 3> available{true, true, true};
    return available;
}

const char* serviceName(ShareService s) {
    switch (s) {
    case ShareService::Facebook:
        return "Facebook";
    case ShareService::Twitter:
        return "Twitter";
    case ShareService::SinaWeibo:
        return "Sina Weibo";
    }
    // Reached only for a value outside the enumerators, which leaves the title empty.
    return "";
}

// Appends "&key=value" (or "?key=value" first), skipping empty values.
void addQuery(std::string& address, const char* key, const std::string& value) {
    if (value.empty()) {
        return;
    }
    // With text "hi" and link "x", the tweet address becomes .../tweet?text=hi&url=x after
    // encoding. With empty text, the link is the first parameter and takes the '?'.
    address += address.find('?') == std::string::npos ? '?' : '&';
    address += key;
    address += '=';
    address += urlEncode(value);
}

} // namespace

bool ComposeSheet::isAvailable(ShareService service) {
    return availability()[static_cast<std::size_t>(service)] && Application::shared().canOpenURLs();
}

void ComposeSheet::setAvailable(ShareService service, bool available) {
    availability()[static_cast<std::size_t>(service)] = available;
}

std::shared_ptr<ComposeSheet> ComposeSheet::create(ShareService service) {
    return std::make_shared<ComposeSheet>(service);
}

ComposeSheet::ComposeSheet(ShareService service) : service_(service) {}

// Always returns true. The value is read when the view loads and again when Post builds the
// address, so text set after loading reaches the address but not the label.
bool ComposeSheet::setInitialText(const std::string& text) {
    text_ = text;
    return true;
}

bool ComposeSheet::addImage(std::shared_ptr<Image> image) {
    image_ = std::move(image);
    return true;
}

bool ComposeSheet::addURL(const std::string& url) {
    url_ = url;
    return true;
}

std::string ComposeSheet::shareAddress() const {
    std::string address;
    switch (service_) {
    case ShareService::Facebook:
        address = "https://www.facebook.com/sharer/sharer.php";
        addQuery(address, "u", url_);
        addQuery(address, "quote", text_);
        break;
    case ShareService::Twitter:
        address = "https://twitter.com/intent/tweet";
        addQuery(address, "text", text_);
        addQuery(address, "url", url_);
        break;
    case ShareService::SinaWeibo:
        address = "https://service.weibo.com/share/share.php";
        addQuery(address, "url", url_);
        addQuery(address, "title", text_);
        break;
    }
    return address;
}

// A second Post, or a Post after Cancel, does nothing.
void ComposeSheet::post() {
    if (finished_) {
        return;
    }
    Application::shared().openURL(shareAddress());
    finish(ComposeResult::Done);
}

void ComposeSheet::cancel() {
    if (!finished_) {
        finish(ComposeResult::Cancelled);
    }
}

void ComposeSheet::finish(ComposeResult result) {
    // The flag is set before anything else, so a handler that calls post or cancel again is
    // ignored. keep holds the sheet alive through the dismissal and the handler, even if they drop
    // the last other reference.
    finished_ = true;
    auto keep = shared_from_this();
    dismissViewController(true);
    if (completion_) {
        completion_(result);
    }
}

namespace {

// The app's dark look: deep glass, ice-blue text and lines, amber for the action.
constexpr Color kSheetGlass{0.035f, 0.05f, 0.09f, 0.97f};
constexpr Color kIce{0.74f, 0.9f, 1.0f, 1.0f};
constexpr Color kIceFaint{0.74f, 0.9f, 1.0f, 0.25f};
constexpr Color kAmber{1.0f, 0.84f, 0.58f, 1.0f};
constexpr Color kText{0.9f, 0.94f, 1.0f, 1.0f};

} // namespace

void ComposeSheet::loadView() {
    const Rect screen = Screen::main().bounds();
    auto backdrop = std::make_shared<View>(screen);
    backdrop->setBackgroundColor({0, 0, 0, 0.55f});

    // The sheet is 320 points wide, or narrower on small screens to keep 10 points each side. A
    // 300-point screen gives w = 280, placed at x = 10.
    const double w = std::min(320.0, screen.width() - 20.0);
    const double h = 220.0;
    auto sheet = std::make_shared<View>(Rect{(screen.width() - w) * 0.5, 60.0, w, h});
    sheet->setBackgroundColor(kSheetGlass);
    backdrop->addSubview(sheet);
    auto border = std::make_shared<View>(Rect{0, 0, w, 1});
    border->setBackgroundColor(kIceFaint);
    sheet->addSubview(border);
    auto rule = std::make_shared<View>(Rect{0, 44, w, 1});
    rule->setBackgroundColor(kIceFaint);
    sheet->addSubview(rule);

    auto title = std::make_shared<Label>(Rect{0, 0, w, 44});
    title->setText(serviceName(service_));
    title->setBold(true);
    title->setTextColor(kIce);
    title->setTextAlignment(TextAlignment::Center);
    sheet->addSubview(title);

    auto cancelButton = std::make_shared<Button>(Rect{0, 0, 80, 44});
    cancelButton->setTitle("Cancel");
    cancelButton->setTitleColor(kIce);
    cancelButton->setFontSize(16);
    cancelButton->setId("composeCancel");
    cancelButton->addTarget([this](Object&) { cancel(); }, ControlEvent::TouchUpInside);
    sheet->addSubview(cancelButton);

    auto postButton = std::make_shared<Button>(Rect{w - 80, 0, 80, 44});
    postButton->setTitle("Post");
    postButton->setTitleColor(kAmber);
    postButton->setFontSize(16);
    postButton->setBold(true);
    postButton->setId("composePost");
    postButton->addTarget([this](Object&) { post(); }, ControlEvent::TouchUpInside);
    sheet->addSubview(postButton);

    // With an image, the text column gives up 72 points: the 64-point picture plus an 8-point gap.
    // The text runs from below the header rule to 40 points above the bottom, which makes it 128
    // points tall.
    const double imageSide = image_ ? 72.0 : 0.0;
    auto text = std::make_shared<Label>(Rect{12, 52, w - 24 - imageSide, h - 52 - 40});
    text->setText(text_);
    text->setFontSize(14);
    text->setTextColor(kText);
    text->setNumberOfLines(0);
    sheet->addSubview(text);
    if (image_) {
        auto picture = std::make_shared<ImageView>(Rect{w - 12 - 64, 56, 64, 64});
        picture->setImage(image_);
        picture->setContentMode(ContentMode::AspectFit);
        sheet->addSubview(picture);
    }
    // The link fills the bottom strip the text leaves free, at y = 184 in the 220-point sheet.
    auto link = std::make_shared<Label>(Rect{12, h - 36, w - 24, 24});
    link->setText(url_);
    link->setFontSize(12);
    link->setTextColor(kAmber);
    sheet->addSubview(link);

    setView(backdrop);
}

} // namespace ui

#include "platform/ui/StorePage.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cctype>

namespace ui {

namespace {
std::string& addressPattern() {
    static std::string pattern = "https://apps.apple.com/app/id%s";
    return pattern;
}
} // namespace

void StorePage::setAddressPattern(std::string pattern) {
    addressPattern() = std::move(pattern);
}

std::string StorePage::addressFor(const std::string& itemIdentifier) {
    std::string address = addressPattern();
    const auto at = address.find("%s");
    if (at == std::string::npos) {
        return address + itemIdentifier;
    }
    return address.replace(at, 2, itemIdentifier);
}

StorePage::StorePage() = default;

void StorePage::loadProduct(const std::string& itemIdentifier,
                            std::function<void(bool, const std::string&)> completion) {
    item_ = itemIdentifier;
    const bool valid =
        !item_.empty() && std::all_of(item_.begin(), item_.end(),
                                      [](unsigned char c) { return std::isdigit(c) != 0; });
    // The completion keeps the page alive until it has run, as the store's own does.
    auto self = std::static_pointer_cast<StorePage>(shared_from_this());
    platform::RunLoop::main().post([self, valid, completion = std::move(completion)] {
        if (completion) {
            completion(valid,
                       valid ? std::string{} : "no such store item: \"" + self->item_ + "\"");
        }
    });
}

void StorePage::done() {
    if (didFinish_) {
        didFinish_(*this);
    } else {
        dismissViewController(true);
    }
}

void StorePage::loadView() {
    const Rect screen = Screen::main().bounds();
    auto backdrop = std::make_shared<View>(screen);
    backdrop->setBackgroundColor({0, 0, 0, 0.4f});
    const double w = std::min(320.0, screen.width() - 20.0);
    auto box = std::make_shared<View>(Rect{(screen.width() - w) * 0.5, 80.0, w, 160.0});
    box->setBackgroundColor({0.97f, 0.97f, 0.97f, 1.0f});
    backdrop->addSubview(box);

    auto text = std::make_shared<Label>(Rect{12, 12, w - 24, 92});
    text->setText("The store page opens in your browser:\n" + addressFor(item_));
    text->setFontSize(13);
    text->setNumberOfLines(0);
    text->setTextAlignment(TextAlignment::Center);
    box->addSubview(text);

    auto doneButton = std::make_shared<Button>(Rect{0, 112, w, 44});
    doneButton->setTitle("Done");
    doneButton->setTitleColor({0.0f, 0.48f, 1.0f, 1.0f});
    doneButton->setBold(true);
    doneButton->setId("storeDone");
    doneButton->addTarget([this](Object&) { done(); }, ControlEvent::TouchUpInside);
    box->addSubview(doneButton);
    setView(backdrop);
}

void StorePage::viewDidLoad() {
    Application::shared().openURL(addressFor(item_));
}

} // namespace ui

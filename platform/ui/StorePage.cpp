/*
 * Presents a store item through an address that the application opens. addressFor builds the
 * address from a process-wide pattern. loadProduct checks the identifier and the opener and
 * reports on the next main run-loop turn. loadView builds a dimmed full-screen backdrop with a
 * message box and a Done button, and viewDidLoad opens the address. done() calls the did-finish
 * handler if one is set, else dismisses the page.
 */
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
    // A function-local static, initialised on first use; setAddressPattern changes it for every
    // later address.
    static std::string pattern = "appstream://%s";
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

bool StorePage::isValidItemIdentifier(const std::string& id) {
    constexpr std::size_t kMaxLength = 255;
    // Examples: "org.example.App" passes with three parts; "1org.x" fails on its first character;
    // "org..x" fails at the second dot; "org.x." fails the trailing-dot check; "org" fails with
    // one part.
    if (id.empty() || id.size() > kMaxLength ||
        std::isalpha(static_cast<unsigned char>(id[0])) == 0) {
        return false;
    }
    std::size_t parts = 1;
    char previous = '\0';
    for (const char ch : id) {
        const auto c = static_cast<unsigned char>(ch);
        if (ch == '.') {
            if (previous == '.') {
                return false;
            }
            ++parts;
        } else if (std::isalnum(c) == 0 && ch != '_' && ch != '-') {
            return false;
        }
        previous = ch;
    }
    return parts >= 2 && previous != '.';
}

void StorePage::loadProduct(const std::string& itemIdentifier,
                            std::function<void(bool, const std::string&)> completion) {
    // Stored even when invalid, so itemIdentifier() and the page's text show what was asked for.
    item_ = itemIdentifier;
    std::string error;
    if (!isValidItemIdentifier(item_)) {
        error = "no such store item: \"" + item_ + "\"";
    } else if (!Application::shared().canOpenURLs()) {
        error = "no software centre to open " + addressFor(item_);
    }
    // The completion keeps the page alive until it has run, as the store's own does.
    auto self = std::static_pointer_cast<StorePage>(shared_from_this());
    // The completion always runs later, never inside loadProduct, on success and on failure alike.
    platform::RunLoop::main().post([self, error, completion = std::move(completion)] {
        if (completion) {
            completion(error.empty(), error);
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
    // The box is at most 320 points wide and keeps 10 points each side on narrow screens: a
    // 300-point screen gives w = 280 and x = 10.
    const double w = std::min(320.0, screen.width() - 20.0);
    auto box = std::make_shared<View>(Rect{(screen.width() - w) * 0.5, 80.0, w, 160.0});
    box->setBackgroundColor({0.97f, 0.97f, 0.97f, 1.0f});
    backdrop->addSubview(box);

    auto text = std::make_shared<Label>(Rect{12, 12, w - 24, 92});
    text->setText("The store page opens in your software centre:\n" + addressFor(item_));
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
    // Uses the identifier last given to loadProduct.
    Application::shared().openURL(addressFor(item_));
}

} // namespace ui

#pragma once

#include "platform/ui/ViewController.h"

#include <functional>
#include <string>

namespace ui {

// The store's product page (in place of StoreKit's). On a desktop the store is its software
// centre: the item identifier is an AppStream component id and the address is
// "appstream://ID", which GNOME Software and KDE Discover open. loadProduct checks the id and
// that an opener exists, and completes on the next run-loop turn; once presented, the page
// opens the address and shows a Done control ("storeDone") that calls the did-finish handler
// (the delegate's productViewControllerDidFinish).
class StorePage : public ViewController {
public:
    // The store address of an item; "%s" in the pattern is replaced by the identifier.
    static void setAddressPattern(std::string pattern);
    static std::string addressFor(const std::string& itemIdentifier);

    StorePage();

    // An AppStream component id: reverse-DNS, at least two non-empty dot-separated parts of
    // ASCII letters, digits, '_' and '-', starting with a letter; at most 255 characters.
    static bool isValidItemIdentifier(const std::string& itemIdentifier);

    // completion(success, error): error empty on success. An invalid identifier, or no way to
    // open addresses on this machine, fails.
    void loadProduct(const std::string& itemIdentifier,
                     std::function<void(bool success, const std::string& error)> completion);
    void setDidFinishHandler(std::function<void(StorePage&)> handler) {
        didFinish_ = std::move(handler);
    }
    const std::string& itemIdentifier() const { return item_; }
    // The Done control.
    void done();

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    std::string item_;
    std::function<void(StorePage&)> didFinish_;
};

} // namespace ui

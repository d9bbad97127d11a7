#pragma once

#include "platform/ui/ViewController.h"

#include <functional>
#include <string>

namespace ui {

// The store's product page (in place of StoreKit's): loadProduct checks the item identifier
// and completes on the next run-loop turn; once presented, the page opens the store address
// of the item in the browser and shows a Done control ("storeDone") that calls the
// did-finish handler (the delegate's productViewControllerDidFinish).
class StorePage : public ViewController {
public:
    // The store address of an item; "%s" in the pattern is replaced by the identifier.
    static void setAddressPattern(std::string pattern);
    static std::string addressFor(const std::string& itemIdentifier);

    StorePage();

    // completion(success, error): error empty on success. An empty or non-numeric identifier
    // fails.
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

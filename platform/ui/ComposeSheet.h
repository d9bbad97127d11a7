#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {

class Button;
class Label;

enum class ShareService { Facebook, Twitter, SinaWeibo };
enum class ComposeResult { Cancelled = 0, Done = 1 };

// The share composer (in place of the Social framework's): a sheet with the post's text and
// link, Cancel and Post. Post opens the service's web share address in the browser
// (Application::openURL, text and link URL-encoded) and completes with Done; Cancel completes
// with Cancelled. Either way the sheet dismisses itself first (as iOS 7 and later do), then
// the completion handler runs. The image is shown on the sheet, not sent (web share
// addresses take no pictures).
//   if (ui::ComposeSheet::isAvailable(ui::ShareService::Twitter)) {
//       auto sheet = ui::ComposeSheet::create(ui::ShareService::Twitter);
//       sheet->setInitialText(text); sheet->addImage(image); sheet->addURL(url);
//       presenter.presentViewController(sheet, true);
//       sheet->setCompletionHandler([](ui::ComposeResult r) { ... });
//   }
class ComposeSheet : public ViewController {
public:
    // True when addresses can be opened on this machine (Application::canOpenURLs) and the
    // service was not switched off with setAvailable.
    static bool isAvailable(ShareService service);
    static void setAvailable(ShareService service, bool available);
    static std::shared_ptr<ComposeSheet> create(ShareService service);

    explicit ComposeSheet(ShareService service);

    ShareService service() const { return service_; }
    bool setInitialText(const std::string& text);
    bool addImage(std::shared_ptr<Image> image);
    bool addURL(const std::string& url);
    const std::string& initialText() const { return text_; }
    const std::string& url() const { return url_; }
    void setCompletionHandler(std::function<void(ComposeResult)> handler) {
        completion_ = std::move(handler);
    }

    // The web share address that Post opens.
    std::string shareAddress() const;
    // What the two buttons do (also reachable by their ids "composeCancel", "composePost").
    void post();
    void cancel();

protected:
    void loadView() override;

private:
    void finish(ComposeResult result);
    ShareService service_;
    std::string text_;
    std::string url_;
    std::shared_ptr<Image> image_;
    std::function<void(ComposeResult)> completion_;
    bool finished_ = false;
};

} // namespace ui

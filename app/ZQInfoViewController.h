#pragma once

#include "app/ZQSwitchView.h"
#include "platform/ui/ViewController.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace ui {
class Button;
class ComposeSheet;
class Image;
class Label;
class StorePage;
enum class ShareService;
enum class ComposeResult;
} // namespace ui

// Hands control back to the screen's creator (the hub) when done is pressed.
class ZQInfoDelegate {
public:
    virtual ~ZQInfoDelegate() = default;
    virtual void doneButtonAction(ui::Object& sender) = 0;
};

// The information screen: share buttons for Facebook, Twitter and Sina Weibo, the store pages
// for rating and for other applications, the MIDI output switch with its label, and done.
// The hub creates it once from "ZQInfoViewController_1024" (screens at least 1024 points high)
// or "ZQInfoViewController", makes itself the delegate and lays the view over its own.
//
// Switch cell 0 means MIDI on, cell 1 off; each report posts "midiSwitchNotification" with a
// bool value (true: on) and this screen as the object.
class ZQInfoViewController : public ui::ViewController, public switchDelegate {
public:
    static constexpr const char* kMidiSwitchNotification = "midiSwitchNotification";

    explicit ZQInfoViewController(std::string nibName);
    ~ZQInfoViewController() override;

    // "ZQInfoViewController_1024" at 1024 points high or more, else the plain name.
    static std::string nibNameForScreenHeight(double height);
    // Every view of the loaded screen lies within its width (the tall screens' file is laid out
    // for tablets; a narrower window takes the phones' file instead).
    bool fitsAcross();
    // The store item identifiers (AppStream component ids), fixed at build time.
    static std::string rateAppId();
    static std::string otherAppsId();

    void viewDidLoad() override;

    // Button actions (the sender is ignored).
    void facebooButtonkAction(ui::Object& sender);
    void twitterButtonAction(ui::Object& sender);
    void weiboButtonAction(ui::Object& sender);
    void rateMeButtonAction(ui::Object& sender);
    void otherApps(ui::Object& sender);
    void doneButtonAction(ui::Object& sender);

    void goToRateAction();
    void goToOtherApps();
    void evaluateWithAPPID(const std::string& appId);
    void productViewControllerDidFinish(ui::StorePage& page);

    void switcherChanged(ZQSwitchView& sender, std::int32_t value) override;

    // Enables the share buttons of available services, dims the others, and logs each.
    void setButtonStatus();

    // Not owned.
    ZQInfoDelegate* delegate() const { return delegate_; }
    void setDelegate(ZQInfoDelegate* delegate) { delegate_ = delegate; }

    const std::string& sharingText() const { return sharingText_; }
    void setSharingText(std::string text) { sharingText_ = std::move(text); }
    const std::string& sharingText_for_weibo() const { return sharingTextForWeibo_; }
    void setSharingText_for_weibo(std::string text) { sharingTextForWeibo_ = std::move(text); }
    const std::shared_ptr<ui::Image>& sharingImage() const { return sharingImage_; }
    void setSharingImage(std::shared_ptr<ui::Image> image) { sharingImage_ = std::move(image); }
    // Empty: no link.
    const std::string& sharingUrl() const { return sharingUrl_; }
    void setSharingUrl(std::string url) { sharingUrl_ = std::move(url); }

    const std::shared_ptr<ZQSwitchView>& midiOnOffswitchView() const { return midiSwitch_; }
    const std::shared_ptr<ui::Label>& midiAlertLabel() const { return midiAlertLabel_; }
    std::shared_ptr<ui::Button> facebookButton() const { return facebookButton_.lock(); }
    std::shared_ptr<ui::Button> twitterButton() const { return twitterButton_.lock(); }
    std::shared_ptr<ui::Button> weiboButton() const { return weiboButton_.lock(); }

    // The composer of the last share action.
    const std::shared_ptr<ui::ComposeSheet>& slComposerSheet() const { return slComposerSheet_; }

private:
    void share(ui::ShareService service, const std::string& text,
               std::function<void(ui::ComposeResult)> completion);

    std::shared_ptr<ui::ComposeSheet> slComposerSheet_;
    ZQInfoDelegate* delegate_ = nullptr;
    std::string sharingText_;
    std::string sharingTextForWeibo_;
    std::shared_ptr<ui::Image> sharingImage_;
    std::string sharingUrl_;
    std::shared_ptr<ZQSwitchView> midiSwitch_;
    std::shared_ptr<ui::Label> midiAlertLabel_;
    std::weak_ptr<ui::Button> facebookButton_;
    std::weak_ptr<ui::Button> twitterButton_;
    std::weak_ptr<ui::Button> weiboButton_;
};

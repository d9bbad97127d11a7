#pragma once

#include "platform/ui/Responder.h"
#include "platform/ui/View.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace ui {

// A screen's controller. Its view loads on the first call of view(): from the interface file
// "<nibName>.json" in the bundle when a name was given (InterfaceLoader), else as a plain view
// as big as the screen; then viewDidLoad() runs. Hold controllers in std::shared_ptr.
//
// Outlets and actions are declared in the constructor, so the interface file can reach them:
//   MyController::MyController(std::string nib) : ui::ViewController(std::move(nib)) {
//       outlet("startButton", startButton_);                 // std::shared_ptr<ui::Button>&
//       action("startButtonAction", [this](ui::Object& s) { startButtonAction(s); });
//   }
// A file that names an outlet or action the controller did not declare, or binds an outlet to
// a view of the wrong class, stops the load (one log line naming the file and the key).
class ViewController : public Responder, public std::enable_shared_from_this<ViewController> {
public:
    explicit ViewController(std::string nibName = {});
    ~ViewController() override;
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    const std::string& nibName() const { return nibName_; }

    // Loads the view on first access.
    const std::shared_ptr<View>& view();
    bool isViewLoaded() const { return view_ != nullptr; }
    // The logged error of a failed interface-file load (the view is then empty); empty when
    // the file loaded or none was named.
    const std::string& loadError() const { return loadError_; }
    void setView(std::shared_ptr<View> view);

    virtual void viewDidLoad() {}
    virtual void didReceiveMemoryWarning() {}

    // Modal presentation over everything in the key window: the view is sized to the window
    // and fades in (0.3 s when animated). completion runs once it is shown.
    void presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                               std::function<void()> completion = {});
    // Dismisses the controller this one presented (or this one, when it was presented).
    void dismissViewController(bool animated, std::function<void()> completion = {});
    ViewController* presentedViewController() const { return presented_.get(); }
    ViewController* presentingViewController() const { return presenting_; }

    // The view's superview (UIKit's responder chain).
    Responder* nextResponder() const override;

    // Used by the interface loader.
    enum class BindResult { Bound, NoSuchOutlet, WrongClass };
    // With commit false only checks that the outlet exists and takes that view.
    BindResult bindOutlet(const std::string& name, const std::shared_ptr<View>& view,
                          bool commit = true);
    const Action* findAction(const std::string& name) const;

    // Every live controller, for memory warnings.
    static void forEachLive(const std::function<void(ViewController&)>& fn);

protected:
    // The view is built here; override to build it in code.
    virtual void loadView();

    template <class T> void outlet(std::string name, std::shared_ptr<T>& member) {
        outlets_[std::move(name)] = [&member](const std::shared_ptr<View>& v, bool commit) {
            auto typed = std::dynamic_pointer_cast<T>(v);
            if (!typed) {
                return false;
            }
            if (commit) {
                member = std::move(typed);
            }
            return true;
        };
    }
    template <class T> void outlet(std::string name, std::weak_ptr<T>& member) {
        outlets_[std::move(name)] = [&member](const std::shared_ptr<View>& v, bool commit) {
            auto typed = std::dynamic_pointer_cast<T>(v);
            if (!typed) {
                return false;
            }
            if (commit) {
                member = typed;
            }
            return true;
        };
    }
    void action(std::string name, Action handler) {
        actions_[std::move(name)] = std::move(handler);
    }

private:
    std::string nibName_;
    std::string loadError_;
    std::shared_ptr<View> view_;
    std::map<std::string, std::function<bool(const std::shared_ptr<View>&, bool)>> outlets_;
    std::map<std::string, Action> actions_;
    std::shared_ptr<ViewController> presented_;
    ViewController* presenting_ = nullptr;
};

} // namespace ui

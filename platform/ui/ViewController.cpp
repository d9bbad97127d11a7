/*
 * Loads a controller's view lazily, binds interface-file outlets and actions by name, and presents
 * one controller modally over the key window. Every controller adds itself to a process-wide list
 * in its constructor and leaves it in its destructor; forEachLive iterates that list. A controller
 * and its root view point at each other, and the destructor and setView clear a back pointer only
 * while it still points at this controller. A presenter owns its child through presented_, the
 * child points back through the raw presenting_, and dismissViewController breaks both links
 * before any fade-out.
 */
#include "platform/ui/ViewController.h"

#include "platform/foundation/Log.h"
#include "platform/ui/InterfaceLoader.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <vector>

namespace ui {

namespace {

constexpr double kPresentSeconds = 0.3;

std::vector<ViewController*>& liveControllers() {
    // Raw pointers, not owners: only the constructor and destructor add and remove entries.
    static std::vector<ViewController*> live;
    return live;
}

} // namespace

ViewController::ViewController(std::string nibName) : nibName_(std::move(nibName)) {
    liveControllers().push_back(this);
}

ViewController::~ViewController() {
    auto& live = liveControllers();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    if (view_ && view_->controller_ == this) {
        view_->controller_ = nullptr;
    }
    if (presented_ && presented_->presenting_ == this) {
        presented_->presenting_ = nullptr;
    }
}

void ViewController::forEachLive(const std::function<void(ViewController&)>& fn) {
    // Iterates a copy because a handler may create or destroy controllers and so change the list.
    const auto snapshot = liveControllers();
    for (ViewController* c : snapshot) {
        // One handler may release another controller: skip the ones gone since the snapshot.
        const auto& live = liveControllers();
        if (std::find(live.begin(), live.end(), c) != live.end()) {
            fn(*c);
        }
    }
}

const std::shared_ptr<View>& ViewController::view() {
    if (!view_) {
        // An overriding loadView may leave view_ empty; a screen-sized plain view is then used,
        // and viewDidLoad runs either way.
        loadView();
        if (!view_) {
            setView(std::make_shared<View>(Screen::main().bounds()));
        }
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(std::shared_ptr<View> view) {
    if (view_ && view_->controller_ == this) {
        view_->controller_ = nullptr;
    }
    view_ = std::move(view);
    if (view_) {
        view_->controller_ = this;
    }
}

void ViewController::loadView() {
    if (nibName_.empty()) {
        setView(std::make_shared<View>(Screen::main().bounds()));
        return;
    }
    auto result = InterfaceLoader::load(nibName_, this);
    loadError_ = result.error;
    // On a broken file the loader has logged the error; the screen then stays empty.
    setView(result.view ? result.view : std::make_shared<View>(Screen::main().bounds()));
}

Responder* ViewController::nextResponder() const {
    return view_ ? view_->superview() : nullptr;
}

ViewController::BindResult ViewController::bindOutlet(const std::string& name,
                                                      const std::shared_ptr<View>& view,
                                                      bool commit) {
    auto it = outlets_.find(name);
    if (it == outlets_.end()) {
        return BindResult::NoSuchOutlet;
    }
    // The stored binder checks the view's dynamic class; with commit false it leaves the member
    // untouched.
    return it->second(view, commit) ? BindResult::Bound : BindResult::WrongClass;
}

const Action* ViewController::findAction(const std::string& name) const {
    auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : &it->second;
}

void ViewController::presentViewController(std::shared_ptr<ViewController> controller,
                                           bool animated, std::function<void()> completion) {
    Window* window = Window::keyWindow();
    if (!controller || !window) {
        platform::log("present: %s", controller ? "no window to present in" : "no controller");
        return;
    }
    // A second present is logged and dropped, and its completion does not run.
    if (presented_) {
        platform::log("present: a controller is already presented; dismiss it first");
        return;
    }
    presented_ = controller;
    controller->presenting_ = this;
    // The reference stays valid while presented_ holds the child.
    const auto& v = controller->view();
    v->setFrame(window->bounds());
    window->addSubview(v);
    if (!animated) {
        if (completion) {
            completion();
        }
        return;
    }
    // Starts transparent so the animation fades it in over kPresentSeconds.
    v->setAlpha(0.0f);
    View::animate(
        kPresentSeconds, [&v] { v->setAlpha(1.0f); },
        [completion = std::move(completion)](bool) {
            if (completion) {
                completion();
            }
        });
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion) {
    // Called on the presenter it dismisses the child; called on the presented controller it
    // reaches its presenter through presenting_.
    ViewController* owner = presented_ ? this : presenting_;
    if (!owner || !owner->presented_) {
        return;
    }
    // Links are cleared before any animation, so presentedViewController() is null at once.
    std::shared_ptr<ViewController> child = std::move(owner->presented_);
    child->presenting_ = nullptr;
    auto v = child->view_;
    // Captures the child and its view, keeping both alive until the fade ends, then takes the view
    // out of the window.
    auto finish = [child, v, completion = std::move(completion)](bool) {
        if (v) {
            v->removeFromSuperview();
        }
        if (completion) {
            completion();
        }
    };
    // A child whose view never loaded has nothing to fade and finishes at once.
    if (!animated || !v) {
        finish(true);
        return;
    }
    View::animate(
        kPresentSeconds, [&v] { v->setAlpha(0.0f); }, std::move(finish));
}

} // namespace ui

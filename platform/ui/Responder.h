#pragma once

#include "platform/ui/Geometry.h"

#include <functional>
#include <memory>
#include <vector>

namespace ui {

class View;

// Common base of everything that can send an action (buttons, gesture recognisers) or take
// touches, so that one action type fits every sender.
class Object {
public:
    virtual ~Object() = default;
};

// A target-action callback; the argument is the sender. Capture the target (usually `this`
// of a controller that outlives its views) in the lambda.
using Action = std::function<void(Object& sender)>;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// One finger (or the mouse). The same Touch object lives from began to ended/cancelled.
class Touch {
public:
    Touch(long id, Point windowLocation) : id_(id), location_(windowLocation) {}

    long id() const { return id_; }
    TouchPhase phase() const { return phase_; }
    // The view that the began was hit-tested to; it keeps the touch until it ends.
    View* view() const { return view_; }
    // Location in `view`'s bounds coordinates; nullptr: in window points.
    Point locationInView(const View* view) const;
    Point previousLocationInView(const View* view) const;
    Point windowLocation() const { return location_; }

private:
    friend class Window;
    long id_;
    TouchPhase phase_ = TouchPhase::Began;
    Point location_;
    Point previous_;
    View* view_ = nullptr;
};

// The touches of one event (the shell sends one touch per event, but a set is what
// responders are given).
class TouchSet {
public:
    TouchSet() = default;
    explicit TouchSet(std::vector<std::shared_ptr<Touch>> touches) : touches_(std::move(touches)) {}

    // Any one of the touches, or nullptr when empty.
    Touch* anyObject() const { return touches_.empty() ? nullptr : touches_.front().get(); }
    std::size_t size() const { return touches_.size(); }
    bool empty() const { return touches_.empty(); }
    auto begin() const { return touches_.begin(); }
    auto end() const { return touches_.end(); }

private:
    std::vector<std::shared_ptr<Touch>> touches_;
};

// Something that takes touches. The default handlers pass the touches to nextResponder()
// (a view's controller, else its superview); override them to take touches, and call the
// base handler to pass them on.
class Responder : public Object {
public:
    virtual Responder* nextResponder() const { return nullptr; }

    virtual void touchesBegan(const TouchSet& touches);
    virtual void touchesMoved(const TouchSet& touches);
    virtual void touchesEnded(const TouchSet& touches);
    virtual void touchesCancelled(const TouchSet& touches);
};

} // namespace ui

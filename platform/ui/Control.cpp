/*
 * Implements a touch-tracking control. Touches set the highlight, and the end of a touch sends
 * TouchUpInside or TouchUpOutside depending on where it lifted. sendActions runs every target
 * registered for the given event, in the order they were added.
 */
#include "platform/ui/Control.h"

#include "platform/ui/InterfaceLoader.h"

namespace ui {

void Control::addTarget(Action action, ControlEvent event) {
    targets_.push_back({std::move(action), event});
}

void Control::removeAllTargets() {
    targets_.clear();
}

void Control::sendActions(ControlEvent event) {
    // Copy: an action may add or remove targets, or drop the last reference to this control.
    auto keep = weak_from_this().lock();
    auto targets = targets_;
    for (auto& t : targets) {
        if (t.event == event && t.action) {
            t.action(*this);
        }
    }
}

void Control::setEnabled(bool enabled) {
    enabled_ = enabled;
    // A disabled control never stays highlighted, and state() then reports Disabled regardless of
    // the highlight.
    if (!enabled) {
        highlighted_ = false;
    }
}

void Control::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
}

ControlState Control::state() const {
    if (!enabled_) {
        return ControlState::Disabled;
    }
    return highlighted_ ? ControlState::Highlighted : ControlState::Normal;
}

View* Control::hitTest(Point point) {
    return enabled_ ? View::hitTest(point) : nullptr;
}

void Control::touchesBegan(const TouchSet& touches) {
    if (!enabled_ || touches.empty()) {
        return;
    }
    setHighlighted(true);
    sendActions(ControlEvent::TouchDown);
}

void Control::touchesMoved(const TouchSet& touches) {
    if (!enabled_ || touches.empty()) {
        return;
    }
    const bool inside = pointInside(touches.anyObject()->locationInView(this));
    // While the touch is held, the highlight follows it in and out of the bounds.
    if (inside != highlighted_) {
        setHighlighted(inside);
    }
}

void Control::touchesEnded(const TouchSet& touches) {
    if (touches.empty()) {
        return;
    }
    const bool inside = pointInside(touches.anyObject()->locationInView(this));
    const bool wasEnabled = enabled_;
    // The highlight is cleared even if the control was disabled mid-touch, but in that case no
    // action is sent.
    setHighlighted(false);
    if (wasEnabled) {
        sendActions(inside ? ControlEvent::TouchUpInside : ControlEvent::TouchUpOutside);
    }
}

void Control::touchesCancelled(const TouchSet&) {
    setHighlighted(false);
    if (enabled_) {
        sendActions(ControlEvent::TouchCancel);
    }
}

void Control::loadProperties(const InterfaceNode& node) {
    View::loadProperties(node);
    if (auto v = node.boolean("enabled")) {
        setEnabled(*v);
    }
}

} // namespace ui

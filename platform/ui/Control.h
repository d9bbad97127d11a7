#pragma once

#include "platform/ui/View.h"

#include <vector>

namespace ui {

enum class ControlEvent { TouchDown, TouchUpInside, TouchUpOutside, TouchCancel, ValueChanged };

// UIKit's control states; highlighted and disabled fall back to normal where unset.
enum class ControlState { Normal, Highlighted, Disabled };

// A view that tracks its touch and sends target-actions. A disabled control takes no touches
// (they fall to whatever lies beneath).
class Control : public View {
public:
    using View::View;

    void addTarget(Action action, ControlEvent event);
    void removeAllTargets();
    void sendActions(ControlEvent event);

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    ControlState state() const;

    View* hitTest(Point point) override;
    void touchesBegan(const TouchSet& touches) override;
    void touchesMoved(const TouchSet& touches) override;
    void touchesEnded(const TouchSet& touches) override;
    void touchesCancelled(const TouchSet& touches) override;

    void loadProperties(const InterfaceNode& node) override;

private:
    struct Target {
        Action action;
        ControlEvent event;
    };
    std::vector<Target> targets_;
    bool enabled_ = true;
    bool highlighted_ = false;
};

} // namespace ui

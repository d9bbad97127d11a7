#pragma once

#include "platform/ui/Responder.h"

#include <vector>

namespace ui {

// UIKit's gesture recogniser states, with UIKit's numbers.
enum class GestureState {
    Possible = 0,
    Began = 1,
    Changed = 2,
    Ended = 3,
    Cancelled = 4,
    Failed = 5
};

// Watches the touches of its view (and of the views inside it) alongside the hit view. Each
// change of state to began, changed, ended or cancelled sends the actions with the recogniser
// as sender; after ended, cancelled or failed it goes back to possible. Once it has begun,
// the hit view's touches are cancelled (cancelsTouchesInView).
class GestureRecognizer : public Object {
public:
    GestureRecognizer() = default;
    explicit GestureRecognizer(Action action) { addTarget(std::move(action)); }

    void addTarget(Action action) { actions_.push_back(std::move(action)); }
    GestureState state() const { return state_; }
    View* view() const { return view_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }
    // Where the (first) tracked touch is, in `view`'s coordinates (nullptr: window).
    Point locationInView(const View* view) const;

    // Fed by the window; subclasses recognise here.
    virtual void touchesBegan(const TouchSet& touches) = 0;
    virtual void touchesMoved(const TouchSet& touches) = 0;
    virtual void touchesEnded(const TouchSet& touches) = 0;
    virtual void touchesCancelled(const TouchSet& touches) = 0;
    // Back to possible, dropping tracked touches (after an end or a failure).
    virtual void reset();

protected:
    // Sets the state and, for began/changed/ended/cancelled, sends the actions.
    void setState(GestureState state);
    Point lastWindowLocation_;

private:
    friend class View;
    std::vector<Action> actions_;
    GestureState state_ = GestureState::Possible;
    View* view_ = nullptr;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
};

// A drag: begins once the touch has moved 10 points from where it went down, then reports
// every move as changed and the lift as ended (a cancel as cancelled). The translation runs
// from the touch-down point, so a dragged view follows the finger exactly.
class PanGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;

    static constexpr double kHysteresis = 10.0;

    // The finger's movement since the start (or since setTranslation), in `view`'s
    // coordinates (nullptr: window points).
    Point translationInView(const View* view) const;
    void setTranslation(Point translation, const View* view);

    void touchesBegan(const TouchSet& touches) override;
    void touchesMoved(const TouchSet& touches) override;
    void touchesEnded(const TouchSet& touches) override;
    void touchesCancelled(const TouchSet& touches) override;
    void reset() override;

private:
    long touchId_ = -1;
    bool tracking_ = false;
    Point startWindow_;  // where the finger went down
    Point anchorWindow_; // translation origin (moved by setTranslation)
};

} // namespace ui

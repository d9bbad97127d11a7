/*
 * Implements recogniser state changes and a one-finger drag recogniser that is fed touch sets.
 * Each PanGestureRecognizer touch callback finds its single tracked touch by id, updates the last
 * window location, and moves the state through setState, which runs the actions. After an end,
 * cancel or failure, reset returns the recogniser to possible and drops the touch. Translation is
 * kept as an anchor in window points and converted into a view's coordinates only when asked for.
 */
#include "platform/ui/GestureRecognizer.h"

#include "platform/ui/View.h"

#include <cmath>

namespace ui {

Point GestureRecognizer::locationInView(const View* view) const {
    return view ? view->convertFromWindow(lastWindowLocation_) : lastWindowLocation_;
}

void GestureRecognizer::reset() {
    state_ = GestureState::Possible;
}

// Possible and Failed only record the state; the actions run for Began, Changed, Ended and
// Cancelled.
void GestureRecognizer::setState(GestureState state) {
    state_ = state;
    if (state == GestureState::Possible || state == GestureState::Failed) {
        return;
    }
    // Copy: an action may add targets.
    auto actions = actions_;
    for (auto& a : actions) {
        if (a) {
            a(*this);
        }
    }
}

namespace {
Touch* findTouch(const TouchSet& touches, long id) {
    for (const auto& t : touches) {
        if (t->id() == id) {
            return t.get();
        }
    }
    return nullptr;
}
} // namespace

// Both points are converted before subtracting, so the result follows the view's own axes and
// scale; without a view it is plain window points.
Point PanGestureRecognizer::translationInView(const View* view) const {
    if (!view) {
        return lastWindowLocation_ - anchorWindow_;
    }
    return view->convertFromWindow(lastWindowLocation_) - view->convertFromWindow(anchorWindow_);
}

void PanGestureRecognizer::setTranslation(Point translation, const View* view) {
    if (!view) {
        anchorWindow_ = lastWindowLocation_ - translation;
        return;
    }
    // Moves the anchor so that translationInView(view) called right after this returns
    // `translation`; e.g. with no view, last (110, 50) and translation (0, 0), the anchor becomes
    // (110, 50).
    anchorWindow_ =
        view->convertToWindow(view->convertFromWindow(lastWindowLocation_) - translation);
}

void PanGestureRecognizer::touchesBegan(const TouchSet& touches) {
    if (tracking_ || touches.empty()) {
        return; // one finger drags
    }
    // Only one touch of the set is taken, and its id is the one the other callbacks search for.
    Touch* t = touches.anyObject();
    tracking_ = true;
    touchId_ = t->id();
    startWindow_ = anchorWindow_ = lastWindowLocation_ = t->windowLocation();
}

void PanGestureRecognizer::touchesMoved(const TouchSet& touches) {
    Touch* t = tracking_ ? findTouch(touches, touchId_) : nullptr;
    if (!t) {
        return;
    }
    lastWindowLocation_ = t->windowLocation();
    if (state() == GestureState::Possible) {
        const Point d = lastWindowLocation_ - startWindow_;
        // Example: a move of (6, 8) from the down point gives exactly 10 and begins; because the
        // anchor is still the down point, the first translation already includes those 10 points.
        if (std::hypot(d.x, d.y) >= kHysteresis) {
            setState(GestureState::Began);
        }
    } else if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Changed);
    }
}

void PanGestureRecognizer::touchesEnded(const TouchSet& touches) {
    Touch* t = tracking_ ? findTouch(touches, touchId_) : nullptr;
    if (!t) {
        return;
    }
    lastWindowLocation_ = t->windowLocation();
    const bool active = state() == GestureState::Began || state() == GestureState::Changed;
    // A touch that lifts before crossing the threshold ends as Failed, which sends no action.
    setState(active ? GestureState::Ended : GestureState::Failed);
    // reset comes after setState so the actions run while the state is still Ended, Cancelled or
    // Failed.
    reset();
}

void PanGestureRecognizer::touchesCancelled(const TouchSet& touches) {
    Touch* t = tracking_ ? findTouch(touches, touchId_) : nullptr;
    if (!t) {
        return;
    }
    // A cancel does not update the location, so the last moved position stays current.
    const bool active = state() == GestureState::Began || state() == GestureState::Changed;
    setState(active ? GestureState::Cancelled : GestureState::Failed);
    reset();
}

void PanGestureRecognizer::reset() {
    GestureRecognizer::reset();
    tracking_ = false;
    touchId_ = -1;
}

} // namespace ui

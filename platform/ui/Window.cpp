/*
 * Routes touches from the shell to views and gesture recognisers, and holds the key window and the
 * main screen's size. handleTouch hit-tests a touch once, on Began, and stores the hit view and
 * the enabled recognisers of it and its ancestors in touches_ by id; later phases of that id reach
 * the same receivers through deliver. Recognisers hear each phase before the view, and once a
 * recogniser that cancels touches in view is active during a move, the view is sent a cancel and
 * hears nothing more of that touch. Touches that hit no view go to the untaken_ callback instead.
 */
#include "platform/ui/Window.h"

#include "platform/foundation/Screen.h"
#include "platform/ui/GestureRecognizer.h"

namespace ui {

namespace {
// Set by makeKey and cleared when that window is destroyed.
Window* gKeyWindow = nullptr;

bool isActive(GestureState s) {
    return s == GestureState::Began || s == GestureState::Changed;
}
// Views and recognisers hear touches through the same four calls.
template <typename Receiver, typename Touches>
void sendTouches(Receiver& receiver, TouchPhase phase, const Touches& touches) {
    switch (phase) {
    case TouchPhase::Began:
        receiver.touchesBegan(touches);
        break;
    case TouchPhase::Moved:
        receiver.touchesMoved(touches);
        break;
    case TouchPhase::Ended:
        receiver.touchesEnded(touches);
        break;
    case TouchPhase::Cancelled:
        receiver.touchesCancelled(touches);
        break;
    }
}

} // namespace

Screen& Screen::main() {
    static Screen screen;
    return screen;
}

Rect Screen::bounds() const {
    const auto b = platform::mainScreenBounds();
    // The origin is always zero; only the size comes from the platform.
    return {0, 0, b.width, b.height};
}

void Screen::setSize(Size points) {
    platform::setMainScreenBounds(points.width, points.height);
}

Window::Window(Rect frame) : View(frame) {}

Window::~Window() {
    if (gKeyWindow == this) {
        gKeyWindow = nullptr;
    }
}

Window* Window::keyWindow() {
    return gKeyWindow;
}

void Window::makeKey() {
    gKeyWindow = this;
}

View* Window::hitTest(Point point) {
    View* hit = View::hitTest(point);
    // A touch that reaches only the window's own background counts as untaken.
    return hit == this ? nullptr : hit;
}

bool Window::handleTouch(TouchPhase phase, long id, Point location) {
    if (phase == TouchPhase::Began) {
        // A Began for an id still tracked cancels the old touch first, so its receivers see it
        // end.
        if (touches_.count(id)) {
            handleTouch(TouchPhase::Cancelled, id, touches_[id].touch->windowLocation());
        }
        Tracked tracked;
        tracked.touch = std::make_shared<Touch>(id, location);
        tracked.touch->previous_ = location;
        // The location arrives in window space and is turned into the window's bounds coordinates
        // for hit testing.
        View* hit = hitTest(convertFromWindow(location));
        if (hit) {
            tracked.taken = true;
            tracked.view = hit->weak_from_this();
            tracked.touch->view_ = hit;
            // Recognisers enabled at this moment on the hit view and every ancestor hear this
            // touch for its whole life.
            for (View* v = hit; v; v = v->superview()) {
                for (const auto& r : v->gestureRecognizers()) {
                    if (r->isEnabled()) {
                        tracked.recognizers.push_back(r);
                    }
                }
            }
        }
        // Stored even when nothing was hit, so later phases of this id also go to untaken_.
        auto& stored = touches_[id] = std::move(tracked);
        if (!hit) {
            if (untaken_) {
                untaken_(phase, id, location);
            }
            return false;
        }
        deliver(stored, phase);
        return true;
    }

    auto it = touches_.find(id);
    if (it == touches_.end()) {
        return false;
    }
    // A copy, because an Ended or Cancelled entry is erased next and deliver may re-enter
    // handleTouch.
    Tracked tracked = it->second;
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        touches_.erase(it);
    }
    Touch& touch = *tracked.touch;
    if (phase != TouchPhase::Cancelled) {
        // A cancel keeps the last place the finger was seen (the shell may not know it).
        touch.previous_ = touch.location_;
        touch.location_ = location;
    }
    if (!tracked.taken) {
        if (untaken_) {
            untaken_(phase, id, location);
        }
        return false;
    }
    deliver(tracked, phase);
    if (phase == TouchPhase::Moved) {
        // deliver worked on the copy, so the cancelled flag is written back for later moves, if
        // the entry still exists.
        if (auto found = touches_.find(id); found != touches_.end()) {
            found->second.viewCancelled = tracked.viewCancelled;
        }
    }
    return true;
}

void Window::deliver(Tracked& tracked, TouchPhase phase) {
    tracked.touch->phase_ = phase;
    const TouchSet set({tracked.touch});

    bool recognised = false;
    for (auto& weak : tracked.recognizers) {
        auto r = weak.lock();
        if (!r || !r->isEnabled()) {
            continue;
        }
        sendTouches(*r, phase, set);
        // Only a recogniser in Began or Changed state that cancels touches in view takes the touch
        // away.
        if (isActive(r->state()) && r->cancelsTouchesInView()) {
            recognised = true;
        }
    }

    auto view = tracked.view.lock();
    tracked.touch->view_ = view.get();
    if (!view || tracked.viewCancelled) {
        return;
    }
    // A recognised Began or Ended still reaches the view; only a move turns into a cancel.
    if (recognised && phase == TouchPhase::Moved) {
        // A recogniser has taken the touch over: the view hears it was cancelled.
        tracked.viewCancelled = true;
        view->touchesCancelled(set);
        return;
    }
    sendTouches(*view, phase, set);
}

void Window::cancelAllTouches() {
    // Ids are collected first since handleTouch erases entries of touches_ while cancelling.
    std::vector<std::pair<long, Point>> ids;
    for (const auto& [id, t] : touches_) {
        ids.emplace_back(id, t.touch->windowLocation());
    }
    for (const auto& [id, at] : ids) {
        handleTouch(TouchPhase::Cancelled, id, at);
    }
}

} // namespace ui

/*
 * Routes each touch to the owner its down chose: the overlay if its touchBegan accepts the touch,
 * otherwise the app. That owner is stored in active_, so moves and ups follow it. Positions stay
 * in points and are scaled by scale_ only when event arguments are built. lastTap_ records when
 * and where each app touch id last lifted, so the next down can be tested as a double tap.
 * doubleTapped_ marks the touch whose up must not start another. cancelAll empties all three maps
 * before notifying anyone.
 */
#include "platform/of/TouchRouter.h"

#include "platform/of/Overlay.h"
#include "platform/of/PointerEvents.h"
#include "platform/of/ofBaseApp.h"

#include <cmath>

namespace platform::of {

// numTouches is active_'s size at the moment of the call; down builds after inserting and up
// builds before erasing, so both counts include the touch itself.
ofTouchEventArgs TouchRouter::args(ofTouchEventArgs::Type type, int id, float x, float y) const {
    ofTouchEventArgs a;
    a.type = type;
    a.id = id;
    a.x = x * scale_;
    a.y = y * scale_;
    a.numTouches = static_cast<int>(active_.size());
    return a;
}

void TouchRouter::down(int id, float x, float y, double now) {
    if (active_.count(id) != 0) {
        // A down for a touch that never ended: end the old one first.
        up(id, x, y, now);
    }
    // The overlay gets first refusal; a touch it takes drops any pending double-tap record for the
    // id.
    bool taken = overlay_ != nullptr && overlay_->touchBegan(id, x, y);
    active_[id] = Active{taken, x, y};
    if (taken) {
        lastTap_.erase(id);
        return;
    }
    // Without an app the touch is still tracked so that its up matches, but no events go out.
    if (app_ == nullptr) {
        return;
    }
    ofTouchEventArgs a = args(ofTouchEventArgs::down, id, x, y);
    app_->touchDown(a);
    if (id == 0) {
        PointerEvents::shared().pressed(a.x, a.y);
    }
    auto last = lastTap_.find(id);
    // Example: an up at (100, 100) at t = 1.0, then a down at (110, 112) at t = 1.25: 0.25 ≤ 0.3 s
    // and the distance is about 15.6 ≤ 20 points, so touchDoubleTap follows touchDown.
    if (last != lastTap_.end() && now - last->second.time <= kDoubleTapSeconds &&
        std::hypot(x - last->second.x, y - last->second.y) <= kDoubleTapPoints) {
        lastTap_.erase(last);
        ofTouchEventArgs d = args(ofTouchEventArgs::doubleTap, id, x, y);
        app_->touchDoubleTap(d);
        doubleTapped_[id] = true;
    }
}

void TouchRouter::moved(int id, float x, float y) {
    auto it = active_.find(id);
    // Moves for ids that are not down are ignored.
    if (it == active_.end()) {
        return;
    }
    it->second.x = x;
    it->second.y = y;
    if (it->second.overlayOwns) {
        overlay_->touchMoved(id, x, y);
    } else if (app_ != nullptr) {
        ofTouchEventArgs a = args(ofTouchEventArgs::move, id, x, y);
        app_->touchMoved(a);
        if (id == 0) {
            PointerEvents::shared().dragged(a.x, a.y);
        }
    }
}

void TouchRouter::up(int id, float x, float y, double now) {
    auto it = active_.find(id);
    if (it == active_.end()) {
        return;
    }
    // The owner is copied and the arguments built before erase, since erase invalidates the
    // iterator and changes the touch count.
    bool overlayOwns = it->second.overlayOwns;
    ofTouchEventArgs a = args(ofTouchEventArgs::up, id, x, y);
    active_.erase(it);
    if (overlayOwns) {
        if (overlay_ != nullptr) {
            overlay_->touchEnded(id, x, y);
        }
        return;
    }
    if (app_ != nullptr) {
        app_->touchUp(a);
        if (id == 0) {
            PointerEvents::shared().released(a.x, a.y);
        }
    }
    // The tap that ends a double tap does not start another one.
    if (doubleTapped_.erase(id) == 0) {
        lastTap_[id] = LastTap{now, x, y};
    } else {
        lastTap_.erase(id);
    }
}

void TouchRouter::cancelAll() {
    // Moved into a local and then cleared, because a moved-from map is left in an unspecified
    // state; the loop then runs over a map that callbacks into the router cannot change.
    auto touches = std::move(active_);
    active_.clear();
    lastTap_.clear();
    doubleTapped_.clear();
    for (const auto& [id, touch] : touches) {
        if (touch.overlayOwns) {
            if (overlay_ != nullptr) {
                overlay_->touchCancelled(id);
            }
        } else if (app_ != nullptr) {
            // Cancel arguments carry only the type and id; touch 0's pointer release uses its last
            // position scaled to pixels.
            ofTouchEventArgs a;
            a.type = ofTouchEventArgs::cancel;
            a.id = id;
            app_->touchCancelled(a);
            if (id == 0) {
                PointerEvents::shared().released(touch.x * scale_, touch.y * scale_);
            }
        }
    }
}

} // namespace platform::of

/*
 * Keeps one process-wide list of pointer listeners and tells each of them, in the order they were
 * added, of a press, a drag or a release.
 */
#include "platform/of/PointerEvents.h"

#include <algorithm>

namespace platform::of {

PointerEvents& PointerEvents::shared() {
    static PointerEvents events;
    return events;
}

void PointerEvents::add(PointerListener* listener) {
    // Adding the same listener a second time is ignored, so each listener is told once per event.
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) {
        listeners_.push_back(listener);
    }
}

void PointerEvents::remove(PointerListener* listener) {
    std::erase(listeners_, listener);
}

// Copies: a listener may remove itself (or another) while it is told.
void PointerEvents::pressed(float x, float y) {
    for (auto* l : std::vector(listeners_)) {
        l->pointerPressed(x, y);
    }
}

void PointerEvents::dragged(float x, float y) {
    for (auto* l : std::vector(listeners_)) {
        l->pointerDragged(x, y);
    }
}

void PointerEvents::released(float x, float y) {
    for (auto* l : std::vector(listeners_)) {
        l->pointerReleased(x, y);
    }
}

} // namespace platform::of

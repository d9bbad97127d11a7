/*
 * Converts a touch's stored window locations into a view's bounds coordinates, or returns them in
 * window points when no view is given. By default it forwards each touch phase, with the same set,
 * to nextResponder(). When there is no next responder, the touches are dropped.
 */
#include "platform/ui/Responder.h"

#include "platform/ui/View.h"

namespace ui {

Point Touch::locationInView(const View* view) const {
    return view ? view->convertFromWindow(location_) : location_;
}

Point Touch::previousLocationInView(const View* view) const {
    return view ? view->convertFromWindow(previous_) : previous_;
}

void Responder::touchesBegan(const TouchSet& touches) {
    if (Responder* next = nextResponder()) {
        next->touchesBegan(touches);
    }
}

void Responder::touchesMoved(const TouchSet& touches) {
    if (Responder* next = nextResponder()) {
        next->touchesMoved(touches);
    }
}

void Responder::touchesEnded(const TouchSet& touches) {
    if (Responder* next = nextResponder()) {
        next->touchesEnded(touches);
    }
}

void Responder::touchesCancelled(const TouchSet& touches) {
    if (Responder* next = nextResponder()) {
        next->touchesCancelled(touches);
    }
}

} // namespace ui

/*
 * Draws a thin outline of the view's own size and, while the state is non-zero, a translucent box
 * inset 2 points inside it; both constructors and setState request a redraw.
 */
#include "app/ZQStateView.h"

#include <cairo.h>

ZQStateView::ZQStateView() {
    setNeedsDisplay();
}

ZQStateView::ZQStateView(ui::Rect frame) : ui::View(frame) {
    setNeedsDisplay();
}

void ZQStateView::setState(int state) {
    currentState_ = state;
    setNeedsDisplay();
}

// The frame's size is drawn from the origin, so the dirty rectangle is ignored and the whole box
// is always redrawn.
void ZQStateView::draw(cairo_t* cr, ui::Rect) {
    const ui::Rect f = frame();
    const double w = f.width();
    const double h = f.height();
    cairo_save(cr);
    cairo_set_line_width(cr, 0.5);
    if (currentState_ != 0) {
        cairo_rectangle(cr, 2.0, 2.0, w - 4.0, h - 4.0);
        cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 0.2);
        cairo_fill_preserve(cr);
        cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 0.3);
        cairo_stroke(cr);
    }
    cairo_rectangle(cr, 0.0, 0.0, w, h);
    cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 0.3);
    cairo_stroke(cr);
    cairo_restore(cr);
}

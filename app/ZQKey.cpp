/*
 * Draws a note key as a filled disc with a one-point rim behind its label text. Both colours come
 * from the interface file. Every touch phase is swallowed, so touches on a key go no further.
 */
#include "app/ZQKey.h"

#include "platform/ui/InterfaceLoader.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>

void ZQKey::loadProperties(const ui::InterfaceNode& node) {
    ui::Label::loadProperties(node);
    // An absent key keeps the current colour, which is clear unless set before.
    if (auto chip = node.color("chipColor")) {
        chipColor_ = *chip;
    }
    if (auto ring = node.color("ringColor")) {
        ringColor_ = *ring;
    }
    // Redraws so that colours loaded after the first draw show.
    setNeedsDisplay();
}

void ZQKey::draw(cairo_t* cr, ui::Rect rect) {
    constexpr double kRingWidth = 1.0;
    // Inside the frame by a little more than the ring, so neighbouring keys at home (whose
    // frames lie 2 points apart) never touch.
    constexpr double kInset = 2.5;
    // Example: a 44x40 rect gives 40 / 2 - 1 - 2.5 = 16.5 points.
    const double radius = std::min(rect.width(), rect.height()) / 2.0 - kRingWidth - kInset;
    // In a rect 7 points or less across, the radius is not positive: only the text is drawn.
    if (radius > 0.0) {
        const ui::Point c = rect.center();
        cairo_save(cr);
        cairo_new_path(cr);
        cairo_arc(cr, c.x, c.y, radius, 0.0, 2.0 * M_PI);
        cairo_set_source_rgba(cr, chipColor_.r, chipColor_.g, chipColor_.b, chipColor_.a);
        // The preserved path is reused for the rim. The stroke is centred on it, half a point on
        // each side.
        cairo_fill_preserve(cr);
        cairo_set_source_rgba(cr, ringColor_.r, ringColor_.g, ringColor_.b, ringColor_.a);
        cairo_set_line_width(cr, kRingWidth);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    // Drawn last so the text lies over the chip.
    ui::Label::draw(cr, rect);
}

// Empty bodies that do not call the base class, so the touch is not forwarded.
void ZQKey::touchesBegan(const ui::TouchSet& /*touches*/) {}
void ZQKey::touchesMoved(const ui::TouchSet& /*touches*/) {}
void ZQKey::touchesEnded(const ui::TouchSet& /*touches*/) {}
void ZQKey::touchesCancelled(const ui::TouchSet& /*touches*/) {}

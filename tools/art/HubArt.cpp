/*
 * Draws the main screen's button pictures: a pill-shaped glass button in three looks and a round
 * button marked with an "i". Each is built the same way: outline a path, fill it with a vertical
 * glass gradient that keeps the path, stroke a glowing rim along that same path, then (for pills)
 * lay a highlight on top. renderHubButton sizes a surface from the button's points and scale and
 * picks the round or the pill drawing by look. It then writes the PNG, reporting a failure on
 * stderr and returning false.
 */
#include "tools/art/HubArt.h"

#include "tools/art/ArtCanvas.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>

namespace art {

namespace {

constexpr Rgb kIce{0.74, 0.90, 1.0};
constexpr Rgb kGlow{1.0, 0.84, 0.58};

// Builds a stadium shape whose cap radius is half the height. The left half-circle runs from
// bottom to top, then the right one from top to bottom, and cairo adds the straight edges between
// the arcs. A 97 by 37 outline has caps of radius 18.5 and a straight run of 60.
void pill(cairo_t* cr, double x, double y, double w, double h) {
    const double r = h / 2.0;
    cairo_new_path(cr);
    cairo_arc(cr, x + r, y + r, r, M_PI / 2.0, 3.0 * M_PI / 2.0);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2.0, M_PI / 2.0);
    cairo_close_path(cr);
}

// Glass filling the current path, lit from above.
void glass(cairo_t* cr, double top, double bottom, bool pale) {
    // The gradient runs along y in the same user space as the shape, so its top stop lands on the
    // shape's top edge. fill_preserve leaves the path in place for the rim.
    cairo_pattern_t* p = cairo_pattern_create_linear(0.0, top, 0.0, bottom);
    if (pale) {
        cairo_pattern_add_color_stop_rgba(p, 0.0, 0.86, 0.93, 0.98, 0.80);
        cairo_pattern_add_color_stop_rgba(p, 1.0, 0.64, 0.74, 0.84, 0.72);
    } else {
        cairo_pattern_add_color_stop_rgba(p, 0.0, 0.10, 0.14, 0.22, 0.82);
        cairo_pattern_add_color_stop_rgba(p, 0.55, 0.04, 0.06, 0.11, 0.86);
        cairo_pattern_add_color_stop_rgba(p, 1.0, 0.02, 0.03, 0.06, 0.90);
    }
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
}

// A luminous rim along the current path, its halo a little brighter than the screens' lines.
void rim(cairo_t* cr, Rgb colour, double width, double alpha, double glow) {
    // The halo is passed as 0.12 instead of glowStroke's default 0.09.
    glowStroke(cr, colour, width, alpha, glow, 0.12);
}

// The soft highlight across the upper half of a glass shape.
void sheen(cairo_t* cr, double x, double y, double w, double h) {
    // The white fades to fully transparent halfway down the shape.
    cairo_pattern_t* p = cairo_pattern_create_linear(0.0, y, 0.0, y + h * 0.5);
    cairo_pattern_add_color_stop_rgba(p, 0.0, 1.0, 1.0, 1.0, 0.16);
    cairo_pattern_add_color_stop_rgba(p, 1.0, 1.0, 1.0, 1.0, 0.0);
    // The highlight is a smaller pill, inset by fractions of the height. For a 37 point tall shape
    // it starts about 4.4 points in and is 18.5 points tall.
    pill(cr, x + h * 0.12, y + h * 0.08, w - h * 0.24, h * 0.5);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void drawPillButton(cairo_t* cr, double w, double h, HubButtonLook look) {
    // Every measure is in units of height / 44, so a 44 point button gets unit 1 and a 66 point
    // one gets 1.5, keeping the look identical at both sizes.
    const double unit = h / 44.0;
    const double inset = 3.5 * unit; // room for the glow
    const double x = inset;
    const double y = inset;
    // A 104 by 44 button gives an inset of 3.5 and a pill of 97 by 37.
    const double pw = w - 2.0 * inset;
    const double ph = h - 2.0 * inset;
    // Only startIdle uses the pale glass; every other look gets the dark one.
    const bool pale = look == HubButtonLook::startIdle;
    pill(cr, x, y, pw, ph);
    glass(cr, y, y + ph, pale);
    switch (look) {
    case HubButtonLook::start:
        rim(cr, kGlow, 1.3 * unit, 0.95, 5.0 * unit);
        // An inner ice line, as the wheel's rings lie inside one another.
        pill(cr, x + 3.0 * unit, y + 3.0 * unit, pw - 6.0 * unit, ph - 6.0 * unit);
        cairo_set_source_rgba(cr, kIce.r, kIce.g, kIce.b, 0.28);
        cairo_set_line_width(cr, 0.75 * unit);
        cairo_stroke(cr);
        break;
    case HubButtonLook::startIdle:
        rim(cr, kIce, 1.0 * unit, 0.85, 3.0 * unit);
        break;
    // random reaches this default; renderHubButton sends info to drawInfoButton instead.
    default:
        rim(cr, kIce, 1.0 * unit, 0.80, 4.0 * unit);
        break;
    }
    // The sheen is drawn last so the highlight lies over both glass and rim.
    sheen(cr, x, y, pw, ph);
}

void drawInfoButton(cairo_t* cr, double side) {
    // unit is side / 40: 1 for the 40 point button, 1.5 for the 60 point one.
    const double unit = side / 40.0;
    const double c = side / 2.0;
    // Four units of margin stay free for the rim's glow: side 40 gives centre 20 and radius 16.
    const double r = c - 4.0 * unit;
    cairo_new_path(cr);
    cairo_arc(cr, c, c, r, 0.0, 2.0 * M_PI);
    // The circle path is filled by glass and then stroked by rim, which consumes it.
    glass(cr, c - r, c + r, false);
    rim(cr, kIce, 1.0 * unit, 0.80, 4.0 * unit);

    // The "i": a dot over a stem, in the ice colour.
    cairo_new_path(cr);
    // The dot, of radius 1.8 units, sits 6.5 units above the centre.
    cairo_arc(cr, c, c - 6.5 * unit, 1.8 * unit, 0.0, 2.0 * M_PI);
    cairo_set_source_rgba(cr, kIce.r, kIce.g, kIce.b, 0.95);
    cairo_fill(cr);
    // Round caps give the stem rounded ends. The stem runs from 1.5 units above the centre to 8
    // below it and takes the same source as the dot.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, c, c - 1.5 * unit);
    cairo_line_to(cr, c, c + 8.0 * unit);
    cairo_set_line_width(cr, 2.6 * unit);
    cairo_stroke(cr);
}

} // namespace

bool renderHubButton(const HubButtonArt& button, int scale, const std::string& path) {
    // The pixel size is rounded the same way as in ArtCanvas: 104 points at scale 2 gives 208
    // pixels.
    const int pw = static_cast<int>(std::lround(button.width * scale));
    const int ph = static_cast<int>(std::lround(button.height * scale));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_BEST);
    // The round button is drawn from its width alone, as a square of that side.
    if (button.look == HubButtonLook::info) {
        drawInfoButton(cr, button.width);
    } else {
        drawPillButton(cr, button.width, button.height, button.look);
    }
    cairo_surface_flush(surface);
    const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    // Context and surface are freed before the status is checked, so both outcomes release them.
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "ondix_art: cannot write %s: %s\n", path.c_str(),
                     cairo_status_to_string(status));
        return false;
    }
    return true;
}

} // namespace art

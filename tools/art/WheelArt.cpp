#include "tools/art/WheelArt.h"

#include <cmath>
#include <string>

namespace art {

namespace {

constexpr Rgb kIce{0.74, 0.90, 1.0};
constexpr Rgb kGlow{1.0, 0.84, 0.58};
constexpr int kSlots = 12;
constexpr double kSlotNumberPoints = 11.0; // on the 300-point phone wheel

double slotAngle(int slot) {
    return -M_PI / 2.0 + slot * (M_PI / 6.0);
}

void darkGlass(cairo_t* cr, double c, double radius) {
    cairo_pattern_t* glass = cairo_pattern_create_radial(c, c * 0.8, 0.0, c, c, radius);
    // Nearly opaque: the scenes' lines must not run through the slots and numbers.
    cairo_pattern_add_color_stop_rgba(glass, 0.0, 0.07, 0.10, 0.16, 0.90);
    cairo_pattern_add_color_stop_rgba(glass, 0.7, 0.03, 0.05, 0.09, 0.93);
    cairo_pattern_add_color_stop_rgba(glass, 1.0, 0.01, 0.02, 0.04, 0.96);
    cairo_new_path(cr);
    cairo_arc(cr, c, c, radius, 0.0, 2.0 * M_PI);
    cairo_set_source(cr, glass);
    cairo_fill(cr);
    cairo_pattern_destroy(glass);
}

void ticks(cairo_t* cr, double c, double outer, double unit) {
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 60; ++i) {
        if (i % 5 == 0) {
            continue; // the slot angles carry their own marks
        }
        const double a = -M_PI / 2.0 + i * (M_PI / 30.0);
        const double inner = outer - 3.5 * unit;
        cairo_move_to(cr, c + inner * std::cos(a), c + inner * std::sin(a));
        cairo_line_to(cr, c + outer * std::cos(a), c + outer * std::sin(a));
    }
    cairo_set_source_rgba(cr, kIce.r, kIce.g, kIce.b, 0.22);
    cairo_set_line_width(cr, 0.75);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void socket(cairo_t* cr, double x, double y, double radius, bool first) {
    // An opaque dark well first, so a key's label reads the same over every scene.
    cairo_new_path(cr);
    cairo_arc(cr, x, y, radius, 0.0, 2.0 * M_PI);
    cairo_set_source_rgba(cr, 0.015, 0.025, 0.05, 1.0);
    cairo_fill(cr);
    cairo_pattern_t* well = cairo_pattern_create_radial(x, y - radius * 0.4, 0.0, x, y, radius);
    cairo_pattern_add_color_stop_rgba(well, 0.0, 1.0, 1.0, 1.0, 0.07);
    cairo_pattern_add_color_stop_rgba(well, 1.0, 1.0, 1.0, 1.0, 0.02);
    cairo_arc(cr, x, y, radius, 0.0, 2.0 * M_PI);
    cairo_set_source(cr, well);
    cairo_fill(cr);
    cairo_pattern_destroy(well);

    cairo_arc(cr, x, y, radius, 0.0, 2.0 * M_PI);
    cairo_set_source_rgba(cr, kIce.r, kIce.g, kIce.b, first ? 0.55 : 0.32);
    cairo_set_line_width(cr, first ? 1.1 : 0.8);
    cairo_stroke(cr);
}

void slotNumber(cairo_t* cr, double x, double y, int number, double size, double alpha) {
    const std::string text = std::to_string(number);
    cairo_new_path(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    cairo_move_to(cr, x - extents.width / 2.0 - extents.x_bearing,
                  y - extents.height / 2.0 - extents.y_bearing);
    cairo_set_source_rgba(cr, kIce.r, kIce.g, kIce.b, alpha);
    cairo_show_text(cr, text.c_str());
}

} // namespace

void drawWheelFace(ArtCanvas& canvas, const WheelGeometry& wheel) {
    cairo_t* cr = canvas.cr();
    const double c = wheel.centre();
    const double unit = wheel.diameter / 300.0;
    const double rim = c - 5.0 * unit;
    const double socketRadius = wheel.slotSize() / 2.0 - 1.0;
    // Inside the slot numbers, which are at least 11 points high on the phone wheel.
    const double innerRing = wheel.slotRadius() - wheel.slotSize() / 2.0 - 22.0 * unit;

    darkGlass(cr, c, rim);

    // The rim: one bright hairline with a soft halo, a fainter companion inside it.
    glowCircle(cr, c, c, rim, kIce, 1.2, 0.85, 7.0 * unit);
    glowCircle(cr, c, c, rim - 5.0 * unit, kIce, 0.6, 0.28, 0.0);
    ticks(cr, c, rim - 7.0 * unit, unit);

    // The inner ring fades towards the bottom, as if lit from above.
    cairo_pattern_t* fade = cairo_pattern_create_linear(c, c - innerRing, c, c + innerRing);
    cairo_pattern_add_color_stop_rgba(fade, 0.0, kIce.r, kIce.g, kIce.b, 0.42);
    cairo_pattern_add_color_stop_rgba(fade, 1.0, kIce.r, kIce.g, kIce.b, 0.10);
    cairo_new_path(cr);
    cairo_arc(cr, c, c, innerRing, 0.0, 2.0 * M_PI);
    cairo_set_source(cr, fade);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    cairo_pattern_destroy(fade);

    for (int slot = 0; slot < kSlots; ++slot) {
        const double a = slotAngle(slot);
        const double x = c + wheel.slotRadius() * std::cos(a);
        const double y = c + wheel.slotRadius() * std::sin(a);
        socket(cr, x, y, socketRadius, slot == 0);
        // The play order, small, between the socket and the inner ring.
        const double numberRadius = wheel.slotRadius() - wheel.slotSize() / 2.0 - 11.0 * unit;
        slotNumber(cr, c + numberRadius * std::cos(a), c + numberRadius * std::sin(a), slot + 1,
                   kSlotNumberPoints * unit, slot == 0 ? 1.0 : 0.85);
    }

    // A small bead on the rim marks where the row begins.
    const double a0 = slotAngle(0);
    cairo_new_path(cr);
    cairo_arc(cr, c + rim * std::cos(a0), c + rim * std::sin(a0), 2.2 * unit, 0.0, 2.0 * M_PI);
    cairo_set_source_rgba(cr, kGlow.r, kGlow.g, kGlow.b, 0.9);
    cairo_fill(cr);

    // The hub.
    glowCircle(cr, c, c, 11.0 * unit, kIce, 0.9, 0.5, 3.0 * unit);
    cairo_new_path(cr);
    cairo_arc(cr, c, c, 2.5 * unit, 0.0, 2.0 * M_PI);
    cairo_set_source_rgba(cr, kIce.r, kIce.g, kIce.b, 0.8);
    cairo_fill(cr);
}

void drawWheelPointer(ArtCanvas& canvas, const WheelGeometry& wheel) {
    cairo_t* cr = canvas.cr();
    const double c = wheel.centre();
    const double unit = wheel.diameter / 300.0;
    const double socketRadius = wheel.slotSize() / 2.0;
    const double target = c - wheel.slotRadius(); // y of slot 0's centre
    const double beamStart = c - 13.0 * unit;
    const double beamEnd = target + socketRadius + 2.0 * unit;

    // A tapered beam from the hub to the socket, brightening as it goes out.
    cairo_pattern_t* beam = cairo_pattern_create_linear(c, beamStart, c, beamEnd);
    cairo_pattern_add_color_stop_rgba(beam, 0.0, kGlow.r, kGlow.g, kGlow.b, 0.0);
    cairo_pattern_add_color_stop_rgba(beam, 1.0, kGlow.r, kGlow.g, kGlow.b, 0.55);
    cairo_new_path(cr);
    cairo_move_to(cr, c - 0.6 * unit, beamStart);
    cairo_line_to(cr, c - 4.5 * unit, beamEnd);
    cairo_line_to(cr, c + 4.5 * unit, beamEnd);
    cairo_line_to(cr, c + 0.6 * unit, beamStart);
    cairo_close_path(cr);
    cairo_set_source(cr, beam);
    cairo_fill(cr);
    cairo_pattern_destroy(beam);

    // A soft halo round the socket.
    cairo_pattern_t* halo =
        cairo_pattern_create_radial(c, target, socketRadius * 0.6, c, target, socketRadius * 1.9);
    cairo_pattern_add_color_stop_rgba(halo, 0.0, kGlow.r, kGlow.g, kGlow.b, 0.0);
    cairo_pattern_add_color_stop_rgba(halo, 0.35, kGlow.r, kGlow.g, kGlow.b, 0.32);
    cairo_pattern_add_color_stop_rgba(halo, 1.0, kGlow.r, kGlow.g, kGlow.b, 0.0);
    cairo_new_path(cr);
    cairo_arc(cr, c, target, socketRadius * 1.9, 0.0, 2.0 * M_PI);
    cairo_set_source(cr, halo);
    cairo_fill(cr);
    cairo_pattern_destroy(halo);

    // The lit socket ring and a lit stretch of the rim above it.
    glowCircle(cr, c, target, socketRadius + 1.5 * unit, kGlow, 1.6, 0.95, 6.0 * unit);
    const double rim = c - 5.0 * unit;
    glowArc(cr, c, c, rim, -M_PI / 2.0 - 0.16, -M_PI / 2.0 + 0.16, kGlow, 2.0, 0.95, 8.0 * unit);
}

} // namespace art

/*
 * Draws the remaining screen pictures (logo halves, a credit line, a switch thumb and track, share
 * buttons, pill backgrounds, backdrops, icons and a steam particle), each into an ArtCanvas in
 * point units. renderScreenArt walks the picture tables, and renderPicture draws each table
 * picture at scales 1 and 2 and writes both PNGs. Icons are drawn at scale 1 per size and the
 * particle once at scale 2. The text helpers select font and size themselves before measuring or
 * drawing, so they do not depend on earlier calls. A failed write does not stop the run: every
 * picture is still attempted, and the result is false if any write failed.
 */
#include "tools/art/ScreenArt.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

namespace art {

namespace {

constexpr Rgb kIce{0.74, 0.90, 1.0};
constexpr Rgb kGlow{1.0, 0.84, 0.58};
constexpr const char* kFont = "DejaVu Sans";

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // The radius is capped at half the shorter side, so passing h / 2 gives fully round ends: a 56
    // by 30 rectangle asked for radius 20 is drawn with 15. new_sub_path starts the outline
    // without a line from any current point.
    r = std::min(r, std::min(w, h) / 2.0);
    cairo_new_sub_path(cr);
    // The corners go clockwise from the top right, each arc continuing from the end of the last.
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2.0, 0.0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0.0, M_PI / 2.0);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2.0, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

// Dark glass, lighter at the top, over the current path; keeps the path.
void glassFill(cairo_t* cr, double top, double bottom, double alpha) {
    // Three stops share one alpha, so only the colour darkens downward.
    cairo_pattern_t* glass = cairo_pattern_create_linear(0.0, top, 0.0, bottom);
    cairo_pattern_add_color_stop_rgba(glass, 0.0, 0.10, 0.14, 0.22, alpha);
    cairo_pattern_add_color_stop_rgba(glass, 0.5, 0.04, 0.06, 0.11, alpha);
    cairo_pattern_add_color_stop_rgba(glass, 1.0, 0.02, 0.03, 0.06, alpha);
    cairo_set_source(cr, glass);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(glass);
}

// Text glowing in `colour`, filled from white at the top to the colour below.
void glowText(cairo_t* cr, const std::string& text, double x, double baseline, double size,
              bool bold, Rgb colour, double glow) {
    cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_new_path(cr);
    cairo_move_to(cr, x, baseline);
    // text_path turns the glyphs into a path, so they can be stroked for the glow and then filled
    // with a gradient.
    cairo_text_path(cr, text.c_str());
    if (glow > 0.0) {
        cairo_save(cr);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        constexpr int kPasses = 4;
        // The widest pass comes first, each at alpha 0.07, so overlap brightens the area near the
        // glyphs. A glow of 0 skips the passes entirely.
        for (int i = kPasses; i >= 1; --i) {
            cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, 0.07);
            cairo_set_line_width(cr, glow * i / kPasses);
            cairo_stroke_preserve(cr);
        }
        cairo_restore(cr);
    }
    // The fill runs from 0.75 of the size above the baseline down to the baseline: white at the
    // top of the letters, the colour at their foot.
    cairo_pattern_t* fill = cairo_pattern_create_linear(0.0, baseline - size * 0.75, 0.0, baseline);
    cairo_pattern_add_color_stop_rgba(fill, 0.0, 1.0, 1.0, 1.0, 1.0);
    cairo_pattern_add_color_stop_rgba(fill, 1.0, colour.r, colour.g, colour.b, 1.0);
    cairo_set_source(cr, fill);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);
}

// Returns the pen advance, not the ink width. Callers use it to centre text and to place the next
// piece of text after it.
double advance(cairo_t* cr, const std::string& text, double size, bool bold) {
    cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    return e.x_advance;
}

// Baseline that centres capitals and x-height letters of `size` on y.
double centredBaseline(cairo_t* cr, double y, double size, bool bold) {
    cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, "Ox", &e);
    // y_bearing is the negative offset from the baseline to the top of the ink. If "Ox" tops out
    // 10 above the baseline and is 10 tall, the baseline goes at y + 5. Measuring "Ox" ignores
    // descenders.
    return y - (e.y_bearing + e.height / 2.0);
}

void centredText(cairo_t* cr, const std::string& text, double cx, double cy, double size, bool bold,
                 Rgb colour, double alpha) {
    // The text is centred by advance horizontally and by capital and x-height ink vertically.
    const double x = cx - advance(cr, text, size, bold) / 2.0;
    const double baseline = centredBaseline(cr, cy, size, bold);
    cairo_new_path(cr);
    cairo_move_to(cr, x, baseline);
    cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, alpha);
    cairo_show_text(cr, text.c_str());
}

} // namespace

void drawLogoPiece(ArtCanvas& canvas, const LogoPieces& logo, bool left) {
    cairo_t* cr = canvas.cr();
    const std::string on = "On";
    const std::string dix = "dix";
    // Both halves are laid out against one whole word: "On" of advance a followed by "dix" of
    // advance b.
    const double a = advance(cr, on, logo.fontSize, false);
    const double b = advance(cr, dix, logo.fontSize, false);
    // Positions relative to the screen's half; the word is centred there.
    const double wordStart = -(a + b) / 2.0;
    const double centre = left ? -logo.width / 3.0 + 10.0 : logo.k;
    // Subtracting this origin turns a word position into a position inside this piece's picture.
    const double origin = centre - logo.width / 2.0; // the picture's left edge
    const double baseline = centredBaseline(cr, logo.height / 2.0, logo.fontSize, false);
    // The glow width is 22% of the font size.
    const double glow = logo.fontSize * 0.22;
    if (left) {
        glowText(cr, on, wordStart - origin, baseline, logo.fontSize, false, kIce, glow);
    } else {
        glowText(cr, dix, wordStart + a - origin, baseline, logo.fontSize, false, kGlow, glow);
    }
}

void drawCredit(ArtCanvas& canvas, const Picture& picture) {
    cairo_t* cr = canvas.cr();
    // The text size is 46% of the picture's height.
    const double size = picture.height * 0.46;
    const std::string by = "developed by ";
    const std::string name = "Zenqor";
    // The width is measured with the second part in bold, as it is drawn, so the whole line
    // centres.
    const double w = advance(cr, by, size, false) + advance(cr, name, size, true);
    const double x = (picture.width - w) / 2.0;
    const double baseline = centredBaseline(cr, picture.height / 2.0, size, false);
    // The prefix is shown plainly at 0.62 alpha. glowText then selects bold for the second part
    // and starts it at the prefix's advance.
    cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_new_path(cr);
    cairo_move_to(cr, x, baseline);
    cairo_set_source_rgba(cr, kIce.r, kIce.g, kIce.b, 0.62);
    cairo_show_text(cr, by.c_str());
    glowText(cr, name, x + advance(cr, by, size, false), baseline, size, true, kGlow, size * 0.25);
}

void drawSwitchThumb(ArtCanvas& canvas, const Picture& picture) {
    cairo_t* cr = canvas.cr();
    // A 2 point margin leaves room for the rim's glow.
    const double inset = 2.0;
    const double w = picture.width - 2.0 * inset;
    const double h = picture.height - 2.0 * inset;
    roundedRect(cr, inset, inset, w, h, h / 2.0);
    // Amber-tinted glass: the label beneath reads through it, lit.
    cairo_pattern_t* tint = cairo_pattern_create_linear(0.0, inset, 0.0, inset + h);
    cairo_pattern_add_color_stop_rgba(tint, 0.0, kGlow.r, kGlow.g, kGlow.b, 0.34);
    cairo_pattern_add_color_stop_rgba(tint, 1.0, kGlow.r, kGlow.g, kGlow.b, 0.10);
    cairo_set_source(cr, tint);
    // fill_preserve keeps the outline for the glowing stroke that follows.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(tint);
    glowStroke(cr, kGlow, 1.2, 0.95, 4.0);
    // A highlight along the top.
    cairo_new_path(cr);
    // The highlight runs between the centres of the two end caps, 3 points below the outline's
    // top.
    cairo_move_to(cr, inset + h / 2.0, inset + 3.0);
    cairo_line_to(cr, inset + w - h / 2.0, inset + 3.0);
    cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 0.35);
    cairo_set_line_width(cr, 1.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

void drawSwitchTrack(ArtCanvas& canvas, const Picture& picture) {
    cairo_t* cr = canvas.cr();
    const double w = picture.width;
    const double h = picture.height;
    // A 1 point inset with a radius of half the inner height gives fully round ends.
    roundedRect(cr, 1.0, 1.0, w - 2.0, h - 2.0, (h - 2.0) / 2.0);
    // The glass gradient spans the whole picture height, not just the outline.
    glassFill(cr, 0.0, h, 0.75);
    glowStroke(cr, kIce, 0.8, 0.45, 3.0);
    cairo_new_path(cr);
    // The divider between the halves stops 9 points short of each end.
    cairo_move_to(cr, w / 2.0, 9.0);
    cairo_line_to(cr, w / 2.0, h - 9.0);
    cairo_set_source_rgba(cr, kIce.r, kIce.g, kIce.b, 0.18);
    cairo_set_line_width(cr, 0.75);
    cairo_stroke(cr);
    const double size = h * 0.3;
    // Each label is centred in its own half at 30% of the height, in bold.
    centredText(cr, "ON", w * 0.25, h / 2.0, size, true, kIce, 0.85);
    centredText(cr, "OFF", w * 0.75, h / 2.0, size, true, kIce, 0.85);
}

void drawShareButton(ArtCanvas& canvas, const ShareButton& button) {
    cairo_t* cr = canvas.cr();
    const double side = button.picture.width;
    const double c = side / 2.0;
    // A 3 point margin leaves room for the glow.
    const double r = c - 3.0;
    cairo_new_path(cr);
    cairo_arc(cr, c, c, r, 0.0, 2.0 * M_PI);
    glassFill(cr, c - r, c + r, 0.8);
    cairo_new_path(cr);
    glowCircle(cr, c, c, r, kIce, 1.1, 0.7, 4.0);
    // unit is side / 56, so a 56 point button has unit 1 and every mark scales with the side.
    const double unit = side / 56.0;
    switch (button.mark) {
    case ShareMark::Facebook:
        // The letter is 30 units tall, centred by its advance and by the capital-height baseline.
        glowText(cr, "f", c - advance(cr, "f", 30.0 * unit, true) / 2.0,
                 centredBaseline(cr, c, 30.0 * unit, true), 30.0 * unit, true, kIce, 4.0 * unit);
        break;
    case ShareMark::Twitter: {
        // A bird in three strokes: back and tail, wing, beak.
        cairo_save(cr);
        // The bird is drawn in units around the centre. The restore comes before stroking, because
        // the path stays where it was drawn while the line width is then given in plain points.
        cairo_translate(cr, c, c);
        cairo_scale(cr, unit, unit);
        cairo_new_path(cr);
        cairo_move_to(cr, -12.0, 7.0);
        cairo_curve_to(cr, -4.0, 11.0, 9.0, 7.0, 10.0, -6.0);
        cairo_line_to(cr, 13.0, -9.0);
        // move_to starts a second stroke at the end of the back, so the wing is not joined to the
        // beak.
        cairo_move_to(cr, 10.0, -6.0);
        cairo_curve_to(cr, 8.0, -11.0, 1.0, -11.0, 0.0, -4.0);
        cairo_curve_to(cr, -5.0, -4.0, -10.0, -7.0, -12.0, -10.0);
        cairo_curve_to(cr, -13.0, -4.0, -8.0, 0.0, -4.0, 1.0);
        cairo_restore(cr);
        glowStroke(cr, kIce, 2.2 * unit, 0.95, 4.0 * unit);
        break;
    }
    case ShareMark::Weibo: {
        // An eye-like mark: an oval with a bright pupil and an arc above.
        cairo_save(cr);
        cairo_translate(cr, c, c + 2.0 * unit);
        // Scaling unequally turns the unit circle into an ellipse 26 units wide and 18 tall.
        // Restoring before the stroke keeps the line width even all round.
        cairo_scale(cr, 13.0 * unit, 9.0 * unit);
        cairo_new_path(cr);
        cairo_arc(cr, 0.0, 0.0, 1.0, 0.0, 2.0 * M_PI);
        cairo_restore(cr);
        glowStroke(cr, kIce, 2.0 * unit, 0.95, 4.0 * unit);
        cairo_new_path(cr);
        // The pupil is filled solid in the glow colour, slightly left of and below the centre.
        cairo_arc(cr, c - 1.0 * unit, c + 3.0 * unit, 3.4 * unit, 0.0, 2.0 * M_PI);
        cairo_set_source_rgba(cr, kGlow.r, kGlow.g, kGlow.b, 1.0);
        cairo_fill(cr);
        cairo_new_path(cr);
        // The arc runs from -0.9π to -0.1π, which is its upper side because y grows downward.
        cairo_arc(cr, c + 10.0 * unit, c - 9.0 * unit, 6.0 * unit, -M_PI * 0.9, -M_PI * 0.1);
        glowStroke(cr, kGlow, 1.6 * unit, 0.95, 3.0 * unit);
        break;
    }
    }
}

void drawPill(ArtCanvas& canvas, const Picture& picture) {
    cairo_t* cr = canvas.cr();
    const double w = picture.width;
    const double h = picture.height;
    // A 2 point inset, with the radius half the inner height, gives round ends.
    roundedRect(cr, 2.0, 2.0, w - 4.0, h - 4.0, (h - 4.0) / 2.0);
    glassFill(cr, 0.0, h, 0.82);
    glowStroke(cr, kIce, 1.0, 0.6, 4.0);
    // An amber spark in the middle of the top edge.
    cairo_pattern_t* spark = cairo_pattern_create_linear(w * 0.3, 0.0, w * 0.7, 0.0);
    cairo_pattern_add_color_stop_rgba(spark, 0.0, kGlow.r, kGlow.g, kGlow.b, 0.0);
    cairo_pattern_add_color_stop_rgba(spark, 0.5, kGlow.r, kGlow.g, kGlow.b, 0.9);
    cairo_pattern_add_color_stop_rgba(spark, 1.0, kGlow.r, kGlow.g, kGlow.b, 0.0);
    cairo_new_path(cr);
    // y = 2 lies on the outline's top edge, so the spark sits on the rim.
    cairo_move_to(cr, w * 0.3, 2.0);
    cairo_line_to(cr, w * 0.7, 2.0);
    cairo_set_source(cr, spark);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    cairo_pattern_destroy(spark);
}

void drawBackdrop(ArtCanvas& canvas, const Backdrop& backdrop) {
    cairo_t* cr = canvas.cr();
    const double w = backdrop.picture.width;
    const double h = backdrop.picture.height;
    // Sizes scale with the shorter side relative to 375 points.
    const double unit = std::min(w, h) / 375.0;
    const double cx = w / 2.0;
    // wheelY is a fraction of the height, while logoY below is in points.
    const double cy = h * backdrop.wheelY;

    // Deep glass, a little lighter round the wheel.
    cairo_pattern_t* base =
        cairo_pattern_create_radial(cx, cy, 0.0, cx, cy, std::hypot(w, h) * 0.6);
    // These stops are opaque, so the backdrop has no transparent pixels.
    cairo_pattern_add_color_stop_rgb(base, 0.0, 0.055, 0.085, 0.15);
    cairo_pattern_add_color_stop_rgb(base, 0.55, 0.025, 0.04, 0.075);
    cairo_pattern_add_color_stop_rgb(base, 1.0, 0.008, 0.012, 0.028);
    cairo_rectangle(cr, 0.0, 0.0, w, h);
    cairo_set_source(cr, base);
    cairo_fill(cr);
    cairo_pattern_destroy(base);

    // An amber glow where the logo stands.
    cairo_pattern_t* glow =
        cairo_pattern_create_radial(cx, backdrop.logoY, 0.0, cx, backdrop.logoY, w * 0.75);
    cairo_pattern_add_color_stop_rgba(glow, 0.0, kGlow.r, kGlow.g, kGlow.b, 0.20);
    cairo_pattern_add_color_stop_rgba(glow, 1.0, kGlow.r, kGlow.g, kGlow.b, 0.0);
    cairo_rectangle(cr, 0.0, 0.0, w, h);
    cairo_set_source(cr, glow);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);

    // The wheel's rings, from the middle out past the corners.
    const double reach = std::hypot(std::max(cx, w - cx), std::max(cy, h - cy));
    for (int i = 0; i < 9; ++i) {
        // Radii run from 0.14 to 1.02 of reach, so the last ring passes beyond the farthest
        // corner. Alpha falls from 0.16 to 0.064.
        const double r = reach * (0.14 + 0.11 * i);
        glowCircle(cr, cx, cy, r, kIce, 0.7, 0.16 - 0.012 * i, 5.0 * unit);
    }
    // Ticks on two rings, and twelve sockets on the ring between them.
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // All 120 ticks go into one path and are stroked once.
    for (double ring : {0.36, 0.69}) {
        const double outer = reach * ring;
        for (int i = 0; i < 60; ++i) {
            // The ticks start at the top (-π/2) and step 6 degrees.
            const double a = -M_PI / 2.0 + i * (M_PI / 30.0);
            // Every fifth tick, 12 of the 60, is 12 units long and the others are 5.
            const double inner = outer - (i % 5 == 0 ? 12.0 : 5.0) * unit;
            cairo_move_to(cr, cx + inner * std::cos(a), cy + inner * std::sin(a));
            cairo_line_to(cr, cx + outer * std::cos(a), cy + outer * std::sin(a));
        }
    }
    cairo_set_source_rgba(cr, kIce.r, kIce.g, kIce.b, 0.16);
    cairo_set_line_width(cr, 0.9);
    cairo_stroke(cr);
    cairo_restore(cr);
    // The sockets lie on the ring at 0.53 of reach, between the two tick rings.
    const double sockets = reach * 0.53;
    for (int i = 0; i < 12; ++i) {
        const double a = -M_PI / 2.0 + i * (M_PI / 6.0);
        const double x = cx + sockets * std::cos(a);
        const double y = cy + sockets * std::sin(a);
        // The path is empty here, because the strokes before it consumed theirs. The dark fill
        // darkens the socket before its rim is drawn.
        cairo_arc(cr, x, y, 22.0 * unit, 0.0, 2.0 * M_PI);
        cairo_set_source_rgba(cr, 0.0, 0.0, 0.0, 0.22);
        cairo_fill(cr);
        // Only the first socket, at the top, is ringed in the glow colour.
        glowCircle(cr, x, y, 22.0 * unit, i == 0 ? kGlow : kIce, 0.8, 0.20, 4.0 * unit);
    }

    // Specks of light, like the scenes' particles, from a fixed sequence.
    std::uint32_t seed = 0x2545F491u ^ static_cast<std::uint32_t>(w * 131 + h);
    auto next = [&seed] {
        // A linear congruential step. The top 24 bits are scaled into [0, 1).
        seed = seed * 1664525u + 1013904223u;
        return static_cast<double>(seed >> 8) / static_cast<double>(1u << 24);
    };
    // There is one speck per 900 square points: 375 by 667 gives 277.
    const int specks = static_cast<int>(w * h / 900.0);
    for (int i = 0; i < specks; ++i) {
        const double x = next() * w;
        const double y = next() * h;
        const double r = (0.4 + next() * 1.1) * unit;
        // About a fifth of the specks take the glow colour.
        const Rgb c = next() < 0.2 ? kGlow : kIce;
        cairo_arc(cr, x, y, r, 0.0, 2.0 * M_PI);
        cairo_set_source_rgba(cr, c.r, c.g, c.b, 0.06 + next() * 0.12); // below the lit text
        cairo_fill(cr);
    }

    // A fine grain: smooth gradients band on 8-bit screens without it.
    cairo_surface_t* target = cairo_get_target(cr);
    cairo_surface_flush(target);
    unsigned char* data = cairo_image_surface_get_data(target);
    const int stride = cairo_image_surface_get_stride(target);
    const int pw = cairo_image_surface_get_width(target);
    const int ph = cairo_image_surface_get_height(target);
    for (int y = 0; y < ph; ++y) {
        for (int x = 0; x < pw; ++x) {
            // Each ARGB32 pixel is four bytes and only the first three are changed. On a
            // little-endian host those are the colour bytes and the fourth, alpha, is left as is.
            unsigned char* px = data + static_cast<std::ptrdiff_t>(y) * stride + x * 4;
            // next() * 7 truncates to 0 through 6, so the grain runs from -3 to +3.
            const int grain = static_cast<int>(next() * 7.0) - 3;
            for (int c = 0; c < 3; ++c) {
                px[c] = static_cast<unsigned char>(std::clamp(px[c] + grain, 0, 255));
            }
        }
    }
    cairo_surface_mark_dirty(target);
}

void drawIcon(ArtCanvas& canvas, double side) {
    cairo_t* cr = canvas.cr();
    const double c = side / 2.0;
    const double rim = side * 0.46;
    // The line width follows the icon size but never falls below 1 point.
    const double line = std::max(1.0, side / 48.0);
    cairo_arc(cr, c, c, rim, 0.0, 2.0 * M_PI);
    glassFill(cr, c - rim, c + rim, 1.0);
    cairo_new_path(cr);
    // Icons smaller than 48 pass a glow of 0, so the faint passes match the line's own width and
    // no halo spreads.
    glowCircle(cr, c, c, rim, kIce, line * 1.2, 0.95, side >= 48 ? line * 3.0 : 0.0);
    const double sockets = rim * 0.7;
    // The socket radius is held to at least 1.
    const double socket = std::max(1.0, rim * 0.13);
    for (int i = 0; i < 12; ++i) {
        const double a = -M_PI / 2.0 + i * (M_PI / 6.0);
        // The path is empty at each iteration, because the previous stroke or fill consumed it.
        cairo_arc(cr, c + sockets * std::cos(a), c + sockets * std::sin(a), socket, 0.0,
                  2.0 * M_PI);
        if (i == 0) {
            cairo_set_source_rgba(cr, kGlow.r, kGlow.g, kGlow.b, 1.0);
        } else {
            cairo_set_source_rgba(cr, kIce.r, kIce.g, kIce.b, 0.75);
        }
        cairo_fill(cr);
    }
    cairo_move_to(cr, c, c);
    // The pointer ends at sockets - socket from the centre, the inner edge of the top socket.
    cairo_line_to(cr, c, c - sockets + socket);
    glowStroke(cr, kGlow, line * 1.4, 1.0, side >= 48 ? line * 2.0 : 0.0);
    // The hub dot has a radius of 8% of the rim, never less than 1.
    cairo_arc(cr, c, c, std::max(1.0, rim * 0.08), 0.0, 2.0 * M_PI);
    cairo_set_source_rgba(cr, kIce.r, kIce.g, kIce.b, 1.0);
    cairo_fill(cr);
}

void drawSteamParticle(ArtCanvas& canvas) {
    cairo_t* cr = canvas.cr();
    const double c = kSteamSide / 2.0;
    // Three overlapping soft lobes make an irregular puff.
    struct Lobe {
        double dx, dy, r, alpha;
    };
    const Lobe lobes[] = {
        {0.0, 1.0, 0.48, 0.16}, {-3.5, -2.0, 0.34, 0.10}, {4.0, -3.0, 0.30, 0.09}};
    for (const Lobe& lobe : lobes) {
        const double x = c + lobe.dx;
        const double y = c + lobe.dy;
        const double r = kSteamSide * lobe.r;
        cairo_pattern_t* puff = cairo_pattern_create_radial(x, y, 0.0, x, y, r);
        cairo_pattern_add_color_stop_rgba(puff, 0.0, 1.0, 1.0, 1.0, lobe.alpha);
        // The puff keeps 45% of its alpha out to 60% of the radius, then fades to nothing at the
        // edge.
        cairo_pattern_add_color_stop_rgba(puff, 0.6, 1.0, 1.0, 1.0, lobe.alpha * 0.45);
        cairo_pattern_add_color_stop_rgba(puff, 1.0, 1.0, 1.0, 1.0, 0.0);
        cairo_new_path(cr);
        cairo_arc(cr, x, y, r, 0.0, 2.0 * M_PI);
        cairo_set_source(cr, puff);
        cairo_fill(cr);
        cairo_pattern_destroy(puff);
    }
}

namespace {

// Draws the same picture at scales 1 and 2, each on a fresh canvas, and writes each under
// pictureFileName.
template <typename Draw>
bool renderPicture(const std::filesystem::path& folder, std::string_view name, double width,
                   double height, Draw draw) {
    bool ok = true;
    for (int scale : {1, 2}) {
        ArtCanvas canvas(width, height, scale);
        draw(canvas);
        // writePng comes before && ok, so the second scale is still written after the first one
        // fails.
        ok = canvas.writePng((folder / pictureFileName(name, scale)).string()) && ok;
    }
    return ok;
}

bool renderPicture(const std::filesystem::path& folder, const Picture& picture,
                   void (*draw)(ArtCanvas&, const Picture&)) {
    return renderPicture(folder, picture.name, picture.width, picture.height,
                         [&](ArtCanvas& canvas) { draw(canvas, picture); });
}

} // namespace

bool renderScreenArt(const std::filesystem::path& folder) {
    bool ok = true;
    // Each logo table yields two pictures, the left and the right piece, under their own names.
    for (const LogoPieces* logo : {&kLogoPhone, &kLogoIPad}) {
        for (bool left : {true, false}) {
            ok = renderPicture(folder, left ? logo->leftName : logo->rightName, logo->width,
                               logo->height,
                               [&](ArtCanvas& canvas) { drawLogoPiece(canvas, *logo, left); }) &&
                 ok;
        }
    }
    ok = renderPicture(folder, kCreditPhone, drawCredit) && ok;
    ok = renderPicture(folder, kCreditIPad, drawCredit) && ok;
    ok = renderPicture(folder, kSwitchThumb, drawSwitchThumb) && ok;
    ok = renderPicture(folder, kSwitchTrack, drawSwitchTrack) && ok;
    for (const ShareButton& button : kShareButtons) {
        ok = renderPicture(folder, button.picture.name, button.picture.width, button.picture.height,
                           [&](ArtCanvas& canvas) { drawShareButton(canvas, button); }) &&
             ok;
    }
    for (const Picture& pill : kPills) {
        ok = renderPicture(folder, pill, drawPill) && ok;
    }
    for (const Backdrop& backdrop : kBackdrops) {
        ok = renderPicture(folder, backdrop.picture.name, backdrop.picture.width,
                           backdrop.picture.height,
                           [&](ArtCanvas& canvas) { drawBackdrop(canvas, backdrop); }) &&
             ok;
    }
    for (int size : kIconSizes) {
        // Icons are drawn at scale 1 only, so their pixel side equals size, and the file name
        // carries the size.
        ArtCanvas icon(size, 1);
        drawIcon(icon, size);
        ok =
            icon.writePng((folder / ("OndixIcon_" + std::to_string(size) + ".png")).string()) && ok;
    }
    // The particle is drawn at scale 2 only and written under its fixed file name.
    ArtCanvas steam(kSteamSide, 2);
    drawSteamParticle(steam);
    ok = steam.writePng((folder / kSteamFile).string()) && ok;
    return ok;
}

} // namespace art

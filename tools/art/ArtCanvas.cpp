/*
 * Owns one ARGB32 cairo image surface and its context, sized in points times an integer pixel
 * scale, and writes the surface out as a PNG. It also provides free helpers that stroke paths with
 * a layered glow and that build picture file names. The constructor has already scaled the
 * context, so a caller draws through cr() in point units and then calls writePng. The destructor
 * frees the context before the surface it targets.
 */
#include "tools/art/ArtCanvas.h"

#include <cmath>
#include <cstdio>

namespace art {

// A square picture is the general constructor with equal sides.
ArtCanvas::ArtCanvas(double sidePoints, int scale) : ArtCanvas(sidePoints, sidePoints, scale) {}

ArtCanvas::ArtCanvas(double widthPoints, double heightPoints, int scale) : scale_(scale) {
    // The pixel size is the point size times the scale, rounded to the nearest pixel: 40.5 points
    // at scale 2 gives 81 pixels.
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32,
                                          static_cast<int>(std::lround(widthPoints * scale)),
                                          static_cast<int>(std::lround(heightPoints * scale)));
    cr_ = cairo_create(surface_);
    // From here on, every coordinate given through cr() is in points, and one point covers scale
    // pixels.
    cairo_scale(cr_, scale, scale);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_BEST);
}

ArtCanvas::~ArtCanvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

bool ArtCanvas::writePng(const std::string& path) const {
    // The flush makes pending drawing reach the pixel data before it is encoded.
    cairo_surface_flush(surface_);
    const cairo_status_t status = cairo_surface_write_to_png(surface_, path.c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "ondix_art: cannot write %s: %s\n", path.c_str(),
                     cairo_status_to_string(status));
        return false;
    }
    return true;
}

void glowStroke(cairo_t* cr, Rgb colour, double width, double alpha, double glow, double halo) {
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Wide, faint passes first: each adds a little light around the line.
    constexpr int kPasses = 4;
    // Passes run from widest to narrowest, each at alpha * halo. With width 1 and glow 4 the
    // widths are 2, 1.75, 1.5 and 1.25, so light piles up nearest the line. stroke_preserve keeps
    // the path for the next pass.
    for (int i = kPasses; i >= 1; --i) {
        cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, alpha * halo);
        cairo_set_line_width(cr, width + glow * i / kPasses);
        cairo_stroke_preserve(cr);
    }
    cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, alpha);
    cairo_set_line_width(cr, width);
    // This final plain stroke consumes the path. The restore then brings back the caller's caps,
    // joins, width and source.
    cairo_stroke(cr);
    cairo_restore(cr);
}

void glowArc(cairo_t* cr, double cx, double cy, double radius, double from, double to, Rgb colour,
             double width, double alpha, double glow) {
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, radius, from, to);
    glowStroke(cr, colour, width, alpha, glow);
}

void glowCircle(cairo_t* cr, double cx, double cy, double radius, Rgb colour, double width,
                double alpha, double glow) {
    glowArc(cr, cx, cy, radius, 0.0, 2.0 * M_PI, colour, width, alpha, glow);
}

std::string pictureFileName(std::string_view name, int scale) {
    std::string file(name);
    if (scale != 1) {
        file += '@' + std::to_string(scale) + 'x';
    }
    return file + ".png";
}

} // namespace art

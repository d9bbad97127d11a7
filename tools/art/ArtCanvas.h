#pragma once

#include <cairo.h>

#include <string>

namespace art {

// A transparent (square, unless sized otherwise) picture drawn in points and stored at a pixel
// scale (1 or 2).
class ArtCanvas {
public:
    ArtCanvas(double sidePoints, int scale);
    // A transparent picture of any size (points).
    ArtCanvas(double widthPoints, double heightPoints, int scale);
    ~ArtCanvas();
    ArtCanvas(const ArtCanvas&) = delete;
    ArtCanvas& operator=(const ArtCanvas&) = delete;

    cairo_t* cr() const { return cr_; }
    int scale() const { return scale_; }
    // Writes the PNG; false (and a line on stderr) when it cannot.
    bool writePng(const std::string& path) const;

private:
    cairo_surface_t* surface_;
    cairo_t* cr_;
    int scale_;
};

struct Rgb {
    double r, g, b;
};

// Strokes the current path as a luminous line: a few wide faint passes, each at `halo` of the
// line's alpha, under one crisp pass; round caps and joins. Clears the path.
void glowStroke(cairo_t* cr, Rgb colour, double width, double alpha, double glow,
                double halo = 0.09);
// A circle or an arc stroked the same way.
void glowCircle(cairo_t* cr, double cx, double cy, double radius, Rgb colour, double width,
                double alpha, double glow);
void glowArc(cairo_t* cr, double cx, double cy, double radius, double from, double to, Rgb colour,
             double width, double alpha, double glow);

// "name.png" at scale 1, "name@2x.png" at scale 2.
std::string pictureFileName(std::string_view name, int scale);

} // namespace art

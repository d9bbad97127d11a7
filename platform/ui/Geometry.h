#pragma once

#include <cmath>

namespace ui {

// Points (not pixels) everywhere in the view layer; y grows downwards.
struct Point {
    double x = 0.0;
    double y = 0.0;

    friend Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
    friend Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
    friend Point operator*(Point a, double s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Point a, Point b) = default;
};

struct Size {
    double width = 0.0;
    double height = 0.0;

    friend bool operator==(Size a, Size b) = default;
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}
    Rect(Point o, Size s) : origin(o), size(s) {}

    double minX() const { return origin.x; }
    double minY() const { return origin.y; }
    double maxX() const { return origin.x + size.width; }
    double maxY() const { return origin.y + size.height; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    Point center() const { return {origin.x + size.width * 0.5, origin.y + size.height * 0.5}; }
    // Half-open, as hit testing wants it: the left and top edges are inside.
    bool contains(Point p) const {
        return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
    }
    friend bool operator==(const Rect& a, const Rect& b) = default;
};

// Straight (not premultiplied) RGBA, each 0..1.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color white(float alpha = 1.0f) { return {1, 1, 1, alpha}; }
    static constexpr Color black(float alpha = 1.0f) { return {0, 0, 0, alpha}; }
    friend bool operator==(Color a, Color b) = default;
};

// A 2D affine transform: x' = a x + c y + tx, y' = b x + d y + ty. A positive rotation turns
// clockwise on the screen, since y points down.
struct Transform {
    double a = 1.0, b = 0.0, c = 0.0, d = 1.0, tx = 0.0, ty = 0.0;

    static Transform identity() { return {}; }
    static Transform rotation(double radians) {
        const double cs = std::cos(radians);
        const double sn = std::sin(radians);
        return {cs, sn, -sn, cs, 0.0, 0.0};
    }
    static Transform scale(double sx, double sy) { return {sx, 0.0, 0.0, sy, 0.0, 0.0}; }
    static Transform translation(double x, double y) { return {1.0, 0.0, 0.0, 1.0, x, y}; }

    bool isIdentity() const { return *this == Transform{}; }
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Applies the linear part only (no translation): for vectors and sizes.
    Point applyToVector(Point v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // First this, then `next`.
    Transform then(const Transform& next) const {
        return {a * next.a + b * next.c,
                a * next.b + b * next.d,
                c * next.a + d * next.c,
                c * next.b + d * next.d,
                tx * next.a + ty * next.c + next.tx,
                tx * next.b + ty * next.d + next.ty};
    }
    Transform inverted() const {
        const double det = a * d - b * c;
        if (det == 0.0) {
            return *this;
        }
        return {
            d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
    }
    // The rotation angle in radians (-pi..pi) of the linear part.
    double rotationAngle() const { return std::atan2(b, a); }

    friend bool operator==(const Transform& l, const Transform& r) = default;
};

} // namespace ui

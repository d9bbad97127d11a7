/*
 * Builds five parametric models as square grids of points for export. Each shape function maps (u,
 * v) in [0, 1] to a point in its own units. sample evaluates it row by row, moves the bounding
 * box's middle to the origin, scales so the farthest vertex lies at kRadius, then colours each
 * vertex from its height and its bend. buildSurfaces calls sample once per shape with a grid side
 * and a low/high colour pair, and its push order fixes the models' order and names.
 */
#include "Surfaces.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kRadius = 90.0f;

using Shape = std::function<glm::vec3(double u, double v)>;

// Samples the shape on a side x side grid, centres it, fits it into kRadius and colours it by
// height and by its bend (how far a vertex sits from its grid neighbours' mean).
SampledSurface sample(const std::string& name, int side, const Shape& shape, glm::vec3 low,
                      glm::vec3 high) {
    SampledSurface s;
    s.name = name;
    s.side = side;
    const std::size_t count = static_cast<std::size_t>(side) * side;
    s.positions.reserve(count);
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column) {
            // Dividing by side - 1 puts the first and last samples exactly on 0 and 1; with side
            // 150, column 149 gives u = 1.
            const double u = static_cast<double>(column) / (side - 1);
            const double v = static_cast<double>(row) / (side - 1);
            s.positions.push_back(shape(u, v));
        }
    }
    // Starting bounds of plus and minus 1e9 let the first vertex replace both at once.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const auto& p : s.positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // The centre is the bounding box's middle, not the vertices' mean.
    const glm::vec3 centre = (lo + hi) * 0.5f;
    float reach = 0.0f;
    for (const auto& p : s.positions) {
        reach = std::max(reach, glm::length(p - centre));
    }
    // Scales the farthest vertex to 90; a reach of 3 gives k = 30. If every point coincides, reach
    // is 0 and k stays 1 instead of dividing by zero.
    const float k = reach > 0.0f ? kRadius / reach : 1.0f;
    for (auto& p : s.positions) {
        p = (p - centre) * k;
    }
    s.colours.reserve(count);
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column) {
            // Clamping makes an edge vertex stand in for its missing neighbour; row 0's upper
            // neighbour is row 0 itself.
            const auto at = [&](int r, int c) {
                r = std::clamp(r, 0, side - 1);
                c = std::clamp(c, 0, side - 1);
                return s.positions[static_cast<std::size_t>(r) * side + c];
            };
            const glm::vec3 p = at(row, column);
            const glm::vec3 mean = (at(row - 1, column) + at(row + 1, column) +
                                    at(row, column - 1) + at(row, column + 1)) *
                                   0.25f;
            // Measured after scaling, so in kRadius units; an offset of 0.25 from the neighbours'
            // mean already gives the full bend of 1.
            const float bend = std::min(1.0f, glm::length(p - mean) * 4.0f);
            // Every vertex lies within 90 of the origin, so y is in [-90, 90] and height in [0,
            // 1]; y = 45 gives 0.75.
            const float height = (p.y + kRadius) / (2.0f * kRadius);
            glm::vec3 c = glm::mix(low, high, height);
            // Blends up to 60 percent towards white where the surface bends most.
            c = glm::mix(c, glm::vec3(1.0f), bend * 0.6f);
            s.colours.push_back(glm::clamp(c, glm::vec3(0.0f), glm::vec3(1.0f)));
        }
    }
    return s;
}

glm::vec3 shell(double u, double v) {
    // Three turns of a tube that widens as it winds out.
    const double t = u * 6.0 * kPi;
    const double a = v * 2.0 * kPi;
    const double grow = std::exp(t / (6.0 * kPi));
    const double tube = std::cos(a / 2.0) * std::cos(a / 2.0);
    return {static_cast<float>(2.0 * (1.0 - grow) * std::cos(t) * tube),
            static_cast<float>(1.0 - std::exp(t / (3.0 * kPi)) - std::sin(a) + grow * std::sin(a)),
            static_cast<float>(2.0 * (grow - 1.0) * std::sin(t) * tube)};
}

glm::dvec3 trefoil(double t) {
    return {(2.0 + std::cos(3.0 * t)) * std::cos(2.0 * t),
            (2.0 + std::cos(3.0 * t)) * std::sin(2.0 * t), std::sin(3.0 * t)};
}

glm::vec3 torusKnot(double u, double v) {
    const double t = u * 2.0 * kPi;
    const double a = v * 2.0 * kPi;
    const glm::dvec3 c = trefoil(t);
    // The tangent comes from a central difference at ±1e-4. The normal is crossed with the z axis,
    // and the binormal completes the frame the tube is swept in.
    const glm::dvec3 tangent = glm::normalize(trefoil(t + 1e-4) - trefoil(t - 1e-4));
    glm::dvec3 normal = glm::normalize(glm::cross(tangent, glm::dvec3(0.0, 0.0, 1.0)));
    const glm::dvec3 binormal = glm::cross(tangent, normal);
    // The tube's radius is 0.45 ± 0.06, with six ribs round it that twist nine times along the
    // knot.
    const double r = 0.45 + 0.06 * std::sin(a * 6.0 + t * 9.0); // ribbed tube
    return glm::vec3(c + r * (std::cos(a) * normal + std::sin(a) * binormal));
}

glm::vec3 terrain(double u, double v) {
    const double x = u * 2.0 - 1.0;
    const double z = v * 2.0 - 1.0;
    double h = 0.0;
    double amp = 0.35;
    double freq = 2.0;
    // Five octaves: the amplitude halves and the frequency grows 2.1 times each time, and each
    // octave's axes turn 0.7 radians further; 1 - |sin·cos| peaks where the product is zero,
    // giving ridge lines.
    for (int octave = 0; octave < 5; ++octave) {
        // Ridges: folded sines at turning angles.
        const double angle = 0.7 * octave;
        const double px = x * std::cos(angle) - z * std::sin(angle);
        const double pz = x * std::sin(angle) + z * std::cos(angle);
        h += amp * (1.0 - std::fabs(std::sin(freq * px + 1.3 * octave) *
                                    std::cos(freq * 0.8 * pz - 0.7 * octave)));
        amp *= 0.5;
        freq *= 2.1;
    }
    // A Gaussian dip centred at x = 0.35, z = -0.2, falling to 1/e at a distance of about 0.24.
    const double crater = std::exp(-((x - 0.35) * (x - 0.35) + (z + 0.2) * (z + 0.2)) * 18.0);
    h = h - 0.5 * crater - 0.35;
    return {static_cast<float>(x), static_cast<float>(h * 0.6), static_cast<float>(z)};
}

glm::vec3 flower(double u, double v) {
    const double r = u;
    const double a = v * 2.0 * kPi;
    // |cos 3a| has six peaks round the circle, one per petal; the 0.6 power widens them.
    const double petal = std::pow(std::fabs(std::cos(3.0 * a)), 0.6);
    // Petal tips reach r, and the gaps between them 0.35 r.
    const double reach = r * (0.35 + 0.65 * petal);
    const double cup = r * r * (0.9 - 0.5 * petal) + 0.08 * std::sin(r * 14.0) * r;
    return {static_cast<float>(reach * std::cos(a)), static_cast<float>(cup),
            static_cast<float>(reach * std::sin(a))};
}

glm::vec3 kleinBottle(double u, double v) {
    const double a = u * 2.0 * kPi;
    const double b = v * 2.0 * kPi;
    const double r = 2.5;
    // The a/2 terms turn the figure-eight cross-section half a turn round the loop, so its ends
    // meet flipped.
    const double w = r + std::cos(a / 2.0) * std::sin(b) - std::sin(a / 2.0) * std::sin(2.0 * b);
    return {static_cast<float>(w * std::cos(a)), static_cast<float>(w * std::sin(a)),
            static_cast<float>(std::sin(a / 2.0) * std::sin(b) +
                               std::cos(a / 2.0) * std::sin(2.0 * b))};
}

} // namespace

std::vector<SampledSurface> buildSurfaces() {
    std::vector<SampledSurface> all;
    // Each model has its own grid side, from 144 to 170.
    all.push_back(sample("mesh_1_fixed", 150, shell, {0.55f, 0.3f, 0.2f}, {1.0f, 0.85f, 0.6f}));
    all.push_back(sample("mesh_2_fixed", 170, torusKnot, {0.15f, 0.25f, 0.6f}, {0.5f, 0.9f, 1.0f}));
    all.push_back(sample("mesh_3_fixed", 160, terrain, {0.1f, 0.35f, 0.15f}, {0.9f, 0.9f, 0.8f}));
    all.push_back(sample("mesh_4_fixed", 144, flower, {0.6f, 0.15f, 0.35f}, {1.0f, 0.8f, 0.3f}));
    all.push_back(
        sample("mesh_5_fixed", 156, kleinBottle, {0.35f, 0.2f, 0.55f}, {0.7f, 1.0f, 0.8f}));
    return all;
}

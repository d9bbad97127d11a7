#pragma once

#include <glm/vec3.hpp>

#include <string>
#include <vector>

// A model sampled on a square grid of (u, v) in [0, 1]: vertex i lies at row i / side and
// column i % side, so a picture laid over the same grid in row order wraps the surface.
struct SampledSurface {
    std::string name;
    int side = 0;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> colours; // 0..1
};

// The five models, in file order: a spiral shell, a trefoil torus knot, a ridged terrain,
// a six-petalled flower and a figure-eight Klein bottle. Each fits a sphere of radius 90.
std::vector<SampledSurface> buildSurfaces();

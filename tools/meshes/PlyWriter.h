#pragma once

#include "Surfaces.h"

#include <string>

// Writes the surface as ASCII PLY: per vertex x y z (float), red green blue alpha (uchar) and
// the texture coordinate s t (its grid position, 0..1). False when the file cannot be written.
bool writePly(const SampledSurface& surface, const std::string& path);

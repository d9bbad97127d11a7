#pragma once

#include <string>

// Writes 84 short stereo AIFF files "12.aif".."95.aif" into a fresh temporary folder and
// returns it: enough for the sampler to take note-ons, without the generated bundle.
std::string writeTinySampleBank();

#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::of {

// RGBA pixels of the current GL read buffer, width x height from the bottom-left corner,
// returned top row first.
std::vector<std::uint8_t> readFramebuffer(int width, int height);

// Writes top-row-first RGBA pixels as an opaque RGB PNG (alpha dropped): a regular file or
// nothing yet, in a folder that exists (see writeOutputFile). False (logged) on failure.
bool writePng(const std::string& path, int width, int height,
              const std::vector<std::uint8_t>& rgba);

} // namespace platform::of

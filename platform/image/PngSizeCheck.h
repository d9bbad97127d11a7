#pragma once

#include <string>

// stb_image sizes its PNG buffers from what the file claims: each IDAT chunk's length (it
// grows its buffer to hold the chunk before reading it) and the header's width and height (the
// buffer it inflates into). This refuses a PNG whose chunks claim more bytes than the file
// holds, or whose pixels could not come out of all of its compressed data, and one whose first
// IDAT chunk is empty.
class PngSizeCheck {
public:
    // Deflate turns one byte into at most 1032.
    static constexpr double kMaxInflateRatio = 1032.0;

    // Empty when the file is no PNG or claims nothing impossible; else what is wrong.
    static std::string problemWith(const std::string& path);
};

#pragma once

#include <string>

// Every check an image file passes before stb_image decodes it: a PNG or JPEG signature (stb
// takes almost any bytes for a TGA), nothing in its headers the decoder would trust beyond what
// the file holds, and no side over kMaxSide pixels (no image of the app comes near it).
class ImageFileCheck {
public:
    static constexpr int kMaxSide = 16384;

    // Empty when the file may go to the decoder, or cannot be opened (the decoder says so);
    // else what is wrong with it.
    static std::string problemWith(const std::string& path);
};

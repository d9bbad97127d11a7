#pragma once

#include <string>

// Every check an image file passes before a decoder reads it: a PNG or JPEG signature (stb
// takes almost any bytes for a TGA), nothing in its headers the decoder would trust beyond what
// the file holds, and no PNG with a side over kMaxSide pixels (no image of the app comes near
// it; the JPEG decoder applies the same limit once it has read the header).
class ImageFileCheck {
public:
    static constexpr int kMaxSide = 16384;

    enum class Format { Png, Jpeg, Other, Unreadable };
    // From the signature; JPEG may start with fill bytes before its start-of-image marker.
    static Format formatOf(const std::string& path);

    // Empty when the file, of the format formatOf gave, may go to the decoder, or cannot be
    // opened (the decoder says so); else what is wrong with it.
    static std::string problemWith(const std::string& path, Format format);
};

#pragma once

#include <string>

// What stb_image 2.27 (Debian 12's) would trust in a JPEG before it decodes it: the symbol
// counts of the Huffman tables (it writes past its table arrays when they add up to more than
// 256) and the frame's size (it allocates for it and decodes missing data as zeros, so 760
// bytes claiming 16384 x 16384 pixels keep it busy for minutes).
class JpegFileCheck {
public:
    // Every minimum coded unit takes at least one bit of compressed data.
    static constexpr double kMaxUnitsPerByte = 8.0;

    // Empty when the file is no JPEG (judged by the decoder) or claims nothing impossible;
    // else what is wrong with it.
    static std::string problemWith(const std::string& path);
};

#pragma once

#include <string>

// A JPEG frame larger than its data could code: the decoder allocates for the whole frame and
// decodes missing data as zeros, so 760 bytes claiming 16384 x 16384 pixels would keep it busy
// for minutes.
class JpegFileCheck {
public:
    // Every minimum coded unit takes at least one bit of compressed data.
    static constexpr double kMaxUnitsPerByte = 8.0;

    // Empty when the file is no JPEG (judged by the decoder) or claims nothing impossible;
    // else what is wrong with it.
    static std::string problemWith(const std::string& path);
};

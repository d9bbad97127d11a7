#pragma once

#include "platform/image/DecodedImage.h"

#include <optional>
#include <string>
#include <vector>

// JPEG through libjpeg-turbo, which checks every table a scan uses (stb_image 2.27 reads
// Huffman tables a file never defined, and leaves the blocks a progressive file never codes
// uninitialised). Grey files give one channel, colour (YCbCr, RGB, CMYK, YCCK) three.
class JpegDecoder {
public:
    // A progressive file of more scans than this is refused: each scan decodes the whole
    // image again, so a few kilobytes of empty scans could keep the decoder busy for minutes.
    static constexpr int kMaxScans = 500;

    static std::optional<DecodedImage> decode(const std::vector<unsigned char>& bytes, int maxSide,
                                              std::string& problem, std::string& warning);
};

#pragma once

#include <string>

// stb_image 2.27 (Debian 12's) trusts the symbol counts of a JPEG's Huffman tables and writes
// past its table arrays when they add up to more than 256. This finds such a table first, at
// every place the decoder could take one from.
class JpegTableCheck {
public:
    // True when `path` is a JPEG file with a Huffman table of more than 256 symbols. Anything
    // else (not a JPEG, a file cut short, an unreadable file) is for the decoder to judge.
    static bool hasOversizedHuffmanTable(const std::string& path);
};

#pragma once

#include <optional>
#include <string>
#include <vector>

// An image file's pixels, 8 bits a sample, rows top to bottom.
struct DecodedImage {
    int width = 0;
    int height = 0;
    int channels = 0; // 1 grey, 2 grey and alpha, 3 RGB, 4 RGBA
    std::vector<unsigned char> pixels;
};

// Checks the file (ImageFileCheck) and decodes it: JPEG through libjpeg-turbo, PNG through
// stb_image. `channels` 0 keeps what the file stores; 1 to 4 converts to that many. On failure,
// nullopt and `problem` says why; a JPEG decoded despite corrupt data leaves the decoder's
// warning in `warning`.
std::optional<DecodedImage> decodeImageFile(const std::string& path, int channels,
                                            std::string& problem, std::string& warning);

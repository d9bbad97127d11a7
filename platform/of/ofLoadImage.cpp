/*
 * Loads through a temporary image, then moves its pixels out, empty on failure.
 */
#include "platform/of/ofImage.h"

#include <utility>

bool ofLoadImage(ofPixels& pixels, const std::string& path) {
    ofImage image;
    const bool loaded = image.load(path);
    pixels = std::move(image.getPixels());
    return loaded && pixels.isAllocated();
}

// Images as the scenes load them (ofImage from a file of the bundle, then the pixel reads and
// the resize they make) and as the interface files name them (a view layer image).

#include "platform/of/ofImage.h"
#include "platform/ui/Image.h"
#include "tests/fuzz/FuzzScratch.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = FuzzScratch::shared().write("image.jpg", data, size);
    ofImage image;
    if (image.load(path)) {
        const int w = static_cast<int>(image.getWidth());
        const int h = static_cast<int>(image.getHeight());
        image.getColor(w / 2, h / 2);
        image.getColor(w - 1, h - 1);
        image.resize(8, 8);
    }
    ui::Image::fromFile(path);
    return 0;
}

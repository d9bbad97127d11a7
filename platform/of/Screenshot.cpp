/*
 * Captures the GL framebuffer as top-down RGBA and writes it as a PNG through writeOutputFile.
 * readFramebuffer's output is the layout that writePng expects.
 */
#include "platform/of/Screenshot.h"

#include "platform/foundation/Log.h"
#include "platform/of/OutputFile.h"

#include <GL/gl.h>
#include <stb/stb_image_write.h>

#include <cstring>

namespace platform::of {

std::vector<std::uint8_t> readFramebuffer(int width, int height) {
    if (width <= 0 || height <= 0) {
        return {};
    }
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<std::uint8_t> pixels(row * static_cast<size_t>(height));
    // Packs rows tightly, width*4 bytes apart, to match the size of the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL's rows run bottom-up; images run top-down.
    std::vector<std::uint8_t> swap(row);
    // Swaps rows in pairs from both ends; with an odd height the middle row stays put, so a height
    // of 3 swaps only rows 0 and 2.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        std::uint8_t* a = pixels.data() + row * static_cast<size_t>(top);
        std::uint8_t* b = pixels.data() + row * static_cast<size_t>(bottom);
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    return pixels;
}

bool writePng(const std::string& path, int width, int height,
              const std::vector<std::uint8_t>& rgba) {
    // A longer buffer is accepted; only its first width*height pixels are used.
    if (width <= 0 || height <= 0 ||
        rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        log("screenshot: no pixels for %s", path.c_str());
        return false;
    }
    // Opaque RGB: what the window shows, whatever alpha the scene left in the pixels.
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<std::uint8_t> rgb(count * 3);
    for (size_t i = 0; i < count; ++i) {
        std::memcpy(&rgb[i * 3], &rgba[i * 4], 3);
    }
    // Encoded in memory, then written as the state dump is: only ever a regular file.
    std::string png;
    // stb calls this with successive chunks of the encoded PNG, and each chunk is appended to png.
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                   static_cast<size_t>(size));
    };
    // The stride is width*3 because the rgb rows are tightly packed.
    if (stbi_write_png_to_func(append, &png, width, height, 3, rgb.data(), width * 3) == 0) {
        log("screenshot: cannot encode %s", path.c_str());
        return false;
    }
    return writeOutputFile(path, png, "screenshot");
}

} // namespace platform::of

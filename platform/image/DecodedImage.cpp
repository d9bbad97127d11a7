/*
 * Decodes an image file into 8-bit pixels with the requested channel count, where 0 keeps the
 * file's own. ImageFileCheck rejects a file first; a JPEG goes to JpegDecoder and is then
 * converted by convert, while any other file goes to stb_image, which converts as it loads.
 * Failures return nothing with the reason in problem.
 */
#include "platform/image/DecodedImage.h"

#include "platform/image/ImageFileCheck.h"
#include "platform/image/JpegDecoder.h"

#include <stb/stb_image.h>

#include <fstream>
#include <iterator>

namespace {

// stb_image's conversions between channel counts: grey from RGB by its luma weights, an added
// alpha opaque.
DecodedImage convert(DecodedImage image, int channels) {
    // 0 means the decoder's own channel count, so the image is returned unchanged.
    if (channels == 0 || channels == image.channels) {
        return image;
    }
    const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
    std::vector<unsigned char> out(count * static_cast<std::size_t>(channels));
    const int from = image.channels;
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* s = image.pixels.data() + i * static_cast<std::size_t>(from);
        unsigned char* d = out.data() + i * static_cast<std::size_t>(channels);
        const bool colour = from >= 3;
        // The weights sum to 256, so the shift divides by 256: white (255,255,255) stays 255, and
        // pure red (255,0,0) gives 255*77>>8 = 76.
        const unsigned char grey =
            colour ? static_cast<unsigned char>((s[0] * 77 + s[1] * 150 + s[2] * 29) >> 8) : s[0];
        // Alpha comes from grey+alpha or RGBA input; input without alpha is opaque.
        const unsigned char alpha = from == 2 ? s[1] : from == 4 ? s[3] : 255;
        switch (channels) {
        case 1:
            d[0] = grey;
            break;
        case 2:
            d[0] = grey;
            d[1] = alpha;
            break;
        // RGB and RGBA outputs: colour input is copied, and grey input is repeated into all three.
        default:
            d[0] = colour ? s[0] : grey;
            d[1] = colour ? s[1] : grey;
            d[2] = colour ? s[2] : grey;
            if (channels == 4) {
                d[3] = alpha;
            }
            break;
        }
    }
    image.pixels = std::move(out);
    image.channels = channels;
    return image;
}

} // namespace

std::optional<DecodedImage> decodeImageFile(const std::string& path, int channels,
                                            std::string& problem, std::string& warning) {
    const ImageFileCheck::Format format = ImageFileCheck::formatOf(path);
    // An empty problem means the file passed the checks.
    problem = ImageFileCheck::problemWith(path, format);
    if (!problem.empty()) {
        return std::nullopt;
    }
    if (format == ImageFileCheck::Format::Jpeg) {
        std::ifstream in(path, std::ios::binary);
        const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                               std::istreambuf_iterator<char>());
        auto image = JpegDecoder::decode(bytes, ImageFileCheck::kMaxSide, problem, warning);
        if (!image) {
            return std::nullopt;
        }
        return convert(std::move(*image), channels);
    }
    // A PNG, or a file that cannot be opened (stb says so).
    int w = 0;
    int h = 0;
    int n = 0;
    // Given a nonzero channels, stbi_load converts to that count itself; n receives the file's own
    // count either way.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, channels);
    if (data == nullptr) {
        const char* reason = stbi_failure_reason();
        problem = reason != nullptr ? reason : "unknown error";
        return std::nullopt;
    }
    DecodedImage image;
    image.width = w;
    image.height = h;
    // The buffer holds the requested count, or the file's count when 0 was asked for.
    image.channels = channels != 0 ? channels : n;
    // The pixels are copied out because stb's buffer must be released with stbi_image_free.
    image.pixels.assign(data, data + static_cast<std::size_t>(w) * h * image.channels);
    stbi_image_free(data);
    return image;
}

/*
 * Decodes a JPEG held in memory with libjpeg-turbo. Each fatal libjpeg error becomes a longjmp
 * back into run, which then returns false and leaves its message in the heap-held Decoding. A
 * progress hook refuses files with too many scans, and the header's size is checked against
 * maxSide before the image buffer is allocated. decode owns the Decoding, reduces CMYK output to
 * RGB, and copies the message or the first warning out to the caller.
 */
#include "platform/image/JpegDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <new>

#include <jpeglib.h>

namespace {

struct ErrorManager {
    jpeg_error_mgr base; // first, so libjpeg's pointer to it is a pointer to this
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    char warning[JMSG_LENGTH_MAX];
};

// Everything the decoding changes lives here, on the heap: after a longjmp, locals changed
// since setjmp would hold indeterminate values.
struct Decoding {
    jpeg_decompress_struct info{};
    ErrorManager err{};
    jpeg_progress_mgr progress{};
    DecodedImage image;
    bool cmyk = false;
};

[[noreturn]] void fail(j_common_ptr info) {
    auto* err = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, err->message);
    // This lands in run's setjmp with a nonzero value, so the decompressor is destroyed and run
    // returns false.
    std::longjmp(err->jump, 1);
}

// Warnings (corrupt data the decoder worked around) are kept, the first one's text too;
// trace messages are dropped.
void keepWarning(j_common_ptr info, int level) {
    // libjpeg passes -1 for a warning and 0 or more for trace levels.
    if (level >= 0) {
        return;
    }
    auto* err = reinterpret_cast<ErrorManager*>(info->err);
    if (info->err->num_warnings++ == 0) {
        (*info->err->format_message)(info, err->warning);
    }
}

void limitScans(j_common_ptr info) {
    auto* d = reinterpret_cast<j_decompress_ptr>(info);
    // libjpeg calls the progress monitor while it decodes, and input_scan_number counts the scans
    // begun so far. The first scan past kMaxScans (501) stops the decode with this message.
    if (d->input_scan_number > JpegDecoder::kMaxScans) {
        auto* err = reinterpret_cast<ErrorManager*>(info->err);
        std::snprintf(err->message, sizeof err->message, "more than %d progressive scans",
                      JpegDecoder::kMaxScans);
        std::longjmp(err->jump, 1);
    }
}

// Only trivially destructible locals below the setjmp: a longjmp skips no destructor.
bool run(Decoding& d, const std::vector<unsigned char>& bytes, int maxSide) {
    d.info.err = jpeg_std_error(&d.err.base);
    d.err.base.error_exit = fail;
    d.err.base.emit_message = keepWarning;
    if (setjmp(d.err.jump) != 0) {
        jpeg_destroy_decompress(&d.info);
        return false;
    }
    // The error manager is installed before jpeg_create_decompress, so errors raised during
    // creation already go through fail.
    jpeg_create_decompress(&d.info);
    d.progress.progress_monitor = limitScans;
    d.info.progress = &d.progress;
    jpeg_mem_src(&d.info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&d.info, TRUE);
    // The size is checked before jpeg_start_decompress and the resize below, so an oversized
    // header fails before anything is allocated for its pixels.
    if (d.info.image_width > static_cast<JDIMENSION>(maxSide) ||
        d.info.image_height > static_cast<JDIMENSION>(maxSide)) {
        std::snprintf(d.err.message, sizeof d.err.message, "%ux%u pixels, more than %d on a side",
                      d.info.image_width, d.info.image_height, maxSide);
        jpeg_destroy_decompress(&d.info);
        return false;
    }
    switch (d.info.jpeg_color_space) {
    case JCS_GRAYSCALE:
        d.info.out_color_space = JCS_GRAYSCALE;
        break;
    case JCS_CMYK:
    case JCS_YCCK:
        // CMYK and YCCK files both come out as four-channel CMYK, which cmykToRgb reduces to three
        // channels after run returns.
        d.info.out_color_space = JCS_CMYK;
        d.cmyk = true;
        break;
    default:
        d.info.out_color_space = JCS_RGB;
        break;
    }
    jpeg_start_decompress(&d.info);
    const std::size_t stride =
        static_cast<std::size_t>(d.info.output_width) * d.info.output_components;
    try {
        d.image.pixels.resize(stride * d.info.output_height);
    } catch (const std::bad_alloc&) {
        std::snprintf(d.err.message, sizeof d.err.message, "out of memory for %ux%u pixels",
                      d.info.output_width, d.info.output_height);
        jpeg_destroy_decompress(&d.info);
        return false;
    }
    // Rows are read one at a time straight into the image buffer. An error inside
    // jpeg_read_scanlines still jumps back to the setjmp.
    while (d.info.output_scanline < d.info.output_height) {
        JSAMPROW row = d.image.pixels.data() + stride * d.info.output_scanline;
        jpeg_read_scanlines(&d.info, &row, 1);
    }
    d.image.width = static_cast<int>(d.info.output_width);
    d.image.height = static_cast<int>(d.info.output_height);
    d.image.channels = d.info.output_components;
    jpeg_finish_decompress(&d.info);
    jpeg_destroy_decompress(&d.info);
    return true;
}

// Adobe's CMYK, as such files store it (inverted), to RGB.
void cmykToRgb(DecodedImage& image) {
    const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
    unsigned char* p = image.pixels.data();
    // The conversion works in place: pixel i's output starts at i*3, never past its input at i*4,
    // and each byte is read before it is overwritten. With c 200 and k 128, (200*128+127)/255
    // gives 100.
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned k = p[i * 4 + 3];
        for (int c = 0; c < 3; ++c) {
            p[i * 3 + c] = static_cast<unsigned char>((p[i * 4 + c] * k + 127) / 255);
        }
    }
    image.pixels.resize(count * 3);
    image.channels = 3;
}

} // namespace

std::optional<DecodedImage> JpegDecoder::decode(const std::vector<unsigned char>& bytes,
                                                int maxSide, std::string& problem,
                                                std::string& warning) {
    auto d = std::make_unique<Decoding>();
    // On failure, err.message holds what fail, limitScans or the size and memory checks wrote.
    if (!run(*d, bytes, maxSide)) {
        problem = d->err.message;
        return std::nullopt;
    }
    if (d->err.base.num_warnings > 0) {
        warning = d->err.warning;
    }
    if (d->cmyk) {
        cmykToRgb(d->image);
    }
    return std::move(d->image);
}

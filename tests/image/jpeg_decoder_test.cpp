// JPEG decoding: the channels and colours each kind of file gives, corrupt data decoded with a
// warning, and a progressive file that asks for more scans than any real one has.

#include "platform/image/JpegDecoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

// A uniform picture encoded by libjpeg's compressor (only its decoder is under test).
std::vector<unsigned char> encode(int width, int height, J_COLOR_SPACE space, int components,
                                  const std::vector<unsigned char>& pixel, bool progressive) {
    jpeg_compress_struct info{};
    jpeg_error_mgr err{};
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = space;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    if (progressive) {
        jpeg_simple_progression(&info);
    }
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * components);
    for (int x = 0; x < width; ++x) {
        std::copy(pixel.begin(), pixel.end(), row.begin() + x * components);
    }
    while (info.next_scanline < info.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&info, &r, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<unsigned char> bytes(out, out + size);
    std::free(out);
    return bytes;
}

TEST(JpegDecoder, EachKindOfFileGivesItsChannelsAndColours) {
    const struct {
        const char* kind;
        J_COLOR_SPACE space;
        std::vector<unsigned char> stored;
        bool progressive;
        std::vector<int> expected;
    } cases[] = {
        {"grey", JCS_GRAYSCALE, {90}, false, {90}},
        {"colour", JCS_RGB, {200, 100, 50}, false, {200, 100, 50}},
        {"progressive colour", JCS_RGB, {20, 180, 240}, true, {20, 180, 240}},
        // Adobe's CMYK is stored inverted: each colour times black over 255.
        {"CMYK", JCS_CMYK, {255, 128, 0, 200}, false, {200, 100, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const auto bytes =
            encode(24, 16, c.space, static_cast<int>(c.stored.size()), c.stored, c.progressive);
        std::string problem;
        std::string warning;
        const auto image = JpegDecoder::decode(bytes, 16384, problem, warning);
        ASSERT_TRUE(image) << problem;
        EXPECT_TRUE(warning.empty()) << warning;
        EXPECT_EQ(image->width, 24);
        EXPECT_EQ(image->height, 16);
        ASSERT_EQ(image->channels, static_cast<int>(c.expected.size()));
        ASSERT_EQ(image->pixels.size(), 24u * 16u * c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            // The middle pixel; quality 100 leaves a level or two of rounding.
            const std::size_t at = (8u * 24u + 12u) * c.expected.size() + i;
            EXPECT_NEAR(image->pixels[at], c.expected[i], 3) << "channel " << i;
        }
    }
}

TEST(JpegDecoder, ATruncatedFileDecodesWithAWarningAndOneTooLargeIsRefused) {
    const auto bytes = encode(64, 64, JCS_RGB, 3, {10, 20, 30}, false);
    std::string problem;
    std::string warning;
    // Cut halfway through the coded data.
    std::size_t sos = 0;
    while (sos + 1 < bytes.size() && !(bytes[sos] == 0xff && bytes[sos + 1] == 0xda)) {
        ++sos;
    }
    const std::vector<unsigned char> cut(
        bytes.begin(), bytes.begin() + static_cast<long>((sos + bytes.size()) / 2));
    const auto image = JpegDecoder::decode(cut, 16384, problem, warning);
    ASSERT_TRUE(image) << problem;
    EXPECT_FALSE(warning.empty());
    EXPECT_EQ(image->width, 64);

    warning.clear();
    EXPECT_FALSE(JpegDecoder::decode(bytes, 63, problem, warning));
    EXPECT_EQ(problem, "64x64 pixels, more than 63 on a side");
}

// Each scan decodes the whole image again: a file of a few kilobytes that repeats one scan
// would keep the decoder busy far beyond any real picture.
TEST(JpegDecoder, AProgressiveFileOfTooManyScansIsRefused) {
    const auto bytes = encode(16, 16, JCS_RGB, 3, {1, 2, 3}, true);
    // The last scan, from its SOS marker to the end-of-image marker.
    std::size_t last = std::string::npos;
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
        if (bytes[i] == 0xff && bytes[i + 1] == 0xda) {
            last = i;
        }
    }
    ASSERT_NE(last, std::string::npos);
    const std::vector<unsigned char> scan(bytes.begin() + static_cast<long>(last), bytes.end() - 2);
    for (const int repeats : {1, JpegDecoder::kMaxScans}) {
        SCOPED_TRACE(repeats);
        std::vector<unsigned char> file(bytes.begin(), bytes.end() - 2);
        for (int r = 0; r < repeats; ++r) {
            file.insert(file.end(), scan.begin(), scan.end());
        }
        file.insert(file.end(), {0xff, 0xd9});
        std::string problem;
        std::string warning;
        const auto image = JpegDecoder::decode(file, 16384, problem, warning);
        if (repeats == 1) {
            EXPECT_TRUE(image) << problem;
        } else {
            EXPECT_FALSE(image);
            EXPECT_EQ(problem, "more than 500 progressive scans");
        }
    }
}

} // namespace

// Interface images come from the bundle, which a user can edit: a file the decoder could not
// trust is refused with one log line before stb_image sees it, as the scenes' images are.

#include "platform/ui/Image.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path outDir() {
    fs::path d = fs::path(UI_TEST_DATA);
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(InterfaceImage, FilesTheDecoderCouldNotTrustAreRefusedWithALogLine) {
    const fs::path dir = outDir();
    unsigned char px[8 * 8 * 3];
    for (std::size_t i = 0; i < sizeof px; ++i) {
        px[i] = static_cast<unsigned char>(i * 5);
    }
    ASSERT_NE(stbi_write_png((dir / "good.png").c_str(), 8, 8, 3, px, 8 * 3), 0);
    ASSERT_NE(stbi_write_jpg((dir / "good.jpg").c_str(), 8, 8, 3, px, 90), 0);
    ASSERT_NE(stbi_write_tga((dir / "picture.tga").c_str(), 8, 8, 3, px), 0);
    std::ofstream(dir / "text.png") << "not an image";
    // A Huffman table whose 16 symbol counts add up to more than 256: stb 2.27 wrote past its
    // tables decoding it.
    std::string jpeg = readAll(dir / "good.jpg");
    const std::size_t dht = jpeg.find("\xff\xc4");
    ASSERT_NE(dht, std::string::npos);
    jpeg[dht + 5 + 14] = '\xff';
    jpeg[dht + 5 + 15] = '\xff';
    std::ofstream(dir / "huffman.jpg", std::ios::binary) << jpeg;
    const std::vector<unsigned char> row(16385, 200);
    ASSERT_NE(stbi_write_png((dir / "wide.png").c_str(), 16385, 1, 1, row.data(), 16385), 0);

    // The problem in our words; the decoder's own for the broken table.
    const struct {
        const char* name;
        const char* problem;
    } cases[] = {
        {"text.png", "neither a PNG nor a JPEG file"},
        {"picture.tga", "neither a PNG nor a JPEG file"},
        {"huffman.jpg", nullptr},
        {"wide.png", "16385x1 pixels, more than 16384 on a side"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        EXPECT_EQ(ui::Image::fromFile((dir / c.name).string()), nullptr);
        const std::string log = testing::internal::GetCapturedStderr();
        const std::string head = "image \"" + (dir / c.name).string() + "\" could not be read: ";
        if (c.problem != nullptr) {
            EXPECT_EQ(log, head + c.problem + "\n");
        } else {
            EXPECT_EQ(log.rfind(head, 0), 0u) << log;
            EXPECT_EQ(log.find('\n'), log.size() - 1) << log;
        }
    }
    for (const char* name : {"good.png", "good.jpg"}) {
        SCOPED_TRACE(name);
        const auto image = ui::Image::fromFile((dir / name).string());
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->pixelWidth(), 8);
        EXPECT_EQ(image->pixelHeight(), 8);
    }
}

} // namespace

// The of* helpers the scenes call: range mapping, colours with their byte/float rules,
// random numbers, simplex noise, images and PLY meshes.

#include "platform/foundation/Bundle.h"
#include "platform/of/PointerEvents.h"
#include "platform/of/ofColor.h"
#include "platform/of/ofEasyCam.h"
#include "platform/of/ofImage.h"
#include "platform/of/ofMath.h"
#include "platform/of/ofMesh.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

// Each call deletes and recreates helpers_out/<name> under the working directory, so a test always
// starts from an empty directory and a file left by an earlier run cannot make a load succeed.
fs::path outDir(const char* name) {
    fs::path d = fs::current_path() / "helpers_out" / name;
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

// The expected values follow c + (v - a) / (b - a) * (d - c). For example, 1 in [0, 3] to [0.6, 1]
// gives 0.6 + 0.4 / 3 ≈ 0.7333, and 2 in [0, 1] to [0, 10] gives 20 unless clamping is asked for.
TEST(OfMap, LinearUnclampedUnlessAskedAndNarrowInputGivesTheLowerEnd) {
    struct Case {
        float v, a, b, c, d;
        bool clamp;
        float expected;
    };
    // In the reversed case, -1 maps to 10 + (-1) * (0 - 10) = 20, and clamping holds it at 10, the
    // larger output end. In the last case, 1.0f + FLT_EPSILON / 2 rounds back to 1.0f, so a equals
    // b and the input range is empty.
    const Case cases[] = {
        {0.0f, 0.0f, 3.0f, 0.6f, 1.0f, false, 0.6f},
        {1.0f, 0.0f, 3.0f, 0.6f, 1.0f, false, 0.6f + 0.4f / 3.0f},
        {2.0f, 0.0f, 3.0f, 2.0f, 8.0f, false, 6.0f},
        {1.0f, 0.001f, 1.5f, 0.1f, 3.0f, false, 0.1f + 0.999f * 2.9f / 1.499f},
        {2.0f, 0.0f, 1.0f, 0.0f, 10.0f, false, 20.0f}, // beyond the range: not clamped
        {2.0f, 0.0f, 1.0f, 0.0f, 10.0f, true, 10.0f},  // clamped
        {-1.0f, 0.0f, 1.0f, 10.0f, 0.0f, true, 10.0f}, // reversed output, clamped
        {5.0f, 1.0f, 1.0f + FLT_EPSILON / 2, 3.0f, 9.0f, false, 3.0f},
    };
    for (const auto& c : cases) {
        // The tolerance of 1e-5 absorbs float rounding in the division; it is far below any
        // difference between the cases.
        EXPECT_NEAR(ofMap(c.v, c.a, c.b, c.c, c.d, c.clamp), c.expected, 1e-5f)
            << c.v << " in [" << c.a << ", " << c.b << "] to [" << c.c << ", " << c.d << "]";
    }
}

TEST(OfColor, BlendOfRedAndBlueTruncatesEachHalfAndKeepsTheLeftAlpha) {
    // The cross-fader's colour blend: float times factor, to bytes, added, back to floats.
    ofFloatColor red(1, 0, 0, 1);
    ofFloatColor blue(0, 0, 1, 0.5f);
    ofColor a;
    // Red times 0.5 is 0.5, and 0.5 * 255 = 127.5 truncates to 127. Alpha is not scaled (see the
    // next test), so it stays 1 and becomes 255.
    a.copyFrom(red * 0.5f);
    ofColor b;
    // Blue's alpha of 0.5 is unscaled too, and truncates to 127 like the colour channel.
    b.copyFrom(blue * 0.5f);
    EXPECT_EQ(a, ofColor(127, 0, 0, 255));
    EXPECT_EQ(b, ofColor(0, 0, 127, 127));
    ofFloatColor sum;
    // The byte sum is 127 + 0 per channel, with alpha taken from the left operand (255, not 255 +
    // 127). Converting back divides each byte by 255.
    sum.copyFrom(a + b);
    EXPECT_FLOAT_EQ(sum.r, 127.0f / 255.0f);
    EXPECT_FLOAT_EQ(sum.g, 0.0f);
    EXPECT_FLOAT_EQ(sum.b, 127.0f / 255.0f);
    EXPECT_FLOAT_EQ(sum.a, 1.0f);
}

TEST(OfColor, ChannelsClampAndSaturate) {
    // Multiplying the channels by 2 gives 1.6, 1.0 and -0.4, which clamp to 1, 1 and 0. Alpha
    // stays 0.3.
    ofFloatColor bright = ofFloatColor(0.8f, 0.5f, -0.2f, 0.3f) * 2.0f;
    EXPECT_FLOAT_EQ(bright.r, 1.0f);
    EXPECT_FLOAT_EQ(bright.g, 1.0f);
    EXPECT_FLOAT_EQ(bright.b, 0.0f);
    EXPECT_FLOAT_EQ(bright.a, 0.3f) << "alpha is not scaled";
    // Channel sums saturate: 200 + 100 = 300 becomes 255, while 100 + 100 = 200 and 0 + 5 = 5 fit.
    // The result keeps the left alpha, 10, rather than adding 200.
    ofColor sum = ofColor(200, 100, 0, 10) + ofColor(100, 100, 5, 200);
    EXPECT_EQ(sum, ofColor(255, 200, 5, 10));
    ofColor bytes;
    // Float to byte clamps and then truncates: 1.5 becomes 255, -1 becomes 0, 0.999 * 255 = 254.7
    // becomes 254, and 0.5 * 255 = 127.5 becomes 127.
    bytes.copyFrom(ofFloatColor(1.5f, -1.0f, 0.999f, 0.5f));
    EXPECT_EQ(bytes, ofColor(255, 0, 254, 127));
}

TEST(OfRandom, StaysInItsRangeAndRepeatsForASeed) {
    // The seed makes the sequence repeatable. The loop interleaves an ofRandom draw with an
    // ofRandomuf draw, and the replay below must consume draws in the same order.
    ofSeedRandom(42);
    std::vector<float> first;
    for (int i = 0; i < 1000; ++i) {
        float v = ofRandom(-2.0f, 3.0f);
        ASSERT_GE(v, -2.0f);
        ASSERT_LT(v, 3.0f);
        first.push_back(v);
        float u = ofRandomuf();
        ASSERT_GE(u, 0.0f);
        ASSERT_LT(u, 1.0f);
    }
    // Equal bounds return that bound, and reversed bounds still give a value in [1, 5), so callers
    // may pass the ends in either order.
    EXPECT_EQ(ofRandom(4.0f, 4.0f), 4.0f);
    float swapped = ofRandom(5.0f, 1.0f);
    EXPECT_GE(swapped, 1.0f);
    EXPECT_LT(swapped, 5.0f);
    ofSeedRandom(42);
    for (float expected : first) {
        ASSERT_EQ(ofRandom(-2.0f, 3.0f), expected);
        ofRandomuf();
    }
}

TEST(OfNoise, SignedNoiseSpansMinusOneToOneSmoothlyAndRepeats) {
    using Fn = float (*)(float, float, float, float);
    // Each lambda wraps one arity in the same four-argument signature and ignores the arguments it
    // does not use, so one loop can test 1D through 4D noise.
    const Fn dims[] = {
        [](float x, float, float, float) { return ofSignedNoise(x); },
        [](float x, float y, float, float) { return ofSignedNoise(x, y); },
        [](float x, float y, float z, float) { return ofSignedNoise(x, y, z); },
        [](float x, float y, float z, float w) { return ofSignedNoise(x, y, z, w); },
    };
    for (int d = 0; d < 4; ++d) {
        float lo = 1.0f;
        float hi = -1.0f;
        float largestStep = 0.0f;
        double sum = 0.0;
        const int n = 20000;
        for (int i = 0; i < n; ++i) {
            // t runs from -100 to about 160 in 20000 steps of 0.013. The other coordinates follow
            // it on offset lines, so higher dimensions move along a diagonal.
            float t = i * 0.013f - 100.0f;
            float v = dims[d](t, t * 0.7f + 3.1f, -t * 0.3f + 7.7f, t * 0.5f - 2.2f);
            ASSERT_GE(v, -1.0f);
            ASSERT_LE(v, 1.0f);
            // The neighbour moves only the first coordinate by 1e-3. A jump of 0.05 or more over
            // so small a step would show a discontinuity.
            float next = dims[d](t + 1e-3f, t * 0.7f + 3.1f, -t * 0.3f + 7.7f, t * 0.5f - 2.2f);
            largestStep = std::max(largestStep, std::fabs(next - v));
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            sum += v;
        }
        EXPECT_LT(lo, -0.4f) << d + 1 << "D reaches well below 0";
        EXPECT_GT(hi, 0.4f) << d + 1 << "D reaches well above 0";
        // The mean over 20000 samples must stay within 0.15 of zero, and the range checks above
        // require the samples to pass below -0.4 and above 0.4.
        EXPECT_LT(std::fabs(sum / n), 0.15) << d + 1 << "D is centred";
        EXPECT_LT(largestStep, 0.05f) << d + 1 << "D is continuous";
        // The same arguments must give the same value twice, since noise carries no state between
        // calls.
        EXPECT_EQ(dims[d](1.5f, 2.5f, 3.5f, 4.5f), dims[d](1.5f, 2.5f, 3.5f, 4.5f));
    }
    // ofNoise is the signed noise moved from [-1, 1] into [0, 1].
    EXPECT_FLOAT_EQ(ofNoise(0.37f, 1.2f, 5.5f, 0.1f),
                    ofSignedNoise(0.37f, 1.2f, 5.5f, 0.1f) * 0.5f + 0.5f);
}

TEST(OfImage, LoadsFromTheBundleReadsColoursAndResizes) {
    fs::path dir = outDir("image");
    platform::Bundle::main().setResourceDirectory(dir.string());
    // A 4 x 2 RGBA picture: left half red, right half half-transparent green.
    unsigned char px[4 * 2 * 4];
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Pixels are stored row-major, 4 per row and 4 bytes each, so a row is 16 bytes. That
            // is the stride passed to stbi_write_png.
            unsigned char* p = px + (y * 4 + x) * 4;
            bool left = x < 2;
            p[0] = left ? 255 : 0;
            p[1] = left ? 0 : 255;
            p[2] = 0;
            p[3] = left ? 255 : 128;
        }
    }
    ASSERT_NE(stbi_write_png((dir / "3.png").c_str(), 4, 2, 4, px, 16), 0);
    ofImage image;
    ASSERT_TRUE(image.load("3.png")) << "relative to the bundle";
    EXPECT_EQ(image.getWidth(), 4.0f);
    EXPECT_EQ(image.getHeight(), 2.0f);
    // getColor takes x before y, so (0, 1) is the left half of the second row.
    EXPECT_EQ(image.getColor(0, 1), ofColor(255, 0, 0, 255));
    EXPECT_EQ(image.getColor(3, 0), ofColor(0, 255, 0, 128));
    // (4, 0) lies one column past the width and reads back as transparent black instead of
    // failing.
    EXPECT_EQ(image.getColor(4, 0), ofColor(0, 0, 0, 0)) << "outside";
    // After resizing 4 x 2 to 8 x 6, the opposite corners still hold the red and green of the
    // original halves.
    image.resize(8, 6);
    EXPECT_EQ(image.getWidth(), 8.0f);
    EXPECT_EQ(image.getHeight(), 6.0f);
    EXPECT_EQ(image.getColor(0, 0).r, 255);
    EXPECT_EQ(image.getColor(7, 5).g, 255);
}

TEST(OfImage, MissingOrBrokenFileLeavesTheImageEmpty) {
    fs::path dir = outDir("broken");
    // This file has a .jpg name but holds text, so the decoder itself must reject it.
    std::ofstream(dir / "bad.jpg") << "not a jpeg";
    for (const char* name : {"missing.jpg", "bad.jpg"}) {
        ofImage image;
        EXPECT_FALSE(image.load((dir / name).string())) << name;
        EXPECT_FALSE(image.getPixels().isAllocated()) << name;
        EXPECT_EQ(image.getWidth(), 0.0f);
        // Resizing an image that never loaded must leave it unallocated.
        image.resize(10, 10); // harmless
        EXPECT_FALSE(image.isAllocated());
    }
}

// No image of the app has a side over 16384 pixels; a larger one is refused from its header.
TEST(OfImage, ASideOver16384PixelsIsRefusedFromTheHeader) {
    fs::path dir = outDir("large");
    const struct {
        int w, h;
        bool loads;
    } cases[] = {{16384, 1, true}, {16385, 1, false}, {1, 16385, false}};
    for (const auto& c : cases) {
        const std::string name = std::to_string(c.w) + "x" + std::to_string(c.h) + ".png";
        SCOPED_TRACE(name);
        // This is a one-channel grey image with every pixel 90, so its rows are w bytes long.
        std::vector<unsigned char> grey(static_cast<std::size_t>(c.w) * c.h, 90);
        ASSERT_NE(stbi_write_png((dir / name).c_str(), c.w, c.h, 1, grey.data(), c.w), 0);
        ofImage image;
        testing::internal::CaptureStderr();
        EXPECT_EQ(image.load((dir / name).string()), c.loads);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(image.isAllocated(), c.loads);
        if (!c.loads) {
            // The log must name the file, close its quote, and give the claimed size and the limit
            // in this wording.
            EXPECT_NE(log.find((dir / name).string() + "\": " + std::to_string(c.w) + "x" +
                               std::to_string(c.h) + " pixels, more than 16384 on a side"),
                      std::string::npos)
                << log;
        }
    }
}

// A frame larger than the data can encode would keep the decoder busy for minutes: refused
// before it is decoded. Broken tables (more than 256 Huffman symbols, which stb_image 2.27 wrote
// past its arrays on; a scan using a table no segment defined, which it read from uninitialised
// memory) are the decoder's to refuse, each with one line naming the file.
TEST(OfImage, AJpegClaimingMoreThanItHoldsIsRefused) {
    fs::path dir = outDir("jpeg");
    unsigned char px[8 * 8 * 3];
    // The cast wraps i * 5 modulo 256, which gives the 8 x 8 RGB image varied content.
    for (std::size_t i = 0; i < sizeof px; ++i) {
        px[i] = static_cast<unsigned char>(i * 5);
    }
    ASSERT_NE(stbi_write_jpg((dir / "good.jpg").c_str(), 8, 8, 3, px, 90), 0);
    std::ifstream in(dir / "good.jpg", std::ios::binary);
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The first DHT segment: FF C4, two length bytes, the class and id, then 16 counts.
    const std::size_t dht = good.find("\xff\xc4");
    ASSERT_NE(dht, std::string::npos);
    std::string overflow = good;
    // dht + 5 is the first of the 16 counts: 2 marker bytes, 2 length bytes and the class/id byte
    // come before it. Setting the counts for lengths 15 and 16 to 255 each already gives 510
    // symbols, more than 256.
    overflow[dht + 5 + 14] = '\xff';
    overflow[dht + 5 + 15] = '\xff';
    // The scan's first component names DC and AC tables 3, which no segment defines.
    const std::size_t sos = good.find("\xff\xda");
    ASSERT_NE(sos, std::string::npos);
    std::string undefinedTable = good;
    // sos + 4 holds the component count and sos + 5 the first component's id. sos + 6 is its table
    // selector byte, with the DC table in the high nibble and the AC table in the low one, so 0x33
    // selects table 3 for both.
    undefinedTable[sos + 6] = '\x33';
    for (const auto& [name, bytes] :
         {std::pair{"overflow.jpg", overflow}, std::pair{"undefined-table.jpg", undefinedTable}}) {
        SCOPED_TRACE(name);
        std::ofstream(dir / name, std::ios::binary) << bytes;
        ofImage image;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(image.load((dir / name).string()));
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(image.isAllocated());
        // rfind with position 0 only matches at the start, so this checks that the log begins with
        // the prefix naming the file.
        EXPECT_EQ(log.rfind("ofImage: cannot load \"" + (dir / name).string() + "\": ", 0), 0u)
            << log;
        // Exactly one newline means each refusal is reported in a single line.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    }

    // And a frame header claiming 16384 x 16384 pixels, which 8 bits a coded unit of 16 x 16
    // pixels (the writer subsamples colour 2 x 2) could not give from this little data.
    std::string huge = good;
    // The length sits at sof + 2 and the precision at sof + 4. Height and width are big-endian
    // 16-bit values at sof + 5 and sof + 7, so the four bytes written at sof + 5 set both to
    // 0x4000 = 16384.
    const std::size_t sof = huge.find("\xff\xc0");
    ASSERT_NE(sof, std::string::npos);
    huge.replace(sof + 5, 4, std::string("\x40\x00\x40\x00", 4));
    std::ofstream(dir / "huge.jpg", std::ios::binary) << huge;
    ofImage hugeImage;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(hugeImage.load((dir / "huge.jpg").string()));
    // The whole log is compared, including the file size that the decoder weighed the claimed size
    // against.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ofImage: cannot load \"" + (dir / "huge.jpg").string() +
                  "\": 16384x16384 pixels cannot come out of " + std::to_string(huge.size()) +
                  " bytes\n");

    // The unedited file still loads with its 8-pixel width and 3 channels, so each refusal above
    // comes from the edited bytes.
    ofImage image;
    EXPECT_TRUE(image.load((dir / "good.jpg").string()));
    EXPECT_EQ(image.getWidth(), 8.0f);
    EXPECT_EQ(image.getPixels().getNumChannels(), 3);
}

// The decoder sizes buffers from a PNG's chunk lengths and header; a file claiming more than
// it holds is refused before that, and so is one whose first IDAT chunk is empty (the decoder
// would copy it to a buffer it has not allocated yet).
TEST(OfImage, APngClaimingMoreThanItHoldsIsRefused) {
    fs::path dir = outDir("png");
    unsigned char px[16 * 16 * 3];
    for (std::size_t i = 0; i < sizeof px; ++i) {
        // The cast wraps i * 3 modulo 256 for the 16 x 16 RGB image.
        px[i] = static_cast<unsigned char>(i * 3);
    }
    ASSERT_NE(stbi_write_png((dir / "good.png").c_str(), 16, 16, 3, px, 16 * 3), 0);
    std::ifstream in(dir / "good.png", std::ios::binary);
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // After the signature: IHDR's length and type, then width and height (big-endian).
    ASSERT_EQ(good.substr(12, 4), "IHDR");
    // This is the offset of the chunk type of the first IDAT. Its 4-byte big-endian length field
    // starts at idat - 4.
    const std::size_t idat = good.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    std::string longChunk = good;
    longChunk.replace(idat - 4, 4, std::string("\x7f\xff\x00\x00", 4));
    std::string emptyFirst = good;
    // This inserts a whole chunk ahead of the real IDAT: 4 zero length bytes, the type, and 4 zero
    // CRC bytes. The result is an empty first IDAT.
    emptyFirst.insert(idat - 4, std::string("\0\0\0\0IDAT\0\0\0\0", 12));
    std::string hugeImage = good;
    // Width at bytes 16 to 19 and height at bytes 20 to 23 both become 0x4000 = 16384.
    hugeImage.replace(16, 8, std::string("\x00\x00\x40\x00\x00\x00\x40\x00", 8));
    // Only the two low bytes of the length are read. For compressed data from a 768-byte image the
    // high two bytes are zero.
    const std::uint32_t idatLength = (static_cast<unsigned char>(good[idat - 2]) << 8) |
                                     static_cast<unsigned char>(good[idat - 1]);
    const struct {
        const char* name;
        std::string bytes;
        std::string logged;
    } cases[] = {
        {"long.png", longChunk, "a chunk claims 2147418112 bytes, more than the file holds"},
        {"empty.png", emptyFirst, "an empty IDAT chunk before any image data"},
        {"huge.png", hugeImage,
         "16384x16384 pixels cannot come out of " + std::to_string(idatLength) +
             " bytes of compressed data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(dir / c.name, std::ios::binary) << c.bytes;
        ofImage image;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(image.load((dir / c.name).string()));
        const std::string log = testing::internal::GetCapturedStderr();
        // The whole log must equal one line in the shared prefix-and-reason form.
        EXPECT_EQ(log,
                  "ofImage: cannot load \"" + (dir / c.name).string() + "\": " + c.logged + "\n");
    }
    // As with the JPEG test, the unchanged file must still load.
    ofImage image;
    EXPECT_TRUE(image.load((dir / "good.png").string()));
}

// Only PNG and JPEG reach the decoder: its TGA reader takes almost any bytes for a picture.
TEST(OfImage, FormatsOtherThanPngAndJpegAreRefused) {
    fs::path dir = outDir("formats");
    unsigned char px[4 * 4 * 3] = {};
    // Both writers produce valid files, so their refusal shows that valid pictures of other
    // formats are turned away too.
    ASSERT_NE(stbi_write_tga((dir / "picture.tga").c_str(), 4, 4, 3, px), 0);
    ASSERT_NE(stbi_write_bmp((dir / "picture.bmp").c_str(), 4, 4, 3, px), 0);
    // The 45 bytes a fuzzer found, which the TGA reader took for a large picture.
    const unsigned char found[] = {
        0xff, 0x00, 0x03, 0xff, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0xf1, 0x17, 0x18, 0x19, 0x1a,
        0x26, 0x08, 0x08, 0xff, 0xff, 0xff, 0x3d, 0x54, 0x00, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08,
        0x70, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x52, 0x4e, 0x53, 0xe6, 0xd7};
    // The bytes are written as they are, with no extension on the file name.
    std::ofstream(dir / "found.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(found), sizeof found);
    for (const char* name : {"picture.tga", "picture.bmp", "found.bin"}) {
        SCOPED_TRACE(name);
        ofImage image;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(image.load((dir / name).string()));
        // Every case gets the same single-line reason, whatever the file holds.
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "ofImage: cannot load \"" + (dir / name).string() +
                      "\": neither a PNG nor a JPEG file\n");
    }
}

TEST(OfMeshPly, ReadsVerticesColoursTexCoordsAndFaces) {
    fs::path dir = outDir("ply");
    // The four vertices carry position, RGBA bytes and texture coordinates. The last one has z =
    // 0.5 and alpha 0, and the face lists all four vertices.
    std::ofstream(dir / "model") << "ply\n"
                                    "format ascii 1.0\n"
                                    "comment made by hand\n"
                                    "element vertex 4\n"
                                    "property float x\nproperty float y\nproperty float z\n"
                                    "property uchar red\nproperty uchar green\n"
                                    "property uchar blue\nproperty uchar alpha\n"
                                    "property float s\nproperty float t\n"
                                    "element face 1\n"
                                    "property list uchar int vertex_indices\n"
                                    "end_header\n"
                                    "0 0 0 255 0 0 255 0 0\n"
                                    "1 0 0 0 255 0 255 1 0\n"
                                    "1 1 0 0 0 255 255 1 1\n"
                                    "0 1 0.5 255 255 255 0 0 1\n"
                                    "4 0 1 2 3\n";
    ofMesh mesh;
    ASSERT_TRUE(mesh.load((dir / "model").string()));
    ASSERT_EQ(mesh.getNumVertices(), 4u);
    EXPECT_EQ(mesh.getVertex(3), glm::vec3(0, 1, 0.5f));
    ASSERT_EQ(mesh.getNumColors(), 4u);
    // Colour bytes are divided by 255, so (0, 255, 0, 255) becomes (0, 1, 0, 1).
    EXPECT_EQ(mesh.getColor(1), ofFloatColor(0, 1, 0, 1));
    EXPECT_EQ(mesh.getColor(3).a, 0.0f);
    ASSERT_EQ(mesh.getNumTexCoords(), 4u);
    EXPECT_EQ(mesh.getTexCoord(2), glm::vec2(1, 1));
    // The header declares no normal properties, so the mesh gets no normals.
    EXPECT_FALSE(mesh.hasNormals());
    EXPECT_EQ(mesh.getIndices(), (std::vector<ofIndexType>{0, 1, 2, 0, 2, 3}))
        << "a quad becomes a triangle fan";
}

TEST(OfMeshPly, BrokenFilesAreRefusedAndLeaveTheMeshEmpty) {
    fs::path dir = outDir("ply_broken");
    const std::string header = "ply\nformat ascii 1.0\nelement vertex 2\n"
                               "property float x\nproperty float y\nproperty float z\n";
    // Each case is rejected for one flaw. "face beyond" names vertex 2 in a mesh of two vertices,
    // and "unknown type" uses a property type the reader does not know.
    const std::pair<const char*, std::string> cases[] = {
        {"not ply", "obj\n"},
        {"binary", "ply\nformat binary_little_endian 1.0\nend_header\n"},
        {"no end", header},
        {"short data", header + "end_header\n0 0 0\n1 1\n"},
        {"not a number", header + "end_header\n0 0 0\n1 x 1\n"},
        {"face beyond", header + "element face 1\nproperty list uchar int vertex_indices\n"
                                 "end_header\n0 0 0\n1 1 1\n3 0 1 2\n"},
        {"unknown type", "ply\nformat ascii 1.0\nelement vertex 1\nproperty quux x\n"},
    };
    for (const auto& [name, text] : cases) {
        std::ofstream(dir / "m") << text;
        ofMesh mesh;
        // This vertex is added before loading. Expecting zero vertices afterwards checks that a
        // failed load clears the mesh rather than keeping earlier content.
        mesh.addVertex({1, 2, 3});
        EXPECT_FALSE(mesh.load((dir / "m").string())) << name;
        EXPECT_EQ(mesh.getNumVertices(), 0u) << name;
    }
    ofMesh none;
    // A file that does not exist fails the same way as a broken one.
    EXPECT_FALSE(none.load((dir / "absent").string()));
}

// Counts in the header are checked before anything is reserved or read for them.
TEST(OfMeshPly, HeaderCountsBeyondWhatTheFileCanHoldAreRefused) {
    fs::path dir = outDir("ply_counts");
    const std::string xyz = "property float x\nproperty float y\nproperty float z\n";
    const struct {
        const char* name;
        std::string text;
        // Where this is non-null, it is a phrase the log must contain. A null value means the file
        // must load with its one vertex.
        const char* logged; // nullptr: loads
    } cases[] = {
        // A mesh costs its vertices at every frame: 10 million stalled a launch for minutes.
        {"over the vertex limit",
         "ply\nformat ascii 1.0\nelement vertex 170001\n" + xyz + "end_header\n0 0 0\n",
         "claims 170001 vertices, more than 170000"},
        {"at the vertex limit, more than the data",
         "ply\nformat ascii 1.0\nelement vertex 170000\n" + xyz + "end_header\n0 0 0\n",
         "claims 170000 vertex items, more than the file holds"},
        // 56 bytes that made 10 million zero vertices: an item without properties was free.
        {"56 bytes claiming ten million vertices",
         "ply\nformat ascii 1.0\nelement vertex 10000000\nend_header\n",
         "claims 10000000 vertices, more than 170000"},
        {"vertices without properties beyond the data",
         "ply\nformat ascii 1.0\nelement vertex 100000\nend_header\n",
         "claims 100000 vertex items, more than the file holds"},
        {"vertices without properties",
         "ply\nformat ascii 1.0\nelement vertex 3\nend_header\n\n\n\n",
         "vertices without properties"},
        {"an empty element of a huge count",
         "ply\nformat ascii 1.0\nelement junk 9000000000000000000\nelement vertex 1\n" + xyz +
             "end_header\n1 2 3\n",
         "claims 9000000000000000000 junk items, more than the file holds"},
        {"an empty element that its lines hold",
         "ply\nformat ascii 1.0\nelement junk 2\nelement vertex 1\n" + xyz +
             "end_header\n\n\n1 2 3\n",
         nullptr},
        {"a list longer than the file",
         "ply\nformat ascii 1.0\nelement vertex 1\n" + xyz +
             "element face 1\nproperty list uchar int vertex_indices\nend_header\n"
             "0 0 0\n1e300 0 0 0\n",
         "bad list length"},
    };
    // The same file name is rewritten for each case, so each load reads only that case's text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(dir / "m") << c.text;
        ofMesh mesh;
        testing::internal::CaptureStderr();
        const bool loaded = mesh.load((dir / "m").string());
        const std::string log = testing::internal::GetCapturedStderr();
        // The case where loading succeeds has two empty junk items, each held by an empty data
        // line, ahead of the single vertex.
        if (c.logged == nullptr) {
            EXPECT_TRUE(loaded) << log;
            EXPECT_EQ(mesh.getNumVertices(), 1u);
            continue;
        }
        EXPECT_FALSE(loaded);
        EXPECT_EQ(mesh.getNumVertices(), 0u);
        // Every refusal must name the file as well as give its reason.
        EXPECT_NE(log.find((dir / "m").string()), std::string::npos) << log;
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    }
}

TEST(OfNode, LookAtPointsMinusZAtTheTargetAndTransformsTranslateRotateScale) {
    ofNode node;
    node.setPosition(10, 0, 0);
    // From (10, 0, 0), the target straight ahead along -z is reached by -Z = (0, 0, -1).
    node.lookAt({10, 0, -50});
    EXPECT_NEAR(glm::length(-node.getZAxis() - glm::vec3(0, 0, -1)), 0.0f, 1e-5f);
    // The up vector (0, 0, 1) is not parallel to the direction (0, 1, 0) toward (10, 100, 0), so
    // lookAt can aim -Z there.
    node.lookAt({10, 100, 0}, {0, 0, 1});
    EXPECT_NEAR(glm::length(-node.getZAxis() - glm::vec3(0, 1, 0)), 0.0f, 1e-5f);
    node.setOrientation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    node.setScale(2.0f);
    // The matrix applies scale, then rotation, then translation to the point.
    glm::vec4 p = node.getGlobalTransformMatrix() * glm::vec4(1, 0, 0, 1);
    EXPECT_NEAR(p.x, 10.0f, 1e-5f); // scaled to (2,0,0), turned to (0,2,0), moved by 10
    EXPECT_NEAR(p.y, 2.0f, 1e-5f);
}

TEST(OfEasyCam, DraggingOrbitsTheTargetAtTheSameDistance) {
    ofEasyCam cam;
    cam.setPosition(0, 0, 200);
    // The distance of 200 is measured from the camera's target.
    EXPECT_FLOAT_EQ(cam.getDistance(), 200.0f);
    // Half the view's width to the right: a quarter turn about the target.
    cam.orbitBy(375.0f, 0.0f, 750.0f, 1334.0f);
    EXPECT_NEAR(cam.getPosition().x, -200.0f, 1e-3f);
    EXPECT_NEAR(cam.getPosition().z, 0.0f, 1e-3f);
    EXPECT_NEAR(cam.getDistance(), 200.0f, 1e-3f);
    glm::vec3 towardTarget = glm::normalize(cam.getTarget() - cam.getPosition());
    EXPECT_NEAR(glm::length(-cam.getZAxis() - towardTarget), 0.0f, 1e-5f) << "still facing it";
    // A drag of 333.5 down a 1334-high view is a quarter of its height, or 45 degrees, so |y| =
    // 200 · sin 45° ≈ 141.42. Only the size of y is checked, not its sign.
    cam.orbitBy(0.0f, 1334.0f / 4.0f, 750.0f, 1334.0f); // a quarter height: 45 degrees
    EXPECT_NEAR(cam.getDistance(), 200.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(cam.getPosition().y), 200.0f * std::sin(glm::radians(45.0f)), 1e-2f);
}

TEST(OfEasyCam, ListensToThePointerOnlyWhileItsInputIsOn) {
    ofEasyCam cam;
    cam.setPosition(0, 0, 100);
    // PointerEvents is shared, so the camera receives these calls only through whatever listening
    // enableMouseInput sets up.
    auto& pointer = platform::of::PointerEvents::shared();
    cam.disableMouseInput();
    pointer.pressed(0, 0);
    pointer.dragged(100, 0);
    pointer.released(100, 0);
    EXPECT_EQ(cam.getPosition(), glm::vec3(0, 0, 100));
    cam.enableMouseInput();
    pointer.pressed(0, 0);
    pointer.dragged(100, 0);
    pointer.released(100, 0);
    // Once input is on, the same drag moves the camera, but its distance of 100 from the target
    // stays the same.
    EXPECT_NE(cam.getPosition(), glm::vec3(0, 0, 100));
    EXPECT_NEAR(cam.getDistance(), 100.0f, 1e-3f);
}

} // namespace

// Sample file headers that lie are refused before STK's reader trusts them: the files here are
// built byte by byte, so what each header claims is written out in the test itself.

#include "audio/SampleFileCheck.h"
#include "audio/SamplerVoice.h"
#include "tests/audio/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <string>

namespace {

// Bytes in a string: GCC 12 warns falsely about pushing onto a vector of bytes.
using Bytes = std::string;
using Rate = std::array<unsigned char, 10>;

// 80-bit extended numbers, as AIFF stores the sample rate.
constexpr Rate k44100 = {0x40, 0x0e, 0xac, 0x44, 0, 0, 0, 0, 0, 0};
constexpr Rate kZero = {};
constexpr Rate kInfinity = {0x7f, 0xff, 0x80, 0, 0, 0, 0, 0, 0, 0};
constexpr Rate kNan = {0x7f, 0xff, 0xc0, 0, 0, 0, 0, 0, 0, 0};
constexpr Rate kMinus44100 = {0xc0, 0x0e, 0xac, 0x44, 0, 0, 0, 0, 0, 0};

// Writes big-endian, most significant byte first, as AIFF stores integers: 400 becomes 00 00 01
// 90.
void put32(Bytes& b, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        b += static_cast<char>(v >> shift);
    }
}
void put16(Bytes& b, std::uint16_t v) {
    b += static_cast<char>(v >> 8);
    b += static_cast<char>(v);
}
// Copies exactly the four characters of a chunk ID, with no terminator.
void putId(Bytes& b, const char* id) {
    b.insert(b.end(), id, id + 4);
}

// The defaults describe a consistent 16-bit stereo file: 100 frames of 2 channels at 2 bytes each
// is 400 bytes, which matches dataBytes. Each case overrides only the fields it needs.
struct Header {
    std::uint16_t channels = 2;
    std::uint32_t frames = 100;
    std::uint16_t bits = 16;
    Rate rate = k44100;
    const char* compression = nullptr; // AIFC when set
    std::uint32_t dataBytes = 400;     // sound data actually present
    std::int64_t ssndSize = -1;        // the SSND size field; -1: the true size
    bool comm = true;
    bool ssnd = true;
    // -2 marks no chunk because negative sizes are themselves cases: -8 is written as its 32-bit
    // two's-complement pattern.
    std::int64_t extraChunkSize = -2; // a chunk "JUNK" ahead of COMM with this size; -2: none
};

// The body is built first, so the FORM size written before it is always the true size and only the
// inner chunks can lie.
Bytes aiff(const Header& h) {
    Bytes body;
    putId(body, h.compression ? "AIFC" : "AIFF");
    if (h.extraChunkSize != -2) {
        putId(body, "JUNK");
        put32(body, static_cast<std::uint32_t>(h.extraChunkSize));
        // The JUNK chunk always carries four data bytes, whatever size it claims; a claimed size
        // of 4 makes it consistent.
        body.append(4, '\0');
    }
    if (h.comm) {
        putId(body, "COMM");
        // The COMM size is 18 for AIFF: channels 2 + frames 4 + bits 2 + rate 10. AIFC adds a
        // 4-byte compression type and a 2-byte empty name, giving 24.
        put32(body, h.compression ? 24 : 18);
        put16(body, h.channels);
        put32(body, h.frames);
        put16(body, h.bits);
        body.append(reinterpret_cast<const char*>(h.rate.data()), h.rate.size());
        if (h.compression) {
            putId(body, h.compression);
            // A zero-length name byte plus one pad byte keeps the chunk at an even length.
            put16(body, 0); // empty name, padded
        }
    }
    if (h.ssnd) {
        putId(body, "SSND");
        // The true SSND size counts the offset and block-size fields, 8 bytes, on top of the data.
        put32(body, h.ssndSize >= 0 ? static_cast<std::uint32_t>(h.ssndSize) : h.dataBytes + 8);
        put32(body, 0);
        put32(body, 0);
        for (std::uint32_t i = 0; i < h.dataBytes; ++i) {
            body += static_cast<char>(i * 7);
        }
    }
    Bytes file;
    putId(file, "FORM");
    put32(file, static_cast<std::uint32_t>(body.size()));
    file += body;
    return file;
}

void write(const std::string& path, const Bytes& bytes) {
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // problemWith opens it.
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(SampleFileCheck, TakesWellFormedFilesOfOneOrTwoChannels) {
    struct Case {
        const char* name;
        Header header;
    };
    // Each dataBytes value is frames × channels × bytes per sample: 12 bits take two bytes (100 ×
    // 1 × 2 = 200), and FL64 gives 100 × 2 × 8 = 1600. The last case holds exactly 1000000
    // one-byte frames, the largest count accepted; the refusing test rejects 1000001.
    const Case cases[] = {
        {"16-bit stereo", {}},
        {"8-bit mono", {.channels = 1, .bits = 8, .dataBytes = 100}},
        {"12-bit stored in two bytes", {.channels = 1, .bits = 12, .dataBytes = 200}},
        {"24-bit stereo", {.bits = 24, .dataBytes = 600}},
        {"AIFC floats", {.bits = 32, .compression = "fl32", .dataBytes = 800}},
        {"AIFC doubles", {.bits = 64, .compression = "FL64", .dataBytes = 1600}},
        {"a chunk ahead of COMM", {.extraChunkSize = 4}},
        {"the held maximum", {.channels = 1, .frames = 1000000, .bits = 8, .dataBytes = 1000000}},
    };
    audiotest::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(dir.file("s.aif"), aiff(c.header));
        // An empty string means the file is accepted.
        EXPECT_EQ(SampleFileCheck::problemWith(dir.file("s.aif")), "");
    }
}

TEST(SampleFileCheck, RefusesHeadersThatClaimWhatTheFileCannotGive) {
    struct Case {
        const char* name;
        Header header;
        const char* problem; // part of the logged reason
    };
    // Each case breaks one claim and keeps the rest consistent. Three channels get 600 data bytes
    // so only the channel count fails. 101 frames need 404 bytes where 400 are present. An SSND
    // size of 4 cannot hold its own 8 bytes of fields. The fl32 type is accepted at 32 bits but
    // refused at 16.
    const Case cases[] = {
        {"65535 channels", {.channels = 65535}, "has 65535 channels"},
        {"three channels", {.channels = 3, .dataBytes = 600}, "has 3 channels"},
        {"no channels", {.channels = 0}, "has no channels"},
        {"no frames", {.frames = 0}, "holds no audio"},
        {"more frames than held in memory", {.frames = 1000001}, "claims 1000001 frames, more"},
        {"a negative frame count", {.frames = 0x80000000u}, "claims 2147483648 frames"},
        {"more frames than the data", {.frames = 101}, "claims 101 frames but holds fewer"},
        {"an SSND size beyond the file", {.ssndSize = 100000}, "more than the file holds"},
        {"an SSND too short for its fields", {.dataBytes = 0, .ssndSize = 4}, "holds fewer"},
        {"a sample rate of 0", {.rate = kZero}, "sample rate of 0"},
        {"an infinite sample rate", {.rate = kInfinity}, "sample rate of inf"},
        {"a sample rate that is no number", {.rate = kNan}, "sample rate of nan"},
        {"a negative sample rate", {.rate = kMinus44100}, "sample rate of -44100"},
        {"0 bits per sample", {.bits = 0}, "has 0 bits per sample"},
        {"33 bits per sample", {.bits = 33}, "has 33 bits per sample"},
        {"compressed AIFC", {.compression = "ima4"}, "cannot read (\"ima4\", 16 bits)"},
        {"float AIFC of 16 bits", {.compression = "fl32"}, "cannot read (\"fl32\", 16 bits)"},
        {"a chunk of negative size", {.extraChunkSize = -8}, "\"JUNK\" of negative size"},
        {"no COMM chunk", {.comm = false}, "has no COMM"},
        {"no SSND chunk", {.ssnd = false}, "has no SSND"},
    };
    audiotest::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(dir.file("s.aif"), aiff(c.header));
        const std::string problem = SampleFileCheck::problemWith(dir.file("s.aif"));
        // Only a substring is checked, so the wording around each reason can change.
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    }
}

TEST(SampleFileCheck, RefusesWhatIsNotAnAiffFile) {
    audiotest::TempDir dir;
    Bytes wave;
    putId(wave, "RIFF");
    put32(wave, 4);
    putId(wave, "WAVE");
    write(dir.file("wave.aif"), wave);
    // Four bytes are too short for a FORM header, so this file is refused the same way as a RIFF
    // file.
    write(dir.file("short.aif"), "FORM");
    EXPECT_EQ(SampleFileCheck::problemWith(dir.file("wave.aif")), "is not an AIFF file");
    EXPECT_EQ(SampleFileCheck::problemWith(dir.file("short.aif")), "is not an AIFF file");
    // A directory and a missing path both get the same answer.
    EXPECT_EQ(SampleFileCheck::problemWith(dir.path()), "is not a file");
    EXPECT_EQ(SampleFileCheck::problemWith(dir.file("absent.aif")), "is not a file");
}

// The lying header that used to take the loader thread down: one line, a silent voice.
TEST(SampleFileCheck, TheVoiceLogsOneLineAndStaysSilentForALyingHeader) {
    audiotest::TempDir dir;
    audiotest::BundleAt bundle(dir.path());
    // This header claims 65535 channels over 1000000 frames but holds only the 400 default data
    // bytes.
    write(dir.file("60.aif"), aiff({.channels = 65535, .frames = 1000000}));
    SamplerVoice voice;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(voice.loadSample(60));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(voice.isLoaded());
    EXPECT_FALSE(voice.file->isOpen());
    EXPECT_NE(log.find("sampler: sample " + dir.file("60.aif") +
                       " has 65535 channels; samples have one or two; note 60 stays silent\n"),
              std::string::npos)
        << log;
    // Counting newlines proves the refusal is logged as a single line.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
}

} // namespace

// The voice's compact reader against STK's own: every value, bit for bit, on the same files,
// held in a form no larger than the file's; and a file holding a NaN or an infinity is refused
// at load with one log line, before it can reach the graph.

#include "audio/SamplerVoice.h"
#include "audio/VoiceReader.h"
#include "audio/ZQAudioData.h"
#include "tests/audio/AudioTestSupport.h"

#include <stk/FileWrite.h>
#include <stk/FileWvIn.h>
#include <stk/Stk.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using Storage = VoiceReader::Storage;

// Loud at the start, with a value that is no float (for the 64-bit file) and one that is not a
// multiple of a 16-bit step.
double testValue(unsigned i, unsigned c) {
    const double v = 0.7 * std::sin(0.013 * i + c) * std::exp(-static_cast<double>(i) / 3000.0);
    return c == 1 ? -0.4 * v + 1e-9 : v;
}

// A float AIFC ("fl32" or "fl64") at 44100 Hz, byte by byte as the format describes it.
void writeFloatAifc(const std::string& path, unsigned bits, unsigned channels, unsigned frames,
                    const std::function<double(unsigned, unsigned)>& value) {
    std::string data;
    auto putBits = [&data](std::uint64_t v, unsigned bytes) {
        for (unsigned b = bytes; b-- > 0;) {
            data += static_cast<char>(v >> (8 * b));
        }
    };
    for (unsigned i = 0; i < frames; ++i) {
        for (unsigned c = 0; c < channels; ++c) {
            if (bits == 32) {
                const auto f = static_cast<float>(value(i, c));
                std::uint32_t u;
                std::memcpy(&u, &f, 4);
                putBits(u, 4);
            } else {
                const double d = value(i, c);
                std::uint64_t u;
                std::memcpy(&u, &d, 8);
                putBits(u, 8);
            }
        }
    }
    std::string file = "FORM";
    const std::string rate44100("\x40\x0e\xac\x44\0\0\0\0\0\0", 10);
    std::string body = "AIFC";
    auto put = [](std::string& out, std::uint64_t v, unsigned bytes) {
        for (unsigned b = bytes; b-- > 0;) {
            out += static_cast<char>(v >> (8 * b));
        }
    };
    body += "COMM";
    put(body, 24, 4);
    put(body, channels, 2);
    put(body, frames, 4);
    put(body, bits, 2);
    body += rate44100;
    body += bits == 32 ? "fl32" : "fl64";
    put(body, 0, 2); // empty name, padded
    body += "SSND";
    put(body, data.size() + 8, 4);
    put(body, 0, 8); // offset and block size
    body += data;
    put(file, body.size(), 4);
    std::ofstream(path, std::ios::binary) << file << body;
}

bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(VoiceReader, GivesStkReadersValuesBitForBitFromACompactCopy) {
    struct Case {
        const char* name;
        stk::FileWrite::FILE_TYPE type;
        stk::Stk::StkFormat format;
        unsigned channels;
        double rate;
        Storage storage;
        std::size_t bytesPerSample;
    };
    const Case cases[] = {
        {"16-bit stereo AIFF", stk::FileWrite::FILE_AIF, stk::Stk::STK_SINT16, 2, 44100,
         Storage::kInt16, 2},
        {"16-bit mono AIFF", stk::FileWrite::FILE_AIF, stk::Stk::STK_SINT16, 1, 44100,
         Storage::kInt16, 2},
        {"16-bit AIFF at 22050 Hz (interpolated)", stk::FileWrite::FILE_AIF, stk::Stk::STK_SINT16,
         2, 22050, Storage::kInt16, 2},
        {"16-bit AIFF at 48000 Hz (interpolated)", stk::FileWrite::FILE_AIF, stk::Stk::STK_SINT16,
         2, 48000, Storage::kInt16, 2},
        {"16-bit WAV", stk::FileWrite::FILE_WAV, stk::Stk::STK_SINT16, 2, 44100, Storage::kInt16,
         2},
        {"8-bit AIFF", stk::FileWrite::FILE_AIF, stk::Stk::STK_SINT8, 2, 44100, Storage::kFloat, 4},
        {"24-bit AIFF", stk::FileWrite::FILE_AIF, stk::Stk::STK_SINT24, 2, 44100, Storage::kFloat,
         4},
        {"32-bit AIFF", stk::FileWrite::FILE_AIF, stk::Stk::STK_SINT32, 2, 44100, Storage::kDouble,
         8},
        {"float AIFC", stk::FileWrite::FILE_AIF, stk::Stk::STK_FLOAT32, 2, 44100, Storage::kFloat,
         4},
        {"double AIFC", stk::FileWrite::FILE_AIF, stk::Stk::STK_FLOAT64, 2, 44100, Storage::kDouble,
         8},
    };
    constexpr unsigned kFrames = 5000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        audiotest::TempDir dir;
        const std::string path =
            dir.file(c.type == stk::FileWrite::FILE_WAV ? "sample.wav" : "sample.aif");
        audiotest::writeStkFile(path, c.type, c.format, c.channels, kFrames, c.rate, testValue);
        for (const bool normalise : {true, false}) {
            SCOPED_TRACE(normalise ? "normalised" : "as stored");
            stk::FileWvIn stk(1000000, 1024);
            VoiceReader compact(1000000, 1024);
            stk.openFile(path, false, normalise);
            compact.openFile(path, false, normalise);
            EXPECT_EQ(compact.storage(), c.storage);
            EXPECT_EQ(compact.sampleBytes(), std::size_t{kFrames} * c.channels * c.bytesPerSample);
            ASSERT_EQ(compact.getSize(), stk.getSize());
            ASSERT_EQ(compact.channelsOut(), stk.channelsOut());
            EXPECT_EQ(compact.getFileRate(), stk.getFileRate());
            EXPECT_FALSE(compact.isOpen());
            // Every frame, then a few past the end, then again after a reset.
            const auto frames = static_cast<unsigned>(kFrames * 44100.0 / c.rate) + 3;
            int mismatches = 0;
            for (int pass = 0; pass < 2; ++pass) {
                for (unsigned i = 0; i < frames && mismatches < 5; ++i) {
                    const double a = stk.tick(0);
                    const double b = compact.tick(0);
                    const bool same =
                        sameBits(a, b) &&
                        sameBits(stk.lastOut(c.channels - 1), compact.lastOut(c.channels - 1)) &&
                        stk.isFinished() == compact.isFinished();
                    if (!same) {
                        ++mismatches;
                        ADD_FAILURE() << "frame " << i << ": STK " << a << ", compact " << b;
                    }
                }
                stk.reset();
                compact.reset();
            }
        }
    }
}

// The voice's direct reads (a block at a time, from the compact samples) give what ticking
// STK's reader frame by frame gives.
TEST(VoiceReader, AVoicePlaysTheFileAsStkReadsIt) {
    audiotest::TempDir dir;
    audiotest::BundleAt bundle(dir.path());
    audiotest::writeStkFile(dir.file("60.aif"), stk::FileWrite::FILE_AIF, stk::Stk::STK_SINT16, 2,
                            30000, 44100, testValue);
    SamplerVoice voice;
    ASSERT_TRUE(voice.loadSample(60));
    stk::FileWvIn stk(1000000, 1024);
    stk.openFile(dir.file("60.aif"), false, true);
    voice.applyNoteOn(1.0f, 1.0f);
    stk::ADSR env;
    env.setAllTimes(0.005, 0.1, 1.0, 0.5);
    env.keyOn();
    std::vector<float> left(512), right(512);
    for (unsigned block = 0; block < 8; ++block) {
        std::fill(left.begin(), left.end(), 0.0f);
        std::fill(right.begin(), right.end(), 0.0f);
        voice.render(left.data(), right.data(), 512);
        for (unsigned k = 0; k < 512; ++k) {
            const auto e = static_cast<float>(env.tick());
            const double l = stk.tick(0);
            const double r = stk.lastOut(1);
            ASSERT_EQ(left[k], static_cast<float>(l * e * 1.0f)) << block * 512 + k;
            ASSERT_EQ(right[k], static_cast<float>(r * e * 1.0f)) << block * 512 + k;
        }
    }
}

// A float sample with one NaN or infinity used to load, lodge in the delays and the reverb
// and leave the output silent for good. It is refused at load with one line naming it.
TEST(VoiceReader, ANonFiniteSampleIsRefusedAtLoadWithOneLogLine) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        unsigned bits;
        double bad;
    };
    const Case cases[] = {{"NaN in fl32", 32, nan},
                          {"infinity in fl32", 32, inf},
                          {"minus infinity in fl64", 64, -inf}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        audiotest::TempDir dir;
        audiotest::BundleAt bundle(dir.path());
        const std::string path = dir.file("60.aif");
        writeFloatAifc(path, c.bits, 2, 4000, [&c](unsigned i, unsigned ch) {
            return i == 1234 && ch == 1 ? c.bad : testValue(i, ch);
        });
        audiotest::writeToneBank(dir.path(), 61, 61, 4000);

        ZQAudioData graph;
        testing::internal::CaptureStderr();
        graph.sampler->loadAllSamples();
        const std::string log = testing::internal::GetCapturedStderr();
        const SamplerVoice& voice = graph.sampler->voices[60 - 12];
        EXPECT_FALSE(voice.isLoaded());
        EXPECT_EQ(voice.reader.sampleBytes(), 0u);
        const auto linesNaming = [&log](const std::string& text) {
            int n = 0;
            for (std::size_t at = log.find(text); at != std::string::npos;
                 at = log.find(text, at + 1)) {
                ++n;
            }
            return n;
        };
        EXPECT_EQ(linesNaming(path), 1) << log;
        EXPECT_NE(log.find("not a finite number (NaN or infinity) at frame 1234"),
                  std::string::npos)
            << log;
        EXPECT_NE(log.find("note 60 stays silent"), std::string::npos) << log;

        // The rest of the bank still sounds through the graph, and nothing non-finite comes
        // out.
        graph.sampler->noteOn(60, 0.05f, 0.8f);
        graph.sampler->noteOn(61, 0.05f, 0.8f);
        std::vector<float> left(512), right(512);
        double energy = 0.0;
        bool finite = true;
        for (int call = 0; call < 20; ++call) {
            graph.process(left.data(), right.data(), 512);
            for (unsigned k = 0; k < 512; ++k) {
                finite = finite && std::isfinite(left[k]) && std::isfinite(right[k]);
                energy += double{left[k]} * left[k];
            }
        }
        EXPECT_TRUE(finite);
        EXPECT_GT(energy, 0.0);
    }
}

} // namespace

// A golden capture of the render graph's output: a short scripted run (fixture tones, fixed
// delay times, a few notes and target changes) sampled every 50 ms. It guards the graph as a
// whole (voices, delays, wet mix, reverb) against unnoticed changes in what it sounds like.
// The values are a capture of this graph, not a specification: when a change of the sound is
// intended, regenerate them with
//
//   ONDIX_PRINT_GOLDEN=1 build/tests/audio/audio_unit_tests --gtest_filter='GraphGolden.*'
//
// and paste the printed arrays here. The tolerance allows for float rounding differences
// between compilers and libm versions, not for any audible change.

#include "audio/ZQAudioData.h"
#include "tests/audio/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr unsigned kCallFrames = 735;
constexpr unsigned kCalls = 120;    // two seconds
constexpr unsigned kEvery = 2205;   // one value every 50 ms
constexpr double kTolerance = 1e-5; // on values up to about 1

// clang-format off
constexpr std::array<float, 40> kGoldenLeft{
    -0.430453569f, 0.32578817f, -0.295158893f, 0.23700282f, -0.128767401f,
    0.0444293432f, -0.0467803702f, 0.283642292f, -0.213382542f, 0.127411231f,
    -0.210783407f, 0.217255324f, -0.068561092f, -0.0990805849f, 0.0580127649f,
    0.149712205f, -0.0846192613f, -0.0490154326f, 0.0879796669f, 0.12356101f,
    -0.19476147f, 0.0238268953f, 0.0171303712f, -0.0480791181f, 0.0585502163f,
    -0.255622655f, 0.249239787f, -0.133081481f, -0.0818243474f, 0.00606416911f,
    0.141702235f, -0.087375015f, -0.00256830198f, 0.0709128529f, 0.027935531f,
    -0.198537394f, 0.171960905f, 0.0260222424f, -0.0649336055f, 0.0208484158f};
constexpr std::array<float, 40> kGoldenRight{
    -0.746082306f, 0.60738951f, -0.589420378f, 0.563569248f, -0.406523019f,
    0.256477177f, -0.293788552f, 0.497645587f, -0.583276987f, 0.578263044f,
    -0.573620558f, 0.480480224f, -0.274462134f, 0.243177772f, -0.33593449f,
    0.364905149f, -0.2548002f, 0.249608442f, -0.19417055f, 0.27287367f,
    -0.216219828f, 0.140849501f, -0.155171558f, 0.0600111112f, -0.103126779f,
    -0.0328701288f, 0.00321601424f, 0.126398817f, -0.126629204f, 0.0825951621f,
    -0.0226378702f, 0.0120262317f, 0.0293210614f, -0.0328031369f, -0.00371100847f,
    -0.16469799f, 0.0434749089f, 0.0883661881f, -0.0685590133f, 0.0385213681f};
// clang-format on

TEST(GraphGolden, AScriptedTwoSecondsSoundAsCaptured) {
    audiotest::TempDir dir;
    audiotest::writeToneBank(dir.path(), ZQSampler::kFirstNote, ZQSampler::kLastNote, 30000);
    audiotest::BundleAt bundle(dir.path());
    srandom(1); // the delay times of every launch: 0.393 s and 0.4716 s
    ZQAudioData graph;
    graph.sampler->loadAllSamples();

    std::vector<float> left(kCalls * kCallFrames), right(kCalls * kCallFrames);
    for (unsigned call = 0; call < kCalls; ++call) {
        switch (call) {
        case 0:
            graph.setFeedbackL(0.7f);
            graph.setMixL(0.25f);
            graph.sampler->noteOn(60, 0.4f, 0.85f);
            graph.sampler->noteOn(64, 0.4f, 0.5f);
            break;
        case 30:
            graph.setFeedbackR(0.9f);
            graph.setMixR(0.29f);
            graph.sampler->noteOn(43, 1.0f, 0.6f);
            break;
        case 31:
            graph.sampler->noteOn(43, 0.2f, 0.3f); // a steal
            break;
        case 70:
            graph.sampler->noteOn(95, 0.0f, 0.85f);
            graph.sampler->noteOn(24, 0.6f, 0.7f);
            break;
        default:
            break;
        }
        graph.process(left.data() + call * kCallFrames, right.data() + call * kCallFrames,
                      kCallFrames);
    }

    std::array<float, 40> capturedL{};
    std::array<float, 40> capturedR{};
    for (std::size_t i = 0; i < capturedL.size(); ++i) {
        capturedL[i] = left[i * kEvery + kEvery - 1];
        capturedR[i] = right[i * kEvery + kEvery - 1];
    }
    if (std::getenv("ONDIX_PRINT_GOLDEN") != nullptr) {
        for (const auto* values : {&capturedL, &capturedR}) {
            std::printf("{");
            for (std::size_t i = 0; i < values->size(); ++i) {
                std::printf("%s%.9gf", i == 0 ? "" : (i % 5 == 0 ? ",\n " : ", "),
                            static_cast<double>((*values)[i]));
            }
            std::printf("}\n");
        }
    }
    for (std::size_t i = 0; i < capturedL.size(); ++i) {
        EXPECT_NEAR(capturedL[i], kGoldenLeft[i], kTolerance) << "left, value " << i;
        EXPECT_NEAR(capturedR[i], kGoldenRight[i], kTolerance) << "right, value " << i;
    }
}

} // namespace

/*
 * Tests PeakLimiter by running generated stereo signals through a fresh limiter in 333-frame calls
 * and comparing each output frame with the input from a look-ahead earlier. Every sample is first
 * scaled by a fixed trim of -6 dB; below the ceiling the limiter must pass that exactly with a
 * gain of 1, and above it one shared gain per frame must hold both channels under the ceiling. The
 * recorded gains also show that the gain recovers over time once the peak has passed.
 */
#include "platform/audio/PeakLimiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

using platform::PeakLimiter;

constexpr std::size_t kLookahead = 221; // 5 ms at 44100 Hz, rounded up to whole frames
constexpr float kCeiling = 0.95f;       // -0.45 dBFS
// 10^(-6/20) ≈ 0.501, applied to every sample before any limiting.
const auto kTrim = static_cast<float>(std::pow(10.0, -6.0 / 20.0));

// The limited left and right channels plus the gain the limiter reports for each frame.
struct Limited {
    std::vector<float> left, right, gains;
};

// Feeds the signal through a fresh limiter in calls of an odd size, as a device might.
Limited limit(const std::vector<float>& inL, const std::vector<float>& inR) {
    PeakLimiter limiter;
    Limited out{inL, inR, std::vector<float>(inL.size())};
    // 20000 frames go as 60 calls of 333 and a final call of 20, so state must carry across call
    // boundaries.
    for (std::size_t start = 0; start < inL.size(); start += 333) {
        const auto n = static_cast<unsigned>(std::min<std::size_t>(333, inL.size() - start));
        limiter.process(out.left.data() + start, out.right.data() + start, n,
                        out.gains.data() + start);
    }
    return out;
}

std::vector<float> signal(std::size_t frames, const std::function<float(std::size_t)>& f) {
    std::vector<float> v(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        v[i] = f(i);
    }
    return v;
}

// A deterministic hash of the index, so every run and both channels see the same noise without a
// random generator.
float noise(std::size_t i) {
    std::uint32_t x = static_cast<std::uint32_t>(i) * 2654435761u + 12345u;
    x ^= x >> 13;
    x *= 0x5bd1e995u;
    x ^= x >> 15;
    // Dividing by 2^32 maps the hash to [0, 1), then to [-1, 1).
    return static_cast<float>(x) / 4294967296.0f * 2.0f - 1.0f;
}

TEST(PeakLimiter, PassesAQuietPassageExactlyTimesTheTrimFiveMillisecondsLate) {
    struct Case {
        std::string name;
        std::function<float(std::size_t)> left, right;
    };
    const std::vector<Case> cases{
        {"sine", [](std::size_t i) { return 0.9f * std::sin(0.05f * static_cast<float>(i)); },
         [](std::size_t i) { return 0.5f * std::cos(0.031f * static_cast<float>(i)); }},
        // 1.89 x trim is still below the ceiling.
        {"noise just below", [](std::size_t i) { return 1.89f * noise(i); },
         [](std::size_t i) { return -1.89f * noise(i + 7); }},
        {"silence", [](std::size_t) { return 0.0f; }, [](std::size_t) { return 0.0f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto inL = signal(20000, c.left);
        const auto inR = signal(20000, c.right);
        const Limited out = limit(inL, inR);
        for (std::size_t k = 0; k < inL.size(); ++k) {
            // The first 221 frames come out silent while the look-ahead fills; later frames must
            // equal the delayed, trimmed input bit for bit.
            const float wantL = k < kLookahead ? 0.0f : inL[k - kLookahead] * kTrim;
            const float wantR = k < kLookahead ? 0.0f : inR[k - kLookahead] * kTrim;
            ASSERT_EQ(out.left[k], wantL) << k;
            ASSERT_EQ(out.right[k], wantR) << k;
            ASSERT_EQ(out.gains[k], 1.0f) << k;
        }
    }
}

// Every peak is brought under the ceiling by the gain itself (not by clipping), one gain for
// both channels, which starts to fall no earlier than the look-ahead before the peak.
TEST(PeakLimiter, HoldsLoudMaterialUnderTheCeilingWithOneGainForBothChannels) {
    struct Case {
        std::string name;
        std::function<float(std::size_t)> left, right;
    };
    const std::vector<Case> cases{
        {"lone spike on the left", [](std::size_t i) { return i == 5000 ? 4.0f : 0.1f; },
         [](std::size_t) { return 0.3f; }},
        {"burst on the right", [](std::size_t) { return 0.2f; },
         [](std::size_t i) {
             return i >= 3000 && i < 9000 ? 3.0f * std::sin(0.07f * static_cast<float>(i)) : 0.0f;
         }},
        {"loud noise", [](std::size_t i) { return 6.0f * noise(i + 1000); },
         [](std::size_t i) { return 6.0f * noise(i + 99); }},
        {"not a number",
         [](std::size_t i) { return i == 100 ? std::numeric_limits<float>::quiet_NaN() : 0.5f; },
         [](std::size_t i) { return i == 200 ? std::numeric_limits<float>::infinity() : 0.5f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto inL = signal(20000, c.left);
        const auto inR = signal(20000, c.right);
        const Limited out = limit(inL, inR);
        // A NaN or an infinity goes out as silence.
        auto trimmed = [](float v) { return std::isfinite(v) ? v * kTrim : 0.0f; };
        // Finds the first frame whose trimmed peak exceeds the ceiling; it stays at the signal
        // length when nothing is loud.
        std::size_t firstLoud = inL.size();
        for (std::size_t i = 0; i < inL.size() && firstLoud == inL.size(); ++i) {
            if (std::max(std::fabs(trimmed(inL[i])), std::fabs(trimmed(inR[i]))) > kCeiling) {
                firstLoud = i;
            }
        }
        float loudest = 0.0f;
        // Starts at the look-ahead, where output frame k carries input frame k - 221.
        for (std::size_t k = kLookahead; k < inL.size(); ++k) {
            const float g = out.gains[k];
            const float l = trimmed(inL[k - kLookahead]);
            const float r = trimmed(inR[k - kLookahead]);
            ASSERT_LE(std::fabs(l * g), kCeiling) << k;
            ASSERT_LE(std::fabs(r * g), kCeiling) << k;
            ASSERT_EQ(out.left[k], l * g) << k;
            ASSERT_EQ(out.right[k], r * g) << k;
            loudest = std::max({loudest, std::fabs(out.left[k]), std::fabs(out.right[k])});
            // Before the first loud input enters the look-ahead, the gain must still be exactly 1.
            if (k < firstLoud) {
                ASSERT_EQ(g, 1.0f) << k; // nothing loud within the look-ahead yet
            }
        }
        if (firstLoud < inL.size()) {
            // The loudest output must reach 90% of the ceiling, so a gain held far lower than
            // needed fails.
            EXPECT_GT(loudest, 0.9f * kCeiling); // limited, not squashed
        }
    }
}

TEST(PeakLimiter, ReleasesOverAHundredMillisecondsBackToExactlyOne) {
    const auto in = signal(44100 * 2, [](std::size_t i) { return i == 1000 ? 3.79f : 0.25f; });
    const Limited out = limit(in, in);
    const std::size_t peakOut = 1000 + kLookahead;
    const float deepest = out.gains[peakOut];
    EXPECT_NEAR(deepest, 0.5f, 0.01f); // 3.79 x trim = 1.9, twice the ceiling
    // The peak leaves the look-ahead window a window later; from there the gain rises
    // as 1 - (1 - g) e^(-t / 100 ms).
    const std::size_t releaseStart = peakOut + kLookahead + 1;
    // 4410 frames is 100 ms at 44100 Hz, one release time constant, so the gap to 1 should have
    // shrunk by a factor of e.
    const double after100ms = out.gains[releaseStart + 4410];
    EXPECT_NEAR(after100ms, 1.0 - (1.0 - deepest) * std::exp(-1.0), 0.02);
    // Two seconds is long enough that the gain must have returned to exactly 1, not merely close
    // to it.
    EXPECT_EQ(out.gains.back(), 1.0f);
    const std::size_t last = in.size() - 1;
    // Once released, output is again the exact delayed and trimmed input.
    EXPECT_EQ(out.left[last], in[last - kLookahead] * kTrim);
}

} // namespace

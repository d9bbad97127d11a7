// The batch noise paths give exactly the scalar noise's values, lane for lane.

#include "platform/of/NoiseBatch.h"
#include "platform/of/ofMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

namespace {

TEST(NoiseBatch, EveryPathEqualsTheScalarNoiseBitForBit) {
    // Wide and narrow ranges, integer lattice points and their neighbours, negatives, and a
    // count that leaves a tail for every lane width.
    std::mt19937 gen(1234);
    std::uniform_real_distribution<float> wide(-2000.0f, 2000.0f);
    std::uniform_real_distribution<float> narrow(-3.0f, 3.0f);
    // 4099 is 3 past a multiple of 16, and so of 8 and 4, which leaves a 3-point tail for each
    // SIMD width.
    const std::size_t n = 4099;
    std::vector<float> x(n), y(n), z(n), w(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Every third point uses the wide range and the rest the narrow one.
        auto& d = i % 3 == 0 ? wide : narrow;
        x[i] = d(gen);
        y[i] = d(gen);
        z[i] = d(gen);
        // Every seventh w is cut to a whole number, so it sits exactly on the integer lattice.
        w[i] = i % 7 == 0 ? static_cast<float>(static_cast<int>(d(gen))) : d(gen);
    }
    // Fixed points are the origin, x exactly 1 and -1, and the smallest float above 1.
    x[0] = y[0] = z[0] = w[0] = 0.0f;
    x[1] = 1.0f;
    x[2] = -1.0f;
    x[3] = std::nextafter(1.0f, 2.0f);
    std::vector<float> expected(n);
    for (std::size_t i = 0; i < n; ++i) {
        expected[i] = ofSignedNoise(x[i], y[i], z[i], w[i]);
    }
    struct Path {
        const char* name;
        platform::of::noise::Batch run;
    };
    const Path paths[] = {{"sse2", &platform::of::noise::signedNoise4Sse2},
                          {"avx2", platform::of::noise::avx2()},
                          {"avx512", platform::of::noise::avx512()},
                          {"chosen", &ofSignedNoiseBatch}};
    for (const auto& path : paths) {
        SCOPED_TRACE(path.name);
        // avx2() and avx512() give null when the CPU lacks that instruction set.
        if (path.run == nullptr) {
            continue; // this CPU lacks the instruction set
        }
        // -9 lies outside the signed noise range, so any slot a path fails to write cannot match.
        std::vector<float> out(n, -9.0f);
        path.run(x.data(), y.data(), z.data(), w.data(), out.data(), n);
        for (std::size_t i = 0; i < n; ++i) {
            // Comparing bytes also tells +0 from -0 and catches NaN, which == on floats would not.
            ASSERT_EQ(std::memcmp(&out[i], &expected[i], sizeof(float)), 0)
                << "point " << i << ": " << out[i] << " vs " << expected[i];
        }
    }
    std::vector<float> unit(n);
    // The unsigned batch is checked against ofNoise with plain equality, not bytes.
    ofNoiseBatch(x.data(), y.data(), z.data(), w.data(), unit.data(), n);
    for (std::size_t i = 0; i < n; ++i) {
        ASSERT_EQ(unit[i], ofNoise(x[i], y[i], z[i], w[i])) << i;
    }
}

// Coordinates far out (a PLY mesh's 1e10) overflowed the integer steps. Every finite input now
// gives a finite value in -1..1, the same on every path.
TEST(NoiseBatch, CoordinatesBeyondAnIntsRangeGiveFiniteNoiseOnEveryPath) {
    const float max = std::numeric_limits<float>::max();
    // These are values just inside and just outside the 32-bit int range, up to the float maximum,
    // plus ordinary and subnormal values.
    const float far[] = {1e10f,         -1e10f,         2147483648.0f, -2147483648.0f,
                         2147483520.0f, -2147483904.0f, 3e38f,         -max,
                         max,           0.5f,           -7.25f,        1e-40f};
    std::vector<float> x, y, z, w;
    // Pairing every value with every other gives 12 * 12 = 144 points; z repeats x and w negates
    // y.
    for (float a : far) {
        for (float b : far) {
            x.push_back(a);
            y.push_back(b);
            z.push_back(a);
            w.push_back(-b);
        }
    }
    const std::size_t n = x.size();
    std::vector<float> scalar(n);
    for (std::size_t i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        // All four dimensions are checked for finite values in -1..1; only the 4D value is kept to
        // compare with the batch paths.
        const float values[] = {ofSignedNoise(x[i]), ofSignedNoise(x[i], y[i]),
                                ofSignedNoise(x[i], y[i], z[i]),
                                ofSignedNoise(x[i], y[i], z[i], w[i])};
        for (float v : values) {
            ASSERT_TRUE(std::isfinite(v));
            ASSERT_GE(v, -1.0f);
            ASSERT_LE(v, 1.0f);
        }
        scalar[i] = values[3];
    }
    for (auto run : {&platform::of::noise::signedNoise4Sse2, platform::of::noise::avx2(),
                     platform::of::noise::avx512()}) {
        if (run == nullptr) {
            continue;
        }
        std::vector<float> out(n);
        run(x.data(), y.data(), z.data(), w.data(), out.data(), n);
        // The whole output buffer is compared byte for byte against the scalar values.
        EXPECT_EQ(std::memcmp(out.data(), scalar.data(), n * sizeof(float)), 0);
    }
}

// The bounds on the integer steps change nothing within an int's range: digests of 100,000
// values, taken from the noise before the bounds were added.
TEST(NoiseBatch, ValuesWithinRangeAreThoseOfTheNoiseBeforeTheBounds) {
    std::mt19937 gen(2024);
    const float ranges[] = {2.0f, 300.0f, 70000.0f, 4.0e6f, 1.6e7f};
    std::uint64_t digest[4];
    // This is the 64-bit FNV-1a offset basis. mix feeds each float's four bit-pattern bytes,
    // lowest first, by xor and then a multiply by the FNV prime.
    std::fill(std::begin(digest), std::end(digest), 1469598103934665603ull); // FNV-1a
    auto mix = [](std::uint64_t& h, float v) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        for (int k = 0; k < 4; ++k) {
            h ^= (bits >> (8 * k)) & 0xff;
            h *= 1099511628211ull;
        }
    };
    for (float r : ranges) {
        std::uniform_real_distribution<float> d(-r, r);
        // 5 ranges * 5000 points * 4 dimensions gives the 100,000 hashed values.
        for (int i = 0; i < 5000; ++i) {
            const float x = d(gen);
            const float y = d(gen);
            const float z = d(gen);
            const float w = d(gen);
            mix(digest[0], ofSignedNoise(x));
            mix(digest[1], ofSignedNoise(x, y));
            mix(digest[2], ofSignedNoise(x, y, z));
            mix(digest[3], ofSignedNoise(x, y, z, w));
        }
    }
    // A change in any single bit of any value changes the digest of its dimension.
    EXPECT_EQ(digest[0], 0xba9c76344d897e71ull);
    EXPECT_EQ(digest[1], 0x1b5e8df8754f9883ull);
    EXPECT_EQ(digest[2], 0xa651b58f29ace1f0ull);
    EXPECT_EQ(digest[3], 0xbd3d12f9b6956887ull);
}

} // namespace

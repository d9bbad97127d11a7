// The batch noise paths give exactly the scalar noise's values, lane for lane.

#include "platform/of/NoiseBatch.h"
#include "platform/of/ofMath.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

TEST(NoiseBatch, EveryPathEqualsTheScalarNoiseBitForBit) {
    // Wide and narrow ranges, integer lattice points and their neighbours, negatives, and a
    // count that leaves a tail for every lane width.
    std::mt19937 gen(1234);
    std::uniform_real_distribution<float> wide(-2000.0f, 2000.0f);
    std::uniform_real_distribution<float> narrow(-3.0f, 3.0f);
    const std::size_t n = 4099;
    std::vector<float> x(n), y(n), z(n), w(n);
    for (std::size_t i = 0; i < n; ++i) {
        auto& d = i % 3 == 0 ? wide : narrow;
        x[i] = d(gen);
        y[i] = d(gen);
        z[i] = d(gen);
        w[i] = i % 7 == 0 ? static_cast<float>(static_cast<int>(d(gen))) : d(gen);
    }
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
        if (path.run == nullptr) {
            continue; // this CPU lacks the instruction set
        }
        std::vector<float> out(n, -9.0f);
        path.run(x.data(), y.data(), z.data(), w.data(), out.data(), n);
        for (std::size_t i = 0; i < n; ++i) {
            ASSERT_EQ(std::memcmp(&out[i], &expected[i], sizeof(float)), 0)
                << "point " << i << ": " << out[i] << " vs " << expected[i];
        }
    }
    std::vector<float> unit(n);
    ofNoiseBatch(x.data(), y.data(), z.data(), w.data(), unit.data(), n);
    for (std::size_t i = 0; i < n; ++i) {
        ASSERT_EQ(unit[i], ofNoise(x[i], y[i], z[i], w[i])) << i;
    }
}

} // namespace

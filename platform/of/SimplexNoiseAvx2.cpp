// Eight lanes, compiled for AVX2 (without FMA, so that nothing is fused) and run only on CPUs
// that have it. This file calls no library template: see SimplexNoiseLanes.inc.
#include "platform/of/NoiseBatch.h"

#include <immintrin.h>

namespace {
#define ONDIX_NOISE_LANES 8
#define ONDIX_NOISE_GATHER(table, index)                                                           \
    reinterpret_cast<LaneInt>(_mm256_i32gather_epi32(table, reinterpret_cast<__m256i>(index), 4))
#include "platform/of/SimplexNoiseLanes.inc"

void signedNoise4Avx2(const float* x, const float* y, const float* z, const float* w, float* out,
                      std::size_t n) {
    runBatch(x, y, z, w, out, n);
}
} // namespace

namespace platform::of::noise {

Batch avx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has ? &signedNoise4Avx2 : nullptr;
}

} // namespace platform::of::noise

// Sixteen lanes, compiled for AVX-512F (with contraction off, so that nothing is fused) and run
// only on CPUs that have it. This file calls no library template: see SimplexNoiseLanes.inc.
#include "platform/of/NoiseBatch.h"

#include <immintrin.h>

namespace {
#define ONDIX_NOISE_LANES 16
// The masked form with a zero source: the plain one reads an unset register (GCC warns).
#define ONDIX_NOISE_GATHER(table, index)                                                           \
    reinterpret_cast<LaneInt>(_mm512_mask_i32gather_epi32(                                         \
        _mm512_setzero_si512(), 0xFFFF, reinterpret_cast<__m512i>(index), table, 4))
#include "platform/of/SimplexNoiseLanes.inc"

void signedNoise4Avx512(const float* x, const float* y, const float* z, const float* w, float* out,
                        std::size_t n) {
    runBatch(x, y, z, w, out, n);
}
} // namespace

namespace platform::of::noise {

Batch avx512() {
    static const bool has = __builtin_cpu_supports("avx512f");
    return has ? &signedNoise4Avx512 : nullptr;
}

} // namespace platform::of::noise

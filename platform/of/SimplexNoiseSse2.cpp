// Four lanes: SSE2, the x86-64 baseline.
#include "platform/of/NoiseBatch.h"

#include <cmath>

namespace {
#define ONDIX_NOISE_LANES 4
#include "platform/of/SimplexNoiseLanes.inc"
} // namespace

namespace platform::of::noise {

void signedNoise4Sse2(const float* x, const float* y, const float* z, const float* w, float* out,
                      std::size_t n) {
    // The scalar noise's skew factors, formed the same way.
    const float F4 = (std::sqrt(5.0f) - 1.0f) / 4.0f;
    const float G4 = (5.0f - std::sqrt(5.0f)) / 20.0f;
    runBatch(x, y, z, w, out, n, F4, G4);
}

Batch best() {
    static const Batch chosen = avx512() != nullptr ? avx512()
                                : avx2() != nullptr ? avx2()
                                                    : &signedNoise4Sse2;
    return chosen;
}

} // namespace platform::of::noise

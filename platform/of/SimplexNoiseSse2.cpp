// Four lanes: SSE2, the x86-64 baseline.
#include "platform/of/NoiseBatch.h"

namespace {
// Four lanes per batch for the shared lane code; no gather macro is defined in this file.
#define ONDIX_NOISE_LANES 4
#include "platform/of/SimplexNoiseLanes.inc"
} // namespace

namespace platform::of::noise {

void signedNoise4Sse2(const float* x, const float* y, const float* z, const float* w, float* out,
                      std::size_t n) {
    runBatch(x, y, z, w, out, n);
}

Batch best() {
    // Chosen once, on the first call: the widest batch whose CPU check passed, else SSE2, which
    // x86-64 always has and so needs no check.
    static const Batch chosen = avx512() != nullptr ? avx512()
                                : avx2() != nullptr ? avx2()
                                                    : &signedNoise4Sse2;
    return chosen;
}

} // namespace platform::of::noise

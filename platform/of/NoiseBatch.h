#pragma once

#include <cstddef>
#include <cstdint>

// Four-dimensional simplex noise over arrays, several points at a time. Every path gives
// exactly the values of ofSignedNoise(x, y, z, w): the same float operations in the same
// order, lane by lane, never fused.
namespace platform::of::noise {

using Batch = void (*)(const float* x, const float* y, const float* z, const float* w, float* out,
                       std::size_t n);

// The paths: four lanes (SSE2, every x86-64 CPU), eight (AVX2) and sixteen (AVX-512F), the
// last two null where the CPU lacks them. best() is the widest this CPU runs, chosen once.
void signedNoise4Sse2(const float* x, const float* y, const float* z, const float* w, float* out,
                      std::size_t n);
Batch avx2();
Batch avx512();
Batch best();

// The cells the noise's integer steps reach: the floats from -2^31 up to the largest below
// 2^31. Coordinates beyond them take the floor of the nearest end.
constexpr float kLowestCell = -2147483648.0f;
constexpr float kHighestCell = 2147483520.0f;

// The tables the scalar noise uses, shared with the batch paths.
const std::uint8_t* permutation(); // 512 entries
const int* permutation32();        // the same, widened for gathers
const float (*gradients4())[4];    // 32 gradients

} // namespace platform::of::noise

/*
 * Sets the flush bits in the SSE control register for the object's lifetime and restores the saved
 * register on destruction; without SSE it does nothing.
 */
#include "platform/audio/ScopedFlushDenormals.h"

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace platform {

namespace {

constexpr unsigned kFlushBits = 0x8040; // FTZ | DAZ

} // namespace

ScopedFlushDenormals::ScopedFlushDenormals() noexcept {
#if defined(__SSE__)
    saved_ = _mm_getcsr();
    _mm_setcsr(saved_ | kFlushBits);
#endif
}

ScopedFlushDenormals::~ScopedFlushDenormals() {
#if defined(__SSE__)
    _mm_setcsr(saved_);
#endif
}

} // namespace platform

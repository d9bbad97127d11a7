#pragma once

#include <stk/Stk.h>

namespace platform {

// The one output rate of the platform and the app: STK's library rate, stk::SRATE, which is
// also what stk::Stk::sampleRate() answers unless someone sets another (the audio layer's
// voices read that). SRATE is a const double, not constexpr, so the number is written out
// here for the places that need a constant; tests/audio/output_rate_test.cpp checks the two
// agree.
inline constexpr unsigned kOutputRate = 44100;
// Frames one 60 Hz video frame of virtual time renders.
inline constexpr unsigned kFramesPerVideoFrame = kOutputRate / 60;
static_assert(kFramesPerVideoFrame * 60 == kOutputRate, "a video frame is whole frames");

} // namespace platform

/*
 * Sets up the delay line, sized from maxSeconds at its own frame rate.
 */
#include "audio/FractionalDelayLine.h"

#include <cmath>

namespace {

// One second gives 44101 slots; the extra slot lets a full maxSeconds delay still be read.
std::size_t slotsFor(double maxSeconds) {
    return static_cast<std::size_t>(std::floor(maxSeconds * FractionalDelayLine::kSampleRate)) + 1;
}

} // namespace

FractionalDelayLine::FractionalDelayLine(double delaySeconds_, double maxSeconds)
    : delaySeconds(delaySeconds_), delayFrames(delaySeconds_ * kSampleRate),
      buffer(std::make_unique<double[]>(slotsFor(maxSeconds))),
      length(static_cast<double>(slotsFor(maxSeconds))) {}

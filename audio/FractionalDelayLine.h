#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// A fixed-length delay line read at a fractional position with linear interpolation. The
// input is written before the read, so a whole delay of D frames returns the input of D
// frames earlier.
struct FractionalDelayLine {
    // The line's own frame rate; not STK's library rate, though both are 44100.
    static constexpr double kSampleRate = 44100.0;

    FractionalDelayLine(double delaySeconds, double maxSeconds);

    double tick(double input);

    double delaySeconds;
    // delaySeconds * kSampleRate, the same product every frame, worked out once.
    double delayFrames;
    std::unique_ptr<double[]> buffer;
    // Number of slots, kept as a double because the read position is computed in doubles.
    double length;
    std::uint32_t writeIndex = 0;
};

inline double FractionalDelayLine::tick(double input) {
    buffer[writeIndex] = input;
    double pos = static_cast<double>(writeIndex) - delayFrames;
    while (pos < 0.0) {
        pos += length;
    }
    while (pos >= length) {
        pos -= length;
    }
    const auto i0 = static_cast<std::size_t>(pos);
    const std::size_t i1 = pos < length - 1.0 ? i0 + 1 : 0;
    const double b0 = buffer[i0];
    const double b1 = buffer[i1];
    const double out = b0 + (pos - static_cast<double>(i0)) * (b1 - b0);
    ++writeIndex;
    if (static_cast<double>(writeIndex) == length) {
        writeIndex = 0;
    }
    return out;
}

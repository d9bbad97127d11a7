#pragma once

#include "audio/FractionalDelayLine.h"

#include <memory>

// A single-channel echo: the delay line's output, times `feedback`, joins the next frame's
// input, so an echo of D frames repeats every D + 1 frames.
struct FeedbackDelay {
    // feedback is clamped to 0..0.9999 here; later writes to `feedback` are used unchanged.
    FeedbackDelay(double delaySeconds, double feedback, double maxSeconds);

    double tick(double input);

    double feedback;
    std::unique_ptr<FractionalDelayLine> line;
    double feedbackSample = 0.0;
};

inline double FeedbackDelay::tick(double input) {
    const double out = line->tick(input + feedbackSample);
    feedbackSample = out * feedback;
    return out;
}

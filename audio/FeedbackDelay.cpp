/*
 * Builds the echo with its feedback held below 1, so each pass round the loop loses level.
 */
#include "audio/FeedbackDelay.h"

namespace {

// Example: 1.5 gives 0.9999, -0.2 gives 0, and 0.5 stays.
double clampFeedback(double f) {
    if (f >= 0.9999) {
        return 0.9999;
    }
    if (f <= 0.0) {
        return 0.0;
    }
    return f;
}

} // namespace

FeedbackDelay::FeedbackDelay(double delaySeconds, double feedback_, double maxSeconds)
    : feedback(clampFeedback(feedback_)),
      line(std::make_unique<FractionalDelayLine>(delaySeconds, maxSeconds)) {}

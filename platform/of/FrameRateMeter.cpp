/*
 * At each frame, stamps older than the window are dropped, the rate is taken from the earlier
 * stamps that remain, and then the new stamp joins them.
 */
#include "platform/of/FrameRateMeter.h"

namespace platform::of {

void FrameRateMeter::frameDrawn(double now) {
    while (!stamps_.empty() && stamps_.front() < now - kWindowSeconds) {
        stamps_.pop_front();
    }
    double count = static_cast<double>(stamps_.size());
    double span = stamps_.empty() ? 0.0 : now - stamps_.front();
    // Stamps every 1/60 s from 0.0 to 1.0 and now = 61/60 give 61 stamps over a span of 61/60 s,
    // so the rate is 60.
    rate_ = span < kSettleSeconds ? count : count / span;
    stamps_.push_back(now);
    if (lastStamp_ >= 0.0) {
        lastFrameSeconds_ = now - lastStamp_;
    }
    lastStamp_ = now;
    ++frames_;
}

} // namespace platform::of

#pragma once

#include <cstdint>
#include <deque>

namespace platform::of {

// The measured frame rate: stamps of the frames drawn in the last 2 s. Before the first
// frame it reports 60. At each frame it looks at the stamps of the earlier frames: while
// they span less than half a second it reports their number (0 right after the first frame,
// then 1, 2, 3, ...), afterwards their number divided by their span. A loop that stood still
// for more than 2 s starts the same run again, since its old stamps have expired.
class FrameRateMeter {
public:
    static constexpr double kInitialRate = 60.0;
    static constexpr double kWindowSeconds = 2.0;
    static constexpr double kSettleSeconds = 0.5;

    // A frame has been drawn at `now` (seconds of the platform clock).
    void frameDrawn(double now);
    double rate() const { return rate_; }
    // Seconds between the last two frames; 0 before the second.
    double lastFrameSeconds() const { return lastFrameSeconds_; }
    std::uint64_t frameCount() const { return frames_; }

private:
    std::deque<double> stamps_;
    double rate_ = kInitialRate;
    double lastStamp_ = -1.0;
    double lastFrameSeconds_ = 0.0;
    std::uint64_t frames_ = 0;
};

} // namespace platform::of

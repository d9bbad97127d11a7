#pragma once

#include "platform/of/FrameRateMeter.h"

#include <functional>
#include <memory>

namespace platform {
class Timer;
}

namespace platform::of {

// The 60 Hz frame loop. In real time a repeating timer of 1/60 s on the main run loop fires
// the frames; in virtual time the shell calls tick() once after each 1/60 s advance of the
// clock, so that every frame lands exactly on its step. Each frame is stamped on the meter
// after the frame callback (update, draw, composite, swap) has run.
class FrameLoop {
public:
    static constexpr double kInterval = 1.0 / 60.0;

    explicit FrameLoop(std::function<void()> frame);
    ~FrameLoop();
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    void start();
    void stop();
    bool isRunning() const { return running_; }

    // Virtual time: one frame when running.
    void tick();

    const FrameRateMeter& meter() const { return meter_; }

private:
    void frame();

    std::function<void()> frame_;
    FrameRateMeter meter_;
    std::shared_ptr<Timer> timer_;
    bool running_ = false;
};

} // namespace platform::of

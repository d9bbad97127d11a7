/*
 * Runs the frame callback from a 1/60 s repeating timer in real time, or from tick in virtual
 * time, while running_ is set, and stamps each frame on the meter with the platform clock
 * afterwards.
 */
#include "platform/of/FrameLoop.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"

namespace platform::of {

FrameLoop::FrameLoop(std::function<void()> frame) : frame_(std::move(frame)) {}

FrameLoop::~FrameLoop() {
    stop();
}

void FrameLoop::start() {
    if (running_) {
        return;
    }
    running_ = true;
    // In virtual time no timer is made; frames come only from tick().
    if (!Clock::isVirtual()) {
        timer_ = RunLoop::main().scheduleTimer(kInterval, true, [this](Timer&) { frame(); });
    }
}

void FrameLoop::stop() {
    // The destructor calls this too, so the timer that captures `this` cannot fire afterwards.
    running_ = false;
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
}

void FrameLoop::tick() {
    if (running_) {
        frame();
    }
}

void FrameLoop::frame() {
    frame_();
    meter_.frameDrawn(Clock::now());
}

} // namespace platform::of

/*
 * Keeps at most one hold. begin stores the ready check, the continuation and a give-up time on the
 * steady clock; service polls the hold and ends it; cancel drops it without running the
 * continuation. A real-time hold gets a 5 ms repeating timer that calls service, while in virtual
 * time the shell's loop calls service itself.
 */
#include "platform/of/ClockHold.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

namespace platform::of {

void ClockHold::begin(std::function<bool()> ready, std::function<void()> then,
                      double limitSeconds) {
    // The replaced hold's continuation is discarded and never run.
    if (hold_) {
        log("shell: already waiting; the new wait replaces it");
        if (hold_->poll) {
            hold_->poll->invalidate();
        }
    }
    // The give-up time is measured on the steady clock even in virtual time, so a limit of 2.5 s
    // means 2.5 real seconds.
    hold_ = Hold{std::move(ready), std::move(then),
                 std::chrono::steady_clock::now() +
                     std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         std::chrono::duration<double>(limitSeconds)),
                 limitSeconds, nullptr};
    // In virtual time the loop polls between its turns; in real time a timer does.
    if (!service() || Clock::isVirtual()) {
        return;
    }
    // Reached only when ready() was false at begin and the clock is real.
    hold_->poll = RunLoop::main().scheduleTimer(0.005, true, [this](Timer&) { service(); });
}

bool ClockHold::service() {
    if (!hold_) {
        return false;
    }
    bool ready = hold_->ready();
    // Being ready wins even past the limit; late applies only while not ready.
    bool late = !ready && std::chrono::steady_clock::now() > hold_->giveUp;
    if (!ready && !late) {
        return true;
    }
    if (late) {
        log("shell: gave up waiting after %g s", hold_->limit);
    }
    // The hold is moved out and cleared before `then` runs, so a continuation that calls begin
    // starts a new hold that is not wiped afterwards.
    Hold done = std::move(*hold_);
    hold_.reset();
    if (done.poll) {
        done.poll->invalidate();
    }
    if (done.then) {
        done.then();
    }
    return false;
}

void ClockHold::cancel() {
    if (hold_ && hold_->poll) {
        hold_->poll->invalidate();
    }
    hold_.reset();
}

} // namespace platform::of

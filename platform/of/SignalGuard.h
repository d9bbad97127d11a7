#pragma once

#include <csignal>
#include <cstddef>
#include <iterator>

namespace platform::of {

// Catches SIGINT, SIGTERM and SIGHUP while installed and gives the handlers that were there
// back on restore() (the shell restores them when its run ends). The handler only records the
// signal; the main thread asks for it with take() between frames. Main thread only (the handler
// itself runs on whichever thread the kernel picks, and touches nothing but one sig_atomic_t).
// install() also ignores SIGPIPE, for good: output piped to a reader that went away (a pager
// quit, `| head`) fails its writes with EPIPE instead of ending the run before its exit save.
class SignalGuard {
public:
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
    static constexpr std::size_t kSignalCount = std::size(kSignals);

    SignalGuard() = default;
    SignalGuard(const SignalGuard&) = delete;
    SignalGuard& operator=(const SignalGuard&) = delete;

    // A signal that came before stays pending. Installing twice does nothing.
    void install();
    void restore();
    bool installed() const { return installed_; }

    // The signal that came and was not taken yet, or 0.
    static int pending();
    // pending(), and clears it.
    static int take();

private:
    struct sigaction previous_[kSignalCount] {};
    bool installed_ = false;
};

} // namespace platform::of

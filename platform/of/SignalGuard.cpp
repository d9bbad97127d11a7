#include "platform/of/SignalGuard.h"

namespace platform::of {

namespace {

volatile std::sig_atomic_t pendingSignal = 0;

void onTerminationSignal(int signal) {
    pendingSignal = signal;
}

} // namespace

void SignalGuard::install() {
    if (installed_) {
        return;
    }
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    // Reads of the launch (script, defaults, images) go on rather than fail with EINTR.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kSignalCount; ++i) {
        sigaction(kSignals[i], &action, &previous_[i]);
    }
    // Not restored: the exit save and the lines after it write to the same closed output.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
    installed_ = true;
}

void SignalGuard::restore() {
    if (!installed_) {
        return;
    }
    for (std::size_t i = 0; i < kSignalCount; ++i) {
        sigaction(kSignals[i], &previous_[i], nullptr);
    }
    installed_ = false;
}

int SignalGuard::pending() {
    return pendingSignal;
}

int SignalGuard::take() {
    int s = pendingSignal;
    pendingSignal = 0;
    return s;
}

} // namespace platform::of

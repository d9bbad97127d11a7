#pragma once

#include <chrono>
#include <thread>

// Whether a JACK server answers a client now (JACK_DEFAULT_SERVER names which); JACK's own
// error lines for a server that is not there are kept quiet.
bool jackServerRunning();

// Waits up to `seconds` (real time) until `done()` holds, looking every millisecond.
template <typename Done> bool waitFor(Done&& done, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

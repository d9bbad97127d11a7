#pragma once

#include <cstdint>

namespace platform {

// How long the device's render callbacks take, against the buffer period they must beat.
// record() runs on the render thread: it allocates nothing, locks nothing and does no I/O
// (relaxed atomic counters only). read() may run on any thread at any time; its figures are
// then a moment's view, not one consistent instant. At exit, when any callback was timed, one
// line (RenderSummary.h) gives the summary.
class RenderTimer {
public:
    struct Figures {
        std::uint64_t calls = 0;
        double maxSeconds = 0.0;
        // The time 99.9 % of the calls stayed within (to the histogram's 10 us resolution).
        double p999Seconds = 0.0;
        // The latest call's buffer: its frames at the device's rate, and the period they last.
        unsigned frames = 0;
        unsigned rate = 0;
        double periodSeconds = 0.0;
    };

    // Times one callback of `frames` frames at the device's `rate` (Hz), from construction to
    // destruction.
    class Scope {
    public:
        Scope(unsigned frames, unsigned rate) noexcept;
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        unsigned frames_;
        unsigned rate_;
        std::int64_t start_;
    };

    static void record(std::int64_t nanoseconds, unsigned frames, unsigned rate) noexcept;
    static Figures read();
    static void reset();
};

} // namespace platform

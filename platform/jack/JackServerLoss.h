#pragma once

#include <cstdint>

namespace platform {

// Whether the JACK server that the process's clients were opened on is known to be gone.
// libjack may tell only some clients of a dying server (one client's notice thread reads the
// closed socket while another's never runs again, and a failed open elsewhere in the process
// has libjack free every client of the dead server), so one client's shutdown notice counts
// for every client opened on that server: none of them is closed through libjack after it,
// and a client that must react to the loss is told as if the notice had been its own.
// Threads: any. generation(), report() and lost() are async-signal-safe, as a JACK shutdown
// callback needs; a Watch's onLoss runs on the thread that reports. None is noexcept: libjack
// may cancel its own threads at any instruction, and that unwind must meet no noexcept frame.
class JackServerLoss {
public:
    // The server's life a client opened now belongs to; taken just before jack_client_open.
    static std::uint64_t generation();
    // A client of `generation` heard its server shut down. A report of a life already over
    // changes nothing.
    static void report(std::uint64_t generation);
    // Whether the server of a client of `generation` is known to be gone.
    static bool lost(std::uint64_t generation);

    // Calls onLoss(context) when `generation` is reported lost, or at once when it already
    // is; it may be called twice then, so onLoss must take only its first call (as
    // InterruptionRelay::signal does) and be async-signal-safe. At most kWatches at a time.
    class Watch {
    public:
        static constexpr int kWatches = 8;
        Watch(std::uint64_t generation, void (*onLoss)(void*), void* context);
        // Once it returns, onLoss is not running and will not run.
        ~Watch();
        Watch(const Watch&) = delete;
        Watch& operator=(const Watch&) = delete;

    private:
        friend class JackServerLoss;
        std::uint64_t generation_;
        void (*onLoss_)(void*);
        void* context_;
        int slot_ = -1;
    };
};

} // namespace platform

#pragma once

#include <atomic>
#include <memory>

typedef struct _jack_client jack_client_t;

namespace platform {

class InterruptionRelay;

// A JACK client that only listens for the server going away. RtAudio closes its own JACK
// stream when the server shuts down but tells the application nothing; this client's
// shutdown callback is how the output learns of it.
class JackServerWatch {
public:
    // Null when no JACK server answers.
    static std::unique_ptr<JackServerWatch> open(InterruptionRelay& relay);
    ~JackServerWatch();
    JackServerWatch(const JackServerWatch&) = delete;
    JackServerWatch& operator=(const JackServerWatch&) = delete;

    bool serverGone() const { return gone_.load(std::memory_order_acquire); }

private:
    JackServerWatch(jack_client_t* client, InterruptionRelay& relay);
    static void onShutdown(int code, const char* reason, void* arg);

    jack_client_t* client_;
    InterruptionRelay& relay_;
    std::atomic<bool> gone_{false};
};

} // namespace platform

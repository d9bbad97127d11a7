/*
 * Opens a JACK client that plays nothing and only hears the server go away: its shutdown callback
 * sets the flag serverGone reads, then signals the relay. The watch's address is the callback
 * argument, so the destructor closes the client.
 */
#include "platform/audio/JackServerWatch.h"

#include "platform/audio/InterruptionRelay.h"

#include <jack/jack.h>

namespace platform {

JackServerWatch::JackServerWatch(jack_client_t* client, InterruptionRelay& relay)
    : client_(client), relay_(relay) {}

std::unique_ptr<JackServerWatch> JackServerWatch::open(InterruptionRelay& relay) {
    jack_status_t status{};
    // JackNoStartServer: with no server running this gives null instead of launching one.
    jack_client_t* client = jack_client_open("Ondix-watch", JackNoStartServer, &status);
    if (client == nullptr) {
        return nullptr;
    }
    std::unique_ptr<JackServerWatch> watch(new JackServerWatch(client, relay));
    jack_on_info_shutdown(
        client,
        [](jack_status_t code, const char* reason, void* arg) {
            onShutdown(static_cast<int>(code), reason, arg);
        },
        watch.get());
    return watch;
}

JackServerWatch::~JackServerWatch() {
    jack_client_close(client_);
}

// Called on a JACK thread and must be async-signal-safe: an atomic store and a semaphore.
void JackServerWatch::onShutdown(int /*code*/, const char* /*reason*/, void* arg) {
    auto* self = static_cast<JackServerWatch*>(arg);
    // Stored before the signal, so a thread woken by the relay sees serverGone true.
    self->gone_.store(true, std::memory_order_release);
    self->relay_.signal("the JACK server shut down");
}

} // namespace platform

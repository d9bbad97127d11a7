/*
 * Joins a JACK server that is already running as a client of its own, which never starts one, and
 * counts every xrun the server reports through a callback that bumps an atomic counter. A failed
 * open or activation leaves the client null and a message in error_.
 */
#include "tools/soak/XrunCounter.h"

#include <jack/jack.h>

XrunCounter::XrunCounter() {
    jack_status_t status{};
    client_ = jack_client_open("ondix-soak", JackNoStartServer, &status);
    if (client_ == nullptr) {
        error_ = "no JACK server to connect to (status 0x" + std::to_string(status) + ")";
        return;
    }
    jack_set_xrun_callback(client_, &XrunCounter::onXrun, this);
    if (jack_activate(client_) != 0) {
        error_ = "the JACK client could not be activated";
        // Nulling the client after closing it keeps the destructor from deactivating or closing it
        // a second time.
        jack_client_close(client_);
        client_ = nullptr;
    }
}

XrunCounter::~XrunCounter() {
    if (client_ != nullptr) {
        jack_deactivate(client_);
        jack_client_close(client_);
    }
}

int XrunCounter::onXrun(void* self) {
    static_cast<XrunCounter*>(self)->xruns_.fetch_add(1, std::memory_order_relaxed);
    return 0;
}

double XrunCounter::periodSeconds() const {
    if (client_ == nullptr) {
        return 0.0;
    }
    // Buffer frames over sample rate, e.g. 256 frames at 48000 Hz gives about 5.33 ms.
    return static_cast<double>(jack_get_buffer_size(client_)) / jack_get_sample_rate(client_);
}

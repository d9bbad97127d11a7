#include "platform/audio/JackOutputUnit.h"

#include "platform/foundation/Log.h"

#include <jack/jack.h>

#include <string>

namespace platform {

namespace {

constexpr const char* kClientName = "Ondix";
constexpr const char* kPortNames[2] = {"outport 0", "outport 1"};
// A render call takes milliseconds; past this the engine is taken to be stuck and the
// client is left open rather than cancelled inside it.
constexpr double kDrainSeconds = 2.0;

void silentJack(const char*) {}

// libjack prints every failed attempt to find a server; the caller logs the outcome.
jack_client_t* openQuietly(const char* name) {
    void (*error)(const char*) = jack_error_callback;
    void (*info)(const char*) = jack_info_callback;
    jack_set_error_function(silentJack);
    jack_set_info_function(silentJack);
    jack_status_t status{};
    jack_client_t* client = jack_client_open(name, JackNoStartServer, &status);
    jack_set_error_function(error);
    jack_set_info_function(info);
    return client;
}

} // namespace

bool jackServerAnswers() {
    jack_client_t* client = openQuietly("Ondix-probe");
    if (client != nullptr) {
        jack_client_close(client);
    }
    return client != nullptr;
}

JackOutputUnit::JackOutputUnit(std::function<void(const char*)> onInterruption)
    : relay_(std::move(onInterruption)) {}

JackOutputUnit::~JackOutputUnit() {
    stop();
}

bool JackOutputUnit::fail(std::string reason) {
    failure_ = std::move(reason);
    stop();
    return false;
}

bool JackOutputUnit::start() {
    failure_.clear();
    closing_.store(false, std::memory_order_release);
    client_ = openQuietly(kClientName);
    if (client_ == nullptr) {
        return fail("no JACK server answers");
    }
    feed_ = std::make_unique<DeviceFeed>(jack_get_sample_rate(client_));
    jack_set_process_callback(client_, &JackOutputUnit::process, this);
    jack_on_info_shutdown(
        client_,
        [](jack_status_t code, const char* reason, void* self) {
            shutdown(static_cast<int>(code), reason, self);
        },
        this);
    for (int i = 0; i < 2; ++i) {
        ports_[i] = jack_port_register(client_, kPortNames[i], JACK_DEFAULT_AUDIO_TYPE,
                                       JackPortIsOutput, 0);
        if (ports_[i] == nullptr) {
            return fail("cannot register the output ports");
        }
    }
    if (jack_activate(client_) != 0) {
        return fail("the JACK client cannot be activated");
    }
    const char** playback = jack_get_ports(client_, nullptr, JACK_DEFAULT_AUDIO_TYPE,
                                           JackPortIsPhysical | JackPortIsInput);
    for (int i = 0; i < 2 && playback != nullptr && playback[i] != nullptr; ++i) {
        jack_connect(client_, jack_port_name(ports_[i]), playback[i]);
    }
    jack_free(playback);
    return true;
}

void JackOutputUnit::stop() {
    if (client_ == nullptr) {
        feed_.reset();
        return;
    }
    // jackd cancels a process thread that is late at deactivation; it must then be outside
    // the engine, writing silence at most.
    if (feed_ && !feed_->silence(kDrainSeconds)) {
        log("audio: a render call has run for %.0f s; the JACK output waits for it to end",
            kDrainSeconds);
        feed_->silence(1e9);
    }
    if (serverGone_.load(std::memory_order_acquire)) {
        // Not closed: libjack may have freed the client already. Its thread has left the
        // feed (drained above) and is called no more.
        client_ = nullptr;
        ports_[0] = ports_[1] = nullptr;
        feed_.reset();
        return;
    }
    closing_.store(true, std::memory_order_release); // our own close is no lost server
    jack_deactivate(client_);
    jack_client_close(client_);
    client_ = nullptr;
    ports_[0] = ports_[1] = nullptr;
    feed_.reset();
}

int JackOutputUnit::process(unsigned frames, void* self) {
    auto& unit = *static_cast<JackOutputUnit*>(self);
    auto* left = static_cast<float*>(jack_port_get_buffer(unit.ports_[0], frames));
    auto* right = static_cast<float*>(jack_port_get_buffer(unit.ports_[1], frames));
    unit.feed_->fill(left, right, frames);
    return 0;
}

// On a JACK thread; must stay async-signal-safe: atomic stores and a semaphore.
void JackOutputUnit::shutdown(int /*code*/, const char* /*reason*/, void* self) {
    auto& unit = *static_cast<JackOutputUnit*>(self);
    unit.serverGone_.store(true, std::memory_order_release);
    if (!unit.closing_.load(std::memory_order_acquire)) {
        unit.relay_.signal("the JACK server shut down");
    }
}

} // namespace platform

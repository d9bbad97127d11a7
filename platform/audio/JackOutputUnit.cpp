#include "platform/audio/JackOutputUnit.h"

#include "platform/audio/DeviceFeed.h"
#include "platform/audio/InterruptionRelay.h"
#include "platform/foundation/Log.h"
#include "platform/jack/JackServerLoss.h"

#include <jack/jack.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

struct JackOutputUnit::Client {
    explicit Client(const std::function<void(const char*)>& onInterruption)
        : relay(onInterruption) {}

    InterruptionRelay relay;
    jack_client_t* jack = nullptr;
    jack_port_t* ports[2] = {nullptr, nullptr};
    std::unique_ptr<DeviceFeed> feed;
    std::uint64_t generation = JackServerLoss::generation(); // taken before the open
    std::optional<JackServerLoss::Watch> watch;
    std::atomic<bool> closing{false};
};

JackOutputUnit::JackOutputUnit(std::function<void(const char*)> onInterruption)
    : onInterruption_(std::move(onInterruption)) {}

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
    client_ = std::make_unique<Client>(onInterruption_);
    Client& c = *client_;
    c.jack = openQuietly(kClientName);
    if (c.jack == nullptr) {
        return fail("no JACK server answers");
    }
    c.watch.emplace(c.generation, &JackOutputUnit::serverLost, &c);
    c.feed = std::make_unique<DeviceFeed>(jack_get_sample_rate(c.jack));
    jack_set_process_callback(c.jack, &JackOutputUnit::process, &c);
    jack_on_info_shutdown(
        c.jack,
        [](jack_status_t code, const char* reason, void* client) {
            shutdown(static_cast<int>(code), reason, client);
        },
        &c);
    for (int i = 0; i < 2; ++i) {
        c.ports[i] =
            jack_port_register(c.jack, kPortNames[i], JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        if (c.ports[i] == nullptr) {
            return fail("cannot register the output ports");
        }
    }
    if (jack_activate(c.jack) != 0) {
        return fail("the JACK client cannot be activated");
    }
    const char** playback = jack_get_ports(c.jack, nullptr, JACK_DEFAULT_AUDIO_TYPE,
                                           JackPortIsPhysical | JackPortIsInput);
    for (int i = 0; i < 2 && playback != nullptr && playback[i] != nullptr; ++i) {
        jack_connect(c.jack, jack_port_name(c.ports[i]), playback[i]);
    }
    jack_free(playback);
    return true;
}

void JackOutputUnit::stop() {
    if (!client_) {
        return;
    }
    Client& c = *client_;
    c.watch.reset(); // no other client's notice reaches this one from here on
    if (c.jack == nullptr) {
        client_.reset();
        return;
    }
    // jackd cancels a process thread that is late at deactivation; it must then be outside
    // the engine, writing silence at most.
    if (c.feed && !c.feed->silence(kDrainSeconds)) {
        log("audio: a render call has run for %.0f s; the JACK output waits for it to end",
            kDrainSeconds);
        c.feed->silence(1e9);
    }
    if (JackServerLoss::lost(c.generation)) {
        // Not closed: libjack may have freed the client already.
        c.closing.store(true, std::memory_order_release);
        keepForGood(std::move(client_));
        return;
    }
    c.closing.store(true, std::memory_order_release); // our own close is no lost server
    jack_deactivate(c.jack);
    jack_client_close(c.jack);
    client_.reset();
}

int JackOutputUnit::process(unsigned frames, void* client) {
    auto& c = *static_cast<Client*>(client);
    auto* left = static_cast<float*>(jack_port_get_buffer(c.ports[0], frames));
    auto* right = static_cast<float*>(jack_port_get_buffer(c.ports[1], frames));
    c.feed->fill(left, right, frames);
    return 0;
}

// On a JACK thread; must stay async-signal-safe: atomics and a semaphore.
void JackOutputUnit::shutdown(int /*code*/, const char* /*reason*/, void* client) {
    auto& c = *static_cast<Client*>(client);
    if (c.closing.load(std::memory_order_acquire)) {
        return; // our own close, or a client already let go
    }
    JackServerLoss::report(c.generation); // tells this client too, through its watch
    serverLost(client);
}

// On the thread of whichever client heard the loss first; async-signal-safe.
void JackOutputUnit::serverLost(void* client) {
    auto& c = *static_cast<Client*>(client);
    if (!c.closing.load(std::memory_order_acquire)) {
        c.relay.signal("the JACK server shut down");
    }
}

// Clients of a lost server that were let go, not closed. Should libjack call one after all
// (its own notice coming late), what it calls into is still there, silenced. Main thread.
void JackOutputUnit::keepForGood(std::unique_ptr<Client> client) {
    static std::vector<std::unique_ptr<Client>> kept;
    kept.push_back(std::move(client));
}

} // namespace platform

#include "platform/midi/JackMidiOutput.h"

#include "platform/foundation/Log.h"
#include "platform/jack/JackServerLoss.h"

#include <jack/midiport.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

namespace {

void silentJack(const char*) {}

// libjack reports to stderr while it looks for a server; a server that is not there is no
// news while the rescan keeps looking. Keeps whatever handlers the audio output set.
class QuietJack {
public:
    QuietJack() : error_(jack_error_callback), info_(jack_info_callback) {
        jack_set_error_function(silentJack);
        jack_set_info_function(silentJack);
    }
    ~QuietJack() {
        jack_set_error_function(error_);
        jack_set_info_function(info_);
    }
    QuietJack(const QuietJack&) = delete;
    QuietJack& operator=(const QuietJack&) = delete;

private:
    void (*error_)(const char*);
    void (*info_)(const char*);
};

} // namespace

JackMidiOutput::~JackMidiOutput() {
    close();
}

bool JackMidiOutput::open() {
    if (client_ != nullptr) {
        return true;
    }
    jack_status_t status{};
    notice_ = std::make_unique<Notice>();
    notice_->generation = platform::JackServerLoss::generation();
    {
        QuietJack quiet;
        client_ = jack_client_open(kClientName, JackNoStartServer, &status);
    }
    if (client_ == nullptr) {
        return false;
    }
    outbox_.drain([](const MidiMessage&) { return true; }); // nothing older than this client
    queued_ = 0;
    delivered_.store(0);
    jack_set_process_callback(client_, &JackMidiOutput::process, this);
    jack_on_info_shutdown(client_, &JackMidiOutput::shutdown, notice_.get());
    port_ = jack_port_register(client_, kPortName, JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    if (port_ == nullptr) {
        platform::log("Error (%s): %d:%s", "jack_port_register", EIO, "no MIDI output port");
        close();
        return false;
    }
    if (int rc = jack_activate(client_); rc != 0) {
        platform::log("Error (%s): %d:%s", "jack_activate", rc, "client not activated");
        close();
        return false;
    }
    return true;
}

void JackMidiOutput::close() {
    if (client_ == nullptr) {
        return;
    }
    // A dead server's client is let go, never closed: libjack may have freed it already.
    if (lostServer()) {
        port_ = nullptr;
        return;
    }
    // The last messages (note-offs at quit) would otherwise die with the port.
    waitUntilDelivered();
    // Returns once the process callback can no longer run, so the ring may go after it.
    notice_->closing.store(true);
    jack_client_close(client_);
    notice_.reset();
    client_ = nullptr;
    port_ = nullptr;
}

void JackMidiOutput::waitUntilDelivered() const {
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(kDrainSeconds);
    while (delivered_.load(std::memory_order_acquire) != queued_ &&
           !platform::JackServerLoss::lost(notice_->generation) &&
           std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool JackMidiOutput::serverGone() const {
    return client_ != nullptr && platform::JackServerLoss::lost(notice_->generation);
}

bool JackMidiOutput::lostServer() {
    if (!serverGone()) {
        return false;
    }
    // jack_client_close on a client whose server died has crashed libjack (jackd2 1.9.21,
    // after the rescan's failed reopens): the dead client is left as it is. The port pointer
    // stays too; the next open replaces both.
    client_ = nullptr;
    keepForGood(std::move(notice_));
    return true;
}

void JackMidiOutput::keepForGood(std::unique_ptr<Notice> notice) {
    static std::vector<std::unique_ptr<Notice>> kept;
    kept.push_back(std::move(notice));
}

std::vector<std::string> JackMidiOutput::destinations() {
    std::vector<std::string> names;
    if (client_ == nullptr) {
        return names;
    }
    const char** ports = jack_get_ports(client_, nullptr, JACK_DEFAULT_MIDI_TYPE, JackPortIsInput);
    for (std::size_t i = 0; ports != nullptr && ports[i] != nullptr; ++i) {
        jack_port_t* port = jack_port_by_name(client_, ports[i]);
        if (port != nullptr && !jack_port_is_mine(client_, port)) {
            names.emplace_back(ports[i]);
        }
    }
    jack_free(ports);
    return names;
}

bool JackMidiOutput::connect(const std::string& destination) {
    if (client_ == nullptr) {
        return false;
    }
    int rc = jack_connect(client_, jack_port_name(port_), destination.c_str());
    if (rc != 0 && rc != EEXIST) {
        platform::log("Error (%s): %d:%s", "jack_connect", rc, destination.c_str());
        return false;
    }
    return true;
}

void JackMidiOutput::send(const unsigned char* bytes, std::size_t size) {
    if (client_ == nullptr || platform::JackServerLoss::lost(notice_->generation)) {
        return; // the server is gone: lost, as with no destination
    }
    MidiMessage message;
    std::copy(bytes, bytes + size, message.bytes.begin());
    message.size = static_cast<std::uint8_t>(size);
    if (!outbox_.push(message)) {
        platform::log("Error (%s): %d:%s", "send", ENOBUFS, "JACK MIDI queue full");
        return;
    }
    ++queued_;
}

int JackMidiOutput::process(jack_nframes_t frames, void* self) {
    auto* out = static_cast<JackMidiOutput*>(self);
    void* buffer = jack_port_get_buffer(out->port_, frames);
    jack_midi_clear_buffer(buffer);
    // What waits goes out at the start of this period, in the order it was sent; what the
    // port buffer has no room for waits for the next one.
    std::uint32_t written = 0;
    out->outbox_.drain([&](const MidiMessage& m) {
        const bool fits = jack_midi_event_write(buffer, 0, m.bytes.data(), m.size) == 0;
        written += fits ? 1 : 0;
        return fits;
    });
    if (written != 0) {
        out->delivered_.fetch_add(written, std::memory_order_release);
    }
    return 0;
}

void JackMidiOutput::shutdown(jack_status_t, const char*, void* notice) {
    const auto& n = *static_cast<const Notice*>(notice);
    if (!n.closing.load()) {
        platform::JackServerLoss::report(n.generation);
    }
}

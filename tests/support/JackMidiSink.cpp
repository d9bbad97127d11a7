/*
 * Collects MIDI arriving on one JACK input port. process(), on JACK's thread, copies each event
 * into a fixed-size MidiMessage and pushes it onto the inbox_ ring, and next() polls that ring
 * from the test's thread. shutdown() flags a dead server so the destructor does not close the
 * client.
 */
#include "tests/support/JackMidiSink.h"

#include <jack/midiport.h>

#include <algorithm>

namespace {

// Swallows libjack's error and info lines.
void silent(const char*) {}

} // namespace

std::unique_ptr<JackMidiSink> JackMidiSink::open(const std::string& clientName) {
    jack_set_error_function(silent);
    jack_set_info_function(silent);
    std::unique_ptr<JackMidiSink> sink(new JackMidiSink());
    jack_status_t status{};
    sink->client_ = jack_client_open(clientName.c_str(), JackNoStartServer, &status);
    if (sink->client_ == nullptr) {
        return nullptr;
    }
    sink->port_ =
        jack_port_register(sink->client_, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    jack_set_process_callback(sink->client_, &JackMidiSink::process, sink.get());
    jack_on_shutdown(sink->client_, &JackMidiSink::shutdown, sink.get());
    // If port registration or activation fails, returning null lets the destructor close the
    // client.
    if (sink->port_ == nullptr || jack_activate(sink->client_) != 0) {
        return nullptr;
    }
    return sink;
}

JackMidiSink::~JackMidiSink() {
    // libjack crashes closing a client whose server died: a test's sink leaks it instead.
    if (client_ != nullptr && !serverGone_.load()) {
        jack_client_close(client_);
    }
}

std::string JackMidiSink::portName() const {
    return jack_port_name(port_);
}

int JackMidiSink::connectionCount() const {
    return jack_port_connected(port_);
}

std::vector<std::string> JackMidiSink::connections() const {
    std::vector<std::string> names;
    // The list may be null when nothing is connected; the loop checks for that, and jack_free
    // releases the list afterwards.
    const char** ports = jack_port_get_all_connections(client_, port_);
    for (std::size_t i = 0; ports != nullptr && ports[i] != nullptr; ++i) {
        names.emplace_back(ports[i]);
    }
    jack_free(ports);
    return names;
}

bool JackMidiSink::waitUntilConnected(double seconds) const {
    return waitFor([&] { return connectionCount() > 0; }, seconds);
}

JackMidiSink::Message JackMidiSink::next(double seconds) {
    MidiMessage message;
    // Polls the ring every millisecond for up to `seconds`; an empty Message means the time ran
    // out.
    if (!waitFor([&] { return inbox_.pop(message); }, seconds)) {
        return {};
    }
    return Message(message.bytes.begin(), message.bytes.begin() + message.size);
}

void JackMidiSink::shutdown(void* self) {
    // Runs when the server goes away; the destructor reads this flag to skip jack_client_close.
    static_cast<JackMidiSink*>(self)->serverGone_.store(true);
}

int JackMidiSink::process(jack_nframes_t frames, void* self) {
    auto* sink = static_cast<JackMidiSink*>(self);
    void* buffer = jack_port_get_buffer(sink->port_, frames);
    const jack_nframes_t count = jack_midi_get_event_count(buffer);
    for (jack_nframes_t i = 0; i < count; ++i) {
        jack_midi_event_t event;
        if (jack_midi_event_get(&event, buffer, i) != 0) {
            continue;
        }
        MidiMessage message;
        // Events longer than MidiMessage::kMaxSize are cut to that size.
        message.size = static_cast<std::uint8_t>(std::min(event.size, MidiMessage::kMaxSize));
        std::copy(event.buffer, event.buffer + message.size, message.bytes.begin());
        sink->inbox_.push(message);
    }
    return 0;
}

/*
 * Provides a MIDI destination on JACK for tests. open first checks for a running server with a
 * throwaway client, then creates an RtMidi JACK input with one virtual port named "in". next polls
 * that input every millisecond until a message arrives or the deadline passes.
 */
#include "JackMidiSink.h"

#include <rtmidi/RtMidi.h>

#include <jack/jack.h>

#include <chrono>
#include <thread>

namespace {
void silent(const char*) {}
} // namespace

bool jackServerRunning() {
    // Silences libjack so that probing with no server running prints nothing.
    jack_set_error_function(silent);
    jack_set_info_function(silent);
    jack_status_t status{};
    // JackNoStartServer makes the probe fail instead of launching a server.
    jack_client_t* probe = jack_client_open("midi-test-probe", JackNoStartServer, &status);
    if (probe == nullptr) {
        return false;
    }
    jack_client_close(probe);
    return true;
}

std::unique_ptr<JackMidiSink> JackMidiSink::open(const std::string& clientName) {
    if (!jackServerRunning()) {
        return nullptr;
    }
    // The constructor is private, so make_unique cannot be used here.
    std::unique_ptr<JackMidiSink> sink(new JackMidiSink());
    sink->clientName_ = clientName;
    sink->in_ = std::make_unique<RtMidiIn>(RtMidi::UNIX_JACK, clientName);
    sink->in_->openVirtualPort("in");
    return sink;
}

JackMidiSink::~JackMidiSink() = default;

std::string JackMidiSink::portName() const {
    return clientName_ + ":in";
}

JackMidiSink::Message JackMidiSink::next(double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    Message message;
    while (true) {
        in_->getMessage(&message);
        // getMessage leaves the message empty when nothing is queued. The deadline is checked
        // after each read, so a zero timeout still reads once.
        if (!message.empty() || std::chrono::steady_clock::now() >= end) {
            return message;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

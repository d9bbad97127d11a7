#pragma once

#include "platform/foundation/SpscRing.h"
#include "platform/midi/MidiMessage.h"
#include "tests/support/JackProbe.h"

#include <jack/jack.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

// A MIDI destination on the JACK server: a client with one MIDI input port "in", as a synth
// would have. Messages are collected on JACK's thread as they arrive.
class JackMidiSink {
public:
    using Message = std::vector<unsigned char>;

    // Bounds for a loaded machine: waits end as soon as what they wait for is there.
    static constexpr double kPatience = 30.0;

    // Returns nullptr when no JACK server runs.
    static std::unique_ptr<JackMidiSink> open(const std::string& clientName);
    ~JackMidiSink();
    JackMidiSink(const JackMidiSink&) = delete;
    JackMidiSink& operator=(const JackMidiSink&) = delete;

    // The full port name, "client:in".
    std::string portName() const;
    // Waits up to `seconds` until the JACK graph shows a connection to the port.
    bool waitUntilConnected(double seconds = kPatience) const;
    // The number of ports connected to "in" now, as the JACK graph shows it.
    int connectionCount() const;
    // The full names of the ports connected to "in" now.
    std::vector<std::string> connections() const;
    // Waits up to `seconds` (real time) for the next message; empty when none came.
    Message next(double seconds = kPatience);

private:
    JackMidiSink() = default;
    static int process(jack_nframes_t frames, void* self);
    static void shutdown(void* self);

    jack_client_t* client_ = nullptr;
    jack_port_t* port_ = nullptr;
    platform::SpscRing<MidiMessage, 256> inbox_;
    std::atomic<bool> serverGone_{false};
};

#pragma once

#include <memory>
#include <string>
#include <vector>

class RtMidiIn;

// A MIDI destination on the JACK server: a client with one MIDI input port, as a synth
// would have. Messages are collected as they arrive.
class JackMidiSink {
public:
    using Message = std::vector<unsigned char>;

    // Returns nullptr when no JACK server runs.
    static std::unique_ptr<JackMidiSink> open(const std::string& clientName);
    ~JackMidiSink();

    // The full port name, "client:in".
    std::string portName() const;
    // Waits up to `seconds` (real time) for the next message; empty when none came.
    Message next(double seconds);

private:
    JackMidiSink() = default;
    std::unique_ptr<RtMidiIn> in_;
    std::string clientName_;
};

bool jackServerRunning();

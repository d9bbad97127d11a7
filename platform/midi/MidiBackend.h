#pragma once

#include <cstddef>
#include <string>
#include <vector>

// One MIDI system (the ALSA sequencer or a JACK server) as `MidiOutput` drives it: a client
// with one output port that is connected to destinations one by one and written to once per
// message. Main thread only, unless an implementation says otherwise.
class MidiBackend {
public:
    virtual ~MidiBackend() = default;

    // "ALSA" or "JACK".
    virtual const char* name() const = 0;

    // Opens the client and its port when they are not open. Quiet when the system is not
    // there; other failures are logged. True when open.
    virtual bool open() = 0;
    virtual bool isOpen() const = 0;

    // True once after the system went away under an open client, which is closed then.
    virtual bool lostServer() = 0;

    // The destinations present now, by the name they are connected under.
    virtual std::vector<std::string> destinations() = 0;
    // Connects the port to one destination; false (and logged) when that fails.
    virtual bool connect(const std::string& destination) = 0;

    // Writes the bytes once to the port; every connected destination receives them.
    virtual void send(const unsigned char* bytes, std::size_t size) = 0;
};

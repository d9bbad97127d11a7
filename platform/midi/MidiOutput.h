#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class MidiBackend;

namespace platform {
class Timer;
}

// The MIDI endpoint manager: one output port connected to every MIDI destination present,
// rescanned every second on the main run loop. In the ALSA sequencer that is the client
// "Ondix", tried first; in JACK the client "Ondix MIDI" with the port "out". A send is
// written once to the port, which delivers it to each connected destination. A JACK server
// that goes away is logged once and found again by the rescan when it is back; with neither
// system, sends are dropped. Main thread only.
class MidiOutput {
public:
    enum class Mode { Auto, Alsa, Jack, None };

    static constexpr double kRescanInterval = 1.0;

    // "auto", "alsa", "jack" or "none"; false for anything else.
    static bool parseMode(std::string_view text, Mode& mode);

    explicit MidiOutput(Mode mode = Mode::Auto);
    virtual ~MidiOutput();
    MidiOutput(const MidiOutput&) = delete;
    MidiOutput& operator=(const MidiOutput&) = delete;

    // Sends the bytes at once, as one message, to every destination present; with none,
    // nothing is sent. A failure is logged here and not reported back.
    virtual void send(const unsigned char* bytes, std::size_t size);

    // Reopens the port after its server came back, connects to destinations that appeared
    // and forgets those that went; the timer calls it.
    void rescan();

    // "ALSA", "JACK" or "none".
    const char* backendName() const;
    // True while the port is open (false while its JACK server is away).
    bool isAvailable() const;
    // The destinations connected now.
    std::vector<std::string> destinationNames() const;

private:
    std::unique_ptr<MidiBackend> backend_;
    std::vector<std::string> present_;   // destinations present at the last rescan
    std::vector<std::string> connected_; // those of them the port is connected to
    std::shared_ptr<platform::Timer> rescanTimer_;
};

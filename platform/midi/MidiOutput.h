#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The MIDI endpoint manager: publishes a virtual source named "Ondix" and keeps one
// connection to every MIDI destination present, rescanning every second on the main run
// loop. The ALSA sequencer is tried first, then JACK; with neither, sends are dropped.
// Main thread only.
class MidiOutput {
public:
    enum class Mode { Auto, Alsa, Jack, None };

    static constexpr const char* kPortName = "Ondix";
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

    // Connects to destinations that appeared and drops those that went; the timer calls it.
    void rescan();

    // "ALSA", "JACK" or "none".
    const char* backendName() const;
    bool isAvailable() const;
    // The destinations connected now.
    std::vector<std::string> destinationNames() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

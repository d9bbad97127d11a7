#pragma once

#include "platform/midi/MidiBackend.h"

#include <alsa/asoundlib.h>

// MIDI on the ALSA sequencer: one client "Ondix" with one port "out", subscribed to every
// destination, so a message written once reaches them all. Main thread only.
class AlsaSequencerOutput : public MidiBackend {
public:
    static constexpr const char* kClientName = "Ondix";
    static constexpr const char* kPortName = "out";

    // True when the kernel offers a sequencer to open.
    static bool present();

    AlsaSequencerOutput() = default;
    ~AlsaSequencerOutput() override;
    AlsaSequencerOutput(const AlsaSequencerOutput&) = delete;
    AlsaSequencerOutput& operator=(const AlsaSequencerOutput&) = delete;

    const char* name() const override { return "ALSA"; }
    bool open() override;
    bool isOpen() const override { return seq_ != nullptr; }
    // The sequencer is part of the kernel: it does not go away under a client.
    bool lostServer() override { return false; }
    std::vector<std::string> destinations() override;
    bool connect(const std::string& destination) override;
    void send(const unsigned char* bytes, std::size_t size) override;

private:
    struct Address {
        int client;
        int port;
    };
    // Destination names with their addresses, as the last call of destinations() found them.
    std::vector<std::pair<std::string, Address>> found_;

    void close();

    snd_seq_t* seq_ = nullptr;
    snd_midi_event_t* encoder_ = nullptr;
    int port_ = -1;
};

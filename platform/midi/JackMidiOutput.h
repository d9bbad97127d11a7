#pragma once

#include "platform/foundation/SpscRing.h"
#include "platform/midi/MidiBackend.h"
#include "platform/midi/MidiMessage.h"

#include <jack/jack.h>

#include <atomic>
#include <cstdint>
#include <memory>

// MIDI on a JACK server: one client "Ondix MIDI" with one output port "out".
// Threads: everything runs on the main thread except `process`, which JACK calls on its
// realtime thread and which only drains `outbox_` into the port buffer; `shutdown` comes on
// a JACK thread and only reports the loss to JackServerLoss, where a loss heard by any JACK
// client of the process counts for this one too.
class JackMidiOutput : public MidiBackend {
public:
    static constexpr const char* kClientName = "Ondix MIDI";
    static constexpr const char* kPortName = "out";
    // How long closing waits for queued messages (the last note-offs) to leave: a few periods
    // of any usual server, and a bound when its process thread has stalled.
    static constexpr double kDrainSeconds = 0.5;

    JackMidiOutput() = default;
    ~JackMidiOutput() override;
    JackMidiOutput(const JackMidiOutput&) = delete;
    JackMidiOutput& operator=(const JackMidiOutput&) = delete;

    const char* name() const override { return "JACK"; }
    bool open() override;
    bool isOpen() const override { return client_ != nullptr; }
    bool lostServer() override;
    std::vector<std::string> destinations() override;
    bool connect(const std::string& destination) override;
    void send(const unsigned char* bytes, std::size_t size) override;
    // The server's shutdown was told (to any client of the process) and no rescan has taken
    // it yet.
    bool serverGone() const;

private:
    // What a client's shutdown notice reads: one per open, never changed after it, and kept
    // for good once the client is let go, since a late notice of that client may still come.
    struct Notice {
        std::uint64_t generation = 0;     // the server's life the client was opened in
        std::atomic<bool> closing{false}; // our own close: its notice is no loss
    };

    static int process(jack_nframes_t frames, void* self);
    static void shutdown(jack_status_t code, const char* reason, void* notice);
    static void keepForGood(std::unique_ptr<Notice> notice);
    void close();
    // Waits, up to kDrainSeconds, until the process callback has written every queued message.
    void waitUntilDelivered() const;

    jack_client_t* client_ = nullptr;
    jack_port_t* port_ = nullptr;
    // Main thread to the process callback; a send is one slot.
    platform::SpscRing<MidiMessage, 256> outbox_;
    std::uint32_t queued_ = 0;                // pushed into outbox_ (main thread)
    std::atomic<std::uint32_t> delivered_{0}; // written to the port (process callback)
    std::unique_ptr<Notice> notice_;
};

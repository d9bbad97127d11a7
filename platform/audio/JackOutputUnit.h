#pragma once

#include "platform/audio/OutputUnit.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

// The output as a JACK client of our own ("Ondix", ports "outport 0" and "outport 1",
// connected to the first two physical playback ports). It runs at the server's rate through
// a DeviceFeed and follows buffer-size changes as they come (the feed takes any frame count).
// A client of a server that died is never closed through libjack: libjack may already have
// freed it (a failed jack_client_open elsewhere in the process does that). A loss heard by
// any JACK client of the process counts as this client's own (JackServerLoss).
class JackOutputUnit final : public OutputUnit {
public:
    explicit JackOutputUnit(std::function<void(const char*)> onInterruption);
    ~JackOutputUnit() override;

    bool start() override;
    void stop() override;
    const char* failure() const override { return failure_.c_str(); }

private:
    struct Client;
    static int process(unsigned frames, void* client);
    static void shutdown(int code, const char* reason, void* client);
    static void serverLost(void* client);
    static void keepForGood(std::unique_ptr<Client> client);
    bool fail(std::string reason);

    std::function<void(const char*)> onInterruption_;
    // What libjack's threads call into, one per start. A client that is let go rather than
    // closed may still be called (a late notice of its own), so that part outlives the unit.
    std::unique_ptr<Client> client_;
    std::string failure_;
};

// Whether a JACK server answers now (opens and closes a client; libjack stays quiet).
bool jackServerAnswers();

} // namespace platform

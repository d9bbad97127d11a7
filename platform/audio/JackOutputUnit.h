#pragma once

#include "platform/audio/DeviceFeed.h"
#include "platform/audio/InterruptionRelay.h"
#include "platform/audio/OutputUnit.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

typedef struct _jack_client jack_client_t;
typedef struct _jack_port jack_port_t;

namespace platform {

// The output as a JACK client of our own ("Ondix", ports "outport 0" and "outport 1",
// connected to the first two physical playback ports). It runs at the server's rate through
// a DeviceFeed and follows buffer-size changes as they come (the feed takes any frame count).
// A client of a server that died is never closed through libjack: libjack may already have
// freed it (a failed jack_client_open elsewhere in the process does that).
class JackOutputUnit final : public OutputUnit {
public:
    explicit JackOutputUnit(std::function<void(const char*)> onInterruption);
    ~JackOutputUnit() override;

    bool start() override;
    void stop() override;
    const char* failure() const override { return failure_.c_str(); }

private:
    static int process(unsigned frames, void* self);
    static void shutdown(int code, const char* reason, void* self);
    bool fail(std::string reason);

    InterruptionRelay relay_;
    jack_client_t* client_ = nullptr;
    jack_port_t* ports_[2] = {nullptr, nullptr};
    std::unique_ptr<DeviceFeed> feed_;
    std::atomic<bool> serverGone_{false};
    std::atomic<bool> closing_{false};
    std::string failure_;
};

// Whether a JACK server answers now (opens and closes a client; libjack stays quiet).
bool jackServerAnswers();

} // namespace platform

#include "platform/midi/MidiOutput.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

#include <rtmidi/RtMidi.h>

#include <jack/jack.h>
#include <unistd.h>

#include <algorithm>

namespace {

// RtMidi's ALSA back end prints to stderr before it throws when the kernel has no
// sequencer; look first, so that a machine without one gets a single clear line.
bool alsaSequencerPresent() {
    return ::access("/dev/snd/seq", R_OK | W_OK) == 0;
}

void silentJack(const char*) {}

// RtMidi on JACK does not tell whether a server runs; ask libjack, quietly.
bool jackServerRunning() {
    auto* previousError = jack_error_callback;
    auto* previousInfo = jack_info_callback;
    jack_set_error_function(silentJack);
    jack_set_info_function(silentJack);
    jack_status_t status{};
    jack_client_t* probe = jack_client_open("Ondix-probe", JackNoStartServer, &status);
    if (probe != nullptr) {
        jack_client_close(probe);
    }
    jack_set_error_function(previousError);
    jack_set_info_function(previousInfo);
    return probe != nullptr;
}

bool isOwnPort(const std::string& name) {
    std::string own = MidiOutput::kPortName;
    return name.starts_with(own + ":") || name.starts_with(own + "-");
}

} // namespace

struct MidiOutput::Impl {
    struct Connection {
        std::string name;
        std::unique_ptr<RtMidiOut> out;
    };

    RtMidi::Api api = RtMidi::UNSPECIFIED;
    std::unique_ptr<RtMidiOut> source; // the virtual source; also lists the destinations
    std::vector<Connection> connections;
    std::shared_ptr<platform::Timer> rescanTimer;

    // Filled by RtMidi's error callback while one of its calls runs.
    bool failed = false;
    RtMidiError::Type errorType = RtMidiError::UNSPECIFIED;
    std::string errorText;

    static void onError(RtMidiError::Type type, const std::string& text, void* user) {
        if (type == RtMidiError::DEBUG_WARNING) {
            return;
        }
        auto* self = static_cast<Impl*>(user);
        self->failed = true;
        self->errorType = type;
        self->errorText = text;
    }

    // Logs the failure of the call just made, if any; true when it succeeded.
    bool succeeded(const char* operation) {
        if (!failed) {
            return true;
        }
        failed = false;
        platform::log("Error (%s): %d:%s", operation, static_cast<int>(errorType),
                      errorText.c_str());
        return false;
    }

    static void logException(const char* operation, const RtMidiError& e) {
        platform::log("Error (%s): %d:%s", operation, static_cast<int>(e.getType()),
                      e.getMessage().c_str());
    }

    std::unique_ptr<RtMidiOut> makeClient() {
        std::unique_ptr<RtMidiOut> out;
        try {
            out = std::make_unique<RtMidiOut>(api, kPortName);
        } catch (const RtMidiError& e) {
            logException("createClient", e);
            return nullptr;
        }
        out->setErrorCallback(&Impl::onError, this);
        return out;
    }

    bool start(RtMidi::Api which) {
        api = which;
        source = makeClient();
        if (!source) {
            return false;
        }
        source->openVirtualPort(kPortName);
        if (!succeeded("openVirtualPort")) {
            source.reset();
            return false;
        }
        return true;
    }

    std::vector<std::string> listDestinations(RtMidiOut& out) {
        std::vector<std::string> names;
        unsigned count = out.getPortCount();
        if (!succeeded("getPortCount")) {
            return names;
        }
        for (unsigned i = 0; i < count; ++i) {
            std::string name = out.getPortName(i);
            if (succeeded("getPortName") && !name.empty() && !isOwnPort(name)) {
                names.push_back(std::move(name));
            }
        }
        return names;
    }

    void connect(const std::string& name) {
        auto out = makeClient();
        if (!out) {
            return;
        }
        // Look the port up again on the new client: the list may have moved meanwhile.
        std::vector<std::string> names = listDestinations(*out);
        auto it = std::find(names.begin(), names.end(), name);
        if (it == names.end()) {
            return;
        }
        out->openPort(static_cast<unsigned>(it - names.begin()), kPortName);
        if (!succeeded("openPort")) {
            return;
        }
        platform::log("MIDI output: connected to %s", name.c_str());
        connections.push_back(Connection{name, std::move(out)});
    }

    void rescan() {
        if (!source) {
            return;
        }
        std::vector<std::string> present = listDestinations(*source);
        std::erase_if(connections, [&](const Connection& c) {
            if (std::find(present.begin(), present.end(), c.name) != present.end()) {
                return false;
            }
            platform::log("MIDI output: %s is gone", c.name.c_str());
            return true;
        });
        for (const auto& name : present) {
            bool known = std::any_of(connections.begin(), connections.end(),
                                     [&](const Connection& c) { return c.name == name; });
            if (!known) {
                connect(name);
            }
        }
    }

    void send(RtMidiOut& out, const unsigned char* bytes, std::size_t size) {
        out.sendMessage(bytes, size);
        succeeded("sendMessage");
    }
};

bool MidiOutput::parseMode(std::string_view text, Mode& mode) {
    if (text == "auto") {
        mode = Mode::Auto;
    } else if (text == "alsa") {
        mode = Mode::Alsa;
    } else if (text == "jack") {
        mode = Mode::Jack;
    } else if (text == "none") {
        mode = Mode::None;
    } else {
        return false;
    }
    return true;
}

MidiOutput::MidiOutput(Mode mode) : impl_(std::make_unique<Impl>()) {
    if (mode == Mode::None) {
        platform::log("MIDI output: off (--midi none)");
        return;
    }
    bool tryAlsa = mode == Mode::Auto || mode == Mode::Alsa;
    bool tryJack = mode == Mode::Auto || mode == Mode::Jack;
    bool started = false;
    if (tryAlsa && alsaSequencerPresent()) {
        started = impl_->start(RtMidi::LINUX_ALSA);
    }
    if (!started && tryJack && jackServerRunning()) {
        started = impl_->start(RtMidi::UNIX_JACK);
    }
    if (!started) {
        const char* missing = mode == Mode::Alsa   ? "no ALSA sequencer (/dev/snd/seq)"
                              : mode == Mode::Jack ? "no JACK server"
                                                   : "no ALSA sequencer and no JACK server";
        platform::log("MIDI output: %s; MIDI messages are dropped", missing);
        return;
    }
    platform::log("MIDI output: virtual source \"%s\" on %s", kPortName, backendName());
    impl_->rescan();
    impl_->rescanTimer = platform::RunLoop::main().scheduleTimer(
        kRescanInterval, true, [this](platform::Timer&) { impl_->rescan(); });
}

MidiOutput::~MidiOutput() {
    if (impl_->rescanTimer) {
        impl_->rescanTimer->invalidate();
    }
}

void MidiOutput::send(const unsigned char* bytes, std::size_t size) {
    if (bytes == nullptr || size == 0 || !impl_->source) {
        return;
    }
    // Listeners of the published source hear the same messages as the destinations.
    impl_->send(*impl_->source, bytes, size);
    for (auto& c : impl_->connections) {
        impl_->send(*c.out, bytes, size);
    }
}

void MidiOutput::rescan() {
    impl_->rescan();
}

const char* MidiOutput::backendName() const {
    if (!impl_->source) {
        return "none";
    }
    return impl_->api == RtMidi::LINUX_ALSA ? "ALSA" : "JACK";
}

bool MidiOutput::isAvailable() const {
    return impl_->source != nullptr;
}

std::vector<std::string> MidiOutput::destinationNames() const {
    std::vector<std::string> names;
    for (const auto& c : impl_->connections) {
        names.push_back(c.name);
    }
    return names;
}

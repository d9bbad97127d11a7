/*
 * Picks one MIDI backend and keeps its destinations connected. The constructor tries the ALSA
 * sequencer first and JACK next, as far as the mode allows, and keeps the first that opens. It
 * then logs which one it is, rescans at once and again every kRescanInterval seconds on the main
 * run loop. Each rescan reopens a backend whose server came back, forgets connected destinations
 * that vanished and connects only names that are new since the last scan, tracked in present_ and
 * connected_. send turns away empty or oversized messages before handing the bytes to the backend.
 */
#include "platform/midi/MidiOutput.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/midi/AlsaSequencerOutput.h"
#include "platform/midi/JackMidiOutput.h"
#include "platform/midi/MidiMessage.h"

#include <algorithm>
#include <cerrno>

namespace {

// A linear search comparing whole names.
bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

// Matching is exact and lowercase, so "ALSA" returns false; on false, `mode` keeps whatever it
// held.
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

MidiOutput::MidiOutput(Mode mode) {
    if (mode == Mode::None) {
        platform::log("MIDI output: off (--midi none)");
        return;
    }
    const bool tryAlsa = mode == Mode::Auto || mode == Mode::Alsa;
    const bool tryJack = mode == Mode::Auto || mode == Mode::Jack;
    // ALSA is tried only where present() finds it; a backend that fails to open is dropped, so
    // that Auto can still fall through to JACK below.
    if (tryAlsa && AlsaSequencerOutput::present()) {
        backend_ = std::make_unique<AlsaSequencerOutput>();
        if (!backend_->open()) {
            backend_.reset();
        }
    }
    // In Auto this is reached when ALSA was absent or failed to open; in Alsa mode an empty
    // backend_ stays empty here.
    if (!backend_ && tryJack) {
        backend_ = std::make_unique<JackMidiOutput>();
        if (!backend_->open()) {
            backend_.reset();
        }
    }
    // With no backend no timer is scheduled, so rescan never runs and this object stays silent for
    // its whole life.
    if (!backend_) {
        const char* missing = mode == Mode::Alsa   ? "no ALSA sequencer (/dev/snd/seq)"
                              : mode == Mode::Jack ? "no JACK server"
                                                   : "no ALSA sequencer and no JACK server";
        platform::log("MIDI output: %s; MIDI messages are dropped", missing);
        return;
    }
    // The names are compared by content through string_view, because name() returns a C string.
    if (backend_->name() == std::string_view("JACK")) {
        platform::log("MIDI output: JACK client \"%s\", port \"%s\"", JackMidiOutput::kClientName,
                      JackMidiOutput::kPortName);
    } else {
        platform::log("MIDI output: ALSA sequencer client \"%s\", port \"%s\"",
                      AlsaSequencerOutput::kClientName, AlsaSequencerOutput::kPortName);
    }
    // The first scan runs now, so destinations present at start are connected without waiting a
    // whole interval.
    rescan();
    // The timer captures `this`; the destructor invalidates it, so it cannot fire on a destroyed
    // object.
    rescanTimer_ = platform::RunLoop::main().scheduleTimer(kRescanInterval, true,
                                                           [this](platform::Timer&) { rescan(); });
}

MidiOutput::~MidiOutput() {
    if (rescanTimer_) {
        rescanTimer_->invalidate();
    }
}

void MidiOutput::send(const unsigned char* bytes, std::size_t size) {
    if (bytes == nullptr || size == 0 || !backend_) {
        return;
    }
    // A message longer than kMaxSize would not fit a MidiMessage slot; a 20-byte SysEx, for
    // example, is logged with EMSGSIZE and dropped.
    if (size > MidiMessage::kMaxSize) {
        platform::log("Error (%s): %d:%s", "send", EMSGSIZE, "MIDI message too long");
        return;
    }
    backend_->send(bytes, size);
}

void MidiOutput::rescan() {
    if (!backend_) {
        return;
    }
    // lostServer answers true only once. Clearing both lists makes every destination count as new
    // when the server returns, so all of them are connected again.
    if (backend_->lostServer()) {
        platform::log("MIDI output: the %s server is gone; MIDI messages are dropped until it "
                      "is back",
                      backend_->name());
        present_.clear();
        connected_.clear();
    }
    // While the server is away, open fails quietly at every tick and the scan stops here.
    if (!backend_->isOpen()) {
        if (!backend_->open()) {
            return;
        }
        platform::log("MIDI output: the %s server is back", backend_->name());
    }
    std::vector<std::string> present = backend_->destinations();
    // Drops connections whose destination is no longer listed and logs each one.
    std::erase_if(connected_, [&](const std::string& name) {
        if (contains(present, name)) {
            return false;
        }
        platform::log("MIDI output: %s is gone", name.c_str());
        return true;
    });
    // Only destinations that appeared: one the user disconnected stays disconnected.
    for (const auto& name : present) {
        // With present_ {A} and present {A, B}, only B is connected. A failed connect is not
        // retried until that name disappears and comes back, because it still enters present_.
        if (!contains(present_, name) && backend_->connect(name)) {
            platform::log("MIDI output: connected to %s", name.c_str());
            connected_.push_back(name);
        }
    }
    // The full list is kept, connected or not, so that the next scan can tell new names from old
    // ones.
    present_ = std::move(present);
}

const char* MidiOutput::backendName() const {
    return backend_ ? backend_->name() : "none";
}

bool MidiOutput::isAvailable() const {
    return backend_ && backend_->isOpen();
}

std::vector<std::string> MidiOutput::destinationNames() const {
    return connected_;
}

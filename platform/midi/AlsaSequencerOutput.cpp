/*
 * Sends MIDI through one ALSA sequencer client with a single readable port. open creates the
 * client, the port and a byte-to-event encoder. destinations lists the writable ports of other
 * clients and remembers their addresses. connect subscribes the port to one of them by name, and
 * send encodes raw bytes into events delivered at once to every subscriber. connect only matches
 * names from the last call of destinations, so that call must come first.
 */
#include "platform/midi/AlsaSequencerOutput.h"

#include "platform/foundation/Log.h"
#include "platform/midi/MidiMessage.h"

#include <unistd.h>

#include <cstring>

namespace {

void logAlsa(const char* operation, int rc) {
    platform::log("Error (%s): %d:%s", operation, rc, snd_strerror(rc));
}

// The kernel's echo port: a synth listening to it as well would hear every note twice.
constexpr const char* kThroughClient = "Midi Through";

} // namespace

bool AlsaSequencerOutput::present() {
    // alsa-lib prints to stderr before it fails when there is no sequencer: look first.
    return ::access("/dev/snd/seq", R_OK | W_OK) == 0;
}

AlsaSequencerOutput::~AlsaSequencerOutput() {
    close();
}

bool AlsaSequencerOutput::open() {
    // A second open keeps the client that is already open.
    if (seq_ != nullptr) {
        return true;
    }
    if (int rc = snd_seq_open(&seq_, "default", SND_SEQ_OPEN_OUTPUT, 0); rc < 0) {
        logAlsa("snd_seq_open", rc);
        seq_ = nullptr;
        return false;
    }
    snd_seq_set_client_name(seq_, kClientName);
    // READ and SUBS_READ let other clients read from this port and subscribe to it. A negative
    // result is an error code and is logged as one.
    port_ = snd_seq_create_simple_port(
        seq_, kPortName, SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
        SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (port_ < 0) {
        logAlsa("snd_seq_create_simple_port", port_);
        // close frees whatever open has obtained so far, so a failed open leaves the object
        // closed.
        close();
        return false;
    }
    if (int rc = snd_midi_event_new(MidiMessage::kMaxSize, &encoder_); rc < 0) {
        logAlsa("snd_midi_event_new", rc);
        close();
        return false;
    }
    snd_midi_event_no_status(encoder_, 1); // every message carries its own status byte
    return true;
}

void AlsaSequencerOutput::close() {
    if (encoder_ != nullptr) {
        snd_midi_event_free(encoder_);
        encoder_ = nullptr;
    }
    if (seq_ != nullptr) {
        snd_seq_close(seq_); // takes the port and its subscriptions with it
        seq_ = nullptr;
    }
    port_ = -1;
}

std::vector<std::string> AlsaSequencerOutput::destinations() {
    // found_ is cleared first, so a closed sequencer leaves connect nothing to match.
    found_.clear();
    std::vector<std::string> names;
    if (seq_ == nullptr) {
        return names;
    }
    const int self = snd_seq_client_id(seq_);
    snd_seq_client_info_t* client = nullptr;
    snd_seq_port_info_t* port = nullptr;
    snd_seq_client_info_alloca(&client);
    snd_seq_port_info_alloca(&port);
    // Setting -1 makes the first query return the first client; ports are walked the same way
    // below.
    snd_seq_client_info_set_client(client, -1);
    while (snd_seq_query_next_client(seq_, client) >= 0) {
        const int id = snd_seq_client_info_get_client(client);
        const char* clientName = snd_seq_client_info_get_name(client);
        if (id == self || id == SND_SEQ_CLIENT_SYSTEM ||
            std::strcmp(clientName, kThroughClient) == 0) {
            continue;
        }
        snd_seq_port_info_set_client(port, id);
        snd_seq_port_info_set_port(port, -1);
        while (snd_seq_query_next_port(seq_, port) >= 0) {
            const unsigned caps = snd_seq_port_info_get_capability(port);
            const unsigned wanted = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
            // A destination must accept both writes and subscriptions, and must not be marked as
            // hidden from export.
            if ((caps & wanted) != wanted || (caps & SND_SEQ_PORT_CAP_NO_EXPORT) != 0) {
                continue;
            }
            // Names take the form client:port, the same string connect later compares against.
            std::string name = std::string(clientName) + ":" + snd_seq_port_info_get_name(port);
            found_.push_back({name, Address{id, snd_seq_port_info_get_port(port)}});
            names.push_back(std::move(name));
        }
    }
    return names;
}

bool AlsaSequencerOutput::connect(const std::string& destination) {
    for (const auto& [name, address] : found_) {
        if (name != destination) {
            continue;
        }
        int rc = snd_seq_connect_to(seq_, port_, address.client, address.port);
        if (rc < 0 && rc != -EBUSY) { // EBUSY: already subscribed
            logAlsa("snd_seq_connect_to", rc);
            return false;
        }
        return true;
    }
    // A name not found in the last listing is refused without calling ALSA.
    return false;
}

void AlsaSequencerOutput::send(const unsigned char* bytes, std::size_t size) {
    if (seq_ == nullptr) {
        return;
    }
    // The encoder state is reset on each call, so bytes left over from an earlier message that was
    // cut short do not merge into this one.
    snd_midi_event_reset_encode(encoder_);
    long offset = 0;
    const long total = static_cast<long>(size);
    while (offset < total) {
        snd_seq_event_t event;
        snd_seq_ev_clear(&event);
        // The encoder consumes bytes until it has a whole message. For example, the three bytes of
        // a note-on are consumed in one call and fill one event.
        long used = snd_midi_event_encode(encoder_, bytes + offset, total - offset, &event);
        if (used <= 0) {
            logAlsa("snd_midi_event_encode", used < 0 ? static_cast<int>(used) : -EINVAL);
            return;
        }
        offset += used;
        if (event.type == SND_SEQ_EVENT_NONE) {
            continue; // an incomplete message: nothing to write yet
        }
        snd_seq_ev_set_source(&event, port_);
        // The event is addressed to every subscriber of the port and sent directly, bypassing the
        // sequencer's queue.
        snd_seq_ev_set_subs(&event);
        snd_seq_ev_set_direct(&event);
        if (int rc = snd_seq_event_output_direct(seq_, &event); rc < 0) {
            logAlsa("snd_seq_event_output_direct", rc);
            return;
        }
    }
}

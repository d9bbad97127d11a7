#pragma once

#include <array>
#include <cstddef>

// A three-byte note message on MIDI channel 1: 0x90 note velocity, or 0x80 note 0.
struct MidiNoteMessage {
    std::array<unsigned char, 3> bytes{};

    const unsigned char* data() const { return bytes.data(); }
    static constexpr std::size_t size() { return 3; }
};

// velocity = amplitude * 127 truncated; a velocity of 0 makes the message a note-off.
MidiNoteMessage makeMidiNoteMessage(int note, float amplitude);

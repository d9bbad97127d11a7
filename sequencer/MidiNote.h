#pragma once

#include <cstdint>

// One note waiting for its note-off.
struct MidiNote {
    std::int32_t noteNum = 0;
    std::int32_t dur = 0;   // milliseconds, which is also the number of 1 ms firings to wait
    std::int32_t vel = 0;   // kept with the note; the scheduler does not read it
    std::int32_t count = 0; // firings counted since the note was scheduled
    // Set by the patch when the note's note-on went out; cleared when it sends the note-off
    // early, as MIDI is switched off or the patch goes. The scheduler does not read it.
    bool noteOffOwed = false;
};

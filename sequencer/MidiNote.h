#pragma once

#include <cstdint>

// One note waiting for its note-off.
struct MidiNote {
    std::int32_t noteNum = 0;
    std::int32_t dur = 0;   // length in milliseconds, measured on the platform clock
    std::int32_t vel = 0;   // kept with the note; the scheduler does not read it
    std::int32_t count = 0; // timer passes that have counted the note so far
    // Clock seconds from which the length runs: set when the note is scheduled and fixed at
    // the first pass that sees it. The scheduler's own.
    double countedFrom = 0.0;
    // Set by the patch when the note's note-on went out; cleared when it sends the note-off
    // early, as MIDI is switched off or the patch goes. The scheduler does not read it.
    bool noteOffOwed = false;
};

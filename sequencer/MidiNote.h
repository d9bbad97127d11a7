#pragma once

#include <cstdint>

// One note waiting for its note-off.
struct MidiNote {
    std::int32_t noteNum = 0;
    std::int32_t dur = 0;   // milliseconds, which is also the number of 1 ms firings to wait
    std::int32_t vel = 0;   // kept with the note; the scheduler does not read it
    std::int32_t count = 0; // firings counted since the note was scheduled
};

#pragma once

#include "platform/foundation/SpscRing.h"

#include <cstdint>

// A note-on on its way from the main thread to the render thread.
struct NoteOnEvent {
    std::int32_t voice;
    float durationSeconds;
    float amplitude;
};

// The main thread pushes, the render thread drains before each voice's block.
using NoteOnQueue = platform::SpscRing<NoteOnEvent, 256>;

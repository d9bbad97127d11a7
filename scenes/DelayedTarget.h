#pragma once

#include <cstdint>

// Holds `current` for `count` frames, then switches to `target`.
struct DelayedTarget {
    // This frame's value.
    float next();

    std::int32_t count = 0;
    float current = 0.0f;
    float target = 0.0f;
};

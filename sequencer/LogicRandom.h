#pragma once

#include <cstdint>

// A closed integer range drawn from with the process-wide random(). Every construction
// reseeds that generator with the calendar time in whole seconds.
struct LogicRandom {
    std::int32_t min;
    std::int32_t max;

    LogicRandom(int a, int b);

    // One random() value r: min + r mod (max - min + 1).
    int pick();
};

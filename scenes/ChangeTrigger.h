#pragma once

#include <cstdint>

// Reports when an integer input changes: true on the first call and whenever the value
// differs from the previous call's.
class ChangeTrigger {
public:
    bool changed(int value);

    std::int32_t last = 0;
    bool first = true;
};

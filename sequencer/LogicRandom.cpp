#include "sequencer/LogicRandom.h"

#include "platform/foundation/Clock.h"

#include <cstdlib>

LogicRandom::LogicRandom(int a, int b) : min(a > 0 ? a : 0), max(b < 10000000 ? b : 10000000) {
    srandom(static_cast<unsigned>(platform::Clock::calendarSeconds()));
}

int LogicRandom::pick() {
    long r = random();
    long span = static_cast<long>(max) - static_cast<long>(min) + 1;
    if (span <= 0) {
        // An inverted range has no values; it still takes its draw, and yields its minimum.
        return min;
    }
    return min + static_cast<int>(r % span);
}

#pragma once

#include <cstdint>

// Walks an index through [min, max]: mode 0 upward with wrap, 1 downward with wrap,
// 2 back and forth.
struct Counter2 {
    std::int32_t mode;
    std::int32_t value; // the index next() returned last; just outside the range before
    std::int32_t max;
    std::int32_t min;
    std::int32_t step; // direction of the back-and-forth walk

    Counter2(int mode, int min, int max);

    // Changes the way of walking; the walk goes on from the current index.
    void setMode(int m);
    // The next step returns min (modes 0 and 2) or max (mode 1).
    void reset();
    int next();

private:
    static std::int32_t normalisedMode(int m) { return m <= 0 ? 0 : (m == 1 ? 1 : 2); }
};

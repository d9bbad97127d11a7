/*
 * Steps a Counter2 through its range; construction and reset set value just outside the range so
 * the first next() lands on min, or on max in mode 1.
 */
#include "sequencer/Counter2.h"

Counter2::Counter2(int mode, int min, int max)
    : mode(normalisedMode(mode)), value(0), max(max), min(min), step(1) {
    value = this->mode == 1 ? max + 1 : min - 1;
}

void Counter2::setMode(int m) {
    mode = normalisedMode(m);
}

void Counter2::reset() {
    value = mode == 1 ? max + 1 : min - 1;
}

int Counter2::next() {
    switch (mode) {
    case 0:
        step = 1;
        value = value < max ? value + 1 : min;
        break;
    case 1:
        step = -1;
        value = value > min ? value - 1 : max;
        break;
    default:
        // Turns down at max and up again at min: min 0, max 2 from -1 yields 0, 1, 2, 1, 0, 1.
        if (value >= max) {
            step = -1;
        }
        if (value > min) {
            value += step;
        } else {
            step = 1;
            value += 1;
        }
        break;
    }
    return value;
}

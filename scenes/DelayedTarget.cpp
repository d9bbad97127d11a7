/*
 * Counts down the hold. With count 2, two calls return current and every later call returns
 * target.
 */
#include "scenes/DelayedTarget.h"

float DelayedTarget::next() {
    if (count > 0) {
        --count;
        return current;
    }
    current = target;
    return current;
}

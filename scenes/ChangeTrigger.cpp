/*
 * Compares each value with the stored one, so the first call always reports a change.
 */
#include "scenes/ChangeTrigger.h"

bool ChangeTrigger::changed(int value) {
    if (value == last && !first) {
        return false;
    }
    last = value;
    first = false;
    return true;
}

#pragma once

#include "scenes/DelayedTarget.h"

// How the trail scenes answer a step length (ms): with some sound, long steps leave longer
// trails (a lower fade alpha) and raise the floor of the noise amount, after a delay of
// `count` frames; silence, or one report in five, goes back to short trails. Draws random().
void respondToStepLength(unsigned int stepMilliseconds, float level, DelayedTarget& trail,
                         DelayedTarget& floor);

/*
 * Sets both targets and delays together. random() is drawn every call, even when the level is too
 * low to use it.
 */
#include "scenes/StepLengthResponse.h"

#include <cstdlib>

void respondToStepLength(unsigned int s, float level, DelayedTarget& trail, DelayedTarget& floor) {
    const long r = random();
    int count = 0;
    float trailTarget = 255.0f;
    float floorTarget = 1.0f;
    // One draw in five (r divisible by 5) falls through to the defaults, as do steps under 1000
    // ms.
    if (level > 0.01f && r % 5 != 0) {
        if (s >= 3001 && s <= 7999) {
            trailTarget = 35.0f;
            floorTarget = 20.0f;
        } else if (s >= 8000) {
            // Steps of 8000 ms or longer wait 40 to 59 frames.
            count = 40 + static_cast<int>(random() % 20);
            trailTarget = 25.0f;
            floorTarget = 10.0f;
        } else if (s >= 1000 && s <= 3000) {
            count = 4;
            trailTarget = 15.0f;
            // The floor target here is 5, 8 or 11.
            floorTarget = static_cast<float>(5 + 3 * (random() % 3));
        }
    }
    trail.count = count;
    floor.count = count;
    trail.target = trailTarget;
    floor.target = floorTarget;
}

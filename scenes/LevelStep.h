#pragma once

#include "audio/Smooth.h"
#include "scenes/ChangeTrigger.h"

#include <glm/vec3.hpp>

#include <memory>

// The numbers in which the scenes' level steps differ.
struct LevelStepRules {
    // rotationRate is the level mapped [0.001, 1.5] onto [slowRotation, fastRotation], unclamped.
    float slowRotation;
    float fastRotation;
    // The fade turns back at or below this position; at the top, once past 2.
    float lowerTurn;
    // The level from which a new rotation axis is drawn, once per rise.
    float loudLevel;
};

// The level step the scenes share, as a base holding the state it moves (main thread, each
// update): the sound level gives the cross-fade speed (its mapped value averaged over 15
// updates) and the rotation rate; the fade position bounces between its two ends, doubling
// the step on a turn; and a rise to loud draws a new rotation axis. Position is the fade
// position's precision, float or double as each scene keeps it.
template <typename Position> class LevelStep {
public:
    std::unique_ptr<Smooth> levelSmooth;
    Position fadePosition = 0;
    float fadeDirection = 1.0f;
    glm::vec3 rotationAxis{0.0f};
    ChangeTrigger levelTrigger;
    float rotationRate = 1.0f;
    float level = 0.0f;
    float fadeSpeed = 0.0f;

protected:
    LevelStep() = default;
    ~LevelStep() = default;

    // The 15-slot average of the mapped level, all slots 0.
    void setupLevel();
    // Level, fade speed, rotation rate and the bounce. Returns the fade speed as averaged,
    // before a turn doubled it.
    float stepLevel(const LevelStepRules& rules);
    // Feeds whether the level is loud to levelTrigger; a new rotation axis when it rose there.
    void turnWhenLoud(const LevelStepRules& rules);
};

extern template class LevelStep<float>;
extern template class LevelStep<double>;

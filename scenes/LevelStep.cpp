/*
 * Shared level step for the float and double fade positions, explicitly instantiated for both. The
 * steps run in a fixed order: setupLevel once, then each update stepLevel before turnWhenLoud,
 * which reads the level stepLevel stored.
 */
#include "scenes/LevelStep.h"

#include "platform/of/ofMath.h"
#include "scenes/SceneInputs.h"

template <typename Position> void LevelStep<Position>::setupLevel() {
    levelSmooth = std::make_unique<Smooth>(15);
}

template <typename Position> float LevelStep<Position>::stepLevel(const LevelStepRules& rules) {
    level = sceneLevel();
    // Level 0.001 maps to a speed of 0.001 and level 1.0 to 0.22, unclamped, before the 15-update
    // average.
    fadeSpeed = levelSmooth->pushAndAverage(ofMap(level, 0.001f, 1.0f, 0.001f, 0.22f));
    const float averaged = fadeSpeed;
    rotationRate = ofMap(level, 0.001f, 1.5f, rules.slowRotation, rules.fastRotation);
    const Position r = fadePosition;
    // The top turn fires only once the position is strictly past 2. The doubled speed lasts this
    // update alone, since the next call recomputes fadeSpeed from the average.
    if (static_cast<double>(r) - 2.0 > 0.000001) {
        fadeDirection = -fadeDirection;
        fadeSpeed *= 2.0f;
    }
    // At or below lowerTurn the direction flips as well, whatever it was, with the same one-update
    // doubling.
    if (r <= static_cast<Position>(rules.lowerTurn)) {
        fadeDirection = -fadeDirection;
        fadeSpeed *= 2.0f;
    }
    // The step in float, the sum in the position's own precision.
    fadePosition = r + static_cast<Position>(fadeSpeed * fadeDirection);
    return averaged;
}

template <typename Position> void LevelStep<Position>::turnWhenLoud(const LevelStepRules& rules) {
    const bool loud = level >= rules.loudLevel;
    // The bool goes in as 0 or 1, so changed() reports both rises and falls; the && keeps only
    // rises, including a loud first call.
    if (levelTrigger.changed(loud) && loud) {
        rotationAxis = drawRotationAxis();
    }
}

template class LevelStep<float>;
template class LevelStep<double>;

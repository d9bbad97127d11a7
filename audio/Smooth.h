#pragma once

#include <cstdint>
#include <memory>

// A moving average over the last `size` values pushed, in a ring of floats. The render graph
// glides its delay settings with four of these; the scenes calm their inputs with their own.
struct Smooth {
    explicit Smooth(int size);

    // Every slot = value; `index` stays. Gives an average a start value.
    void fill(double value);
    // Stores v in the next slot and returns the mean of all slots. Sums every slot each time
    // (no running sum), so the average never drifts from what the slots hold.
    float pushAndAverage(float value);

    std::int32_t size;
    std::unique_ptr<float[]> buffer;
    std::int32_t index = 0;
};

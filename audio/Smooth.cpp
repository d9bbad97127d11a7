#include "audio/Smooth.h"

#include <algorithm>

// A ring needs at least one slot; every user passes a constant from 10 to 50.
Smooth::Smooth(int size_)
    : size(std::max(size_, 1)), buffer(std::make_unique<float[]>(static_cast<std::size_t>(size))) {}

void Smooth::fill(double value) {
    std::fill_n(buffer.get(), size, static_cast<float>(value));
}

float Smooth::pushAndAverage(float value) {
    index = index % size;
    buffer[static_cast<std::size_t>(index)] = value;
    double sum = 0.0;
    for (std::int32_t i = 0; i < size; ++i) {
        sum += static_cast<double>(buffer[static_cast<std::size_t>(i)]);
    }
    ++index;
    return static_cast<float>(sum / size);
}

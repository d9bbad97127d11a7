#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// One MIDI message in a fixed slot, so it can cross to a realtime thread without allocating.
struct MidiMessage {
    static constexpr std::size_t kMaxSize = 16;

    std::array<unsigned char, kMaxSize> bytes{};
    std::uint8_t size = 0;
};

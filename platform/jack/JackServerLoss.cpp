#include "platform/jack/JackServerLoss.h"

#include <array>
#include <atomic>
#include <thread>

namespace platform {

namespace {

std::atomic<std::uint64_t> current{1};
std::array<std::atomic<JackServerLoss::Watch*>, JackServerLoss::Watch::kWatches> watches{};
// Reports walking the watches now: a watch going away waits until none does.
std::atomic<int> reporting{0};

} // namespace

std::uint64_t JackServerLoss::generation() {
    return current.load();
}

bool JackServerLoss::lost(std::uint64_t generation) {
    return current.load() != generation;
}

void JackServerLoss::report(std::uint64_t generation) {
    std::uint64_t expected = generation;
    if (!current.compare_exchange_strong(expected, generation + 1)) {
        return; // told already, or a notice from an older server
    }
    reporting.fetch_add(1);
    for (auto& slot : watches) {
        Watch* watch = slot.load();
        if (watch != nullptr && watch->generation_ == generation) {
            watch->onLoss_(watch->context_);
        }
    }
    reporting.fetch_sub(1);
}

JackServerLoss::Watch::Watch(std::uint64_t generation, void (*onLoss)(void*), void* context)
    : generation_(generation), onLoss_(onLoss), context_(context) {
    for (int i = 0; i < kWatches && slot_ < 0; ++i) {
        Watch* empty = nullptr;
        if (watches[i].compare_exchange_strong(empty, this)) {
            slot_ = i;
        }
    }
    // A loss reported before the slot was taken found no watch to tell. With every slot
    // taken (never, with the output's and the MIDI client) only the client's own notice tells.
    if (lost(generation_)) {
        onLoss_(context_);
    }
}

JackServerLoss::Watch::~Watch() {
    if (slot_ < 0) {
        return;
    }
    watches[slot_].store(nullptr);
    // A report that read the slot before it was cleared may still be calling onLoss.
    while (reporting.load() != 0) {
        std::this_thread::yield();
    }
}

} // namespace platform

#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

// A note-on on its way from the main thread to the render thread.
struct NoteOnEvent {
    std::int32_t voice;
    float durationSeconds;
    float amplitude;
};

// Single-producer, single-consumer ring: the main thread pushes, the render thread drains
// before each voice's block. Lock-free and allocation-free on both sides; draining an empty
// ring costs one atomic load.
class NoteOnQueue {
public:
    static constexpr std::size_t kCapacity = 256;

    // Producer. False when the ring is full (the note is dropped).
    bool push(const NoteOnEvent& event) {
        const std::uint32_t head = head_.load(std::memory_order_relaxed);
        if (head - tail_.load(std::memory_order_acquire) == kCapacity) {
            return false;
        }
        slots_[head % kCapacity] = event;
        head_.store(head + 1, std::memory_order_release);
        return true;
    }

    // Consumer: hands every waiting event, oldest first, to apply.
    template <typename Apply> void drain(Apply&& apply) {
        const std::uint32_t head = head_.load(std::memory_order_acquire);
        if (head == read_) {
            return;
        }
        for (std::uint32_t i = read_; i != head; ++i) {
            apply(slots_[i % kCapacity]);
        }
        read_ = head;
        tail_.store(head, std::memory_order_release);
    }

private:
    static_assert((kCapacity & (kCapacity - 1)) == 0, "the indices wrap at 2^32");
    std::array<NoteOnEvent, kCapacity> slots_{};
    alignas(64) std::atomic<std::uint32_t> head_{0}; // next slot to write (producer)
    alignas(64) std::atomic<std::uint32_t> tail_{0}; // next slot to read, for the producer
    std::uint32_t read_ = 0;                         // the same, the consumer's own copy
};

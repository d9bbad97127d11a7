#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace platform {

// Single-producer, single-consumer ring of fixed slots: one thread pushes, another drains.
// Lock-free and allocation-free on both sides, so a realtime callback may be either end.
template <typename T, std::size_t Capacity> class SpscRing {
public:
    static constexpr std::size_t kCapacity = Capacity;

    // Producer. False when the ring is full (the item is dropped).
    bool push(const T& item) {
        const std::uint32_t head = head_.load(std::memory_order_relaxed);
        if (head - tail_.load(std::memory_order_acquire) == kCapacity) {
            return false;
        }
        slots_[head % kCapacity] = item;
        head_.store(head + 1, std::memory_order_release);
        return true;
    }

    // Consumer: hands the waiting items, oldest first, to take, which returns true when it
    // took the item and false to stop there, leaving that item first in line.
    // An empty ring costs two loads and no store, so a render loop may drain it often.
    template <typename Take> void drain(Take&& take) {
        std::uint32_t tail = tail_.load(std::memory_order_relaxed);
        const std::uint32_t head = head_.load(std::memory_order_acquire);
        if (tail == head) {
            return;
        }
        while (tail != head && take(slots_[tail % kCapacity])) {
            ++tail;
        }
        tail_.store(tail, std::memory_order_release);
    }

    // Consumer: takes the oldest item; false when there is none.
    bool pop(T& item) {
        const std::uint32_t tail = tail_.load(std::memory_order_relaxed);
        if (tail == head_.load(std::memory_order_acquire)) {
            return false;
        }
        item = slots_[tail % kCapacity];
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }

private:
    static_assert(Capacity > 0 && (Capacity & (Capacity - 1)) == 0, "the indices wrap at 2^32");
    std::array<T, Capacity> slots_{};
    alignas(64) std::atomic<std::uint32_t> head_{0}; // next slot to write (producer)
    alignas(64) std::atomic<std::uint32_t> tail_{0}; // next slot to read (consumer)
};

} // namespace platform

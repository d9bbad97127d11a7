// The ring that hands MIDI messages to JACK's realtime thread and note-ons to the render thread.
// The threaded case is built with ThreadSanitizer in CI, where a data race fails the run.

#include "platform/foundation/SpscRing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

namespace {

using Ring = platform::SpscRing<std::uint32_t, 8>;

TEST(SpscRing, FullRefusesAndAStoppedDrainLeavesTheRestInOrder) {
    Ring ring;
    for (std::uint32_t i = 0; i < 8; ++i) {
        ASSERT_TRUE(ring.push(i));
    }
    EXPECT_FALSE(ring.push(8)) << "a ninth item in eight slots";

    // Take three, then refuse the fourth: it stays first in line.
    std::vector<std::uint32_t> taken;
    ring.drain([&](std::uint32_t v) {
        if (taken.size() == 3) {
            return false;
        }
        taken.push_back(v);
        return true;
    });
    EXPECT_EQ(taken, (std::vector<std::uint32_t>{0, 1, 2}));
    for (std::uint32_t i = 8; i < 11; ++i) {
        EXPECT_TRUE(ring.push(i)) << "room again after the drain";
    }
    std::uint32_t v = 0;
    std::vector<std::uint32_t> rest;
    while (ring.pop(v)) {
        rest.push_back(v);
    }
    EXPECT_EQ(rest, (std::vector<std::uint32_t>{3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_FALSE(ring.pop(v));
}

TEST(SpscRing, TwoThreadsPassEveryItemOnceInOrder) {
    // 2,500 times around the eight slots, full and empty at both ends. Each turn may wait for
    // the other thread to be scheduled, so on a busy machine the time goes with the turns.
    Ring ring;
    constexpr std::uint32_t kCount = 20000;
    std::vector<std::uint32_t> received;
    received.reserve(kCount);
    // Each side yields when it cannot go on: on a busy machine the two threads may share a
    // core, and a spin on an empty ring would hold it for a whole time slice at every turn.
    std::thread consumer([&] {
        while (received.size() < kCount) {
            bool took = false;
            ring.drain([&](std::uint32_t v) {
                received.push_back(v);
                took = true;
                return true;
            });
            if (!took) {
                std::this_thread::yield();
            }
        }
    });
    for (std::uint32_t i = 0; i < kCount; ++i) {
        while (!ring.push(i)) {
            std::this_thread::yield();
        }
    }
    consumer.join();
    ASSERT_EQ(received.size(), kCount);
    for (std::uint32_t i = 0; i < kCount; ++i) {
        ASSERT_EQ(received[i], i);
    }
}

} // namespace

// ZQAudioData::process runs on the real-time render thread: it must never allocate. Every
// global operator new of this test binary is counted while render calls run.

#include "audio/ZQAudioData.h"
#include "tests/audio/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

// Set only around the render calls; countedAlloc counts an allocation only while this is true, so
// setup and teardown allocations never reach the total.
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

// Every replaced operator new funnels here. A zero-byte request becomes one byte, so each call
// still returns a distinct non-null pointer. A failed malloc throws std::bad_alloc, as the
// throwing forms of operator new must.
void* countedAlloc(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) {
        allocations.fetch_add(1, std::memory_order_relaxed);
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

void* countedAlignedAlloc(std::size_t size, std::align_val_t align) {
    if (counting.load(std::memory_order_relaxed)) {
        allocations.fetch_add(1, std::memory_order_relaxed);
    }
    const auto a = static_cast<std::size_t>(align);
    // aligned_alloc needs a size that is a multiple of the alignment, so the size is rounded up:
    // size 100 at alignment 64 gives (100 + 63) / 64 * 64 = 128.
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) {
        return p;
    }
    throw std::bad_alloc();
}

} // namespace

// These replace the global allocation functions for the whole test binary, the audio code and
// gtest included. Every new form is replaced so no allocation escapes the counter.
void* operator new(std::size_t size) {
    return countedAlloc(size);
}
void* operator new[](std::size_t size) {
    return countedAlloc(size);
}
// The nothrow form turns the bad_alloc thrown by countedAlloc into a null return.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return countedAlloc(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    // Forwarding to the scalar nothrow form counts the allocation once, not twice.
    return operator new(size, tag);
}
void* operator new(std::size_t size, std::align_val_t align) {
    return countedAlignedAlloc(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return countedAlignedAlloc(size, align);
}
// Memory from both malloc and aligned_alloc is released by free, so every delete form, sized or
// aligned, ends in the same call.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace {

TEST(RenderAllocation, ProcessAllocatesNothingWhileVoicesStartStealAndEnd) {
    // The counter itself works: one allocation made while counting is seen.
    counting = true;
    auto probe = std::make_unique<int>(1);
    counting = false;
    // Exchanging with zero also clears the probe's count, so the final check sees only allocations
    // made inside process.
    ASSERT_EQ(allocations.exchange(0), 1);
    probe.reset();

    audiotest::TempDir dir;
    audiotest::writeToneBank(dir.path(), ZQSampler::kFirstNote, ZQSampler::kLastNote, 3000);
    audiotest::BundleAt bundle(dir.path());
    testing::internal::CaptureStdout();
    auto data = std::make_unique<ZQAudioData>();
    data->sampler->loadAllSamples();
    // Sized before any counting starts; 512 frames is the largest block rendered, so process never
    // needs more room.
    std::vector<float> left(512), right(512);

    // Counting is switched on only around the render calls: the note-ons and setters are
    // the main thread's, the render calls the render thread's.
    auto render = [&](int calls, unsigned frames) {
        for (int c = 0; c < calls; ++c) {
            counting = true;
            data->process(left.data(), right.data(), frames);
            counting = false;
        }
    };
    int started = 0;
    for (int round = 0; round < 6; ++round) {
        // Each round starts 14 notes, from 12 + round in steps of 6 up to 95 (round 5: 17, 23,
        // ..., 95), so six rounds start 84.
        for (int note = 12 + round; note <= 95; note += 6) {
            data->sampler->noteOn(note, 0.02f * static_cast<float>(round + 1), 0.5f);
            ++started;
        }
        data->setFeedbackL(0.1f * static_cast<float>(round));
        data->setMixR(0.05f * static_cast<float>(round));
        render(3, 512);
        data->sampler->noteOn(60, 0.05f, 0.9f); // steals a sounding voice
        data->sampler->noteOn(60, 0.05f, 0.4f); // and again, within the fade
        render(2, 137);
        // A zero-frame call must not allocate either.
        render(1, 0);
    }
    // 120 further blocks of 512 frames let every started note reach idle before the voices are
    // checked.
    render(120, 512); // every note ends
    for (const SamplerVoice& v : data->sampler->voices) {
        EXPECT_TRUE(v.isIdle());
    }
    EXPECT_GT(started, 80);
    EXPECT_EQ(allocations.load(), 0);
    // Destroyed after counting has stopped, so freeing the engine does not affect the total.
    data.reset();
    testing::internal::GetCapturedStdout();
}

} // namespace

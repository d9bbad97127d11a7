// The three threads of the sound engine at once: note-ons and target changes on one, render
// calls on another, the sample loader on a third. Built with ThreadSanitizer in CI, where
// any data race between them fails the run.

#include "audio/ZQAudioData.h"
#include "tests/audio/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

TEST(NoteHandover, NoteOnsRenderAndLoaderRunTogetherWithoutRaces) {
    audiotest::TempDir dir;
    audiotest::writeToneBank(dir.path(), ZQSampler::kFirstNote, ZQSampler::kLastNote, 2000);
    audiotest::BundleAt bundle(dir.path());
    testing::internal::CaptureStdout();
    auto data = std::make_unique<ZQAudioData>();

    std::atomic<bool> stop{false};
    std::atomic<long> renderCalls{0};
    std::atomic<int> nonSilentCalls{0};

    std::thread render([&] {
        std::vector<float> left(256), right(256);
        while (!stop.load()) {
            data->process(left.data(), right.data(), 256);
            renderCalls.fetch_add(1);
            if (left[255] != 0.0f) {
                nonSilentCalls.fetch_add(1);
            }
        }
    });
    std::thread loader([&] {
        data->sampler->loadAllSamples();
        data->sampler->loadAllSamples(); // reloading takes voices out of a running render
    });
    std::thread player([&] {
        float level = 0.0f;
        for (int i = 0; i < 4000 && !stop.load(); ++i) {
            data->sampler->noteOn(12 + (i * 7) % 84, 0.01f * static_cast<float>(i % 5), 0.5f);
            data->setFeedbackL(0.9f);
            data->setFeedbackR(0.5f);
            data->setMixL(0.2f);
            data->setMixR(0.1f);
            level += data->lastOutL.load(std::memory_order_relaxed);
            if (i % 50 == 0) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        }
        (void)level;
    });

    player.join();
    loader.join();
    // Let the render thread play what the loaded bank now holds.
    for (int i = 0; i < 20; ++i) {
        data->sampler->noteOn(40 + i, 0.05f, 0.5f);
    }
    const long target = renderCalls.load() + 50;
    while (renderCalls.load() < target) {
        std::this_thread::yield();
    }
    stop = true;
    render.join();

    EXPECT_EQ(data->sampler->loadedVoiceCount(), ZQSampler::kVoiceCount);
    EXPECT_GT(nonSilentCalls.load(), 0);
    data.reset();
    testing::internal::GetCapturedStdout();
}

} // namespace

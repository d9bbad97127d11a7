// The output's conversion to a device's rate: the cost of handing one 512-frame render call
// to a device at 44100 Hz (block copy and limiter only) and at other rates (libsoxr), to set
// beside BM_RenderGraph/typical. The engine is replaced by a still tone so only the feed counts.

#include "platform/audio/DeviceFeed.h"
#include "platform/audio/OutputAudio.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

void tone(float* left, float* right, unsigned frames, void*) {
    static float phase = 0.0f;
    for (unsigned i = 0; i < frames; ++i) {
        left[i] = right[i] = 0.25f * std::sin(phase);
        phase = std::fmod(phase + 0.0712f, 6.2831853f);
    }
}

void BM_DeviceFeed(benchmark::State& state) {
    const auto rate = static_cast<unsigned>(state.range(0));
    platform::renderData.store(nullptr);
    platform::renderFunction.store(&tone);
    platform::DeviceFeed feed(rate);
    // One render call's worth of device frames per iteration.
    const auto frames =
        static_cast<unsigned>(std::lround(512.0 * rate / platform::DeviceFeed::kEngineRate));
    std::vector<float> left(frames), right(frames);
    for (auto _ : state) {
        feed.fill(left.data(), right.data(), frames);
        benchmark::DoNotOptimize(left.data());
    }
    platform::renderFunction.store(nullptr);
}

} // namespace

BENCHMARK(BM_DeviceFeed)->Arg(44100)->Arg(48000)->Arg(96000)->Unit(benchmark::kMicrosecond);

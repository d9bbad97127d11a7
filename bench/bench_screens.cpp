// Per-frame cost of the steam view's emitter: advancing a full cloud by one 60 Hz frame. On
// the 1024-point screen particles live 25 s (+-20), so about 15 x 25 = 375 are alive once the
// cloud has filled; the figure is the simulation alone, without drawing.

#include "app/QKSteamView.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Screen.h"

#include <benchmark/benchmark.h>

namespace {

void BM_SteamAdvanceFrame(benchmark::State& state) {
    platform::Bundle::main().setResourceDirectory(ONDIX_BUNDLE_DIR);
    platform::setMainScreenBounds(768, 1024);
    QKSteamView steam(ui::Rect{0, 824, 768, 200});
    double now = 0.0;
    steam.advance(now);
    // Fill the cloud: a minute of frames.
    for (int frame = 0; frame < 60 * 60; ++frame) {
        now += 1.0 / 60.0;
        steam.advance(now);
    }
    for (auto _ : state) {
        now += 1.0 / 60.0;
        steam.advance(now);
        benchmark::DoNotOptimize(steam.particles().data());
    }
    state.counters["particles"] = static_cast<double>(steam.particles().size());
    platform::setMainScreenBounds(375, 667);
}

} // namespace

BENCHMARK(BM_SteamAdvanceFrame)->Unit(benchmark::kMicrosecond);

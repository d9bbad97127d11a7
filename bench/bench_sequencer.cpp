// The sequencer's costs on the main thread: a note-off pass, a step of the patch, the idle
// run loop with the 1 ms timer, and the level of a long generative stream.

#include <benchmark/benchmark.h>

#if __has_include("audio/ZQAudioData.h")

#include "frame/OfControllerBase.h"
#include "audio/ZQAudioData.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/midi/MidiOutput.h"
#include "sequencer/SeqControllerInterface.h"
#include "sequencer/ZQMakeNote.h"
#include "sequencer/ZQPatch.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>
#include <vector>

namespace {

class QuietEditor : public SeqControllerInterface {
public:
    QuietEditor() : row{0, 7, 2, 9, 4, 11, 6, 1, 8, 3, 10, 5} {}
    void setPointerTo(int, float, float, int) override {}
    int* getCurrentSeqArray() override { return row.data(); }
    void setSeqAndUpdataGraphic(const int* r) { std::copy(r, r + 12, row.begin()); }
    std::array<int, 12> row;
};

class QuietFrame : public OfControllerBase {};

// Keeps pending notes from ending during the measurement.
void BM_NoteOffPass(benchmark::State& state) {
    ZQMakeNote scheduler;
    for (int i = 0; i < state.range(0); ++i) {
        scheduler.makeNote(24 + i % 72, 0, 1.0e6f);
    }
    for (auto _ : state) {
        scheduler.timerTrigger(nullptr);
    }
    benchmark::DoNotOptimize(scheduler.noteArray().data());
}
BENCHMARK(BM_NoteOffPass)->Arg(0)->Arg(200);

struct PatchRig {
    PatchRig() : midi(MidiOutput::Mode::None) {
        patch = std::make_unique<ZQPatch>();
        patch->setAudioData(&audio);
        patch->setSeqController(&editor);
        patch->setSeqAr(editor.getCurrentSeqArray());
        patch->setMidi(&midi);
        patch->setIsMidiOn(true);
        patch->_ofController = &frame;
        patch->setIsStart(true);
    }
    ZQAudioData audio;
    QuietEditor editor;
    QuietFrame frame;
    MidiOutput midi;
    std::unique_ptr<ZQPatch> patch;
};

void BM_PatchStep(benchmark::State& state) {
    PatchRig rig;
    std::array<float, 1> l{};
    std::array<float, 1> r{};
    long steps = 0;
    for (auto _ : state) {
        rig.patch->count = rig.patch->speed + 1;
        rig.patch->timerTick(0.0f);
        if (++steps % 64 == 0) {
            // Out of the measurement: the render side takes the note-ons, and a fresh patch
            // keeps the note-off list as short as a running one.
            state.PauseTiming();
            rig.audio.process(l.data(), r.data(), 1);
            if (steps % 4096 == 0) {
                rig.patch = std::make_unique<ZQPatch>();
                rig.patch->setAudioData(&rig.audio);
                rig.patch->setSeqController(&rig.editor);
                rig.patch->setSeqAr(rig.editor.getCurrentSeqArray());
                rig.patch->setMidi(&rig.midi);
                rig.patch->setIsMidiOn(true);
                rig.patch->_ofController = &rig.frame;
                rig.patch->setIsStart(true);
            }
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_PatchStep);

double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The real main loop with the patch stopped: only the 1 ms note-off timer wakes it.
void BM_IdleMainLoopCpu(benchmark::State& state) {
    // Benchmarks of virtual-time runs may have left the clock virtual; this one is real.
    platform::Clock::disableVirtual();
    const double seconds = static_cast<double>(state.range(0));
    auto& loop = platform::RunLoop::main();
    for (auto _ : state) {
        loop.reset();
        PatchRig rig;
        rig.patch->setIsStart(false);
        long turns = 0;
        double startCpu = threadCpuSeconds();
        double start = platform::Clock::now();
        double end = start + seconds;
        while (platform::Clock::now() < end) {
            loop.runOnce(end - platform::Clock::now());
            ++turns;
        }
        double wall = platform::Clock::now() - start;
        double cpu = threadCpuSeconds() - startCpu;
        state.SetIterationTime(wall);
        state.counters["cpu_percent"] = 100.0 * cpu / wall;
        state.counters["turns_per_s"] = static_cast<double>(turns) / wall;
        loop.reset();
    }
}
BENCHMARK(BM_IdleMainLoopCpu)->Arg(10)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// The floor under the figure above: a thread doing nothing but 1000 timed condition-variable
// waits a second, the kernel's cost of waking it.
void BM_BareWakeFloorCpu(benchmark::State& state) {
    const auto seconds = std::chrono::seconds(state.range(0));
    for (auto _ : state) {
        std::mutex mutex;
        std::condition_variable cv;
        double startCpu = threadCpuSeconds();
        auto start = std::chrono::steady_clock::now();
        auto next = start;
        while (std::chrono::steady_clock::now() - start < seconds) {
            next += std::chrono::milliseconds(1);
            std::unique_lock lock(mutex);
            cv.wait_until(lock, next, [] { return false; });
        }
        double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(wall);
        state.counters["cpu_percent"] = 100.0 * (threadCpuSeconds() - startCpu) / wall;
    }
}
BENCHMARK(BM_BareWakeFloorCpu)->Arg(10)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// A full row played for range(0) seconds as the app would in virtual time: per video frame
// the patch is clocked, the 1 ms passes of that frame run and 735 frames are rendered.
// Reports the output's peak and the share of samples beyond +-1.0.
void BM_GenerativeStream(benchmark::State& state) {
    platform::Bundle::main().setResourceDirectory(ONDIX_BUNDLE_DIR);
    const long videoFrames = state.range(0) * 60;
    for (auto _ : state) {
        srandom(1); // the delay times of a fresh launch (the unseeded generator)
        PatchRig rig;
        rig.audio.sampler->loadAllSamples();
        if (rig.audio.sampler->loadedVoiceCount() != 84) {
            state.SkipWithError("the sample bank is missing (build ondix_bundle)");
            return;
        }
        srandom(20260101); // the same stream at every run
        rig.patch->changeBasicSpeed();
        std::vector<float> left(735);
        std::vector<float> right(735);
        float peak = 0.0f;
        long beyond = 0;
        long samples = 0;
        long passes = 0;
        double cpuStart = threadCpuSeconds();
        for (long f = 0; f < videoFrames; ++f) {
            // 1000 passes a second: 16 or 17 a frame.
            long due = (f + 1) * 1000 / 60;
            for (; passes < due; ++passes) {
                rig.patch->makeNote()->timerTrigger(nullptr);
            }
            rig.patch->timerTick(1000.0f / 60.0f);
            rig.audio.process(left.data(), right.data(), 735);
            for (size_t i = 0; i < 735; ++i) {
                for (float s : {left[i], right[i]}) {
                    float a = std::fabs(s);
                    peak = std::max(peak, a);
                    beyond += a > 1.0f ? 1 : 0;
                    ++samples;
                }
            }
        }
        double cpu = threadCpuSeconds() - cpuStart;
        state.counters["peak"] = peak;
        state.counters["beyond_1_percent"] =
            100.0 * static_cast<double>(beyond) / static_cast<double>(samples);
        state.counters["rtf"] = static_cast<double>(state.range(0)) / cpu;
    }
}
BENCHMARK(BM_GenerativeStream)->Arg(300)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

#endif

// The sound engine's costs: the render graph against the bare STK work it is built on and
// against the floor of reading the same sample streams, and loading the sample bank (time and
// resident memory). Reports figures; never fails.
//
//   rtf: seconds of audio rendered per second of CPU on one core.
//
// Every row times the same outside work: a render call into two buffers, nothing scanned.

#include "audio/ZQAudioData.h"
#include "platform/foundation/Bundle.h"

#include <stk/ADSR.h>
#include <stk/FileRead.h>
#include <stk/FileWvIn.h>
#include <stk/FreeVerb.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr unsigned kFrames = 512;
constexpr double kSampleRate = 44100.0;
// Voices are struck again every second of audio, so their readers stay inside the samples.
constexpr int kCallsPerStrike = 86;
constexpr float kAmplitude = 0.5f;

const std::vector<int> kTypicalNotes{36, 43, 50, 57, 64, 71, 78, 85};

std::vector<int> allNotes() {
    std::vector<int> notes;
    for (int n = ZQSampler::kFirstNote; n <= ZQSampler::kLastNote; ++n) {
        notes.push_back(n);
    }
    return notes;
}

bool bankPresent() {
    platform::Bundle::main().setResourceDirectory(ONDIX_BUNDLE_DIR);
    return !platform::Bundle::main().pathForResource("12", "aif").empty() &&
           !platform::Bundle::main().pathForResource("95", "aif").empty();
}

ZQAudioData& loadedGraph() {
    static std::unique_ptr<ZQAudioData> data = [] {
        auto d = std::make_unique<ZQAudioData>();
        d->sampler->loadAllSamples();
        return d;
    }();
    return *data;
}

double residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// Seconds of audio per second of CPU, and how many voices played.
void reportRenderRate(benchmark::State& state, const std::vector<int>& notes) {
    state.counters["rtf"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFrames / kSampleRate,
                           benchmark::Counter::kIsRate);
    state.counters["voices"] = static_cast<double>(notes.size());
}

void renderGraph(benchmark::State& state, const std::vector<int>& notes) {
    if (!bankPresent()) {
        state.SkipWithError("the sample bank is not built (target ondix_bundle)");
        return;
    }
    ZQAudioData& data = loadedGraph();
    std::vector<float> left(kFrames), right(kFrames);
    // The graph is shared between runs: first let every voice of an earlier run end.
    for (int n = ZQSampler::kFirstNote; n <= ZQSampler::kLastNote; ++n) {
        data.sampler->noteOn(n, 0.0f, 0.0f);
    }
    for (int i = 0; i < 100; ++i) {
        data.process(left.data(), right.data(), kFrames);
    }
    data.setFeedbackL(0.6f);
    data.setFeedbackR(0.5f);
    data.setMixL(0.2f);
    data.setMixR(0.25f);
    int call = 0;
    for (auto _ : state) {
        if (call++ % kCallsPerStrike == 0) {
            for (int note : notes) {
                data.sampler->noteOn(note, 30.0f, kAmplitude);
            }
        }
        data.process(left.data(), right.data(), kFrames);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }
    reportRenderRate(state, notes);
}

// The library's own way: the same voices' readers and envelopes and the reverb, a tick a
// voice and frame. Leaves out what the graph does besides: the two delays, the smoothers and
// the note-on hand-over.
void bareStk(benchmark::State& state, const std::vector<int>& notes) {
    if (!bankPresent()) {
        state.SkipWithError("the sample bank is not built (target ondix_bundle)");
        return;
    }
    struct Voice {
        stk::FileWvIn file{1000000, 1024};
        stk::ADSR env;
    };
    std::vector<std::unique_ptr<Voice>> voices;
    for (int note : notes) {
        auto v = std::make_unique<Voice>();
        v->file.openFile(platform::Bundle::main().pathForResource(std::to_string(note), "aif"));
        v->env.setAllTimes(0.005, 0.1, 1.0, 0.5);
        voices.push_back(std::move(v));
    }
    stk::FreeVerb verb;
    verb.setDamping(0.3);
    verb.setEffectMix(0.3);
    verb.setRoomSize(0.9);
    verb.setWidth(0.8);
    std::vector<float> left(kFrames), right(kFrames);
    int call = 0;
    for (auto _ : state) {
        if (call++ % kCallsPerStrike == 0) {
            for (auto& v : voices) {
                v->file.reset();
                v->env.keyOn();
            }
        }
        for (unsigned i = 0; i < kFrames; ++i) {
            double l = 0.0;
            double r = 0.0;
            for (auto& v : voices) {
                const double e = v->env.tick() * kAmplitude;
                l += v->file.tick(0) * e;
                r += v->file.lastOut(1) * e;
            }
            const double mono = l + r;
            left[i] = static_cast<float>(verb.tick(mono, mono));
            right[i] = static_cast<float>(verb.lastFrame()[1]);
        }
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }
    reportRenderRate(state, notes);
}

// The floor: the memory and reverb cost any renderer of these voices pays. Each sample stream
// is read, scaled by a constant and summed into per-frame float sums, voice after voice, and
// one reverb tick a frame takes the mono sum. No envelopes, no delays, no smoothers, no
// events.
void streamFloor(benchmark::State& state, const std::vector<int>& notes) {
    if (!bankPresent()) {
        state.SkipWithError("the sample bank is not built (target ondix_bundle)");
        return;
    }
    std::vector<stk::StkFrames> streams;
    for (int note : notes) {
        stk::FileRead file(platform::Bundle::main().pathForResource(std::to_string(note), "aif"));
        stk::StkFrames frames(file.fileSize(), file.channels());
        file.read(frames, 0, true);
        streams.push_back(std::move(frames));
    }
    stk::FreeVerb verb;
    verb.setDamping(0.3);
    verb.setEffectMix(0.3);
    verb.setRoomSize(0.9);
    verb.setWidth(0.8);
    std::vector<float> left(kFrames), right(kFrames), sumL(kFrames), sumR(kFrames);
    std::size_t position = 0;
    int call = 0;
    for (auto _ : state) {
        if (call++ % kCallsPerStrike == 0) {
            position = 0;
        }
        std::fill(sumL.begin(), sumL.end(), 0.0f);
        std::fill(sumR.begin(), sumR.end(), 0.0f);
        for (stk::StkFrames& s : streams) {
            const std::size_t channels = s.channels();
            const std::size_t n =
                position >= s.frames() ? 0 : std::min<std::size_t>(kFrames, s.frames() - position);
            const double* d = &s[position * channels];
            float* __restrict l = sumL.data();
            float* __restrict r = sumR.data();
            for (std::size_t k = 0; k < n; ++k) {
                l[k] += static_cast<float>(d[k * channels] * kAmplitude);
                r[k] += static_cast<float>(d[k * channels + 1] * kAmplitude);
            }
        }
        for (unsigned i = 0; i < kFrames; ++i) {
            const double mono = static_cast<double>(sumL[i]) + sumR[i];
            left[i] = static_cast<float>(verb.tick(mono, mono));
            right[i] = static_cast<float>(verb.lastFrame()[1]);
        }
        position += kFrames;
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }
    reportRenderRate(state, notes);
}

void BM_RenderGraph_typical(benchmark::State& state) {
    renderGraph(state, kTypicalNotes);
}
void BM_RenderGraph_all_voices(benchmark::State& state) {
    renderGraph(state, allNotes());
}
void BM_BareStk_typical(benchmark::State& state) {
    bareStk(state, kTypicalNotes);
}
void BM_BareStk_all_voices(benchmark::State& state) {
    bareStk(state, allNotes());
}

void BM_StreamFloor_typical(benchmark::State& state) {
    streamFloor(state, kTypicalNotes);
}
void BM_StreamFloor_all_voices(benchmark::State& state) {
    streamFloor(state, allNotes());
}

void BM_LoadBank(benchmark::State& state) {
    if (!bankPresent()) {
        state.SkipWithError("the sample bank is not built (target ondix_bundle)");
        return;
    }
    double largest = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        const double before = residentBytes();
        auto sampler = std::make_unique<ZQSampler>();
        state.ResumeTiming();
        sampler->loadAllSamples();
        state.PauseTiming();
        largest = std::max(largest, residentBytes() - before);
        if (sampler->loadedVoiceCount() != ZQSampler::kVoiceCount) {
            state.SkipWithError("some samples did not load");
        }
        sampler.reset();
        state.ResumeTiming();
    }
    state.counters["bank_MB"] = largest / (1024.0 * 1024.0);
}

} // namespace

BENCHMARK(BM_RenderGraph_typical)->Name("BM_RenderGraph/typical")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderGraph_all_voices)
    ->Name("BM_RenderGraph/all_voices")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareStk_typical)->Name("BM_BareStk/typical")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareStk_all_voices)->Name("BM_BareStk/all_voices")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StreamFloor_typical)->Name("BM_StreamFloor/typical")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StreamFloor_all_voices)
    ->Name("BM_StreamFloor/all_voices")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadBank)->Unit(benchmark::kMillisecond)->Iterations(3);

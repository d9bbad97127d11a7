// The scenes' frames on the main thread: CPU time of update plus the CPU side of draw at
// 375x667 on an offscreen GL context (the GPU's share, llvmpipe's rasteriser threads, is not
// counted: glFinish runs outside the timing). BM_NoiseFloor times the same number of noise
// evaluations alone, the floor each scene is read against; it leaves out the mesh copies,
// the cross-fades, the uploads and the GL calls. BM_GrowPointClouds times scene 2's first two
// updates, in which its clouds grow.

#include "OffscreenGl.h"

#include "frame/AudioOut.h"
#include "platform/foundation/Bundle.h"
#include "platform/image/JpegDecoder.h"
#include "platform/of/Shell.h"
#include "platform/of/ofGraphics.h"
#include "platform/of/ofImage.h"
#include "platform/of/ofMath.h"
#include "scenes/ZQImageParticularController.h"
#include "scenes/ZQModelFadeController.h"
#include "scenes/ZQVolumeNoiseMeshController.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 375;
constexpr int kHeight = 667;

// One hidden window's context for all scene benchmarks, made current for each.
bool sceneContextReady() {
    static OffscreenGl gl(kWidth, kHeight);
    if (gl.context == nullptr) {
        return false;
    }
    SDL_GL_MakeCurrent(gl.window, gl.context);
    platform::Bundle::main().setResourceDirectory(ONDIX_BUNDLE_DIR);
    return true;
}

// The frame as the shell runs it: the frame's time, the level, update, then draw.
void frame(OfControllerBase& scene, int n) {
    platform::of::Shell::shared().beginFrameTime();
    // A level that moves as music does, so the fades and the noise amount move too.
    audioOutL = audioOutR = 0.1f + 0.05f * static_cast<float>(n % 7);
    glViewport(0, 0, kWidth, kHeight);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ofSetupScreenPerspective(kWidth, kHeight);
    scene.update();
    scene.draw();
}

template <typename Scene> void sceneFrames(benchmark::State& state, int warmFrames) {
    if (!sceneContextReady()) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    srandom(5);
    Scene scene;
    scene.setup();
    int n = 0;
    for (; n < warmFrames; ++n) {
        frame(scene, n);
    }
    glFinish();
    for (auto _ : state) {
        frame(scene, n++);
        state.PauseTiming();
        glFinish(); // the rasteriser's share stays out of the main thread's time
        state.ResumeTiming();
    }
}

void BM_Scene0Frame(benchmark::State& state) {
    sceneFrames<ZQImageParticularController>(state, 5);
}
void BM_Scene1Frame(benchmark::State& state) {
    sceneFrames<ZQModelFadeController>(state, 5);
}
// Warm-up includes the two updates that complete the 170,000-point clouds.
void BM_Scene2Frame(benchmark::State& state) {
    sceneFrames<ZQVolumeNoiseMeshController>(state, 5);
}

// Noise evaluations alone: the floor. Arguments: scene 0's noise layer (3 x a 444 x 250
// photograph's 27,750 points), scene 1's largest model (3 x 28,900) and scene 2's cloud
// (3 x 170,000).
void BM_NoiseFloor(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<float> x(n), y(n), z(n), w(n, 1.7f), out(n);
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = static_cast<float>(i % 1024) / 5.0f;
        y[i] = static_cast<float>((i * 7) % 1024) / 5.0f;
        z[i] = static_cast<float>((i * 13) % 1024) / 5.0f;
    }
    for (auto _ : state) {
        ofSignedNoiseBatch(x.data(), y.data(), z.data(), w.data(), out.data(), n);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(n));
}

void BM_GrowPointClouds(benchmark::State& state) {
    if (!sceneContextReady()) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        srandom(5);
        ZQVolumeNoiseMeshController::timeFactor = 10.4f;
        auto scene = std::make_unique<ZQVolumeNoiseMeshController>();
        scene->setup();
        state.ResumeTiming();
        scene->update();
        scene->update();
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}

// A scene's photograph as setup loads it: the file checks, the decode and the copy into pixels.
void BM_LoadPhotograph(benchmark::State& state) {
    const std::string path = std::string(ONDIX_BUNDLE_DIR) + "/0.jpg";
    for (auto _ : state) {
        ofImage image;
        benchmark::DoNotOptimize(image.load(path));
    }
}

// The floor: the decoder alone on bytes already in memory.
void BM_DecodePhotographFloor(benchmark::State& state) {
    std::ifstream in(std::string(ONDIX_BUNDLE_DIR) + "/0.jpg", std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    std::string problem;
    std::string warning;
    for (auto _ : state) {
        benchmark::DoNotOptimize(JpegDecoder::decode(bytes, 16384, problem, warning));
    }
}

} // namespace

BENCHMARK(BM_LoadPhotograph)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePhotographFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scene0Frame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scene1Frame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scene2Frame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoiseFloor)
    ->Arg(3 * 27750)
    ->Arg(3 * 28900)
    ->Arg(3 * 170000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrowPointClouds)->Unit(benchmark::kMillisecond)->Iterations(3);

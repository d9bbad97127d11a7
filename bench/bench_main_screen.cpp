// Per-frame cost of the main screen as the app composites it: the hub loaded from its 667
// point layout with the note wheel and the controls, over an offscreen GL context at scale 2
// (750 x 1334 pixels), once the start-up screen has gone. "Steady" changes nothing between
// frames; "Fade" moves the hub's alpha every frame, as the 2.0 s and 0.3 s fades do. Each
// frame ends with glFinish and the time is the process's CPU time, so llvmpipe's pixel work
// (a GPU's on a real machine) is part of the figure; "pixels:0" composes into a 1 x 1 pixel
// target, which leaves the CPU cost of walking the tree and issuing the GL calls.

#include "app/OfController.h"
#include "app/ZQViewController.h"
#include "bench/OffscreenGl.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Screen.h"
#include "platform/of/Shell.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/Window.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

constexpr double kWidth = 375.0;
constexpr double kHeight = 667.0;
constexpr float kScale = 2.0f;

// The frame controller's set-up of the main screen, waited on until the samples are in and
// the start-up screen has faded and gone.
struct MainScreen {
    std::shared_ptr<ui::Window> window;
    std::unique_ptr<OfController> controller;

    MainScreen() {
        if (!platform::Clock::isVirtual()) {
            platform::Clock::enableVirtual();
        }
        platform::Bundle::main().setResourceDirectory(ONDIX_BUNDLE_DIR);
        auto& options = platform::of::Shell::shared().launch().options;
        options.audio = "null";
        options.midi = "none";
        options.virtualTime = true;
        platform::setMainScreenBounds(kWidth, kHeight);
        ui::Screen::main().setSize({kWidth, kHeight});
        ui::Screen::main().setScale(kScale);
        window = std::make_shared<ui::Window>(ui::Rect{0, 0, kWidth, kHeight});
        window->makeKey();
        controller = std::make_unique<OfController>();
        controller->setupScene(0);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (controller->hub() != nullptr && !controller->hub()->samplesLoaded() &&
               std::chrono::steady_clock::now() < end) {
            platform::RunLoop::main().drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        advance(2.5);
    }
    ~MainScreen() {
        controller.reset();
        window.reset();
        ui::Animator::shared().reset();
        platform::RunLoop::main().reset();
    }

    static void advance(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
            platform::RunLoop::main().advanceBy(1.0 / 60.0);
            ui::Animator::shared().tick(platform::Clock::now());
        }
    }
};

void composeMainScreen(benchmark::State& state, bool fade, bool fullSize) {
    const int w = fullSize ? static_cast<int>(kWidth * kScale) : 1;
    const int h = fullSize ? static_cast<int>(kHeight * kScale) : 1;
    OffscreenGl gl(static_cast<int>(kWidth * kScale), static_cast<int>(kHeight * kScale));
    if (!gl.context) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    MainScreen screen;
    if (screen.controller->hub() == nullptr || !screen.controller->hub()->samplesLoaded()) {
        state.SkipWithError("the main screen did not load");
        return;
    }
    ui::View& hubView = *screen.controller->hub()->view();
    auto compositor = std::make_unique<ui::Compositor>();
    compositor->draw(*screen.window, w, h, kScale); // the first frame draws the content
    glFinish();
    std::size_t frame = 0;
    for (auto _ : state) {
        if (fade) {
            // Down and up again over 120 frames, never quite invisible.
            const double t = static_cast<double>(frame % 120) / 60.0;
            hubView.setAlpha(
                static_cast<float>(t < 1.0 ? 1.0 - 0.95 * t : 0.05 + 0.95 * (t - 1.0)));
        }
        compositor->draw(*screen.window, w, h, kScale);
        glFinish();
        ++frame;
    }
    state.counters["views"] = static_cast<double>(compositor->stats().viewsDrawn);
    state.counters["redraws"] = static_cast<double>(compositor->stats().contentRedraws);
    compositor.reset(); // its textures go while the context is still current
}

void BM_ComposeMainScreen(benchmark::State& state) {
    composeMainScreen(state, state.range(0) != 0, state.range(1) != 0);
}

} // namespace

// fade 0: nothing changes, 1: during a fade; pixels 1: the whole window, 0: one pixel.
BENCHMARK(BM_ComposeMainScreen)
    ->ArgNames({"fade", "pixels"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({1, 0})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

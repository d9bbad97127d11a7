// Compositing the wheel screen over the GL view: the cost of one frame of the view layer at
// 375 x 667 points, scale 2, on the headless GL context (Mesa llvmpipe), with nothing
// changing and while the wheel pointer's fade runs. Target: 2 ms a frame or less.

#include "app/ZQSeqSetupViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/of/Shell.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/Image.h"
#include "platform/ui/Window.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// One headless window and the wheel screen for the whole process.
struct WheelScreen {
    WheelScreen() {
        platform::Clock::enableVirtual();
        platform::Bundle::main().setResourceDirectory(ONDIX_BUNDLE_DIR);
        platform::of::ShellOptions o;
        o.headless = true;
        o.scale = 2.0f;
        o.virtualTime = true;
        auto& shell = platform::of::Shell::shared();
        shell.configure(o);
        ready = shell.createWindow(ofiOSWindowSettings{});
        if (!ready) {
            return;
        }
        ui::Screen::main().setSize({375, 667});
        ui::Screen::main().setScale(2.0f);
        window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
        wheel = std::make_shared<ZQSeqSetupViewController>("ZQSeqSetupViewControllerWheelDrag");
        const auto& view = wheel->view();
        view->setCenter({187.5, 60.0 + view->frame().height() * 0.5 + 42.0});
        wheel->setPointerImage(ui::Image::named("OndixNoteWheelPointer"));
        window->addSubview(view);
        int row[12] = {4, 7, 0, 11, 2, 9, -1, -1, -1, -1, -1, -1};
        wheel->setSeqAndUpdataGraphic(row);
        compositor = std::make_unique<ui::Compositor>();
    }

    // One frame: the animations move on by 1/60 s, the view layer is composited over a
    // cleared scene, and the GL work is waited for (llvmpipe draws on other threads).
    void frame() {
        platform::RunLoop::main().advanceBy(1.0 / 60.0);
        ui::Animator::shared().tick(platform::Clock::now());
        glViewport(0, 0, 750, 1334);
        glClearColor(0.09f, 0.09f, 0.13f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        compositor->draw(*window, 750, 1334, 2.0f);
        glFinish();
    }

    bool ready = false;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ZQSeqSetupViewController> wheel;
    std::unique_ptr<ui::Compositor> compositor;
};

WheelScreen& screen() {
    static WheelScreen s;
    return s;
}

void BM_ComposeWheelScreen(benchmark::State& state) {
    WheelScreen& s = screen();
    if (!s.ready) {
        state.SkipWithError("no headless GL context");
        return;
    }
    const bool animating = state.range(0) != 0;
    s.frame(); // textures made outside the timing
    s.frame();
    int slot = 0;
    int frames = 0;
    for (auto _ : state) {
        if (animating && frames++ % 30 == 0) {
            // A note every half second: one pointer lights up and fades over 0.9 s, so two
            // fades overlap most of the time.
            s.wheel->setPointerTo(60, 0.5f, 0.2f, slot);
            slot = (slot + 1) % 12;
        }
        s.frame();
    }
    state.counters["views"] = static_cast<double>(s.compositor->stats().viewsDrawn);
    state.counters["redraws"] = static_cast<double>(s.compositor->stats().contentRedraws);
}

} // namespace

BENCHMARK(BM_ComposeWheelScreen)
    ->ArgName("animating")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Per-frame cost of compositing the controls over the scene: a wheel screen of 40-odd views
// (wheel picture, twelve slots, twelve keys, twelve pointer images, buttons) on an offscreen
// GL context. Steady frames redraw nothing in Cairo; "Flash" also fades a pointer image.
// llvmpipe rasterises in software, so the full-size figures include pixel work that a GPU
// does; "Submit" composes into a 1 x 1 pixel target, which leaves the CPU cost of walking the
// tree and issuing the GL calls.

#include "bench/OffscreenGl.h"
#include "platform/ui/Button.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

struct WheelScreen {
    std::shared_ptr<ui::Window> window;
    std::vector<std::shared_ptr<ui::ImageView>> pointers;

    WheelScreen() {
        window = std::make_shared<ui::Window>(ui::Rect{0, 0, 375, 667});
        auto hub = std::make_shared<ui::View>(ui::Rect{0, 0, 375, 667});
        window->addSubview(hub);
        std::vector<std::uint8_t> disc(256 * 256 * 4);
        for (int y = 0; y < 256; ++y) {
            for (int x = 0; x < 256; ++x) {
                const double d = std::hypot(x - 128.0, y - 128.0);
                std::uint8_t* p = &disc[(static_cast<std::size_t>(y) * 256 + x) * 4];
                p[0] = p[1] = p[2] = 200;
                p[3] = d < 120 && d > 90 ? 255 : 0;
            }
        }
        auto wheelImage = ui::Image::fromRGBA(256, 256, disc.data(), 2.0f);
        auto wheel = std::make_shared<ui::View>(ui::Rect{27, 42, 320, 320});
        hub->addSubview(wheel);
        auto background = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 320, 320});
        background->setImage(wheelImage);
        wheel->addSubview(background);
        for (int i = 0; i < 12; ++i) {
            const double a = i * M_PI / 6;
            auto slot = std::make_shared<ui::View>(
                ui::Rect{160 + 120 * std::sin(a) - 20, 160 - 120 * std::cos(a) - 20, 40, 40});
            slot->setBackgroundColor({1, 1, 1, 0.1f});
            wheel->addSubview(slot);
        }
        static const char* names[] = {"C",  "C#", "D",  "Eb", "E",  "F",
                                      "F#", "G",  "Ab", "A",  "Bb", "B"};
        for (int i = 0; i < 12; ++i) {
            auto key = std::make_shared<ui::Label>(ui::Rect{10.0 + i * 25, 280, 36, 36});
            key->setText(names[i]);
            key->setTextColor({1, 1, 1, 1});
            key->setTextAlignment(ui::TextAlignment::Center);
            wheel->addSubview(key);
        }
        for (int i = 0; i < 12; ++i) {
            auto pointer = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 320, 320});
            pointer->setImage(wheelImage);
            pointer->setTransform(ui::Transform::rotation(i * M_PI / 6));
            pointer->setAlpha(0.0f);
            wheel->addSubview(pointer);
            pointers.push_back(pointer);
        }
        for (const char* title : {"start", "random", "info"}) {
            auto button = std::make_shared<ui::Button>(ui::Rect{20, 560, 100, 44});
            button->setTitle(title);
            hub->addSubview(button);
        }
    }
};

void composeWheelScreen(benchmark::State& state, bool flash, int pixels = 0) {
    OffscreenGl gl(375, 667);
    if (!gl.context) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    WheelScreen screen;
    auto compositor = std::make_unique<ui::Compositor>();
    const int w = pixels ? pixels : 375, h = pixels ? pixels : 667;
    compositor->draw(*screen.window, w, h, 1.0f); // the first frame draws the content
    glFinish();
    std::size_t frame = 0;
    for (auto _ : state) {
        if (flash) {
            screen.pointers[frame % 12]->setAlpha(static_cast<float>((frame % 60) / 60.0));
        }
        compositor->draw(*screen.window, w, h, 1.0f);
        ++frame;
        if (frame % 64 == 0) {
            state.PauseTiming();
            glFinish();
            state.ResumeTiming();
        }
    }
    glFinish();
    state.counters["views"] = static_cast<double>(compositor->stats().viewsDrawn);
    state.counters["redraws"] = static_cast<double>(compositor->stats().contentRedraws);
    compositor.reset(); // its textures go while the context is still current
}

void BM_UiComposeWheelScreen(benchmark::State& state) {
    composeWheelScreen(state, false);
}
void BM_UiComposeWheelScreenFlash(benchmark::State& state) {
    composeWheelScreen(state, true);
}
void BM_UiComposeWheelScreenSubmit(benchmark::State& state) {
    composeWheelScreen(state, true, 1);
}

} // namespace

BENCHMARK(BM_UiComposeWheelScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UiComposeWheelScreenFlash)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UiComposeWheelScreenSubmit)->Unit(benchmark::kMicrosecond);

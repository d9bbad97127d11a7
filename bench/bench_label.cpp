// Drawing a label whose text is far wider than the label: the cut is searched, so the cost
// grows with the text's length about as N log N. 4,096 characters is the most an interface
// file may give a text; the longer runs show the growth.

#include "platform/ui/Label.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <string>

namespace {

void BM_LabelDrawLongText(benchmark::State& state) {
    std::string text;
    for (int i = 0; static_cast<int>(text.size()) < state.range(0); ++i) {
        text += static_cast<char>('a' + i % 26);
        if (i % 7 == 6) {
            text += ' ';
        }
    }
    text.resize(static_cast<std::size_t>(state.range(0)));
    ui::Label label(ui::Rect{0, 0, 320, 30});
    label.setText(text);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 320, 30);
    cairo_t* cr = cairo_create(surface);
    for (auto _ : state) {
        label.draw(cr, label.bounds());
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_LabelDrawLongText)
    ->Arg(64)
    ->Arg(512)
    ->Arg(4096)
    ->Arg(64000)
    ->Unit(benchmark::kMicrosecond);

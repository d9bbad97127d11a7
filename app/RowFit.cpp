/*
 * Groups a view's fixed-height subviews into rows by vertical overlap. When any row lies within
 * the margin of the top or the bottom, it shrinks the gaps between rows by one proportion and
 * centres the block in the room between the margins. Only centres move; sizes and the
 * flexible-height views stay as they are.
 */
#include "app/RowFit.h"

#include "platform/foundation/Log.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <vector>

namespace RowFit {

namespace {

struct Row {
    double top;
    double bottom;
    std::vector<ui::View*> views;
};

// Sorted by top, a view joins the current row when its top lies above that row's bottom so far,
// and the row's bottom grows to cover it. Example: views at 0–40 and 30–60 form one row, 0–60; a
// view starting at 60 begins a new row, because touching edges do not overlap.
std::vector<Row> rowsOf(ui::View& root) {
    std::vector<ui::View*> views;
    for (const auto& sub : root.subviews()) {
        if ((sub->autoresizingMask() & ui::View::kFlexibleHeight) == 0) {
            views.push_back(sub.get());
        }
    }
    std::sort(views.begin(), views.end(),
              [](ui::View* a, ui::View* b) { return a->frame().minY() < b->frame().minY(); });
    std::vector<Row> rows;
    for (ui::View* view : views) {
        const ui::Rect f = view->frame();
        if (!rows.empty() && f.minY() < rows.back().bottom) {
            rows.back().bottom = std::max(rows.back().bottom, f.maxY());
            rows.back().views.push_back(view);
        } else {
            rows.push_back({f.minY(), f.maxY(), {view}});
        }
    }
    return rows;
}

} // namespace

void fitRows(ui::View& root, double margin) {
    const std::vector<Row> rows = rowsOf(root);
    const double height = root.bounds().height();
    // With no fixed-height subviews, or with everything already inside the margins, nothing moves.
    if (rows.empty() || (rows.front().top >= margin && rows.back().bottom <= height - margin)) {
        return;
    }
    double rowsHeight = 0.0;
    double gaps = 0.0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rowsHeight += rows[i].bottom - rows[i].top;
        if (i > 0) {
            gaps += rows[i].top - rows[i - 1].bottom;
        }
    }
    const double room = height - 2.0 * margin;
    if (rowsHeight > room) {
        // Rows taller than the room only get logged: every gap closes, the first row starts at the
        // top margin, and the block runs past the bottom.
        platform::log("screen: its rows need %.1f points, the window has %.1f", rowsHeight, room);
    }
    // Gaps shrink in proportion; the block stays centred in the room.
    const double share = gaps > 0.0 ? std::clamp((room - rowsHeight) / gaps, 0.0, 1.0) : 0.0;
    double y = margin + std::max(0.0, (room - rowsHeight - gaps * share) / 2.0);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) {
            y += (rows[i].top - rows[i - 1].bottom) * share;
        }
        // Every view in a row moves by the same dy, so their offsets within the row are kept.
        const double dy = y - rows[i].top;
        for (ui::View* view : rows[i].views) {
            const ui::Point c = view->center();
            view->setCenter({c.x, c.y + dy});
        }
        y += rows[i].bottom - rows[i].top;
    }
}

} // namespace RowFit

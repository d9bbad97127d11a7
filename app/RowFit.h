#pragma once

namespace ui {
class View;
}

// A screen laid out for a taller window keeps its rows, but closes the gaps between them as far
// as it must to lie inside a shorter one. Rows are the subviews whose spans overlap in height;
// views that stretch with the screen (backdrops) stay. Nothing moves when everything lies at
// least `margin` points inside the top and the bottom already.
namespace RowFit {

void fitRows(ui::View& root, double margin);

} // namespace RowFit

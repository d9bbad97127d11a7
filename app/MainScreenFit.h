#pragma once

#include "app/MainScreenLayout.h"
#include "platform/ui/Geometry.h"

#include <string>
#include <vector>

// The main screen in a window of any size. The choosers by height give a wheel and a hub layout
// around it; where those do not fit the window (a large wheel on a narrow or short tablet), the
// largest smaller wheel that fits takes its place, with the hub layout made for it, centred
// across at the same height.
namespace MainScreenFit {

struct Choice {
    MainScreenLayout::HubFile hub;
    std::string wheelFile;
    ui::Point wheelOffset; // from the wheel's place (centred across, its top below the hub's)
    bool byHeight = true;  // the choosers' own pick, which needs no telling
};
Choice choose(int width, int height);

// What has to fit, in window points: the wheel's picture (a disc in its square), its slots and
// its keys at home, and the hub's controls.
struct Placement {
    ui::Rect wheelPicture;
    std::vector<ui::Rect> slotsAndKeys;
    std::vector<ui::Rect> controls;
};
// Everything lies inside the window, and no control covers a slot, a key or the wheel's disc.
bool fits(const Placement& placement, ui::Size window);

} // namespace MainScreenFit

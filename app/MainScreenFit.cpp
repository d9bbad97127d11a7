/*
 * Chooses which hub layout and wheel file the main screen uses for a window size in points, and at
 * what wheel offset. Each candidate is measured by loading throwaway controllers, and the wheel's
 * parts are moved to where its centre would lie. fits then requires that every part lies in the
 * window, that no hub control reaches into the wheel's disc, and that no control overlaps a slot
 * or key. choose tries the height-based choice, then centred fallbacks, and keeps the first choice
 * if none fits.
 */
#include "app/MainScreenFit.h"

#include "app/ZQKey.h"
#include "app/ZQLocationView.h"
#include "app/ZQSeqSetupViewController.h"
#include "app/ZQViewController.h"
#include "platform/foundation/Log.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceLoader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>

namespace MainScreenFit {

namespace {

// Parts may reach half a point past the window's edges.
constexpr double kSlack = 0.5; // points: rounding of fractional layouts

bool inside(const ui::Rect& r, ui::Size window) {
    return r.minX() >= -kSlack && r.minY() >= -kSlack && r.maxX() <= window.width + kSlack &&
           r.maxY() <= window.height + kSlack;
}

// The comparisons are strict, so rectangles that only share an edge do not overlap.
bool overlap(const ui::Rect& a, const ui::Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

// The wheel picture is a disc in its square: a control may sit in the square's corners.
bool coversDisc(const ui::Rect& control, const ui::Rect& picture) {
    // The disc is tested against the control's point nearest the disc centre. For example, a
    // picture at 0,0,300×300 has its centre at (150,150) and radius 150. A control at 0,0,40×40
    // has its nearest point at (40,40), about 155.6 away, so it may sit in that corner.
    const ui::Point c = picture.center();
    const double r = std::min(picture.width(), picture.height()) / 2.0;
    const double nx = std::clamp(c.x, control.minX(), control.maxX());
    const double ny = std::clamp(c.y, control.minY(), control.maxY());
    return std::hypot(nx - c.x, ny - c.y) < r;
}

ui::Rect moved(const ui::Rect& r, ui::Point by) {
    return {r.origin.x + by.x, r.origin.y + by.y, r.width(), r.height()};
}

// A wheel file's parts in its root view, measured on a throwaway editor.
struct WheelParts {
    ui::Size root;
    ui::Rect picture;
    std::vector<ui::Rect> slotsAndKeys;
};

std::optional<WheelParts> measureWheel(const std::string& file) {
    // There is nothing to measure when the file fails to load or has no background picture.
    auto editor = std::make_shared<ZQSeqSetupViewController>(file);
    const auto& root = editor->view();
    const auto picture = editor->backgroundImageView();
    if (!editor->loadError().empty() || picture == nullptr) {
        return std::nullopt;
    }
    WheelParts parts{root->frame().size, picture->frame(), {}};
    for (const ZQLocationView* slot : editor->locations()) {
        parts.slotsAndKeys.push_back(slot->frame());
    }
    for (const ZQKey* key : editor->keys()) {
        parts.slotsAndKeys.push_back(key->frame());
    }
    return parts;
}

// A hub layout's controls as they lie in the window, measured on a throwaway owner.
std::optional<std::vector<ui::Rect>> measureControls(const std::string& file, ui::Size window) {
    auto owner = std::make_shared<ZQViewController>(file);
    // Loading with the owner binds its outlets. The view is then sized to the window so that
    // controls lie as they would on screen. Only direct subviews count as controls.
    const ui::InterfaceLoader::Result loaded = ui::InterfaceLoader::load(file, owner.get());
    if (loaded.view == nullptr) {
        return std::nullopt;
    }
    loaded.view->setFrame({{0, 0}, window});
    std::vector<ui::Rect> controls;
    for (const auto& sub : loaded.view->subviews()) {
        controls.push_back(sub->frame());
    }
    return controls;
}

std::optional<Placement> place(const Choice& choice, ui::Size window) {
    const auto wheel = measureWheel(choice.wheelFile);
    const auto controls = measureControls(choice.hub.name, window);
    if (!wheel || !controls) {
        return std::nullopt;
    }
    const ui::Point centre =
        MainScreenLayout::wheelCentre(choice.wheelOffset, window.width, wheel->root.height);
    // The root is placed with its centre on the wheel centre. The picture, slots and keys are
    // moved by that origin, while the controls are already in window coordinates.
    const ui::Point origin{centre.x - wheel->root.width / 2.0, centre.y - wheel->root.height / 2.0};
    Placement placement{moved(wheel->picture, origin), {}, *controls};
    for (const ui::Rect& r : wheel->slotsAndKeys) {
        placement.slotsAndKeys.push_back(moved(r, origin));
    }
    return placement;
}

bool choiceFits(const Choice& choice, ui::Size window) {
    const auto placement = place(choice, window);
    return placement && fits(*placement, window);
}

} // namespace

// The checks stop at the first failure: picture, then slots and keys, then each control.
bool fits(const Placement& placement, ui::Size window) {
    if (!inside(placement.wheelPicture, window)) {
        return false;
    }
    for (const ui::Rect& part : placement.slotsAndKeys) {
        if (!inside(part, window)) {
            return false;
        }
    }
    for (const ui::Rect& control : placement.controls) {
        if (!inside(control, window) || coversDisc(control, placement.wheelPicture)) {
            return false;
        }
        for (const ui::Rect& part : placement.slotsAndKeys) {
            if (overlap(control, part)) {
                return false;
            }
        }
    }
    return true;
}

Choice choose(int width, int height) {
    const ui::Size window{static_cast<double>(width), static_cast<double>(height)};
    // The first choice is built only from the height; the width counts only in the fit tests.
    const ui::Point byHeight = MainScreenLayout::wheelOffset(static_cast<float>(height));
    const Choice chosen{MainScreenLayout::hubInterfaceFile(height),
                        MainScreenLayout::wheelInterfaceFile(height), byHeight};
    if (choiceFits(chosen, window)) {
        return chosen;
    }
    // The same wheel centred across, then the smaller ones, largest first, each with the layout
    // made for it; all with their top where the chooser puts it. Last, the phone's wheel with
    // the top its layout was made for (a height between two listed ones takes the smaller's
    // layout, whose buttons may lie where the wheel's keys would).
    const ui::Point centredAcross{0.0, byHeight.y};
    // Heights above the tallest phone use the tallest phone's files.
    const int phoneHeight = std::min(height, MainScreenLayout::kTallestPhoneHeight);
    const MainScreenLayout::HubFile phoneHub = MainScreenLayout::hubInterfaceFile(phoneHeight);
    const char* phoneWheel = MainScreenLayout::wheelInterfaceFile(phoneHeight);
    const std::array<Choice, 3> wheels{{
        {chosen.hub, chosen.wheelFile, centredAcross},
        {MainScreenLayout::hubInterfaceFile(MainScreenLayout::kPadHeight),
         MainScreenLayout::wheelInterfaceFile(MainScreenLayout::kPadHeight), centredAcross},
        {phoneHub, phoneWheel, centredAcross},
    }};
    // The smaller wheels are those after the chosen one among the pad's and the phone's.
    auto smaller = std::find_if(std::next(wheels.begin()), wheels.end(),
                                [&](const Choice& c) { return c.wheelFile == chosen.wheelFile; });
    // The search covers only the pad and phone entries. If the chosen wheel is the pad's, only the
    // phone's follows it. If it is the phone's, none follows. If it is neither, both do, pad
    // first.
    smaller = smaller == wheels.end() ? std::next(wheels.begin()) : std::next(smaller);
    std::vector<const Choice*> candidates{&wheels.front()};
    for (auto it = smaller; it != wheels.end(); ++it) {
        candidates.push_back(&*it);
    }
    const Choice phoneAtItsLayoutsTop{
        phoneHub,
        phoneWheel,
        {0.0, MainScreenLayout::wheelOffset(
                  static_cast<float>(MainScreenLayout::listedHeight(phoneHeight)))
                  .y}};
    candidates.push_back(&phoneAtItsLayoutsTop);
    for (const Choice* candidate : candidates) {
        if (choiceFits(*candidate, window)) {
            platform::log("main screen: %s with %s does not fit %dx%d points; using %s with %s, "
                          "centred",
                          chosen.wheelFile.c_str(), chosen.hub.name.c_str(), width, height,
                          candidate->wheelFile.c_str(), candidate->hub.name.c_str());
            // Only a fallback has byHeight cleared; the first choice and the no-fit result keep
            // the value they were built with.
            Choice instead = *candidate;
            instead.byHeight = false;
            return instead;
        }
    }
    // When nothing fits, the height-based choice is kept unchanged.
    platform::log("main screen: no wheel fits %dx%d points; keeping %s with %s", width, height,
                  chosen.wheelFile.c_str(), chosen.hub.name.c_str());
    return chosen;
}

} // namespace MainScreenFit

#pragma once

#include "platform/ui/Label.h"

class ZQLocationView;

// One note key of the wheel: a label whose tag is 100 + its pitch class. It only remembers
// the slot it sits in; the editor keeps that link paired with the slot's own.
//
// Drawn as a round chip under its text. Interface-file keys besides a label's: "chipColor"
// (the disc) and "ringColor" (its rim); both clear when absent.
class ZQKey : public ui::Label {
public:
    ZQKey() = default;
    explicit ZQKey(ui::Rect frame) : ui::Label(frame) {}

    // The slot this key sits in, or nullptr. Not owned: slots belong to the editor's root view.
    ZQLocationView* currentLocation() const { return currentLocation_; }
    void setCurrentLocation(ZQLocationView* location) { currentLocation_ = location; }

    void draw(cairo_t* cr, ui::Rect rect) override;
    void loadProperties(const ui::InterfaceNode& node) override;

    // A touch that begins on a key is the key's alone (its pan recogniser moves it): passed on,
    // it would reach the hub, whose bands show or hide the controls.
    void touchesBegan(const ui::TouchSet& touches) override;
    void touchesMoved(const ui::TouchSet& touches) override;
    void touchesEnded(const ui::TouchSet& touches) override;
    void touchesCancelled(const ui::TouchSet& touches) override;

private:
    ZQLocationView* currentLocation_ = nullptr;
    ui::Color chipColor_ = ui::Color::clear();
    ui::Color ringColor_ = ui::Color::clear();
};

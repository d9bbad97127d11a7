#pragma once

#include "platform/ui/EmitterView.h"

#include <memory>

// A view that emits rising steam from its bottom edge: one emitter cell ("steam", the image
// "steam-particle3@2x.png"), emitted along a line as wide as the view; every frame change
// places the line on the new bottom edge.
class QKSteamView : public ui::EmitterView {
public:
    static constexpr const char* kParticleImageName = "steam-particle3@2x.png";
    static constexpr const char* kCellName = "steam";

    QKSteamView();
    explicit QKSteamView(ui::Rect frame);

    void setFrame(ui::Rect frame) override;
    void setBounds(ui::Rect bounds) override;

    // The one cell, configured once.
    const std::shared_ptr<ui::EmitterCell>& emitterCell() const { return emitterCell_; }
    // Particle lifetime for a main screen of this height: 25 s at exactly 1024 points, else 15.
    static float lifetimeForScreenHeight(double height);

private:
    void commonInit();
    void placeEmitter();

    std::shared_ptr<ui::EmitterCell> emitterCell_;
};

/*
 * A steam emitter view. commonInit sets up one additive cell emitted upward along a line, and each
 * frame or bounds change moves the line to the view's bottom edge, as wide as the view.
 */
#include "app/QKSteamView.h"

#include "platform/foundation/Screen.h"
#include "platform/ui/Image.h"

#include <numbers>

namespace {
constexpr float kBirthRate = 15.0f;
constexpr float kLifetimeRange = 20.0f;
constexpr float kVelocity = 5.0f;
constexpr float kVelocityRange = 25.0f;
// Particles spread over 45 degrees around the emission direction.
constexpr float kEmissionRange = std::numbers::pi_v<float> / 4.0f;
constexpr float kSpinRange = 3.0f;
// Straight up: the steam rises from the bottom line.
constexpr float kEmissionLongitude = -std::numbers::pi_v<float> / 2.0f;
} // namespace

QKSteamView::QKSteamView() {
    commonInit();
}

QKSteamView::QKSteamView(ui::Rect frame) : ui::EmitterView(frame) {
    commonInit();
}

// An exact comparison: only a main screen exactly 1024 points high gets the longer life, while
// 1023.5 or 1366 get 15.
float QKSteamView::lifetimeForScreenHeight(double height) {
    return height == 1024.0 ? 25.0f : 15.0f;
}

void QKSteamView::commonInit() {
    placeEmitter();
    emitterCell_ = std::make_shared<ui::EmitterCell>();
    ui::EmitterCell& cell = *emitterCell_;
    cell.birthRate = kBirthRate;
    cell.lifetime = lifetimeForScreenHeight(platform::mainScreenBounds().height);
    cell.lifetimeRange = kLifetimeRange;
    cell.color = ui::Color::white();
    cell.contents = ui::Image::named(kParticleImageName);
    cell.name = kCellName;
    setEmitterCells({emitterCell_});
    cell.velocity = kVelocity;
    cell.velocityRange = kVelocityRange;
    cell.emissionLongitude = kEmissionLongitude;
    cell.emissionRange = kEmissionRange;
    cell.spin = 0.0f;
    cell.spinRange = kSpinRange;
    setRenderMode(ui::EmitterRenderMode::Additive);
    setEmitterShape(ui::EmitterShape::Line);
}

void QKSteamView::setFrame(ui::Rect frame) {
    ui::EmitterView::setFrame(frame);
    placeEmitter();
}

void QKSteamView::setBounds(ui::Rect bounds) {
    ui::EmitterView::setBounds(bounds);
    placeEmitter();
}

void QKSteamView::placeEmitter() {
    const ui::Rect b = bounds();
    // Puts the emitter at the middle of the bottom edge, in bounds coordinates; with zero height
    // its shape is a line.
    setEmitterPosition({b.width() * 0.5, b.height()});
    setEmitterSize({b.width(), 0.0});
}

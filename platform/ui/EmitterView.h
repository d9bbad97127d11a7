#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace ui {

// One kind of particle (Core Animation's emitter cell). Change the fields at any time; the
// emitter reads them as it emits.
struct EmitterCell {
    std::string name;
    float birthRate = 0.0f;     // particles per second
    float lifetime = 0.0f;      // seconds
    float lifetimeRange = 0.0f; // +- seconds
    Color color = Color::white();
    std::shared_ptr<Image> contents;
    float velocity = 0.0f;          // points per second
    float velocityRange = 0.0f;     // +- points per second
    float emissionLongitude = 0.0f; // radians; 0 points along +x, -pi/2 up
    float emissionRange = 0.0f;     // full cone angle around the longitude, radians
    float spin = 0.0f;              // radians per second
    float spinRange = 0.0f;         // +- radians per second
    float scale = 1.0f;
    float alphaSpeed = 0.0f; // alpha change per second
};

enum class EmitterShape { Point, Line, Rectangle };
enum class EmitterRenderMode { Unordered, Additive };

// A view that emits particles (Core Animation's emitter layer), in its bounds coordinates.
// The compositor advances it to platform::Clock::now() each frame it is drawn and draws the
// particles with their cell's image, additive when the render mode says so. Particles take
// their random values from a generator seeded with a constant, so virtual-time runs repeat.
class EmitterView : public View {
public:
    EmitterView();
    explicit EmitterView(Rect frame);

    void setEmitterPosition(Point position) { position_ = position; }
    Point emitterPosition() const { return position_; }
    void setEmitterSize(Size size) { size_ = size; }
    Size emitterSize() const { return size_; }
    void setEmitterShape(EmitterShape shape) { shape_ = shape; }
    EmitterShape emitterShape() const { return shape_; }
    void setRenderMode(EmitterRenderMode mode) { renderMode_ = mode; }
    EmitterRenderMode renderMode() const { return renderMode_; }
    void setEmitterCells(std::vector<std::shared_ptr<EmitterCell>> cells);
    const std::vector<std::shared_ptr<EmitterCell>>& emitterCells() const { return cells_; }

    struct Particle {
        std::shared_ptr<const EmitterCell> cell;
        Point position;
        Point velocity;
        float age;
        float lifetime;
        float angle;
        float spin;
        float alpha;
    };
    // Moves the simulation on to `now` (seconds): ages, moves and emits.
    void advance(double now);
    const std::vector<Particle>& particles() const { return particles_; }

    // How a particle is drawn: its alpha faded in over its first fifth of life (at most 1 s)
    // and out over its last two fifths, so particles neither pop in nor vanish; and its size
    // grown by half over its life, as a puff spreads.
    static float displayAlpha(const Particle& particle);
    static float displayScale(const Particle& particle);

private:
    void emit(const std::shared_ptr<EmitterCell>& cell, double age);

    Point position_;
    Size size_;
    EmitterShape shape_ = EmitterShape::Point;
    EmitterRenderMode renderMode_ = EmitterRenderMode::Unordered;
    std::vector<std::shared_ptr<EmitterCell>> cells_;
    std::vector<double> birthDebt_;
    std::vector<Particle> particles_;
    double lastTime_ = -1.0;
    std::mt19937 random_{20240611u};
};

} // namespace ui

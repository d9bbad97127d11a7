/*
 * Simulates particles for an emitter view. advance ages, moves and fades the live particles, drops
 * those past their lifetime, and then emits new ones per cell at the cell's birth rate. birthDebt_
 * carries each cell's fractional births between steps and is kept the same length as the cell
 * list. emit draws each particle's random values from the seeded generator and backdates the
 * particle to its birth time within the step.
 */
#include "platform/ui/EmitterView.h"

#include <algorithm>
#include <cmath>

namespace ui {

EmitterView::EmitterView() = default;

EmitterView::EmitterView(Rect frame) : View(frame) {}

void EmitterView::setEmitterCells(std::vector<std::shared_ptr<EmitterCell>> cells) {
    cells_ = std::move(cells);
    birthDebt_.assign(cells_.size(), 0.0);
}

void EmitterView::emit(const std::shared_ptr<EmitterCell>& cell, double age) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // Returns a value uniform in [-range, range].
    auto spread = [&](float range) { return (unit(random_) * 2.0f - 1.0f) * range; };
    const float lifetime = cell->lifetime + spread(cell->lifetimeRange);
    if (lifetime <= 0.0f) {
        return;
    }
    Point at = position_;
    if (shape_ == EmitterShape::Line) {
        at.x += (unit(random_) - 0.5) * size_.width;
    } else if (shape_ == EmitterShape::Rectangle) {
        at.x += (unit(random_) - 0.5) * size_.width;
        at.y += (unit(random_) - 0.5) * size_.height;
    }
    // The direction is spread evenly over half the cone angle on each side of the longitude.
    const double direction = cell->emissionLongitude + (unit(random_) - 0.5) * cell->emissionRange;
    const double speed = cell->velocity + spread(cell->velocityRange);
    Particle p{cell,
               at,
               {std::cos(direction) * speed, std::sin(direction) * speed},
               0.0f,
               lifetime,
               0.0f,
               cell->spin + spread(cell->spinRange),
               cell->color.a};
    // Born `age` seconds ago, within the last step.
    p.position = p.position + p.velocity * age;
    p.age = static_cast<float>(age);
    p.angle = p.spin * p.age;
    p.alpha += cell->alphaSpeed * p.age;
    if (p.age < p.lifetime) {
        particles_.push_back(p);
    }
}

float EmitterView::displayAlpha(const Particle& p) {
    if (p.lifetime <= 0.0f) {
        return 0.0f;
    }
    // With a 2 s lifetime the particle fades in over 0.4 s and out over the last 0.8 s. At age 0.2
    // the factor is 0.5, and at age 1.6 it is 0.5 again.
    const float fadeIn = std::min(1.0f, 0.2f * p.lifetime);
    const float fadeOut = 0.4f * p.lifetime;
    const float in = std::clamp(p.age / fadeIn, 0.0f, 1.0f);
    const float out = std::clamp((p.lifetime - p.age) / fadeOut, 0.0f, 1.0f);
    return std::clamp(p.alpha, 0.0f, 1.0f) * in * out;
}

float EmitterView::displayScale(const Particle& p) {
    const float life = p.lifetime > 0.0f ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 0.0f;
    const float scale = p.cell ? p.cell->scale : 1.0f;
    return scale * (1.0f + 0.5f * life);
}

void EmitterView::advance(double now) {
    if (lastTime_ < 0.0) {
        // The first call only records the time; nothing moves or is born until a later call.
        lastTime_ = now;
        return;
    }
    const double dt = now - lastTime_;
    lastTime_ = now;
    if (dt <= 0.0) {
        return;
    }
    const float fdt = static_cast<float>(dt);
    for (Particle& p : particles_) {
        p.age += fdt;
        p.position = p.position + p.velocity * dt;
        p.angle += p.spin * fdt;
        p.alpha += p.cell->alphaSpeed * fdt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    birthDebt_.resize(cells_.size(), 0.0);
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        const auto& cell = cells_[i];
        if (!cell || cell->birthRate <= 0.0f) {
            continue;
        }
        // After a long gap (off screen) only births young enough to be alive still count.
        const double window =
            std::min(dt, static_cast<double>(cell->lifetime + cell->lifetimeRange));
        // Fractional births carry over between steps. At 10 per second with 16 ms steps, each
        // frame adds 0.16, which gives about one particle every seventh frame.
        birthDebt_[i] += cell->birthRate * window;
        const int count = static_cast<int>(birthDebt_[i]);
        birthDebt_[i] -= count;
        for (int k = 0; k < count; ++k) {
            // Births are spaced evenly through the window: two births in a 0.1 s window are aged
            // 0.025 and 0.075. After 5 s away with lifetime 2 ± 0.5, the window is 2.5 s.
            emit(cell, window * (k + 0.5) / count);
        }
    }
}

} // namespace ui

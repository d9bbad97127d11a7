#pragma once

#include "platform/ui/View.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

// Runs every view animation. The frame loop calls tick(platform::Clock::now()) once per frame,
// before drawing: it moves the presentation values on and runs the completions (main thread)
// of animations that ended or were replaced since the last tick. Animations start at the
// clock's time of their commit (plus their delay); during a delay the old value shows.
class Animator {
public:
    static Animator& shared();

    void tick(double now);
    // True while any animation runs or any completion waits for the next tick.
    bool isBusy() const;
    std::size_t runningCount() const;

    // Timing curve value (0..1 -> 0..1) of UIKit's curves (cubic Beziers of Core Animation).
    static double curveValue(AnimationCurve curve, double t);

    // For tests: drops every animation and pending completion, shows every model value.
    void reset();

    struct Impl;

private:
    Animator();
    ~Animator();
    std::unique_ptr<Impl> impl_;
    friend struct ViewAnimationAccess;
};

} // namespace ui

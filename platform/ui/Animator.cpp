/*
 * Runs every view property animation through one shared animator. While a context is open
 * (beginAnimations or animate), each property change is recorded with its value before the change.
 * commitAnimations pops the innermost context and turns its changes into running entries that
 * share one group, after first cancelling any animation already running on the same view and
 * property. tick writes each entry's interpolated value into the view's presentation fields, shows
 * the model value when an entry ends, and releases it. A group's didStop and completion run once
 * its last member is released: at the end of that tick, or on the next tick if the member was
 * replaced or its view was destroyed.
 */
#include "platform/ui/Animator.h"

#include "platform/foundation/Clock.h"
#include "platform/ui/Internal.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ui {

using detail::Property;
using detail::PropertyValue;

// The only code besides View that touches the presentation values.
struct ViewAnimationAccess {
    // Copies all four model values into one PropertyValue; each caller reads only the field that
    // matches its Property.
    static PropertyValue model(const View& v) {
        PropertyValue p;
        p.alpha = v.alpha_;
        p.center = v.center_;
        p.transform = v.transform_;
        p.color = v.backgroundColor_;
        return p;
    }
    // Writes only the presentation field named by prop, so other animations on the same view keep
    // their values.
    static void show(View& v, Property prop, const PropertyValue& value) {
        switch (prop) {
        case Property::Alpha:
            v.presAlpha_ = value.alpha;
            break;
        case Property::Center:
            v.presCenter_ = value.center;
            break;
        case Property::Transform:
            v.presTransform_ = value.transform;
            break;
        case Property::BackgroundColor:
            v.presBackground_ = value.color;
            break;
        }
    }
    static void showModel(View& v, Property prop) { show(v, prop, model(v)); }
    static void showAllModel(View& v) {
        v.presAlpha_ = v.alpha_;
        v.presCenter_ = v.center_;
        v.presTransform_ = v.transform_;
        v.presBackground_ = v.backgroundColor_;
    }
    // The per-view count lets cancel skip its scan when it is zero: commit raises it, release
    // lowers it and reset sets it to zero.
    static int& running(View& v) { return v.runningAnimations_; }
    static Animator::Impl& impl() { return *Animator::shared().impl_; }
};

namespace {

// Core Animation's timing functions as cubic Beziers from (0,0) to (1,1).
struct Bezier {
    double x1, y1, x2, y2;

    // One coordinate of a cubic Bezier whose end points are 0 and 1: 3u²t·p1 + 3ut²·p2 + t³, where
    // u = 1 − t.
    static double component(double t, double p1, double p2) {
        const double u = 1.0 - t;
        return 3.0 * u * u * t * p1 + 3.0 * u * t * t * p2 + t * t * t;
    }
    double solve(double x) const {
        // x(t) rises monotonically on [0, 1]: bisection is exact enough and never diverges.
        double lo = 0.0, hi = 1.0, t = x;
        // For example, EaseInOut at x = 0.5 stops on the first pass, because x(0.5) = 0.1575 +
        // 0.2175 + 0.125 = 0.5. It then returns y(0.5) = 0.375 + 0.125 = 0.5.
        for (int i = 0; i < 60; ++i) {
            const double cx = component(t, x1, x2);
            if (std::abs(cx - x) < 1e-9) {
                break;
            }
            (cx < x ? lo : hi) = t;
            t = (lo + hi) * 0.5;
        }
        return component(t, y1, y2);
    }
};

// Brings an angle into [−π, π] so that a rotation turns the short way. For example, going from
// 170° to −170° gives a difference of −340°, which wraps to +20°.
double wrapAngle(double a) {
    while (a > M_PI) {
        a -= 2.0 * M_PI;
    }
    while (a < -M_PI) {
        a += 2.0 * M_PI;
    }
    return a;
}

// Splits each matrix into an x scale (length of the first column), a rotation (angle of the first
// column) and a y scale (determinant divided by the x scale). It blends each part, rebuilds a
// matrix without shear, and blends the translation directly. Halfway from identity to a 90°
// rotation gives 45° with both scales at 1.
Transform interpolate(const Transform& from, const Transform& to, double f) {
    const double sx0 = std::hypot(from.a, from.b), sx1 = std::hypot(to.a, to.b);
    const double r0 = std::atan2(from.b, from.a), r1 = std::atan2(to.b, to.a);
    // A zero x scale would divide by zero, so the y scale is taken as 0 instead.
    const double sy0 = sx0 != 0.0 ? (from.a * from.d - from.b * from.c) / sx0 : 0.0;
    const double sy1 = sx1 != 0.0 ? (to.a * to.d - to.b * to.c) / sx1 : 0.0;
    const double sx = sx0 + (sx1 - sx0) * f;
    const double sy = sy0 + (sy1 - sy0) * f;
    const double r = r0 + wrapAngle(r1 - r0) * f;
    const double cs = std::cos(r), sn = std::sin(r);
    return {sx * cs,
            sx * sn,
            -sy * sn,
            sy * cs,
            from.tx + (to.tx - from.tx) * f,
            from.ty + (to.ty - from.ty) * f};
}

PropertyValue interpolate(Property prop, const PropertyValue& a, const PropertyValue& b, double f) {
    // Fields of the other properties keep the target values; only prop's field is blended. For
    // example, alpha from 0 to 1 at f = 0.25 gives 0.25.
    PropertyValue out = b;
    switch (prop) {
    case Property::Alpha:
        out.alpha = static_cast<float>(a.alpha + (b.alpha - a.alpha) * f);
        break;
    case Property::Center:
        out.center = a.center + (b.center - a.center) * f;
        break;
    case Property::Transform:
        out.transform = interpolate(a.transform, b.transform, f);
        break;
    case Property::BackgroundColor: {
        auto mix = [f](float x, float y) { return static_cast<float>(x + (y - x) * f); };
        out.color = {mix(a.color.r, b.color.r), mix(a.color.g, b.color.g),
                     mix(a.color.b, b.color.b), mix(a.color.a, b.color.a)};
        break;
    }
    }
    return out;
}

// The callbacks of one commit, shared by all its entries. remaining counts the entries still
// running, and finished turns false if any entry was cancelled rather than run out.
struct Group {
    std::string name;
    std::function<void(bool)> completion;
    std::function<void(const std::string&, bool)> didStop;
    int remaining = 0;
    bool finished = true;
};

// One animated property: start already includes the delay, from is the value before the change and
// to is the model value at commit.
struct Running {
    View* view;
    Property prop;
    PropertyValue from;
    PropertyValue to;
    double start;
    double duration;
    AnimationCurve curve;
    double activeTime; // total, repeats included; infinity for endless
    bool autoreverse;
    std::shared_ptr<Group> group;
};

struct Change {
    View* view;
    Property prop;
    PropertyValue from;
    PropertyValue to;
};

// Settings of one open block. The defaults are 0.2 s, no delay, ease-in-out and a single cycle.
struct Context {
    std::string name;
    double duration = 0.2;
    double delay = 0.0;
    AnimationCurve curve = AnimationCurve::EaseInOut;
    float repeatCount = 0.0f;
    bool repeatForever = false;
    bool autoreverse = false;
    std::function<void(const std::string&, bool)> didStop;
    std::function<void(bool)> completion;
    std::vector<Change> changes;
};

} // namespace

struct Animator::Impl {
    std::vector<Running> running;
    std::vector<Context> contexts;
    std::vector<std::shared_ptr<Group>> ready; // completions for the next tick
    bool enabled = true;

    // The group is queued only when its last entry releases. Any release with finished false marks
    // the whole group unfinished.
    void release(Running& r, bool finished) {
        --ViewAnimationAccess::running(*r.view);
        Group& g = *r.group;
        if (!finished) {
            g.finished = false;
        }
        if (--g.remaining == 0) {
            ready.push_back(r.group);
        }
    }

    // Removes the running animation of (view, prop), if any, as replaced.
    void cancel(View& view, Property prop) {
        // commit cancels before it adds an entry, so there is at most one entry per view and
        // property, and stopping at the first match is enough.
        if (ViewAnimationAccess::running(view) == 0) {
            return;
        }
        for (auto it = running.begin(); it != running.end(); ++it) {
            if (it->view == &view && it->prop == prop) {
                Running r = std::move(*it);
                running.erase(it);
                release(r, false);
                return;
            }
        }
    }

    void commit(Context&& ctx) {
        auto group = std::make_shared<Group>();
        group->name = ctx.name;
        group->completion = std::move(ctx.completion);
        group->didStop = std::move(ctx.didStop);
        const double now = platform::Clock::now();
        // For example, a duration of 0.5 with autoreverse and a repeatCount of 3 gives a cycle of
        // 1.0 and an active time of 3.0. A repeatCount of 0 gives one cycle; 2.5 gives two and a
        // half cycles.
        const double cycle = ctx.duration * (ctx.autoreverse ? 2.0 : 1.0);
        double active = cycle;
        if (ctx.repeatForever) {
            active = std::numeric_limits<double>::infinity();
        } else if (ctx.repeatCount > 0.0f) {
            active = cycle * ctx.repeatCount;
        }
        for (Change& c : ctx.changes) {
            cancel(*c.view, c.prop);
            // The latest model value, in case it moved again after the change was recorded.
            const PropertyValue to = ViewAnimationAccess::model(*c.view);
            running.push_back({c.view, c.prop, c.from, to, now + ctx.delay, ctx.duration, ctx.curve,
                               active, ctx.autoreverse, group});
            ++ViewAnimationAccess::running(*c.view);
            ++group->remaining;
        }
        // A commit with no changes still reports, with finished true, on the next tick.
        if (group->remaining == 0) {
            ready.push_back(group);
        }
    }

    // The value at `now`; false once the animation is over.
    static bool evaluate(const Running& r, double now, PropertyValue& out) {
        const double local = now - r.start;
        // During the delay, the value from before the change is shown.
        if (local < 0.0) {
            out = r.from;
            return true;
        }
        // A hair of slack: virtual time adds up 1/60 s steps, which lands a little short.
        if (r.duration <= 0.0 || local >= r.activeTime - 1e-9) {
            return false;
        }
        const double cycle = r.duration * (r.autoreverse ? 2.0 : 1.0);
        // With autoreverse, p runs from 0 up to 2, and values above 1 mirror back. For example,
        // local 0.7 with a duration of 0.5 gives p = 1.4, which becomes 0.6.
        double p = std::fmod(local, cycle) / r.duration;
        if (p > 1.0) {
            p = 2.0 - p;
        }
        out = interpolate(r.prop, r.from, r.to, Animator::curveValue(r.curve, p));
        return true;
    }
};

Animator& Animator::shared() {
    static Animator animator;
    return animator;
}

namespace {
// False once the animator is gone (static destruction): dying views then leave it alone.
bool animatorAlive = false;
} // namespace

Animator::Animator() : impl_(std::make_unique<Impl>()) {
    animatorAlive = true;
}

// reset runs first, then the flag clears, so views destroyed or changed later during static
// destruction no longer reach impl_.
Animator::~Animator() {
    reset();
    animatorAlive = false;
}

double Animator::curveValue(AnimationCurve curve, double t) {
    // Linear returns the clamped t itself; the other curves solve their Bezier at t.
    t = std::clamp(t, 0.0, 1.0);
    switch (curve) {
    case AnimationCurve::EaseInOut:
        return Bezier{0.42, 0.0, 0.58, 1.0}.solve(t);
    case AnimationCurve::EaseIn:
        return Bezier{0.42, 0.0, 1.0, 1.0}.solve(t);
    case AnimationCurve::EaseOut:
        return Bezier{0.0, 0.0, 0.58, 1.0}.solve(t);
    case AnimationCurve::Linear:
        break;
    }
    return t;
}

void Animator::tick(double now) {
    Impl& m = *impl_;
    // Entries are erased in place, so i only advances when the entry stays.
    for (std::size_t i = 0; i < m.running.size();) {
        Running& r = m.running[i];
        PropertyValue value;
        if (Impl::evaluate(r, now, value)) {
            ViewAnimationAccess::show(*r.view, r.prop, value);
            ++i;
            continue;
        }
        // The view ends on its current model value, so the last frame is exact even if the eased
        // value stopped a little short.
        ViewAnimationAccess::showModel(*r.view, r.prop);
        // The entry is moved out before the erase, because release still needs its view and group.
        Running done = std::move(r);
        m.running.erase(m.running.begin() + static_cast<std::ptrdiff_t>(i));
        m.release(done, true);
    }
    // Completions may start new animations (and so fill `ready` again): those wait for the
    // next tick.
    auto ready = std::move(m.ready);
    // Clears the moved-from vector so that it is certainly empty for completions that queue new
    // groups.
    m.ready.clear();
    for (auto& g : ready) {
        // For each group, didStop runs before completion.
        if (g->didStop) {
            g->didStop(g->name, g->finished);
        }
        if (g->completion) {
            g->completion(g->finished);
        }
    }
}

bool Animator::isBusy() const {
    return !impl_->running.empty() || !impl_->ready.empty();
}

std::size_t Animator::runningCount() const {
    return impl_->running.size();
}

// The callbacks of pending groups never run; the groups are dropped when these locals go out of
// scope.
void Animator::reset() {
    // Move everything out first: dropping a completion can destroy a view, whose destructor
    // calls back in here.
    auto running = std::move(impl_->running);
    auto contexts = std::move(impl_->contexts);
    auto ready = std::move(impl_->ready);
    impl_->running.clear();
    impl_->contexts.clear();
    impl_->ready.clear();
    impl_->enabled = true;
    for (Running& r : running) {
        // Setting zero rather than decrementing is fine, because every entry for every view has
        // been removed.
        ViewAnimationAccess::running(*r.view) = 0;
        ViewAnimationAccess::showAllModel(*r.view);
    }
}

namespace detail {

// Inside an enabled open context, only the innermost context records the change. A second change
// to the same property updates only the target and keeps the first before value. Otherwise any
// running animation is cancelled and the model value shows at once.
void propertyChanged(View& view, Property property, const PropertyValue& before) {
    if (!animatorAlive) {
        // Once the animator is gone, changes simply show the model value.
        ViewAnimationAccess::showModel(view, property);
        return;
    }
    Animator::Impl& m = ViewAnimationAccess::impl();
    if (m.enabled && !m.contexts.empty()) {
        auto& changes = m.contexts.back().changes;
        for (Change& c : changes) {
            if (c.view == &view && c.prop == property) {
                c.to = ViewAnimationAccess::model(view);
                return;
            }
        }
        changes.push_back({&view, property, before, ViewAnimationAccess::model(view)});
        return;
    }
    m.cancel(view, property);
    ViewAnimationAccess::showModel(view, property);
}

// Removes the view's running entries, marking their groups unfinished, and its recorded changes in
// every open context, so later ticks and commits never reach the destroyed view.
void viewDestroyed(View& view) {
    if (!animatorAlive) {
        return;
    }
    Animator::Impl& m = ViewAnimationAccess::impl();
    for (std::size_t i = 0; i < m.running.size();) {
        if (m.running[i].view == &view) {
            Running r = std::move(m.running[i]);
            m.running.erase(m.running.begin() + static_cast<std::ptrdiff_t>(i));
            m.release(r, false);
        } else {
            ++i;
        }
    }
    for (Context& c : m.contexts) {
        std::erase_if(c.changes, [&view](const Change& ch) { return ch.view == &view; });
    }
}

} // namespace detail

// --- View's animation statics.

namespace {
// Returns the innermost open context, or null; the setters below then do nothing.
Context* openContext() {
    auto& contexts = ViewAnimationAccess::impl().contexts;
    return contexts.empty() ? nullptr : &contexts.back();
}
} // namespace

// Contexts nest, and a commit pops only the innermost, so an inner block's changes never join the
// outer block's group.
void View::beginAnimations(std::string name) {
    Context ctx;
    ctx.name = std::move(name);
    ViewAnimationAccess::impl().contexts.push_back(std::move(ctx));
}

void View::setAnimationDuration(double seconds) {
    if (Context* c = openContext()) {
        c->duration = std::max(0.0, seconds);
    }
}

void View::setAnimationDelay(double seconds) {
    if (Context* c = openContext()) {
        c->delay = std::max(0.0, seconds);
    }
}

void View::setAnimationCurve(AnimationCurve curve) {
    if (Context* c = openContext()) {
        c->curve = curve;
    }
}

void View::setAnimationRepeatCount(float count) {
    if (Context* c = openContext()) {
        // A repeat count turns off repeat-forever; negative counts become 0, which means one
        // cycle.
        c->repeatCount = std::max(0.0f, count);
        c->repeatForever = false;
    }
}

void View::setAnimationRepeatAutoreverses(bool autoreverses) {
    if (Context* c = openContext()) {
        c->autoreverse = autoreverses;
    }
}

// Every animation starts from what is shown, so this changes nothing; kept for callers.
void View::setAnimationBeginsFromCurrentState(bool) {}

void View::setAnimationDidStop(std::function<void(const std::string&, bool)> handler) {
    if (Context* c = openContext()) {
        c->didStop = std::move(handler);
    }
}

void View::commitAnimations() {
    auto& contexts = ViewAnimationAccess::impl().contexts;
    // A commit with no open context is ignored.
    if (contexts.empty()) {
        return;
    }
    Context ctx = std::move(contexts.back());
    contexts.pop_back();
    ViewAnimationAccess::impl().commit(std::move(ctx));
}

void View::setAnimationsEnabled(bool enabled) {
    // While disabled, changes apply at once even inside an open block, and they cancel the
    // animation running on that property.
    ViewAnimationAccess::impl().enabled = enabled;
}

bool View::areAnimationsEnabled() {
    return ViewAnimationAccess::impl().enabled;
}

void View::animate(double duration, double delay, unsigned options,
                   const std::function<void()>& animations,
                   std::function<void(bool finished)> completion) {
    // Opens an unnamed context, so the completion runs even when animations changes nothing.
    beginAnimations({});
    Context& c = *openContext();
    c.duration = std::max(0.0, duration);
    c.delay = std::max(0.0, delay);
    // Bits 16 and 17 of options are cast straight to AnimationCurve. Repeat here always means
    // forever, since no count is taken.
    c.curve = static_cast<AnimationCurve>((options >> 16) & 0x3);
    c.repeatForever = (options & AnimationOption::Repeat) != 0;
    c.autoreverse = (options & AnimationOption::Autoreverse) != 0;
    c.completion = std::move(completion);
    if (animations) {
        animations();
    }
    commitAnimations();
}

} // namespace ui

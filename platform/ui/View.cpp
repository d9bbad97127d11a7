/*
 * Keeps the view tree: each view owns its subviews through shared pointers and holds a raw back
 * pointer to its superview, which detachSubview and the destructor clear. Geometry is held as
 * centre, bounds and transform, and frame is derived from them. A change of bounds size bumps
 * contentVersion_ and resizes subviews by their autoresizing masks. Setters of the animatable
 * properties record the on-screen presentation value before the change and hand it to
 * detail::propertyChanged. Hit testing, point conversion and tag or id lookup walk the same tree,
 * and loadProperties applies interface-node keys through the public setters.
 */
#include "platform/ui/View.h"

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/InterfaceLoader.h"
#include "platform/ui/Internal.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <sstream>
#include <string_view>
#include <utility>

namespace ui {

namespace {

// Where a point of `view`'s bounds lands in its superview's coordinates.
Point toSuperview(const View& view, Point p) {
    // Example with identity transform: bounds (0,0,100,50) and centre (200,100) send bounds point
    // (0,0) to (200,100) + ((0,0) − (50,25)) = (150,75), the frame's top left.
    return view.center() + view.transform().apply(p - view.bounds().center());
}

Point fromSuperview(const View& view, Point p) {
    // Inverse of toSuperview: remove the centre offset, undo the transform, then shift back to
    // bounds coordinates.
    return view.transform().inverted().apply(p - view.center()) + view.bounds().center();
}

} // namespace

// The serial taken here is reported back through detail::noteDestroyed in the destructor.
View::View() : serial_(detail::nextSerial()) {}

// Delegates first so the serial is assigned, then sets centre and bounds size through setFrame.
View::View(Rect frame) : View() {
    setFrame(frame);
}

View::~View() {
    // Only a view with animations running is reported to the animation side before it goes.
    if (runningAnimations_ > 0) {
        detail::viewDestroyed(*this);
    }
    // Subviews and recognisers may outlive this view through other shared owners, so their back
    // pointers are cleared here.
    for (auto& sub : subviews_) {
        sub->superview_ = nullptr;
    }
    for (auto& r : recognizers_) {
        r->view_ = nullptr;
    }
    detail::noteDestroyed(serial_);
}

Rect View::frame() const {
    const Point half{bounds_.width() * 0.5, bounds_.height() * 0.5};
    // Untransformed, the frame is the bounds size placed about the centre: bounds 100×50 at centre
    // (60,40) give frame (10,15,100,50).
    if (transform_.isIdentity()) {
        return {center_ - half, bounds_.size};
    }
    // Otherwise each bounds corner, taken relative to the centre, is transformed, and the box
    // around the four results is returned.
    const Point corners[4] = {
        {-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}};
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (Point c : corners) {
        const Point p = center_ + transform_.apply(c);
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

void View::setFrame(Rect frame) {
    // As UIKit leaves it open for a turned view, the frame is taken untransformed.
    Rect b = bounds_;
    // Keeps the bounds origin; only the size comes from the frame.
    b.size = frame.size;
    setBounds(b);
    setCenter(frame.center());
}

void View::setBounds(Rect bounds) {
    const Size oldSize = bounds_.size;
    // A pure origin change neither invalidates cached content nor resizes subviews.
    if (bounds.size != bounds_.size) {
        ++contentVersion_;
    }
    bounds_ = bounds;
    if (bounds.size != oldSize) {
        resizeSubviews(oldSize);
    }
}

namespace {

// One axis of an autoresizing step: the parts that are flexible share `delta` equally.
void autoresizeAxis(double delta, bool flexibleLead, bool flexibleSize, bool flexibleTrail,
                    double& origin, double& size) {
    // Example: delta 30 with left margin and width flexible gives parts 2 and share 15, so origin
    // and size each grow by 15 and the right margin keeps its width. A flexible trailing margin
    // takes its share by moving nothing.
    const int parts = int(flexibleLead) + int(flexibleSize) + int(flexibleTrail);
    if (parts == 0 || delta == 0.0) {
        return;
    }
    const double share = delta / parts;
    if (flexibleLead) {
        origin += share;
    }
    if (flexibleSize) {
        // Clamped so a shrinking superview cannot give a negative size.
        size = std::max(0.0, size + share);
    }
}

} // namespace

void View::resizeSubviews(Size oldSize) {
    const double dw = bounds_.width() - oldSize.width;
    const double dh = bounds_.height() - oldSize.height;
    for (const auto& sub : subviews_) {
        const unsigned m = sub->autoresizingMask_;
        if (m == kFlexibleNone) {
            continue;
        }
        Rect f = sub->frame();
        double x = f.origin.x, y = f.origin.y, w = f.width(), h = f.height();
        autoresizeAxis(dw, m & kFlexibleLeftMargin, m & kFlexibleWidth, m & kFlexibleRightMargin, x,
                       w);
        autoresizeAxis(dh, m & kFlexibleTopMargin, m & kFlexibleHeight, m & kFlexibleBottomMargin,
                       y, h);
        // setFrame may change the subview's own size, which in turn resizes its subviews.
        sub->setFrame({x, y, w, h});
    }
}

void View::setCenter(Point center) {
    // The recorded value is what was on screen before this change, not the old model value.
    detail::PropertyValue before;
    before.center = presCenter_;
    center_ = center;
    detail::propertyChanged(*this, detail::Property::Center, before);
}

void View::setTransform(const Transform& transform) {
    detail::PropertyValue before;
    before.transform = presTransform_;
    transform_ = transform;
    detail::propertyChanged(*this, detail::Property::Transform, before);
}

void View::setAlpha(float alpha) {
    detail::PropertyValue before;
    before.alpha = presAlpha_;
    // Out-of-range alpha is clamped: 1.5 becomes 1.0, −0.2 becomes 0.0.
    alpha_ = std::clamp(alpha, 0.0f, 1.0f);
    detail::propertyChanged(*this, detail::Property::Alpha, before);
}

void View::setHidden(bool hidden) {
    // Sets the flag directly, with no property notification, unlike alpha, centre, transform and
    // background colour.
    hidden_ = hidden;
}

void View::setBackgroundColor(Color color) {
    detail::PropertyValue before;
    before.color = presBackground_;
    backgroundColor_ = color;
    detail::propertyChanged(*this, detail::Property::BackgroundColor, before);
}

View* View::hitTest(Point point) {
    // A point outside this view's bounds excludes its subviews too, even where they stick out.
    if (hidden_ || alpha_ < 0.01f || !userInteractionEnabled_ || !pointInside(point)) {
        return nullptr;
    }
    // Back to front: later subviews lie on top, so they are tried first, each with the point
    // converted into its bounds coordinates.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        View& sub = **it;
        if (View* hit = sub.hitTest(fromSuperview(sub, point))) {
            return hit;
        }
    }
    return passesTouches_ ? nullptr : this;
}

bool View::pointInside(Point point) const {
    return bounds_.contains(point);
}

Responder* View::nextResponder() const {
    // A controller's root view passes events to its controller, whose nextResponder is this view's
    // superview.
    if (controller_) {
        return controller_;
    }
    return superview_;
}

void View::addSubview(std::shared_ptr<View> view) {
    // Any index past the end is clamped by insertSubview, so this appends on top.
    insertSubview(std::move(view), subviews_.size() + 1);
}

void View::insertSubview(std::shared_ptr<View> view, std::size_t index) {
    // Rejects a null view, this view itself, and any ancestor of this view, which would make the
    // tree a cycle.
    if (!view || view.get() == this || isDescendantOf(view.get())) {
        return;
    }
    // Taken before the move, so the check below sees whether the view changed window.
    Window* oldWindow = view->window();
    if (view->superview_) {
        // detachSubview calls no hook, so a moved view hears didMoveToSuperview once, after it is
        // in place.
        view->superview_->detachSubview(view.get());
    }
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
    view->superview_ = this;
    view->didMoveToSuperview();
    if (view->window() != oldWindow) {
        view->notifyWindowChange();
    }
}

void View::bringSubviewToFront(View* view) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(),
                           [view](const auto& s) { return s.get() == view; });
    if (it == subviews_.end()) {
        return;
    }
    // Moved out before erase so the view stays alive until it is back at the end, the topmost
    // place.
    auto keep = std::move(*it);
    subviews_.erase(it);
    subviews_.push_back(std::move(keep));
}

void View::removeFromSuperview() {
    if (!superview_) {
        return;
    }
    // Read before detaching, since afterwards this view is the root of its own tree.
    Window* oldWindow = window();
    // Keeps this view alive until the end of the call, even when the superview held the last
    // reference.
    auto keep = superview_->detachSubview(this);
    didMoveToSuperview();
    if (oldWindow) {
        notifyWindowChange();
    }
}

std::shared_ptr<View> View::detachSubview(View* child) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(),
                           [child](const auto& s) { return s.get() == child; });
    if (it == subviews_.end()) {
        return nullptr;
    }
    // Hands the owning pointer to the caller, which decides how long the child lives; no hook runs
    // here.
    auto keep = std::move(*it);
    subviews_.erase(it);
    keep->superview_ = nullptr;
    return keep;
}

void View::notifyWindowChange() {
    // Parent first, then its subviews depth-first.
    didMoveToWindow();
    // Copy: a handler may change the subviews.
    auto subs = subviews_;
    for (auto& s : subs) {
        s->notifyWindowChange();
    }
}

bool View::isDescendantOf(const View* view) const {
    for (const View* v = this; v; v = v->superview_) {
        if (v == view) {
            return true;
        }
    }
    return false;
}

Window* View::window() const {
    const View* top = this;
    while (top->superview_) {
        top = top->superview_;
    }
    // Any root that is not a Window gives nullptr.
    return dynamic_cast<Window*>(const_cast<View*>(top));
}

// Pre-order: this view, then each subview's subtree in order, so an earlier subview wins over a
// later one that also matches.
template <typename Match> View* View::firstView(const Match& match) {
    if (match(*this)) {
        return this;
    }
    for (auto& s : subviews_) {
        if (View* v = s->firstView(match)) {
            return v;
        }
    }
    return nullptr;
}

View* View::viewWithTag(int tag) {
    return firstView([tag](const View& v) { return v.tag_ == tag; });
}

View* View::viewWithId(std::string_view id) {
    return firstView([id](const View& v) { return v.id_ == id; });
}

Point View::convertToWindow(Point point) const {
    // Steps include the root itself, so the result is in the space the root's centre is expressed
    // in.
    for (const View* v = this; v; v = v->superview_) {
        point = toSuperview(*v, point);
    }
    return point;
}

Point View::convertFromWindow(Point point) const {
    // Collected from this view up, then applied root first, so each fromSuperview receives a point
    // in its superview's space.
    std::vector<const View*> chain;
    for (const View* v = this; v; v = v->superview_) {
        chain.push_back(v);
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        point = fromSuperview(**it, point);
    }
    return point;
}

Point View::convertPointTo(Point point, const View* other) const {
    const Point w = convertToWindow(point);
    // Goes through window space; a null other means window space itself.
    return other ? other->convertFromWindow(w) : w;
}

Point View::convertPointFrom(Point point, const View* other) const {
    const Point w = other ? other->convertToWindow(point) : point;
    return convertFromWindow(w);
}

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer) {
    if (!recognizer) {
        return;
    }
    // A recogniser belongs to one view at a time, so it is first taken off any other.
    if (recognizer->view_ && recognizer->view_ != this) {
        recognizer->view_->removeGestureRecognizer(recognizer.get());
    }
    recognizer->view_ = this;
    recognizers_.push_back(std::move(recognizer));
}

void View::removeGestureRecognizer(GestureRecognizer* recognizer) {
    auto it = std::find_if(recognizers_.begin(), recognizers_.end(),
                           [recognizer](const auto& r) { return r.get() == recognizer; });
    if (it != recognizers_.end()) {
        (*it)->view_ = nullptr;
        recognizers_.erase(it);
    }
}

void View::draw(cairo_t*, Rect) {}

void View::setNeedsDisplay() {
    // Bumping the version tells the compositor its cached texture is stale.
    drawsContent_ = true;
    ++contentVersion_;
}

void View::loadProperties(const InterfaceNode& node) {
    // Each key is optional; an absent key leaves the current value.
    if (auto v = node.integer("tag")) {
        setTag(*v);
    }
    if (auto v = node.number("alpha")) {
        setAlpha(static_cast<float>(*v));
    }
    if (auto v = node.boolean("hidden")) {
        setHidden(*v);
    }
    if (auto v = node.boolean("userInteractionEnabled")) {
        setUserInteractionEnabled(*v);
    }
    if (auto v = node.boolean("passesTouchesThrough")) {
        setPassesTouchesThrough(*v);
    }
    if (auto v = node.string("autoresizing")) {
        // Words naming the flexible parts: "left right top bottom width height".
        static constexpr std::pair<std::string_view, unsigned> kWords[] = {
            {"left", kFlexibleLeftMargin},   {"width", kFlexibleWidth},
            {"right", kFlexibleRightMargin}, {"top", kFlexibleTopMargin},
            {"height", kFlexibleHeight},     {"bottom", kFlexibleBottomMargin}};
        // Example: "left width" gives kFlexibleLeftMargin | kFlexibleWidth, mask 3.
        unsigned mask = kFlexibleNone;
        std::istringstream words(*v);
        for (std::string word; words >> word;) {
            const auto* it = std::find_if(std::begin(kWords), std::end(kWords),
                                          [&](const auto& w) { return w.first == word; });
            if (it == std::end(kWords)) {
                node.fail("autoresizing", "unknown part \"" + word +
                                              "\" (left, right, top, bottom, width, height)");
                // Returning here leaves the mask unchanged and skips backgroundColor and rotation
                // as well.
                return;
            }
            mask |= it->second;
        }
        setAutoresizingMask(mask);
    }
    if (auto v = node.color("backgroundColor")) {
        setBackgroundColor(*v);
    }
    if (auto v = node.number("rotation")) {
        // Degrees converted to radians: 90 becomes π/2.
        setTransform(Transform::rotation(*v * M_PI / 180.0));
    }
}

} // namespace ui

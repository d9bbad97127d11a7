#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/Responder.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

typedef struct _cairo cairo_t;

namespace ui {

class GestureRecognizer;
class InterfaceNode;
class ViewController;
class Window;

// Curves and options of view animations, numbered as UIKit numbers them.
enum class AnimationCurve { EaseInOut = 0, EaseIn = 1, EaseOut = 2, Linear = 3 };

namespace AnimationOption {
constexpr unsigned AllowUserInteraction = 0x2;
constexpr unsigned BeginFromCurrentState = 0x4;
constexpr unsigned Repeat = 0x8;       // without setAnimationRepeatCount: repeats forever
constexpr unsigned Autoreverse = 0x10; // each repeat runs forward then back
constexpr unsigned CurveEaseInOut = 0x00000;
constexpr unsigned CurveEaseIn = 0x10000;
constexpr unsigned CurveEaseOut = 0x20000;
constexpr unsigned CurveLinear = 0x30000;
} // namespace AnimationOption

// A rectangle of the view tree. Views are shared objects: create them with std::make_shared
// (or View::make<T>), a superview holds its subviews, and a controller holds its root view.
//
// Geometry is UIKit's: `center` is in the superview's coordinates, `bounds` in the view's
// own, `transform` turns and scales the view about its centre. `frame` is the superview-space
// bounding box of the transformed bounds; setting it sets centre and bounds size.
//
// alpha, center, transform and backgroundColor animate (see beginAnimations / animate): the
// getters return the model value, which a change sets at once; the presentation* getters
// return what is on screen while an animation runs.
class View : public Responder, public std::enable_shared_from_this<View> {
public:
    View();
    explicit View(Rect frame);
    ~View() override;
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    template <class T = View, class... Args> static std::shared_ptr<T> make(Args&&... args) {
        return std::make_shared<T>(std::forward<Args>(args)...);
    }

    // Geometry.
    Rect frame() const;
    virtual void setFrame(Rect frame);
    Rect bounds() const { return bounds_; }
    virtual void setBounds(Rect bounds);
    Point center() const { return center_; }
    void setCenter(Point center);
    Transform transform() const { return transform_; }
    void setTransform(const Transform& transform);

    // How this view follows a change of its superview's size, as UIKit's autoresizing mask:
    // the flexible parts of each axis (margins, size) share the change equally; with none
    // flexible the view keeps its frame. Only the superview's own size changes apply it.
    enum Autoresizing : unsigned {
        kFlexibleNone = 0,
        kFlexibleLeftMargin = 1u << 0,
        kFlexibleWidth = 1u << 1,
        kFlexibleRightMargin = 1u << 2,
        kFlexibleTopMargin = 1u << 3,
        kFlexibleHeight = 1u << 4,
        kFlexibleBottomMargin = 1u << 5,
    };
    unsigned autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }

    // Look.
    float alpha() const { return alpha_; }
    void setAlpha(float alpha);
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    Color backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(Color color);

    // What is on screen now (equal to the model values when nothing animates).
    float presentationAlpha() const { return presAlpha_; }
    Point presentationCenter() const { return presCenter_; }
    Transform presentationTransform() const { return presTransform_; }
    Color presentationBackgroundColor() const { return presBackground_; }

    // Identity.
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // Automation id (tap ID, drag ID): the outlet or action name from the interface file.
    const std::string& id() const { return id_; }
    void setId(std::string id) { id_ = std::move(id); }

    // Touches.
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    // The deepest view under `point` (in this view's bounds coordinates) that takes touches,
    // or nullptr. Hidden views, views with alpha below 0.01 and views with interaction off
    // take none, nor does anything inside them; later subviews lie on top.
    virtual View* hitTest(Point point);
    // A view that passes touches through takes none itself, only its subviews do (a layer of
    // controls laid over others).
    bool passesTouchesThrough() const { return passesTouches_; }
    void setPassesTouchesThrough(bool passes) { passesTouches_ = passes; }
    virtual bool pointInside(Point point) const;
    Responder* nextResponder() const override;

    // Hierarchy.
    View* superview() const { return superview_; }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    // Adds on top; a view with another superview is moved here.
    void addSubview(std::shared_ptr<View> view);
    void insertSubview(std::shared_ptr<View> view, std::size_t index);
    void bringSubviewToFront(View* view);
    void removeFromSuperview();
    bool isDescendantOf(const View* view) const;
    // The window at the top of the tree, or nullptr while not in one.
    Window* window() const;
    // Depth-first, this view included.
    View* viewWithTag(int tag);
    View* viewWithId(std::string_view id);
    // The controller whose root view this is, if any.
    ViewController* viewController() const { return controller_; }

    // Converts between this view's bounds coordinates and `other`'s (nullptr: the window's).
    Point convertPointTo(Point point, const View* other) const;
    Point convertPointFrom(Point point, const View* other) const;
    Point convertToWindow(Point point) const;
    Point convertFromWindow(Point point) const;

    // Gesture recognisers see the touches of this view and of the views inside it.
    void addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
    void removeGestureRecognizer(GestureRecognizer* recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const {
        return recognizers_;
    }

    // Custom content. A view that draws overrides draw() and calls setNeedsDisplay() in its
    // constructor and whenever its content changes; the compositor then calls draw() once
    // into a cached texture (cr is scaled to points; rect is the bounds) and reuses it until
    // the next setNeedsDisplay() or a change of size or scale. The background colour is
    // painted beneath by the compositor, not by draw().
    virtual void draw(cairo_t* cr, Rect rect);
    void setNeedsDisplay();
    bool drawsContent() const { return drawsContent_; }
    std::uint64_t contentVersion() const { return contentVersion_; }
    // Unique for the life of the process (the compositor's cache key).
    std::uint64_t serial() const { return serial_; }

    // Interface files: the loader sets the frame, then calls loadProperties (subclasses read
    // their own keys after calling the base), then awakeFromInterface once the whole tree
    // and the owner's outlets are in place.
    virtual void loadProperties(const InterfaceNode& node);
    virtual void awakeFromInterface() {}

    // --- Named animations (UIKit's begin/commit form). Every change of an animatable
    // property between begin and commit animates with the settings of the block:
    //   View::beginAnimations("infoViewShow");
    //   View::setAnimationDuration(0.5);
    //   info->setAlpha(0.9f);
    //   View::commitAnimations();
    // Defaults: 0.2 s, no delay, ease-in-out, no repeat. Blocks may nest.
    static void beginAnimations(std::string name);
    static void setAnimationDuration(double seconds);
    static void setAnimationDelay(double seconds);
    static void setAnimationCurve(AnimationCurve curve);
    static void setAnimationRepeatCount(float count);
    static void setAnimationRepeatAutoreverses(bool autoreverses);
    static void setAnimationBeginsFromCurrentState(bool fromCurrent);
    // The delegate-and-selector of UIKit: called with the block's name and whether every
    // animation of the block ran to its end (false when one was replaced).
    static void setAnimationDidStop(std::function<void(const std::string& name, bool finished)>);
    static void commitAnimations();
    // While false, changes inside a block are not animated.
    static void setAnimationsEnabled(bool enabled);
    static bool areAnimationsEnabled();

    // --- Block animations: `animations` runs at once and its changes animate; `completion`
    // runs during a later Animator::tick with finished = false when one of the animations was
    // replaced by a newer change of the same property.
    static void animate(double duration, double delay, unsigned options,
                        const std::function<void()>& animations,
                        std::function<void(bool finished)> completion = {});
    static void animate(double duration, const std::function<void()>& animations,
                        std::function<void(bool finished)> completion = {}) {
        animate(duration, 0.0, 0, animations, std::move(completion));
    }

protected:
    // Called after a move into or out of a window (window() tells which).
    virtual void didMoveToWindow() {}
    virtual void didMoveToSuperview() {}

private:
    // Depth-first, this view first: the first view for which match is true.
    template <typename Match> View* firstView(const Match& match);

    friend struct ViewAnimationAccess;
    friend class ViewController;

    std::shared_ptr<View> detachSubview(View* child);
    void resizeSubviews(Size oldSize);
    void notifyWindowChange();

    Point center_;
    Rect bounds_;
    Transform transform_;
    float alpha_ = 1.0f;
    Color backgroundColor_ = Color::clear();
    bool hidden_ = false;
    bool userInteractionEnabled_ = true;
    bool passesTouches_ = false;
    unsigned autoresizingMask_ = kFlexibleNone;
    int tag_ = 0;
    std::string id_;

    float presAlpha_ = 1.0f;
    Point presCenter_;
    Transform presTransform_;
    Color presBackground_ = Color::clear();
    int runningAnimations_ = 0;

    View* superview_ = nullptr;
    ViewController* controller_ = nullptr;
    std::vector<std::shared_ptr<View>> subviews_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;

    bool drawsContent_ = false;
    std::uint64_t contentVersion_ = 0;
    std::uint64_t serial_;
};

} // namespace ui

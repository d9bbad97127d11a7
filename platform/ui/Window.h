#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <map>
#include <memory>

namespace ui {

// The root of the view tree, as big as the screen in points. It draws nothing and takes no
// touch itself: a touch whose began hits no view is "not taken" and goes to the untaken
// handler (the shell's GL view handlers, which lie beneath every view).
//
// The shell feeds touches in window points:
//   window->handleTouch(ui::TouchPhase::Began, id, {x, y});   // returns true when a view took it
// The view that took the began gets the moves and the end (or cancel) of that touch; an
// untaken touch sends its later phases to the untaken handler too. A cancel's location is not
// used: the touch keeps the last one seen.
class Window : public View {
public:
    using UntakenTouchHandler = std::function<void(TouchPhase phase, long id, Point location)>;

    explicit Window(Rect frame);
    ~Window() override;

    // The window alerts and presented controllers go to (the last one made key).
    static Window* keyWindow();
    void makeKey();

    void setUntakenTouchHandler(UntakenTouchHandler handler) { untaken_ = std::move(handler); }
    bool handleTouch(TouchPhase phase, long id, Point location);
    // Cancels every touch in progress (focus lost, window hidden).
    void cancelAllTouches();
    std::size_t activeTouchCount() const { return touches_.size(); }

    View* hitTest(Point point) override;

private:
    struct Tracked {
        std::shared_ptr<Touch> touch;
        std::weak_ptr<View> view;
        bool taken = false;
        std::vector<std::weak_ptr<GestureRecognizer>> recognizers;
        bool viewCancelled = false;
    };
    void deliver(Tracked& tracked, TouchPhase phase);

    UntakenTouchHandler untaken_;
    std::map<long, Tracked> touches_;
};

// The device's screen: bounds in points (shared with platform::mainScreenBounds, which the
// shell sets from --screen) and the scale in pixels per point (--scale), which picks @2x/@3x
// images.
class Screen {
public:
    static Screen& main();
    Rect bounds() const;
    float scale() const { return scale_; }
    void setSize(Size points);
    void setScale(float scale) { scale_ = scale; }

private:
    float scale_ = 1.0f;
};

} // namespace ui

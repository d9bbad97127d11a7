/*
 * Puts the view layer's window into the shell's overlay interface. Each touch callback passes its
 * phase, id and point to the window. beginFrame moves the shared animations on to the clock's
 * current time. draw composites the window at the given pixel size and scale.
 */
#include "app/UiOverlay.h"

#include "platform/foundation/Clock.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/Window.h"

UiOverlay::UiOverlay(std::shared_ptr<ui::Window> window) : window_(std::move(window)) {
    // Touches no view takes go to the app through the shell's own chain.
    window_->setUntakenTouchHandler({});
}

UiOverlay::~UiOverlay() = default;

bool UiOverlay::touchBegan(int id, float x, float y) {
    // Only the began phase reports whether the window took the touch; moves, ends and cancels are
    // forwarded regardless.
    return window_->handleTouch(ui::TouchPhase::Began, id, {x, y});
}

void UiOverlay::touchMoved(int id, float x, float y) {
    window_->handleTouch(ui::TouchPhase::Moved, id, {x, y});
}

void UiOverlay::touchEnded(int id, float x, float y) {
    window_->handleTouch(ui::TouchPhase::Ended, id, {x, y});
}

void UiOverlay::touchCancelled(int id) {
    window_->handleTouch(ui::TouchPhase::Cancelled, id, {});
}

void UiOverlay::beginFrame() {
    ui::Animator::shared().tick(platform::Clock::now());
}

void UiOverlay::draw(int pixelWidth, int pixelHeight, float scale) {
    if (!compositor_) {
        // Made on the first draw, so it is created inside the live GL context.
        compositor_ = std::make_unique<ui::Compositor>();
    }
    compositor_->draw(*window_, pixelWidth, pixelHeight, scale);
}

void UiOverlay::contextWillClose() {
    // Dropped with the closing context; the next draw builds a fresh compositor.
    compositor_.reset();
}

std::optional<ui::Point> UiOverlay::viewCenter(const std::string& id) const {
    ui::View* view = window_->viewWithId(id);
    if (view == nullptr) {
        return std::nullopt;
    }
    // Converts the bounds' centre from the view's own coordinates into window points.
    return view->convertToWindow(view->bounds().center());
}

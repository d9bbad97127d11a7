#pragma once

#include "platform/of/Overlay.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {
class Compositor;
class Window;
struct Point;
} // namespace ui

// Puts the view layer's window over the shell's GL view: touches go to the window first,
// its animations move on at the start of each frame, and it is composited over the scene.
class UiOverlay final : public platform::of::Overlay {
public:
    explicit UiOverlay(std::shared_ptr<ui::Window> window);
    ~UiOverlay() override;

    ui::Window& window() const { return *window_; }

    bool touchBegan(int id, float x, float y) override;
    void touchMoved(int id, float x, float y) override;
    void touchEnded(int id, float x, float y) override;
    void touchCancelled(int id) override;
    void beginFrame() override;
    void draw(int pixelWidth, int pixelHeight, float scale) override;
    void contextWillClose() override;

    // Centre of the view with that automation id, in window points.
    std::optional<ui::Point> viewCenter(const std::string& id) const;

    // Null before the first frame.
    const ui::Compositor* compositor() const { return compositor_.get(); }

private:
    std::shared_ptr<ui::Window> window_;
    std::unique_ptr<ui::Compositor> compositor_;
};

#pragma once

#include "platform/of/ofTouchEventArgs.h"

#include <map>

class ofBaseApp;

namespace platform::of {

class Overlay;

// The touch chain: a touch goes first to the overlay (the controls); one that no control
// takes goes to the app's touch handlers, in GL view pixels. Each touch keeps the receiver
// its down found. A down that follows an up of the same touch id within a short time and
// distance is also a double tap for the app. Touch 0 reaching the app also goes to the pointer
// listeners (the cameras' mouse). Positions come in points.
class TouchRouter {
public:
    static constexpr double kDoubleTapSeconds = 0.3;
    static constexpr float kDoubleTapPoints = 20.0f;

    void setOverlay(Overlay* overlay) { overlay_ = overlay; }
    void setApp(ofBaseApp* app) { app_ = app; }
    // GL view pixels per point.
    void setContentScale(float scale) { scale_ = scale; }

    void down(int id, float x, float y, double now);
    void moved(int id, float x, float y);
    void up(int id, float x, float y, double now);
    // Every touch in progress is cancelled (the app resigned active).
    void cancelAll();

    bool isDown(int id) const { return active_.count(id) != 0; }
    int activeCount() const { return static_cast<int>(active_.size()); }

private:
    struct Active {
        bool overlayOwns = false;
        float x = 0.0f; // last position, in points
        float y = 0.0f;
    };
    struct LastTap {
        double time = -1.0;
        float x = 0.0f;
        float y = 0.0f;
    };

    ofTouchEventArgs args(ofTouchEventArgs::Type type, int id, float x, float y) const;

    Overlay* overlay_ = nullptr;
    ofBaseApp* app_ = nullptr;
    float scale_ = 1.0f;
    std::map<int, Active> active_;
    std::map<int, LastTap> lastTap_;
    std::map<int, bool> doubleTapped_;
};

} // namespace platform::of

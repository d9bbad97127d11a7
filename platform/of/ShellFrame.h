#pragma once

#include "platform/of/ofWindowSettings.h"

#include <string>
#include <vector>

class ofBaseApp;

namespace platform::of {

class GlWindow;
class Overlay;

// What one frame draws into the window: the background, the app's scene, the controls over it
// and the screenshots asked for since the last frame. No swap. Main thread only, with the
// window's GL context current.
class ShellFrame {
public:
    // The window opened: its first picture is the background.
    void opened(const GlWindow& window, const ofiOSWindowSettings& settings);
    // The context is about to close (still current).
    void contextWillClose();

    // At the start of a frame, before the app's update.
    void begin();
    void render(ofBaseApp* app);
    // A screenshot is taken by the next render.
    void askScreenshot(std::string path) { pendingScreenshots_.push_back(std::move(path)); }
    // Draws once more if a screenshot is still waiting (the run ends before the next frame).
    void flushScreenshots(ofBaseApp* app);

    void setOverlay(Overlay* overlay) { overlay_ = overlay; }
    Overlay* overlay() const { return overlay_; }
    void setBackgroundColor(float r, float g, float b, float a);
    void setBackgroundAuto(bool automatic) { backgroundAuto_ = automatic; }

    float screenScale() const { return screenScale_; }
    float contentScale() const { return contentScale_; }
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }

private:
    void prepareOverlayState() const;
    void takeScreenshots();

    Overlay* overlay_ = nullptr;
    bool setupScreen_ = true;
    float background_[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    bool backgroundAuto_ = true;
    float screenScale_ = 1.0f;
    float contentScale_ = 1.0f;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    std::vector<std::string> pendingScreenshots_;
};

} // namespace platform::of

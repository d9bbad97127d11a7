#pragma once

namespace platform::of {

// The controls above the GL view (the ui layer's window). Touches reach it first; the ones
// it does not take go to the app. Each frame the shell draws the app's scene and then asks
// the overlay to composite itself over it.
class Overlay {
public:
    virtual ~Overlay() = default;

    // A touch began at (x, y) in points. True when a view takes it; the touch's later phases
    // then go to the overlay alone, the others to the app alone.
    virtual bool touchBegan(int id, float x, float y) = 0;
    virtual void touchMoved(int id, float x, float y) = 0;
    virtual void touchEnded(int id, float x, float y) = 0;
    virtual void touchCancelled(int id) = 0;

    // At the start of every frame, before the app's update (view animations move on here).
    virtual void beginFrame() {}

    // Composites the views over the scene. The viewport covers the whole window of
    // pixelWidth x pixelHeight pixels, `scale` pixels per point; projection and model-view
    // are identity, depth test, lighting and culling are off; other GL state is the scene's.
    virtual void draw(int pixelWidth, int pixelHeight, float scale) = 0;

    // The GL context is about to close (still current): free GL resources here.
    virtual void contextWillClose() {}
};

} // namespace platform::of

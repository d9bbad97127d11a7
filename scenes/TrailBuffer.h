#pragma once

#include "audio/Smooth.h"
#include "platform/of/ofFbo.h"
#include "scenes/DelayedTarget.h"

#include <memory>

// The trail buffer of the two trail scenes, as a base holding it (main thread, GL context
// current): an off-screen colour buffer that is never cleared after setup, only darkened
// each frame by a black rectangle whose alpha follows trailTarget through a 20-frame
// average, so what earlier frames drew fades out as a trail. A low alpha leaves long trails.
class TrailBuffer {
public:
    ofFbo trailFbo;
    int trailAlpha = 255;
    std::unique_ptr<DelayedTarget> trailTarget;
    std::unique_ptr<Smooth> trailSmooth;

protected:
    TrailBuffer() = default;
    ~TrailBuffer() = default;

    // A width x height RGBA buffer cleared once to opaque black; alpha 255 held and averaged.
    void setupTrails(int width, int height);
    // Opens the buffer and lays this frame's fade rectangle over width x height; leaves
    // GL blending on as (GL_SRC_ALPHA, GL_ONE) for what the scene draws next. The scene
    // ends the buffer (trailFbo.end()).
    void beginTrails(float width, float height);
};

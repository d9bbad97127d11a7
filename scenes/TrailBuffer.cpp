/*
 * Sets up and opens the trail buffer each frame. setupTrails must run once before beginTrails,
 * which dereferences trailSmooth and trailTarget.
 */
#include "scenes/TrailBuffer.h"

#include "platform/of/ofGraphics.h"

#include <GL/gl.h>

void TrailBuffer::setupTrails(int width, int height) {
    trailFbo.allocate(width, height, GL_RGBA);
    trailFbo.begin(true);
    ofClear(0.0f, 0.0f, 0.0f, 255.0f);
    trailFbo.end();
    trailSmooth = std::make_unique<Smooth>(20);
    // Filling the average with 255 makes the first frames fade fully over the opaque black clear.
    trailSmooth->fill(255.0);
    // Count 0 with current and target at 255, so nothing changes until a caller sets a new target.
    trailTarget = std::make_unique<DelayedTarget>(DelayedTarget{0, 255.0f, 255.0f});
}

void TrailBuffer::beginTrails(float width, float height) {
    trailFbo.begin(true);
    ofFill();
    // The average is truncated to an int alpha, e.g. 35.9 becomes 35.
    trailAlpha = static_cast<int>(trailSmooth->pushAndAverage(trailTarget->next()));
    ofSetColor(0, 0, 0, trailAlpha);
    ofDrawRectangle(0.0f, 0.0f, width, height);
    ofNoFill();
    glEnable(GL_BLEND);
    // The destination is added to in full, so later drawing brightens the trail instead of
    // covering it.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
}

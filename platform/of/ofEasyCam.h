#pragma once

#include "platform/of/PointerEvents.h"
#include "platform/of/ofNode.h"
#include "platform/of/ofRectangle.h"

#include <glm/vec2.hpp>

// A perspective camera. begin() sets the viewport (an empty rectangle: the current one), the
// projection and the view, saving what was there; end() puts it back.
class ofCamera : public ofNode {
public:
    void setFov(float degrees) { fov_ = degrees; }
    float getFov() const { return fov_; }
    // 0: chosen from the viewport (near 1 unit, far ten times the screen's viewing distance).
    void setNearClip(float d) { near_ = d; }
    void setFarClip(float d) { far_ = d; }

    virtual void begin(ofRectangle viewport = {});
    virtual void end();

    glm::mat4 getProjectionMatrix(const ofRectangle& viewport) const;
    glm::mat4 getModelViewMatrix() const;

protected:
    // Distance at which the viewport's height fills the field of view.
    float screenDistance(const ofRectangle& viewport) const;

private:
    float fov_ = 60.0f;
    float near_ = 0.0f;
    float far_ = 0.0f;
    bool began_ = false;
    int savedViewport_[4] = {0, 0, 0, 0};
};

// A camera that orbits its target when touch 0 is dragged across the GL view (the mouse of
// the phone shell). Until placed, it sits on the +z axis at the distance where the viewport
// is seen at one unit a pixel, looking at the origin.
class ofEasyCam : public ofCamera, private platform::of::PointerListener {
public:
    // Degrees turned for a drag across the whole viewport.
    static constexpr float kDegreesPerViewport = 180.0f;

    ofEasyCam();
    ~ofEasyCam() override;
    ofEasyCam(const ofEasyCam&) = delete;
    ofEasyCam& operator=(const ofEasyCam&) = delete;

    void begin(ofRectangle viewport = {}) override;

    void setTarget(const glm::vec3& target);
    glm::vec3 getTarget() const { return target_; }
    void setDistance(float distance);
    float getDistance() const;
    void enableMouseInput();
    void disableMouseInput();
    bool getMouseInputEnabled() const { return mouseInput_; }
    void reset();

    // Turns about the target as a drag by (dx, dy) pixels over a viewport of that size would.
    void orbitBy(float dx, float dy, float viewportWidth, float viewportHeight);

protected:
    void onPositionChanged() override;

private:
    void pointerPressed(float x, float y) override;
    void pointerDragged(float x, float y) override;
    void pointerReleased(float x, float y) override;

    glm::vec3 target_{0.0f};
    bool placed_ = false;
    bool mouseInput_ = false;
    bool dragging_ = false;
    glm::vec2 last_{0.0f};
};

/*
 * Implements a fixed-function GL perspective camera and a camera that orbits when driven by
 * pointer events. ofCamera::begin saves the viewport, pushes the projection and modelview stacks
 * and loads its own matrices; end pops them and restores the viewport, so the two calls must pair.
 * ofEasyCam is registered as a pointer listener from construction to destruction and turns drags
 * into rotations about target_. On begin it places itself at the screen distance unless placed_
 * was set by setTarget or a position change.
 */
#include "platform/of/ofEasyCam.h"

#include "platform/of/Shell.h"

#include <GL/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cmath>

namespace {

ofRectangle currentViewport() {
    GLint v[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, v);
    return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]),
            static_cast<float>(v[3])};
}

} // namespace

float ofCamera::screenDistance(const ofRectangle& viewport) const {
    // Example: fov 60 and a viewport 768 high give a half-angle of 30°, so 384 / tan 30° ≈ 665
    // units, where one unit covers one pixel.
    float halfFov = glm::radians(fov_) / 2.0f;
    return (viewport.height / 2.0f) / std::tan(halfFov);
}

glm::mat4 ofCamera::getProjectionMatrix(const ofRectangle& viewport) const {
    // A zero height falls back to a square aspect; unset clips use 1 for near and, for far, the
    // larger of 10000 and ten screen distances.
    float aspect = viewport.height > 0.0f ? viewport.width / viewport.height : 1.0f;
    float nearClip = near_ > 0.0f ? near_ : 1.0f;
    float farClip = far_ > 0.0f ? far_ : std::max(10000.0f, screenDistance(viewport) * 10.0f);
    return glm::perspective(glm::radians(fov_), aspect, nearClip, farClip);
}

glm::mat4 ofCamera::getModelViewMatrix() const {
    // The view matrix is the inverse of the camera node's world transform.
    return glm::inverse(getGlobalTransformMatrix());
}

void ofCamera::begin(ofRectangle viewport) {
    // A second begin without end first unwinds the earlier one, so the matrix stacks do not grow.
    if (began_) {
        end();
    }
    // Saved before any change, so end restores the caller's viewport even when the given viewport
    // replaces it.
    glGetIntegerv(GL_VIEWPORT, savedViewport_);
    if (viewport.isEmpty()) {
        viewport = currentViewport();
    }
    glViewport(static_cast<GLint>(viewport.x), static_cast<GLint>(viewport.y),
               static_cast<GLsizei>(viewport.width), static_cast<GLsizei>(viewport.height));
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadMatrixf(glm::value_ptr(getProjectionMatrix(viewport)));
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadMatrixf(glm::value_ptr(getModelViewMatrix()));
    began_ = true;
}

void ofCamera::end() {
    if (!began_) {
        return;
    }
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glViewport(savedViewport_[0], savedViewport_[1], savedViewport_[2], savedViewport_[3]);
    began_ = false;
}

ofEasyCam::ofEasyCam() {
    enableMouseInput();
}

ofEasyCam::~ofEasyCam() {
    disableMouseInput();
}

void ofEasyCam::enableMouseInput() {
    mouseInput_ = true;
    platform::of::PointerEvents::shared().add(this);
}

void ofEasyCam::disableMouseInput() {
    mouseInput_ = false;
    dragging_ = false;
    // Disabling input also drops any drag in progress.
    platform::of::PointerEvents::shared().remove(this);
}

void ofEasyCam::begin(ofRectangle viewport) {
    // An empty viewport is resolved here as well, so the placement distance uses the same
    // rectangle that ofCamera::begin will use.
    if (viewport.isEmpty()) {
        viewport = currentViewport();
    }
    if (!placed_) {
        setDistance(screenDistance(viewport));
    }
    ofCamera::begin(viewport);
}

void ofEasyCam::setTarget(const glm::vec3& target) {
    target_ = target;
    placed_ = true;
    lookAt(target_);
}

float ofEasyCam::getDistance() const {
    return glm::length(getPosition() - target_);
}

void ofEasyCam::onPositionChanged() {
    placed_ = true;
}

void ofEasyCam::setDistance(float distance) {
    // Places the camera at the given distance from the target along its current z axis.
    glm::vec3 back = getZAxis();
    setPosition(target_ + back * distance);
}

void ofEasyCam::reset() {
    target_ = glm::vec3(0.0f);
    // glm takes w first, so this is the identity rotation.
    setOrientation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    setPosition(glm::vec3(0.0f));
    placed_ = false; // placed again at the next begin
}

void ofEasyCam::orbitBy(float dx, float dy, float viewportWidth, float viewportHeight) {
    if (viewportWidth <= 0.0f || viewportHeight <= 0.0f) {
        return;
    }
    float distance = getDistance();
    // Example: a 100 px drag across a view 400 px wide gives −100 / 400 × 180 = −45° of yaw.
    float yaw = glm::radians(-dx / viewportWidth * kDegreesPerViewport);
    float pitch = glm::radians(-dy / viewportHeight * kDegreesPerViewport);
    // Both turns are about the camera's own current axes. The position is then reset along the new
    // z axis at the old distance, so the camera keeps its distance from the target.
    glm::quat q =
        glm::angleAxis(yaw, getYAxis()) * glm::angleAxis(pitch, getXAxis()) * getOrientationQuat();
    setOrientation(q);
    setPosition(target_ + getZAxis() * distance);
}

void ofEasyCam::pointerPressed(float x, float y) {
    // Any touch-0 press starts a drag; last_ holds the previous pointer position in view pixels.
    dragging_ = true;
    last_ = {x, y};
}

void ofEasyCam::pointerDragged(float x, float y) {
    if (!dragging_) {
        return;
    }
    // Pointer positions are GL view pixels: measure the drag against the view.
    auto& shell = platform::of::Shell::shared();
    orbitBy(x - last_.x, y - last_.y, static_cast<float>(shell.viewWidth()),
            static_cast<float>(shell.viewHeight()));
    last_ = {x, y};
}

void ofEasyCam::pointerReleased(float, float) {
    dragging_ = false;
}

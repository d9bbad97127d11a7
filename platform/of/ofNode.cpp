/*
 * Keeps a node's position, unit orientation and scale, and turns them into a model matrix and into
 * pushes of the GL model-view stack. setPosition and setOrientation store the value first and then
 * call the subclass hook; setScale calls no hook. Each transformGL pushes the stack and must be
 * paired with one restoreTransformGL, which pops it.
 */
#include "platform/of/ofNode.h"

#include <GL/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cmath>

void ofNode::setPosition(const glm::vec3& position) {
    position_ = position;
    onPositionChanged();
}

void ofNode::setOrientation(const glm::quat& orientation) {
    // Normalised on store, so the axis getters and the matrix carry no scale from the quaternion.
    orientation_ = glm::normalize(orientation);
    onOrientationChanged();
}

void ofNode::lookAt(const glm::vec3& target, const glm::vec3& up) {
    glm::vec3 forward = target - position_;
    // A target closer than 1e-6 gives no direction, so the orientation is left as it was.
    if (glm::length(forward) < 1e-6f) {
        return;
    }
    // z points away from the target and x = up × z, y = z × x, so the basis is right-handed and
    // the node's -z faces the target.
    glm::vec3 z = glm::normalize(-forward);
    glm::vec3 x = glm::cross(up, z);
    if (glm::length(x) < 1e-6f) {
        // Looking along `up`: any perpendicular will do.
        x = glm::cross(glm::vec3(1.0f, 0.0f, 0.0f), z);
        if (glm::length(x) < 1e-6f) {
            x = glm::cross(glm::vec3(0.0f, 0.0f, 1.0f), z);
        }
    }
    x = glm::normalize(x);
    glm::vec3 y = glm::cross(z, x);
    setOrientation(glm::quat_cast(glm::mat3(x, y, z)));
}

glm::vec3 ofNode::getXAxis() const {
    return orientation_ * glm::vec3(1.0f, 0.0f, 0.0f);
}
glm::vec3 ofNode::getYAxis() const {
    return orientation_ * glm::vec3(0.0f, 1.0f, 0.0f);
}
glm::vec3 ofNode::getZAxis() const {
    return orientation_ * glm::vec3(0.0f, 0.0f, 1.0f);
}

glm::mat4 ofNode::getGlobalTransformMatrix() const {
    return glm::translate(glm::mat4(1.0f), position_) * glm::mat4_cast(orientation_) *
           glm::scale(glm::mat4(1.0f), scale_);
}

void ofNode::transformGL() const {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glMultMatrixf(glm::value_ptr(getGlobalTransformMatrix()));
}

void ofNode::restoreTransformGL() const {
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

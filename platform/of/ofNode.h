#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

// A position, an orientation and a scale in 3D: the base of cameras, lights and primitives.
class ofNode {
public:
    virtual ~ofNode() = default;

    void setPosition(float x, float y, float z) { setPosition(glm::vec3(x, y, z)); }
    void setPosition(const glm::vec3& position);
    glm::vec3 getPosition() const { return position_; }

    void setOrientation(const glm::quat& orientation);
    glm::quat getOrientationQuat() const { return orientation_; }
    void setScale(float s) { setScale(glm::vec3(s)); }
    void setScale(const glm::vec3& scale) { scale_ = scale; }
    glm::vec3 getScale() const { return scale_; }

    // Turns the node so that its -z axis points at `target`.
    void lookAt(const glm::vec3& target, const glm::vec3& up = glm::vec3(0.0f, 1.0f, 0.0f));

    glm::vec3 getXAxis() const;
    glm::vec3 getYAxis() const;
    glm::vec3 getZAxis() const;

    // Translation, then rotation, then scale.
    glm::mat4 getGlobalTransformMatrix() const;
    // Pushes the model-view matrix and applies the node's transform; restore pops it.
    void transformGL() const;
    void restoreTransformGL() const;

protected:
    virtual void onPositionChanged() {}
    virtual void onOrientationChanged() {}

private:
    glm::vec3 position_{0.0f};
    glm::quat orientation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale_{1.0f};
};

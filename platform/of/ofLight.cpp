/*
 * A fixed-function light bound to one of GL's eight light slots. A static table shared by all
 * lights records which slots are taken: the constructor claims the lowest free one and the
 * destructor frees it. While enabled, colour setters and position changes push their values to GL
 * at once. While disabled, they are only stored until the next enable().
 */
#include "platform/of/ofLight.h"

#include "platform/foundation/Log.h"
#include "platform/of/ofGraphics.h"

#include <GL/gl.h>

#include <array>

namespace {

std::array<bool, 8>& slotsTaken() {
    // One table for the whole program, so slots freed by destroyed lights can be reused.
    static std::array<bool, 8> taken{};
    return taken;
}

GLenum glLight(int slot) {
    return static_cast<GLenum>(GL_LIGHT0 + slot);
}

} // namespace

ofLight::ofLight() {
    auto& taken = slotsTaken();
    for (int i = 0; i < 8; ++i) {
        if (!taken[static_cast<size_t>(i)]) {
            taken[static_cast<size_t>(i)] = true;
            slot_ = i;
            return;
        }
    }
    // slot_ stays -1, so every GL call below is skipped for this light.
    platform::log("ofLight: all eight GL lights are taken; this one stays dark");
}

ofLight::~ofLight() {
    if (slot_ >= 0) {
        slotsTaken()[static_cast<size_t>(slot_)] = false;
    }
}

void ofLight::enable() {
    enabled_ = true;
    if (slot_ < 0) {
        return;
    }
    // Enabling any light switches on global lighting and colour material.
    ofEnableLighting();
    glEnable(glLight(slot_));
    applyColours();
    onPositionChanged();
}

void ofLight::disable() {
    enabled_ = false;
    if (slot_ >= 0) {
        glDisable(glLight(slot_));
    }
}

void ofLight::setAmbientColor(const ofFloatColor& c) {
    ambient_ = c;
    // While disabled, the colour is only stored; enable() pushes it later.
    if (enabled_) {
        applyColours();
    }
}

void ofLight::setDiffuseColor(const ofFloatColor& c) {
    diffuse_ = c;
    if (enabled_) {
        applyColours();
    }
}

void ofLight::setSpecularColor(const ofFloatColor& c) {
    specular_ = c;
    if (enabled_) {
        applyColours();
    }
}

void ofLight::applyColours() const {
    if (slot_ < 0) {
        return;
    }
    glLightfv(glLight(slot_), GL_AMBIENT, &ambient_.r);
    glLightfv(glLight(slot_), GL_DIFFUSE, &diffuse_.r);
    glLightfv(glLight(slot_), GL_SPECULAR, &specular_.r);
}

void ofLight::onPositionChanged() {
    if (!enabled_ || slot_ < 0) {
        return;
    }
    // A directional light shines along its -z axis: GL wants the direction it comes from.
    glm::vec3 p = directional_ ? getZAxis() : getPosition();
    // w = 0 makes GL treat xyz as a direction, and w = 1 as a point.
    const float position[4] = {p.x, p.y, p.z, directional_ ? 0.0f : 1.0f};
    glLightfv(glLight(slot_), GL_POSITION, position);
}

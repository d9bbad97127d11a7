/*
 * Fixed-function GL state and immediate-mode drawing for the scenes, each call acting on whichever
 * context is current. ofSetupScreenPerspective loads both the projection and model-view matrices,
 * so the screen coordinates it sets up replace any earlier transform. Colours arrive as 0..255 and
 * are scaled to GL's 0..1 here. The background colour is handed to the shell, which keeps it for
 * its own clearing. The file-local fill flag set by ofFill and ofNoFill decides whether
 * ofDrawRectangle fills or outlines.
 */
#include "platform/of/ofGraphics.h"

#include "platform/of/Shell.h"

#include <GL/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>

void ofSetupScreenPerspective(float width, float height, float fovDegrees, float nearDist,
                              float farDist) {
    // A zero or negative size leaves both matrices as they were, which also keeps the aspect ratio
    // from dividing by zero.
    if (width <= 0.0f || height <= 0.0f) {
        return;
    }
    float eyeX = width / 2.0f;
    float eyeY = height / 2.0f;
    float halfFov = glm::radians(fovDegrees) / 2.0f;
    // The camera distance at which the field of view spans exactly the view height, so the z = 0
    // plane shows one unit per pixel; 800x600 at 60 degrees gives 300 / tan(30°) ≈ 519.6.
    float dist = eyeY / std::tan(halfFov);
    // Zero means "derive it": for the 800x600 example, near ≈ 52 and far ≈ 5196.
    if (nearDist == 0.0f) {
        nearDist = dist / 10.0f;
    }
    if (farDist == 0.0f) {
        farDist = dist * 10.0f;
    }
    glm::mat4 projection =
        glm::perspective(glm::radians(fovDegrees), width / height, nearDist, farDist);
    glm::mat4 view = glm::lookAt(glm::vec3(eyeX, eyeY, dist), glm::vec3(eyeX, eyeY, 0.0f),
                                 glm::vec3(0.0f, 1.0f, 0.0f));
    // Origin at the top left, y growing downward.
    view = glm::scale(view, glm::vec3(1.0f, -1.0f, 1.0f));
    // Applied to a vertex before the scale, so y becomes height - y: y = 0 lands at the top of
    // GL's upward y, and y = height lands at the bottom.
    view = glm::translate(view, glm::vec3(0.0f, -height, 0.0f));
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(glm::value_ptr(projection));
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(glm::value_ptr(view));
}

void ofSetupScreen() {
    auto& shell = platform::of::Shell::shared();
    ofSetupScreenPerspective(static_cast<float>(shell.viewWidth()),
                             static_cast<float>(shell.viewHeight()));
}

void ofBackground(int r, int g, int b, int a) {
    // The shell keeps the colour as 0..1 for its own clearing, while the clear below happens
    // straight away.
    platform::of::Shell::shared().setBackgroundColor(r / 255.0f, g / 255.0f, b / 255.0f,
                                                     a / 255.0f);
    // ofClear takes 0..255 itself.
    ofClear(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b),
            static_cast<float>(a));
}

void ofBackground(int grey) {
    ofBackground(grey, grey, grey);
}

void ofBackground(int grey, int alpha) {
    ofBackground(grey, grey, grey, alpha);
}

void ofSetBackgroundAuto(bool automatic) {
    platform::of::Shell::shared().setBackgroundAuto(automatic);
}

void ofClear(float r, float g, float b, float a) {
    // Accepts 0..255 like the rest of the of* colour calls.
    glClearColor(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
    // The depth buffer is cleared along with the colour.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void ofEnableBlendMode(ofBlendMode mode) {
    switch (mode) {
    case OF_BLENDMODE_DISABLED:
        glDisable(GL_BLEND);
        return;
    case OF_BLENDMODE_ALPHA:
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        return;
    case OF_BLENDMODE_ADD:
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        return;
    case OF_BLENDMODE_SUBTRACT:
        // Without glBlendEquation (GL 1.4 entry point) subtract falls back to additive.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        return;
    case OF_BLENDMODE_MULTIPLY:
        glEnable(GL_BLEND);
        // Gives src·dst + dst·(1 − srcAlpha), so opaque sources multiply into the destination.
        glBlendFunc(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA);
        return;
    case OF_BLENDMODE_SCREEN:
        glEnable(GL_BLEND);
        // Gives src·(1 − dst) + dst, which lightens and never darkens.
        glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ONE);
        return;
    }
}

void ofDisableBlendMode() {
    glDisable(GL_BLEND);
}
void ofEnableAlphaBlending() {
    ofEnableBlendMode(OF_BLENDMODE_ALPHA);
}
void ofDisableAlphaBlending() {
    glDisable(GL_BLEND);
}
void ofEnableDepthTest() {
    glEnable(GL_DEPTH_TEST);
}
void ofDisableDepthTest() {
    glDisable(GL_DEPTH_TEST);
}
void ofEnableLighting() {
    glEnable(GL_LIGHTING);
    // Vertex colours stay the material's colour; normals of any length light correctly.
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_NORMALIZE);
}

void ofDisableLighting() {
    glDisable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
}

void ofEnableSmoothing() {
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_POINT_SMOOTH);
}

void ofDisableSmoothing() {
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_POINT_SMOOTH);
}

void ofSetColor(int r, int g, int b, int a) {
    // Out-of-range components are clamped instead of wrapping: 300 becomes 255, and -5 becomes 0.
    auto byte = [](int v) { return static_cast<GLubyte>(std::clamp(v, 0, 255)); };
    glColor4ub(byte(r), byte(g), byte(b), byte(a));
}

void ofSetColor(int grey) {
    ofSetColor(grey, grey, grey);
}

void ofSetColor(const ofColor& color) {
    glColor4ub(color.r, color.g, color.b, color.a);
}

void ofSetColor(const ofColor& color, int alpha) {
    // Goes through the int overload so that the alpha is clamped to 0..255.
    ofSetColor(color.r, color.g, color.b, alpha);
}

namespace {
// Shared by every caller in the file until ofFill or ofNoFill changes it.
bool fillShapes = true;
}

void ofFill() {
    fillShapes = true;
}
void ofNoFill() {
    fillShapes = false;
}
bool ofGetFill() {
    return fillShapes;
}

void ofDrawRectangle(float x, float y, float width, float height) {
    // The outline reuses the same four corners as a closed loop.
    glBegin(fillShapes ? GL_QUADS : GL_LINE_LOOP);
    glVertex2f(x, y);
    glVertex2f(x + width, y);
    glVertex2f(x + width, y + height);
    glVertex2f(x, y + height);
    glEnd();
}

void ofDrawLine(float x1, float y1, float x2, float y2) {
    ofDrawLine(glm::vec3(x1, y1, 0.0f), glm::vec3(x2, y2, 0.0f));
}

void ofDrawLine(const glm::vec3& from, const glm::vec3& to) {
    glBegin(GL_LINES);
    glVertex3f(from.x, from.y, from.z);
    glVertex3f(to.x, to.y, to.z);
    glEnd();
}

void ofEnableSeparateSpecularLight() {
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
}

void ofDisableSeparateSpecularLight() {
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SINGLE_COLOR);
}
void ofSetLineWidth(float width) {
    glLineWidth(width);
}
void ofPushMatrix() {
    glPushMatrix();
}
void ofPopMatrix() {
    glPopMatrix();
}
void ofTranslate(float x, float y, float z) {
    glTranslatef(x, y, z);
}
void ofScale(float x, float y, float z) {
    glScalef(x, y, z);
}
void ofRotateDeg(float degrees, float x, float y, float z) {
    glRotatef(degrees, x, y, z);
}

#pragma once

#include "platform/of/ofColor.h"

#include <glm/vec3.hpp>

// Fixed-function drawing state as the scenes call it, on the shell's GL 2.1 context.

enum ofBlendMode {
    OF_BLENDMODE_DISABLED = 0,
    OF_BLENDMODE_ALPHA = 1,
    OF_BLENDMODE_ADD = 2,
    OF_BLENDMODE_SUBTRACT = 3,
    OF_BLENDMODE_MULTIPLY = 4,
    OF_BLENDMODE_SCREEN = 5,
};

// Projection and model-view of a screen-sized view with the origin at the top left, y down,
// seen through a 60 degree perspective from where the screen is drawn at one unit a pixel.
void ofSetupScreenPerspective(float width, float height, float fovDegrees = 60.0f,
                              float nearDist = 0.0f, float farDist = 0.0f);
// The same for the GL view's size.
void ofSetupScreen();

// The colour the shell clears every frame to (0..255), and clearing now.
void ofBackground(int r, int g, int b, int a = 255);
void ofBackground(int grey);
void ofBackground(int grey, int alpha);
void ofSetBackgroundAuto(bool automatic);
void ofClear(float r, float g, float b, float a = 0.0f);

void ofEnableBlendMode(ofBlendMode mode);
void ofDisableBlendMode();
void ofEnableAlphaBlending();
void ofDisableAlphaBlending();
void ofEnableDepthTest();
void ofDisableDepthTest();
void ofEnableLighting();
void ofDisableLighting();
void ofEnableSmoothing();
void ofDisableSmoothing();

void ofSetColor(int r, int g, int b, int a = 255);
void ofSetColor(int grey);
void ofSetColor(const ofColor& color);
void ofSetColor(const ofColor& color, int alpha);

// Whether rectangles are filled or outlined (filled at start).
void ofFill();
void ofNoFill();
bool ofGetFill();
void ofDrawRectangle(float x, float y, float width, float height);
void ofDrawLine(float x1, float y1, float x2, float y2);
void ofDrawLine(const glm::vec3& from, const glm::vec3& to);

// Specular highlights added after texturing, as a separate colour.
void ofEnableSeparateSpecularLight();
void ofDisableSeparateSpecularLight();
void ofSetLineWidth(float width);

void ofPushMatrix();
void ofPopMatrix();
void ofTranslate(float x, float y, float z = 0.0f);
void ofScale(float x, float y, float z = 1.0f);
void ofRotateDeg(float degrees, float x, float y, float z);

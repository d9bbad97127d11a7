/*
 * Image point-cloud scene: setup loads two bundled images and builds a point mesh from each,
 * update steps the sound level and reads the accelerometer, and draw cross-fades the meshes by the
 * fade position in three scaled layers, the last pushed through noise. update and draw do nothing
 * until both images have pixels. exit removes the scale easing.
 */
#include "scenes/ZQImageParticularController.h"

#include "platform/foundation/Bundle.h"
#include "platform/of/ofAppRunner.h"
#include "platform/of/ofGraphics.h"
#include "platform/of/ofMath.h"
#include "platform/of/ofxAccelerometer.h"
#include "scenes/SceneInputs.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Rotation rate 0.1 to 3.0, a lower fade turn at 0, and a new axis once the level reaches 0.85.
constexpr LevelStepRules kLevelRules{
    .slowRotation = 0.1f, .fastRotation = 3.0f, .lowerTurn = 0.0f, .loudLevel = 0.85f};

} // namespace

ZQImageParticularController::ZQImageParticularController() = default;

bool ZQImageParticularController::hasImages() const {
    return imageB.getPixels().isAllocated() && imageA.getPixels().isAllocated();
}

void ZQImageParticularController::setup() {
    cam.setPosition(0.0f, 0.0f, 200.0f);
    // n is 1 to 11, so the images are n and n + 1, numbers 1 to 12.
    const int n = static_cast<int>(random() % 11) + 1;
    loadImage(n, imageA);
    // A failed load leaves that mesh unbuilt, and hasImages then stops update and draw.
    if (imageA.getPixels().isAllocated()) {
        buildPointMesh(meshA, imageA);
    }
    loadImage(n + 1, imageB);
    if (imageB.getPixels().isAllocated()) {
        buildPointMesh(meshB, imageB);
    }
    sphere.setRadius(10.0f);
    sphere.setPosition(static_cast<float>(ofGetWindowWidth() / 2),
                       static_cast<float>(ofGetWindowHeight() / 2), 0.0f);
    light.enable();
    light.setPointLight();
    light.setDiffuseColor(ofFloatColor(0.85f, 0.85f, 0.85f, 1.0f));
    light.setSpecularColor(ofFloatColor(1.0f, 1.0f, 1.0f, 1.0f));
    ofEnableAlphaBlending();
    ofEnableDepthTest();
    glEnable(GL_POINT_SMOOTH);
    noiseMesh.setSpeed(5.0f);
    noiseMesh.setScale(5.0f);
    // Must precede the first update, since stepLevel dereferences levelSmooth.
    setupLevel();
    rotationSmooth = std::make_unique<Smooth>(10);
    rotationAxis = drawRotationAxis();
    scaleSmoothX = std::make_unique<Smooth>(30);
    scaleSmoothY = std::make_unique<Smooth>(30);
    // Filled with 1 so the first frames start unscaled.
    scaleSmoothX->fill(1.0);
    scaleSmoothY->fill(1.0);
    std::printf("loadImg %d %d\n", n, n + 1);
}

void ZQImageParticularController::loadImage(int number, ofImage& image) {
    const std::string path =
        platform::Bundle::main().pathForResource(std::to_string(number), "jpg");
    image.load(path);
    if (image.getPixels().isAllocated()) {
        const float ratio = image.getWidth() / image.getHeight();
        const double W = screenWidth;
        const double H = screenHeight;
        int width = 0;
        int height = 0;
        // Ratio above 1 is landscape. Off the 1024-high screen, W 375 and H 667 give 444 × 250
        // landscape and 250 × 444 portrait.
        if (ratio > 1.0f) {
            // On a 1024-high screen the long side is 409 and the short side W / 2.5, e.g. 307 for
            // W 768.
            width = H == 1024.0 ? 409 : static_cast<int>(H / 1.5);
            height = static_cast<int>(H == 1024.0 ? W / 2.5 : W / 1.5);
        } else {
            width = static_cast<int>(H == 1024.0 ? W / 2.5 : W / 1.5);
            height = H == 1024.0 ? 409 : static_cast<int>(H / 1.5);
        }
        image.resize(width, height);
    }
    std::printf("image SIze %f %f\n", static_cast<double>(image.getWidth()),
                static_cast<double>(image.getHeight()));
}

void ZQImageParticularController::buildPointMesh(ofMesh& mesh, const ofImage& image) {
    mesh.clear();
    const int width = static_cast<int>(image.getWidth());
    const int height = static_cast<int>(image.getHeight());
    ofIndexType index = 0;
    // Samples every second pixel in each direction, column by column.
    for (int x = 0; x < width; x += 2) {
        for (int y = 0; y < height; y += 2) {
            const ofColor c = image.getColor(x, y);
            // Near-transparent pixels, alpha 10 or less, add no point.
            if (c.a <= 10) {
                continue;
            }
            // The channel sum over 255 times a third: white gives about 1 and a depth of 300,
            // black 0 and a depth of -300.
            const double brightness = (c.r + c.g + c.b) / 255.0 * 0.33333;
            const float z = ofMap(static_cast<float>(brightness), 0.0f, 1.0f, -300.0f, 300.0f);
            const glm::vec3 vertex(
                ofMap(static_cast<float>(x), 0.0f, image.getWidth(), -screenWidth, screenWidth),
                ofMap(static_cast<float>(y), 0.0f, image.getHeight(), -screenHeight, screenHeight),
                z);
            // Colour, vertex, index and normal are added together so every point keeps all four in
            // step; the normal is the position itself.
            mesh.addColor(ofFloatColor(c));
            mesh.addVertex(vertex);
            mesh.addIndex(index++);
            mesh.addNormal(vertex);
        }
    }
}

void ZQImageParticularController::updateLevel() {
    stepLevel(kLevelRules);
    turnWhenLoud(kLevelRules);
}

void ZQImageParticularController::update() {
    if (!hasImages()) {
        return;
    }
    updateLevel();
    const glm::vec3 force = ofxAccelerometer.getForce();
    // Same angle as readTilt, but with atan2 in double.
    angle = static_cast<float>(
        std::atan2(static_cast<double>(force.x), static_cast<double>(force.y)) * 57.29577951308232 +
        180.0);
    tilt = force.z * 40.0f;
}

void ZQImageParticularController::draw() {
    // Clears and sets blending even without images, so the screen still goes black.
    ofBackground(0, 0, 0, 0);
    ofEnableAlphaBlending();
    ofEnableBlendMode(OF_BLENDMODE_ADD);
    if (!hasImages()) {
        return;
    }
    cam.begin(ofRectangle{});
    ofScale(1.0f, 1.0f, -1.0f);
    ofEnableLighting();
    light.enable();

    // A fade position of 0 to 2 puts the light between -1 and 1 window widths.
    const double shift = fadePosition - 1.0;
    light.setPosition(
        static_cast<float>(shift * ofGetWidth()),
        ofSignedNoise(static_cast<float>(shift)) * static_cast<float>(ofGetHeight()) * 2.0f, 0.0f);

    sphere.setMode(OF_PRIMITIVE_TRIANGLES);
    sphere.setScale(1.0f);
    ofSetColor(50, 50, 50, 128);
    sphere.draw();
    // The sphere moves only after it is drawn, so it shows the light's previous position.
    sphere.setPosition(light.getPosition());

    ofPushMatrix();
    ofRotateDeg(angle, 0.0f, 0.0f, 1.0f);
    ofRotateDeg(tilt, 1.0f, 0.0f, 0.0f);
    rotationAngle += rotationRate;
    // Two pushes per frame into the 10-slot average, so it spans five frames; the second angle
    // includes both pushes.
    ofRotateDeg(rotationSmooth->pushAndAverage(rotationAngle), -0.01f, -0.04f, 0.0023f);
    const float second = rotationSmooth->pushAndAverage(rotationAngle);
    ofRotateDeg(second, rotationAxis.x, rotationAxis.y, rotationAxis.z);
    // After exit() the easing is gone; the targets then apply at once.
    const float sx =
        scaleSmoothX ? scaleSmoothX->pushAndAverage(orientationScaleX) : orientationScaleX;
    const float sy =
        scaleSmoothY ? scaleSmoothY->pushAndAverage(orientationScaleY) : orientationScaleY;
    ofScale(sx, sy, 1.0f);
    glPointSize(1.0f);

    const float t = static_cast<float>(fadePosition);
    for (int i = 0; i < 3; ++i) {
        ofPushMatrix();
        meshA.setMode(OF_PRIMITIVE_POINTS);
        meshB.setMode(OF_PRIMITIVE_POINTS);
        // Layers 0, 1 and 2 get scales 0.48, about 0.587 and about 0.693, and point sizes 2, 4 and
        // 6.
        const float s = ofMap(static_cast<float>(i), 0.0f, 3.0f, 0.6f, 1.0f) * 0.8f;
        ofScale(s, s, -4.0f * s);
        glPointSize(ofMap(static_cast<float>(i), 0.0f, 3.0f, 2.0f, 8.0f));
        if (i < 2) {
            fade.fadeVerticesAndColors(meshA, meshB, t).draw();
        } else {
            // Fade speed 0.001 gives an amount of 1 and 0.18 gives 180, unclamped; a turn's
            // doubled speed reaches here.
            noiseMesh.setAmount(ofMap(fadeSpeed, 0.001f, 0.18f, 1.0f, 180.0f));
            // applyNoise copies the faded mesh, so the fade's result stays unmoved.
            noiseMesh.applyNoise(fade.fadeVerticesAndColors(meshA, meshB, t)).draw();
        }
        ofPopMatrix();
    }

    ofPopMatrix();
    ofDisableLighting();
    ofDisableAlphaBlending();
    cam.end();
}

void ZQImageParticularController::exit() {
    scaleSmoothX.reset();
    scaleSmoothY.reset();
}

void ZQImageParticularController::deviceOrientationChanged(int newOrientation) {
    // Orientations 1 and 2 are unscaled; others swap the aspect, e.g. W 375 and H 667 give x 1.779
    // and y 0.562.
    if (newOrientation == 1 || newOrientation == 2) {
        orientationScaleX = 1.0f;
        orientationScaleY = 1.0f;
    } else {
        orientationScaleX = screenHeight / screenWidth;
        orientationScaleY = screenWidth / screenHeight;
    }
}

// Touches are ignored.
void ZQImageParticularController::touchDown(ofTouchEventArgs& /*touch*/) {}

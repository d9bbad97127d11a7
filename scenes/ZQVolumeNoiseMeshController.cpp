/*
 * Runs scene 2 in two phases. While a cloud is incomplete, each update runs 1000 passes in which
 * all particles step through the noise field and every position is recorded, into meshA until it
 * holds kCloudSize points, then into meshB; 300,000 records per update fill meshA in the first
 * update and meshB in the second. Until then draw shows meshA alone. Once both are full,
 * growPointClouds returns at once and draw cross-fades the clouds, displaces them by noise scaled
 * with the level-derived drive and adds lines from anchor points, all rendered into the trail
 * buffer and then laid over the window.
 */
#include "scenes/ZQVolumeNoiseMeshController.h"

#include "platform/foundation/Log.h"
#include "platform/of/ofAppRunner.h"
#include "platform/of/ofGraphics.h"
#include "platform/of/ofMath.h"
#include "scenes/SceneInputs.h"
#include "scenes/StepLengthResponse.h"

#include <GL/gl.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

constexpr float kFieldScale = 6.0f;
constexpr float kStepDivisor = 0.8f;
constexpr float kFieldOffset = 6.2831855f;
constexpr float kEdge = 1024.0f;

constexpr LevelStepRules kLevelRules{
    .slowRotation = 0.1f, .fastRotation = 3.0f, .lowerTurn = 0.0f, .loudLevel = 0.85f};

// distance(P, Q) < 180 without a square root for all but the pairs within rounding of it.
bool closerThan180(const glm::vec3& p, const glm::vec3& q) {
    const glm::vec3 d = p - q;
    const float squared = glm::dot(d, d);
    // 32400 is 180 squared; only squares within 0.1 of it fall through to the exact distance.
    if (squared < 32399.9f) {
        return true;
    }
    if (squared > 32400.1f) {
        return false;
    }
    return glm::distance(p, q) < 180.0f;
}

} // namespace

float ZQVolumeNoiseMeshController::timeFactor = 10.4f;

ZQVolumeNoiseMeshController::ZQVolumeNoiseMeshController() = default;

void ZQVolumeNoiseMeshController::setup() {
    ofEnableAlphaBlending();
    particles.resize(particleCount);
    // Particles start uniformly spread through the cube.
    for (auto& p : particles) {
        p.x = ofRandom(0.0f, kEdge);
        p.y = ofRandom(0.0f, kEdge);
        p.z = ofRandom(0.0f, kEdge);
    }
    fullA = fullB = false;
    meshA.clear();
    meshB.clear();
    meshA.setMode(OF_PRIMITIVE_POINTS);
    meshB.setMode(OF_PRIMITIVE_POINTS);
    // Reserving the full cloud size keeps recording from reallocating as the meshes grow.
    meshA.getVertices().reserve(kCloudSize);
    meshA.getColors().reserve(kCloudSize);
    meshB.getVertices().reserve(kCloudSize);
    meshB.getColors().reserve(kCloudSize);
    loadPhotograph(pixelsA);
    loadPhotograph(pixelsB);
    noiseMesh.setSpeed(5.0f);
    noiseMesh.setScale(5.0f);
    noiseMesh.setAmount(1.0f);
    anchors.clear();
    for (int i = 0; i < kAnchorCount; ++i) {
        // Spreads anchors roughly 6071 apart; the largest, i = 27, is 163,917 plus up to 3000,
        // still inside a full cloud, and drawLines skips any anchor outside the mesh anyway.
        anchors.push_back((i * 6071 + static_cast<int>(ofRandom(0.0f, 3000.0f))) % 169999);
    }
    setupLevel();
    rotationSmooth = std::make_unique<Smooth>(10);
    rotationAxis = drawRotationAxis();
    setupTrails(ofGetWidth(), ofGetHeight());
}

void ZQVolumeNoiseMeshController::loadPhotograph(ofPixels& pixels) {
    const int n = static_cast<int>(ofRandom(0.0f, 10.0f)) + 2;
    const std::string name = std::to_string(n) + ".jpg";
    std::cout << "load iamge:" << name << std::endl;
    // A failed load leaves the pixels unallocated, which cloudColor answers with grey.
    if (!ofLoadImage(pixels, name)) {
        platform::log("volume noise mesh: photograph %s missing or unreadable; its cloud is grey",
                      name.c_str());
    }
}

// The same three lookups as movePass's fx, fy and fz: the second shifts x and time by minus the
// offset, the third only time.
glm::vec3 ZQVolumeNoiseMeshController::noiseField(const glm::vec3& p) const {
    const float nx = std::clamp(p.x / kEdge, 0.0f, 1.0f);
    const float ny = std::clamp(p.y / kEdge, 0.0f, 1.0f);
    const float nz = std::clamp(p.z / kEdge, 0.0f, 1.0f);
    const float T = kFieldOffset;
    return {
        ofNoise(fieldTime + T, kFieldScale * nx + T, kFieldScale * ny + T, kFieldScale * nz + T),
        ofNoise(fieldTime - T, kFieldScale * nx - T, kFieldScale * ny + T, kFieldScale * nz + T),
        ofNoise(fieldTime - T, kFieldScale * nx + T, kFieldScale * ny + T, kFieldScale * nz + T)};
}

void ZQVolumeNoiseMeshController::record(const glm::vec3& p) {
    // Once meshA is full the static timeFactor drops to 0.03; setup does not restore it, so it
    // stays for every later setup and instance.
    if (meshA.getNumVertices() > kCloudSize - 1) {
        fullA = true;
        timeFactor = 0.03f;
    }
    if (meshB.getNumVertices() > kCloudSize - 1) {
        fullB = true;
    }
    // meshA fills first, then meshB; once both are full, further points are dropped.
    ofMesh* target = !fullA ? &meshA : (!fullB ? &meshB : nullptr);
    if (target == nullptr) {
        return;
    }
    target->addVertex(p);
    // The colour depends on x and y only; z plays no part.
    target->addColor(cloudColor(target == &meshA ? pixelsA : pixelsB, p.x, p.y));
}

ofFloatColor ZQVolumeNoiseMeshController::cloudColor(const ofPixels& pixels, float x, float y) {
    ofColor byte(255, 255, 255, 255);
    if (pixels.isAllocated()) {
        // x or y at exactly 1024 maps one past the last column or row: keep it inside.
        const int w = pixels.getWidth();
        const int h = pixels.getHeight();
        // Example: a 640-pixel-wide photograph and x = 512 give column 320; x = 1024 gives 640,
        // kept at 639.
        const auto column = static_cast<unsigned>(ofMap(x, 0.0f, kEdge, 0.0f, float(w)));
        const auto row = static_cast<unsigned>(ofMap(y, 0.0f, kEdge, 0.0f, float(h)));
        byte = pixels.getColor(static_cast<int>(std::min(column, unsigned(w - 1))),
                               static_cast<int>(std::min(row, unsigned(h - 1))));
    }
    return ofFloatColor(byte / 6.0f);
}

void ZQVolumeNoiseMeshController::movePass() {
    // Fixed for the whole pass, so every particle samples the field at one time.
    fieldTime = noiseTime * timeFactor;
    const std::size_t n = particles.size();
    // Resized to the particle count each pass; the columns are kept, so only the first pass
    // allocates.
    for (auto& c : column_) {
        c.resize(n);
    }
    float* time = column_[0].data();
    float* a = column_[1].data();
    float* b = column_[2].data();
    float* c = column_[3].data();
    float* d = column_[4].data();
    float* fx = column_[5].data();
    float* fy = column_[6].data();
    float* fz = column_[7].data();
    const float T = kFieldOffset;
    // The field at every particle first: a particle's noise depends on nothing but itself
    // and the pass's time, so this equals asking particle by particle.
    for (std::size_t i = 0; i < n; ++i) {
        time[i] = fieldTime + T;
        a[i] = kFieldScale * std::clamp(particles[i].x / kEdge, 0.0f, 1.0f) + T;
        b[i] = kFieldScale * std::clamp(particles[i].y / kEdge, 0.0f, 1.0f) + T;
        c[i] = kFieldScale * std::clamp(particles[i].z / kEdge, 0.0f, 1.0f) + T;
    }
    ofNoiseBatch(time, a, b, c, fx, n);
    for (std::size_t i = 0; i < n; ++i) {
        time[i] = fieldTime - T;
        d[i] = kFieldScale * std::clamp(particles[i].x / kEdge, 0.0f, 1.0f) - T;
    }
    ofNoiseBatch(time, d, b, c, fy, n);
    ofNoiseBatch(time, a, b, c, fz, n);
    for (std::size_t i = 0; i < n; ++i) {
        time[i] = fieldTime;
    }
    // The step length's noise is sampled at the field values themselves, so it depends on fx, fy
    // and fz computed above.
    ofNoiseBatch(time, fx, fy, fz, a, n); // a: the step noise

    for (std::size_t i = 0; i < n; ++i) {
        glm::vec3& p = particles[i];
        // With noise in 0..1, s lies in 1.25..2.5; a noise of 0.5 gives s = 1.875.
        const float s = (a[i] + 1.0f) / kStepDivisor;
        bool inside = true;
        glm::vec3 moved = p;
        const float f[3] = {fx[i], fy[i], fz[i]};
        for (int axis = 0; axis < 3 && inside; ++axis) {
            // A field value of 0 moves the axis by -s, 1 by +s, 0.5 leaves it where it was.
            moved[axis] = p[axis] - s + 2.0f * s * f[axis];
            inside = moved[axis] >= 0.0f && moved[axis] <= kEdge;
        }
        // A step leaving the cube on any axis respawns the particle at a random point instead of
        // clamping it.
        if (inside) {
            p = moved;
        } else {
            p.x = ofRandom(0.0f, kEdge);
            p.y = ofRandom(0.0f, kEdge);
            p.z = ofRandom(0.0f, kEdge);
        }
        // Every particle is recorded each pass, respawned or not.
        record(p);
    }
    // The increment is a signed noise, so noiseTime may also step backward.
    noiseTime = noiseTime + ofSignedNoise(noiseTime);
}

void ZQVolumeNoiseMeshController::growPointClouds() {
    if (fullA && fullB) {
        return;
    }
    for (int pass = 0; pass < 1000; ++pass) {
        movePass();
    }
}

void ZQVolumeNoiseMeshController::updateLevel() {
    const float averaged = stepLevel(kLevelRules);
    // Maps 0.001..0.22 onto 0..1 without clamping: an average of 0.1105 gives 0.5; results under
    // 0.005 count as silence.
    drive = ofMap(averaged, 0.001f, 0.22f, 0.0f, 1.0f);
    if (drive < 0.005f) {
        drive = 0.0f;
    }
    turnWhenLoud(kLevelRules);
}

void ZQVolumeNoiseMeshController::update() {
    if (!levelSmooth) {
        return; // not set up
    }
    growPointClouds();
    const SceneTilt t = readTilt();
    angle = t.angle;
    tilt = t.tilt;
    updateLevel();
}

void ZQVolumeNoiseMeshController::drawLines(const ofMesh& m) {
    // One mesh of line pairs instead of a draw call per line: the same picture.
    lines_.clear();
    lines_.setMode(OF_PRIMITIVE_LINES);
    const auto& vertices = m.getVertices();
    const auto& colors = m.getColors();
    // Only indices that exist in meshA are tried, and only every 22nd of them, which bounds the
    // pairs per anchor.
    const std::size_t candidates = std::min(meshA.getNumVertices(), vertices.size());
    for (int anchor : anchors) {
        if (anchor < 0 || static_cast<std::size_t>(anchor) >= vertices.size()) {
            continue;
        }
        const glm::vec3 P = vertices[static_cast<std::size_t>(anchor)];
        for (std::size_t k = 0; k < candidates; k += 22) {
            const glm::vec3 Q = vertices[k];
            if (closerThan180(P, Q)) {
                ofColor byte(255, 255, 255, 255);
                // A point without a colour gives a white line.
                if (k < colors.size()) {
                    byte.copyFrom(colors[k]);
                }
                const ofFloatColor colour(byte);
                lines_.addVertex(P);
                lines_.addColor(colour);
                lines_.addVertex(Q);
                lines_.addColor(colour);
            }
        }
    }
    lines_.draw();
}

void ZQVolumeNoiseMeshController::draw() {
    if (!trailSmooth) {
        return; // not set up
    }
    const float W = static_cast<float>(ofGetWidth());
    const float H = static_cast<float>(ofGetHeight());
    ofBackground(0, 255);

    beginTrails(W, H);

    ofEnableBlendMode(OF_BLENDMODE_ADD);
    cam.begin(ofRectangle{});
    ofPushMatrix();
    ofRotateDeg(angle, 0.0f, 0.0f, 1.0f);
    ofRotateDeg(tilt, 1.0f, 0.0f, 0.0f);
    rotationAngle = rotationAngle + rotationRate;
    ofRotateDeg(rotationSmooth->pushAndAverage(rotationAngle), -0.01f, -0.04f, 0.0023f);
    // The same angle is pushed twice each frame; the second average already includes the first
    // push.
    const float second = rotationSmooth->pushAndAverage(rotationAngle);
    ofRotateDeg(second, rotationAxis.x, rotationAxis.y, rotationAxis.z);
    ofScale(2.5f, 2.5f, 2.5f);
    // After scaling by 2.5, moving by -512 centres the cube of edge 1024 on the origin the camera
    // looks at.
    ofTranslate(-512.0f, -512.0f, -512.0f);
    // Drive 0 gives 4-pixel points and 1-pixel lines; drive 1 gives 6 and 3.
    glPointSize(ofMap(drive, 0.0f, 1.0f, 4.0f, 6.0f));
    glLineWidth(ofMap(drive, 0.0f, 1.0f, 1.0f, 3.0f));

    const bool complete = fullA && fullB;
    // Until both clouds are complete, meshA alone is drawn and no lines join it.
    ofMesh& m = complete
                    ? fade.fadeVerticesAndColors(meshA, meshB, static_cast<float>(fadePosition))
                    : meshA;
    m.setMode(OF_PRIMITIVE_POINTS);
    noiseMesh.setAmount(drive * 30.0f);
    noiseMesh.applyNoise(m).draw();
    if (complete) {
        drawLines(m);
    }

    ofPopMatrix();
    cam.end();
    ofDisableBlendMode();
    glDisable(GL_BLEND);
    trailFbo.end();
    trailFbo.draw(0.0f, 0.0f, W, H);
}

void ZQVolumeNoiseMeshController::stepLengthChanged(unsigned int stepMilliseconds) {
    if (!trailTarget) {
        return; // not set up
    }
    // unusedFloor_ only fills the floor argument; nothing here reads it.
    respondToStepLength(stepMilliseconds, level, *trailTarget, unusedFloor_);
}

void ZQVolumeNoiseMeshController::exit() {}
void ZQVolumeNoiseMeshController::deviceOrientationChanged(int /*newOrientation*/) {}
void ZQVolumeNoiseMeshController::touchDown(ofTouchEventArgs& /*touch*/) {}

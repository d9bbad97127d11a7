// Runs scene 1 in two stages: setup picks two random photographs and two different random models,
// scales the models to the screen height, paints each model's colours from a grid sampled on its
// photograph, and prepares the trail buffer and the smoothers. Each update steps the level, reads
// the tilt and renders the current frame into the trail buffer; draw only lays that finished
// buffer onto the screen three times. update returns early while levelSmooth is absent, and
// stepLengthChanged while either target is absent, so both stay inert until setup has created
// them.
#define GL_GLEXT_PROTOTYPES 1
#include "scenes/ZQModelFadeController.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/of/ofAppRunner.h"
#include "platform/of/ofGraphics.h"
#include "platform/of/ofMath.h"
#include "scenes/SceneInputs.h"
#include "scenes/StepLengthResponse.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Used by stepLevel and turnWhenLoud in updateLevel; loudLevel is also the threshold above which
// updateLevel may switch startMode.
constexpr LevelStepRules kLevelRules{
    .slowRotation = 0.05f, .fastRotation = 4.0f, .lowerTurn = -2.0f, .loudLevel = 0.8f};

} // namespace

ofMesh& copyMeshScalingColors(ofMesh& dst, const ofMesh& src, float factor) {
    // The whole copy comes first, so dst has exactly as many colours as src and indexing from with
    // dst's indices stays in range.
    dst = src;
    auto& colors = dst.getColors();
    const auto& from = src.getColors();
    for (std::size_t i = 0; i < colors.size(); ++i) {
        colors[i] = from[i] * factor;
    }
    return dst;
}

ZQModelFadeController::ZQModelFadeController() = default;

void ZQModelFadeController::setup() {
    cam.setPosition(0.0f, 0.0f, -300.0f);
    // Facing the origin it orbits, where the models stand.
    cam.setTarget(glm::vec3(0.0f));

    // Independent draws from 0..9, so both photographs may be the same one; the same numbers are
    // printed at the end of setup.
    const int n1 = static_cast<int>(random() % 10);
    const int n2 = static_cast<int>(random() % 10);
    const auto& bundle = platform::Bundle::main();
    imageA.load(bundle.pathForResource(std::to_string(n1), "jpg"));
    imageA.setUseTexture(true);
    imageB.load(bundle.pathForResource(std::to_string(n2), "jpg"));
    imageB.setUseTexture(true);
    // imageB takes imageA's size so both photographs fit the one grid that colorModelFromImage
    // fixes from the first of them.
    imageB.resize(static_cast<int>(imageA.getWidth()), static_cast<int>(imageA.getHeight()));

    // The second model number is redrawn until it differs from the first, so the fade always runs
    // between two different files among mesh_1_fixed to mesh_5_fixed.
    const int u = static_cast<int>(random() % 5);
    int v = static_cast<int>(random() % 5);
    while (v == u) {
        v = static_cast<int>(random() % 5);
    }
    char name[32];
    std::snprintf(name, sizeof name, "mesh_%d_fixed", u + 1);
    // A failed load is only logged: setup goes on, and the empty model adds nothing to the
    // picture.
    if (!modelA.load(bundle.pathForResource(name, ""))) {
        platform::log("model fade: model %s missing or unreadable; it draws nothing", name);
    }
    std::snprintf(name, sizeof name, "mesh_%d_fixed", v + 1);
    if (!modelB.load(bundle.pathForResource(name, ""))) {
        platform::log("model fade: model %s missing or unreadable; it draws nothing", name);
    }

    scaleModel();
    colorModelFromImage(modelA, imageA, n1);
    colorModelFromImage(modelB, imageB, n2);

    setupTrails(ofGetWindowWidth(), ofGetWindowHeight());

    noiseMesh.setSpeed(5.0f);
    noiseMesh.setScale(5.0f);

    setupLevel();
    // Filled at the start so the first averages begin from these values rather than from whatever
    // the smoother held.
    levelSmooth->fill(0.0);
    rotationSmooth = std::make_unique<Smooth>(10);
    rotationSmooth->fill(0.0);
    dimSmooth = std::make_unique<Smooth>(20);
    dimSmooth->fill(0.5);

    rotationAxis = drawRotationAxis();

    fadePosition = 0.0f;
    fadeDirection = 1.0f;
    rotationAngle = 1.0f;
    rotationRate = 1.0f;
    level = fadeSpeed = tilt = angle = 0.0f;

    floorTarget = std::make_unique<DelayedTarget>(DelayedTarget{0, 1.0f, 1.0f});
    floorSmooth = std::make_unique<Smooth>(20);
    // Starting at 1 gives the noise amount a floor of 1 until floorTarget moves it.
    floorSmooth->fill(1.0);

    std::printf("img :%d\n", n1);
    std::printf("img :%d\n", n2);
}

void ZQModelFadeController::scaleModel() {
    // Example: screenHeight 568 gives s = 2, and 1136 gives s = 4.
    const float s = static_cast<float>(screenHeight / 568.0 * 2.0);
    for (ofMesh* model : {&modelA, &modelB}) {
        for (auto& vertex : model->getVertices()) {
            vertex *= s;
        }
    }
}

void ZQModelFadeController::colorModelFromImage(ofMesh& model, const ofImage& image,
                                                int imageNumber) {
    const std::size_t count = model.getNumTexCoords();
    if (count == 0) {
        return;
    }
    const int W = static_cast<int>(image.getWidth());
    const int H = static_cast<int>(image.getHeight());
    if (W <= 0 || H <= 0) {
        platform::log("model fade: photograph %d missing or unreadable; the model keeps its "
                      "colours",
                      imageNumber);
        return;
    }
    // Fixed once, from the first model with texture coordinates. Example: 10,000 coordinates give
    // side 100; a 640-pixel-wide photograph gives stepX = 6 (6.4 truncated).
    if (!gridChosen_) {
        grid_.side = static_cast<int>(std::sqrt(static_cast<double>(count)));
        grid_.stepX = static_cast<int>(image.getWidth() / static_cast<float>(grid_.side));
        grid_.stepY = static_cast<int>(image.getHeight() / static_cast<float>(grid_.side));
        gridChosen_ = true;
    }
    const int q = grid_.side;
    auto& colors = model.getColors();
    // Only colours the model has: a file may carry fewer colours than texture coordinates.
    const std::size_t limit = std::min(count, colors.size());
    if (limit < count) {
        platform::log("model fade: model has %zu colours for %zu texture coordinates; colouring "
                      "%zu",
                      colors.size(), count, limit);
    }
    for (std::size_t i = 0; i < limit; ++i) {
        // Index i walks the grid row by row: with side 100, i = 250 is column 50 of row 2 and
        // samples pixel (stepX * 50, stepY * 2); the modulo wraps any sample that would fall past
        // the photograph's edge.
        const int column = static_cast<int>(i % static_cast<std::size_t>(q));
        const int row = static_cast<int>(static_cast<float>(i) / static_cast<float>(q));
        const int x = (grid_.stepX * column) % W;
        const int y = (grid_.stepY * row) % H;
        colors[i] = ofFloatColor(image.getColor(x, y));
    }
}

void ZQModelFadeController::updateLevel() {
    stepLevel(kLevelRules);
    // A loud frame may switch the shape shown, before the rise draws a new axis.
    if (level >= kLevelRules.loudLevel && random() % 3 == 0) {
        startMode = static_cast<int>(random() % 2);
    }
    turnWhenLoud(kLevelRules);
}

void ZQModelFadeController::update() {
    if (!levelSmooth) {
        return; // not set up
    }
    updateLevel();
    const SceneTilt t = readTilt();
    angle = t.angle;
    tilt = t.tilt;
    renderTrails();
}

void ZQModelFadeController::renderTrails() {
    beginTrails(static_cast<float>(ofGetWindowWidth()), static_cast<float>(ofGetWindowHeight()));

    cam.begin(ofRectangle{});
    ofPushMatrix();
    ofRotateDeg(angle, 0.0f, 0.0f, 1.0f);
    ofRotateDeg(tilt, 1.0f, 0.0f, 0.0f);
    // Advances three times rotationRate each frame; the smoothed angle then drives two rotations,
    // one about a fixed small axis and one about the axis drawn at setup.
    rotationAngle = static_cast<float>(rotationAngle + rotationRate * 3.0);
    const float a = rotationSmooth->pushAndAverage(rotationAngle);
    ofRotateDeg(a, -0.01f, -0.04f, 0.0023f);
    ofRotateDeg(a, rotationAxis.x, rotationAxis.y, rotationAxis.z);

    const float b = floorSmooth->pushAndAverage(floorTarget->next());
    // Maps fadeSpeed from 0.005..0.22 onto b..180: a speed of 0.1125, halfway, gives (b + 180) /
    // 2.
    const float amount = ofMap(fadeSpeed, 0.005f, 0.22f, b, 180.0f);
    ofMesh& m = modelFade.morphColors(modelA, modelB, startMode, fadePosition);
    noiseMesh.setAmount(amount);
    ofMesh& n = noiseMesh.applyNoise(m);
    glPointSize(3.0f);
    n.setMode(OF_PRIMITIVE_POINTS);
    n.draw();

    // The dim target is 0.2 while trailAlpha is under 40, else 0.6; level 0 gives lines at that
    // dim factor, level 1 at full colour.
    const float d = dimSmooth->pushAndAverage(trailAlpha < 40 ? 0.2f : 0.6f);
    const float factor = ofMap(level, 0.0f, 1.0f, d, 1.0f);
    // The line strip repeats the noised points with scaled colours, so it follows the same
    // displaced vertices.
    copyMeshScalingColors(lineMesh, n, factor);
    lineMesh.setMode(OF_PRIMITIVE_LINE_STRIP);
    lineMesh.draw();

    ofPopMatrix();
    glDisable(GL_BLEND);
    cam.end();
    // Closes the trail buffer that beginTrails opened at the top of this method.
    trailFbo.end();
}

void ZQModelFadeController::draw() {
    const int W = ofGetWindowWidth();
    const int H = ofGetWindowHeight();
    const float w = static_cast<float>(W);
    const float h = static_cast<float>(H);
    ofBackground(0, 0, 0, 255);
    ofEnableSeparateSpecularLight();
    glEnable(GL_BLEND);
    // Colour is alpha-blended, while alpha adds the source alpha over what remains, so overlapping
    // layers never lower the destination alpha.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    ofPushMatrix();
    // First copy: twice as wide, shifted left by a quarter of the width, moved below the screen
    // and turned 284 degrees about x.
    ofScale(2.0f, 1.0f, 1.0f);
    ofTranslate(static_cast<float>(-0.25 * W), h + 100.0f, -100.0f);
    ofRotateDeg(284.0f, 1.0f, 0.0f, 0.0f);
    trailFbo.draw(0.0f, 0.0f, w, h);
    ofPopMatrix();

    ofPushMatrix();
    // Second copy: squashed to 15% of its height at the top of the screen.
    ofScale(1.0f, 0.15f, 1.0f);
    trailFbo.draw(0.0f, 0.0f, w, h);
    ofPopMatrix();

    ofPushMatrix();
    // Third copy: the buffer as rendered, over the whole window.
    trailFbo.draw(0.0f, 0.0f, w, h);
    ofPopMatrix();

    glDisable(GL_BLEND);
    ofDisableSeparateSpecularLight();
}

void ZQModelFadeController::stepLengthChanged(unsigned int stepMilliseconds) {
    if (!trailTarget || !floorTarget) {
        return; // not set up
    }
    respondToStepLength(stepMilliseconds, level, *trailTarget, *floorTarget);
}

void ZQModelFadeController::exit() {}
void ZQModelFadeController::deviceOrientationChanged(int /*newOrientation*/) {}
void ZQModelFadeController::touchDown(ofTouchEventArgs& /*touch*/) {}
void ZQModelFadeController::touchMoved(ofTouchEventArgs& /*touch*/) {}
void ZQModelFadeController::touchUp(ofTouchEventArgs& /*touch*/) {}

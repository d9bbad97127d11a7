#pragma once

#include "audio/Smooth.h"
#include "frame/OfSceneControllerBase.h"
#include "platform/of/ofEasyCam.h"
#include "platform/of/ofFbo.h"
#include "platform/of/ofImage.h"
#include "platform/of/ofMesh.h"
#include "scenes/ChangeTrigger.h"
#include "scenes/DelayedTarget.h"
#include "scenes/NoiseMesh.h"
#include "scenes/XFadeModel.h"

#include <glm/vec3.hpp>

#include <memory>

// Makes dst a whole copy of src with every colour's red, green and blue scaled by factor
// (clamped to 0..1, alpha kept); returns dst.
ofMesh& copyMeshScalingColors(ofMesh& dst, const ofMesh& src, float factor);

// Scene 1: two of the bundle's models, coloured from two photographs, with their colours
// cross-faded and their vertices displaced by level-driven noise; drawn as points and a
// dimmed line strip into a trail buffer that a fade rectangle darkens each frame, and laid
// onto the screen three times. The step length sets the trails' length.
class ZQModelFadeController : public OfSceneControllerBase {
public:
    ZQModelFadeController();

    void setup() override;
    void update() override;
    void draw() override;
    void exit() override;
    void deviceOrientationChanged(int newOrientation) override;
    void touchDown(ofTouchEventArgs& touch) override;
    void touchMoved(ofTouchEventArgs& touch) override;
    void touchUp(ofTouchEventArgs& touch) override;
    void stepLengthChanged(unsigned int stepMilliseconds) override;

    ofMesh lineMesh;
    ofFbo trailFbo;
    ofMesh modelA, modelB;
    ofImage imageA, imageB;
    NoiseMesh noiseMesh;
    XFadeModel modelFade;
    ofEasyCam cam;
    std::unique_ptr<DelayedTarget> trailTarget;
    std::unique_ptr<DelayedTarget> floorTarget;
    float fadePosition = 0.0f;
    ChangeTrigger levelTrigger;
    std::unique_ptr<Smooth> levelSmooth;
    std::unique_ptr<Smooth> floorSmooth;
    std::unique_ptr<Smooth> rotationSmooth;
    std::unique_ptr<Smooth> dimSmooth;
    float fadeDirection = 1.0f;
    glm::vec3 rotationAxis{0.0f};
    float rotationAngle = 1.0f;
    float rotationRate = 1.0f;
    float level = 0.0f;
    float fadeSpeed = 0.0f;
    float tilt = 0.0f;
    float angle = 0.0f;
    std::unique_ptr<Smooth> trailSmooth;
    int trailAlpha = 255;
    int startMode = 0;

private:
    void scaleModel();
    void colorModelFromImage(ofMesh& model, const ofImage& image, int imageNumber);
    void updateLevel();
    void renderTrails();

    // The colouring grid: taken from the first colouring that has something to colour.
    struct ColorGrid {
        int side = 0;
        int stepX = 0;
        int stepY = 0;
    };
    ColorGrid grid_;
    bool gridChosen_ = false;
};

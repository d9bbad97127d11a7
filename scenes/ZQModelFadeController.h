#pragma once

#include "audio/Smooth.h"
#include "frame/OfSceneControllerBase.h"
#include "platform/of/ofEasyCam.h"
#include "platform/of/ofImage.h"
#include "platform/of/ofMesh.h"
#include "scenes/DelayedTarget.h"
#include "scenes/LevelStep.h"
#include "scenes/NoiseMesh.h"
#include "scenes/TrailBuffer.h"
#include "scenes/XFadeModel.h"

#include <memory>

// Makes dst a whole copy of src with every colour's red, green and blue scaled by factor
// (clamped to 0..1, alpha kept); returns dst.
ofMesh& copyMeshScalingColors(ofMesh& dst, const ofMesh& src, float factor);

// Scene 1: two of the bundle's models, coloured from two photographs, with their colours
// cross-faded and their vertices displaced by level-driven noise; drawn as points and a
// dimmed line strip into a trail buffer that a fade rectangle darkens each frame, and laid
// onto the screen three times. The step length sets the trails' length.
class ZQModelFadeController : public OfSceneControllerBase,
                              public LevelStep<float>,
                              public TrailBuffer {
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
    ofMesh modelA, modelB;
    ofImage imageA, imageB;
    NoiseMesh noiseMesh;
    XFadeModel modelFade;
    ofEasyCam cam;
    std::unique_ptr<DelayedTarget> floorTarget;
    std::unique_ptr<Smooth> floorSmooth;
    std::unique_ptr<Smooth> rotationSmooth;
    std::unique_ptr<Smooth> dimSmooth;
    float rotationAngle = 1.0f;
    float tilt = 0.0f;
    float angle = 0.0f;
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

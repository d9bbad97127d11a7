#pragma once

#include "audio/Smooth.h"
#include "frame/OfSceneControllerBase.h"
#include "platform/of/ofEasyCam.h"
#include "platform/of/ofImage.h"
#include "platform/of/ofLight.h"
#include "platform/of/ofMesh.h"
#include "platform/of/ofSpherePrimitive.h"
#include "scenes/LevelStep.h"
#include "scenes/NoiseMesh.h"
#include "scenes/XFade.h"

#include <memory>

// Scene 0: two photographs as clouds of points whose depth follows brightness, cross-faded
// by a position that bounces between 0 and 2 at a speed the sound level drives, drawn as
// three layers (the largest displaced by noise) under a light that travels with the fade.
class ZQImageParticularController : public OfSceneControllerBase, public LevelStep<double> {
public:
    ZQImageParticularController();

    void setup() override;
    void update() override;
    void draw() override;
    void exit() override;
    void deviceOrientationChanged(int newOrientation) override;
    void touchDown(ofTouchEventArgs& touch) override;

    // Loads bundle image "<number>.jpg" and resizes it to the screen.
    void loadImage(int number, ofImage& image);
    // Every second pixel of the image as a point: brightness gives the depth.
    void buildPointMesh(ofMesh& mesh, const ofImage& image);
    void updateLevel();

    ofSpherePrimitive sphere;
    ofMesh meshA, meshB;
    XFade fade;
    ofImage imageA, imageB;
    ofEasyCam cam;
    ofLight light;
    NoiseMesh noiseMesh;
    std::unique_ptr<Smooth> rotationSmooth;
    float rotationAngle = 1.0f;
    std::unique_ptr<Smooth> scaleSmoothX, scaleSmoothY;
    float tilt = 0.0f;
    float angle = 0.0f;
    float orientationScaleX = 1.0f;
    float orientationScaleY = 1.0f;

private:
    bool hasImages() const;
};

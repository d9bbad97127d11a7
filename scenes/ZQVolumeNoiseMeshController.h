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
#include "scenes/XFade.h"

#include <glm/vec3.hpp>

#include <memory>
#include <vector>

// Scene 2: 300 particles wander through a four-dimensional noise field in a cube of edge 1024
// and every position they take is recorded, coloured from a photograph, until two clouds of
// 170,000 points stand; then the clouds are cross-faded, displaced by level-driven noise and
// joined to 28 anchors by lines, all into a trail buffer whose fade follows the step length.
class ZQVolumeNoiseMeshController : public OfSceneControllerBase,
                                    public LevelStep<double>,
                                    public TrailBuffer {
public:
    static constexpr int particleCount = 300;
    static constexpr std::size_t kCloudSize = 170000;
    static constexpr int kAnchorCount = 28;
    // Time scale of the field: 10.4 at program start, 0.03 for good once a first cloud is
    // complete.
    static float timeFactor;

    ZQVolumeNoiseMeshController();

    void setup() override;
    void update() override;
    void draw() override;
    void exit() override;
    void deviceOrientationChanged(int newOrientation) override;
    void touchDown(ofTouchEventArgs& touch) override;
    void stepLengthChanged(unsigned int stepMilliseconds) override;

    void growPointClouds();
    void updateLevel();
    // A recorded point's colour: the photograph's pixel under (x, y) of the cube, kept inside
    // the photograph, divided by 6; a dim grey without a photograph.
    static ofFloatColor cloudColor(const ofPixels& pixels, float x, float y);
    // The field's direction at p, each component in 0..1.
    glm::vec3 noiseField(const glm::vec3& p) const;

    std::vector<glm::vec3> particles;
    ofMesh meshA, meshB;
    float fieldTime = 0.0f;
    ofEasyCam cam;
    ofPixels pixelsA, pixelsB;
    bool fullA = false;
    bool fullB = false;
    XFade fade;
    NoiseMesh noiseMesh;
    float noiseTime = 0.5f;
    float tilt = 0.0f;
    float angle = 0.0f;
    std::unique_ptr<Smooth> rotationSmooth;
    float rotationAngle = 1.0f;
    float drive = 0.0f;
    std::vector<int> anchors;

private:
    void loadPhotograph(ofPixels& pixels);
    // One pass: every particle takes a step through the field and is recorded.
    void movePass();
    void record(const glm::vec3& p);
    void drawLines(const ofMesh& m);

    // Scratch columns of a pass, kept from pass to pass.
    std::vector<float> column_[8];
    // The floor of the noise amount is drawn for but plays no part here.
    DelayedTarget unusedFloor_;
    ofMesh lines_;
};

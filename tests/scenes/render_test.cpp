// The three scenes drawn on an offscreen GL context from the bundle's generated photographs
// and models: each shows a lit picture, grows what it should, and survives broken input.

#include "../ui/GlTestContext.h"
#include "SceneHarness.h"

#include "audio/Smooth.h"
#include "frame/AudioOut.h"
#include "platform/foundation/Bundle.h"
#include "scenes/ZQImageParticularController.h"
#include "scenes/ZQModelFadeController.h"
#include "scenes/ZQVolumeNoiseMeshController.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <type_traits>

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 375;
constexpr int kHeight = 667;

GlTestContext& context() {
    static GlTestContext gl(kWidth, kHeight);
    return gl;
}

class SceneRender : public ::testing::Test {
protected:
    void SetUp() override {
        if (!context().ok()) {
            GTEST_SKIP() << "no offscreen GL context: " << context().error();
        }
        platform::Bundle::main().setResourceDirectory(ONDIX_BUNDLE_DIR);
    }
    void TearDown() override { platform::Bundle::main().setResourceDirectory(ONDIX_BUNDLE_DIR); }

    // A level that swells and falls, as music does.
    static float level(int frame) { return 0.3f + 0.3f * static_cast<float>((frame / 20) % 3); }

    SceneHarness harness{kWidth, kHeight};
};

// A folder with only the named bundle files, some of them replaced by broken ones.
// A model with texture coordinates for every vertex and no colours at all.
constexpr const char* kColourlessModel = "ply\nformat ascii 1.0\nelement vertex 9\n"
                                         "property float x\nproperty float y\nproperty float z\n"
                                         "property float s\nproperty float t\nend_header\n"
                                         "0 0 0 0 0\n10 0 0 0.5 0\n20 0 0 1 0\n"
                                         "0 10 0 0 0.5\n10 10 0 0.5 0.5\n20 10 0 1 0.5\n"
                                         "0 20 0 0 1\n10 20 0 0.5 1\n20 20 0 1 1\n";

fs::path brokenBundle(const char* name, std::initializer_list<const char*> broken) {
    fs::path dir = fs::path(SCENES_TEST_OUT) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& entry : fs::directory_iterator(ONDIX_BUNDLE_DIR)) {
        const std::string file = entry.path().filename().string();
        if (file.ends_with(".jpg") || file.starts_with("mesh_")) {
            fs::copy_file(entry.path(), dir / file);
        }
    }
    for (const char* file : broken) {
        std::ofstream(dir / file, std::ios::trunc) << "ply\nformat ascii 1.0\nbroken";
    }
    if (std::string(name).ends_with("colourless")) {
        for (int n = 1; n <= 5; ++n) {
            std::ofstream(dir / ("mesh_" + std::to_string(n) + "_fixed"), std::ios::trunc)
                << kColourlessModel;
        }
    }
    return dir;
}

TEST_F(SceneRender, EachSceneDrawsALitPictureAfterAFewSecondsOfPlay) {
    struct Case {
        const char* name;
        std::unique_ptr<OfControllerBase> (*make)();
    };
    const Case cases[] = {
        {"scene0",
         [] { return std::unique_ptr<OfControllerBase>(new ZQImageParticularController); }},
        {"scene1", [] { return std::unique_ptr<OfControllerBase>(new ZQModelFadeController); }},
        {"scene2",
         [] { return std::unique_ptr<OfControllerBase>(new ZQVolumeNoiseMeshController); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SceneHarness::resetState();
        srandom(7);
        auto scene = c.make();
        scene->setup();
        for (int frame = 0; frame < 60; ++frame) {
            if (frame % 30 == 0) {
                scene->stepLengthChanged(2000);
            }
            harness.frame(*scene, level(frame));
        }
        harness.writePng(std::string(SCENES_TEST_OUT) + "/" + c.name + ".png");
        const auto middle = harness.region(0.1, 0.1, 0.9, 0.9);
        EXPECT_GT(middle.lit, 0.02) << "share of lit pixels";
        EXPECT_GT(middle.mean, 3.0) << "mean brightness";
    }
}

TEST_F(SceneRender, VolumeCloudsHoldExactlyTheirVerticesAndAnchorsStayInTheirBands) {
    srandom(11);
    ZQVolumeNoiseMeshController::timeFactor = 10.4f;
    ZQVolumeNoiseMeshController scene;
    scene.setup();
    ASSERT_EQ(scene.anchors.size(), 28u);
    for (int i = 0; i < 28; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(scene.anchors[static_cast<std::size_t>(i)], i * 6071);
        EXPECT_LE(scene.anchors[static_cast<std::size_t>(i)], i * 6071 + 2999);
    }
    scene.growPointClouds();
    EXPECT_TRUE(scene.fullA);
    EXPECT_FALSE(scene.fullB);
    EXPECT_EQ(scene.meshA.getNumVertices(), 170000u);
    EXPECT_EQ(scene.meshB.getNumVertices(), 130000u);
    EXPECT_FLOAT_EQ(ZQVolumeNoiseMeshController::timeFactor, 0.03f);
    scene.growPointClouds();
    EXPECT_TRUE(scene.fullB);
    EXPECT_EQ(scene.meshA.getNumVertices(), 170000u);
    EXPECT_EQ(scene.meshB.getNumVertices(), 170000u);
    EXPECT_EQ(scene.meshB.getNumColors(), 170000u);
    for (const auto& p : scene.meshA.getVertices()) {
        ASSERT_TRUE(p.x >= 0.0f && p.x <= 1024.0f && p.y >= 0.0f && p.y <= 1024.0f && p.z >= 0.0f &&
                    p.z <= 1024.0f);
    }
}

TEST_F(SceneRender, MissingOrBrokenPhotographsAndModelsLeaveTheScenesDrawing) {
    struct Case {
        const char* name;
        std::initializer_list<const char*> broken;
        std::unique_ptr<OfControllerBase> (*make)();
        bool drawsSomething;
    };
    // Every photograph a scene can pick, and every model, broken at once.
    const Case cases[] = {
        {"broken0",
         {"1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg", "6.jpg", "7.jpg", "8.jpg", "9.jpg", "10.jpg",
          "11.jpg", "12.jpg"},
         [] { return std::unique_ptr<OfControllerBase>(new ZQImageParticularController); },
         false},
        {"broken1",
         {"0.jpg", "1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg", "6.jpg", "7.jpg", "8.jpg", "9.jpg"},
         [] { return std::unique_ptr<OfControllerBase>(new ZQModelFadeController); },
         true},
        {"broken1models",
         {"mesh_1_fixed", "mesh_2_fixed", "mesh_3_fixed", "mesh_4_fixed", "mesh_5_fixed"},
         [] { return std::unique_ptr<OfControllerBase>(new ZQModelFadeController); },
         false},
        // Colouring writes only colours a model has: none here, so it draws in the current
        // colour, the fade rectangle's black.
        {"broken1colourless",
         {},
         [] { return std::unique_ptr<OfControllerBase>(new ZQModelFadeController); },
         false},
        {"broken2",
         {"2.jpg", "3.jpg", "4.jpg", "5.jpg", "6.jpg", "7.jpg", "8.jpg", "9.jpg", "10.jpg",
          "11.jpg"},
         [] { return std::unique_ptr<OfControllerBase>(new ZQVolumeNoiseMeshController); },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::Bundle::main().setResourceDirectory(brokenBundle(c.name, c.broken).string());
        SceneHarness::resetState();
        srandom(3);
        auto scene = c.make();
        scene->setup();
        for (int frame = 0; frame < 4; ++frame) {
            scene->stepLengthChanged(9000);
            harness.frame(*scene, level(frame));
        }
        // Scene 0 without photographs draws nothing, as it should; the others draw what
        // they have: models in their own colours, clouds in grey.
        const auto middle = harness.region(0.0, 0.0, 1.0, 1.0, 8);
        EXPECT_EQ(middle.lit > 0.0, c.drawsSomething) << middle.lit;
    }
}

} // namespace

namespace {

// The fade position at each end: which values turn back (doubling the step) and which pass.
TEST_F(SceneRender, FadePositionsTurnAtTheirEdges) {
    struct Case {
        int scene;
        double position;
        bool turns;
    };
    const Case cases[] = {
        {0, 0.0, true},  {0, 2.0, false}, {0, 2.1, true},      {0, 1.0, false},
        {1, 2.0, false}, {1, -2.0, true}, {1, 2.1, true},      {1, 0.0, false},
        {2, 0.0, true},  {2, 2.0, false}, {2, 2.000002, true},
    };
    audioOutL = audioOutR = 0.0f;     // silence: level 0.001, mapped 0.001
    const double step = 0.001 / 15.0; // the first average of a ring of 15 zeros
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "scene " << c.scene << " at " << c.position);
        double after = 0.0;
        float direction = 0.0f;
        if (c.scene == 0) {
            ZQImageParticularController s;
            s.levelSmooth = std::make_unique<Smooth>(15);
            s.fadePosition = c.position;
            s.updateLevel();
            after = s.fadePosition;
            direction = s.fadeDirection;
        } else if (c.scene == 1) {
            SceneHarness::resetState();
            ZQModelFadeController s;
            s.setup();
            s.fadePosition = static_cast<float>(c.position);
            s.update();
            after = s.fadePosition;
            direction = s.fadeDirection;
        } else {
            ZQVolumeNoiseMeshController s;
            s.levelSmooth = std::make_unique<Smooth>(15);
            s.fadePosition = c.position;
            s.updateLevel();
            after = s.fadePosition;
            direction = s.fadeDirection;
        }
        EXPECT_EQ(direction, c.turns ? -1.0f : 1.0f);
        const double expected = c.position + (c.turns ? -2.0 * step : step);
        EXPECT_NEAR(after, expected, 1e-6 * step + (c.scene == 1 ? 1e-6 : 0.0));
    }
}

// One level step of a fresh scene at `level`, the rotation axis preset to (9, 9, 9): the
// rotation rate and axis it leaves. The model scene steps its level inside its update.
struct LevelStepResult {
    float rotationRate;
    glm::vec3 rotationAxis;
};
template <typename Scene> LevelStepResult levelStepOf(float level) {
    audioOutL = audioOutR = level / 2.2f;
    Scene s;
    if constexpr (std::is_same_v<Scene, ZQModelFadeController>) {
        SceneHarness::resetState();
        s.setup();
        s.rotationAxis = glm::vec3(9.0f);
        s.update();
    } else {
        s.levelSmooth = std::make_unique<Smooth>(15);
        s.rotationAxis = glm::vec3(9.0f);
        s.updateLevel();
    }
    audioOutL = audioOutR = 0.0f;
    return {s.rotationRate, s.rotationAxis};
}

// The numbers in which the scenes' level steps differ: the rotation rate's range (the level
// mapped [0.001, 1.5] onto it) and the level from which a rise draws a new rotation axis.
TEST_F(SceneRender, EachSceneMapsItsOwnRotationRateAndLoudLevel) {
    struct Case {
        const char* scene;
        LevelStepResult (*step)(float);
        float level;
        double slow, fast; // the rotation rate at level 0.001 and at 1.5
        bool newAxis;
    };
    const Case cases[] = {
        {"scene0", levelStepOf<ZQImageParticularController>, 0.82f, 0.1, 3.0, false},
        {"scene0", levelStepOf<ZQImageParticularController>, 0.86f, 0.1, 3.0, true},
        {"scene1", levelStepOf<ZQModelFadeController>, 0.79f, 0.05, 4.0, false},
        {"scene1", levelStepOf<ZQModelFadeController>, 0.82f, 0.05, 4.0, true},
        {"scene2", levelStepOf<ZQVolumeNoiseMeshController>, 0.82f, 0.1, 3.0, false},
        {"scene2", levelStepOf<ZQVolumeNoiseMeshController>, 0.86f, 0.1, 3.0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scene << " at level " << c.level);
        const LevelStepResult r = c.step(c.level);
        const double expected = c.slow + (c.level - 0.001) * (c.fast - c.slow) / (1.5 - 0.001);
        EXPECT_NEAR(r.rotationRate, expected, 1e-5);
        EXPECT_EQ(r.rotationAxis != glm::vec3(9.0f), c.newAxis);
    }
}

} // namespace

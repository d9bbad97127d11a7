// The mesh cross-faders, the noise mesh, the change trigger, the delayed target and the
// step-length response, checked against the rules they follow.

#include "scenes/ChangeTrigger.h"
#include "scenes/ColorBlend.h"
#include "scenes/DelayedTarget.h"
#include "scenes/NoiseMesh.h"
#include "scenes/StepLengthResponse.h"
#include "scenes/XFade.h"
#include "scenes/XFadeModel.h"
#include "scenes/ZQVolumeNoiseMeshController.h"

#include "platform/of/Shell.h"
#include "platform/of/ofAppRunner.h"
#include "platform/of/ofMath.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Vertex i sits at (offset+i, 2i, -i). Red steps by 0.2 and repeats every five vertices, while
// alpha rises 0.1 per vertex. With `colours` false the mesh has no colours at all.
ofMesh pointMesh(int count, float offset, bool colours = true) {
    ofMesh m;
    for (int i = 0; i < count; ++i) {
        m.addVertex({offset + i, 2.0f * i, -1.0f * i});
        if (colours) {
            m.addColor(ofFloatColor(0.2f * (i % 5), 0.5f, 1.0f, 0.25f + 0.1f * i));
        }
    }
    return m;
}

// Compares against exact byte steps (n/255), so the result must land on a byte value.
void expectColor(const ofFloatColor& c, int r, int g, int b, int a) {
    EXPECT_FLOAT_EQ(c.r, r / 255.0f);
    EXPECT_FLOAT_EQ(c.g, g / 255.0f);
    EXPECT_FLOAT_EQ(c.b, b / 255.0f);
    EXPECT_FLOAT_EQ(c.a, a / 255.0f);
}

TEST(ColorBlend, EachTermTruncatesToBytesBeforeTheSaturatingSum) {
    const ofFloatColor red(1.0f, 0.0f, 0.0f, 1.0f);
    const ofFloatColor blue(0.0f, 0.0f, 1.0f, 0.5f);
    const ofFloatColor white(1.0f, 1.0f, 1.0f, 1.0f);
    {
        SCOPED_TRACE("red and blue at 0.5: 127 each, a's alpha");
        expectColor(blendColors(red, blue, 0.5f), 127, 0, 127, 255);
    }
    {
        SCOPED_TRACE("b's alpha when b's term comes first");
        expectColor(blendColors(red, blue, 0.5f, true), 127, 0, 127, 127);
    }
    {
        SCOPED_TRACE("two equal colours at 0.5 lose a step");
        // 255 × 0.5 = 127.5 truncates to 127, and the two terms sum to 254.
        expectColor(blendColors(white, white, 0.5f), 254, 254, 254, 255);
    }
    {
        SCOPED_TRACE("beyond 1 the a term is clamped at 0 and b's saturates");
        // The a term uses 1 - 1.8 = -0.8, which is clamped to 0. White × 1.8 would be 459, which
        // saturates at 255.
        expectColor(blendColors(red, white, 1.8f), 255, 255, 255, 255);
    }
}

// The result copies the mesh with fewer vertices, including its mode; on equal counts it copies b.
// Every vertex is then interpolated. At t = 0 and t = 1 the ends must match exactly.
TEST(XFade, CopiesTheShorterMeshAndBlendsEveryVertex) {
    struct Case {
        int countA, countB;
        float t;
        bool expectA; // the result is a copy of a (else of b)
    };
    const Case cases[] = {
        {3, 5, 0.0f, true}, {3, 5, 1.0f, true}, {5, 5, 0.5f, false}, {6, 4, 0.25f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.countA << " and " << c.countB << " at " << c.t);
        ofMesh a = pointMesh(c.countA, 0.0f);
        ofMesh b = pointMesh(c.countB, 10.0f);
        a.setMode(OF_PRIMITIVE_POINTS);
        b.setMode(OF_PRIMITIVE_LINES);
        XFade fade;
        const ofMesh& r = fade.fadeVerticesAndColors(a, b, c.t);
        ASSERT_EQ(r.getNumVertices(), static_cast<std::size_t>(std::min(c.countA, c.countB)));
        EXPECT_EQ(r.getMode(), c.expectA ? OF_PRIMITIVE_POINTS : OF_PRIMITIVE_LINES);
        for (std::size_t i = 0; i < r.getNumVertices(); ++i) {
            const glm::vec3 va = a.getVertex(i);
            const glm::vec3 vb = b.getVertex(i);
            if (c.t == 0.0f) {
                EXPECT_EQ(r.getVertex(i), va);
            } else if (c.t == 1.0f) {
                EXPECT_EQ(r.getVertex(i), vb);
            } else {
                EXPECT_NEAR(r.getVertex(i).x, va.x + (vb.x - va.x) * c.t, 1e-5f);
                EXPECT_NEAR(r.getVertex(i).y, va.y + (vb.y - va.y) * c.t, 1e-5f);
            }
        }
    }
}

// With colours 0 and 1 at 0.5, each channel is 127.5, truncated to 127. The alpha terms are 127
// each and sum to 255 (a byte 128 would have made it saturate to 255 as well).
TEST(XFade, BlendsTheLastOfOneHundredSeventyThousandVertices) {
    const std::size_t n = 170000;
    ofMesh a;
    ofMesh b;
    for (std::size_t i = 0; i < n; ++i) {
        a.addVertex({0.0f, 0.0f, 0.0f});
        a.addColor(ofFloatColor(0.0f, 0.0f, 0.0f, 1.0f));
        b.addVertex({2.0f, 4.0f, 8.0f});
        b.addColor(ofFloatColor(1.0f, 1.0f, 1.0f, 1.0f));
    }
    XFade fade;
    const ofMesh& r = fade.fadeVerticesAndColors(a, b, 0.5f);
    EXPECT_EQ(r.getVertex(n - 1), glm::vec3(1.0f, 2.0f, 4.0f));
    expectColor(r.getColor(n - 1), 127, 127, 127, 255);
}

// Only the colours both meshes have are blended. Past that point the result keeps the copied
// mesh's own colours.
TEST(XFade, MeshesWithoutColoursForEveryVertexAreNeverReadPastTheirColours) {
    struct Case {
        const char* name;
        ofMesh a, b;
    };
    ofMesh half = pointMesh(6, 0.0f);
    // Six vertices but only two colours.
    half.getColors().resize(2);
    const Case cases[] = {
        {"b has no colours", pointMesh(3, 0.0f), pointMesh(5, 1.0f, false)},
        {"a has no colours", pointMesh(5, 0.0f, false), pointMesh(5, 1.0f)},
        {"a has fewer colours than vertices", half, pointMesh(6, 1.0f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        XFade fade;
        const ofMesh& r = fade.fadeVerticesAndColors(c.a, c.b, 0.5f);
        // a is copied only when it is strictly shorter; otherwise b is.
        const ofMesh& copied = c.a.getNumVertices() < c.b.getNumVertices() ? c.a : c.b;
        ASSERT_EQ(r.getNumColors(), copied.getNumColors());
        const std::size_t both = std::min(c.a.getNumColors(), c.b.getNumColors());
        for (std::size_t i = both; i < r.getNumColors(); ++i) {
            EXPECT_EQ(r.getColor(i), copied.getColor(i)) << i; // kept as copied
        }
        XFadeModel model;
        // Mode 7 on an empty previous result still counts the blended colours in fadeCount, while
        // the result stays with no vertices.
        model.morphColors(c.a, c.b, 7, 0.5f); // into an empty previous result
        EXPECT_EQ(model.fadeCount, static_cast<int>(both));
        EXPECT_EQ(model.result.getNumVertices(), 0u);
    }
}

// Mode 1 takes b's shape, mode 0 takes a's shape, and at c = 0 the colours are all a's.
TEST(XFadeModel, KeepsTheChosenShapeAndSwingsTheColours) {
    ofMesh a = pointMesh(4, 0.0f);
    ofMesh b = pointMesh(4, 100.0f);
    for (auto& c : a.getColors()) {
        c = ofFloatColor(1.0f, 0.0f, 0.0f, 1.0f);
    }
    for (auto& c : b.getColors()) {
        c = ofFloatColor(0.0f, 0.0f, 1.0f, 1.0f);
    }
    XFadeModel fade;
    const ofMesh& r = fade.morphColors(a, b, 1, 0.0f);
    EXPECT_EQ(fade.fadeCount, 4);
    EXPECT_EQ(r.getVertex(3), b.getVertex(3));  // b's shape
    expectColor(r.getColor(3), 255, 0, 0, 255); // a's colours
    // c = 1: f = |sin(1.57)| = 0.9999997, so b's blue truncates to 254.
    fade.morphColors(a, b, 0, 1.0f);
    EXPECT_EQ(fade.result.getVertex(0), a.getVertex(0));
    expectColor(fade.result.getColor(0), 0, 0, 254, 255);
    // Another mode keeps the previous shape and blends into it.
    fade.morphColors(b, a, 5, 0.0f);
    EXPECT_EQ(fade.result.getVertex(0), a.getVertex(0));
    expectColor(fade.result.getColor(0), 0, 0, 255, 255);
}

// Returns true on the first call and whenever the input differs from the one before.
TEST(ChangeTrigger, ReportsTheFirstCallAndEveryChange) {
    ChangeTrigger trigger;
    const int inputs[] = {0, 0, 1, 1, 0};
    const bool expected[] = {true, false, true, false, true};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(trigger.changed(inputs[i]), expected[i]) << "call " << i;
    }
}

TEST(NoiseMesh, MovesXThenYThenZAsTheScalarNoiseDoesAndNothingWithAmountZero) {
    ofMesh source = pointMesh(37, -20.0f); // not a multiple of any lane width
    source.getVertices()[5] = {1024.0f, 0.0f, -0.5f};
    // The frame time is fixed once, so T matches the time applyNoise reads.
    platform::of::Shell::shared().beginFrameTime();
    const float T = ofGetElapsedTimef();
    for (float amount : {0.0f, 10.0f, 180.0f}) {
        SCOPED_TRACE(amount);
        NoiseMesh noise;
        noise.setAmount(amount);
        const ofMesh& moved = noise.applyNoise(source);
        ASSERT_EQ(moved.getNumVertices(), source.getNumVertices());
        EXPECT_EQ(moved.getColors(), source.getColors());
        for (std::size_t i = 0; i < source.getNumVertices(); ++i) {
            const glm::vec3 p = source.getVertex(i);
            const float s = 5.0f;
            const float w = T / 5.0f;
            float x = p.x + ofSignedNoise(p.x / s, p.y / s, p.z / s, w) * amount;
            // y's noise uses the already moved x, and z's uses the moved x and y. Exact equality
            // needs this same order.
            float y = p.y + ofSignedNoise(p.z / s, x / s, p.y / s, w) * amount;
            float z = p.z + ofSignedNoise(y / s, p.z / s, x / s, w) * amount;
            if (amount == 0.0f) {
                EXPECT_EQ(moved.getVertex(i), p) << i;
            } else {
                EXPECT_EQ(moved.getVertex(i), glm::vec3(x, y, z)) << i;
            }
        }
    }
}

// The aggregate is {count, current, target}. next returns current for `count` calls, then target
// from then on. A count of 0 gives target at once.
TEST(DelayedTarget, HoldsTheCurrentValueForCountFrames) {
    for (int count : {0, 4}) {
        SCOPED_TRACE(count);
        DelayedTarget d{count, 255.0f, 15.0f};
        for (int frame = 1; frame <= count; ++frame) {
            EXPECT_EQ(d.next(), 255.0f) << frame;
        }
        EXPECT_EQ(d.next(), 15.0f); // frame count + 1
        EXPECT_EQ(d.next(), 15.0f);
    }
}

// A seed whose first random() is (or is not) divisible by 5.
unsigned seedWhoseFirstDraw(bool divisibleByFive) {
    // Seeds from 1 upward until the first draw matches. It reseeds on every try, so the caller
    // must seed again before the draw it tests.
    for (unsigned seed = 1;; ++seed) {
        srandom(seed);
        if ((random() % 5 == 0) == divisibleByFive) {
            return seed;
        }
    }
}

// Rows by step length: under 1000 ms, no change; 1000 to 3000 ms, count 4, trail 15, floor 5 to
// 11; 3001 to 7999 ms, trail 35, floor 20; 8000 ms and up, count 40 to 59, trail 25, floor 10. A
// level of 0.01 or below, or a first draw divisible by 5, gives count 0, trail 255 and floor 1.
TEST(StepLengthResponse, ChoosesTheRowByStepLengthWhenThereIsSound) {
    struct Case {
        unsigned ms;
        float level;
        bool fifth; // the first draw divisible by 5
        int count;  // -1: 40 to 59
        float trail;
        float floorLow, floorHigh;
    };
    const Case cases[] = {
        {999, 0.5f, false, 0, 255.0f, 1.0f, 1.0f},   {1000, 0.5f, false, 4, 15.0f, 5.0f, 11.0f},
        {3000, 0.5f, false, 4, 15.0f, 5.0f, 11.0f},  {3001, 0.5f, false, 0, 35.0f, 20.0f, 20.0f},
        {7999, 0.5f, false, 0, 35.0f, 20.0f, 20.0f}, {8000, 0.5f, false, -1, 25.0f, 10.0f, 10.0f},
        {8000, 0.01f, false, 0, 255.0f, 1.0f, 1.0f}, // level not above 0.01
        {8000, 0.5f, true, 0, 255.0f, 1.0f, 1.0f},   // one report in five
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ms << " ms, level " << c.level);
        srandom(seedWhoseFirstDraw(c.fifth));
        DelayedTarget trail{7, 255.0f, 255.0f};
        DelayedTarget floor{7, 1.0f, 1.0f};
        respondToStepLength(c.ms, c.level, trail, floor);
        if (c.count < 0) {
            EXPECT_GE(trail.count, 40);
            EXPECT_LE(trail.count, 59);
        } else {
            EXPECT_EQ(trail.count, c.count);
        }
        // Both targets always get the same count.
        EXPECT_EQ(floor.count, trail.count);
        EXPECT_EQ(trail.target, c.trail);
        EXPECT_GE(floor.target, c.floorLow);
        EXPECT_LE(floor.target, c.floorHigh);
        EXPECT_EQ(trail.current, 255.0f); // never written by the response
    }
}

// Each expected value is the pixel's channel divided by 6 and truncated: 255 / 6 = 42.5 gives 42,
// and 60, 120, 180 give 10, 20, 30. With no pixels, the result is a fixed grey of 42.
TEST(VolumeCloudColor, StaysInsideThePhotographAndNeedsNoPixels) {
    ofPixels pixels;
    pixels.allocate(2, 2, 3);
    pixels.setColor(0, 0, ofColor(60, 120, 180));
    pixels.setColor(1, 1, ofColor(255, 6, 12));
    // The cube's far corner maps one past the last pixel: the last one is read.
    const ofFloatColor corner = ZQVolumeNoiseMeshController::cloudColor(pixels, 1024.0f, 1024.0f);
    expectColor(corner, 42, 1, 2, 255);
    expectColor(ZQVolumeNoiseMeshController::cloudColor(pixels, 0.0f, 0.0f), 10, 20, 30, 255);
    const ofFloatColor none = ZQVolumeNoiseMeshController::cloudColor(ofPixels(), 1024.0f, 0.0f);
    expectColor(none, 42, 42, 42, 255);
}

} // namespace

namespace {

// The blend as the colour classes compute it, term by term: the reference for the
// channel-by-channel form the faders use.
ofFloatColor blendThroughColorClasses(const ofFloatColor& a, const ofFloatColor& b, float f,
                                      bool alphaOfB) {
    // Each term is converted to bytes on its own before the sum, which is where truncation
    // happens.
    ofColor termA;
    termA.copyFrom(a * (1.0f - f));
    ofColor termB;
    termB.copyFrom(b * f);
    ofFloatColor out;
    out.copyFrom(alphaOfB ? termB + termA : termA + termB);
    return out;
}

TEST(ColorBlend, EqualsTheColourClassesOperationsOverAGrid) {
    // The values go past 1 and include 0.5019608 (128/255). The factors go below 0, above 1, and
    // just under 1. That makes 9 × 9 × 8 × 2 = 1296 blends.
    const float values[] = {0.0f, 0.1f, 0.25f, 0.5f, 0.5019608f, 0.75f, 0.999f, 1.0f, 1.5f};
    const float factors[] = {-0.2f, 0.0f, 0.3f, 0.5f, 0.9999997f, 1.0f, 1.7f, 2.0f};
    for (float f : factors) {
        for (float x : values) {
            for (float y : values) {
                for (bool alphaOfB : {false, true}) {
                    const ofFloatColor a(x, y, 1.0f - x, y);
                    const ofFloatColor b(y, x, x * 0.5f, x);
                    const ofFloatColor got = blendColors(a, b, f, alphaOfB);
                    const ofFloatColor want = blendThroughColorClasses(a, b, f, alphaOfB);
                    // ASSERT stops at the first mismatch, instead of reporting up to 1296
                    // failures.
                    ASSERT_EQ(got, want) << x << " " << y << " at " << f;
                }
            }
        }
    }
}

} // namespace

// The drawing helpers the scenes call, on an offscreen GL context, read back pixel by pixel.

#include "../ui/GlTestContext.h"

#include "platform/of/ofColor.h"
#include "platform/of/ofGraphics.h"
#include "platform/of/ofMesh.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace {

// Side of the square viewport, context and projection; every pixel a test samples must lie below
// 64.
constexpr int kSize = 64;

class Graphics : public ::testing::Test {
protected:
    // Skips when no context exists, else resets the viewport, turns blending and depth testing off
    // so drawn colours land unmixed, clears to opaque black and sets up the screen projection that
    // the drawing coordinates rely on.
    void SetUp() override {
        if (!gl().ok()) {
            GTEST_SKIP() << "no offscreen GL context: " << gl().error();
        }
        glViewport(0, 0, kSize, kSize);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        gl().clear(0.0f, 0.0f, 0.0f, 1.0f);
        ofSetupScreenPerspective(kSize, kSize);
    }
    // A function-local static, so one context is made on first use and shared by every test of the
    // fixture.
    static GlTestContext& gl() {
        static GlTestContext context(kSize, kSize);
        return context;
    }
};

TEST_F(Graphics, BackgroundClearsToTheGivenBytes) {
    struct Case {
        int r, g, b, a;
    };
    // Each case overwrites the whole frame, so no case depends on the one before; a tolerance of 1
    // allows for byte-to-float rounding.
    for (const Case c : {Case{0, 0, 255, 255}, Case{200, 100, 50, 255}, Case{0, 0, 0, 255}}) {
        SCOPED_TRACE(testing::Message() << c.r << " " << c.g << " " << c.b);
        ofBackground(c.r, c.g, c.b, c.a);
        const auto p = gl().pixel(10, 10);
        EXPECT_NEAR(p[0], c.r, 1);
        EXPECT_NEAR(p[1], c.g, 1);
        EXPECT_NEAR(p[2], c.b, 1);
    }
    // The two-argument form gives one grey plus alpha, so green reads 128 like red and blue.
    ofBackground(128, 255);
    EXPECT_NEAR(gl().pixel(3, 3)[1], 128, 1);
}

TEST_F(Graphics, RectanglesFillOrOutlineInTheColourSet) {
    ofSetColor(ofColor(10, 200, 30));
    ofFill();
    ofDrawRectangle(8.0f, 8.0f, 20.0f, 20.0f);
    EXPECT_EQ(gl().pixel(18, 18), (std::array<int, 4>{10, 200, 30, 255}));
    ofSetColor(ofColor(250, 0, 0), 255);
    ofNoFill();
    ofDrawRectangle(34.0f, 34.0f, 20.0f, 20.0f);
    // Pixel (44, 44) is the centre of the square from 34 to 54, so its red stays 0 unless the
    // inside was filled.
    EXPECT_EQ(gl().pixel(44, 44)[0], 0) << "an outline leaves the middle alone";
    // Fill mode is put back so the outline setting does not carry into later tests.
    ofFill();
}

TEST_F(Graphics, MeshesOfMoreThan65536PointsDrawWholeWithTheirIndices) {
    // 70,000 points, all but the last far off screen; the last index names the one point
    // inside. A 16-bit index would wrap to 4,464 and miss it.
    ofMesh mesh;
    mesh.setMode(OF_PRIMITIVE_POINTS);
    const std::size_t n = 70000;
    for (std::size_t i = 0; i < n; ++i) {
        mesh.addVertex(i + 1 == n ? glm::vec3(32.5f, 32.5f, 0.0f) : glm::vec3(-500.0f, 0.0f, 0.0f));
        mesh.addColor(ofFloatColor(0.0f, 1.0f, 0.0f, 1.0f));
        mesh.addIndex(static_cast<ofIndexType>(i));
    }
    glPointSize(3.0f);
    mesh.draw();
    EXPECT_EQ(gl().pixel(32, 31)[1], 255);
    // Changed vertices go to the buffer again before the next draw.
    gl().clear(0.0f, 0.0f, 0.0f, 1.0f);
    mesh.getVertices()[n - 1] = glm::vec3(10.5f, 10.5f, 0.0f);
    mesh.draw();
    EXPECT_EQ(gl().pixel(10, 9)[1], 255);
    // Green 0 at the old spot shows the earlier position is no longer drawn after the clear.
    EXPECT_EQ(gl().pixel(32, 31)[1], 0);
    // A copy draws from buffers of its own.
    ofMesh copy = mesh;
    gl().clear(0.0f, 0.0f, 0.0f, 1.0f);
    copy.draw();
    EXPECT_EQ(gl().pixel(10, 9)[1], 255);
}

TEST_F(Graphics, SeparateSpecularLightSwitchesTheLightModel) {
    ofEnableSeparateSpecularLight();
    GLint mode = 0;
    // Reads the fixed-function light model from GL itself, so the helpers must change GL state,
    // not just a flag of their own.
    glGetIntegerv(GL_LIGHT_MODEL_COLOR_CONTROL, &mode);
    EXPECT_EQ(mode, GL_SEPARATE_SPECULAR_COLOR);
    ofDisableSeparateSpecularLight();
    glGetIntegerv(GL_LIGHT_MODEL_COLOR_CONTROL, &mode);
    EXPECT_EQ(mode, GL_SINGLE_COLOR);
}

TEST(ColorDivision, DividesRedGreenBlueAndKeepsAlpha) {
    // 255 / 6 is 42.5 and comes back as 42; 6 / 6 and 12 / 6 give 1 and 2, while alpha 200 is left
    // as is.
    const ofColor c = ofColor(255, 6, 12, 200) / 6.0f;
    EXPECT_EQ(c, ofColor(42, 1, 2, 200));
    EXPECT_EQ(ofColor(9, 9, 9, 9) / 0.0f, ofColor(9, 9, 9, 9)) << "no division by zero";
    // 0.6 / 0.5 is 1.2, held at 1.0; 0.3 / 0.5 gives 0.6; alpha 0.5 is not divided.
    const ofFloatColor f = ofFloatColor(0.6f, 0.3f, 0.9f, 0.5f) / 0.5f;
    EXPECT_FLOAT_EQ(f.r, 1.0f); // clamped
    EXPECT_FLOAT_EQ(f.g, 0.6f);
    EXPECT_FLOAT_EQ(f.a, 0.5f);
}

} // namespace

// Compositing the view tree with OpenGL in an offscreen context.

#include "GlTestContext.h"

#include "platform/ui/Compositor.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

#include <GL/gl.h>
#include <cairo.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

namespace {

using ui::Rect;
using Pixel = std::array<int, 4>;

// Matches red, green and blue within 3 of 255 each; alpha is not compared.
MATCHER_P(NearColour, expected, "") {
    for (int i = 0; i < 3; ++i) {
        if (std::abs(arg[i] - expected[i]) > 3) {
            return false;
        }
    }
    return true;
}

class CompositorTest : public ::testing::Test {
protected:
    // One GL context serves the whole suite and is created before its first test.
    static void SetUpTestSuite() { gl = new GlTestContext(200, 200); }
    static void TearDownTestSuite() {
        delete gl;
        gl = nullptr;
    }

    void SetUp() override {
        if (!gl->ok()) {
            // Without an offscreen driver the constructor leaves ok() false, and each test is
            // skipped with SDL's message.
            GTEST_SKIP() << "no offscreen GL context: " << gl->error();
        }
        compositor = std::make_unique<ui::Compositor>();
        // 100 x 100 points at scale 2 fill the 200 x 200 pixels.
        window = std::make_shared<ui::Window>(Rect{0, 0, 100, 100});
    }
    void TearDown() override { compositor.reset(); }

    void frame() {
        // Clears to opaque black, then draws the window's 100 x 100 points into 200 x 200 pixels
        // at scale 2.
        gl->clear(0, 0, 0, 1);
        compositor->draw(*window, 200, 200, 2.0f);
    }
    // The pixel at a point (x, y) in window points.
    Pixel at(double x, double y) const {
        // Points are doubled and truncated: (39.6, 59.6) becomes pixel (79, 119).
        return gl->pixel(static_cast<int>(x * 2), static_cast<int>(y * 2));
    }

    static GlTestContext* gl;
    std::unique_ptr<ui::Compositor> compositor;
    std::shared_ptr<ui::Window> window;
};

GlTestContext* CompositorTest::gl = nullptr;

TEST_F(CompositorTest, ColourAndAlphaLandAtTheRightPixels) {
    auto red = std::make_shared<ui::View>(Rect{10, 20, 30, 40});
    red->setBackgroundColor({1, 0, 0, 1});
    red->setAlpha(0.5f);
    window->addSubview(red);
    auto green = std::make_shared<ui::View>(Rect{20, 0, 10, 10}); // inside red: (30..40, 20..30)
    green->setBackgroundColor({0, 1, 0, 0.5f});
    red->addSubview(green);
    frame();

    // Red at half alpha over black gives about 255 × 0.5 = 128; green at half alpha inside it then
    // covers a quarter, leaving 128 × 0.75 = 96 red and 255 × 0.25 ≈ 64 green.
    EXPECT_THAT(at(12, 50), NearColour(Pixel{128, 0, 0}));
    EXPECT_THAT(at(10.0, 20.0), NearColour(Pixel{128, 0, 0})) << "top-left pixel inside";
    // The red rect covers points 10..40 by 20..60, pixels 20..79 by 40..119, so (39.6, 59.6) at
    // pixel (79, 119) is its last pixel and (9.6, 50) at pixel 19 falls just left of it.
    EXPECT_THAT(at(39.6, 59.6), NearColour(Pixel{128, 0, 0})) << "bottom-right pixel inside";
    EXPECT_THAT(at(9.6, 50), NearColour(Pixel{0, 0, 0}));
    EXPECT_THAT(at(40.0, 50), NearColour(Pixel{0, 0, 0}));
    EXPECT_THAT(at(25, 60.0), NearColour(Pixel{0, 0, 0}));
    // Alpha multiplies down the tree: green at 0.5 inside red at 0.5 covers a quarter.
    EXPECT_THAT(at(35, 25), NearColour(Pixel{96, 64, 0}));

    red->setHidden(true);
    frame();
    EXPECT_THAT(at(12, 50), NearColour(Pixel{0, 0, 0}));
    EXPECT_THAT(at(35, 25), NearColour(Pixel{0, 0, 0}));
}

TEST_F(CompositorTest, RotationMovesPixels) {
    auto bar = std::make_shared<ui::View>(Rect{20, 45, 60, 10}); // centre (50, 50)
    bar->setBackgroundColor({1, 1, 1, 1});
    window->addSubview(bar);
    frame();
    // The 60 x 10 bar centred on (50, 50) spans x 20..80 at y 45..55; turned 90 degrees it spans y
    // 20..80 at x 45..55.
    EXPECT_THAT(at(25, 50), NearColour(Pixel{255, 255, 255}));
    EXPECT_THAT(at(50, 25), NearColour(Pixel{0, 0, 0}));

    bar->setTransform(ui::Transform::rotation(M_PI / 2));
    frame();
    EXPECT_THAT(at(25, 50), NearColour(Pixel{0, 0, 0}));
    EXPECT_THAT(at(50, 25), NearColour(Pixel{255, 255, 255}));
    EXPECT_THAT(at(50, 75), NearColour(Pixel{255, 255, 255}));

    // 45 degrees: a point on the diagonal is covered, one on the old axis is not.
    bar->setTransform(ui::Transform::rotation(M_PI / 4));
    frame();
    // At 45 degrees (65, 65) is about 21 points along the bar from the centre, within its half
    // length 30, while (75, 50) lies about 17.7 points off the bar's axis, beyond its half width
    // 5.
    EXPECT_THAT(at(65, 65), NearColour(Pixel{255, 255, 255}));
    EXPECT_THAT(at(75, 50), NearColour(Pixel{0, 0, 0}));
}

TEST_F(CompositorTest, ImagesAreStretchedOverTheirViews) {
    const std::uint8_t rgba[] = {255, 0, 0, 255, 0, 0, 255, 255}; // red | blue
    // A 2 x 1 image stretched over the 40-point frame from x 10 to 50: its left pixel covers
    // 10..30 and its right one 30..50.
    auto image = ui::Image::fromRGBA(2, 1, rgba);
    auto view = std::make_shared<ui::ImageView>(image);
    EXPECT_EQ(view->frame(), (Rect{0, 0, 2, 1})) << "sized to its image";
    view->setFrame({10, 10, 40, 20});
    window->addSubview(view);
    frame();
    EXPECT_THAT(at(14, 20), NearColour(Pixel{255, 0, 0}));
    EXPECT_THAT(at(46, 20), NearColour(Pixel{0, 0, 255}));
    EXPECT_THAT(at(60, 20), NearColour(Pixel{0, 0, 0}));
}

TEST_F(CompositorTest, ContentIsDrawnOnceUntilItChanges) {
    auto label = std::make_shared<ui::Label>(Rect{0, 0, 100, 40});
    label->setText("ONDIX");
    label->setFontSize(30);
    label->setTextColor({1, 1, 1, 1});
    label->setTextAlignment(ui::TextAlignment::Center);
    window->addSubview(label);
    frame();
    // Stats count the latest draw only: the first frame renders the label once, later ones show 0
    // until something changes.
    EXPECT_EQ(compositor->stats().contentRedraws, 1u);
    int lit = 0;
    for (int x = 0; x < 100; ++x) {
        // Counts pixels along the text's middle row whose red is above half.
        lit += at(x, 20)[0] > 128;
    }
    EXPECT_GT(lit, 5) << "the text shows";
    EXPECT_THAT(at(2, 2), NearColour(Pixel{0, 0, 0}));

    frame();
    EXPECT_EQ(compositor->stats().contentRedraws, 0u) << "nothing changed";
    label->setAlpha(0.5f);
    label->setCenter({60, 60});
    frame();
    EXPECT_EQ(compositor->stats().contentRedraws, 0u) << "alpha and position need no redraw";
    label->setText("ONDIX!");
    frame();
    EXPECT_EQ(compositor->stats().contentRedraws, 1u);
    // A width change from 100 to 80 points needs a new rendering of the text.
    label->setFrame({0, 0, 80, 40});
    frame();
    EXPECT_EQ(compositor->stats().contentRedraws, 1u) << "a new size redraws";

    const std::size_t cached = compositor->stats().texturesCached;
    label->removeFromSuperview();
    label.reset();
    frame();
    // Once the view is gone, the next draw drops its cached texture.
    EXPECT_EQ(compositor->stats().texturesCached, cached - 1) << "a dead view's texture goes";
}

TEST_F(CompositorTest, CustomDrawingGoesThroughCairo) {
    struct Box : ui::View {
        // Marked for display on creation so the first frame calls draw.
        explicit Box(Rect r) : ui::View(r) { setNeedsDisplay(); }
        void draw(cairo_t* cr, Rect) override {
            cairo_set_source_rgba(cr, 0, 0, 1, 1);
            cairo_rectangle(cr, 2, 2, 16, 16);
            cairo_fill(cr);
        }
    };
    window->addSubview(std::make_shared<Box>(Rect{50, 50, 20, 20}));
    frame();
    // Cairo works in the view's own points here: (60, 60) is (10, 10) in the box, inside the
    // filled 2..18 square, and (51, 51) is (1, 1), outside it.
    EXPECT_THAT(at(60, 60), NearColour(Pixel{0, 0, 255}));
    EXPECT_THAT(at(51, 51), NearColour(Pixel{0, 0, 0})) << "outside the drawn rectangle";
}

TEST_F(CompositorTest, LeavesTheScenesGlStateAsItFoundIt) {
    // Non-default GL state is set first, and each piece is checked after a draw that fills a view
    // and renders a label.
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glViewport(0, 0, 50, 60);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 1, 0, 1, -5, 5);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(3, 4, 5);
    glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
    glPointSize(6.0f);

    auto view = std::make_shared<ui::View>(Rect{0, 0, 50, 50});
    view->setBackgroundColor({1, 1, 1, 1});
    window->addSubview(view);
    auto label = std::make_shared<ui::Label>(Rect{0, 50, 50, 50});
    label->setText("x");
    window->addSubview(label);
    // Called directly rather than through frame(), so nothing but the compositor runs between
    // setting the state and checking it.
    compositor->draw(*window, 200, 200, 2.0f);

    GLint value[4] = {};
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    glGetIntegerv(GL_BLEND_SRC, value);
    EXPECT_EQ(value[0], GL_SRC_ALPHA);
    glGetIntegerv(GL_BLEND_DST, value);
    EXPECT_EQ(value[0], GL_ONE);
    glGetIntegerv(GL_VIEWPORT, value);
    EXPECT_EQ(value[2], 50);
    EXPECT_EQ(value[3], 60);
    glGetIntegerv(GL_MATRIX_MODE, value);
    EXPECT_EQ(value[0], GL_MODELVIEW);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, value);
    EXPECT_EQ(static_cast<GLuint>(value[0]), texture);
    // The modelview's translation sits in elements 12 to 14; glOrtho(0, 1, ...) gives the
    // projection's first element 2 / (1 - 0) = 2.
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_FLOAT_EQ(m[12], 3.0f);
    EXPECT_FLOAT_EQ(m[14], 5.0f);
    glGetFloatv(GL_PROJECTION_MATRIX, m);
    EXPECT_FLOAT_EQ(m[0], 2.0f);
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(colour[1], 0.5f);
    GLfloat pointSize = 0;
    glGetFloatv(GL_POINT_SIZE, &pointSize);
    EXPECT_FLOAT_EQ(pointSize, 6.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // The context is shared by the suite, so the test undoes its own changes.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glViewport(0, 0, 200, 200);
    glDeleteTextures(1, &texture);
}

} // namespace

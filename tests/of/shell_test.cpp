// The desktop shell on a real GL context (SDL offscreen driver, EGL, Mesa), in virtual time:
// the frame (scene, then controls, then swap), screenshots, the life cycle, touches and
// orientation as the app sees them.

#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Screen.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/of/AppNotifications.h"
#include "platform/of/Overlay.h"
#include "platform/of/Shell.h"
#include "platform/of/ofAppRunner.h"
#include "platform/of/ofEasyCam.h"
#include "platform/of/ofFbo.h"
#include "platform/of/ofGraphics.h"
#include "platform/of/ofLight.h"
#include "platform/of/ofMesh.h"
#include "platform/of/ofSpherePrimitive.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using platform::NotificationCenter;
using platform::RunLoop;
using platform::of::Shell;

namespace {

struct Rgb {
    int r, g, b;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}

void quad(float x0, float y0, float x1, float y1) {
    glBegin(GL_QUADS);
    glVertex2f(x0, y0);
    glVertex2f(x1, y0);
    glVertex2f(x1, y1);
    glVertex2f(x0, y1);
    glEnd();
}

// What the app heard; it outlives the app, which the shell destroys at the end of the run.
struct Record {
    std::vector<std::string> log;
    std::vector<double> updateTimes;
    std::vector<float> rates;
};

// Draws a red square in the top left corner of the GL view (screen coordinates, y down) and
// records what the shell tells it.
class ProbeApp : public ofBaseApp {
public:
    explicit ProbeApp(Record& r) : r_(r) {}
    void setup() override {
        r_.log.push_back("setup");
        ofBackground(0, 0, 255);
    }
    void update() override {
        r_.updateTimes.push_back(platform::Clock::now());
        r_.rates.push_back(ofGetFrameRate());
    }
    void draw() override {
        ofSetColor(255, 0, 0);
        quad(0, 0, 20, 20);
    }
    void exit() override { r_.log.push_back("exit"); }
    void touchDown(ofTouchEventArgs& t) override {
        r_.log.push_back("down " + std::to_string(t.id) + " " + std::to_string(int(t.x)) + " " +
                         std::to_string(int(t.y)));
    }
    void touchUp(ofTouchEventArgs& t) override {
        r_.log.push_back("up " + std::to_string(t.id) + " " + std::to_string(int(t.x)) + " " +
                         std::to_string(int(t.y)));
    }
    void touchCancelled(ofTouchEventArgs& t) override {
        r_.log.push_back("cancel " + std::to_string(t.id));
    }
    void lostFocus() override { r_.log.push_back("lostFocus"); }
    void gotFocus() override { r_.log.push_back("gotFocus"); }
    void gotMemoryWarning() override { r_.log.push_back("memoryWarning"); }
    void deviceOrientationChanged(int o) override {
        r_.log.push_back("orientation " + std::to_string(o));
    }

private:
    Record& r_;
};

// Controls: a green square in the bottom right corner, drawn in window pixels; takes the
// touches in the top 50 points.
class ProbeOverlay : public platform::of::Overlay {
public:
    bool touchBegan(int, float, float y) override { return y < 50.0f; }
    void touchMoved(int, float, float) override {}
    void touchEnded(int, float, float) override { ++taps; }
    void touchCancelled(int) override {}
    void beginFrame() override { ++frames; }
    void draw(int w, int h, float) override {
        glMatrixMode(GL_PROJECTION);
        glOrtho(0, w, h, 0, -1, 1);
        glColor3ub(0, 255, 0);
        quad(static_cast<float>(w - 30), static_cast<float>(h - 30), static_cast<float>(w),
             static_cast<float>(h));
    }
    void contextWillClose() override { closed = true; }
    int frames = 0;
    int taps = 0;
    bool closed = false;
};

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Clock::enableVirtual();
        RunLoop::main().reset();
        NotificationCenter::defaultCenter().reset();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        out = fs::current_path() / "shell_out" / info->name();
        fs::remove_all(out);
        fs::create_directories(out);
        platform::UserDefaults::standard().setFilePath((out / "defaults.json").string());
    }

    // 100 x 200 points at scale 2: a 200 x 400 pixel window.
    void open(bool retina = true) {
        platform::of::ShellOptions o;
        o.headless = true;
        o.screenWidth = 100;
        o.screenHeight = 200;
        o.scale = 2.0f;
        o.virtualTime = true;
        Shell::shared().configure(o);
        ofiOSWindowSettings s;
        s.enableRetina = retina;
        s.enableDepth = true;
        ASSERT_TRUE(ofCreateWindow(s));
    }

    // Runs a probe app until `quitAt` seconds of the clock, with the calls set up by at().
    int run(double quitAt) {
        at(quitAt, [] { Shell::shared().requestQuit(); });
        return ofRunApp(std::make_unique<ProbeApp>(record));
    }

    void at(double seconds, std::function<void()> fn) {
        timers.push_back(RunLoop::main().performAfterDelay(seconds, std::move(fn)));
    }

    static Rgb pixel(const unsigned char* img, int w, int x, int y) {
        const unsigned char* p = img + (static_cast<size_t>(y) * w + x) * 4;
        return {p[0], p[1], p[2]};
    }

    fs::path out;
    Record record;
    std::vector<std::shared_ptr<platform::Timer>> timers;
};

TEST_F(ShellTest, ScreenshotShowsSceneUnderControlsRightWayUp) {
    open();
    EXPECT_EQ(Shell::shared().pixelWidth(), 200);
    EXPECT_EQ(Shell::shared().pixelHeight(), 400);
    EXPECT_EQ(ofGetWidth(), 200);
    EXPECT_EQ(platform::mainScreenBounds().height, 200.0);
    ProbeOverlay overlay;
    Shell::shared().setOverlay(&overlay);
    std::string shot = (out / "shot.png").string();
    at(0.5, [&] { Shell::shared().screenshot(shot); });
    ASSERT_EQ(run(1.0), 0);
    Shell::shared().setOverlay(nullptr);
    EXPECT_TRUE(overlay.closed);
    EXPECT_NEAR(overlay.frames, 60, 1);

    int w = 0, h = 0, n = 0;
    unsigned char* img = stbi_load(shot.c_str(), &w, &h, &n, 4);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 400);
    EXPECT_EQ(pixel(img, w, 5, 5), (Rgb{255, 0, 0})) << "scene square at the top left";
    EXPECT_EQ(pixel(img, w, 195, 395), (Rgb{0, 255, 0})) << "controls at the bottom right";
    EXPECT_EQ(pixel(img, w, 100, 200), (Rgb{0, 0, 255})) << "background";
    EXPECT_EQ(pixel(img, w, 5, 395), (Rgb{0, 0, 255}));
    stbi_image_free(img);
}

TEST_F(ShellTest, ViewAtOnePixelAPointWhenRetinaIsOff) {
    open(false);
    EXPECT_EQ(Shell::shared().pixelWidth(), 200) << "the window keeps the screen's density";
    EXPECT_EQ(ofGetWidth(), 100);
    EXPECT_EQ(ofGetHeight(), 200);
    std::string shot = (out / "shot.png").string();
    at(0.1, [&] { Shell::shared().screenshot(shot); });
    // The scene's 20 x 20 square covers 40 x 40 window pixels.
    ASSERT_EQ(run(0.2), 0);
    int w = 0, h = 0, n = 0;
    unsigned char* img = stbi_load(shot.c_str(), &w, &h, &n, 4);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(pixel(img, w, 35, 35), (Rgb{255, 0, 0}));
    EXPECT_EQ(pixel(img, w, 45, 45), (Rgb{0, 0, 255}));
    stbi_image_free(img);
}

TEST_F(ShellTest, LifeCycleStopsFramesInTheBackgroundAndFlushesDefaultsOnTheWayOut) {
    open();
    std::vector<std::string> posted;
    for (const char* name : {platform::of::kAppWillResignActiveNotification,
                             platform::of::kAppDidEnterBackgroundNotification,
                             platform::of::kAppWillEnterForegroundNotification,
                             platform::of::kAppDidBecomeActiveNotification,
                             platform::of::kAppDidReceiveMemoryWarningNotification,
                             platform::of::kAppWillTerminateNotification}) {
        NotificationCenter::defaultCenter().addObserver(
            name, Shell::shared().application(),
            [&posted](const platform::Notification& n) { posted.push_back(n.name); });
    }
    at(0.5, [] { Shell::shared().enterBackground(); });
    at(0.6, [] { Shell::shared().memoryWarning(); });
    at(1.0, [] { Shell::shared().becomeActive(); });
    at(1.2, [] { platform::UserDefaults::standard().setInteger("sceneNum", 1); });
    ASSERT_EQ(run(1.5), 0);

    EXPECT_EQ(posted,
              (std::vector<std::string>{
                  "AppDidBecomeActive", "AppWillResignActive", "AppDidEnterBackground",
                  "AppDidReceiveMemoryWarning", "AppWillEnterForeground", "AppDidBecomeActive",
                  "AppWillResignActive", "AppDidEnterBackground", "AppWillTerminate"}));
    EXPECT_EQ(Shell::shared().state(), platform::of::AppState::notRunning);
    EXPECT_EQ(platform::UserDefaults((out / "defaults.json").string()).integerForKey("sceneNum"),
              1);
}

TEST_F(ShellTest, AppHearsFocusTouchesAndOrientationInOrder) {
    open();
    ProbeOverlay overlay;
    Shell::shared().setOverlay(&overlay);
    at(0.2, [] {
        Shell::shared().touchDown(0, 10, 100); // below the controls: the app's, in pixels
        Shell::shared().touchUp(0, 11, 101);
        Shell::shared().touchDown(0, 10, 20); // on the controls
        Shell::shared().touchUp(0, 10, 20);
        Shell::shared().setDeviceOrientation(3);
        Shell::shared().setDeviceOrientation(3); // unchanged: no event
        Shell::shared().setDeviceOrientation(9); // not an orientation
        Shell::shared().touchDown(1, 50, 150);   // still down when the app resigns
    });
    at(0.5, [] { Shell::shared().enterBackground(); });
    at(0.6, [] { Shell::shared().touchDown(0, 10, 100); }); // not active: dropped
    at(0.7, [] { Shell::shared().memoryWarning(); });
    at(1.0, [] { Shell::shared().becomeActive(); });
    ASSERT_EQ(run(1.25), 0);
    Shell::shared().setOverlay(nullptr);

    EXPECT_EQ(overlay.taps, 1);
    EXPECT_EQ(record.log,
              (std::vector<std::string>{"setup", "gotFocus", "down 0 20 200", "up 0 22 202",
                                        "orientation 3", "down 1 100 300", "cancel 1", "lostFocus",
                                        "memoryWarning", "gotFocus", "lostFocus", "exit"}));
    // No frame while away: updates stop at 0.5 s and resume after 1.0 s.
    for (double t : record.updateTimes) {
        EXPECT_FALSE(t > 0.5 + 1e-9 && t < 1.0 - 1e-9) << t;
    }
    EXPECT_NEAR(static_cast<double>(record.updateTimes.size()), 30 + 15, 2);
}

TEST_F(ShellTest, RunEndsAfterTheGivenSecondsAndFramesRunAtSixtyAHertz) {
    platform::of::ShellOptions o;
    o.headless = true;
    o.virtualTime = true;
    o.seconds = 0.5;
    Shell::shared().configure(o);
    ASSERT_TRUE(ofCreateWindow(ofiOSWindowSettings{}));
    EXPECT_EQ(Shell::shared().pixelWidth(), 375) << "headless without --scale: 1 px a point";
    std::vector<double> times;
    std::vector<float> rates;
    class Counter : public ofBaseApp {
    public:
        Counter(std::vector<double>& t, std::vector<float>& r) : t_(t), r_(r) {}
        void update() override {
            t_.push_back(platform::Clock::now());
            r_.push_back(ofGetFrameRate());
        }

    private:
        std::vector<double>& t_;
        std::vector<float>& r_;
    };
    ASSERT_EQ(ofRunApp(std::make_unique<Counter>(times, rates)), 0);
    ASSERT_GE(times.size(), 29u);
    EXPECT_LE(times.size(), 31u);
    EXPECT_NEAR(times[1] - times[0], 1.0 / 60.0, 1e-9);
    EXPECT_EQ(rates[0], 60.0f);
    EXPECT_EQ(rates[1], 0.0f);
    EXPECT_EQ(rates[2], 1.0f);
}

// Waiting for the loader thread: virtual time stands still (no frame, no clock) while the
// loader's hand-over to the main thread gets through, then the run goes on where it was.
TEST_F(ShellTest, HoldingTheClockLetsTheLoaderHandOverWhileNoFrameRuns) {
    open();
    std::atomic<bool> loaded{false};
    std::thread loader;
    double resumedAt = -1.0;
    at(0.5, [&] {
        loader = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            RunLoop::main().postAndWait([&] { loaded = true; });
        });
        Shell::shared().holdClockUntil([&] { return loaded.load(); },
                                       [&] { resumedAt = platform::Clock::now(); });
    });
    auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(run(1.0), 0);
    loader.join();
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(100));
    EXPECT_NEAR(resumedAt, 0.5, 1.0 / 60.0);
    // Frames kept their 1/60 s steps across the wait: the clock did not run meanwhile.
    ASSERT_GE(record.updateTimes.size(), 2u);
    for (size_t i = 1; i < record.updateTimes.size(); ++i) {
        EXPECT_NEAR(record.updateTimes[i] - record.updateTimes[i - 1], 1.0 / 60.0, 1e-9);
    }
    EXPECT_NEAR(static_cast<double>(record.updateTimes.size()), 60.0, 1.0);
}

// A point cloud indexed past 65,535 is drawn whole: the point named only by index 69,999
// (its vertex far from the others) shows at its place.
TEST_F(ShellTest, MeshIndicesAreFullThirtyTwoBits) {
    open();
    class CloudApp : public ofBaseApp {
    public:
        void setup() override {
            ofBackground(0, 0, 0);
            const ofIndexType n = 70000;
            for (ofIndexType i = 0; i < n; ++i) {
                // Every point but the last lies outside the view.
                mesh.addVertex(i + 1 == n ? glm::vec3(150, 250, 0) : glm::vec3(-500, -500, 0));
                mesh.addColor(ofFloatColor(1, 1, 0, 1));
            }
            mesh.addIndex(n - 1); // the only one drawn
            mesh.setMode(OF_PRIMITIVE_POINTS);
        }
        void draw() override {
            glPointSize(6);
            mesh.draw();
        }
        ofMesh mesh;
    };
    std::string shot = (out / "cloud.png").string();
    at(0.1, [&] { Shell::shared().screenshot(shot); });
    at(0.2, [] { Shell::shared().requestQuit(); });
    ASSERT_EQ(ofRunApp(std::make_unique<CloudApp>()), 0);
    int w = 0, h = 0, n = 0;
    unsigned char* img = stbi_load(shot.c_str(), &w, &h, &n, 4);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(pixel(img, w, 150, 250), (Rgb{255, 255, 0}));
    EXPECT_EQ(pixel(img, w, 20, 20), (Rgb{0, 0, 0}));
    stbi_image_free(img);
}

// The scene kit on a real context: an off-screen buffer drawn back upright, the default
// camera looking at the origin from where the view is seen one unit a pixel, and a lit
// sphere brighter on the side that faces its light.
TEST_F(ShellTest, FboCameraLightAndSphereDrawWhereTheyShould) {
    open();
    struct Pixels {
        std::vector<std::uint8_t> fbo;
        int w = 0;
    };
    Pixels seen;
    class KitApp : public ofBaseApp {
    public:
        explicit KitApp(Pixels& p) : p_(p) {}
        void setup() override {
            ofBackground(0, 0, 0);
            fbo.allocate(100, 80);
            sphere.setRadius(40);
            sphere.setResolution(24);
            light.setPointLight();
            light.setDiffuseColor(ofFloatColor(1, 1, 1, 1));
        }
        void draw() override {
            // Off-screen: a red square in the buffer's top left corner.
            fbo.begin();
            ofClear(0, 0, 255, 255);
            ofSetColor(255, 0, 0);
            quad(0, 0, 20, 20);
            fbo.end();
            if (p_.fbo.empty()) {
                p_.fbo.resize(100 * 80 * 4);
                fbo.readPixels(p_.fbo.data());
                p_.w = 100;
            }
            ofSetColor(255, 255, 255);
            fbo.draw(0, 0); // on the screen's top left corner, upright

            cam.begin();
            ofEnableDepthTest();
            light.enable();
            light.setPosition(200, 0, 100); // to the right of the sphere, in world units
            ofSetColor(255, 255, 255);
            sphere.draw(); // at the origin: the middle of the view
            light.disable();
            ofDisableLighting();
            ofDisableDepthTest();
            cam.end();
        }
        ofFbo fbo;
        ofEasyCam cam;
        ofLight light;
        ofSpherePrimitive sphere;

    private:
        Pixels& p_;
    };
    std::string shot = (out / "kit.png").string();
    at(0.1, [&] { Shell::shared().screenshot(shot); });
    at(0.2, [] { Shell::shared().requestQuit(); });
    ASSERT_EQ(ofRunApp(std::make_unique<KitApp>(seen)), 0);

    ASSERT_FALSE(seen.fbo.empty());
    auto fboPixel = [&](int x, int y) {
        const std::uint8_t* p = seen.fbo.data() + (static_cast<size_t>(y) * seen.w + x) * 4;
        return Rgb{p[0], p[1], p[2]};
    };
    EXPECT_EQ(fboPixel(5, 5), (Rgb{255, 0, 0})) << "read back top row first";
    EXPECT_EQ(fboPixel(50, 60), (Rgb{0, 0, 255}));

    int w = 0, h = 0, n = 0;
    unsigned char* img = stbi_load(shot.c_str(), &w, &h, &n, 4);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(pixel(img, w, 5, 5), (Rgb{255, 0, 0})) << "the buffer drawn upright";
    EXPECT_EQ(pixel(img, w, 90, 70), (Rgb{0, 0, 255}));
    EXPECT_EQ(pixel(img, w, 150, 150), (Rgb{0, 0, 0})) << "outside the buffer";
    // The sphere (radius 40 at one unit a pixel) sits in the middle of the 200 x 400 view.
    Rgb lit = pixel(img, w, 100 + 30, 200);
    Rgb dark = pixel(img, w, 100 - 30, 200);
    EXPECT_GT(lit.r, 100) << "the side facing the light";
    EXPECT_LT(dark.r + 40, lit.r) << "the far side is darker";
    EXPECT_EQ(pixel(img, w, 100, 200 + 60), (Rgb{0, 0, 0})) << "below the sphere";
    stbi_image_free(img);
}

} // namespace

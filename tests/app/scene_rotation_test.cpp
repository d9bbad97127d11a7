// The scene of each launch: "sceneNum" read, rotated and stored, and the window it asks for.

#include "app/SceneRotation.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <climits>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary directory, named after the test, so its defaults file never
// mixes with another test's.
class SceneRotationTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("ondix_scene_rotation_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears anything left over from an earlier run, which would otherwise turn the first
        // launch into a later one.
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "defaults.json").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    // One launch as the entry function runs it, with defaults read from and saved to disk.
    int launch() {
        // A fresh object on each launch, so values come back from the file the way a new process
        // would read them.
        platform::UserDefaults defaults(path);
        const int n = SceneRotation::registerAndRead(defaults);
        SceneRotation::storeNext(defaults, n);
        // The saved file is what stored() and the next launch read back.
        defaults.synchronize();
        return n;
    }
    int stored() {
        platform::UserDefaults defaults(path);
        return defaults.integerForKey(SceneRotation::kSceneNumKey);
    }
    void store(long long value) {
        // Writes the JSON key directly rather than through UserDefaults, as another writer would,
        // and takes long long so it can store values beyond int.
        std::ofstream(path) << nlohmann::json{{"sceneNum", value}}.dump();
    }

    fs::path dir;
    std::string path;
};

// With nothing stored, 2 is shown and (2 + 1) % 3 = 0 is stored; after that 0 stores 1, 1 stores
// 2, and 2 stores 0 again.
TEST_F(SceneRotationTest, FirstLaunchShowsTwoAndLaunchesRotateTwoZeroOneTwo) {
    std::vector<int> shown;
    for (int i = 0; i < 4; ++i) {
        shown.push_back(launch());
    }
    EXPECT_EQ(shown, (std::vector<int>{2, 0, 1, 2}));
    EXPECT_EQ(stored(), 0);
}

TEST_F(SceneRotationTest, NumbersSomethingElseWroteRotateWithoutOverflow) {
    struct Row {
        long long stored;
        int shown;
        int next;
    };
    // Next is (n + 1) % 3. For example, 5 gives 6 % 3 = 0, and INT_MAX + 1 = 2147483648 leaves 2,
    // which needs the 64-bit sum.
    const Row rows[] = {
        {5, 5, 0},
        {-2, -2, -1}, // the remainder follows the sign of n + 1
        {-1, -1, 0},
        {INT_MAX, INT_MAX, 2},
        // Clamped to the largest int when read, then rotated in 64 bits.
        {10'000'000'000LL, INT_MAX, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored);
        store(row.stored);
        EXPECT_EQ(launch(), row.shown);
        EXPECT_EQ(stored(), row.next);
    }
    // -2 is shown and -1 stored; the next launch shows -1 and stores 0 % 3 = 0.
    store(-2);
    launch();
    EXPECT_EQ(launch(), -1);
    EXPECT_EQ(stored(), 0) << "the launch after a stored -2 stores 0";
}

TEST(SceneWindow, DepthForTheThreeScenesHighResolutionForSceneTwoOnly) {
    struct Row {
        int scene;
        bool depth;
        bool retina;
    };
    const Row rows[] = {{0, true, false},       {1, true, false},   {2, true, true},
                        {3, false, false},      {-1, false, false}, {5, false, false},
                        {INT_MAX, false, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.scene);
        const ofiOSWindowSettings s = SceneRotation::windowSettings(row.scene);
        EXPECT_EQ(s.enableDepth, row.depth);
        EXPECT_EQ(s.enableRetina, row.retina);
        // Every other field is fixed for any scene number, including the out-of-range ones.
        EXPECT_EQ(s.retinaScale, 0.0f);
        EXPECT_EQ(s.width, 1024);
        EXPECT_EQ(s.height, 768);
        EXPECT_EQ(s.windowMode, OF_FULLSCREEN);
        EXPECT_EQ(s.glesVersion, 1);
        EXPECT_TRUE(s.enableSetupScreen);
        EXPECT_FALSE(s.enableAntiAliasing);
        EXPECT_EQ(s.numOfAntiAliasingSamples, 0);
        EXPECT_FALSE(s.enableHardwareOrientation);
        EXPECT_FALSE(s.enableHardwareOrientationAnimation);
        EXPECT_TRUE(s.title.empty());
    }
}

} // namespace

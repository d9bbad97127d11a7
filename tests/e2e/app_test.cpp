// Headless runs of the app itself: SDL's offscreen driver, no sound card, no MIDI, virtual
// time. Checked through exit status, state dumps and screenshot statistics.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stb/stb_image.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;

    const unsigned char* at(int x, int y) const {
        return rgba.data() + (static_cast<size_t>(y) * width + x) * 4;
    }
};

std::optional<Image> loadPng(const fs::path& path) {
    Image img;
    int n = 0;
    unsigned char* data = stbi_load(path.c_str(), &img.width, &img.height, &n, 4);
    if (data == nullptr) {
        return std::nullopt;
    }
    img.rgba.assign(data, data + static_cast<size_t>(img.width) * img.height * 4);
    stbi_image_free(data);
    return img;
}

int distance(const unsigned char* a, const unsigned char* b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// Share of the pixels in [x0, x1) x [y0, y1) that differ clearly from `ref`.
double shareUnlike(const Image& img, const unsigned char* ref, int x0, int y0, int x1, int y1) {
    int differ = 0;
    int total = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            ++total;
            differ += distance(img.at(x, y), ref) > 30;
        }
    }
    return total > 0 ? static_cast<double>(differ) / total : 0.0;
}

class AppRun : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        out = fs::current_path() / "app_out" / info->name();
        fs::remove_all(out);
        fs::create_directories(out);
    }

    fs::path writeScript(const std::string& text) {
        fs::path p = out / "script.txt";
        std::ofstream(p) << text;
        return p;
    }

    std::vector<std::string> headlessArgs(const fs::path& script) const {
        return {"--headless", "--audio",    "null",
                "--midi",     "none",       "--script",
                script,       "--defaults", (out / "defaults.json").string(),
                "--seconds",  "30"};
    }

    pid_t start(std::vector<std::string> args) {
        args.insert(args.begin(), ONDIX_EXECUTABLE);
        std::vector<char*> argv;
        for (auto& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        std::string log = (out / "stderr.txt").string();
        posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        pid_t pid = -1;
        int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        return rc == 0 ? pid : -1;
    }

    // Exit status, or -1 when the run had to be killed after `limit`.
    static int wait(pid_t pid, std::chrono::seconds limit = std::chrono::seconds(60)) {
        auto end = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > end) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    int runScript(const std::string& script, std::vector<std::string> extra = {}) {
        auto args = headlessArgs(writeScript(script));
        args.insert(args.end(), extra.begin(), extra.end());
        pid_t pid = start(args);
        return pid > 0 ? wait(pid) : -2;
    }

    std::string stderrText() const {
        std::ifstream in(out / "stderr.txt");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    nlohmann::json readJson(const fs::path& p) const {
        std::ifstream in(p);
        return nlohmann::json::parse(in, nullptr, false);
    }

    fs::path out;
};

TEST_F(AppRun, ScreenshotAndStateDumpThenExitZero) {
    int status =
        runScript("at 0.5 screenshot " + (out / "shot.png").string() + "\n" + "at 0.5 state " +
                      (out / "state.json").string() + "\n" + "at 1 quit\n",
                  {"--virtual-time"});
    ASSERT_EQ(status, 0) << stderrText();
    auto state = readJson(out / "state.json");
    ASSERT_TRUE(state.is_object()) << stderrText();
    EXPECT_EQ(state["row"], nlohmann::json(std::vector<int>(12, -1)));
    auto shot = loadPng(out / "shot.png");
    ASSERT_TRUE(shot) << stderrText();
    EXPECT_EQ(shot->width, 375) << "headless: one pixel a point unless --scale";
    EXPECT_EQ(shot->height, 667);
}

TEST_F(AppRun, DraggingKeysOntoSlotsFillsTheRowAndTheScreenShowsTheWheel) {
    std::string o = out.string() + "/";
    int status = runScript("at 0.5 screenshot " + o +
                               "before.png\n"
                               "at 1.0 drag key4 slot0\n"
                               "at 2.0 drag key7 slot1\n"
                               "at 3.0 state " +
                               o +
                               "state.json\n"
                               "at 3.0 screenshot " +
                               o +
                               "after.png\n"
                               "at 3.0 bogus command\n"
                               "at 3.5 quit\n",
                           {"--virtual-time", "--scale", "2"});
    ASSERT_EQ(status, 0) << stderrText();
    EXPECT_NE(stderrText().find("script.txt:6: unknown command \"bogus\""), std::string::npos)
        << "a bad line is logged with its number";
    auto state = readJson(out / "state.json");
    ASSERT_TRUE(state.is_object()) << stderrText();
    EXPECT_EQ(state["row"], nlohmann::json({4, 7, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}));

    auto before = loadPng(out / "before.png");
    auto after = loadPng(out / "after.png");
    ASSERT_TRUE(before && after);
    ASSERT_EQ(before->width, 750);
    ASSERT_EQ(before->height, 1334);
    const unsigned char* background = before->at(4, 4);
    // The wheel fills the upper middle of the screen: a good share of it is drawn.
    double wheel = shareUnlike(*before, background, 80, 210, 670, 800);
    EXPECT_GT(wheel, 0.1);
    // The top band above the wheel is the bare GL view.
    EXPECT_LT(shareUnlike(*before, background, 0, 0, 750, 180), 0.01);
    // The two keys left their homes for the top of the wheel: the picture changed there.
    int changed = 0;
    int changedInWheel = 0;
    for (int y = 0; y < after->height; ++y) {
        for (int x = 0; x < after->width; ++x) {
            if (distance(after->at(x, y), before->at(x, y)) > 30) {
                ++changed;
                changedInWheel += (x >= 80 && x < 670 && y >= 210 && y < 800);
            }
        }
    }
    EXPECT_GT(changed, 4000);
    EXPECT_GT(changedInWheel, 1500);
}

TEST_F(AppRun, LoaderAndLifeCycleShowInTheStateDumps) {
    std::string o = out.string() + "/";
    int status = runScript("at 0.1 wait-loaded\n"
                           "at 0.1 state " +
                               o +
                               "loaded.json\n"
                               "at 0.5 background\n"
                               "at 0.6 state " +
                               o +
                               "background.json\n"
                               "at 1.0 activate\n"
                               "at 1.1 state " +
                               o +
                               "active.json\n"
                               "at 1.2 interrupt-audio\n"
                               "at 1.3 state " +
                               o +
                               "interrupted.json\n"
                               "at 1.5 quit\n",
                           {"--virtual-time"});
    ASSERT_EQ(status, 0) << stderrText();
    struct Expect {
        const char* file;
        bool audioRunning;
    };
    for (const Expect& e : {Expect{"loaded.json", true}, Expect{"background.json", false},
                            Expect{"active.json", true}, Expect{"interrupted.json", false}}) {
        auto state = readJson(out / e.file);
        ASSERT_TRUE(state.is_object()) << e.file << stderrText();
        EXPECT_EQ(state["samplesLoaded"], true) << e.file << ": wait-loaded waited";
        EXPECT_EQ(state["audioRunning"], e.audioRunning) << e.file;
        EXPECT_EQ(state["started"], false) << e.file;
        EXPECT_EQ(state["midiOn"], false) << e.file;
    }
}

TEST_F(AppRun, VirtualTimeRendersAudioInLockstepWithTheFrames) {
    fs::path wav = out / "out.wav";
    int status = runScript("at 1.0 quit\n", {"--virtual-time", "--audio", "wav:" + wav.string()});
    ASSERT_EQ(status, 0) << stderrText();
    ASSERT_TRUE(fs::exists(wav)) << stderrText();
    // Stereo 32-bit float: 8 bytes a frame in the data chunk; 735 frames for each of the
    // about 60 frame steps of one second.
    std::ifstream in(wav, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto data = bytes.find("data", 12);
    ASSERT_NE(data, std::string::npos);
    ASSERT_GE(bytes.size(), data + 8);
    std::uint32_t size = 0;
    std::memcpy(&size, bytes.data() + data + 4, 4);
    EXPECT_EQ(bytes.size(), data + 8 + size) << "the header matches the data written";
    double frames = size / 8.0;
    EXPECT_NEAR(frames, 44100.0, 2 * 735.0);
    EXPECT_EQ(static_cast<long long>(frames) % 735, 0) << "whole steps of 735 frames";
}

TEST_F(AppRun, SigtermEndsARealTimeRunCleanly) {
    fs::path ready = out / "ready.json";
    pid_t pid = start(headlessArgs(writeScript("at 0.2 state " + ready.string() + "\n")));
    ASSERT_GT(pid, 0);
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!fs::exists(ready) && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(fs::exists(ready)) << stderrText();
    kill(pid, SIGTERM);
    EXPECT_EQ(wait(pid), 0) << stderrText();
    EXPECT_NE(stderrText().find("signal 15"), std::string::npos);
}

TEST_F(AppRun, CorruptDefaultsAreSetAsideAndTheRunGoesOn) {
    std::ofstream(out / "defaults.json") << "{ broken";
    ASSERT_EQ(runScript("at 0.2 quit\n", {"--virtual-time"}), 0) << stderrText();
    bool aside = false;
    for (const auto& e : fs::directory_iterator(out)) {
        aside |= e.path().filename().string().rfind("defaults.json.corrupt-", 0) == 0;
    }
    EXPECT_TRUE(aside) << stderrText();
}

TEST_F(AppRun, BadCommandLineOrScriptFileIsAnErrorNotARun) {
    pid_t pid = start({"--screen", "wide"});
    ASSERT_GT(pid, 0);
    EXPECT_EQ(wait(pid), 2);
    // A folder was read for ever and /dev/zero until memory ran out, before the window opened.
    for (const std::string& script :
         {(out / "missing.txt").string(), out.string(), std::string("/dev/zero")}) {
        SCOPED_TRACE(script);
        pid = start({"--headless", "--script", script});
        ASSERT_GT(pid, 0);
        EXPECT_EQ(wait(pid, std::chrono::seconds(30)), 2);
        std::ifstream in(out / "stderr.txt");
        const std::string log((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
        EXPECT_NE(log.find("script " + script + ": "), std::string::npos) << log;
    }
}

} // namespace

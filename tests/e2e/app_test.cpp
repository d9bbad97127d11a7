// Headless runs of the app itself: SDL's offscreen driver, no sound card, no MIDI, virtual
// time. Checked through exit status, state dumps and screenshot statistics.

#include "AppRunFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stb/stb_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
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
#include <unistd.h>
#include <vector>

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

    // The launch's lines in their order: the shell's frame controller is built, the scene
    // number handed over, then the shell's setup runs the frame controller's, which builds
    // the scene (a second size line).
    const std::string printed = stdoutText();
    const std::string size = "ofController base class  get window size  screen size :375.000000 "
                             "667.000000\n";
    std::size_t at = 0;
    for (const std::string& line :
         {size, std::string("ofapp setSceneNumber: 2\n"), std::string("ofapp setup\n"),
          std::string("open frame work get screenHeight :667 width:375\n"), size}) {
        SCOPED_TRACE(line);
        const std::size_t found = printed.find(line, at);
        ASSERT_NE(found, std::string::npos) << printed;
        at = found + line.size();
    }
}

TEST_F(AppRun, DraggingKeysOntoSlotsFillsTheRowAndTheScreenShowsTheWheel) {
    std::string o = out.string() + "/";
    // The start-up screen lies over everything until the samples are in, then fades for 1 s
    // and goes 1 s later: the drags come after that.
    int status = runScript("at 0.1 wait-loaded\n"
                           "at 1.5 screenshot " +
                               o +
                               "before.png\n"
                               "at 2.0 drag key4 slot0\n"
                               "at 3.0 drag key7 slot1\n"
                               "at 4.0 state " +
                               o +
                               "state.json\n"
                               "at 4.0 screenshot " +
                               o +
                               "after.png\n"
                               "at 4.0 bogus command\n"
                               "at 4.5 quit\n",
                           {"--virtual-time", "--scale", "2"});
    ASSERT_EQ(status, 0) << stderrText();
    EXPECT_NE(stderrText().find("script.txt:7: unknown command \"bogus\""), std::string::npos)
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
    // (The top band above the wheel shows the live scene, so it is no reference here.)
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

// Ctrl-C, kill and a closed terminal each end a real-time run with the exit save: the row set
// during the run and the next launch's scene are in the defaults file.
TEST_F(AppRun, SigintSigtermAndSighupEndARealTimeRunWithTheExitSave) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        const fs::path ready = out / "ready.json";
        pid_t pid = startPlayedRun(ready);
        ASSERT_GT(pid, 0) << stderrText();
        kill(pid, signal);
        EXPECT_EQ(wait(pid), 0) << stderrText();
        EXPECT_NE(stderrText().find("signal " + std::to_string(signal)), std::string::npos);
        expectRowAndNextSceneSaved(ready);
    }
}

// Output piped to a reader that went away (`ondix ... 2>&1 | head`, a pager quit, a log
// collector restarting) ended the run at its next log line with SIGPIPE, status 141, before
// the exit save; so did `kill -PIPE`. Both now leave the run to its end and its save.
TEST_F(AppRun, AClosedOutputPipeOrSigpipeLeavesTheRunToItsExitSave) {
    struct Case {
        const char* name;
        // true: stdout and stderr into a pipe whose reader is gone before the launch, in a
        // virtual-time run that quits; false: kill -PIPE to a real-time run, then SIGTERM.
        bool closedPipe;
    };
    const Case cases[] = {
        {"output into a pipe nobody reads", true},
        {"kill -PIPE", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path ready = out / "ready.json";
        if (c.closedPipe) {
            fs::remove(out / "defaults.json");
            fs::remove(ready);
            int ends[2];
            ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
            close(ends[0]);
            auto args = headlessArgs(writeScript("at 0.1 wait-loaded\n"
                                                 "at 1.5 tap randomButton\n"
                                                 "at 1.6 state " +
                                                 ready.string() + "\nat 1.7 quit\n"));
            args.push_back("--virtual-time");
            pid_t pid = start(args, ends[1]);
            close(ends[1]);
            ASSERT_GT(pid, 0);
            EXPECT_EQ(wait(pid), 0);
        } else {
            pid_t pid = startPlayedRun(ready);
            ASSERT_GT(pid, 0) << stderrText();
            kill(pid, SIGPIPE);
            kill(pid, SIGTERM);
            EXPECT_EQ(wait(pid), 0) << stderrText();
            EXPECT_NE(stderrText().find("signal 15, ending the run"), std::string::npos)
                << stderrText();
        }
        expectRowAndNextSceneSaved(ready);
    }
}

// Whether the process catches `signal` now (its SigCgt mask).
bool catches(pid_t pid, int signal) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("SigCgt:", 0) == 0) {
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1) & 1) != 0;
        }
    }
    return false;
}

// Whether the process has loaded EGL, which SDL does when it opens the window.
bool windowOpening(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
    std::string maps((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return maps.find("libEGL") != std::string::npos;
}

// A signal at the start of a launch (the window opening, the app setting up) ended the
// process silently. The handlers come before the window; a signal before there is anything
// to save ends the run with status 0 and one line, a later one with the exit save.
TEST_F(AppRun, ASignalAtAnyMomentOfTheStartEndsTheRunWithStatusZero) {
    bool caughtBeforeTheWindow = false;
    for (int delayMs : {0, 0, 20, 60, 150, 400}) {
        SCOPED_TRACE(delayMs);
        fs::remove(out / "defaults.json");
        pid_t pid = start(headlessArgs(writeScript("at 20 quit\n")));
        ASSERT_GT(pid, 0);
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!catches(pid, SIGTERM) && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        // Read after the mask: when EGL is not there yet, the handler came first.
        caughtBeforeTheWindow |= !windowOpening(pid);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        kill(pid, SIGTERM);
        ASSERT_EQ(wait(pid), 0) << stderrText();
        const std::string log = stderrText();
        if (log.find("before the launch") != std::string::npos) {
            // The one line of the signal (the window may have said its own).
            std::size_t lines = 0;
            std::istringstream text(log);
            for (std::string line; std::getline(text, line);) {
                lines += line.find("signal") != std::string::npos;
            }
            EXPECT_EQ(lines, 1u) << log;
            EXPECT_FALSE(fs::exists(out / "defaults.json")) << "nothing to save";
        } else {
            EXPECT_NE(log.find("signal 15, ending the run"), std::string::npos) << log;
            EXPECT_TRUE(readJson(out / "defaults.json").contains("sceneNum")) << log;
        }
    }
    EXPECT_TRUE(caughtBeforeTheWindow) << "the handlers come only with the window";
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

TEST_F(AppRun, WithoutADisplayAndWithoutHeadlessItSaysSoAndExitsOne) {
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("SDL_VIDEODRIVER");
    pid_t pid = start({"--audio", "null", "--midi", "none", "--defaults",
                       (out / "defaults.json").string(), "--seconds", "30"});
    ASSERT_GT(pid, 0);
    EXPECT_EQ(wait(pid), 1);
    const std::string log = stderrText();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find("--headless"), std::string::npos) << log;
}

// --- the whole app -------------------------------------------------------------------------

// Peak of a 32-bit float WAV's samples; -1 when the file is not one.
double wavPeak(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto data = bytes.find("data", 12);
    if (data == std::string::npos || bytes.size() < data + 8) {
        return -1.0;
    }
    std::uint32_t size = 0;
    std::memcpy(&size, bytes.data() + data + 4, 4);
    double peak = 0.0;
    for (std::size_t i = data + 8; i + 4 <= bytes.size() && i < data + 8 + size; i += 4) {
        float v = 0.0f;
        std::memcpy(&v, bytes.data() + i, 4);
        peak = std::max(peak, static_cast<double>(std::fabs(v)));
    }
    return peak;
}

TEST_F(AppRun, StartedAfterTheSamplesItPlaysAndEveryReportedNoteIsASamplerNote) {
    fs::path wav = out / "out.wav";
    std::string o = out.string() + "/";
    int status = runScript("at 0.1 wait-loaded\n"
                           "at 0.2 tap startButton\n"
                           "at 0.3 state " +
                               o +
                               "started.json\n"
                               "at 8.2 state " +
                               o +
                               "played.json\n"
                               "at 8.3 quit\n",
                           {"--virtual-time", "--audio", "wav:" + wav.string()});
    ASSERT_EQ(status, 0) << stderrText();
    auto started = readJson(out / "started.json");
    ASSERT_TRUE(started.is_object()) << stderrText();
    EXPECT_EQ(started["started"], true);
    EXPECT_EQ(started["startTitle"], "stop");
    auto played = readJson(out / "played.json");
    ASSERT_TRUE(played.is_object()) << stderrText();
    EXPECT_EQ(played["controlsHidden"], true) << "faded out after the start";
    EXPECT_GT(played["notesReported"].get<int>(), 0);
    EXPECT_EQ(played["notesReported"], played["samplerNoteOns"]);
    std::vector<int> row = played["row"].get<std::vector<int>>();
    std::sort(row.begin(), row.end());
    EXPECT_EQ(row, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_GT(wavPeak(wav), 0.01) << "8 s of sound is not silent";
}

TEST_F(AppRun, TouchesInTheMiddlePlayOnlyWhileTheControlsAreHiddenAndTheBandsToggleThem) {
    std::string o = out.string() + "/";
    // Headless: one pixel a point, so the frame controller's upper band is the top 180 points.
    int status = runScript("at 0.1 wait-loaded\n"
                           "at 1.5 touch down 40 400\n"
                           "at 1.5 touch up 40 400\n"
                           "at 1.6 state " +
                               o +
                               "shown.json\n"
                               "at 1.7 touch down 40 30\n"
                               "at 1.7 touch up 40 30\n"
                               "at 2.2 state " +
                               o +
                               "hidden.json\n"
                               "at 2.3 touch down 40 400\n"
                               "at 2.3 touch up 40 400\n"
                               "at 2.4 state " +
                               o +
                               "played.json\n"
                               "at 2.5 touch down 40 100\n"
                               "at 2.5 touch up 40 100\n"
                               "at 3.0 state " +
                               o +
                               "back.json\n"
                               "at 3.1 quit\n",
                           {"--virtual-time"});
    ASSERT_EQ(status, 0) << stderrText();
    auto shown = readJson(out / "shown.json");
    auto hidden = readJson(out / "hidden.json");
    auto played = readJson(out / "played.json");
    auto back = readJson(out / "back.json");
    ASSERT_TRUE(shown.is_object() && hidden.is_object() && played.is_object() && back.is_object())
        << stderrText();
    EXPECT_EQ(shown["controlsHidden"], false);
    EXPECT_EQ(shown["notesReported"], 0) << "the hub takes touches while the controls show";
    EXPECT_EQ(shown["row"], nlohmann::json(std::vector<int>(12, -1)));
    EXPECT_EQ(hidden["controlsHidden"], true) << "the hub's top band hid them";
    EXPECT_EQ(played["notesReported"], 1) << "a touch note, not started";
    EXPECT_EQ(played["samplerNoteOns"], 1);
    EXPECT_EQ(played["started"], false);
    EXPECT_EQ(played["row"].get<std::vector<int>>().size(), 12u);
    EXPECT_EQ(std::count(played["row"].begin(), played["row"].end(), -1), 0)
        << "the first touch note filled the wheel";
    EXPECT_EQ(back["controlsHidden"], false) << "the frame controller's band showed them";
    EXPECT_EQ(back["notesReported"], 1);
}

TEST_F(AppRun, InTheBackgroundThePlayingPatchKeepsSteppingAndTheRowIsSaved) {
    std::string o = out.string() + "/";
    int status = runScript("at 0.1 wait-loaded\n"
                           "at 1.5 tap randomButton\n"
                           "at 1.6 tap startButton\n"
                           "at 2.0 state " +
                               o +
                               "playing.json\n"
                               "at 2.1 background\n"
                               "at 2.2 state " +
                               o +
                               "entered.json\n"
                               "at 20.0 state " +
                               o +
                               "background.json\n"
                               "at 20.1 activate\n"
                               "at 20.2 state " +
                               o +
                               "active.json\n"
                               "at 20.3 interrupt-audio\n"
                               "at 20.4 state " +
                               o +
                               "interrupted.json\n"
                               "at 20.5 quit\n",
                           {"--virtual-time"});
    ASSERT_EQ(status, 0) << stderrText();
    auto playing = readJson(out / "playing.json");
    auto entered = readJson(out / "entered.json");
    auto background = readJson(out / "background.json");
    auto active = readJson(out / "active.json");
    auto interrupted = readJson(out / "interrupted.json");
    ASSERT_TRUE(playing.is_object() && entered.is_object() && background.is_object() &&
                active.is_object() && interrupted.is_object())
        << stderrText();
    EXPECT_EQ(playing["started"], true);
    EXPECT_EQ(background["audioRunning"], true) << "a playing patch keeps the unit running";
    // Steps last at most 9.6 s: 17.8 s of background clocking runs at least one.
    EXPECT_GT(background["stepsReported"].get<int>(), entered["stepsReported"].get<int>());
    auto defaults = readJson(out / "defaults.json");
    EXPECT_EQ(defaults["SeqArrayForStore"], playing["row"]) << "saved on entering the background";
    EXPECT_EQ(active["row"], playing["row"]);
    EXPECT_EQ(active["started"], true);
    EXPECT_EQ(interrupted["started"], false);
    EXPECT_EQ(interrupted["startTitle"], "start");
    EXPECT_EQ(interrupted["audioRunning"], false);
}

// Share of the pixels in [x0, x1) x [y0, y1) brighter than black by more than a trace.
double litShare(const Image& img, int x0, int y0, int x1, int y1) {
    const unsigned char black[4] = {0, 0, 0, 255};
    return shareUnlike(img, black, x0, y0, x1, y1);
}

TEST_F(AppRun, EachLaunchShowsItsSceneLitBehindTheControls) {
    // Three launches from fresh defaults: scenes 2, 0 and 1. Above the wheel and below the
    // buttons no control is drawn: what shows there is the scene.
    std::vector<Image> shots;
    const int expectedScene[] = {2, 0, 1};
    for (int launch = 0; launch < 3; ++launch) {
        SCOPED_TRACE(launch);
        const fs::path shot = out / ("scene" + std::to_string(launch) + ".png");
        const fs::path state = out / ("scene" + std::to_string(launch) + ".json");
        ASSERT_EQ(runScript("at 0.1 wait-loaded\nat 3.5 screenshot " + shot.string() +
                                "\nat 3.5 state " + state.string() + "\nat 3.6 quit\n",
                            {"--virtual-time"}),
                  0)
            << stderrText();
        EXPECT_EQ(readJson(state)["sceneNum"], expectedScene[launch]);
        auto img = loadPng(shot);
        ASSERT_TRUE(img) << stderrText();
        const double top = litShare(*img, 0, 0, 375, 95);
        const double bottom = litShare(*img, 0, 605, 375, 667);
        EXPECT_GT(top + bottom, 0.01) << "top " << top << ", bottom " << bottom;
        shots.push_back(std::move(*img));
    }
    ASSERT_EQ(shots.size(), 3u);
    for (int a = 0; a < 3; ++a) {
        const Image& next = shots[static_cast<std::size_t>((a + 1) % 3)];
        int differ = 0;
        for (int y = 0; y < 95; ++y) {
            for (int x = 0; x < 375; ++x) {
                differ += distance(shots[static_cast<std::size_t>(a)].at(x, y), next.at(x, y)) > 30;
            }
        }
        EXPECT_GT(differ, 200) << "launches " << a << " and " << (a + 1) % 3 << " look alike";
    }
}

TEST_F(AppRun, TheRowSurvivesLaunchesAndTheScenesRotate) {
    std::string o = out.string() + "/";
    std::vector<nlohmann::json> states;
    for (int launch = 0; launch < 3; ++launch) {
        SCOPED_TRACE(launch);
        std::string script = "at 0.1 wait-loaded\n";
        if (launch == 0) {
            script += "at 1.5 tap randomButton\n";
        }
        script += "at 1.6 state " + o + "launch.json\nat 1.7 quit\n";
        ASSERT_EQ(runScript(script, {"--virtual-time"}), 0) << stderrText();
        states.push_back(readJson(out / "launch.json"));
        ASSERT_TRUE(states.back().is_object()) << stderrText();
    }
    EXPECT_EQ(states[0]["sceneNum"], 2);
    EXPECT_EQ(states[1]["sceneNum"], 0);
    EXPECT_EQ(states[2]["sceneNum"], 1);
    EXPECT_EQ(std::count(states[0]["row"].begin(), states[0]["row"].end(), -1), 0);
    EXPECT_EQ(states[1]["row"], states[0]["row"]);
    EXPECT_EQ(states[2]["row"], states[0]["row"]);
    EXPECT_EQ(readJson(out / "defaults.json")["sceneNum"], 2);
}

TEST_F(AppRun, ABrokenOrMissingLayoutStopsTheLaunchWithStatusOneAndSavesNothing) {
    const fs::path bundle = fs::path(ONDIX_EXECUTABLE).parent_path() / "resources";
    struct Row {
        const char* name;
        const char* file;
        const char* text; // nullptr: the file is missing
        const char* line;
    };
    const Row rows[] = {
        {"broken hub", "ZQViewController-667.json", "{ \"view\": { \"class\": \"ZQNothing\" } }",
         "interface \"ZQViewController-667.json\": view.class"},
        {"missing wheel", "ZQSeqSetupViewControllerWheelDrag.json", nullptr,
         "interface \"ZQSeqSetupViewControllerWheelDrag.json\": (file)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path damaged = out / "damaged";
        fs::remove_all(damaged);
        fs::create_directories(damaged);
        for (const auto& entry : fs::directory_iterator(bundle)) {
            if (entry.path().filename() != row.file) {
                fs::create_symlink(entry.path(), damaged / entry.path().filename());
            }
        }
        if (row.text != nullptr) {
            std::ofstream(damaged / row.file) << row.text;
        }
        const std::string stored =
            R"({"SeqArrayForStore":[0,1,2,3,4,5,6,7,8,9,10,11],"sceneNum":1})";
        std::ofstream(out / "defaults.json") << stored;
        EXPECT_EQ(runScript("at 0.5 quit\n", {"--virtual-time", "--resources", damaged.string()}),
                  1);
        EXPECT_NE(stderrText().find(row.line), std::string::npos) << stderrText();
        std::ifstream in(out / "defaults.json");
        std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(after, stored) << "the stored row and scene are kept";
    }
}

TEST_F(AppRun, TurnsMemoryWarningsAndTheInformationScreenInTheWholeApp) {
    std::string o = out.string() + "/";
    int status = runScript("at 0.1 wait-loaded\n"
                           "at 1.5 orientation 3\n"
                           "at 2.6 screenshot " +
                               o +
                               "turned.png\n"
                               "at 2.7 orientation 1\n"
                               "at 3.8 memory-warning\n"
                               "at 3.9 tap infoButton\n"
                               "at 4.5 state " +
                               o +
                               "info.json\n"
                               "at 4.6 quit\n",
                           {"--virtual-time"});
    ASSERT_EQ(status, 0) << stderrText();
    auto info = readJson(out / "info.json");
    ASSERT_TRUE(info.is_object()) << stderrText();
    EXPECT_EQ(info["infoShown"], true);
    EXPECT_EQ(info["controlsHidden"], false);
    auto turned = loadPng(out / "turned.png");
    ASSERT_TRUE(turned) << stderrText();
    // A quarter turn about the screen's centre: the wheel's picture now lies across the
    // middle band. (Where the buttons were the live scene shows, so it is no reference.)
    const unsigned char black[4] = {0, 0, 0, 255};
    EXPECT_GT(shareUnlike(*turned, black, 0, 250, 375, 420), 0.2);
}

} // namespace

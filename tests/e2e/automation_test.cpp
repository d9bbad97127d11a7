// Automation: the command line, script parsing, the runner's timing and dispatch, the state
// dump and the wait for the sample loader. Virtual time throughout.

#include "app/AppScriptTarget.h"
#include "app/AutomationScript.h"
#include "app/CommandLine.h"
#include "app/ScriptRunner.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/of/Screenshot.h"
#include "platform/of/StateDump.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using platform::Clock;
using platform::RunLoop;

namespace {

// --- command line -------------------------------------------------------------------------

TEST(CommandLine, ReadsEveryOptionInBothForms) {
    // One call mixes the two spellings, "--scale=3" and "--scale" then "3", so both are checked.
    // The audio value "wav:/tmp/out.wav" is split at its first colon into the kind "wav" and the
    // output path.
    auto r =
        parseCommandLine({"--headless", "--screen", "414x896", "--scale=3", "--audio",
                          "wav:/tmp/out.wav", "--midi=none", "--virtual-time", "--seconds", "2.5",
                          "--script", "s.txt", "--defaults=d.json", "--resources", "res"});
    // On failure, options is empty and error holds the reason. Streaming error into the assertion
    // shows that reason if the parse is refused.
    ASSERT_TRUE(r.options) << r.error;
    const LaunchOptions& o = *r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.screenWidth, 414);
    EXPECT_EQ(o.screenHeight, 896);
    EXPECT_EQ(o.scale, 3.0f);
    EXPECT_EQ(o.audio, "wav");
    EXPECT_EQ(o.audioPath, "/tmp/out.wav");
    EXPECT_EQ(o.midi, "none");
    EXPECT_TRUE(o.virtualTime);
    EXPECT_EQ(o.seconds, 2.5);
    EXPECT_EQ(o.script, "s.txt");
    EXPECT_EQ(o.defaults, "d.json");
    EXPECT_EQ(o.resources, "res");

    // With no arguments every field keeps its default: a 375 x 667 screen, device audio, automatic
    // MIDI and real time.
    auto defaults = parseCommandLine(std::vector<std::string>{});
    ASSERT_TRUE(defaults.options);
    EXPECT_EQ(defaults.options->screenWidth, 375);
    EXPECT_EQ(defaults.options->screenHeight, 667);
    EXPECT_EQ(defaults.options->audio, "device");
    EXPECT_EQ(defaults.options->midi, "auto");
    EXPECT_FALSE(defaults.options->virtualTime);
}

TEST(CommandLine, RejectsWhatItCannotUse) {
    // Each entry is one malformed option. These cover a screen size without an "x", with a zero
    // side or not numeric; a scale that is not positive; an unknown audio kind or "wav:" with an
    // empty path; an unknown MIDI mode; seconds that are zero, not a number or "nan"; an option
    // missing its value; a flag given a value; and an unknown option.
    const std::vector<std::vector<std::string>> bad = {
        {"--screen", "375"}, {"--screen", "0x667"},  {"--screen", "ax b"}, {"--scale", "0"},
        {"--scale", "-1"},   {"--audio", "speaker"}, {"--audio", "wav:"},  {"--midi", "usb"},
        {"--seconds", "0"},  {"--seconds", "soon"},  {"--script"},         {"--headless=yes"},
        {"--frobnicate"},    {"--seconds", "nan"},
    };
    // Every refusal must leave options empty and give a non-empty error. args[0] names the failing
    // case in the test output.
    for (const auto& args : bad) {
        auto r = parseCommandLine(args);
        EXPECT_FALSE(r.options) << args[0];
        EXPECT_FALSE(r.error.empty()) << args[0];
    }
}

TEST(CommandLine, HelpDescribesEveryOptionAndTheKeys) {
    const std::string help = commandLineHelp();
    // Every option the command line reads, each on a line of its own with its description.
    for (const char* option :
         {"--headless", "--screen", "--scale", "--audio", "--midi", "--virtual-time", "--seconds",
          "--script", "--defaults", "--resources", "--help"}) {
        SCOPED_TRACE(option);
        // Each option has to begin a help line, indented by two spaces, so an option that is only
        // mentioned inside another option's description does not count.
        auto at = help.find(std::string("\n  ") + option);
        ASSERT_NE(at, std::string::npos);
        auto lineEnd = help.find('\n', at + 1);
        // The line must be more than ten characters longer than the option name itself, so some
        // description follows it.
        EXPECT_GT(lineEnd - at, std::string(option).size() + 10) << "no description";
    }
    // The help text also has to explain the keyboard keys, not only the options.
    for (const char* key : {"1 to 6", "arrow keys", "Home", "Ctrl+C"}) {
        EXPECT_NE(help.find(key), std::string::npos) << key;
    }
    // "--help" is an accepted option rather than an error. It sets the help flag so the caller can
    // print commandLineHelp.
    auto parsed = parseCommandLine(std::vector<std::string>{"--help"});
    ASSERT_TRUE(parsed.options);
    EXPECT_TRUE(parsed.options->help);
}

// --- script parsing -----------------------------------------------------------------------

TEST(ScriptParsing, ReadsEveryCommand) {
    auto cmds = parseScript("# a comment\n"
                            "\n"
                            "at 0.5 tap startButton\n"
                            "  at 1 touch down 10 20.5  \r\n"
                            "at 1 touch move 11 21\n"
                            "at 1 touch up 12 22\n"
                            "at 2 drag key4 slot0\n"
                            "at 2.5 drag key7 100 200\n"
                            "at 3 orientation 3\n"
                            "at 3 background\n"
                            "at 4 activate\n"
                            "at 4 interrupt-audio\n"
                            "at 4 memory-warning\n"
                            "at 4 wait-loaded\n"
                            "at 5 screenshot out/my shot.png\n"
                            "at 5 state out/state.json\n"
                            "at 6 quit\n"
                            "at 6 wait-view midiSwitch\n"
                            "at 6 wait-state controlsHidden  true \n"
                            "at 6 wait-state startTitle \"a  b\"\n"
                            "at 6 wait-state row [ 1, -1 ]\n",
                            "test");
    // The 21 lines yield 19 commands: all lines except the comment and the blank one.
    ASSERT_EQ(cmds.size(), 19u);
    using K = ScriptCommand::Kind;
    EXPECT_EQ(cmds[0].kind, K::tap);
    EXPECT_EQ(cmds[0].at, 0.5);
    EXPECT_EQ(cmds[0].id, "startButton");
    EXPECT_EQ(cmds[0].line, 3);
    EXPECT_EQ(cmds[1].kind, K::touch);
    EXPECT_EQ(cmds[1].phase, ScriptCommand::Phase::down);
    EXPECT_EQ(cmds[1].x, 10.0f);
    EXPECT_EQ(cmds[1].y, 20.5f);
    EXPECT_EQ(cmds[2].phase, ScriptCommand::Phase::move);
    EXPECT_EQ(cmds[3].phase, ScriptCommand::Phase::up);
    EXPECT_EQ(cmds[4].kind, K::drag);
    EXPECT_EQ(cmds[4].id, "key4");
    EXPECT_EQ(cmds[4].targetId, "slot0");
    // A drag to a point leaves targetId empty and keeps the point in x and y.
    EXPECT_EQ(cmds[5].targetId, "");
    EXPECT_EQ(cmds[5].x, 100.0f);
    EXPECT_EQ(cmds[5].y, 200.0f);
    EXPECT_EQ(cmds[6].orientation, 3);
    // Commands 7 to 14 take no arguments worth checking, so only their kinds are compared, in file
    // order.
    const K rest[] = {K::background, K::activate,   K::interruptAudio, K::memoryWarning,
                      K::waitLoaded, K::screenshot, K::state,          K::quit};
    for (size_t i = 0; i < std::size(rest); ++i) {
        EXPECT_EQ(cmds[7 + i].kind, rest[i]) << i;
    }
    // A path is the rest of the line, so the blank inside "my shot.png" stays part of it.
    EXPECT_EQ(cmds[12].path, "out/my shot.png") << "paths keep their blanks";
    EXPECT_EQ(cmds[13].path, "out/state.json");
    EXPECT_EQ(cmds[15].kind, K::waitView);
    EXPECT_EQ(cmds[15].id, "midiSwitch");
    // Values as compact JSON, to compare with the state's own fields.
    const std::pair<const char*, const char*> fields[] = {
        {"controlsHidden", "true"}, {"startTitle", "\"a  b\""}, {"row", "[1,-1]"}};
    for (size_t i = 0; i < std::size(fields); ++i) {
        EXPECT_EQ(cmds[16 + i].kind, K::waitState);
        EXPECT_EQ(cmds[16 + i].id, fields[i].first);
        EXPECT_EQ(cmds[16 + i].value, fields[i].second);
    }
}

TEST(ScriptParsing, BadLinesAreLeftOutAndTheRestKept) {
    // Each line breaks exactly one rule of the script grammar, named in its trailing comment.
    const char* bad[] = {
        "tap startButton",            // no time
        "at soon tap startButton",    // time not a number
        "at -1 tap startButton",      // negative time
        "at 1",                       // no command
        "at 1 fly away",              // unknown command
        "at 1 tap",                   // no id
        "at 1 tap a b",               // one fraction
        "at 1 tap a 0.5 b",           // fraction not a number
        "at 1 tap a 0.5 0.5 1",       // too many
        "at 1 touch press 1 2",       // phase
        "at 1 touch down 1",          // missing y
        "at 1 touch down 1 y",        // y not a number
        "at 1 drag key4",             // no destination
        "at 1 drag key4 1 2 3",       // too many
        "at 1 drag key4 1 two",       // not a point, not an id
        "at 1 orientation 7",         // out of range
        "at 1 orientation up",        // not a number
        "at 1 screenshot",            // no path
        "at 1 quit now",              // takes nothing
        "at 1 wait-view",             // no id
        "at 1 wait-view a b",         // two ids
        "at 1 wait-state",            // no field
        "at 1 wait-state midiOn",     // no value
        "at 1 wait-state midiOn yes", // not JSON
        "at 1 wait-state row [1,",    // not all of it
    };
    // A valid first line and a valid last line bracket the bad ones. The test shows that a refused
    // line is dropped and parsing goes on with the next one.
    std::string text = "at 0 quit\n";
    for (const char* line : bad) {
        text += line;
        text += "\n";
    }
    text += "at 9 state s.json\n";
    auto cmds = parseScript(text, "bad");
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(cmds[0].line, 1);
    // The last line's number is 1 for the quit line, plus the 25 bad lines, plus 1, which gives
    // 27.
    EXPECT_EQ(cmds[1].line, static_cast<int>(std::size(bad)) + 2);
    EXPECT_EQ(cmds[1].kind, ScriptCommand::Kind::state);
}

// A wait-state value nested 100,000 levels deep (200 KB, under the size limit) overflowed the
// stack when it was put in compact form, and a refused line was echoed whole. The value may
// nest 64 levels, as the user defaults may; a deeper one is refused with one short line that
// names the line.
TEST(ScriptParsing, AValueNestedDeeperThan64LevelsIsRefusedInOneShortLine) {
    // arrays(2) gives "[[]]" and objects(2) gives "{\"a\":{\"a\":1}}". Each depth counts brackets
    // or braces, one per level.
    auto arrays = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    auto objects = [](int depth) {
        std::string v;
        for (int i = 0; i < depth; ++i) {
            v += "{\"a\":";
        }
        v += "1";
        return v + std::string(depth, '}');
    };
    struct Case {
        const char* name;
        std::string value;
        bool kept;
    };
    // 64 levels is the largest depth kept and 65 the smallest refused. 100000 arrays makes a
    // 200,000-character value.
    const Case cases[] = {
        {"64 arrays", arrays(64), true},          {"64 objects round a number", objects(64), true},
        {"65 arrays", arrays(65), false},         {"65 objects", objects(65), false},
        {"100000 arrays", arrays(100000), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = "at 0 quit\n# the value\nat 1 wait-state row " + c.value + "\n";
        ::testing::internal::CaptureStderr();
        const auto cmds = parseScript(text, "deep");
        const std::string log = ::testing::internal::GetCapturedStderr();
        if (c.kept) {
            ASSERT_EQ(cmds.size(), 2u) << log;
            // The generated values contain no blanks, so their compact form is the same text.
            EXPECT_EQ(cmds[1].value, c.value) << "already compact";
            EXPECT_EQ(log, "");
            continue;
        }
        // Only the quit command survives. The refusal is a single line under 200 characters that
        // starts with the script name and line number.
        ASSERT_EQ(cmds.size(), 1u);
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_EQ(log.rfind("script deep:3: ", 0), 0u) << log;
        EXPECT_NE(log.find("nested deeper than 64 levels"), std::string::npos) << log;
        EXPECT_LT(log.size(), 200u) << log;
    }
}

// A line is named by its number; its text, in the refusal and in the runner's lines about the
// command, only as far as a log line shows it readably.
TEST(ScriptParsing, ALongLineIsShownCutShort) {
    // The 5000-character id makes both lines far longer than a readable log line.
    const std::string longId(5000, 'k');
    ::testing::internal::CaptureStderr();
    const auto cmds =
        parseScript("at 1 tap " + longId + " 0.5\nat 2 wait-view " + longId + "\n", "long");
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.rfind("script long:1: ", 0), 0u) << log;
    EXPECT_NE(log.find("at 1 tap kkk"), std::string::npos) << log;
    EXPECT_LT(log.size(), 300u) << log;
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].id, longId);
    EXPECT_EQ(cmds[0].text.rfind("at 2 wait-view kkk", 0), 0u);
    EXPECT_LT(cmds[0].text.size(), 200u);
}

TEST(ScriptParsing, UnreadableFileIsReported) {
    EXPECT_FALSE(loadScript("no/such/script.txt").has_value());
}

// Before these were refused, a folder was read for ever and /dev/zero until memory ran out.
TEST(ScriptParsing, OnlyARegularFileOfBoundedSizeIsAScript) {
    // The folder is cleared first, so files left by an earlier run cannot change the result.
    const fs::path dir = fs::temp_directory_path() / "ondix-script-files";
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "ok.txt") << "at 1 quit\n";
    // One byte over the limit, of comment lines a parser would otherwise take.
    std::ofstream(dir / "large.txt") << std::string(1024 * 1024, '#');
    std::ofstream(dir / "large.txt", std::ios::app) << "\n";
    struct Case {
        std::string path;
        const char* logged; // nullptr: the script loads
    };
    // Each case is a path and the reason loadScript should log, or nullptr when the file should
    // load.
    const Case cases[] = {
        {(dir / "ok.txt").string(), nullptr},
        {dir.string(), "is not a regular file"},
        {"/dev/zero", "is not a regular file"},
        {(dir / "large.txt").string(), "larger than 1048576 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ::testing::internal::CaptureStderr();
        auto script = loadScript(c.path);
        const std::string log = ::testing::internal::GetCapturedStderr();
        if (c.logged == nullptr) {
            ASSERT_TRUE(script.has_value());
            EXPECT_EQ(script->size(), 1u);
            continue;
        }
        EXPECT_FALSE(script.has_value());
        // The whole log must be exactly one line, in the form "script PATH: reason".
        EXPECT_EQ(log, "script " + c.path + ": " + c.logged + "\n");
    }
    fs::remove_all(dir);
}

// --- the runner ---------------------------------------------------------------------------

struct Call {
    double at;
    std::string what;
    float x = 0;
    float y = 0;
};

// A ScriptTarget stub that records every call with the virtual time. It knows the centres of key4
// and slot0, the bounds of midiSwitch only, and views and state fields that each test sets itself.
class RecordingTarget : public ScriptTarget {
public:
    std::optional<Point> viewPoint(const std::string& id, float fx, float fy) override {
        // midiSwitch spans (20, 300) to (120, 340) in window points.
        if (id == "midiSwitch") {
            // For fractions (0.25, 0.5) this gives (20 + 25, 300 + 20), which is (45, 320).
            return Point{20 + 100 * fx, 300 + 40 * fy};
        }
        return std::nullopt;
    }
    std::optional<Point> viewCenter(const std::string& id) override {
        if (id == "key4") {
            return Point{100, 400};
        }
        if (id == "slot0") {
            return Point{200, 100};
        }
        return std::nullopt;
    }
    void touch(ScriptCommand::Phase phase, float x, float y) override {
        // The names are indexed by the phase's enum value, so the order has to follow Phase: down,
        // move, up.
        const char* names[] = {"down", "move", "up"};
        add(names[static_cast<int>(phase)], x, y);
    }
    void orientation(int o) override { add("orientation " + std::to_string(o)); }
    void background() override { add("background"); }
    void activate() override { add("activate"); }
    // Returning false lets the test check that a failed interrupt does not stop the run.
    bool interruptAudio() override {
        add("interrupt-audio");
        return false;
    }
    void memoryWarning() override { add("memory-warning"); }
    // The resume callback is kept so the test can call it when "the samples are in". Returning
    // false stands for an app without a loader.
    bool waitLoaded(std::function<void()> resume) override {
        add("wait-loaded");
        pendingResume = std::move(resume);
        return loaderExists;
    }
    // A view counts as touchable only if a test put its id into touchable.
    bool viewTakesTouches(const std::string& id) override { return touchable.count(id) > 0; }
    // Values are stored as compact JSON text, the same form the runner compares wait-state values
    // in.
    std::optional<std::string> stateField(const std::string& field) override {
        auto it = fields.find(field);
        return it == fields.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    void screenshot(const std::string& path) override { add("screenshot " + path); }
    bool writeState(const std::string& path) override {
        add("state " + path);
        return true;
    }
    void quit() override { add("quit"); }

    std::vector<Call> calls;
    std::function<void()> pendingResume;
    bool loaderExists = true;
    std::set<std::string> touchable;
    std::map<std::string, std::string> fields;

private:
    void add(std::string what, float x = 0, float y = 0) {
        // The time is taken from the virtual clock when the call is made, so tests can check when
        // the runner dispatched it.
        calls.push_back({Clock::now(), std::move(what), x, y});
    }
};

class RunnerTest : public ::testing::Test {
protected:
    // Time is switched to virtual before the run loop is reset, so timers from an earlier test
    // cannot fire. start marks time zero for this test.
    void SetUp() override {
        Clock::enableVirtual();
        RunLoop::main().reset();
        start = Clock::now();
    }
    // Time advances one 60 Hz frame per step, so per-frame work such as drag moves and wait checks
    // runs as it would live. The count is rounded, so 1.5 seconds gives 90 frames.
    void runFor(double seconds) {
        int frames = static_cast<int>(std::lround(seconds * 60.0));
        for (int i = 0; i < frames; ++i) {
            RunLoop::main().advanceBy(1.0 / 60.0);
        }
    }
    std::vector<std::string> whats() const {
        std::vector<std::string> out;
        for (const auto& c : target.calls) {
            out.push_back(c.what);
        }
        return out;
    }
    double start = 0.0;
    RecordingTarget target;
};

TEST_F(RunnerTest, CommandsRunAtTheirTimesInFileOrderAmongEqualTimes) {
    ScriptRunner runner(target);
    // The commands are written out of order. The runner must sort them by time while keeping file
    // order among commands due at the same time.
    runner.schedule(parseScript("at 2 quit\n"
                                "at 1 state b.json\n"
                                "at 1 screenshot a.png\n"
                                "at 0.5 orientation 4\n"
                                "at 1 background\n",
                                "t"));
    runFor(3.0);
    EXPECT_EQ(whats(), (std::vector<std::string>{"orientation 4", "state b.json",
                                                 "screenshot a.png", "background", "quit"}));
    // Expected times are measured from start: 0.5, then three commands at 1, then quit at 2.
    const double expected[] = {0.5, 1, 1, 1, 2};
    for (size_t i = 0; i < target.calls.size(); ++i) {
        EXPECT_NEAR(target.calls[i].at - start, expected[i], 1e-9) << target.calls[i].what;
    }
    // Once every command has run, the runner reports itself idle.
    EXPECT_TRUE(runner.isIdle());
}

TEST_F(RunnerTest, TapIsDownAndUpAtTheViewsCentre) {
    ScriptRunner runner(target);
    // run executes one command at once, without the clock. A tap sends down and then up at the
    // view's centre, here (100, 400).
    runner.run(parseScript("at 0 tap key4\nat 0 tap nowhere\n", "t")[0]);
    // A tap on an unknown view is only logged, so the count stays at two calls.
    runner.run(parseScript("at 0 tap nowhere\n", "t")[0]); // logged, nothing sent
    ASSERT_EQ(target.calls.size(), 2u);
    EXPECT_EQ(target.calls[0].what, "down");
    EXPECT_EQ(target.calls[1].what, "up");
    EXPECT_EQ(target.calls[1].x, 100.0f);
    EXPECT_EQ(target.calls[1].y, 400.0f);
}

TEST_F(RunnerTest, TapWithFractionsGoesToThatPointOfTheViewsBounds) {
    // The second line parses, but this target gives key4 a centre and no bounds, so its fractional
    // tap cannot be placed.
    const auto cmds = parseScript("at 0 tap midiSwitch 0.25 0.5\n"
                                  "at 0 tap key4 0.25 0.5\n", // this target places no fractions
                                  "t");
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_TRUE(cmds[0].atFraction);
    EXPECT_EQ(cmds[0].fx, 0.25f);
    EXPECT_EQ(cmds[0].fy, 0.5f);
    ScriptRunner runner(target);
    runner.run(cmds[0]);
    runner.run(cmds[1]); // logged, nothing sent
    ASSERT_EQ(target.calls.size(), 2u);
    for (const Call& call : target.calls) {
        SCOPED_TRACE(call.what);
        // Both down and up land at midiSwitch's fraction point (45, 320), worked out in viewPoint
        // above.
        EXPECT_EQ(call.x, 45.0f);
        EXPECT_EQ(call.y, 320.0f);
    }
}

// A key window with a panel at (100, 200) that holds the switch at (20, 30), 128 x 44 points.
class AppScriptTargetTest : public ::testing::Test {
protected:
    // The window is made key because AppScriptTarget looks up ids in the key window.
    void SetUp() override {
        window->makeKey();
        window->addSubview(panel);
        sw->setId("midiSwitch");
        panel->addSubview(sw);
    }
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(ui::Rect{0, 0, 375, 667});
    std::shared_ptr<ui::View> panel = std::make_shared<ui::View>(ui::Rect{100, 200, 200, 100});
    std::shared_ptr<ui::View> sw = std::make_shared<ui::View>(ui::Rect{20, 30, 128, 44});
    platform::of::AutomationHooks hooks;
    // The hooks are empty, so the target has no loader and no state fields until a test adds them.
    AppScriptTarget target{hooks};
};

TEST_F(AppScriptTargetTest, FractionsAreOfTheViewsBoundsInTheKeyWindow) {
    const auto p = target.viewPoint("midiSwitch", 0.25f, 0.5f);
    ASSERT_TRUE(p.has_value());
    // The point is in window coordinates: the panel origin plus the switch origin plus the
    // fraction of the switch's size. For x that is 100 + 20 + 0.25 × 128 = 152, and for y 200 + 30
    // + 0.5 × 44 = 252.
    EXPECT_EQ(p->x, 100 + 20 + 32.0f);
    EXPECT_EQ(p->y, 200 + 30 + 22.0f);
    EXPECT_FALSE(target.viewPoint("nowhere", 0.5f, 0.5f).has_value());
}

TEST_F(AppScriptTargetTest, AViewTakesTouchesWhenATapAtItsCentreWouldReachIt) {
    // A tap on the switch's thumb reaches the switch.
    sw->addSubview(std::make_shared<ui::View>(ui::Rect{0, 0, 128, 44}));
    EXPECT_TRUE(target.viewTakesTouches("midiSwitch"));
    EXPECT_FALSE(target.viewTakesTouches("nowhere"));
    // An ancestor with zero alpha, a hidden ancestor, or a later sibling covering the screen each
    // stop the centre tap from reaching the switch.
    panel->setAlpha(0.0f); // faded out with its panel
    EXPECT_FALSE(target.viewTakesTouches("midiSwitch"));
    panel->setAlpha(1.0f);
    panel->setHidden(true);
    EXPECT_FALSE(target.viewTakesTouches("midiSwitch"));
    panel->setHidden(false);
    auto cover = std::make_shared<ui::View>(ui::Rect{0, 0, 375, 667}); // a screen over it
    window->addSubview(cover);
    EXPECT_FALSE(target.viewTakesTouches("midiSwitch"));
    cover->removeFromSuperview();
    EXPECT_TRUE(target.viewTakesTouches("midiSwitch"));

    // A state field is the hook's JSON value in compact text form, so the string stop comes back
    // quoted. An unknown name gives nullopt.
    hooks.state.add("startTitle", [] { return nlohmann::json("stop"); });
    EXPECT_EQ(target.stateField("startTitle"), "\"stop\"");
    EXPECT_EQ(target.stateField("nothing"), std::nullopt);
}

TEST_F(RunnerTest, DragMovesInEvenStepsOneFrameApartAndLiftsAtTheTarget) {
    ScriptRunner runner(target);
    // Only one command is scheduled, so every recorded call belongs to the drag.
    runner.schedule(parseScript("at 1 drag key4 slot0\n", "t"));
    runFor(2.0);
    const int moves = ScriptRunner::kDragMoves;
    // The drag sends one down, kDragMoves moves and one up.
    ASSERT_EQ(target.calls.size(), static_cast<size_t>(moves + 2));
    EXPECT_EQ(target.calls.front().what, "down");
    EXPECT_EQ(target.calls.front().x, 100.0f);
    EXPECT_EQ(target.calls.front().y, 400.0f);
    for (int k = 1; k <= moves; ++k) {
        const Call& c = target.calls[static_cast<size_t>(k)];
        EXPECT_EQ(c.what, "move");
        // Move k comes k frames after the down at time 1. It lies k/moves of the way from key4's
        // centre (100, 400) to slot0's centre (200, 100), so x rises by 100 and y falls by 300
        // over the moves.
        EXPECT_NEAR(c.at - start, 1.0 + k / 60.0, 1e-9);
        EXPECT_NEAR(c.x, 100.0f + 100.0f * k / moves, 1e-3f);
        EXPECT_NEAR(c.y, 400.0f - 300.0f * k / moves, 1e-3f);
    }
    EXPECT_EQ(target.calls.back().what, "up");
    EXPECT_EQ(target.calls.back().x, 200.0f);
    EXPECT_EQ(target.calls.back().y, 100.0f);
    // The up comes one frame after the last move, at slot0's centre.
    EXPECT_NEAR(target.calls.back().at - start, 1.0 + (moves + 1) / 60.0, 1e-9);
}

TEST_F(RunnerTest, DragToAPointAndToAMissingViewAndMissingPartsLetTheRunGoOn) {
    ScriptRunner runner(target);
    // The first two drags cannot resolve a view and send nothing. interrupt-audio returns false.
    // None of these stops the run: the drag to the point (0, 0) and quit still happen.
    runner.schedule(parseScript("at 0.1 drag nowhere slot0\n"
                                "at 0.1 drag key4 nowhere\n"
                                "at 0.2 interrupt-audio\n"
                                "at 0.3 drag key4 0 0\n"
                                "at 1 quit\n",
                                "t"));
    runFor(1.5);
    auto w = whats();
    ASSERT_GE(w.size(), 3u);
    EXPECT_EQ(w[0], "interrupt-audio");
    EXPECT_EQ(w[1], "down");
    // The call before quit is the up of the drag to a point, at x = 0.
    EXPECT_EQ(target.calls[w.size() - 2].what, "up");
    EXPECT_EQ(target.calls[w.size() - 2].x, 0.0f);
    EXPECT_EQ(w.back(), "quit");
}

// --- state dump ---------------------------------------------------------------------------

TEST(StateDumpTest, FieldsInTheOrderAddedWithTheirValuesAtDumpTime) {
    platform::of::StateDump dump;
    int started = 0;
    // Each field is a function called when a snapshot is taken, not a stored value.
    dump.add("row", [] { return nlohmann::json(std::vector<int>(12, -1)); });
    dump.add("started", [&] { return nlohmann::json(started != 0); });
    dump.add("audioRunning", [] { return nlohmann::json(true); });
    // Adding a name that already exists replaces its function but keeps its first position, so
    // "row" stays the first key.
    dump.add("row", [] { return nlohmann::json(std::vector<int>{4, 7}); }); // replaced in place
    // This change comes after add and before snapshot. The value seen shows the lambda is read at
    // snapshot time.
    started = 1;
    auto s = dump.snapshot();
    std::vector<std::string> keys;
    for (const auto& [k, v] : s.items()) {
        keys.push_back(k);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"row", "started", "audioRunning"}));
    EXPECT_EQ(s["row"], nlohmann::ordered_json({4, 7}));
    EXPECT_EQ(s["started"], true);

    // The output goes to a fresh folder under the working directory, so earlier runs cannot affect
    // the test.
    fs::path out = fs::current_path() / "automation_out" / "state.json";
    fs::remove_all(out.parent_path());
    fs::create_directories(out.parent_path());
    ASSERT_TRUE(dump.write(out.string()));
    std::ifstream in(out);
    auto back = nlohmann::json::parse(in);
    EXPECT_EQ(back["row"], nlohmann::json({4, 7}));
    EXPECT_EQ(back["audioRunning"], true);

    // "taken" is a folder that is not empty, so writing a file at that path has to fail.
    fs::create_directories(out.parent_path() / "taken" / "x");
    EXPECT_FALSE(dump.write((out.parent_path() / "taken").string()));
}

// Reads the whole file as bytes, used to show whether a write replaced it or left it alone.
std::string fileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// `state PATH` replaced a device (as root), a FIFO or a symlink at PATH by a file of its own and
// made missing folders anywhere. State dumps and screenshots write only regular files.
TEST(OutputFiles, StateAndScreenshotWriteOnlyRegularFilesInFoldersThatExist) {
    // A folder of its own: the state test beside it clears automation_out while ctest runs both.
    const fs::path dir = fs::current_path() / "output_files_out";
    // The folder is cleared first, so the six-entry count below starts from nothing.
    fs::remove_all(dir);
    fs::create_directories(dir / "folder");
    platform::of::StateDump dump;
    dump.add("row", [] { return nlohmann::json(std::vector<int>{1, 2}); });
    using Write = std::function<bool(const std::string&)>;
    // The same refusals and the same replacement are checked for the state dump and for a 2 x 2
    // PNG. The PNG is built from 16 bytes, four per pixel.
    const std::pair<const char*, Write> writers[] = {
        {"state", [&](const std::string& p) { return dump.write(p); }},
        {"screenshot",
         [](const std::string& p) {
             return platform::of::writePng(p, 2, 2, std::vector<std::uint8_t>(16, 200));
         }},
    };
    for (const auto& [what, write] : writers) {
        SCOPED_TRACE(what);
        // The link, FIFO and socket are rebuilt on each pass, since the previous writer's checks
        // must not depend on them.
        std::ofstream(dir / "target.txt") << "keep";
        fs::remove(dir / "link");
        fs::create_symlink(dir / "target.txt", dir / "link");
        fs::remove(dir / "fifo");
        // mkfifo fails if the path exists, which is why the FIFO is removed just before.
        ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
        // A reader, so that a writer that opens the FIFO does not wait for one for ever.
        const int reader = ::open((dir / "fifo").c_str(), O_RDONLY | O_NONBLOCK);
        // A socket stands for a device: a test that misses must not replace a real one.
        fs::remove(dir / "socket");
        const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string socketPath = (dir / "socket").string();
        // The path must fit sun_path with room left over. The zero-initialised address then keeps
        // a terminating null after the copy.
        ASSERT_LT(socketPath.size(), sizeof address.sun_path);
        std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
        ASSERT_EQ(::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        // The refused paths are a symlink, a FIFO, a folder, a socket, and a file inside a folder
        // that does not exist.
        for (const fs::path& refused : {dir / "link", dir / "fifo", dir / "folder", dir / "socket",
                                        dir / "nowhere" / "out"}) {
            SCOPED_TRACE(refused);
            testing::internal::CaptureStderr();
            EXPECT_FALSE(write(refused.string()));
            const std::string log = testing::internal::GetCapturedStderr();
            // Each refusal logs one line that starts with the writer's name and names the path.
            EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
            EXPECT_EQ(log.rfind(std::string(what) + ": ", 0), 0u) << log;
            EXPECT_NE(log.find(refused.string()), std::string::npos) << log;
        }
        ::close(reader);
        ::close(socket);
        // After the refusals each special file is still there and unchanged, the link's target
        // still holds "keep", and the missing folder was not created.
        EXPECT_TRUE(fs::is_symlink(dir / "link"));
        EXPECT_EQ(fileText(dir / "target.txt"), "keep");
        EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
        EXPECT_TRUE(fs::is_socket(dir / "socket"));
        EXPECT_FALSE(fs::exists(dir / "nowhere"));

        // A regular file is replaced; nothing is left beside it.
        std::ofstream(dir / "old") << "old";
        // A regular file is overwritten in place.
        EXPECT_TRUE(write((dir / "old").string()));
        EXPECT_NE(fileText(dir / "old"), "old");
        std::size_t entries = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) {
            ++entries;
        }
        // The count shows that no temporary file is left beside the output.
        EXPECT_EQ(entries, 6u) << "folder, target.txt, link, fifo, socket, old";
        fs::remove(dir / "old");
    }
}

// --- wait-loaded --------------------------------------------------------------------------

TEST_F(RunnerTest, CommandsDueDuringWaitLoadedRunAfterItInTheirOrder) {
    ScriptRunner runner(target);
    // The wait-loaded at time 1 holds back everything after it, including the state command due at
    // that same time.
    runner.schedule(parseScript("at 1 wait-loaded\n"
                                "at 1 state a.json\n"
                                "at 1.5 drag key4 slot0\n"
                                "at 1.5 screenshot b.png\n"
                                "at 3 quit\n",
                                "t"));
    // Two seconds pass, but the loader has not resumed, so only the wait itself has run.
    runFor(2.0);
    EXPECT_EQ(whats(), (std::vector<std::string>{"wait-loaded"}));
    EXPECT_TRUE(runner.isWaiting());
    ASSERT_TRUE(target.pendingResume);
    // Resuming runs at once every command already due, in script order. That is the state at 1,
    // the start of the drag due at 1.5 and the screenshot at 1.5.
    target.pendingResume(); // the samples are in
    EXPECT_FALSE(runner.isWaiting());
    auto w = whats();
    ASSERT_GE(w.size(), 4u);
    EXPECT_EQ(w[1], "state a.json");
    EXPECT_EQ(w[2], "down") << "the drag starts where it was due";
    EXPECT_EQ(w[3], "screenshot b.png");
    // The drag's moves and up follow in the next frames, and quit still runs at 3.
    runFor(1.5);
    EXPECT_EQ(whats().back(), "quit");
    EXPECT_EQ(whats()[whats().size() - 2], "up");
}

// Real-time scripts tapped views at fixed seconds: on a loaded machine the information screen
// was not there yet and the tap found nothing. A wait holds what follows until its state holds.
TEST_F(RunnerTest, WaitViewAndWaitStateHoldWhatFollowsUntilTheirStateHolds) {
    // infoButton is touchable from the start, so its wait passes at once and the tap at 0.5 is not
    // delayed. midiSwitch is not touchable yet, so that wait holds the tap and the state at 1.5.
    target.touchable.insert("infoButton");
    target.fields["controlsHidden"] = "false";
    ScriptRunner runner(target);
    runner.schedule(parseScript("at 0.5 wait-view infoButton\n"
                                "at 0.5 tap key4\n"
                                "at 1 wait-view midiSwitch\n"
                                "at 1 tap midiSwitch 0.25 0.5\n"
                                "at 1.5 state a.json\n"
                                "at 3 wait-state controlsHidden true\n"
                                "at 3 state b.json\n"
                                "at 8 quit\n",
                                "t"));
    runFor(2.0);
    ASSERT_EQ(whats(), (std::vector<std::string>{"down", "up"}));
    EXPECT_NEAR(target.calls[0].at - start, 0.5, 1e-9) << "a wait that holds holds nothing up";
    EXPECT_TRUE(runner.isWaiting());
    target.touchable.insert("midiSwitch");
    // The wait is checked each frame. One frame after midiSwitch becomes touchable, the held tap
    // and the overdue state run in that same frame.
    runFor(1.0 / 60.0);
    ASSERT_EQ(whats(), (std::vector<std::string>{"down", "up", "down", "up", "state a.json"}));
    EXPECT_EQ(target.calls[2].x, 45.0f);
    EXPECT_NEAR(target.calls[2].at - start, 2.0 + 1.0 / 60.0, 1e-9);
    EXPECT_FALSE(runner.isWaiting());
    // controlsHidden is still "false", so the b.json state stays held however long the run goes
    // on.
    runFor(3.0);
    EXPECT_EQ(whats().back(), "state a.json");
    // The value is compared as compact JSON text, so "true" matches the value in the script.
    target.fields["controlsHidden"] = "true";
    runFor(1.0 / 60.0);
    EXPECT_EQ(whats().back(), "state b.json");
    runFor(4.0);
    EXPECT_EQ(whats().back(), "quit");
    // Commands not yet due when a wait ends keep their own times, so quit runs at 8 exactly.
    EXPECT_NEAR(target.calls.back().at - start, 8.0, 1e-9);
}

TEST_F(RunnerTest, AWaitThatNeverHoldsGivesUpWithOneLineAndTheRestRuns) {
    target.fields["midiOn"] = "true";
    ScriptRunner runner(target);
    runner.schedule(parseScript("at 1 wait-view nowhere\n"
                                "at 1 wait-state midiOn false\n"
                                "at 1 wait-state nothing 1\n"
                                "at 2 quit\n",
                                "t"));
    // Each wait gives up after this limit, 60 s as the log below shows.
    const double limit = ScriptRunner::kWaitLimitSeconds;
    ::testing::internal::CaptureStderr();
    // The three waits are tried in turn, each for the full limit, so quit, due at 2, runs only at
    // 1 + 3 × limit.
    runFor(1.0 + 3 * limit + 1.0);
    const std::string log = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(whats(), (std::vector<std::string>{"quit"}));
    EXPECT_NEAR(target.calls[0].at - start, 1.0 + 3 * limit, 0.1);
    // Each giving-up is one line naming the script line, its text and why the wait never held. The
    // reasons are a missing view, a field with another value, and an unknown field.
    EXPECT_EQ(log, "script line 1 (at 1 wait-view nowhere): gave up after 60 s: no view with "
                   "that id takes touches\n"
                   "script line 2 (at 1 wait-state midiOn false): gave up after 60 s: the field "
                   "is true\n"
                   "script line 3 (at 1 wait-state nothing 1): gave up after 60 s: no state field "
                   "has that name\n");
}

TEST_F(RunnerTest, WaitLoadedWithoutALoaderIsLoggedAndSkipped) {
    // With no loader, waitLoaded returns false. The runner logs this and goes on at once instead
    // of waiting.
    target.loaderExists = false;
    ScriptRunner runner(target);
    runner.schedule(parseScript("at 0.1 wait-loaded\nat 0.2 quit\n", "t"));
    runFor(0.5);
    EXPECT_EQ(whats(), (std::vector<std::string>{"wait-loaded", "quit"}));
    platform::of::AutomationHooks hooks;
    AppScriptTarget app(hooks);
    // An AppScriptTarget whose hooks have no loader reports that waiting for it is not available.
    EXPECT_FALSE(app.waitLoaded([] {})) << "no loader hook: not available";
}

} // namespace

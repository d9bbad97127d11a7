// No note is left sounding on a synth: the app plays to a JACK MIDI destination on a private
// JACK server in real time, and every note-on that reaches it is matched by a note-off when
// MIDI output is switched off and when the app quits.

#include "AppRunFixture.h"
#include "tests/support/JackMidiSink.h"
#include "tests/support/JackProbe.h"
#include "tests/support/JackRequirement.h"
#include "tests/support/PrivateJackServer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// What a synth that plays one voice per note-on would still sound: per key, a note-on adds a
// voice and a note-off ends one (a note-off with none sounding ends nothing).
struct Heard {
    int noteOns = 0;
    int noteOffs = 0;
    int held = 0;
};

Heard hear(const std::vector<JackMidiSink::Message>& messages) {
    Heard heard;
    std::array<int, 128> sounding{};
    for (const auto& m : messages) {
        if (m.size() != 3) {
            continue;
        }
        int& voices = sounding[m[1] & 0x7F];
        if ((m[0] & 0xF0) == 0x90 && m[2] != 0) {
            ++heard.noteOns;
            ++voices;
        } else if ((m[0] & 0xF0) == 0x80 || (m[0] & 0xF0) == 0x90) {
            ++heard.noteOffs;
            voices = voices > 0 ? voices - 1 : 0;
        }
    }
    for (int voices : sounding) {
        heard.held += voices;
    }
    return heard;
}

// Everything the sink has received by now: messages sent before this call have arrived
// within one JACK period, so a short quiet spell ends the collection.
void collect(JackMidiSink& sink, std::vector<JackMidiSink::Message>& into) {
    for (auto m = sink.next(0.5); !m.empty(); m = sink.next(0.5)) {
        into.push_back(std::move(m));
    }
}

// A touch at (x, y) points at `at` seconds: down and up at once.
std::string touchAt(const char* at, int x, int y) {
    char lines[96];
    std::snprintf(lines, sizeof lines, "at %s touch down %d %d\nat %s touch up %d %d\n", at, x, y,
                  at, x, y);
    return lines;
}

// A touch note: the middle of the screen, with the controls hidden.
std::string noteAt(const char* at) {
    return touchAt(at, 40, 400);
}

// The MIDI switch of the information screen turned on, then the start button: the patch plays
// to the sink from about 3.7 s on. Each tap waits for its view: on a loaded machine the
// start-up screen and the fades end late.
const std::string kMidiOnAndStart = "at 0.1 wait-loaded\n"
                                    "at 2.0 wait-view infoButton\n"
                                    "at 2.0 tap infoButton\n"
                                    "at 2.8 wait-view midiSwitch\n"
                                    "at 2.8 tap midiSwitch 0.25 0.5\n"
                                    "at 2.9 tap doneButton\n"
                                    "at 3.7 wait-view startButton\n"
                                    "at 3.7 tap startButton\n" +
                                    noteAt("6.0");

class MidiStuckNotes : public AppRun {
protected:
    void SetUp() override {
        AppRun::SetUp();
        server_ = std::make_unique<PrivateJackServer>("ondix-stuck-" + std::to_string(::getpid()));
        if (!server_->start()) {
            return withoutJack(server_->failure());
        }
        // Before the app, so its MIDI manager connects to it at launch.
        sink_ = JackMidiSink::open("ondix-synth-" + std::to_string(::getpid()));
        ASSERT_NE(sink_, nullptr);
    }
    void TearDown() override {
        sink_.reset();
        server_.reset();
    }

    pid_t startApp(const std::string& script) {
        auto args = headlessArgs(writeScript(script));
        args.insert(args.end(), {"--midi", "jack"});
        return start(args);
    }

    std::unique_ptr<PrivateJackServer> server_;
    std::unique_ptr<JackMidiSink> sink_;
};

TEST_F(MidiStuckNotes, QuittingWhileNotesSoundEndsEachOfThem) {
    // The last touch note lasts at least 100 ms and the app quits 50 ms after it: it is
    // pending at quit whatever the machine's speed.
    const std::string o = out.string() + "/";
    pid_t pid = startApp(kMidiOnAndStart + noteAt("8.0") + noteAt("8.95") + "at 9.0 state " + o +
                         "end.json\nat 9.0 quit\n");
    ASSERT_GT(pid, 0);
    ASSERT_EQ(wait(pid), 0) << stderrText();
    auto end = readJson(out / "end.json");
    ASSERT_TRUE(end.is_object()) << stderrText();
    EXPECT_EQ(end["midiOn"], true);
    EXPECT_EQ(end["started"], true);

    std::vector<JackMidiSink::Message> messages;
    collect(*sink_, messages);
    const Heard heard = hear(messages);
    std::printf("quit: %d note-ons, %d note-offs\n", heard.noteOns, heard.noteOffs);
    EXPECT_GE(heard.noteOns, 3) << "three touch notes at least";
    EXPECT_EQ(heard.held, 0) << "notes left sounding after quit";
    EXPECT_EQ(heard.noteOffs, heard.noteOns) << "one note-off for each note-on";
}

TEST_F(MidiStuckNotes, SwitchingMidiOffEndsTheNotesItBegan) {
    // The controls come back through the top band once the start's fade has ended, then the
    // switch goes off at about 8.4 s; the patch plays on with MIDI off until the quit.
    const std::string o = out.string() + "/";
    const std::string showControls =
        "at 7.0 wait-state controlsHidden true\n" + touchAt("7.0", 40, 30);
    pid_t pid = startApp(kMidiOnAndStart + showControls +
                         "at 7.6 wait-view infoButton\nat 7.6 tap infoButton\n"
                         "at 8.4 wait-view midiSwitch\nat 8.4 tap midiSwitch 0.75 0.5\n"
                         "at 8.5 tap doneButton\nat 9.0 state " +
                         o + "off.json\nat 12.0 quit\n");
    ASSERT_GT(pid, 0);
    const bool switchedOff =
        waitFor([&] { return fs::exists(out / "off.json"); }, JackMidiSink::kPatience);
    std::vector<JackMidiSink::Message> untilOff;
    collect(*sink_, untilOff);
    ASSERT_EQ(wait(pid), 0) << stderrText();
    ASSERT_TRUE(switchedOff) << stderrText();
    auto off = readJson(out / "off.json");
    ASSERT_TRUE(off.is_object()) << stderrText();
    EXPECT_EQ(off["midiOn"], false);
    EXPECT_EQ(off["started"], true);

    const Heard heard = hear(untilOff);
    std::printf("switch-off: %d note-ons, %d note-offs\n", heard.noteOns, heard.noteOffs);
    EXPECT_GE(heard.noteOns, 1);
    EXPECT_EQ(heard.held, 0) << "notes left sounding after MIDI was switched off";
    EXPECT_EQ(heard.noteOffs, heard.noteOns) << "one note-off for each note-on";

    std::vector<JackMidiSink::Message> afterOff;
    collect(*sink_, afterOff);
    EXPECT_TRUE(afterOff.empty()) << afterOff.size() << " messages with MIDI off";
}

} // namespace

// The MIDI switch of the information screen, end to end on the JACK dummy server: a touch
// note reaches a JACK MIDI destination while the switch is on and not once it is off.

#include "AppRunFixture.h"
#include "tests/support/JackMidiSink.h"
#include "tests/support/JackRequirement.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace {

TEST_F(AppRun, MidiSwitchInTheInformationScreenTurnsNotesToJackOnAndOff) {
    if (!jackServerRunning()) {
        return withoutJack("no JACK server (scripts/jack-dummy.sh start)");
    }
    auto sink = JackMidiSink::open("ondix-e2e-sink-" + std::to_string(::getpid()));
    ASSERT_NE(sink, nullptr);
    std::string o = out.string() + "/";
    // Real time, so the MIDI manager's 1.0 s rescan finds the sink. Touch notes play at once;
    // the controls are hidden for them (hub's top band) and shown again (the frame
    // controller's band) to reach the switch. Each step waits for the view or the state it
    // needs: on a loaded machine the fades end late.
    const std::string script = "at 0.1 wait-loaded\n"
                               "at 2.0 wait-view infoButton\n"
                               "at 2.0 tap infoButton\n"
                               "at 2.8 wait-view midiSwitch\n"
                               "at 2.8 tap midiSwitch 0.25 0.5\n"
                               "at 2.9 tap doneButton\n"
                               "at 3.6 state " +
                               o +
                               "on.json\n"
                               "at 3.7 wait-state controlsHidden false\n"
                               "at 3.7 touch down 40 30\n"
                               "at 3.7 touch up 40 30\n"
                               "at 4.3 touch down 40 400\n"
                               "at 4.3 touch up 40 400\n"
                               "at 5.0 wait-state controlsHidden true\n"
                               "at 5.0 touch down 40 30\n"
                               "at 5.0 touch up 40 30\n"
                               "at 5.6 wait-view infoButton\n"
                               "at 5.6 tap infoButton\n"
                               "at 6.4 wait-view midiSwitch\n"
                               "at 6.4 tap midiSwitch 0.75 0.5\n"
                               "at 6.5 tap doneButton\n"
                               "at 7.2 state " +
                               o +
                               "off.json\n"
                               "at 7.3 wait-state controlsHidden false\n"
                               "at 7.3 touch down 40 30\n"
                               "at 7.3 touch up 40 30\n"
                               "at 7.9 touch down 40 400\n"
                               "at 7.9 touch up 40 400\n"
                               "at 9.0 state " +
                               o +
                               "end.json\n"
                               "at 9.1 quit\n";
    auto args = headlessArgs(writeScript(script));
    args.insert(args.end(), {"--midi", "jack"});
    pid_t pid = start(args);
    ASSERT_GT(pid, 0);
    ASSERT_EQ(wait(pid), 0) << stderrText();

    auto on = readJson(out / "on.json");
    auto off = readJson(out / "off.json");
    auto end = readJson(out / "end.json");
    ASSERT_TRUE(on.is_object() && off.is_object() && end.is_object()) << stderrText();
    EXPECT_EQ(on["midiOn"], true);
    EXPECT_EQ(off["midiOn"], false);
    EXPECT_EQ(end["notesReported"], 2) << "two touch notes played";

    int noteOns = 0;
    for (auto m = sink->next(1.0); !m.empty(); m = sink->next(0.5)) {
        if (m.size() == 3 && m[0] == 0x90 && m[2] > 0) {
            ++noteOns;
        }
    }
    EXPECT_EQ(noteOns, 1) << "only the note played while the switch was on";
}

} // namespace

/*
 * Tests MidiOutput with no working backend. parseMode accepts only four lowercase mode names. A
 * manager that is switched off or finds no server writes exactly one line to stderr when it is
 * built. After that it drops sends and rescans without output, reports the backend as "none", and
 * lists no destinations.
 */
#include "platform/midi/MidiOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// Only newline characters are counted, so a last line without a newline is not counted.
int lineCount(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// Only the existence of the ALSA sequencer device is checked.
bool alsaSequencerPresent() {
    return ::access("/dev/snd/seq", F_OK) == 0;
}

TEST(MidiOutput, ModesFromTheCommandLine) {
    struct Case {
        const char* text;
        bool ok;
        MidiOutput::Mode mode;
    };
    // "ALSA" shows that matching is case-sensitive. "" and "jack2" show that empty text and text
    // extending a valid name are both refused.
    for (Case c :
         {Case{"auto", true, MidiOutput::Mode::Auto}, Case{"alsa", true, MidiOutput::Mode::Alsa},
          Case{"jack", true, MidiOutput::Mode::Jack}, Case{"none", true, MidiOutput::Mode::None},
          Case{"ALSA", false, {}}, Case{"", false, {}}, Case{"jack2", false, {}}}) {
        MidiOutput::Mode mode = MidiOutput::Mode::None;
        EXPECT_EQ(MidiOutput::parseMode(c.text, mode), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(mode, c.mode) << c.text;
        }
    }
}

// Sends with nothing behind them are dropped quietly.
void expectSendsDropped(MidiOutput& midi) {
    const unsigned char on[] = {0x90, 60, 64};
    testing::internal::CaptureStderr();
    midi.send(on, sizeof on);
    // A null message of length zero must also be dropped without output.
    midi.send(nullptr, 0);
    // The rescan is inside the capture too, so it must print nothing either.
    midi.rescan();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(midi.isAvailable());
    EXPECT_STREQ(midi.backendName(), "none");
    EXPECT_TRUE(midi.destinationNames().empty());
}

TEST(MidiOutput, SwitchedOffSaysSoOnceAndDropsSends) {
    testing::internal::CaptureStderr();
    // Capturing starts before construction, so the single line counted is the constructor's.
    MidiOutput midi(MidiOutput::Mode::None);
    EXPECT_EQ(lineCount(testing::internal::GetCapturedStderr()), 1);
    expectSendsDropped(midi);
}

TEST(MidiOutput, NoServerGivesOneClearLineAndNoCrash) {
    // A server name nobody runs stands for a machine without JACK.
    ::setenv("JACK_DEFAULT_SERVER", "ondix-no-such-server", 1);
    {
        testing::internal::CaptureStderr();
        // The JACK_DEFAULT_SERVER set above makes Jack mode find no server, whatever runs on the
        // machine.
        MidiOutput midi(MidiOutput::Mode::Jack);
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(lineCount(log), 1) << log;
        EXPECT_NE(log.find("no JACK server"), std::string::npos) << log;
        expectSendsDropped(midi);
    }
    // Auto and Alsa modes are checked only where the ALSA sequencer device is absent. With it
    // present, they would not fall back to "none" and the expectations below would not hold.
    if (!alsaSequencerPresent()) {
        testing::internal::CaptureStderr();
        MidiOutput midi(MidiOutput::Mode::Auto);
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(lineCount(log), 1) << log;
        EXPECT_NE(log.find("no ALSA sequencer and no JACK server"), std::string::npos) << log;
        expectSendsDropped(midi);

        testing::internal::CaptureStderr();
        MidiOutput alsa(MidiOutput::Mode::Alsa);
        log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(lineCount(log), 1) << log;
        // In Alsa mode the single line's wording is not checked, only that there is one line and
        // that sends are dropped.
        expectSendsDropped(alsa);
    }
    ::unsetenv("JACK_DEFAULT_SERVER");
}

} // namespace

#include "JackMidiSink.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/midi/MidiOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <unistd.h>

using platform::Clock;
using platform::RunLoop;

namespace {

std::string uniqueName(const char* what) {
    return std::string("midi-test-") + what + "-" + std::to_string(::getpid());
}

bool connectedTo(const MidiOutput& midi, const std::string& port) {
    auto names = midi.destinationNames();
    return std::find(names.begin(), names.end(), port) != names.end();
}

// Runs the real main loop until the destination is connected or the time is up.
bool runUntilConnected(const MidiOutput& midi, const std::string& port, double seconds) {
    double end = Clock::now() + seconds;
    while (!connectedTo(midi, port) && Clock::now() < end) {
        RunLoop::main().runOnce(end - Clock::now());
    }
    return connectedTo(midi, port);
}

class MidiOnJack : public ::testing::Test {
protected:
    void SetUp() override {
        RunLoop::main().reset();
        if (!jackServerRunning()) {
            GTEST_SKIP() << "no JACK server (scripts/jack-dummy.sh start)";
        }
    }
    void TearDown() override { RunLoop::main().reset(); }
};

TEST_F(MidiOnJack, NoteMessagesArriveWholeAtAPresentDestination) {
    auto sink = JackMidiSink::open(uniqueName("present"));
    ASSERT_TRUE(sink);
    MidiOutput midi(MidiOutput::Mode::Jack);
    ASSERT_TRUE(midi.isAvailable());
    EXPECT_STREQ(midi.backendName(), "JACK");
    EXPECT_TRUE(connectedTo(midi, sink->portName()));

    const unsigned char on[] = {0x90, 0x3C, 0x3F};
    const unsigned char off[] = {0x80, 0x3C, 0x00};
    midi.send(on, sizeof on);
    EXPECT_EQ(sink->next(2.0), (JackMidiSink::Message{0x90, 0x3C, 0x3F}));
    midi.send(off, sizeof off);
    EXPECT_EQ(sink->next(2.0), (JackMidiSink::Message{0x80, 0x3C, 0x00}));
    EXPECT_TRUE(sink->next(0.1).empty());
}

TEST_F(MidiOnJack, ADestinationThatAppearsIsFoundByTheNextRescan) {
    MidiOutput midi(MidiOutput::Mode::Jack);
    ASSERT_TRUE(midi.isAvailable());
    auto sink = JackMidiSink::open(uniqueName("later"));
    ASSERT_TRUE(sink);
    EXPECT_FALSE(connectedTo(midi, sink->portName()));
    double start = Clock::now();
    ASSERT_TRUE(runUntilConnected(midi, sink->portName(), 3.0));
    EXPECT_GE(Clock::now() - start, 0.0);
    EXPECT_LT(Clock::now() - start, 2.5); // the 1 s rescan, not a late accident

    const unsigned char on[] = {0x90, 95, 107};
    midi.send(on, sizeof on);
    EXPECT_EQ(sink->next(2.0), (JackMidiSink::Message{0x90, 95, 107}));
}

TEST_F(MidiOnJack, ADestinationThatGoesIsDropped) {
    auto sink = JackMidiSink::open(uniqueName("gone"));
    ASSERT_TRUE(sink);
    std::string port = sink->portName();
    MidiOutput midi(MidiOutput::Mode::Jack);
    ASSERT_TRUE(connectedTo(midi, port));
    sink.reset();
    midi.rescan();
    EXPECT_FALSE(connectedTo(midi, port));
    const unsigned char on[] = {0x90, 60, 1};
    midi.send(on, sizeof on); // nothing behind it; no crash
}

} // namespace

// The MIDI endpoint manager against a real JACK server on the dummy driver
// (scripts/jack-dummy.sh start), and against a private server that is killed and started again.
// Every wait ends on the state it needs (a connection in the JACK graph, a message received)
// with bounds meant for a loaded machine.

#include "tests/support/JackMidiSink.h"
#include "tests/support/JackRequirement.h"
#include "tests/support/PrivateJackServer.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/midi/JackMidiOutput.h"
#include "platform/midi/MidiOutput.h"

#include <gtest/gtest.h>
#include <jack/jack.h>

#include <algorithm>
#include <memory>
#include <string>
#include <unistd.h>

using platform::Clock;
using platform::RunLoop;

namespace {

// This is the port name of the manager's JACK client. Each sink expects to be connected to it and
// to nothing else.
constexpr const char* kOwnPort = "Ondix MIDI:out";

// The process id keeps client names apart when several test runs share one server.
std::string uniqueName(const char* what) {
    return std::string("midi-test-") + what + "-" + std::to_string(::getpid());
}

bool connectedTo(const MidiOutput& midi, const std::string& port) {
    auto names = midi.destinationNames();
    return std::find(names.begin(), names.end(), port) != names.end();
}

// Runs the real main loop until `done` or the time is up.
template <typename Done> bool runUntil(Done&& done, double seconds) {
    // Each runOnce is limited to the time left, so the loop stops near the deadline. done is asked
    // once more after the loop, so a state reached on the last pass still counts.
    double end = Clock::now() + seconds;
    while (!done() && Clock::now() < end) {
        RunLoop::main().runOnce(end - Clock::now());
    }
    return done();
}

// Each search starts one past the last hit, so overlapping matches count: "aaa" holds "aa" twice.
int countLines(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

class MidiOnJack : public ::testing::Test {
protected:
    void SetUp() override {
        // The main loop is reset before the server check, so each test starts with an empty loop
        // whatever the previous one left in it.
        RunLoop::main().reset();
        if (!jackServerRunning()) {
            return withoutJack("no JACK server (scripts/jack-dummy.sh start)");
        }
    }
    void TearDown() override {
        RunLoop::main().reset();
        // The clock leaves virtual time here, so a test that fails partway cannot leave later
        // tests on virtual time.
        Clock::disableVirtual();
    }
};

TEST_F(MidiOnJack, OnePortReachesEveryDestinationOnce) {
    auto first = JackMidiSink::open(uniqueName("first"));
    auto second = JackMidiSink::open(uniqueName("second"));
    ASSERT_TRUE(first && second);
    MidiOutput midi(MidiOutput::Mode::Jack);
    ASSERT_TRUE(midi.isAvailable());
    EXPECT_STREQ(midi.backendName(), "JACK");
    // Destinations that exist when the manager is built are listed straight away, with no rescan.
    EXPECT_TRUE(connectedTo(midi, first->portName()));
    EXPECT_TRUE(connectedTo(midi, second->portName()));
    for (auto* sink : {first.get(), second.get()}) {
        // The destination list reflects only the manager's view. The test also waits for the link
        // on the sink's side of the graph before sending.
        ASSERT_TRUE(sink->waitUntilConnected());
        EXPECT_EQ(sink->connections(), std::vector<std::string>{kOwnPort});
    }

    // By the MIDI standard, 0x90 is a note-on on channel 1 for note 60 at velocity 63, and 0x80 is
    // the matching note-off.
    const unsigned char on[] = {0x90, 0x3C, 0x3F};
    const unsigned char off[] = {0x80, 0x3C, 0x00};
    midi.send(on, sizeof on);
    midi.send(off, sizeof off);
    for (auto* sink : {first.get(), second.get()}) {
        SCOPED_TRACE(sink->portName());
        EXPECT_EQ(sink->next(), (JackMidiSink::Message{0x90, 0x3C, 0x3F}));
        EXPECT_EQ(sink->next(), (JackMidiSink::Message{0x80, 0x3C, 0x00}));
        // The short empty read after the two expected messages catches a message delivered twice.
        EXPECT_TRUE(sink->next(0.2).empty()) << "a destination heard a message twice";
    }
}

TEST_F(MidiOnJack, ABurstAsLargeAsTheHandOverHoldsArrivesWholeAndInOrder) {
    auto sink = JackMidiSink::open(uniqueName("burst"));
    ASSERT_TRUE(sink);
    MidiOutput midi(MidiOutput::Mode::Jack);
    ASSERT_TRUE(sink->waitUntilConnected());
    // Sent faster than one period, so most wait in the ring for the same process call.
    constexpr int kNotes = 256;
    for (int i = 0; i < kNotes; ++i) {
        // i % 128 keeps the note a valid data byte. 1 + i % 127 keeps the velocity between 1 and
        // 127, so no message is a zero-velocity note-on. For example, i = 200 gives note 72 at
        // velocity 74.
        const unsigned char on[] = {0x90, static_cast<unsigned char>(i % 128),
                                    static_cast<unsigned char>(1 + i % 127)};
        midi.send(on, sizeof on);
    }
    for (int i = 0; i < kNotes; ++i) {
        // ASSERT stops at the first mismatch, so one lost message does not set off a failure for
        // every later one.
        ASSERT_EQ(sink->next(), (JackMidiSink::Message{0x90, static_cast<unsigned char>(i % 128),
                                                       static_cast<unsigned char>(1 + i % 127)}))
            << "message " << i;
    }
    EXPECT_TRUE(sink->next(0.2).empty());
}

TEST_F(MidiOnJack, WhatIsSentJustBeforeTheManagerGoesStillArrives) {
    // The note-offs sent at quit are the last thing before the port closes.
    auto sink = JackMidiSink::open(uniqueName("last"));
    ASSERT_TRUE(sink);
    constexpr int kNotes = 40;
    {
        // The manager is destroyed at the end of this block, right after the last send. The 40
        // note-offs are read only afterwards, so the test passes only if they all got through the
        // destructor.
        MidiOutput midi(MidiOutput::Mode::Jack);
        ASSERT_TRUE(sink->waitUntilConnected());
        for (int i = 0; i < kNotes; ++i) {
            // These are notes 24 to 63.
            const unsigned char off[] = {0x80, static_cast<unsigned char>(24 + i), 0x00};
            midi.send(off, sizeof off);
        }
    }
    for (int i = 0; i < kNotes; ++i) {
        ASSERT_EQ(sink->next(),
                  (JackMidiSink::Message{0x80, static_cast<unsigned char>(24 + i), 0}))
            << "message " << i;
    }
}

TEST_F(MidiOnJack, OneClientWithOneOutputPortWhateverTheDestinations) {
    auto first = JackMidiSink::open(uniqueName("a"));
    auto second = JackMidiSink::open(uniqueName("b"));
    ASSERT_TRUE(first && second);
    MidiOutput midi(MidiOutput::Mode::Jack);
    ASSERT_TRUE(first->waitUntilConnected() && second->waitUntilConnected());

    jack_status_t status{};
    // A separate client inspects the JACK graph from outside and lists the ports whose names match
    // the regular expression "^Ondix".
    jack_client_t* viewer = jack_client_open("midi-test-viewer", JackNoStartServer, &status);
    ASSERT_NE(viewer, nullptr);
    const char** ports = jack_get_ports(viewer, "^Ondix", nullptr, 0);
    std::vector<std::string> own;
    // jack_get_ports returns null when no port matches, which the loop condition allows for.
    for (std::size_t i = 0; ports != nullptr && ports[i] != nullptr; ++i) {
        own.emplace_back(ports[i]);
    }
    jack_free(ports);
    jack_client_close(viewer);
    // Two destinations must still mean only one output port.
    EXPECT_EQ(own, std::vector<std::string>{kOwnPort});
}

TEST_F(MidiOnJack, ADestinationThatAppearsIsFoundByTheNextRescan) {
    // Virtual time: the rescan timer fires at exactly 1.0 s, however busy the machine.
    Clock::enableVirtual();
    MidiOutput midi(MidiOutput::Mode::Jack);
    ASSERT_TRUE(midi.isAvailable());
    // The sink appears only after the manager is built, so only a rescan can find it.
    auto sink = JackMidiSink::open(uniqueName("later"));
    ASSERT_TRUE(sink);
    // The first advance stops just short of one second. The second reaches exactly one second.
    RunLoop::main().advanceBy(0.999);
    EXPECT_FALSE(connectedTo(midi, sink->portName())) << "connected before the rescan";
    RunLoop::main().advanceBy(0.001);
    EXPECT_TRUE(connectedTo(midi, sink->portName()));
    ASSERT_TRUE(sink->waitUntilConnected());

    const unsigned char on[] = {0x90, 95, 107};
    midi.send(on, sizeof on);
    EXPECT_EQ(sink->next(), (JackMidiSink::Message{0x90, 95, 107}));
}

TEST_F(MidiOnJack, ADestinationThatGoesIsDropped) {
    auto sink = JackMidiSink::open(uniqueName("gone"));
    ASSERT_TRUE(sink);
    std::string port = sink->portName();
    MidiOutput midi(MidiOutput::Mode::Jack);
    ASSERT_TRUE(connectedTo(midi, port));
    // Destroying the sink closes its client. rescan is then called directly instead of waiting for
    // the timer.
    sink.reset();
    midi.rescan();
    EXPECT_FALSE(connectedTo(midi, port));
    const unsigned char on[] = {0x90, 60, 1};
    midi.send(on, sizeof on); // nothing behind it; no crash
}

TEST(MidiOnRestartedJack, AServerThatComesBackIsFoundAgainAndNotesArrive) {
    RunLoop::main().reset();
    // One fixed name: should a run leave a stale registry entry, the next start reclaims it.
    PrivateJackServer server("ondix-midi-test");
    if (!server.start()) {
        return withoutJack(server.failure());
    }
    const unsigned char on[] = {0x90, 64, 100};

    MidiOutput midi(MidiOutput::Mode::Jack);
    ASSERT_TRUE(midi.isAvailable());
    {
        auto sink = JackMidiSink::open(uniqueName("before"));
        ASSERT_TRUE(sink);
        // The sink opens after the manager, so the main loop is run until a rescan lists it.
        ASSERT_TRUE(
            runUntil([&] { return connectedTo(midi, sink->portName()); }, JackMidiSink::kPatience));
        ASSERT_TRUE(sink->waitUntilConnected());
        midi.send(on, sizeof on);
        EXPECT_EQ(sink->next(), (JackMidiSink::Message{0x90, 64, 100}));

        // stderr is captured from the kill until after the wait, so the log shows how many times
        // the loss was reported.
        testing::internal::CaptureStderr();
        server.kill();
        // Three rescans with the server away: the loss is told once.
        ASSERT_TRUE(runUntil([&] { return !midi.isAvailable(); }, JackMidiSink::kPatience));
        const double away = Clock::now();
        runUntil([] { return false; }, 3.0 * MidiOutput::kRescanInterval);
        // runUntil with a predicate that is never true returns only at its deadline, so the clock
        // must have moved on by at least that much.
        EXPECT_GE(Clock::now() - away, 3.0);
        midi.send(on, sizeof on); // lost, quietly
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(countLines(log, "server is gone"), 1) << log;
        // The manager's destinations are cleared while the server is away.
        EXPECT_TRUE(midi.destinationNames().empty());
    }

    // The server restarts under the same name. The new sink must be found by a rescan against the
    // new server, and the return is reported once.
    ASSERT_TRUE(server.start()) << server.failure();
    auto sink = JackMidiSink::open(uniqueName("after"));
    ASSERT_TRUE(sink);
    testing::internal::CaptureStderr();
    const bool found =
        runUntil([&] { return connectedTo(midi, sink->portName()); }, JackMidiSink::kPatience);
    std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(found) << log;
    EXPECT_EQ(countLines(log, "server is back"), 1) << log;
    EXPECT_TRUE(midi.isAvailable());
    ASSERT_TRUE(sink->waitUntilConnected());
    EXPECT_EQ(sink->connections(), std::vector<std::string>{kOwnPort});
    midi.send(on, sizeof on);
    EXPECT_EQ(sink->next(), (JackMidiSink::Message{0x90, 64, 100}));
    // This test uses no fixture, so it resets the main loop itself at the end.
    RunLoop::main().reset();
}

// Quitting before a rescan has taken the server's death: libjack's failed reopens free every
// dead client of the process, so closing the dead one through libjack aborted the app.
TEST(MidiOnRestartedJack, AManagerThatGoesJustAfterItsServerDiedLeavesTheDeadClientAlone) {
    RunLoop::main().reset();
    PrivateJackServer server("ondix-midi-gone");
    if (!server.start()) {
        return withoutJack(server.failure());
    }
    // JackMidiOutput is used directly, since the test needs its serverGone flag.
    auto out = std::make_unique<JackMidiOutput>();
    ASSERT_TRUE(out->open());
    server.kill();
    ASSERT_TRUE(runUntil([&] { return out->serverGone(); }, JackMidiSink::kPatience));
    // Each failed open against the dead server repeats the reopen a rescan would make, so the dead
    // client has been through them all before out is destroyed.
    for (int i = 0; i < 3; ++i) {
        jack_status_t status{};
        ASSERT_EQ(jack_client_open("ondix-test-rescan", JackNoStartServer, &status), nullptr);
    }
    // Destroying out must not call into the dead client; reaching the next line means it did not
    // abort.
    out.reset();
    SUCCEED() << "closed without calling into the freed client";
}

} // namespace

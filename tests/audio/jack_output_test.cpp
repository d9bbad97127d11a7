// The output against a real JACK server on the dummy driver (scripts/jack-dummy.sh start):
// streams that deliver frames, a restart that resumes the graph, the server going away or
// being killed, a server at another rate, a buffer-size change while playing and a start
// that fails.

#include "audio/ZQAudioController.h"
#include "platform/audio/OutputUnit.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/midi/JackMidiOutput.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/audio/OutputTestSupport.h"
#include "tests/support/JackCapture.h"
#include "tests/support/JackProbe.h"
#include "tests/support/JackRequirement.h"
#include "tests/support/PrivateJackServer.h"

#include <jack/jack.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numbers>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using platform::AudioOutputConfig;
using platform::OutputAudio;

// A server that answers and already shows its playback ports (they come a moment after it
// first answers).
bool jackServerReady() {
    jack_status_t status{};
    jack_client_t* client = jack_client_open("ondix-test-probe", JackNoStartServer, &status);
    if (client == nullptr) {
        return false;
    }
    const char** ports = jack_get_ports(client, nullptr, JACK_DEFAULT_AUDIO_TYPE,
                                        JackPortIsPhysical | JackPortIsInput);
    int count = 0;
    while (ports != nullptr && ports[count] != nullptr) {
        ++count;
    }
    jack_free(ports);
    jack_client_close(client);
    return count >= 2;
}

// Waits until the server has run `cycles` more process cycles, seen from a client of the
// test's own: a client still active would have been called in the same cycles.
bool serverCyclesPass(int cycles) {
    jack_status_t status{};
    jack_client_t* client = jack_client_open("ondix-test-cycles", JackNoStartServer, &status);
    if (client == nullptr) {
        return false;
    }
    std::atomic<int> seen{0};
    jack_set_process_callback(
        client,
        [](jack_nframes_t, void* arg) {
            static_cast<std::atomic<int>*>(arg)->fetch_add(1);
            return 0;
        },
        &seen);
    bool passed =
        jack_activate(client) == 0 && waitFor([&] { return seen.load() >= cycles; }, 30.0);
    jack_client_close(client);
    return passed;
}

// A starved dummy driver on a loaded machine ran 10 cycles in 5 s: the bound is for a hang.
bool framesArrive(std::uint64_t atLeast) {
    const std::uint64_t target = OutputAudio::renderedFrames() + atLeast;
    return waitFor([&] { return OutputAudio::renderedFrames() >= target; }, 30.0);
}

// Whether a port of that name is on the server now, as another process (jack_lsp) sees it.
bool portExists(const std::string& name) {
    FILE* lsp = ::popen("jack_lsp 2>/dev/null", "r");
    if (lsp == nullptr) {
        return false;
    }
    bool found = false;
    char line[512];
    while (std::fgets(line, sizeof line, lsp) != nullptr) {
        found = found || std::string(line) == name + "\n";
    }
    ::pclose(lsp);
    return found;
}

// The process's open sockets, by descriptor.
std::set<int> openSockets() {
    std::set<int> fds;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int fd = std::stoi(entry.path().filename().string());
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode)) {
            fds.insert(fd);
        }
    }
    return fds;
}

// A steady tone for every note, so a played note's pitch and level can be read anywhere in
// its middle.
constexpr double kToneHz = 1000.0;
constexpr double kToneAmplitude = 0.1; // well below the output limiter's threshold
void writeSineBank(const std::string& dir, unsigned frames) {
    for (int note = 12; note <= 95; ++note) {
        audiotest::writeAiff(
            dir + "/" + std::to_string(note) + ".aif", frames, 2, [](unsigned i, unsigned) {
                return kToneAmplitude * std::sin(2.0 * std::numbers::pi * kToneHz * i / 44100.0);
            });
    }
}

// The first frame louder than a whisper, or the size when there is none.
std::size_t onset(const std::vector<float>& x) {
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (std::fabs(x[i]) > 1e-3f) {
            return i;
        }
    }
    return x.size();
}

double rms(const std::vector<float>& x, std::size_t from, std::size_t count) {
    double sum = 0.0;
    for (std::size_t i = from; i < from + count; ++i) {
        sum += double(x[i]) * x[i];
    }
    return std::sqrt(sum / count);
}

// Frequency from the upward zero crossings, interpolated between the frames around them.
double frequency(const std::vector<float>& x, std::size_t from, std::size_t count, unsigned rate) {
    double first = -1.0;
    double last = -1.0;
    int crossings = 0;
    for (std::size_t i = from + 1; i < from + count; ++i) {
        if (x[i - 1] < 0.0f && x[i] >= 0.0f) {
            const double at = (i - 1) + x[i - 1] / double(x[i - 1] - x[i]);
            if (first < 0.0) {
                first = at;
            } else {
                ++crossings;
            }
            last = at;
        }
    }
    return crossings > 0 ? crossings * rate / (last - first) : 0.0;
}

// Runs a JACK tool (jack_bufsize and the like) against the current server and waits for it.
int runTool(std::vector<const char*> argv) {
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, const_cast<char**>(argv.data()), environ) !=
        0) {
        return -1;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class JackOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The probes below fail on purpose while a server starts; JACK would print each.
        jack_set_error_function([](const char*) {});
        audiotest::writeToneBank(dir_.path(), 12, 95, 3000);
    }

    std::unique_ptr<ZQAudioController> makeController() {
        auto c = std::make_unique<ZQAudioController>();
        c->audioData()->sampler->loadAllSamples();
        return c;
    }

    // A private server at `rate` with its playback ports, or why there is none.
    std::string startServer(PrivateJackServer& server) {
        if (!server.start()) {
            return server.failure();
        }
        if (!waitFor(jackServerReady, 10.0)) {
            return "the private JACK server shows no playback ports";
        }
        return {};
    }

    // Starts `server` and a controller on it, or gives null with skip_ saying why.
    std::unique_ptr<ZQAudioController> controllerOn(PrivateJackServer& server) {
        skip_ = startServer(server);
        if (!skip_.empty()) {
            return nullptr;
        }
        auto c = makeController();
        EXPECT_EQ(c->au()->backendName(), "jack");
        return c;
    }
    std::string skip_;

    // Counts "AudioListenerStoped" for the test's life.
    int posted_ = 0;
    platform::ObserverToken token_ = platform::NotificationCenter::defaultCenter().addObserver(
        "AudioListenerStoped", nullptr, [this](const platform::Notification&) { ++posted_; });
    void TearDown() override {
        platform::NotificationCenter::defaultCenter().removeObserver(token_);
    }
    // Turns the main loop until "AudioListenerStoped" has been posted, up to `seconds`.
    bool stopPosted(double seconds) {
        return waitFor(
            [&] {
                platform::RunLoop::main().drain();
                return posted_ > 0;
            },
            seconds);
    }

    audiotest::TempDir dir_;
    audiotest::BundleAt bundle_{dir_.path()};
    audiotest::OutputConfigScope scope_{AudioOutputConfig{}}; // the device
};

TEST_F(JackOutputTest, StartStopStartRunsTwoStreamsAndTheSecondResumesTheGraph) {
    if (!jackServerRunning()) {
        return withoutJack("no JACK server is running (scripts/jack-dummy.sh start)");
    }
    auto c = makeController();
    ASSERT_EQ(c->au()->backendName(), "jack");
    ZQAudioData* graph = c->audioData();
    graph->sampler->noteOn(60, 0.5f, 0.8f);

    const std::uint64_t start = OutputAudio::renderedFrames();
    c->auStart();
    ASSERT_NE(c->au()->unit, nullptr);
    ASSERT_TRUE(framesArrive(8192)) << "the first stream delivered no frames";
    c->auStop();
    EXPECT_EQ(c->au()->unit, nullptr);
    const std::uint64_t firstRun = OutputAudio::renderedFrames() - start;
    const std::uint32_t index = graph->delayL->line->writeIndex;
    EXPECT_EQ(index, firstRun % 110251);
    EXPECT_NE(graph->lastOutL.load(), 0.0f);
    ASSERT_TRUE(serverCyclesPass(3));
    EXPECT_EQ(OutputAudio::renderedFrames() - start, firstRun) << "frames after the stop";

    c->auStart();
    ASSERT_NE(c->au()->unit, nullptr);
    ASSERT_TRUE(framesArrive(8192)) << "the second stream delivered no frames";
    c->auStop();
    const std::uint64_t both = OutputAudio::renderedFrames() - start;
    EXPECT_GT(both, firstRun);
    // The delay line went on from where the first stream left it.
    EXPECT_EQ(graph->delayL->line->writeIndex, both % 110251);
}

TEST_F(JackOutputTest, ServerShutdownStopsTheUnitAndPostsOnTheMainThread) {
    // One fixed name: should a run ever leave a stale registry entry, the next start under
    // the same name reclaims it.
    PrivateJackServer server("ondix-audio-test");
    if (!server.start()) {
        return withoutJack(server.failure());
    }
    ASSERT_TRUE(waitFor(jackServerReady, 10.0))
        << "the private JACK server shows no playback ports";

    int posted = 0;
    bool onMainThread = false;
    auto& center = platform::NotificationCenter::defaultCenter();
    const auto token =
        center.addObserver("AudioListenerStoped", nullptr, [&](const platform::Notification&) {
            ++posted;
            onMainThread = platform::RunLoop::main().isMainThread();
        });

    auto c = makeController();
    ASSERT_EQ(c->au()->backendName(), "jack");
    c->auStart();
    ASSERT_NE(c->au()->unit, nullptr);
    ASSERT_TRUE(framesArrive(4096));

    server.stop();
    // libjack's notice thread and the relay may wait long for a core on a loaded machine: a
    // fixed 5 s can pass before the notice comes, and the stop below would then race
    // libjack's own teardown of the client. Wait for the notice; without it, stop here.
    const bool heard = waitFor(
        [&] {
            platform::RunLoop::main().drain();
            return posted > 0;
        },
        30.0);
    ASSERT_TRUE(heard) << "no AudioListenerStoped after the server stopped";
    EXPECT_EQ(posted, 1);
    EXPECT_TRUE(onMainThread);
    EXPECT_EQ(c->au()->unit, nullptr);
    EXPECT_TRUE(c->isAuStarting()) << "only the hub's auStop clears it";

    c->auStop(); // harmless now, and opens nothing in the server's place
    EXPECT_FALSE(c->isAuStarting());
    EXPECT_EQ(c->au()->unit, nullptr);
    center.removeObserver(token);
}

TEST_F(JackOutputTest, ServerAt48kHzPlaysAKnownNoteAtItsPitchAndLevel) {
    PrivateJackServer server("ondix-audio-48k", 48000, 512);
    writeSineBank(dir_.path(), 66150);
    auto c = controllerOn(server);
    if (!c) {
        return withoutJack(skip_);
    }
    // Dry: the delays' times come from random(), so a second graph would echo elsewhere.
    c->audioData()->setMixL(0.0f);
    c->audioData()->setMixR(0.0f);
    c->auStart();
    ASSERT_TRUE(c->isAuStarting());
    auto capture = JackCapture::open(3.0);
    ASSERT_NE(capture, nullptr);
    ASSERT_EQ(capture->rate(), 48000u);
    ASSERT_TRUE(
        waitFor([&] { return capture->connect("Ondix:outport 0", "Ondix:outport 1"); }, 10.0))
        << "the output's ports never showed up";
    c->audioData()->sampler->noteOn(60, 1.4f, 0.8f);
    ASSERT_TRUE(waitFor([&] { return capture->frames() >= 3 * 48000; }, 30.0));
    c->auStop();

    // The same note rendered at the engine's own rate, with no device in between.
    auto reference = makeController();
    reference->audioData()->setMixL(0.0f);
    reference->audioData()->setMixR(0.0f);
    reference->audioData()->sampler->noteOn(60, 1.4f, 0.8f);
    std::vector<float> refL(173 * 512); // two seconds, in whole render calls
    std::vector<float> refR(refL.size());
    for (std::size_t at = 0; at < refL.size(); at += 512) {
        reference->audioData()->process(refL.data() + at, refR.data() + at, 512);
    }

    const std::vector<float> heard = capture->left();
    const std::size_t start = onset(heard);
    ASSERT_LT(start + 48000, heard.size()) << "the note was not heard";
    // The middle of the note, 0.3 s to 0.8 s after its onset, on both sides.
    const std::size_t from = start + 48000 * 3 / 10;
    const std::size_t count = 48000 / 2;
    const std::size_t refFrom = onset(refL) + 44100 * 3 / 10;
    const std::size_t refCount = 44100 / 2;
    EXPECT_NEAR(frequency(heard, from, count, 48000), kToneHz, kToneHz * 0.002);
    const double level = rms(heard, from, count);
    // The output's limiter trims everything by 6 dB and touches nothing this quiet otherwise.
    const double expected = rms(refL, refFrom, refCount) * std::pow(10.0, -6.0 / 20.0);
    ASSERT_GT(expected, 0.01);
    EXPECT_NEAR(20.0 * std::log10(level / expected), 0.0, 0.5) << "level " << level;
}

TEST_F(JackOutputTest, BufferSizeChangeWhilePlayingKeepsTheMusicGoing) {
    PrivateJackServer server("ondix-audio-bufsize", 44100, 512);
    writeSineBank(dir_.path(), 4 * 44100);
    auto c = controllerOn(server);
    if (!c) {
        return withoutJack(skip_);
    }
    c->auStart();
    auto capture = JackCapture::open(4.0);
    ASSERT_NE(capture, nullptr);
    ASSERT_TRUE(
        waitFor([&] { return capture->connect("Ondix:outport 0", "Ondix:outport 1"); }, 10.0));
    c->audioData()->sampler->noteOn(60, 3.9f, 0.8f);
    ASSERT_TRUE(waitFor([&] { return capture->frames() >= 44100; }, 30.0));

    ASSERT_EQ(runTool({"jack_bufsize", "1024"}), 0) << "jack_bufsize failed";
    ASSERT_TRUE(waitFor([&] { return capture->frames() >= 3 * 44100; }, 30.0));
    platform::RunLoop::main().drain();
    EXPECT_EQ(posted_, 0) << "a buffer-size change was taken for a lost device";
    EXPECT_NE(c->au()->unit, nullptr);
    EXPECT_TRUE(c->isAuStarting());

    const std::vector<float> heard = capture->left();
    const std::size_t start = onset(heard);
    ASSERT_LT(start, 44100u) << "the note was not heard";
    std::size_t longest = 0;
    std::size_t run = 0;
    for (std::size_t i = start; i < heard.size(); ++i) {
        run = std::fabs(heard[i]) < 1e-6f ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    EXPECT_LE(longest, 44100u / 5) << "more than 200 ms of silence";
    c->auStop();
}

TEST_F(JackOutputTest, ServerKilledWhileAnotherClientReopensNeverCrashesAndStartPlaysAgain) {
    PrivateJackServer server("ondix-audio-kill");
    auto c = controllerOn(server);
    if (!c) {
        return withoutJack(skip_);
    }
    c->auStart();
    ASSERT_TRUE(framesArrive(4096));

    server.kill();
    // The MIDI output's rescan: failed opens, each of which has libjack free the process's
    // clients of the dead server, before the interruption reaches the main thread.
    for (int i = 0; i < 3; ++i) {
        jack_status_t status{};
        ASSERT_EQ(jack_client_open("ondix-test-rescan", JackNoStartServer, &status), nullptr);
    }
    ASSERT_TRUE(stopPosted(10.0)) << "the killed server was not noticed";
    EXPECT_EQ(c->au()->unit, nullptr);
    c->auStop(); // as the hub's handler does

    ASSERT_TRUE(startServer(server).empty());
    c->auStart(); // the next press of start
    EXPECT_TRUE(c->isAuStarting());
    EXPECT_TRUE(framesArrive(4096)) << "no frames after the server came back";
    c->auStop();
}

TEST_F(JackOutputTest, StartThatFailsIsRetriedThenReportedOnceAndNotRunning) {
    PrivateJackServer server("ondix-audio-fail");
    auto c = controllerOn(server);
    if (!c) {
        return withoutJack(skip_);
    }
    server.stop();                                    // gone between the probe and the start
    ::setenv("PULSE_SERVER", "unix:/nonexistent", 1); // no fallback may answer here
    ::setenv("ALSA_CONFIG_PATH", "/dev/null", 1);
    testing::internal::CaptureStderr();
    c->auStart();
    const std::string err = testing::internal::GetCapturedStderr();
    ::unsetenv("PULSE_SERVER");
    ::unsetenv("ALSA_CONFIG_PATH");
    EXPECT_FALSE(c->isAuStarting()) << "audioRunning says yes though nothing plays";
    EXPECT_EQ(c->au()->unit, nullptr);
    std::size_t lines = 0;
    for (std::size_t at = err.find("audio:"); at != std::string::npos;
         at = err.find("audio:", at + 1)) {
        ++lines;
    }
    EXPECT_EQ(lines, 1u) << err;
    EXPECT_NE(err.find("no output starts"), std::string::npos) << err;

    ASSERT_TRUE(startServer(server).empty());
    c->auStart(); // the next activation tries again
    EXPECT_TRUE(c->isAuStarting());
    EXPECT_TRUE(framesArrive(4096));
    c->auStop();
}

TEST_F(JackOutputTest, AServerThatFirstAnswersAfterTheLaunchPlaysFromTheNextStart) {
    PrivateJackServer server("ondix-audio-late");     // named, not started: nothing answers yet
    ::setenv("PULSE_SERVER", "unix:/nonexistent", 1); // no fallback may answer here
    ::setenv("ALSA_CONFIG_PATH", "/dev/null", 1);
    auto c = makeController();
    const std::string launched = c->au()->backendName();
    c->auStart(); // nothing answers yet either: the graph renders into nothing
    EXPECT_TRUE(c->isAuStarting());
    c->auStop();
    if (launched != "none") {
        ::unsetenv("PULSE_SERVER");
        ::unsetenv("ALSA_CONFIG_PATH");
        GTEST_SKIP() << "this machine has another audio device (" << launched << ")";
    }
    const std::string skip = startServer(server);
    if (!skip.empty()) {
        ::unsetenv("PULSE_SERVER");
        ::unsetenv("ALSA_CONFIG_PATH");
        return withoutJack(skip);
    }
    auto capture = JackCapture::open(1.0);
    ASSERT_NE(capture, nullptr);

    c->auStart(); // the next press of start, or the next activation
    ::unsetenv("PULSE_SERVER");
    ::unsetenv("ALSA_CONFIG_PATH");
    EXPECT_EQ(c->au()->backendName(), "jack");
    EXPECT_TRUE(c->isAuStarting());
    // Frames reach the server, not only the render count.
    ASSERT_TRUE(
        waitFor([&] { return capture->connect("Ondix:outport 0", "Ondix:outport 1"); }, 10.0))
        << "the output's ports never appeared on the server that came after the launch";
    EXPECT_TRUE(waitFor([&] { return capture->frames() >= 4096; }, 30.0));
    c->auStop();
}

// A dying server may tell only one of the process's clients: here only the MIDI client's
// sockets end, so it alone hears a shutdown. The output takes that loss for its own (it stops
// and says so, as for its own notice), and its client, whose server now counts as gone, is let
// go rather than closed through libjack, which may have freed it.
TEST_F(JackOutputTest, AServerLossOnlyTheMidiClientHearsStopsTheOutputWithoutClosingItsClient) {
    PrivateJackServer server("ondix-audio-midi-loss");
    auto c = controllerOn(server);
    if (!c) {
        return withoutJack(skip_);
    }
    c->auStart();
    ASSERT_TRUE(framesArrive(4096));
    const std::set<int> before = openSockets();
    JackMidiOutput midi;
    ASSERT_TRUE(midi.open());
    int cut = 0;
    for (int fd : openSockets()) {
        if (!before.contains(fd)) {
            ::shutdown(fd, SHUT_RDWR); // as the dead server's end of them would
            ++cut;
        }
    }
    ASSERT_GT(cut, 0) << "the MIDI client opened no socket of its own";

    ASSERT_TRUE(waitFor([&] { return midi.serverGone(); }, 30.0))
        << "the MIDI client heard nothing";

    ASSERT_TRUE(stopPosted(30.0)) << "the output did not take the MIDI client's loss for its own";
    EXPECT_EQ(posted_, 1);
    EXPECT_EQ(c->au()->unit, nullptr);
    c->auStop(); // as the hub's handler does
    // The server lives on here, so a client closed through libjack would have left it.
    EXPECT_TRUE(portExists("Ondix:outport 0")) << "the output's client was closed";
    EXPECT_TRUE(midi.lostServer());
}

} // namespace

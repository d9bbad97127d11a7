// The output against a real JACK server on the dummy driver (scripts/jack-dummy.sh start):
// streams that deliver frames, a restart that resumes the graph, and the server going away.

#include "audio/ZQAudioController.h"
#include "platform/audio/OutputUnit.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/audio/OutputTestSupport.h"
#include "tests/support/JackProbe.h"
#include "tests/support/PrivateJackServer.h"

#include <jack/jack.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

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
    bool passed = jack_activate(client) == 0 && waitFor([&] { return seen.load() >= cycles; }, 5.0);
    jack_client_close(client);
    return passed;
}

bool framesArrive(std::uint64_t atLeast) {
    const std::uint64_t target = OutputAudio::renderedFrames() + atLeast;
    return waitFor([&] { return OutputAudio::renderedFrames() >= target; }, 5.0);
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

    audiotest::TempDir dir_;
    audiotest::BundleAt bundle_{dir_.path()};
    audiotest::OutputConfigScope scope_{AudioOutputConfig{}}; // the device
};

TEST_F(JackOutputTest, StartStopStartRunsTwoStreamsAndTheSecondResumesTheGraph) {
    if (!jackServerRunning()) {
        GTEST_SKIP() << "no JACK server is running (scripts/jack-dummy.sh start)";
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
    if (!server.start(10.0)) {
        GTEST_SKIP() << "jackd cannot be started";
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
    const bool heard = waitFor(
        [&] {
            platform::RunLoop::main().drain();
            return posted > 0;
        },
        5.0);
    EXPECT_TRUE(heard) << "no AudioListenerStoped after the server stopped";
    EXPECT_EQ(posted, 1);
    EXPECT_TRUE(onMainThread);
    EXPECT_EQ(c->au()->unit, nullptr);
    EXPECT_TRUE(c->isAuStarting()) << "only the hub's auStop clears it";

    c->auStop(); // harmless now, and opens nothing in the server's place
    EXPECT_FALSE(c->isAuStarting());
    EXPECT_EQ(c->au()->unit, nullptr);
    center.removeObserver(token);
}

} // namespace

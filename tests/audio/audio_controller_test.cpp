/*
 * Tests ZQAudioController's life cycle against the platform output. Each start makes a new output
 * unit over the same render graph, and stop drops that unit. An interruption removes the unit and
 * posts "AudioListenerStoped" but leaves the starting flag set. freeInstance stops a running
 * output before deleting the graph. The suite writes one tone bank for notes 12 to 95 into a
 * temporary directory, and each test points the bundle there. Most tests run the output in
 * lockstep on a null sink and drive rendering by hand with renderLockstep.
 */
#include "audio/ZQAudioController.h"
#include "platform/audio/OutputUnit.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/audio/OutputTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

using platform::AudioOutputConfig;
using platform::OutputAudio;
using Sink = AudioOutputConfig::Sink;

// With lockstep set, the tests render through OutputAudio::renderLockstep, which returns 0 frames
// while no unit exists.
AudioOutputConfig lockstepNull() {
    AudioOutputConfig c;
    c.sink = Sink::Null;
    c.lockstep = true;
    return c;
}

class AudioControllerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = std::make_unique<audiotest::TempDir>();
        // 3000 frames per note, written once for the whole suite because the tests only read the
        // files.
        audiotest::writeToneBank(dir_->path(), 12, 95, 3000);
    }
    static void TearDownTestSuite() { dir_.reset(); }

    ZQAudioController& make() {
        controller_ = std::make_unique<ZQAudioController>();
        // Loads every sample from the bundle directory the fixture just set.
        controller_->audioData()->sampler->loadAllSamples();
        return *controller_;
    }

    static inline std::unique_ptr<audiotest::TempDir> dir_;
    // Members are built in order, so the bundle and output config are set before make() creates a
    // controller. They are destroyed in reverse order, so both are restored only after controller_
    // is gone.
    audiotest::BundleAt bundle_{dir_->path()};
    audiotest::OutputConfigScope scope_{lockstepNull()};
    std::unique_ptr<ZQAudioController> controller_;
};

TEST_F(AudioControllerTest, IsCreatedStoppedWithItsGraphAndHolder) {
    ZQAudioController& c = make();
    EXPECT_FALSE(c.isAuStarting());
    ASSERT_NE(c.audioData(), nullptr);
    ASSERT_NE(c.au(), nullptr);
    EXPECT_EQ(c.au()->unit, nullptr);
    EXPECT_EQ(c.delegate(), nullptr);
    c.auStop(); // never started: only the flag
    EXPECT_FALSE(c.isAuStarting());
    EXPECT_EQ(c.au()->unit, nullptr);
}

TEST_F(AudioControllerTest, EveryStartBuildsANewUnitThatResumesTheGraph) {
    ZQAudioController& c = make();
    ZQAudioData* graph = c.audioData();
    // A note is started before the unit exists, so the first renders already carry sound.
    graph->sampler->noteOn(60, 0.3f, 0.8f);

    c.auStart();
    EXPECT_TRUE(c.isAuStarting());
    ASSERT_NE(c.au()->unit, nullptr);
    for (int i = 0; i < 20; ++i) {
        // Twenty calls of 735 frames make 14700 frames, which the delay line's write index must
        // equal.
        EXPECT_EQ(OutputAudio::renderLockstep(735), 735u);
    }
    const float tail = graph->lastOutL.load();
    EXPECT_NE(tail, 0.0f);
    EXPECT_EQ(graph->delayL->line->writeIndex, 20u * 735u);

    c.auStop();
    EXPECT_FALSE(c.isAuStarting());
    EXPECT_EQ(c.au()->unit, nullptr);
    // With no unit, nothing renders and the graph's last output keeps its value.
    EXPECT_EQ(OutputAudio::renderLockstep(735), 0u);
    EXPECT_EQ(graph->lastOutL.load(), tail);

    c.auStart();
    ASSERT_NE(c.au()->unit, nullptr);
    EXPECT_EQ(c.audioData(), graph);
    OutputAudio::renderLockstep(735);
    // One more 735-frame call brings the index to 21 × 735 = 15435, showing the graph kept its
    // state across the stop.
    EXPECT_EQ(graph->delayL->line->writeIndex, 21u * 735u); // delay and reverb carry on
    EXPECT_NE(graph->lastOutL.load(), 0.0f);
}

TEST_F(AudioControllerTest, AnInterruptionStopsTheUnitButLeavesIsAuStartingToTheHub) {
    ZQAudioController& c = make();
    int posted = 0;
    auto& center = platform::NotificationCenter::defaultCenter();
    const auto token = center.addObserver("AudioListenerStoped", nullptr,
                                          [&](const platform::Notification&) { ++posted; });
    c.auStart();
    OutputAudio::interruptAudio();
    // The post arrives through the main run loop, so the loop is drained before counting.
    platform::RunLoop::main().drain();
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(c.au()->unit, nullptr);
    // Only auStop clears isAuStarting; the interruption does not.
    EXPECT_TRUE(c.isAuStarting());
    c.auStop(); // what the hub's handler does; the unit is already gone
    EXPECT_FALSE(c.isAuStarting());
    c.auStart(); // the next activation starts it again
    EXPECT_NE(c.au()->unit, nullptr);
    center.removeObserver(token);
}

TEST_F(AudioControllerTest, FreeInstanceStopsARunningOutputBeforeTheGraphGoes) {
    // A real-time output: its thread renders the graph until the unit stops.
    AudioOutputConfig paced;
    paced.sink = Sink::Null;
    // Without lockstep the output renders on its own thread. This scope is destroyed before the
    // fixture's members, so the fixture's config comes back afterwards.
    audiotest::OutputConfigScope pacedScope(paced);
    ZQAudioController& c = make();
    c.audioData()->sampler->noteOn(60, 2.0f, 0.8f);
    c.auStart();
    const std::uint64_t before = OutputAudio::renderedFrames();
    // Waits up to three seconds, polling every 2 ms, for 2048 frames beyond the starting count.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (OutputAudio::renderedFrames() < before + 2048 &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_GE(OutputAudio::renderedFrames(), before + 2048);

    // Captures both streams to check the two deletion messages.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    c.freeInstance();
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "audio data deleted\n");
    EXPECT_NE(err.find("AudioController deleted \n"), std::string::npos) << err;
    EXPECT_EQ(c.au()->unit, nullptr);
    EXPECT_EQ(c.audioData(), nullptr);
    const std::uint64_t after = OutputAudio::renderedFrames();
    // No new frames over 30 ms shows the output thread has stopped rendering.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(OutputAudio::renderedFrames(), after);
    // With the graph gone, auStart creates no unit.
    c.auStart(); // nothing left to render: stays silent
    EXPECT_EQ(c.au()->unit, nullptr);
}

} // namespace

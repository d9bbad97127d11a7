/*
 * Tests the audio output layer: parsing the audio argument into an AudioOutputConfig, the raw
 * render callback, and OutputAudio with each sink in lockstep or real-time pacing, plus
 * interruptions and a machine without any device. Each test installs its configuration through an
 * OutputConfigScope before constructing OutputAudio, starts it with RampRender as the render
 * function, and checks what reached the probe or the WAV file. Lockstep outputs render only inside
 * OutputAudio::renderLockstep, while real-time ones pull frames on their own thread, so those
 * tests poll with waitFor. Interruptions are posted to the main run loop and show up only after it
 * is drained, unless they were requested on the main thread.
 */
#include "platform/audio/AudioOutputConfig.h"
#include "platform/audio/OutputAudio.h"
#include "platform/audio/OutputUnit.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/audio/OutputTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <unistd.h>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace {

using platform::AudioOutputConfig;
using platform::OutputAudio;
using Sink = AudioOutputConfig::Sink;
using audiotest::OutputConfigScope;
using audiotest::RampRender;

// Builds a config that sets only the sink, the lockstep flag and the WAV path, leaving every other
// field at AudioOutputConfig's defaults.
AudioOutputConfig config(Sink sink, bool lockstep, std::string wavPath = {}) {
    AudioOutputConfig c;
    c.sink = sink;
    c.lockstep = lockstep;
    c.wavPath = std::move(wavPath);
    return c;
}

// Polls pred every 2 ms until it holds or the deadline passes; returns false only on timeout, so a
// check can wait on another thread without a fixed sleep.
template <typename Pred> bool waitFor(Pred pred, double seconds = 3.0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

TEST(AudioOutputConfig, ParsesTheAudioArgument) {
    // One row per argument text: whether parsing must succeed and, if it does, the sink and path
    // it must give. The rows show the prefix is case-sensitive and that "wav:" needs a non-empty
    // path.
    struct Case {
        const char* text;
        bool ok;
        Sink sink;
        const char* path;
    };
    for (const Case& c :
         {Case{"device", true, Sink::Device, ""}, Case{"null", true, Sink::Null, ""},
          Case{"wav:/tmp/out.wav", true, Sink::Wav, "/tmp/out.wav"},
          Case{"wav:a b.wav", true, Sink::Wav, "a b.wav"}, Case{"wav:", false, Sink::Device, ""},
          Case{"", false, Sink::Device, ""}, Case{"speaker", false, Sink::Device, ""},
          Case{"WAV:x.wav", false, Sink::Device, ""}}) {
        const auto parsed = AudioOutputConfig::parse(c.text);
        // ASSERT rather than EXPECT, so a wrongly accepted or rejected text stops the loop before
        // the optional is dereferenced.
        ASSERT_EQ(parsed.has_value(), c.ok) << c.text;
        if (parsed) {
            EXPECT_EQ(parsed->sink, c.sink) << c.text;
            EXPECT_EQ(parsed->wavPath, c.path) << c.text;
            // Parsing never turns on lockstep; only the config helper in these tests does.
            EXPECT_FALSE(parsed->lockstep);
        }
    }
}

TEST(OutputRenderCallback, PassesTheFrameCountAndTheLeftBufferFirst) {
    RampRender probe;
    // The callback reaches the render function through these globals, so they are set before the
    // call and cleared right after it.
    platform::renderFunction.store(&RampRender::render);
    platform::renderData.store(&probe);
    // One interleaved-by-block buffer of 300 left then 300 right floats, prefilled with 99 so
    // untouched samples would show.
    std::vector<float> buffer(2 * 300, 99.0f);
    int result = -1;
    // A thread of its own: the callback sets the render thread's floating-point mode.
    std::thread([&] {
        // Only the first buffer pointer is given; the callback must split it into the two halves
        // itself, and returns 0 on success.
        result = platform::outputRenderCallback(buffer.data(), nullptr, 300, 0.0, 0, nullptr);
    }).join();
    platform::renderFunction.store(nullptr);
    platform::renderData.store(nullptr);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(probe.calls.load(), 1);
    EXPECT_EQ(probe.lastFrames.load(), 300u);
    // Through the limiter: the frames after its look-ahead show the ramp (earlier ones hold
    // what an earlier test left in it).
    for (unsigned i = 221; i < 300; ++i) {
        // Frames from 221 on come from this call's ramp delayed by the look-ahead; the right half
        // is the negated ramp.
        ASSERT_EQ(buffer[i], RampRender::outputAt(i));        // left: the first 300 floats
        ASSERT_EQ(buffer[300 + i], -RampRender::outputAt(i)); // right: the next 300
    }
}

#if defined(__SSE__)
// Lockstep renders run on the main thread: denormals are flushed inside each render call, as
// on a device thread, and the main thread's own float mode is back once the call returns.
TEST(OutputAudio, RenderCallsFlushDenormalsAndGiveTheCallerItsFloatModeBack) {
    constexpr unsigned kFlushBits = 0x8040; // FTZ | DAZ
    struct Probe {
        static void render(float* left, float* right, unsigned frames, void* data) {
            *static_cast<unsigned*>(data) = _mm_getcsr() & kFlushBits;
            std::fill(left, left + frames, 0.0f);
            std::fill(right, right + frames, 0.0f);
        }
    };
    OutputConfigScope scope(config(Sink::Null, true));
    OutputAudio out;
    unsigned during = 0;
    // Saves the whole control register and clears the flush bits, so the check after the render
    // proves they were restored rather than never set.
    const unsigned before = _mm_getcsr();
    _mm_setcsr(before & ~kFlushBits);
    out.startOutputAudio(&Probe::render, &during);
    // In lockstep the render runs in this call on this thread and returns the frame count it
    // rendered.
    EXPECT_EQ(OutputAudio::renderLockstep(735), 735u);
    EXPECT_EQ(during, kFlushBits);
    EXPECT_EQ(_mm_getcsr() & kFlushBits, 0u);
    out.stopOutputAudio();
    // Puts back the caller's original float mode for the tests that follow.
    _mm_setcsr(before);
}
#endif

TEST(OutputAudio, LockstepRendersOnlyWhenAskedInOneCallAFrame) {
    OutputConfigScope scope(config(Sink::Null, true));
    OutputAudio out;
    EXPECT_EQ(out.backendName(), "lockstep-null");
    // No unit exists until startOutputAudio, and renderLockstep renders nothing then, returning 0.
    EXPECT_EQ(out.unit, nullptr);
    EXPECT_EQ(OutputAudio::renderLockstep(735), 0u);

    RampRender probe;
    out.startOutputAudio(&RampRender::render, &probe);
    ASSERT_NE(out.unit, nullptr);
    EXPECT_EQ(probe.calls.load(), 0);
    for (int frame = 1; frame <= 3; ++frame) {
        // Each request makes exactly one render call of exactly the asked size.
        EXPECT_EQ(OutputAudio::renderLockstep(735), 735u);
        EXPECT_EQ(probe.calls.load(), frame);
        EXPECT_EQ(probe.lastFrames.load(), 735u);
    }
    out.stopOutputAudio();
    EXPECT_EQ(out.unit, nullptr);
    // After a stop the unit is gone and requests return 0 without calling the probe.
    EXPECT_EQ(OutputAudio::renderLockstep(735), 0u);
    EXPECT_EQ(probe.calls.load(), 3);
    out.stopOutputAudio(); // again: no effect
}

TEST(OutputAudio, LockstepWavHoldsEveryFrameRenderedAcrossRestarts) {
    audiotest::TempDir dir;
    const std::string path = dir.file("out.wav");
    OutputConfigScope scope(config(Sink::Wav, true, path));
    RampRender probe;
    {
        OutputAudio out;
        EXPECT_EQ(out.backendName(), "lockstep-wav");
        out.startOutputAudio(&RampRender::render, &probe);
        for (int i = 0; i < 10; ++i) {
            OutputAudio::renderLockstep(735);
        }
        out.stopOutputAudio();
        // Valid after the stop, before anything closes the file.
        const auto stopped = audiotest::readWav(path);
        ASSERT_TRUE(stopped.valid);
        // 10 calls × 735 frames × 8 bytes per frame (two 4-byte floats) = 58800 bytes; the header
        // must already hold this count after the stop.
        EXPECT_EQ(stopped.dataBytes, 10u * 735u * 8u);

        // Restarting with the same OutputAudio appends to the same file instead of starting a new
        // one.
        out.startOutputAudio(&RampRender::render, &probe);
        OutputAudio::renderLockstep(735);
        OutputAudio::renderLockstep(100);
        out.stopOutputAudio();
    }
    const auto wav = audiotest::readWav(path);
    ASSERT_TRUE(wav.valid);
    EXPECT_EQ(wav.format, 3); // IEEE float
    EXPECT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.sampleRate, 44100u);
    EXPECT_EQ(wav.bitsPerSample, 32);
    // 11 × 735 + 100 = 8185 frames, so 16370 samples and 65480 data bytes.
    const std::uint64_t frames = 11 * 735 + 100;
    EXPECT_EQ(wav.dataBytes, frames * 8);
    EXPECT_EQ(wav.factFrames, frames);
    // The RIFF size excludes its own 8-byte chunk header, so it must match the file size minus 8.
    EXPECT_EQ(wav.riffSize + 8, wav.fileBytes);
    ASSERT_EQ(wav.samples.size(), frames * 2);
    // Each start begins with an empty look-ahead; the ramp goes on where it stopped.
    const std::uint64_t firstRun = 10 * 735;
    for (std::uint64_t k = 0; k < frames; ++k) {
        // Frames of the second run are computed with the first run's length as offset, because its
        // look-ahead restarts empty at that frame.
        const float expected = RampRender::outputAt(k, k < firstRun ? 0 : firstRun);
        ASSERT_EQ(wav.samples[2 * k], expected) << k;
        ASSERT_EQ(wav.samples[2 * k + 1], -expected) << k;
    }
}

TEST(OutputAudio, RealTimeNullAndWavOutputsPullFramesOnTheirOwnThreadUntilStopped) {
    audiotest::TempDir dir;
    // Both real-time sinks run the same checks; the same path is given to each, and only the WAV
    // sink's file is read back.
    for (Sink sink : {Sink::Null, Sink::Wav}) {
        const std::string path = dir.file("paced.wav");
        OutputConfigScope scope(config(sink, false, path));
        OutputAudio out;
        EXPECT_EQ(out.backendName(), sink == Sink::Null ? "null" : "wav");
        RampRender probe;
        for (int run = 1; run <= 2; ++run) {
            const std::uint64_t before = probe.frames.load();
            out.startOutputAudio(&RampRender::render, &probe);
            // 4096 frames proves the output thread pulls repeatedly on its own; no render is
            // requested here.
            ASSERT_TRUE(waitFor([&] { return probe.frames.load() >= before + 4096; }));
            out.stopOutputAudio();
            const std::uint64_t after = probe.frames.load();
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            // The 30 ms sleep gives a still-running thread time to pull more; the count must not
            // move once stopOutputAudio returns.
            EXPECT_EQ(probe.frames.load(), after) << "frames after the stop";
            EXPECT_EQ(after % 512, 0u);
        }
        if (sink == Sink::Wav) {
            const auto wav = audiotest::readWav(path);
            ASSERT_TRUE(wav.valid);
            // The file holds both runs' frames, since the probe counts across both starts.
            EXPECT_EQ(wav.dataBytes, probe.frames.load() * 8);
        }
    }
}

TEST(OutputAudio, ExitingWhileAThreadRendersStopsItAndLeavesACompleteWav) {
    // The default ("fast") style: the child is a fork and writes to this test's path.
    audiotest::TempDir dir;
    // The child run by EXPECT_EXIT writes here; the parent reads the file once the child has
    // exited.
    const std::string path = dir.file("exit.wav");
    // The app never tears the sound engine down: exit must stop the render thread itself.
    EXPECT_EXIT(
        {
            platform::setAudioOutputConfig(config(Sink::Wav, false, path));
            static RampRender probe;
            auto* out = new OutputAudio; // never deleted, like the app's
            out->startOutputAudio(&RampRender::render, &probe);
            waitFor([] { return probe.frames.load() >= 4096; });
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    // The reads below can only pass if exit itself finished the file: enough frames, a data size
    // matching the samples, and a consistent RIFF size.
    const auto wav = audiotest::readWav(path);
    ASSERT_TRUE(wav.valid);
    EXPECT_GE(wav.samples.size(), 2u * 4096u);
    EXPECT_EQ(wav.dataBytes, wav.samples.size() * 4);
    EXPECT_EQ(wav.riffSize + 8, wav.fileBytes);
}

// Records each "AudioListenerStoped" notification: how many arrived, whether on the main thread,
// and whether its object was null.
class InterruptionTest : public ::testing::Test {
protected:
    void SetUp() override {
        token_ = platform::NotificationCenter::defaultCenter().addObserver(
            "AudioListenerStoped", nullptr, [this](const platform::Notification& n) {
                ++posted_;
                onMainThread_ = platform::RunLoop::main().isMainThread();
                objectWasNull_ = n.object == nullptr;
            });
    }
    void TearDown() override {
        platform::NotificationCenter::defaultCenter().removeObserver(token_);
        // Removing the observer first and then draining means no queued post from one test can
        // reach this fixture afterwards.
        platform::RunLoop::main().drain();
    }

    // A lockstep null output, so starting creates a unit without any device or render thread.
    OutputConfigScope scope_{config(Sink::Null, true)};
    platform::ObserverToken token_{};
    int posted_ = 0;
    bool onMainThread_ = false;
    bool objectWasNull_ = false;
};

TEST_F(InterruptionTest, StopsTheUnitAndPostsOnTheMainThreadForBeginAndEndAlike) {
    OutputAudio out;
    RampRender probe;
    out.startOutputAudio(&RampRender::render, &probe);

    // Requested off the main thread, the interruption only queues work on the main run loop, so
    // nothing changes until the drain.
    std::thread([] { OutputAudio::interruptAudio(); }).join(); // from any thread
    EXPECT_NE(out.unit, nullptr) << "handled on the main thread, not at once";
    EXPECT_EQ(posted_, 0);
    platform::RunLoop::main().drain();
    EXPECT_EQ(out.unit, nullptr);
    EXPECT_EQ(posted_, 1);
    EXPECT_TRUE(onMainThread_);
    EXPECT_TRUE(objectWasNull_);

    // With no unit running, the request still posts a notification.
    OutputAudio::interruptAudio(); // the end of the interruption, nothing running
    platform::RunLoop::main().drain();
    EXPECT_EQ(posted_, 2);

    out.startOutputAudio(&RampRender::render, &probe); // a unit started in between
    OutputAudio::interruptAudio();
    platform::RunLoop::main().drain();
    EXPECT_EQ(out.unit, nullptr);
    EXPECT_EQ(posted_, 3);
}

// The automation runs on the main thread: a request there has stopped the output by the time
// the next command runs, so an activation right behind it starts the output for good.
TEST_F(InterruptionTest, ARequestOnTheMainThreadTakesHoldBeforeTheNextCommand) {
    OutputAudio out;
    RampRender probe;
    out.startOutputAudio(&RampRender::render, &probe);
    // On the main thread the stop and the post happen inside the call itself.
    OutputAudio::interruptAudio();
    EXPECT_EQ(out.unit, nullptr);
    EXPECT_EQ(posted_, 1);

    out.startOutputAudio(&RampRender::render, &probe); // the activation behind it
    platform::RunLoop::main().drain();
    // Draining afterwards must not stop the unit started after the request, and no second
    // notification is posted.
    EXPECT_NE(out.unit, nullptr) << "the interruption took hold after the activation";
    EXPECT_EQ(posted_, 1);
}

TEST_F(InterruptionTest, AReportForAHolderThatIsGoneDoesNothing) {
    {
        OutputAudio out;
        RampRender probe;
        out.startOutputAudio(&RampRender::render, &probe);
        // The OutputAudio is destroyed before the queued work runs; the drain must then neither
        // touch it nor post.
        std::thread([] { OutputAudio::interruptAudio(); }).join(); // posted, as a device's
    }
    platform::RunLoop::main().drain();
    EXPECT_EQ(posted_, 0);
}

TEST(OutputAudio, WithoutAnyDeviceLogsOneLineAndRendersSilently) {
    // A JACK server name nobody runs; no PulseAudio server or ALSA card is expected here.
    const char* previous = std::getenv("JACK_DEFAULT_SERVER");
    const std::string saved = previous != nullptr ? previous : "";
    // The process id makes the server name unique per run, so no running server can match it.
    const std::string name = "ondix-no-server-" + std::to_string(getpid());
    setenv("JACK_DEFAULT_SERVER", name.c_str(), 1);
    OutputConfigScope scope(config(Sink::Device, false));

    // Only the constructor's stderr is captured, since the device search and its log line happen
    // there.
    testing::internal::CaptureStderr();
    auto out = std::make_unique<OutputAudio>();
    const std::string log = testing::internal::GetCapturedStderr();
    // Restores the variable, or removes it if it was unset before, so later tests see the original
    // environment.
    if (previous != nullptr) {
        setenv("JACK_DEFAULT_SERVER", saved.c_str(), 1);
    } else {
        unsetenv("JACK_DEFAULT_SERVER");
    }
    // A real device on the test machine makes the no-device path unreachable, so the test skips
    // instead of failing.
    if (out->backendName() != "none") {
        GTEST_SKIP() << "this machine has an audio device (" << out->backendName() << ")";
    }
    EXPECT_NE(log.find("no output device"), std::string::npos) << log;
    // Exactly one newline: the missing device is reported once, not once per backend tried.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;

    // The graph still runs at a device's pace, into nothing: notes play out, levels move.
    RampRender probe;
    // Even with no device a unit is created and pulls frames at a device's pace.
    out->startOutputAudio(&RampRender::render, &probe);
    ASSERT_NE(out->unit, nullptr);
    EXPECT_TRUE(waitFor([&] { return probe.frames.load() >= 2048; }));
    out->stopOutputAudio();
    EXPECT_EQ(out->unit, nullptr);
}

} // namespace

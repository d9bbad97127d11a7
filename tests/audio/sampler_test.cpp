/*
 * Tests ZQSampler's voice bank one frame at a time. One temporary folder, shared by the whole
 * suite, holds a generated tone file for each note. Each test builds a fresh sampler that loads
 * every file, drives it through beginRender, then renderFrame once per frame, then endRender, and
 * reads each voice's public fields and the summed sumL and sumR. noteOn only arms a voice; the
 * voice changes on its next rendered frame.
 */
#include "audio/ZQSampler.h"
#include "tests/audio/AudioTestSupport.h"

#include <stk/ADSR.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using audiotest::BundleAt;
using audiotest::TempDir;

// The envelope's value after a single attack frame; every expected first output is multiplied by
// it.
constexpr float kAttackStep = static_cast<float>(1.0 / 220.5); // 5 ms attack at 44100 Hz

class SamplerTest : public ::testing::Test {
protected:
    // The tone bank is written once and serves every test in the suite; each test only builds and
    // loads a new sampler.
    static void SetUpTestSuite() {
        dir_ = std::make_unique<TempDir>();
        audiotest::writeToneBank(dir_->path(), ZQSampler::kFirstNote, ZQSampler::kLastNote, 4000);
    }
    static void TearDownTestSuite() { dir_.reset(); }

    void SetUp() override {
        bundle_ = std::make_unique<BundleAt>(dir_->path());
        sampler_ = std::make_unique<ZQSampler>();
        sampler_->loadAllSamples();
        // If a file did not load, its voice would stay silent and could pass the silence checks,
        // so the test stops here instead.
        ASSERT_EQ(sampler_->loadedVoiceCount(), ZQSampler::kVoiceCount);
    }

    void render(int frames) {
        sampler_->beginRender();
        for (int i = 0; i < frames; ++i) {
            sampler_->renderFrame();
        }
        sampler_->endRender();
    }

    // Voices are indexed from note 12, so note 12 is voices[0] and note 60 is voices[48]; callers
    // must pass notes inside the bank.
    SamplerVoice& voice(int note) { return sampler_->voices[static_cast<std::size_t>(note - 12)]; }
    // Reads the first stereo frame straight from the file, so the expected values don't come from
    // the sampler's own reader.
    static std::pair<double, double> firstFrame(int note) {
        return audiotest::firstFrameOf(dir_->file(std::to_string(note) + ".aif"));
    }

    static inline std::unique_ptr<TempDir> dir_;
    std::unique_ptr<BundleAt> bundle_;
    std::unique_ptr<ZQSampler> sampler_;
};

TEST_F(SamplerTest, BankIsSilentAndIdleUntilTheFirstNoteOn) {
    render(64);
    EXPECT_EQ(sampler_->sumL, 0.0f);
    EXPECT_EQ(sampler_->sumR, 0.0f);
    for (const SamplerVoice& v : sampler_->voices) {
        EXPECT_TRUE(v.isIdle());
        EXPECT_FALSE(v.triggered);
        EXPECT_EQ(v.state, -1);
        EXPECT_EQ(v.count, 0);
    }
}

// For note 60 the expected left output is s0 / 220.5 * 0.425, the file's first sample through one
// attack step and the amplitude.
TEST_F(SamplerTest, FirstFrameIsTheFirstSampleTimesTheFirstAttackStepTimesTheAmplitude) {
    // Notes 12 and 95 use the first and the last voice and the files named 12 and 95.
    for (int note : {12, 60, 95}) {
        const float amp = 0.425f;
        sampler_->noteOn(note, 1.0f, amp);
        render(1);
        const auto [s0, s1] = firstFrame(note);
        const SamplerVoice& v = voice(note);
        EXPECT_FLOAT_EQ(v.outL, static_cast<float>(s0 * kAttackStep * amp)) << note;
        EXPECT_FLOAT_EQ(v.outR, static_cast<float>(s1 * kAttackStep * amp)) << note;
        EXPECT_EQ(v.state, 1);
        EXPECT_EQ(v.gain, amp);
        EXPECT_EQ(v.count, 1);
        EXPECT_FALSE(v.isIdle());
    }
}

TEST_F(SamplerTest, KeyReleaseAndIdleFallOnTheFramesTheDurationGives) {
    struct Case {
        float duration;
        std::int64_t releaseCount; // count of the frame that releases the key
        std::int64_t lastCount;    // count of the voice's last frame
    };
    // A duration of 1 s releases at count 44100, and the 0.5 s release adds 22050 frames, so the
    // last frame is 66150; a duration of 0 releases on the very first frame.
    for (const Case& c : {Case{1.0f, 44100, 66150}, Case{0.0f, 0, 22050}}) {
        auto sampler = std::make_unique<ZQSampler>();
        // Each case gets a fresh sampler, so no voice state carries over from the case before.
        sampler_.swap(sampler);
        sampler_->loadAllSamples();
        sampler_->noteOn(60, c.duration, 0.5f);
        SamplerVoice& v = voice(60);
        if (c.releaseCount > 0) {
            render(static_cast<int>(c.releaseCount));
            EXPECT_EQ(v.state, 1) << c.duration;
        }
        render(1);
        EXPECT_EQ(v.state, 0) << c.duration;
        EXPECT_EQ(v.env->getState(), stk::ADSR::RELEASE);
        render(static_cast<int>(c.lastCount - c.releaseCount - 1));
        EXPECT_FALSE(v.isIdle()) << c.duration;
        render(1);
        EXPECT_TRUE(v.isIdle()) << c.duration;
        // Count also counts the last frame, so it is one past lastCount; elapsed is that frame's
        // time, for example 66150 / 44100 = 1.5 s.
        EXPECT_EQ(v.count, c.lastCount + 1);
        EXPECT_EQ(v.elapsed, static_cast<float>(c.lastCount / 44100.0));
        // An idle voice is not rendered: its count stands still.
        render(100);
        EXPECT_EQ(v.count, c.lastCount + 1);
        EXPECT_EQ(sampler_->sumL, 0.0f);
    }
}

// The voice compares frame counts worked out at the note-on; they must pick the very frames
// that comparing elapsed = count / 44100 (as a float) with the duration would.
TEST_F(SamplerTest, ReleasesAndEndsOnTheFramesTheTimeComparisonsGive) {
    // The cast to float copies the voice's float elapsed, so float rounding decides which frame is
    // first. For example, 1e-7 gives 1, because frame 0's time is below it and frame 1's 2.27e-5
    // is not.
    auto firstCount = [](double seconds) {
        std::int64_t c = 0;
        while (static_cast<double>(static_cast<float>(c / 44100.0)) < seconds) {
            ++c;
        }
        return c;
    };
    for (float d : {0.1f, 1.0f / 3.0f, 1e-7f, 0.75f, 0.0229f, 0.6f, 2.9f}) {
        auto sampler = std::make_unique<ZQSampler>();
        sampler_.swap(sampler);
        sampler_->loadAllSamples();
        sampler_->noteOn(60, d, 0.5f);
        SamplerVoice& v = voice(60);
        std::int64_t released = -1;
        std::int64_t ended = -1;
        while (ended < 0) {
            const std::int64_t frame = v.count;
            const int stateBefore = v.state;
            render(1);
            // A release is the frame on which state goes from 1 to 0; the count recorded is the
            // one read before that frame was rendered.
            if (stateBefore == 1 && v.state == 0) {
                released = frame;
            }
            if (v.isIdle()) {
                ended = frame;
            }
        }
        EXPECT_EQ(released, firstCount(d)) << d;
        // A note ends 0.5 s after its duration, once the release has run out.
        EXPECT_EQ(ended, firstCount(static_cast<double>(d) + 0.5)) << d;
    }
}

TEST_F(SamplerTest, StealFadesTheOldNoteFor441FramesThenRestartsWithTheNewOne) {
    sampler_->noteOn(60, 2.0f, 0.8f);
    render(1000);
    SamplerVoice& v = voice(60);
    const double before = v.env->lastOut();
    ASSERT_GT(before, 0.99);

    sampler_->noteOn(60, 0.5f, 0.2f);
    render(1);
    // The steal counts up by one each frame: -440 after the first fade frame, 0 after the 441st.
    // The new note starts at 0.
    EXPECT_EQ(v.count, -440);
    EXPECT_EQ(v.gain, 0.8f); // the old note fades with its own gain
    EXPECT_EQ(v.amplitude, 0.2f);
    EXPECT_EQ(v.env->getState(), stk::ADSR::RELEASE);
    // The fade is linear: each frame takes before / 441 off, so after 440 frames before / 441 is
    // left.
    EXPECT_NEAR(v.env->lastOut(), before - before / 441.0, 1e-9);

    render(439);
    EXPECT_EQ(v.count, -1);
    EXPECT_EQ(v.gain, 0.8f);
    EXPECT_NEAR(v.env->lastOut(), before / 441.0, 1e-9);

    render(1); // the 441st frame of the fade
    EXPECT_EQ(v.count, 0);
    EXPECT_EQ(v.gain, 0.8f);

    render(1); // count 0: the new note starts from the first frame of the sample
    const auto [s0, s1] = firstFrame(60);
    EXPECT_EQ(v.gain, 0.2f);
    EXPECT_EQ(v.state, 1);
    EXPECT_EQ(v.count, 1);
    EXPECT_NEAR(v.outL, s0 * kAttackStep * 0.2, 1e-6);
    EXPECT_NEAR(v.outR, s1 * kAttackStep * 0.2, 1e-6);
}

TEST_F(SamplerTest, ANoteOnDuringTheStealFadeRestartsTheWait) {
    sampler_->noteOn(72, 2.0f, 0.8f);
    render(500);
    sampler_->noteOn(72, 1.0f, 0.5f);
    render(100);
    SamplerVoice& v = voice(72);
    // 100 frames into the fade, count is -441 + 100.
    EXPECT_EQ(v.count, -341);
    sampler_->noteOn(72, 1.0f, 0.3f);
    render(440);
    // Here count is -1 and not -441 + 540, so the third noteOn set the wait back to its start. The
    // old gain keeps fading, and the last note's values take over.
    EXPECT_EQ(v.count, -1);
    EXPECT_EQ(v.gain, 0.8f);
    render(2);
    EXPECT_EQ(v.count, 1);
    EXPECT_EQ(v.gain, 0.3f);
    EXPECT_EQ(v.duration, 1.0f);
}

TEST_F(SamplerTest, NoteOnTakesEffectOnTheVoicesNextFrameOnly) {
    sampler_->noteOn(40, 1.0f, 0.5f);
    EXPECT_TRUE(voice(40).isIdle()); // armed for the render thread, not yet applied
    render(1);
    EXPECT_FALSE(voice(40).isIdle());
    EXPECT_TRUE(voice(40).triggered);
}

// The bank spans notes 12 to 95, so every note here leaves all voices idle, even one as far out as
// 100000.
TEST_F(SamplerTest, IgnoresNotesOutsideTheBank) {
    for (int note : {-1, 0, 11, 96, 127, 100000}) {
        sampler_->noteOn(note, 1.0f, 0.5f);
    }
    render(10);
    for (const SamplerVoice& v : sampler_->voices) {
        EXPECT_TRUE(v.isIdle());
    }
    EXPECT_EQ(sampler_->sumL, 0.0f);
}

TEST_F(SamplerTest, SumsTheBusyVoices) {
    sampler_->noteOn(30, 1.0f, 0.5f);
    sampler_->noteOn(31, 1.0f, 0.25f);
    render(1);
    // Checks that sumL and sumR are the plain sum of the voices' outputs, with no scaling.
    EXPECT_FLOAT_EQ(sampler_->sumL, voice(30).outL + voice(31).outL);
    EXPECT_FLOAT_EQ(sampler_->sumR, voice(30).outR + voice(31).outR);
    EXPECT_NE(voice(30).outL, 0.0f);
}

} // namespace

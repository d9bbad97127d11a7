/*
 * Tests ZQAudioData as a whole graph: the two delay times it draws from random() when built, the
 * four smoothed targets (left and right feedback and wet mix), exact silence while no voice plays,
 * the last output pair, and a frame-by-frame comparison against the graph rebuilt from
 * FeedbackDelay, Smooth and a separate Freeverb model. The fixture writes one tone bank per suite
 * and builds a fresh graph with loaded samples for each test. Each process call pushes every
 * smoother once, whatever its frame count, so the tests can predict exact averages from the number
 * of calls.
 */
#include "audio/ZQAudioData.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/audio/FreeverbModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using audiotest::BundleAt;
using audiotest::TempDir;

TEST(ZQAudioData, DrawsBothDelayTimesFromTheUnseededRandomSequence) {
    srandom(1); // the sequence an unseeded process starts with
    const long r1 = random();
    const long r2 = random();
    const long r3 = random();
    ASSERT_EQ(r1, 1804289383); // glibc's first values for seed 1
    ASSERT_EQ(r2, 846930886);

    // Reseeding makes the constructor draw r1 and r2, the same values read above.
    srandom(1);
    // The graph's destructor prints a line, which is captured here and checked when the scope
    // ends.
    testing::internal::CaptureStdout();
    {
        ZQAudioData data;
        // Traced: 1804289383 % 1000 is 383, so 0.01 + 0.383. The right delay scales this by r2 %
        // 10 tenths.
        const auto t = static_cast<float>(0.01 + (r1 % 1000) * 0.001); // 0.393 s
        EXPECT_EQ(data.delayL->line->delaySeconds, static_cast<double>(t));
        EXPECT_EQ(data.delayR->line->delaySeconds,
                  static_cast<double>(t) + static_cast<double>(t) * ((r2 % 10) * 0.1));
        // These are the construction values; the first process call replaces them with the
        // smoothers' averages.
        EXPECT_EQ(data.delayL->feedback, 0.9);
        EXPECT_EQ(data.delayR->feedback, 0.8);
        // 2.5 s at 44100 Hz is 110250 frames, and the line holds one slot more.
        EXPECT_EQ(data.delayL->line->length, 110251.0);
        // Exactly two draws: the sequence goes on where they left it.
        EXPECT_EQ(random(), r3);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "audio data deleted\n");
}

class AudioDataTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Written once for the suite and reused by every test.
        dir_ = std::make_unique<TempDir>();
        audiotest::writeToneBank(dir_->path(), ZQSampler::kFirstNote, ZQSampler::kLastNote, 6000);
    }
    static void TearDownTestSuite() { dir_.reset(); }

    void SetUp() override {
        data_ = std::make_unique<ZQAudioData>();
        data_->sampler->loadAllSamples();
    }

    static inline std::unique_ptr<TempDir> dir_;
    // This is built with the fixture, which gtest creates only after SetUpTestSuite, so dir_ is
    // set by then.
    BundleAt bundle_{dir_->path()};
    std::unique_ptr<ZQAudioData> data_;
};

TEST_F(AudioDataTest, StartsWithItsTargetsAndEmptySmoothers) {
    EXPECT_EQ(data_->mixL.load(), 0.2f);
    EXPECT_EQ(data_->mixR.load(), 0.2f);
    EXPECT_EQ(data_->feedbackL.load(), 0.3f);
    EXPECT_EQ(data_->feedbackR.load(), 0.3f);
    EXPECT_EQ(data_->lastOutL.load(), 0.0f);
    // The feedback smoothers average 50 pushes and the mix smoothers 20, and all start full of
    // zeros.
    EXPECT_EQ(data_->feedbackSmoothL->size, 50);
    EXPECT_EQ(data_->mixSmoothR->size, 20);
}

TEST_F(AudioDataTest, GlidesTheTargetsOncePerRenderCallEvenWithoutFrames) {
    for (int k = 1; k <= 20; ++k) {
        data_->process(nullptr, nullptr, 0); // writes nothing, still pushes all four
        // k pushes of 0.3f into 50 zero slots average to 0.3 * k / 50. For k = 1 that is 0.006.
        EXPECT_FLOAT_EQ(static_cast<float>(data_->delayL->feedback),
                        static_cast<float>(static_cast<double>(0.3f) * k / 50));
        EXPECT_FLOAT_EQ(static_cast<float>(data_->delayR->feedback),
                        static_cast<float>(static_cast<double>(0.3f) * k / 50));
        for (Smooth* s : {data_->feedbackSmoothL.get(), data_->feedbackSmoothR.get(),
                          data_->mixSmoothL.get(), data_->mixSmoothR.get()}) {
            EXPECT_EQ(s->index, k);
        }
        EXPECT_EQ(data_->mixSmoothL->buffer[k - 1], 0.2f);
    }
}

// A setter only changes the target; the smoother takes it at the next push.
TEST_F(AudioDataTest, ASetterTakesEffectFromTheNextCallAtOneStepOfTheAverage) {
    std::vector<float> l(64), r(64);
    data_->process(l.data(), r.data(), 64);
    data_->process(l.data(), r.data(), 64);
    data_->setFeedbackL(0.9f);
    data_->setMixR(0.05f);
    // Two pushes of 0.3f give 0.012. The setter has not moved it.
    EXPECT_FLOAT_EQ(static_cast<float>(data_->delayL->feedback),
                    static_cast<float>(2 * static_cast<double>(0.3f) / 50));
    data_->process(l.data(), r.data(), 64);
    // 0.3 + 0.3 + 0.9 over 50 slots is 0.03.
    EXPECT_FLOAT_EQ(static_cast<float>(data_->delayL->feedback),
                    static_cast<float>((2 * static_cast<double>(0.3f) + 0.9f) / 50));
    EXPECT_FLOAT_EQ(static_cast<float>(data_->delayR->feedback),
                    static_cast<float>(3 * static_cast<double>(0.3f) / 50));
    // The third push, at index 2, is the new mix target.
    EXPECT_EQ(data_->mixSmoothR->buffer[2], 0.05f);
}

TEST_F(AudioDataTest, IsExactlySilentWhileEveryVoiceIsIdle) {
    // The buffers are filled with 1.0 first, so a zero shows that process wrote every frame rather
    // than skipping them.
    std::vector<float> l(4096, 1.0f), r(4096, 1.0f);
    data_->process(l.data(), r.data(), 4096);
    for (std::size_t i = 0; i < l.size(); ++i) {
        ASSERT_EQ(l[i], 0.0f) << i;
        ASSERT_EQ(r[i], 0.0f) << i;
    }
}

TEST_F(AudioDataTest, LastOutputPairIsTheLastSamplesWritten) {
    data_->sampler->noteOn(60, 0.5f, 0.8f);
    data_->sampler->noteOn(67, 0.5f, 0.8f);
    std::vector<float> l(512), r(512);
    // The three sizes show that lastOut follows the frame count of each call, not the buffer's
    // size.
    for (unsigned frames : {512u, 300u, 1u}) {
        data_->process(l.data(), r.data(), frames);
        EXPECT_EQ(data_->lastOutL.load(), l[frames - 1]);
        EXPECT_EQ(data_->lastOutR.load(), r[frames - 1]);
    }
    // The two notes give a nonzero sum and different left and right values.
    EXPECT_NE(data_->lastOutL.load(), 0.0f);
    EXPECT_NE(data_->lastOutL.load(), data_->lastOutR.load());
}

// The graph as its parts would be wired by hand: each channel's voice sum through its own
// delay, mixed by its own smoothed wet amount, one mono sum into the reverb, which takes its
// right input as a copy of the left. The reverb is an independent model of Freeverb; it
// computes in another order, so the outputs agree to within float rounding, not bit for bit.
TEST_F(AudioDataTest, MatchesTheGraphBuiltFromItsPartsWithTheMonoSumOnBothReverbInputs) {
    FeedbackDelay refL(data_->delayL->line->delaySeconds, 0.9, 2.5);
    FeedbackDelay refR(data_->delayR->line->delaySeconds, 0.8, 2.5);
    Smooth fbL(50), fbR(50), mixL(20), mixR(20);
    audiotest::FreeverbModel verb(0.9, 0.3, 0.3, 0.8);

    data_->sampler->noteOn(48, 0.2f, 0.9f);
    data_->sampler->noteOn(50, 0.1f, 0.6f);
    data_->setMixL(0.29f);
    data_->setMixR(0.11f);
    data_->setFeedbackL(0.91f);
    data_->setFeedbackR(0.4f);
    // One frame per call, so the voice sums of every frame can be read back.
    float peak = 0.0f;
    double worst = 0.0;
    for (int call = 0; call < 40000; ++call) {
        float outL = 0.0f;
        float outR = 0.0f;
        data_->process(&outL, &outR, 1);
        // The reference smoothers get one push per call, in step with the graph's own.
        refL.feedback = fbL.pushAndAverage(0.91f);
        refR.feedback = fbR.pushAndAverage(0.4f);
        const float mL = mixL.pushAndAverage(0.29f);
        const float mR = mixR.pushAndAverage(0.11f);
        // With one frame per call, the sampler's sums are that frame's voice sums.
        const float l = data_->sampler->sumL;
        const float r = data_->sampler->sumR;
        const double dL = refL.tick(l);
        const double dR = refR.tick(r);
        // Each side is dry * (1 - mix) + mix * wet, with the wet product taken in float as in the
        // graph.
        const double mono = l * (1.0 - mL) + static_cast<double>(mL * static_cast<float>(dL)) +
                            r * (1.0 - mR) + static_cast<double>(mR * static_cast<float>(dR));
        const auto expected = verb.tick(mono, mono);
        worst = std::max({worst, std::abs(outL - expected[0]), std::abs(outR - expected[1])});
        ASSERT_NEAR(outL, expected[0], 1e-6) << "call " << call;
        ASSERT_NEAR(outR, expected[1], 1e-6) << "call " << call;
        peak = std::max(peak, std::abs(outL));
    }
    // This makes sure the comparison ran over real signal and not silence.
    EXPECT_GT(peak, 0.01f);
    std::printf("largest difference from the model: %g\n", worst);
}

} // namespace

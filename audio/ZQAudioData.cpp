#include "audio/ZQAudioData.h"

#include <stk/FreeVerb.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr double kMaxDelaySeconds = 2.5;
constexpr int kFeedbackSlots = 50;
constexpr int kMixSlots = 20;

} // namespace

ZQAudioData::ZQAudioData() : sampler(std::make_unique<ZQSampler>()) {
    const long r1 = random();
    const auto t = static_cast<float>(0.01 + static_cast<double>(r1 % 1000) * 0.001);
    delayL = std::make_unique<FeedbackDelay>(t, 0.9, kMaxDelaySeconds);
    const long r2 = random();
    const double tR =
        static_cast<double>(t) + static_cast<double>(t) * (static_cast<double>(r2 % 10) * 0.1);
    delayR = std::make_unique<FeedbackDelay>(tR, 0.8, kMaxDelaySeconds);
    feedbackSmoothL = std::make_unique<Smooth>(kFeedbackSlots);
    feedbackSmoothR = std::make_unique<Smooth>(kFeedbackSlots);
    mixSmoothL = std::make_unique<Smooth>(kMixSlots);
    mixSmoothR = std::make_unique<Smooth>(kMixSlots);
    reverb = std::make_unique<stk::FreeVerb>();
    reverb->setDamping(0.3);
    reverb->setEffectMix(0.3);
    reverb->setRoomSize(0.9);
    reverb->setWidth(0.8);
    reverb->clear();
}

ZQAudioData::~ZQAudioData() {
    sampler.reset();
    delayL.reset();
    delayR.reset();
    reverb.reset();
    feedbackSmoothL.reset();
    feedbackSmoothR.reset();
    mixSmoothL.reset();
    mixSmoothR.reset();
    std::fputs("audio data deleted\n", stdout);
    std::fflush(stdout);
}

void ZQAudioData::process(float* left, float* right, unsigned frames) {
    ZQSampler& bank = *sampler;
    bank.beginRender();

    // The glide runs in render calls, not frames.
    delayL->feedback = feedbackSmoothL->pushAndAverage(feedbackL.load(std::memory_order_relaxed));
    delayR->feedback = feedbackSmoothR->pushAndAverage(feedbackR.load(std::memory_order_relaxed));
    const float mL = mixSmoothL->pushAndAverage(mixL.load(std::memory_order_relaxed));
    const float mR = mixSmoothR->pushAndAverage(mixR.load(std::memory_order_relaxed));

    FeedbackDelay& dlyL = *delayL;
    FeedbackDelay& dlyR = *delayR;
    stk::FreeVerb& verb = *reverb;
    for (unsigned i = 0; i < frames; ++i) {
        bank.renderFrame();
        const float l = bank.sumL;
        const float r = bank.sumR;
        const double dL = dlyL.tick(l);
        const double dR = dlyR.tick(r);
        const double mono = static_cast<double>(l) * (1.0 - static_cast<double>(mL)) +
                            static_cast<double>(mL * static_cast<float>(dL)) +
                            static_cast<double>(r) * (1.0 - static_cast<double>(mR)) +
                            static_cast<double>(mR * static_cast<float>(dR));
        left[i] = static_cast<float>(verb.tick(mono, 0.0));
        right[i] = static_cast<float>(verb.lastFrame()[1]);
        lastOutL.store(left[i], std::memory_order_relaxed);
        lastOutR.store(right[i], std::memory_order_relaxed);
    }

    bank.endRender();
}

/*
 * Builds and runs the signal chain. The constructor picks two random delay times and sets up the
 * smoothers and the reverb. process() brackets each render call with the sampler's
 * beginRender/endRender. Inside, it sums the voices a block at a time, runs each channel through
 * its own delay, mixes the result to mono and feeds it to the reverb. The four control atomics are
 * read once per call, so a setter's change lands at a call boundary.
 */
#include "audio/ZQAudioData.h"

#include <stk/FreeVerb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr double kMaxDelaySeconds = 2.5;
constexpr int kFeedbackSlots = 50;
constexpr int kMixSlots = 20;

} // namespace

ZQAudioData::ZQAudioData() : sampler(std::make_unique<ZQSampler>()) {
    const long r1 = random();
    // random() is nonnegative, so r1 % 1000 is 0..999 and t runs from 0.01 to 1.009; r1 = 1234
    // gives 0.01 + 234 * 0.001 = 0.244.
    const auto t = static_cast<float>(0.01 + static_cast<double>(r1 % 1000) * 0.001);
    delayL = std::make_unique<FeedbackDelay>(t, 0.9, kMaxDelaySeconds);
    const long r2 = random();
    // The right time is t stretched by 1.0 to 1.9 times: t = 0.244 with r2 % 10 = 5 gives 0.366,
    // and the largest, 1.009 * 1.9 ≈ 1.92, stays under kMaxDelaySeconds.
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
    // Resetting the sampler first closes its voices' readers before the effects go, and the
    // message below is printed only after every part is released.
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

void ZQAudioData::process(float* left, float* right, unsigned frames) noexcept {
    ZQSampler& bank = *sampler;
    // Keeps the sampler's call counter odd until endRender, which lets the loader wait before
    // reopening a voice.
    bank.beginRender();

    // The glide runs in render calls, not frames.
    delayL->feedback = feedbackSmoothL->pushAndAverage(feedbackL.load(std::memory_order_relaxed));
    delayR->feedback = feedbackSmoothR->pushAndAverage(feedbackR.load(std::memory_order_relaxed));
    const float mL = mixSmoothL->pushAndAverage(mixL.load(std::memory_order_relaxed));
    const float mR = mixSmoothR->pushAndAverage(mixR.load(std::memory_order_relaxed));

    FeedbackDelay& dlyL = *delayL;
    FeedbackDelay& dlyR = *delayR;
    stk::FreeVerb& verb = *reverb;
    // Voice sums fit in the fixed 512-frame buffers, so 1300 frames render as 512, 512 and 276.
    for (unsigned start = 0; start < frames; start += kBlockFrames) {
        const unsigned n = std::min(kBlockFrames, frames - start);
        bank.renderBlock(voiceSumL_.data(), voiceSumR_.data(), n);
        for (unsigned k = 0; k < n; ++k) {
            const float l = voiceSumL_[k];
            const float r = voiceSumR_[k];
            const double dL = dlyL.tick(l);
            const double dR = dlyR.tick(r);
            // Each side's dry part is scaled by 1 - mix and its delayed part by mix: l = 1, dL =
            // 0.5, mL = 0.2 gives 0.8 + 0.1 = 0.9.
            const double mono = static_cast<double>(l) * (1.0 - static_cast<double>(mL)) +
                                static_cast<double>(mL * static_cast<float>(dL)) +
                                static_cast<double>(r) * (1.0 - static_cast<double>(mR)) +
                                static_cast<double>(mR * static_cast<float>(dR));
            // The mono signal on both inputs: this STK sums its two inputs, so a right input
            // of 0.0 would halve the feed and leave the right output without its dry part.
            left[start + k] = static_cast<float>(verb.tick(mono, mono));
            right[start + k] = static_cast<float>(verb.lastFrame()[1]);
        }
    }
    // With zero frames there is no last sample to read.
    if (frames > 0) {
        lastOutL.store(left[frames - 1], std::memory_order_relaxed);
        lastOutR.store(right[frames - 1], std::memory_order_relaxed);
    }

    bank.endRender();
}

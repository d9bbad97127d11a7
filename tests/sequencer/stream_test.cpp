// A generative stream end to end: the patch clocked by the frame timer of a virtual-time run
// loop, playing a full row through the real sound engine and its generated sample bank.

#include "PatchFixture.h"

#include "audio/ZQAudioData.h"
#include "platform/audio/PeakLimiter.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "sequencer/ZQMakeNote.h"
#include "sequencer/ZQPatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using platform::Clock;
using platform::RunLoop;

namespace {

constexpr unsigned kFramesPerVideoFrame = 735; // 44100 / 60

// A virtual-time run loop, the sound engine with the generated bank and a patch wired to
// stand-ins, playing a full row once started.
struct StreamRig {
    StreamRig() {
        Clock::enableVirtual();
        RunLoop::main().reset();
        platform::Bundle::main().setResourceDirectory(ONDIX_BUNDLE_DIR);
        srandom(1); // the unseeded sequence of a fresh launch, whatever ran before
        audio = std::make_unique<ZQAudioData>(); // before the first random range, as at launch
        audio->sampler->loadAllSamples();
        editor.row = {0, 7, 2, 9, 4, 11, 6, 1, 8, 3, 10, 5};
        patch = std::make_unique<ZQPatch>();
        patch->setAudioData(audio.get());
        patch->setSeqController(&editor);
        patch->setMidi(&midi);
        patch->_ofController = &frame;
        patch->setSeqAr(editor.getCurrentSeqArray());
    }
    bool bankLoaded() const { return audio->sampler->loadedVoiceCount() == 84; }

    std::unique_ptr<ZQAudioData> audio;
    EditorStandIn editor;
    FrameStandIn frame;
    RecordingMidi midi;
    std::unique_ptr<ZQPatch> patch;
};

TEST(GenerativeStream, SixtySecondsOfAFullRowSoundAndEveryReportIsANoteOn) {
    StreamRig rig;
    ASSERT_TRUE(rig.bankLoaded()) << "the sample bank is missing from " << ONDIX_BUNDLE_DIR
                                  << " (build ondix_bundle)";
    ZQAudioData& audio = *rig.audio;
    ZQPatch& patch = *rig.patch;
    FrameStandIn& frame = rig.frame;
    EditorStandIn& editor = rig.editor;
    RecordingMidi& midi = rig.midi;
    patch.setIsMidiOn(true);
    patch.setIsStart(true);

    std::vector<float> left(kFramesPerVideoFrame);
    std::vector<float> right(kFramesPerVideoFrame);
    double sumSquares = 0.0;
    float peak = 0.0f;
    long beyondOne = 0;
    long samples = 0;
    size_t checked = 0;
    int mismatches = 0;

    // The frame controller's order: clock the patch, then the output renders the frame.
    auto frameTimer = RunLoop::main().scheduleTimer(1.0 / 60.0, true, [&](platform::Timer&) {
        patch.timerTick(1000.0f / 60.0f);
        audio.process(left.data(), right.data(), kFramesPerVideoFrame);
        // A note-on takes effect on its voice's next frame: the voices show this frame's notes.
        for (; checked < frame.notes.size(); ++checked) {
            const ReportedNote& n = frame.notes[checked];
            ASSERT_GE(n.note, 24);
            ASSERT_LE(n.note, 95);
            const SamplerVoice& v = audio.sampler->voices[static_cast<size_t>(n.note - 12)];
            if (v.amplitude != n.amplitude || v.duration != n.lengthSeconds || v.isIdle()) {
                ++mismatches;
            }
        }
        for (unsigned i = 0; i < kFramesPerVideoFrame; ++i) {
            for (float s : {left[i], right[i]}) {
                sumSquares += static_cast<double>(s) * s;
                peak = std::max(peak, std::fabs(s));
                beyondOne += std::fabs(s) > 1.0f ? 1 : 0;
                ++samples;
            }
        }
    });
    RunLoop::main().advanceBy(60.0);
    frameTimer->invalidate();

    double rms = std::sqrt(sumSquares / static_cast<double>(samples));
    std::printf("60 s stream: %zu notes, %zu steps, peak %.3f, rms %.4f, beyond 1.0: %.5f %%\n",
                frame.notes.size(), frame.steps.size(), static_cast<double>(peak), rms,
                100.0 * static_cast<double>(beyondOne) / static_cast<double>(samples));

    EXPECT_GT(frame.notes.size(), 20u);
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(peak, 0.05f);
    EXPECT_GT(rms, 0.005);
    EXPECT_EQ(editor.flashes.size(), frame.notes.size());

    // Every note went out as MIDI; once the longest note has run out, every one has ended.
    RunLoop::main().advanceBy(13.0);
    size_t ons = 0;
    size_t offs = 0;
    for (const auto& m : midi.messages) {
        ASSERT_EQ(m.size(), 3u);
        if (m[0] == 0x90) {
            ++ons;
            EXPECT_GE(m[2], 10);
            EXPECT_LE(m[2], 107);
        } else {
            ++offs;
            EXPECT_EQ(m[0], 0x80);
            EXPECT_EQ(m[2], 0);
        }
    }
    EXPECT_EQ(ons, frame.notes.size());
    EXPECT_EQ(offs, ons);
    EXPECT_TRUE(patch.makeNote()->noteArray().empty());
}

// What a listener gets: five minutes of a full row through the graph and the output's limiter.
// Nothing may pass the limiter's ceiling, the limiter may only ride the loudest moments, and
// the reverb's mono feed keeps the two sides level. One stream: five minutes take a minute and
// a half under the sanitizers.
TEST(GenerativeStream, FiveMinutesThroughTheOutputLimiterStayBelowTheCeilingAndBalanced) {
    constexpr double kSeconds = 300.0;
    constexpr float kCeiling = 0.95f;                                    // -0.45 dBFS
    const auto kOneDb = static_cast<float>(std::pow(10.0, -1.0 / 20.0)); // gain of -1 dB
    constexpr unsigned seed = 1234; // a busy stream: over 400 notes
    StreamRig rig;
    ASSERT_TRUE(rig.bankLoaded());
    ZQAudioData& audio = *rig.audio;
    ZQPatch& patch = *rig.patch;
    const FrameStandIn& frame = rig.frame;
    platform::PeakLimiter limiter;
    srandom(seed); // after the patch's own seeding
    patch.setIsStart(true);

    std::vector<float> left(kFramesPerVideoFrame);
    std::vector<float> right(kFramesPerVideoFrame);
    std::vector<float> gains(kFramesPerVideoFrame);
    double squaresL = 0.0;
    double squaresR = 0.0;
    double rawPeak = 0.0;
    float peak = 0.0f;
    long reduced = 0;
    long frames = 0;
    auto frameTimer = RunLoop::main().scheduleTimer(1.0 / 60.0, true, [&](platform::Timer&) {
        patch.timerTick(1000.0f / 60.0f);
        audio.process(left.data(), right.data(), kFramesPerVideoFrame);
        for (unsigned i = 0; i < kFramesPerVideoFrame; ++i) {
            rawPeak = std::max({rawPeak, std::fabs(double{left[i]}), std::fabs(double{right[i]})});
        }
        limiter.process(left.data(), right.data(), kFramesPerVideoFrame, gains.data());
        for (unsigned i = 0; i < kFramesPerVideoFrame; ++i) {
            squaresL += double{left[i]} * left[i];
            squaresR += double{right[i]} * right[i];
            peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
            reduced += gains[i] < kOneDb ? 1 : 0;
            ++frames;
        }
    });
    RunLoop::main().advanceBy(kSeconds);
    frameTimer->invalidate();

    const double balanceDb = 10.0 * std::log10(squaresL / squaresR);
    const double reducedShare = static_cast<double>(reduced) / static_cast<double>(frames);
    const double rms = std::sqrt((squaresL + squaresR) / (2.0 * static_cast<double>(frames)));
    std::printf("seed %u: %zu notes, graph peak %.2f, out peak %.6f, rms %.4f, L-R %.2f dB, "
                "over 1 dB of gain reduction %.2f %% of the time\n",
                seed, frame.notes.size(), rawPeak, static_cast<double>(peak), rms, balanceDb,
                100.0 * reducedShare);
    EXPECT_GT(frame.notes.size(), 100u);
    EXPECT_LE(peak, kCeiling);
    EXPECT_GT(rms, 0.01);
    EXPECT_LT(std::fabs(balanceDb), 1.5);
    EXPECT_LT(reducedShare, 0.03);
}

} // namespace
